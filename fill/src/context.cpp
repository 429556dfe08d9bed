#include "context.h"

#include "dither.h"
#include "nivrafill.h"
#include "stroker.h"

namespace nivrafill {

namespace {
// Only the lowest byte of a flag is read.
bool FlagOn(int32_t flag) { return static_cast<uint8_t>(flag) != 0; }
}  // namespace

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

void Context::FillPolygon(const PolygonInput& poly) noexcept {
  Paint([&](RunOutput& output) {
    if (state_.Rule == PixelRule::Ends) {
      filler_.Fill(poly, state_.View, ring_, output);
    } else {
      sampledFiller_.Fill(poly, state_.View, state_.Rule, output);
    }
  });
}

void Context::Stroke(const PolygonInput& poly) noexcept {
  Paint([&](RunOutput& output) { nivrafill::Stroke(poly, state_.View, ring_, output); });
}

void Context::ThickStroke(const PolygonInput& poly) noexcept {
  state_.Current = Painter::Thick;
  Stroke(poly);
}

void Context::SetColors(int32_t penColor, int32_t backColor) noexcept {
  state_.Pen.Set(penColor);
  state_.Back.Set(backColor);
}

void Context::SetPenColor(int32_t penColor) noexcept { state_.Pen.Set(penColor); }

void Context::SetXorFill(int32_t flag) noexcept { state_.XorFill = FlagOn(flag); }

void Context::SetTransparent(int32_t flag) noexcept { state_.Transparent = FlagOn(flag); }

void Context::RegisterPattern(int32_t id, const void* bytes, int32_t width, int32_t height) noexcept {
  try {
    state_.Patterns.Register(id, bytes, width, height);
  } catch (...) {
  }
}

void Context::SetPattern(int32_t id) noexcept {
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
    default:
      break;
  }
}

}  // namespace nivrafill
