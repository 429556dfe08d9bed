// One point-in-polygon implementation behind the interface the side-by-side
// benchmark drives.
#ifndef NIVRA_BENCH_POINT_TESTER_H
#define NIVRA_BENCH_POINT_TESTER_H

#include "../compare/scene.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace nivra::bench {

class PointTester {
 public:
  virtual ~PointTester() = default;

  virtual std::string Name() const = 0;
  // How many of the points lie inside the polygon given at construction;
  // allocates nothing.
  virtual int64_t CountInside(std::span<const WorldPoint> points) const = 0;
};

// The polygon must outlive the tester.
std::unique_ptr<PointTester> MakeNivraFillPointTester(const Polygon& polygon);
// Copies the polygon into Boost.Geometry's own model.
std::unique_ptr<PointTester> MakeBoostPointTester(const Polygon& polygon);

}  // namespace nivra::bench

#endif
