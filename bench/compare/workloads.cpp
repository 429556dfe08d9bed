/*
 * Builds the list of workloads from a profile: maps, stars, triangles, rectangles, the dither and
 * the point tests, in the order the report shows them. Input data is prepared here and shared by
 * the entries of all libraries, while each entry is stored as a factory that makes its peer,
 * canvas or tester only when Run calls it. Setup inside such a factory is not timed, just the run
 * function it returns. NIVRAFILL's entry goes first, as the first result is the reference for the
 * others.
 */
#include "workloads.h"

#include "../peers/pixel_buffer.h"
#include "../peers/point_tester.h"
#include "../peers/raster_peer.h"
#include "scene.h"
#include "shapes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>

namespace nivra::bench {
namespace {

using Polygons = std::shared_ptr<const std::vector<Polygon>>;
using PeerFactory = std::unique_ptr<RasterPeer> (*)();
using TesterFactory = std::unique_ptr<PointTester> (*)(const Polygon&);

// The order matters: entries are added in it, and Run takes the first one's result as the
// reference, so NIVRAFILL has to lead here and in kPointTesters.
constexpr PeerFactory kRasterPeers[] = {MakeNivraFillPeer, MakeAggPeer, MakeOpenCvPeer, MakeCairoPeer};
constexpr TesterFactory kPointTesters[] = {MakeNivraFillPointTester, MakeBoostPointTester};

// How far a peer's count of painted pixels may stray from NIVRAFILL's.
// NIVRAFILL paints both end pixels of every run and rounds vertices to pixel
// centres; the others sample pixel centres, so a fill differs by up to a
// pixel per run (a fifth of a small triangle; a tenth of the 1:10m map below
// 2048 columns, where its coasts and islands are a pixel or less across), a
// one-pixel line by how it steps, and a thick line by its joins and ends.
constexpr double kLargeFillTolerance = 0.03;
constexpr double kSmallShapeTolerance = 0.25;
constexpr double kThinLineTolerance = 0.30;
constexpr double kThickLineTolerance = 0.20;

// A width of 2048 already falls under the tighter 5%, 1024 under 10%.
double MapFillTolerance(Size size) { return size.width < 2048 ? 0.10 : 0.05; }

std::string SizeText(Size size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// 1000000 gives 1M and 100000 gives 100k, while 1500, a multiple of neither, stays 1500; nothing
// is rounded, so different counts give different names.
std::string CountText(int64_t count) {
  if (count % 1000000 == 0) return std::to_string(count / 1000000) + "M";
  if (count % 1000 == 0) return std::to_string(count / 1000) + "k";
  return std::to_string(count);
}

Polygons LoadMap(const std::filesystem::path& file) {
  return std::make_shared<const std::vector<Polygon>>(LoadCountries(file));
}

// Longitude -180..180 and latitude 90..-90 across the canvas, as the map example shows the world.
View WholeWorld(Size size) { return {size.width / 360.0, -size.height / 180.0, size.width / 2.0, size.height / 2.0}; }

// Loading happens when the entry is made, so only Draw is timed. The peer sits in a shared pointer
// because std::function needs copyable closures, and it goes away with the last closure of the
// entry.
std::function<Entry()> RasterEntry(PeerFactory makePeer, std::shared_ptr<const Scene> scene) {
  return [makePeer, scene] {
    std::shared_ptr<RasterPeer> peer = makePeer();
    peer->Load(*scene);
    return Entry{peer->Name(), [peer] { peer->Draw(); }, [peer] { return peer->PaintedPixels(); }};
  };
}

int64_t Vertices(const std::vector<Polygon>& polygons) {
  int64_t vertices = 0;
  for (const Polygon& polygon : polygons) vertices += static_cast<int64_t>(polygon.points.size());
  return vertices;
}

Workload RasterWorkload(std::string name, double tolerance, Scene scene) {
  auto shared = std::make_shared<const Scene>(std::move(scene));
  Workload workload{.name = std::move(name),
                    .resultName = "pixels painted",
                    .tolerance = tolerance,
                    .floor = Floor::VerticesAndPixels,
                    .vertices = Vertices(*shared->polygons)};
  for (PeerFactory makePeer : kRasterPeers) {
    // A peer is made just to ask whether it knows the paint and is dropped unloaded. One that does
    // not gets no entry, so its table cell stays blank.
    if (makePeer()->Supports(shared->paint)) workload.entries.push_back(RasterEntry(makePeer, shared));
  }
  return workload;
}

void AddMapWorkloads(std::vector<Workload>& workloads, const MapScale& scale) {
  struct Kind {
    Paint paint;
    const char* name;
  };
  constexpr Kind kKinds[] = {
      {Paint::Fill, "fill"}, {Paint::Stroke, "outline 1px"}, {Paint::ThickStroke, "outline 5px"}};
  // Read once per scale and shared by the scenes of all its paints and sizes, which draw the same
  // polygons through different views.
  const Polygons map = LoadMap(scale.file);
  for (const Kind& kind : kKinds) {
    if (kind.paint == Paint::ThickStroke && !scale.thick) continue;
    for (Size size : scale.sizes) {
      const double tolerance = kind.paint == Paint::Fill     ? MapFillTolerance(size)
                               : kind.paint == Paint::Stroke ? kThinLineTolerance
                                                             : kThickLineTolerance;
      workloads.push_back(RasterWorkload("countries " + scale.label + " " + kind.name + " " + SizeText(size), tolerance,
                                         {size.width, size.height, WholeWorld(size), map, kind.paint}));
    }
  }
}

Scene SquareScene(int32_t side, std::vector<Polygon> polygons, Paint paint = Paint::Fill) {
  return {side, side, View{}, std::make_shared<const std::vector<Polygon>>(std::move(polygons)), paint};
}

// All of the canvas but an 8-pixel margin.
Polygon LargeRectangle(int32_t side) {
  const double low = 8;
  // NIVRAFILL paints end pixels too, so with a side of 4096 columns 8 to 4087 are covered, which
  // leaves 8 free on either side.
  const double high = side - 9;
  return {"", {{low, low}, {high, low}, {high, high}, {low, high}}, {4}};
}

// NIVRAFILL's dither of a bitmap of shades, against copying that bitmap.
// The shades are put back, untimed, before every run.
Workload DitherWorkload(int32_t side) {
  auto shades = std::make_shared<PixelBuffer>(side, side, 3);
  for (int32_t y = 0; y < side; ++y) {
    uint8_t* row = shades->Bytes() + static_cast<size_t>(y) * shades->Stride();
    // Column plus twice the row, shifted by 85 per colour channel and divided by 8, gives a slow
    // gradient; the cast wraps it at 256. In row 10, byte 7 is column 2, channel 1: (2 + 20 + 85)
    // / 8 = 13.
    for (int32_t byte = 0; byte < side * 3; ++byte)
      row[byte] = static_cast<uint8_t>((byte / 3 + 2 * y + byte % 3 * 85) / 8);
  }
  const int64_t bytes = static_cast<int64_t>(shades->Stride()) * side;
  Workload workload{.name = "dither " + SizeText({side, side}), .floor = Floor::Memcpy, .copyBytes = bytes};
  workload.entries.push_back([shades, bytes] {
    auto canvas = std::make_shared<PixelBuffer>(shades->Width(), shades->Height(), 3);
    // The null result function means the dither has no pixel count and cannot fail the check.
    return Entry{"NIVRAFILL", Fill_Dither, nullptr, [shades, canvas, bytes] {
                   std::memcpy(canvas->Bytes(), shades->Bytes(), bytes);
                   // Fill_Dither is called without arguments and gets its bitmap through this
                   // call, which therefore has to come before it.
                   Fill_InitBitmap(canvas->Width(), canvas->Stride(), canvas->Height(), canvas->Bytes());
                 }};
  });
  return workload;
}

// The reference points into map, so the caller has to keep that alive. An unknown name throws,
// which ends the program with status 2.
const Polygon& FindCountry(const std::vector<Polygon>& map, const std::string& name) {
  const auto found =
      std::find_if(map.begin(), map.end(), [&name](const Polygon& country) { return country.name == name; });
  if (found == map.end()) throw std::runtime_error("no country named " + name);
  return *found;
}

// Random points in the country's bounding box, tested one by one.
Workload PointInPolygonWorkload(const Polygons& map, const std::string& label, const std::string& countryName,
                                int32_t count) {
  const Polygon& country = FindCountry(*map, countryName);
  // The iterators are dereferenced below, so the country needs at least one point.
  const auto [west, east] = std::minmax_element(country.points.begin(), country.points.end(),
                                                [](const WorldPoint& a, const WorldPoint& b) { return a.X < b.X; });
  const auto [south, north] = std::minmax_element(country.points.begin(), country.points.end(),
                                                  [](const WorldPoint& a, const WorldPoint& b) { return a.Y < b.Y; });
  // The fixed seed repeats the same points in every run of the program, and the testers share one
  // vector of them, so their counts can be held to a tolerance of 0.
  std::mt19937 random(2026);
  std::uniform_real_distribution<double> longitude(west->X, east->X);
  std::uniform_real_distribution<double> latitude(south->Y, north->Y);
  auto points = std::make_shared<std::vector<WorldPoint>>(count);
  for (WorldPoint& point : *points) point = {longitude(random), latitude(random)};

  Workload workload{.name = "point in polygon " + CountText(count) + ", " + countryName + " " + label,
                    .resultName = "points inside",
                    .tolerance = 0};
  for (TesterFactory makeTester : kPointTesters) {
    workload.entries.push_back([makeTester, map, &country, points] {
      std::shared_ptr<PointTester> tester = makeTester(country);  // map keeps the country alive
      // Links the two closures: run stores the count in it, and result reads it back after the
      // warm-up.
      auto inside = std::make_shared<int64_t>(0);
      return Entry{tester->Name(), [tester, points, inside] { *inside = tester->CountInside(*points); },
                   [inside] { return *inside; }};
    });
  }
  return workload;
}

}  // namespace

std::vector<Workload> MakeWorkloads(const Profile& profile) {
  const int32_t side = profile.squareSide;
  const std::string square = SizeText({side, side});

  std::vector<Workload> workloads;
  for (const MapScale& scale : profile.maps) AddMapWorkloads(workloads, scale);
  for (int32_t vertices : profile.starVertices) {
    workloads.push_back(RasterWorkload("star of " + CountText(vertices) + " vertices " + square, kLargeFillTolerance,
                                       SquareScene(side, {Star(side, vertices)})));
  }
  for (int32_t triangles : profile.triangles) {
    workloads.push_back(RasterWorkload(CountText(triangles) + " triangles " + square, kSmallShapeTolerance,
                                       SquareScene(side, RandomTriangles(side, triangles))));
  }
  struct Area {
    Paint paint;
    const char* name;
  };
  for (const Area& area :
       {Area{Paint::Fill, "solid"}, Area{Paint::PatternFill, "hatch"}, Area{Paint::XorFill, "xor"}}) {
    workloads.push_back(RasterWorkload(std::string(area.name) + " rectangle " + square, kLargeFillTolerance,
                                       SquareScene(side, {LargeRectangle(side)}, area.paint)));
  }
  workloads.push_back(DitherWorkload(side));
  // The map is loaded afresh for the point test and lives on through the copies of its pointer
  // that the entries capture.
  workloads.push_back(
      PointInPolygonWorkload(LoadMap(profile.pipMap), profile.pipLabel, profile.pipCountry, profile.pipPoints));
  workloads.push_back(PointInPolygonWorkload(LoadMap(profile.coarsePipMap), profile.coarsePipLabel, profile.pipCountry,
                                             profile.coarsePipPoints));
  return workloads;
}

}  // namespace nivra::bench
