// Where a test's drawing calls go: to the thirteen exports, which draw with
// the library's default context, or, while a DrawOn is alive on the calling
// thread, to that thread's own context. The same scenes then check both
// sets of exports, and threads that each draw on a context of their own.
#pragma once

#include <cstdint>

#include "nivrafill.h"

namespace filltest {

inline NivraContext*& ThreadContext() {
  thread_local NivraContext* context = nullptr;
  return context;
}

// Sends the calling thread's drawing calls to a context for its lifetime.
class DrawOn {
 public:
  explicit DrawOn(NivraContext* context) : previous_(ThreadContext()) { ThreadContext() = context; }
  ~DrawOn() { ThreadContext() = previous_; }
  DrawOn(const DrawOn&) = delete;
  DrawOn& operator=(const DrawOn&) = delete;

 private:
  NivraContext* previous_;
};

// A context made for one scope.
class OwnContext {
 public:
  OwnContext() : context_(Nivra_CreateContext()) {}
  ~OwnContext() { Nivra_DestroyContext(context_); }
  OwnContext(const OwnContext&) = delete;
  OwnContext& operator=(const OwnContext&) = delete;
  NivraContext* Get() const { return context_; }

 private:
  NivraContext* context_;
};

#define FILLTEST_CALL(name, ...) \
  (ThreadContext() ? Nivra_##name(ThreadContext() __VA_OPT__(, ) __VA_ARGS__) : Fill_##name(__VA_ARGS__))

inline void InitBitmap(int32_t width, int32_t stride, int32_t height, void* bits) {
  FILLTEST_CALL(InitBitmap, width, stride, height, bits);
}
inline void SetMatrix(double scaleX, double scaleY, double offsetX, double offsetY) {
  FILLTEST_CALL(SetMatrix, scaleX, scaleY, offsetX, offsetY);
}
inline void FillPolygon(const WorldPoint* points, const int32_t* counts, int32_t ringCount) {
  FILLTEST_CALL(FillPolygon, points, counts, ringCount);
}
inline void StrokePolygon(const WorldPoint* points, const int32_t* counts, int32_t ringCount) {
  FILLTEST_CALL(Stroke, points, counts, ringCount);
}
inline void ThickStrokePolygon(const WorldPoint* points, const int32_t* counts, int32_t ringCount) {
  FILLTEST_CALL(ThickStroke, points, counts, ringCount);
}
inline int32_t PointTest(double x, double y, const WorldPoint* points, const int32_t* counts, int32_t ringCount) {
  return FILLTEST_CALL(PointInPolygon, x, y, points, counts, ringCount);
}
inline void SetColors(int32_t pen, int32_t back) { FILLTEST_CALL(SetColors, pen, back); }
inline void SetPenColor(int32_t pen) { FILLTEST_CALL(SetPenColor, pen); }
inline void SetXorFill(int32_t flag) { FILLTEST_CALL(SetXorFill, flag); }
inline void SetTransparent(int32_t flag) { FILLTEST_CALL(SetTransparent, flag); }
inline void RegisterPattern(int32_t id, const void* bytes, int32_t width, int32_t height) {
  FILLTEST_CALL(RegisterPattern, id, bytes, width, height);
}
inline void SetPattern(int32_t id) { FILLTEST_CALL(SetPattern, id); }
inline void Dither() { FILLTEST_CALL(Dither); }

#undef FILLTEST_CALL

}  // namespace filltest
