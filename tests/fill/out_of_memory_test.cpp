// Allocation failure inside the library: the calls return, nothing escapes,
// and the library works again once memory is back. The global operator new
// of this program replaces the one the library calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "canvas.h"

namespace {
// Allocations still allowed; negative means no limit.
long allocationsLeft = -1;

void* Allocate(std::size_t n) {
  if (allocationsLeft == 0) return nullptr;
  if (allocationsLeft > 0) --allocationsLeft;
  return std::malloc(n ? n : 1);
}
void* AllocateOrThrow(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return AllocateOrThrow(n); }
void* operator new[](std::size_t n) { return AllocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace filltest {
namespace {

// A zigzag band with more edges than the working arrays first hold.
Polygon ManyEdges() {
  std::vector<WorldPoint> ring;
  for (int i = 0; i < 15000; ++i) ring.push_back({i * 0.001, i % 2 ? 1.0 : 10.0});
  ring.push_back({15.0, 10.0});
  Polygon p;
  p.AddRing(ring);
  return p;
}

TEST(OutOfMemory, FillsAndRegistrationsReturnAndTheLibraryRecovers) {
  const Polygon big = ManyEdges();
  const std::string expected = Painted(24, 12, [&] { Fill(big); });
  ASSERT_NE(expected, "");

  ResetDrawingState();
  Canvas c(24, 12);
  c.Bind();
  allocationsLeft = 0;
  Fill(big);
  const uint8_t tile[1] = {0};
  Fill_RegisterPattern(77, tile, 1, 1);
  allocationsLeft = -1;
  EXPECT_TRUE(c.GuardsIntact());

  EXPECT_EQ(Painted(24, 12, [&] { Fill(big); }), expected);
  // The failed registration took the id without a pattern: it paints solid.
  EXPECT_EQ(Painted(24, 12, [] {
              Fill_SetPattern(77);
              Fill(Polygon{{{2, 2}}});
            }),
            "2: 2-2");
}

}  // namespace
}  // namespace filltest
