// Allocation failure inside the library at every allocation a representative
// sequence of calls makes: the calls return, nothing escapes, nothing leaks
// (LeakSanitizer in the sanitize preset) and, once memory is back, the same
// calls paint what they always paint. The global operator new of this program
// replaces the one the library calls.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "canvas.h"

namespace {

// Which allocations fail while armed, counted from the arming.
struct AllocationFailures {
  bool Armed = false;
  long Seen = 0;
  long FirstFailing = 0;  // 1-based; 0: none
  bool LaterFailToo = false;
  bool Injected = false;

  void Arm(long firstFailing, bool laterFailToo) {
    *this = AllocationFailures{true, 0, firstFailing, laterFailToo, false};
  }
  bool NextFails() {
    if (!Armed) return false;
    ++Seen;
    const bool fails = FirstFailing > 0 && (Seen == FirstFailing || (LaterFailToo && Seen > FirstFailing));
    Injected = Injected || fails;
    return fails;
  }
};
AllocationFailures failures;

void* Allocate(std::size_t n) { return failures.NextFails() ? nullptr : std::malloc(n ? n : 1); }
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

constexpr int kStairRows = 12000;
constexpr int kWidth = 40;
constexpr int kHeight = kStairRows + 2;

// More edges than the edge table holds at load, each starting on a row of
// its own (edges entering the active list on one row are sorted there by
// insertion, at the square of their number).
Polygon Staircase() {
  std::vector<WorldPoint> ring;
  for (int y = 0; y <= kStairRows; ++y) ring.push_back({y % 2 ? 4.0 : 9.0, static_cast<double>(y)});
  ring.push_back({30, kStairRows});
  ring.push_back({30, 0});
  Polygon p;
  p.AddRing(ring);
  return p;
}

// More edges active on the same rows than the active list holds at load.
Polygon Comb() {
  std::vector<WorldPoint> ring;
  for (int i = 0; i < 300; ++i) ring.push_back({2 + i * 0.1, i % 2 ? 20.0 : 1.0});
  Polygon p;
  p.AddRing(ring);
  return p;
}

// Every kind of allocation the library makes: a tile copy and a registry
// entry, growth of the working arrays of fills and strokes (converted ring,
// edge table, edges by row, active list), and a pattern's laid-out rows.
struct Scene {
  Polygon Stairs = Staircase();
  Polygon Teeth = Comb();
  Polygon Small{{{3, 3}, {30, 5}, {12, 25}}, {{8, 8}, {14, 8}, {14, 14}}};
  uint8_t Tile[6] = {1, 0, 0, 0, 1, 1};

  void Draw(int32_t patternId) const {
    RegisterPattern(patternId, Tile, 3, 2);
    Fill(Stairs);
    SetColors(0x3366CC, 0xEEDD00);
    SetPattern(patternId);
    Fill(Teeth);
    Stroke(Stairs);
    ThickStroke(Small);
    SetPattern(kNoPattern);
    SetXorFill(1);
    Fill(Small);
    Dither();
  }
};

struct ChildReport {
  int ExitStatus = -1;
  long Allocations = 0;  // in the scene with failures
  bool Injected = false;
  bool GuardsIntact = false;
  uint64_t PixelsAfterwards = 0;  // digest of the scene drawn again, memory back
};

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// Where the scene's calls go: the thirteen exports or a context of its own.
enum class Calls { Exports, OwnContext };

// Draws the scene in a child process, so that every run starts from this
// process's library state, whose working arrays never grew (no test here
// draws anything large itself). Exits normally, which runs LeakSanitizer.
void DrawSceneThenAgain(Calls calls, long firstFailing, bool laterFailToo, ChildReport& report) {
  OwnContext context;
  DrawOn drawOn(calls == Calls::OwnContext ? context.Get() : nullptr);
  const Scene scene;
  Canvas c(kWidth, kHeight);
  ResetDrawingState();
  c.Bind();
  failures.Arm(firstFailing, laterFailToo);
  scene.Draw(1000);
  failures.Armed = false;
  report.Allocations = failures.Seen;
  report.Injected = failures.Injected;
  report.GuardsIntact = c.GuardsIntact();

  // A failed registration keeps its id: the drawing again uses a new one.
  Canvas again(kWidth, kHeight);
  ResetDrawingState();
  again.Bind();
  scene.Draw(2000);
  report.PixelsAfterwards = Fnv1a(again.Pixels());
}

ChildReport RunInChild(Calls calls, long firstFailing, bool laterFailToo) {
  void* shared = mmap(nullptr, sizeof(ChildReport), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return ChildReport{};
  auto* report = new (shared) ChildReport{};
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    DrawSceneThenAgain(calls, firstFailing, laterFailToo, *report);
    std::exit(0);
  }
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid) {
    report->ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const ChildReport result = *report;
  munmap(shared, sizeof(ChildReport));
  return result;
}

class OutOfMemorySequence : public testing::TestWithParam<Calls> {};

TEST_P(OutOfMemorySequence, EveryAllocationOfACallSequenceMayFail) {
  const ChildReport clean = RunInChild(GetParam(), 0, false);
  ASSERT_EQ(clean.ExitStatus, 0);
  ASSERT_FALSE(clean.Injected);
  // The tile copy, its entry, the laid-out rows and the working arrays.
  ASSERT_GE(clean.Allocations, 5);
  for (bool laterFailToo : {false, true}) {
    for (long n = 1; n <= clean.Allocations; ++n) {
      SCOPED_TRACE(testing::Message() << "allocation " << n << " of " << clean.Allocations << " fails"
                                      << (laterFailToo ? ", and every later one" : ""));
      const ChildReport r = RunInChild(GetParam(), n, laterFailToo);
      EXPECT_EQ(r.ExitStatus, 0) << "crashed, let an exception out or leaked";
      EXPECT_TRUE(r.Injected);
      EXPECT_TRUE(r.GuardsIntact);
      EXPECT_EQ(r.PixelsAfterwards, clean.PixelsAfterwards);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, OutOfMemorySequence, testing::Values(Calls::Exports, Calls::OwnContext));

// Whichever of its allocations fails, making a context gives null or a
// context that draws.
TEST(OutOfMemoryContext, IsNullOrDraws) {
  const Polygon square{{{1, 1}, {4, 1}, {4, 3}, {1, 3}}};
  for (long n = 1; n <= 8; ++n) {
    SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
    failures.Arm(n, false);
    OwnContext context;
    failures.Armed = false;
    if (!context.Get()) continue;
    DrawOn drawOn(context.Get());
    EXPECT_EQ(Painted(8, 6, [&] { Fill(square); }), Rows(1, 3, "1-4"));
  }
  failures.Arm(1, true);
  EXPECT_EQ(Nivra_CreateContext(), nullptr);
  failures.Armed = false;
}

TEST(OutOfMemory, AFailedRegistrationTakesItsIdWithoutAPattern) {
  const uint8_t tile[1] = {0};
  failures.Arm(1, true);
  Fill_RegisterPattern(77, tile, 1, 1);
  failures.Armed = false;
  EXPECT_EQ(Painted(24, 12,
                    [] {
                      Fill_SetPattern(77);
                      Fill(Polygon{{{2, 2}}});
                    }),
            "2: 2-2");
}

}  // namespace
}  // namespace filltest
