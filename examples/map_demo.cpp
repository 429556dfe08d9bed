// Draws a world map with NIVRAFILL and writes it as a PNG, then a copy
// dithered to eight colours.
//   map_demo COUNTRIES_FILE OUTPUT_DIR  ->  OUTPUT_DIR/map.png, OUTPUT_DIR/map-dithered.png
#include "png_file.h"
#include "world_map.h"

#include <nivrafill.h>

#include <array>
#include <cstdio>
#include <exception>
#include <set>
#include <string>
#include <vector>

namespace {

using nivra::Country;

// A Windows COLORREF: the library puts it into pixels as blue, green, red.
constexpr int32_t Rgb(int32_t red, int32_t green, int32_t blue) { return red | green << 8 | blue << 16; }

constexpr int32_t kOcean = Rgb(0x9c, 0xc3, 0xe6);
constexpr int32_t kBorder = Rgb(0x4a, 0x4a, 0x4a);
constexpr int32_t kHighlight = Rgb(0xd0, 0x10, 0x20);
constexpr int32_t kIce = Rgb(0xf8, 0xf8, 0xf8);
constexpr int32_t kIceHatchLines = Rgb(0x8a, 0xb4, 0xdc);
// Handed out by position in the country list, so neighbours on the map can share a colour.
constexpr std::array kCountryColours{Rgb(0xe8, 0xc5, 0x8c), Rgb(0xb5, 0xd6, 0x8e), Rgb(0xf2, 0xa6, 0x8f),
                                     Rgb(0xc9, 0xb3, 0xe0), Rgb(0xf5, 0xe0, 0x7a), Rgb(0x9f, 0xcf, 0xc4)};

// Id 0 is never registered, so selecting it returns to solid painting.
constexpr int32_t kSolid = 0;
constexpr int32_t kDiagonalHatch = 1;

// Must equal the name in the countries file exactly, or the country gets an ordinary colour
// instead of ice.
const std::set<std::string> kIceSheets{"Antarctica", "Greenland"};

struct City {
  const char* name;
  double longitude;
  double latitude;
};

// The countries holding these get a thick outline; the last one lies at sea.
constexpr std::array kCities{City{"Paris", 2.35, 48.86},       City{"Nairobi", 36.82, -1.29},
                             City{"Brasilia", -47.88, -15.79}, City{"Canberra", 149.13, -35.28},
                             City{"Tokyo", 139.69, 35.69},     City{"Reykjavik", -21.94, 64.15},
                             City{"mid-Atlantic", -30.0, 30.0}};

// Sets the bytes where x + y divides by 4: columns 0 and 4 in row 0, 3 and 7 in row 1. As 8 is a
// multiple of 4, the lines run on unbroken from tile to tile.
void RegisterDiagonalHatch() {
  constexpr int32_t kSize = 8;
  std::array<uint8_t, kSize * kSize> bytes{};
  for (int32_t y = 0; y < kSize; ++y) {
    for (int32_t x = 0; x < kSize; ++x) bytes[y * kSize + x] = (x + y) % 4 == 0;
  }
  // The library copies the bytes, so the local array may go out of scope.
  Fill_RegisterPattern(kDiagonalHatch, bytes.data(), kSize, kSize);
}

void Fill(const Country& country) {
  Fill_FillPolygon(country.points.data(), country.ringCounts.data(), country.RingCount());
}

// One rectangle around the whole world covers the canvas, so this has to come before anything else
// is painted.
void PaintOcean() {
  const std::array<WorldPoint, 4> world{{{-180, 90}, {180, 90}, {180, -90}, {-180, -90}}};
  const int32_t ringCount = 4;
  Fill_SetPattern(kSolid);
  Fill_SetColors(kOcean, kOcean);
  Fill_FillPolygon(world.data(), &ringCount, 1);
}

// Ice sheets get white with pale hatching laid over it; the pattern is drawn
// transparently so the white shows between the lines.
void PaintIceSheet(const Country& country) {
  Fill_SetPattern(kSolid);
  Fill_SetColors(kIce, kIce);
  Fill(country);
  // Without this the zero bytes of the tile would be painted in the back colour.
  Fill_SetTransparent(1);
  Fill_SetPattern(kDiagonalHatch);
  Fill_SetPenColor(kIceHatchLines);
  Fill(country);
  // Settings hold for all later calls, so transparency is switched off again here.
  Fill_SetTransparent(0);
}

// The index counts ice sheets too, and the palette repeats after six: countries 0 and 6 share a
// colour.
void PaintCountries(const std::vector<Country>& countries) {
  for (size_t i = 0; i < countries.size(); ++i) {
    if (kIceSheets.contains(countries[i].name)) {
      PaintIceSheet(countries[i]);
      continue;
    }
    const int32_t colour = kCountryColours[i % kCountryColours.size()];
    // An ice sheet leaves the hatch selected, so solid painting is chosen again for each country.
    Fill_SetPattern(kSolid);
    Fill_SetColors(colour, colour);
    Fill(countries[i]);
  }
}

// Runs after all fills, since a neighbour's fill would cover part of a border drawn earlier.
// Strokes use the current painter, so a hatch left by a final ice sheet must be deselected first.
void OutlineCountries(const std::vector<Country>& countries) {
  Fill_SetPattern(kSolid);
  Fill_SetPenColor(kBorder);
  for (const Country& country : countries) {
    Fill_Stroke(country.points.data(), country.ringCounts.data(), country.RingCount());
  }
}

// Returns the first match in file order, or null when no country holds the point. The pointer
// refers into the vector, which must outlive it unchanged.
const Country* CountryAt(const std::vector<Country>& countries, const City& city) {
  for (const Country& country : countries) {
    if (Fill_PointInPolygon(city.longitude, city.latitude, country.points.data(), country.ringCounts.data(),
                            country.RingCount())) {
      return &country;
    }
  }
  return nullptr;
}

// A country holding two cities is listed twice; its outline is then just drawn again in the same
// colour.
std::vector<const Country*> FindCityCountries(const std::vector<Country>& countries) {
  std::vector<const Country*> found;
  for (const City& city : kCities) {
    const Country* country = CountryAt(countries, city);
    std::printf("%-12s (%7.2f, %6.2f): %s\n", city.name, city.longitude, city.latitude,
                country ? country->name.c_str() : "no country");
    if (country) found.push_back(country);
  }
  return found;
}

void HighlightCountries(const std::vector<const Country*>& countries) {
  Fill_SetPenColor(kHighlight);
  for (const Country* country : countries) {
    Fill_ThickStroke(country->points.data(), country->ringCounts.data(), country->RingCount());
  }
  Fill_SetPattern(kSolid);  // leaves the thick painter
}

// Xor with colour 0 inverts what is below, so the markers show on any colour.
void MarkCities() {
  // In degrees: at 1600 pixels for 360 degrees, a side of 1.6 spans about 7 pixels.
  constexpr double kHalfSize = 0.8;
  const int32_t ringCount = 4;
  Fill_SetPattern(kSolid);
  // A byte d becomes NOT(d XOR 0), so 0x9c turns into 0x63. Overlapping squares would invert their
  // common pixels back.
  Fill_SetColors(0, 0);
  Fill_SetXorFill(1);
  for (const City& city : kCities) {
    const double x = city.longitude;
    const double y = city.latitude;
    const std::array<WorldPoint, 4> square{{{x - kHalfSize, y - kHalfSize},
                                            {x + kHalfSize, y - kHalfSize},
                                            {x + kHalfSize, y + kHalfSize},
                                            {x - kHalfSize, y + kHalfSize}}};
    Fill_FillPolygon(square.data(), &ringCount, 1);
  }
  Fill_SetXorFill(0);
}

// Needs the target and matrix set beforehand. The hatch is registered first because selecting an
// unknown id gives the solid painter, and the markers come last so that they invert the finished
// map.
void DrawMap(const std::vector<Country>& countries) {
  RegisterDiagonalHatch();
  PaintOcean();
  PaintCountries(countries);
  OutlineCountries(countries);
  HighlightCountries(FindCityCountries(countries));
  MarkCities();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s COUNTRIES_FILE OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  try {
    const std::vector<Country> countries = nivra::LoadCountries(argv[1]);
    const std::filesystem::path outputDir = argv[2];
    // Twice as wide as high, like 360 by 180 degrees, so a degree has the same length both ways.
    nivra::Canvas canvas = nivra::MakeCanvas(1600, 800);
    nivra::ShowWholeWorld(canvas);
    DrawMap(countries);
    nivra::WritePng(canvas, outputDir / "map.png");
    // Dithers the canvas in place, so the full-colour picture has to be written before it.
    Fill_Dither();
    nivra::WritePng(canvas, outputDir / "map-dithered.png");
    std::printf("%zu countries drawn into %s\n", countries.size(), outputDir.c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "map_demo: %s\n", error.what());
    return 1;
  }
  return 0;
}
