// Boost.Geometry's within() on a multi-polygon, the usual way to ask it
// whether a point lies inside a country.
#include "point_tester.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

namespace nivra::bench {
namespace {

namespace bg = boost::geometry;
using Point = bg::model::d2::point_xy<double>;
using Area = bg::model::polygon<Point, /*clockwise=*/true, /*closed=*/false>;
using Areas = bg::model::multi_polygon<Area>;

// Every ring an area of its own: the countries' rings neither nest nor
// overlap, so "inside any ring" is the even-odd answer (the benchmark's
// check compares the two counts).
Areas ToAreas(const Polygon& polygon) {
  Areas areas;
  const WorldPoint* point = polygon.points.data();
  for (int32_t count : polygon.ringCounts) {
    Area& area = areas.emplace_back();
    for (int32_t i = 0; i < count; ++i) area.outer().emplace_back(point[i].X, point[i].Y);
    point += count;
  }
  bg::correct(areas);  // orientation as the model declares it
  return areas;
}

class BoostPointTester final : public PointTester {
 public:
  explicit BoostPointTester(const Polygon& polygon) : areas_(ToAreas(polygon)) {}

  std::string Name() const override { return "Boost.Geometry"; }

  int64_t CountInside(std::span<const WorldPoint> points) const override {
    int64_t inside = 0;
    for (const WorldPoint& point : points) inside += bg::within(Point(point.X, point.Y), areas_);
    return inside;
  }

 private:
  Areas areas_;
};

}  // namespace

std::unique_ptr<PointTester> MakeBoostPointTester(const Polygon& polygon) {
  return std::make_unique<BoostPointTester>(polygon);
}

}  // namespace nivra::bench
