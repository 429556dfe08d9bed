// A drawing context: one target, view, colours, flags, painter, pattern
// registry and set of working buffers. Contexts share nothing mutable, so
// each may draw on a thread of its own; one context takes one call at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "device_coords.h"
#include "drawing_state.h"
#include "polygon_input.h"
#include "run_output.h"
#include "sampled_fill.h"
#include "scan_converter.h"

namespace nivrafill {

class Context {
 public:
  void InitBitmap(int32_t width, int32_t stride, int32_t height, void* bits) noexcept;
  void SetMatrix(double scaleX, double scaleY, double offsetX, double offsetY) noexcept;

  void FillPolygon(const PolygonInput& poly) noexcept;
  // The pixels FillPolygon would paint, as runs in order of row and column,
  // none overlapping or touching another; only the target's size is read.
  // Null when memory cannot be obtained.
  const std::vector<Run>* FillRuns(const PolygonInput& poly) noexcept;
  void Stroke(const PolygonInput& poly) noexcept;
  void ThickStroke(const PolygonInput& poly) noexcept;

  void SetColors(int32_t penColor, int32_t backColor) noexcept;
  void SetPenColor(int32_t penColor) noexcept;
  void SetXorFill(int32_t flag) noexcept;
  void SetTransparent(int32_t flag) noexcept;

  void RegisterPattern(int32_t id, const void* bytes, int32_t width, int32_t height) noexcept;
  void SetPattern(int32_t id) noexcept;

  void Dither() noexcept;

  // Unknown rules are ignored.
  void SetPixelRule(int32_t rule) noexcept;

 private:
  // Runs one drawing operation into the current painter; a call that runs
  // out of memory keeps whatever it painted so far.
  template <class Operation>
  void Paint(Operation&& operation) noexcept;
  void Fill(const PolygonInput& poly, RunOutput& output);

  DrawingState state_;
  // Buffers kept from call to call, so that a drawing call seldom allocates.
  std::vector<DevicePoint> ring_;
  ScanConverter filler_;
  SampledFill sampledFiller_;
  PaintCaches paint_;
  std::vector<Run> runs_;
};

}  // namespace nivrafill
