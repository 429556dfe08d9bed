#include "sources/antimeridian.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace nivra::render {
namespace {

using Ring = std::vector<WorldPoint>;

// A ring spread wider than this after unwrapping is no ring on a sphere;
// it is left alone rather than cut into ever more pieces.
constexpr double kMaxUnwrappedSpan = 720;

bool OnTheLine(const WorldPoint& point) { return std::abs(point.X) == 180; }
bool OnAPole(const WorldPoint& point) { return std::abs(point.Y) == 90; }

// An edge from -180 to 180 at a pole follows the map's edge. Elsewhere it
// is a line across the whole map only in a ring drawn on the map's edges
// alone (a band around the world); a ring with points inside the map that
// names the line both ways, as topo2geo writes Fiji, steps across it.
bool Crosses(std::span<const WorldPoint> ring) {
  const auto inside = [](const WorldPoint& p) { return !OnTheLine(p) && !OnAPole(p); };
  for (size_t i = 0; i < ring.size(); ++i) {
    const WorldPoint& next = ring[(i + 1) % ring.size()];
    if (std::abs(next.X - ring[i].X) <= 180) continue;
    if (OnAPole(ring[i]) && next.Y == ring[i].Y) continue;
    if (!OnTheLine(ring[i]) || !OnTheLine(next)) return true;
    if (std::any_of(ring.begin(), ring.end(), inside)) return true;
  }
  return false;
}

bool AllFinite(std::span<const WorldPoint> ring) {
  return std::all_of(ring.begin(), ring.end(),
                     [](const WorldPoint& p) { return std::isfinite(p.X) && std::isfinite(p.Y); });
}

// Each longitude moved by whole turns to within 180 degrees of the one before.
Ring Unwrap(std::span<const WorldPoint> ring) {
  Ring unwrapped(ring.begin(), ring.end());
  for (size_t i = 1; i < unwrapped.size(); ++i) {
    unwrapped[i].X += 360 * std::round((unwrapped[i - 1].X - unwrapped[i].X) / 360);
  }
  return unwrapped;
}

// A ring around a pole ends a whole turn away from where it began: it is
// closed along the pole on the side its points lie.
void CloseAroundPole(Ring& ring) {
  const WorldPoint first = ring.front();
  const WorldPoint last = ring.back();
  if (std::abs(last.X - first.X) <= 180) return;
  double latitudes = 0;
  for (const WorldPoint& point : ring) latitudes += point.Y;
  const double pole = latitudes < 0 ? -90 : 90;
  ring.push_back({last.X, pole});
  ring.push_back({first.X, pole});
}

// Sutherland-Hodgman against one vertical line: keeps x >= boundary when
// `keepAbove`, else x <= boundary.
Ring ClipAt(const Ring& ring, double boundary, bool keepAbove) {
  const auto inside = [&](const WorldPoint& p) { return keepAbove ? p.X >= boundary : p.X <= boundary; };
  Ring clipped;
  for (size_t i = 0; i < ring.size(); ++i) {
    const WorldPoint& previous = ring[(i + ring.size() - 1) % ring.size()];
    const WorldPoint& current = ring[i];
    if (inside(current) != inside(previous)) {
      const double t = (boundary - previous.X) / (current.X - previous.X);
      clipped.push_back({boundary, previous.Y + t * (current.Y - previous.Y)});
    }
    if (inside(current)) clipped.push_back(current);
  }
  return clipped;
}

// The pieces of one ring, each inside -180..180.
std::vector<Ring> Pieces(std::span<const WorldPoint> ring) {
  Ring whole = Unwrap(ring);
  CloseAroundPole(whole);
  const auto [least, most] =
      std::minmax_element(whole.begin(), whole.end(), [](const auto& a, const auto& b) { return a.X < b.X; });
  if (most->X - least->X > kMaxUnwrappedSpan) return {Ring(ring.begin(), ring.end())};
  std::vector<Ring> pieces;
  // Turns by which a copy of the ring is moved back into -180..180.
  const int firstTurn = static_cast<int>(std::floor((least->X + 180) / 360));
  const int lastTurn = static_cast<int>(std::floor((most->X + 180) / 360));
  for (int turn = firstTurn; turn <= lastTurn; ++turn) {
    Ring copy = whole;
    for (WorldPoint& point : copy) point.X -= 360.0 * turn;
    Ring piece = ClipAt(ClipAt(copy, -180, true), 180, false);
    const bool inWindow = std::any_of(piece.begin(), piece.end(), [](const auto& p) { return std::abs(p.X) < 180; });
    if (piece.size() >= 3 && inWindow) pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace

size_t SplitAtAntimeridian(Shape& shape) {
  // Most shapes cross nothing: look before copying.
  bool anyCrossing = false;
  size_t at = 0;
  for (const int32_t count : shape.ringCounts) {
    anyCrossing = anyCrossing || Crosses({shape.points.data() + at, static_cast<size_t>(count)});
    at += static_cast<size_t>(count);
  }
  if (!anyCrossing) return 0;
  Shape result;
  size_t cut = 0;
  size_t start = 0;
  for (const int32_t count : shape.ringCounts) {
    const std::span<const WorldPoint> ring(shape.points.data() + start, static_cast<size_t>(count));
    start += static_cast<size_t>(count);
    if (!Crosses(ring) || !AllFinite(ring)) {
      result.points.insert(result.points.end(), ring.begin(), ring.end());
      result.ringCounts.push_back(count);
      continue;
    }
    ++cut;
    for (const Ring& piece : Pieces(ring)) {
      result.points.insert(result.points.end(), piece.begin(), piece.end());
      result.ringCounts.push_back(static_cast<int32_t>(piece.size()));
    }
  }
  shape = std::move(result);
  return cut;
}

size_t SplitFeaturesAtAntimeridian(Antimeridian mode, bool inDegrees, std::vector<Feature>& features) {
  if (mode == Antimeridian::kKeep || (mode == Antimeridian::kAuto && !inDegrees)) return 0;
  size_t cut = 0;
  for (Feature& feature : features) cut += SplitAtAntimeridian(feature.shape);
  return cut;
}

}  // namespace nivra::render
