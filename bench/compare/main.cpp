// Side-by-side benchmark: NIVRAFILL against AGG, OpenCV, Cairo and
// Boost.Geometry on the same workloads in one process, with the cost of
// merely writing the bytes (memset, memcpy) as the floor. Prints a markdown
// report; --out DIR also writes DIR/results.md and DIR/chart.tsv.
#include "report.h"
#include "runner.h"
#include "workloads.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace nivra::bench;

// Printed by main on std::invalid_argument, which is how Parse reports an unknown option, one
// without its value, a round count below 1 or a missing --map10m.
constexpr const char* kUsage =
    "usage: fill_compare [--quick | --smoke] [--rounds N] [--check] [--filter REGEX] [--map10m FILE] [--map50m FILE]\n"
    "                    [--map110m FILE] [--pip-points N] [--out DIR] [--note TEXT]\n"
    "  (default)  all workloads; countries from --map10m, --map50m (without it, no 1:50m rows) and\n"
    "             --map110m (scripts/bench.sh fetches them)\n"
    "  --quick    no 16384x8192 maps, 20k point tests, 3 repetitions each\n"
    "  --smoke    tiny sizes, 1:110m countries only, one repetition: that the comparison still runs\n"
    "  --rounds N times every workload in N rounds (3 by default, 1 with --quick or --smoke)\n"
    "  --check    exit 1 when a peer's pixel count (or points inside) strays from NIVRAFILL's\n"
    "  --filter   only workloads whose name matches\n";

struct Options {
  Profile profile;
  RunOptions run;
  // Each a pass over all workloads, so that a slow spell of the machine
  // falls into one round, not into every one of a library's runs.
  int rounds = 3;
  bool check = false;
  std::regex filter{""};
  std::string outDirectory;
  std::string note;
};

// The 1:10m map goes in last and lists its largest size last because Parse, for --quick, drops the
// final size of the final map; any reordering here must be matched there.
Profile FullProfile(const std::string& map10m, const std::string& map50m, const std::string& map110m) {
  const std::vector<Size> twoSizes = {{1024, 512}, {4096, 2048}};
  Profile profile{.maps = {{map110m, "110m", twoSizes}},
                  .squareSide = 4096,
                  .starVertices = {100000, 1000000},
                  .triangles = {10000, 100000},
                  // Canada has 67,689 points at 1:10m: a million tests take most of a minute per run.
                  // At 1:110m a million tests take a fraction of a second.
                  .pipMap = map10m,
                  .pipLabel = "10m",
                  .pipPoints = 100000,
                  .pipCountry = "Canada",
                  .coarsePipMap = map110m,
                  .coarsePipLabel = "110m",
                  .coarsePipPoints = 1000000};
  if (!map50m.empty()) profile.maps.push_back({map50m, "50m", twoSizes});
  // The closing true switches on five-pixel outlines, which AddMapWorkloads leaves out for the
  // other maps of this profile.
  profile.maps.push_back({map10m, "10m", {{1024, 512}, {4096, 2048}, {16384, 8192}}, true});
  return profile;
}

// Sizes at which one pixel more or less per run stays within the tolerances.
Profile SmokeProfile(const std::string& map110m) {
  return {.maps = {{map110m, "110m", {{1024, 512}, {2048, 1024}}, true}},
          .squareSide = 512,
          .starVertices = {1000},
          .triangles = {2000},
          .pipMap = map110m,
          .pipLabel = "110m",
          .pipPoints = 10000,
          .pipCountry = "Canada",
          .coarsePipMap = map110m,
          .coarsePipLabel = "110m",
          .coarsePipPoints = 10000};
}

// Reads the arguments into plain variables and applies the mode only after the loop, so the order
// of options does not matter: --rounds 5 --quick and --quick --rounds 5 both give five rounds of
// the quick profile. Of several --quick and --smoke options the last one counts.
Options Parse(int argc, char** argv) {
  Options options;
  std::string mode = "full";
  std::string map10m;
  std::string map50m;
  std::string map110m = NIVRA_COUNTRIES_FILE;
  int pipPoints = 0;
  bool roundsGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // Steps i forward onto the option's value, so the loop does not read that value as an option
    // of its own; at the last argument there is nothing to step to, and it throws instead.
    const auto value = [&]() -> std::string {
      if (i + 1 == argc) throw std::invalid_argument(argument + " needs a value");
      return argv[++i];
    };
    if (argument == "--quick" || argument == "--smoke") {
      mode = argument.substr(2);
    } else if (argument == "--rounds") {
      // std::stoi throws std::invalid_argument on text without a leading number, which brings up
      // the usage, but std::out_of_range on a number too large for int, which main reports through
      // its general handler.
      options.rounds = std::stoi(value());
      if (options.rounds < 1) throw std::invalid_argument("--rounds needs 1 or more");
      roundsGiven = true;
    } else if (argument == "--check") {
      options.check = true;
    } else if (argument == "--filter") {
      options.filter = std::regex(value());
    } else if (argument == "--map10m") {
      map10m = value();
    } else if (argument == "--map50m") {
      map50m = value();
    } else if (argument == "--map110m") {
      map110m = value();
    } else if (argument == "--pip-points") {
      pipPoints = std::stoi(value());
    } else if (argument == "--out") {
      options.outDirectory = value();
    } else if (argument == "--note") {
      options.note = value();
    } else {
      throw std::invalid_argument("unknown option " + argument);
    }
  }
  if (mode == "smoke") {
    options.profile = SmokeProfile(map110m);
    // A budget of 0 seconds fits no repetitions, and the clamp between 1 and 1 then yields exactly
    // one timed run after the warm-up.
    options.run = {0, 1, 1};
    if (!roundsGiven) options.rounds = 1;
  } else {
    if (map10m.empty()) throw std::invalid_argument("--map10m FILE is needed (scripts/bench.sh fetches it)");
    options.profile = FullProfile(map10m, map50m, map110m);
    if (mode == "quick") {
      options.profile.maps.back().sizes.pop_back();
      options.profile.pipPoints = 20000;
      options.profile.coarsePipPoints = 100000;
      options.run = {0, 3, 3};
      if (!roundsGiven) options.rounds = 1;
    }
  }
  // Comes after the mode so that it overrides the profile's own count in each of them. Zero and
  // negative numbers leave that count alone, and coarsePipPoints is not affected.
  if (pipPoints > 0) options.profile.pipPoints = pipPoints;
  return options;
}

// Printed as it stands, so its figures must follow the code: the 16 bytes a vertex are set in
// VerticesAndPixelsFloor, the three bytes a pixel in Run, and the single warm-up run in Measure.
constexpr const char* kMethod =
    "Median milliseconds of repeated runs after one warm-up run, all libraries in one process, one after "
    "another. Every library gets the polygons in world coordinates and maps them to pixels itself (NIVRAFILL, "
    "Cairo) or in its adapter while it draws (AGG, OpenCV); each country, triangle or shape is one call. "
    "Fills are even-odd and not anti-aliased; AGG paints packed 24-bit BGR, OpenCV CV_8UC3, Cairo RGB24 "
    "in four bytes a pixel. Outlines: AGG's Bresenham renderer and a 5-pixel conv_stroke, OpenCV polylines "
    "(LINE_8, thickness 1 and 5), Cairo strokes of width 1 and 5. The hatch is an 8x8 tile (AGG "
    "span_pattern_rgb, Cairo a repeating surface pattern); no peer has NIVRAFILL's xor fill or dither. The "
    "floor is a memcpy of the input vertices (16 bytes each) and a memset of three bytes per pixel NIVRAFILL "
    "painted (for the dither a memcpy of the bitmap): what reading the input once and writing those bytes once "
    "costs at the least. ns/vertex and ns/pixel are NIVRAFILL's time over the input vertices and over the "
    "pixels it painted.\n\n";

// Puts the tables between explanatory paragraphs; the one on rounds appears only when more than
// one was asked for, and the legend for the warning sign only when a timing carries it.
std::string Report(const std::vector<Outcome>& outcomes, const std::string& note, int rounds) {
  std::string report = "# NIVRAFILL side by side\n\n";
  if (!note.empty()) report += note + "\n\n";
  report += kMethod;
  if (rounds > 1) {
    report += "Each figure is the lowest of a library's medians in " + std::to_string(rounds) +
              " rounds through all workloads, so that a slow spell of the machine spoils one round, not a "
              "library's every run; the point tests, whose runs take seconds, run one round.\n\n";
  }
  report += TimesTable(outcomes);
  report += "\n### What each library painted\n\n";
  report +=
      "Pixels that are no longer background after one run on a clear canvas, and points found inside. "
      "NIVRAFILL paints both end pixels of every run; the peers sample pixel centres, so small shapes, "
      "coarse maps and outlines differ by design, within the tolerance shown.\n\n";
  report += ResultsTable(outcomes);
  if (!AllWithinTolerance(outcomes)) report += "\n⚠ marks a result further from NIVRAFILL's than the tolerance.\n";
  return report;
}

// A file that cannot be opened puts the stream in a failed state and turns the write into a no-op,
// so the check after it also catches a failed open. std::ofstream creates no directories, so the
// one given with --out must exist.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Every workload, options.rounds times, keeping each library's lowest
// median (KeepFaster).
std::vector<Outcome> RunRounds(const std::vector<Workload>& workloads, const Options& options) {
  // Stays parallel to workloads: the first round skips nothing and appends one outcome per
  // workload, so outcomes[w] belongs to workloads[w] in later rounds.
  std::vector<Outcome> outcomes;
  // A workload whose round takes this long (the point tests) runs once: a
  // slow spell of the machine spoils few of its long runs, and more rounds
  // would make the benchmark last many minutes more.
  constexpr double kOneRoundSeconds = 10;
  std::vector<bool> once(workloads.size(), false);
  for (int round = 0; round < options.rounds; ++round) {
    for (size_t w = 0; w < workloads.size(); ++w) {
      if (once[w]) continue;
      std::cerr << workloads[w].name << ":" << std::flush;
      const auto start = std::chrono::steady_clock::now();
      const Outcome outcome = Run(workloads[w], options.run);
      // The time covers everything Run does for the workload, including setup, warm-ups and the
      // floor. It is judged anew in each round, so a workload that takes 12 seconds in round 2
      // sits out round 3.
      once[w] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > kOneRoundSeconds;
      for (const Timing& timing : outcome.timings)
        std::cerr << " " << timing.library << " " << timing.medianMs << " ms;";
      std::cerr << std::endl;
      if (round == 0) {
        outcomes.push_back(outcome);
      } else {
        KeepFaster(outcomes[w], outcome);
      }
    }
  }
  return outcomes;
}

int Main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  std::vector<Workload> workloads = MakeWorkloads(options.profile);
  // Filtering happens after MakeWorkloads has built the full list, so the profile's map files are
  // read even when no chosen workload uses them. Canvases are not made yet, as entries are created
  // only in Run.
  std::erase_if(workloads, [&](const Workload& w) { return !std::regex_search(w.name, options.filter); });
  const std::vector<Outcome> outcomes = RunRounds(workloads, options);
  const std::string report = Report(outcomes, options.note, options.rounds);
  std::cout << report;
  if (!options.outDirectory.empty()) {
    WriteFile(options.outDirectory + "/results.md", report);
    WriteFile(options.outDirectory + "/chart.tsv", ChartData(outcomes));
  }
  return options.check && !AllWithinTolerance(outcomes) ? 1 : 0;
}

}  // namespace

// std::invalid_argument is itself a std::exception, so its handler has to come first; otherwise
// misuse would not bring up the usage text.
int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::invalid_argument& error) {
    std::cerr << error.what() << "\n" << kUsage;
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "fill_compare: " << error.what() << "\n";
    return 2;
  }
}
