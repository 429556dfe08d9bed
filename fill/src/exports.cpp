// The library's two sets of exports, each a thin shim over a Context: the
// thirteen Fill_ calls draw with the one default context of the process,
// the Nivra_ calls with the context they are given. No exception leaves
// the library (every Context call is noexcept).
#include <algorithm>
#include <climits>
#include <new>
#include <vector>

#include "context.h"
#include "nivrafill.h"
#include "point_in_polygon.h"
#include "polygon_input.h"

// Gives C callers a pointer type for a context at global scope while the Context class itself
// stays inside the library. The wrapper holds the whole drawing state by value, so two handles
// share no pen, matrix or target.
struct NivraContext {
  nivrafill::Context Drawing;
};

namespace {

using nivrafill::PolygonInput;

// Built when the library loads and shared by all Fill_ calls: what one setter stores stays in
// force for every later Fill_ call of the process, whichever part of the program makes it.
nivrafill::Context defaultContext;

// Takes no context, so no view matrix is applied: the point and the rings must be in the same
// coordinates. The bool becomes exactly 1 or 0 for C callers.
int32_t PointTest(double x, double y, const PolygonInput& poly) {
  return nivrafill::PointInPolygon(x, y, poly) ? 1 : 0;
}

}  // namespace

extern "C" {

// Stride stands between width and height, and all three are int32_t, so a swapped pair still
// compiles.
void NIVRAFILL_CALL Fill_InitBitmap(int32_t width, int32_t stride, int32_t height, void* bits) {
  defaultContext.InitBitmap(width, stride, height, bits);
}

// A coordinate maps to scale * v + offset, which the default pixel rule then rounds with floor(v +
// 0.5): scaleX 2 and offsetX 10 take x 3.3 to 16.6, so column 17.
void NIVRAFILL_CALL Fill_SetMatrix(double scaleX, double scaleY, double offsetX, double offsetY) {
  defaultContext.SetMatrix(scaleX, scaleY, offsetX, offsetY);
}

// The rings lie one after another in points: ringCounts {4, 3} makes points 0 to 3 the first ring
// and 4 to 6 the second. PolygonInput only holds the pointers, so the arrays must stay valid
// during the call.
void NIVRAFILL_CALL Fill_FillPolygon(const WorldPoint* points, const int32_t* ringCounts, int32_t ringCount) {
  defaultContext.FillPolygon(PolygonInput{points, ringCounts, ringCount});
}

void NIVRAFILL_CALL Fill_Stroke(const WorldPoint* points, const int32_t* ringCounts, int32_t ringCount) {
  defaultContext.Stroke(PolygonInput{points, ringCounts, ringCount});
}

void NIVRAFILL_CALL Fill_ThickStroke(const WorldPoint* points, const int32_t* ringCounts, int32_t ringCount) {
  defaultContext.ThickStroke(PolygonInput{points, ringCounts, ringCount});
}

int32_t NIVRAFILL_CALL Fill_PointInPolygon(double x, double y, const WorldPoint* points, const int32_t* ringCounts,
                                           int32_t ringCount) {
  return PointTest(x, y, PolygonInput{points, ringCounts, ringCount});
}

void NIVRAFILL_CALL Fill_SetColors(int32_t penColor, int32_t backColor) {
  defaultContext.SetColors(penColor, backColor);
}

void NIVRAFILL_CALL Fill_SetPenColor(int32_t penColor) { defaultContext.SetPenColor(penColor); }

void NIVRAFILL_CALL Fill_SetXorFill(int32_t flag) { defaultContext.SetXorFill(flag); }

void NIVRAFILL_CALL Fill_SetTransparent(int32_t flag) { defaultContext.SetTransparent(flag); }

void NIVRAFILL_CALL Fill_RegisterPattern(int32_t id, const void* bytes, int32_t width, int32_t height) {
  defaultContext.RegisterPattern(id, bytes, width, height);
}

void NIVRAFILL_CALL Fill_SetPattern(int32_t id) { defaultContext.SetPattern(id); }

void NIVRAFILL_CALL Fill_Dither(void) { defaultContext.Dither(); }

// Returns null on failure. The nothrow form covers only the allocation of the object itself; an
// exception from a member's constructor still arrives here and is caught, so none crosses the C
// boundary.
NivraContext* NIVRAFILL_CALL Nivra_CreateContext(void) {
  try {
    return new (std::nothrow) NivraContext;
  } catch (...) {
    return nullptr;
  }
}

// Null is accepted, as delete ignores it. Any other handle must come from Nivra_CreateContext and
// is dead afterwards.
void NIVRAFILL_CALL Nivra_DestroyContext(NivraContext* context) { delete context; }

// As in the other Nivra_ calls that draw or set state, a null context makes this a no-op, so a
// failed create needs no check before each call.
void NIVRAFILL_CALL Nivra_InitBitmap(NivraContext* context, int32_t width, int32_t stride, int32_t height, void* bits) {
  if (context) context->Drawing.InitBitmap(width, stride, height, bits);
}

void NIVRAFILL_CALL Nivra_SetMatrix(NivraContext* context, double scaleX, double scaleY, double offsetX,
                                    double offsetY) {
  if (context) context->Drawing.SetMatrix(scaleX, scaleY, offsetX, offsetY);
}

void NIVRAFILL_CALL Nivra_FillPolygon(NivraContext* context, const WorldPoint* points, const int32_t* ringCounts,
                                      int32_t ringCount) {
  if (context) context->Drawing.FillPolygon(PolygonInput{points, ringCounts, ringCount});
}

void NIVRAFILL_CALL Nivra_Stroke(NivraContext* context, const WorldPoint* points, const int32_t* ringCounts,
                                 int32_t ringCount) {
  if (context) context->Drawing.Stroke(PolygonInput{points, ringCounts, ringCount});
}

void NIVRAFILL_CALL Nivra_ThickStroke(NivraContext* context, const WorldPoint* points, const int32_t* ringCounts,
                                      int32_t ringCount) {
  if (context) context->Drawing.ThickStroke(PolygonInput{points, ringCounts, ringCount});
}

// The context is unnamed because the test reads no drawing state; null gives the same answer as
// any handle.
int32_t NIVRAFILL_CALL Nivra_PointInPolygon(NivraContext*, double x, double y, const WorldPoint* points,
                                            const int32_t* ringCounts, int32_t ringCount) {
  return PointTest(x, y, PolygonInput{points, ringCounts, ringCount});
}

void NIVRAFILL_CALL Nivra_SetColors(NivraContext* context, int32_t penColor, int32_t backColor) {
  if (context) context->Drawing.SetColors(penColor, backColor);
}

void NIVRAFILL_CALL Nivra_SetPenColor(NivraContext* context, int32_t penColor) {
  if (context) context->Drawing.SetPenColor(penColor);
}

void NIVRAFILL_CALL Nivra_SetXorFill(NivraContext* context, int32_t flag) {
  if (context) context->Drawing.SetXorFill(flag);
}

void NIVRAFILL_CALL Nivra_SetTransparent(NivraContext* context, int32_t flag) {
  if (context) context->Drawing.SetTransparent(flag);
}

// Patterns are kept in each context's own state, so an id registered through Fill_RegisterPattern
// has to be registered again here.
void NIVRAFILL_CALL Nivra_RegisterPattern(NivraContext* context, int32_t id, const void* bytes, int32_t width,
                                          int32_t height) {
  if (context) context->Drawing.RegisterPattern(id, bytes, width, height);
}

void NIVRAFILL_CALL Nivra_SetPattern(NivraContext* context, int32_t id) {
  if (context) context->Drawing.SetPattern(id);
}

void NIVRAFILL_CALL Nivra_Dither(NivraContext* context) {
  if (context) context->Drawing.Dither();
}

// Has no Fill_ counterpart, which keeps the default context on PixelRule::Ends.
void NIVRAFILL_CALL Nivra_SetPixelRule(NivraContext* context, int32_t rule) {
  if (context) context->Drawing.SetPixelRule(rule);
}

// Returns how many runs the fill has, not how many were written, or -1 on failure. With 7 runs and
// capacity 5, five are written and 7 is returned. A caller can pass null runs to learn the size,
// then call again with a large enough array; each call works the runs out anew.
int32_t NIVRAFILL_CALL Nivra_FillPolygonRuns(NivraContext* context, const WorldPoint* points, const int32_t* ringCounts,
                                             int32_t ringCount, NivraRun* runs, int32_t capacity) {
  if (!context) return -1;
  // The vector is borrowed: its runs are copied out below and nothing here frees it.
  const std::vector<nivrafill::Run>* found = context->Drawing.FillRuns(PolygonInput{points, ringCounts, ringCount});
  // Over 2^31 runs only on a bitmap of over 2^32 pixels: refused.
  if (found == nullptr || found->size() > INT32_MAX) return -1;
  const auto count = static_cast<int32_t>(found->size());
  // Null runs or a capacity of zero or less copies nothing, and the count is still returned.
  for (int32_t i = 0; runs != nullptr && i < std::min(count, capacity); ++i) {
    const nivrafill::Run& run = (*found)[static_cast<size_t>(i)];
    runs[i] = NivraRun{run.X1, run.X2, run.Y};
  }
  return count;
}

}  // extern "C"
