/*
 * Keeps the drawing state between calls and turns each request to fill or stroke into runs sent
 * through a RunOutput. The setters only change the state, which the next painting call reads.
 * Exceptions from painting stop here: Paint swallows them, and FillRuns answers null.
 */
#include "context.h"

#include <algorithm>

#include "dither.h"
#include "nivrafill.h"
#include "stroker.h"

namespace nivrafill {

namespace {
// Only the lowest byte of a flag is read.
bool FlagOn(int32_t flag) { return static_cast<uint8_t>(flag) != 0; }

// Runs in order of row and column, those that overlap or touch joined. The
// library's own rule paints horizontal edges apart from the rows' runs, and
// both end pixels of each: its runs may come out of order and overlap. The
// other rules' runs come in order, and only touch.
void JoinRuns(std::vector<Run>& runs) {
  auto before = [](const Run& a, const Run& b) { return a.Y != b.Y ? a.Y < b.Y : a.X1 < b.X1; };
  // The check is linear and spares the sort when the runs already come in order.
  if (!std::is_sorted(runs.begin(), runs.end(), before)) std::sort(runs.begin(), runs.end(), before);
  size_t kept = 0;
  for (size_t i = 1; i < runs.size(); ++i) {
    // On one row, 2 .. 5 and 6 .. 9 become 2 .. 9, while 7 .. 9 would stay apart. The sum is 64
    // bits wide so that X2 at INT32_MAX cannot overflow.
    if (runs[i].Y != runs[kept].Y || runs[i].X1 > int64_t{runs[kept].X2} + 1) {
      runs[++kept] = runs[i];
    } else {
      // A run that starts later may end earlier: 3 .. 4 after 2 .. 9 must not shorten it.
      runs[kept].X2 = std::max(runs[kept].X2, runs[i].X2);
    }
  }
  // With no runs, kept + 1 is 1, and the minimum keeps the vector empty.
  runs.resize(std::min(runs.size(), kept + 1));
}
}  // namespace

// Stride comes before height here but after it in RasterTarget. The pixels stay the caller's and
// must outlive the painting.
void Context::InitBitmap(int32_t width, int32_t stride, int32_t height, void* bits) noexcept {
  state_.Target = RasterTarget{static_cast<uint8_t*>(bits), width, height, stride};
}

void Context::SetMatrix(double scaleX, double scaleY, double offsetX, double offsetY) noexcept {
  state_.View = ViewTransform{scaleX, scaleY, offsetX, offsetY};
}

template <class Operation>
void Context::Paint(Operation&& operation) noexcept {
  try {
    if (!state_.Target.HasPixels()) return;
    RunOutput output(state_, paint_);
    operation(output);
  } catch (...) {
  }
}

void Context::Fill(const PolygonInput& poly, RunOutput& output) {
  if (state_.Rule == PixelRule::Ends) {
    filler_.Fill(poly, state_.View, ring_, output);
  } else {
    sampledFiller_.Fill(poly, state_.View, state_.Rule, output);
  }
}

void Context::FillPolygon(const PolygonInput& poly) noexcept {
  Paint([&](RunOutput& output) { Fill(poly, output); });
}

// The result points to a member that the next call clears and refills. An empty list means nothing
// to paint, null that the fill failed.
const std::vector<Run>* Context::FillRuns(const PolygonInput& poly) noexcept {
  runs_.clear();
  try {
    if (state_.Target.Width <= 0 || state_.Target.Height <= 0) return &runs_;
    {
      // The inner block ends the output's life before JoinRuns reorders the vector it was given.
      RunOutput output(state_, paint_, runs_);
      Fill(poly, output);
    }
    JoinRuns(runs_);
    return &runs_;
  } catch (...) {
    runs_.clear();
    return nullptr;
  }
}

void Context::Stroke(const PolygonInput& poly) noexcept {
  Paint([&](RunOutput& output) { nivrafill::Stroke(poly, state_.View, ring_, output); });
}

void Context::ThickStroke(const PolygonInput& poly) noexcept {
  // Set before Stroke, which builds its output from the state; it is not set back here.
  state_.Current = Painter::Thick;
  Stroke(poly);
}

void Context::SetColors(int32_t penColor, int32_t backColor) noexcept {
  state_.Pen.Set(penColor);
  state_.Back.Set(backColor);
}

void Context::SetPenColor(int32_t penColor) noexcept { state_.Pen.Set(penColor); }

// A flag of 256 counts as off, since its lowest byte is zero.
void Context::SetXorFill(int32_t flag) noexcept { state_.XorFill = FlagOn(flag); }

void Context::SetTransparent(int32_t flag) noexcept { state_.Transparent = FlagOn(flag); }

void Context::RegisterPattern(int32_t id, const void* bytes, int32_t width, int32_t height) noexcept {
  try {
    state_.Patterns.Register(id, bytes, width, height);
  } catch (...) {
  }
}

void Context::SetPattern(int32_t id) noexcept {
  // An id that finds no tile selects the solid painter, which also replaces the thick one.
  state_.SelectedTile = state_.Patterns.Find(id);
  state_.Current = state_.SelectedTile ? Painter::Pattern : Painter::Solid;
}

void Context::Dither() noexcept { nivrafill::Dither(state_.Target); }

void Context::SetPixelRule(int32_t rule) noexcept {
  switch (rule) {
    case NIVRA_PIXELS_ENDS:
      state_.Rule = PixelRule::Ends;
      break;
    case NIVRA_PIXELS_CENTRES:
      state_.Rule = PixelRule::Centres;
      break;
    case NIVRA_PIXELS_TOUCHED:
      state_.Rule = PixelRule::Touched;
      break;
    // An unknown value leaves the current rule in place.
    default:
      break;
  }
}

}  // namespace nivrafill
