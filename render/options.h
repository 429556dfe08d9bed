// The renderer's command line.
#ifndef NIVRA_RENDER_OPTIONS_H
#define NIVRA_RENDER_OPTIONS_H

#include "antimeridian.h"
#include "color.h"
#include "geometry.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nivra::render {

// Features whose property Key has the text Value.
struct PropertyMatch {
  std::string key;
  std::string value;
};

// The highest zoom of a tile pyramid: its tile list and marks grow as 4^zoom.
inline constexpr int kMaxZoom = 12;

// What -o names: the image's format, by its suffix.
enum class ImageFormat { kPng, kGeoTiff };
// Where a tile pyramid goes: a directory of PNGs, or one MBTiles file.
enum class PyramidFormat { kDirectory, kMbtiles };

struct Options {
  bool tiles = false;  // "tiles": a pyramid into `output`
  int minZoom = -1;    // tiles: the zooms drawn, both ends included
  int maxZoom = -1;
  int jobs = 1;                          // threads that draw and encode (ParseOptions: one per core unless -j)
  std::string input;                     // a GeoJSON file, or any vector source OGR opens
  std::optional<std::string> layer;      // OGR: the layer read (default: the only one)
  std::optional<std::string> where;      // OGR: the user's attribute filter
  std::optional<std::string> sql;        // OGR: the user's query, read instead of a layer
  std::optional<std::string> targetCrs;  // images: --t-srs, drawn in this CRS
  std::string output;
  ImageFormat imageFormat = ImageFormat::kPng;
  PyramidFormat pyramidFormat = PyramidFormat::kDirectory;
  std::vector<std::string> creationOptions;  // GeoTIFF: GDAL's KEY=VALUE, as given
  std::optional<std::string> burn;           // GeoTIFF: the property whose whole numbers are written
  std::optional<uint32_t> nodata;            // --burn: the value where no feature lies (default 0)
  int32_t width = 1024;
  int32_t height = 512;
  std::optional<Bounds> bbox;
  std::optional<Rgb> fill;  // features' colour when given; see kDefaultFill
  Rgb background{0xff, 0xff, 0xff};
  std::optional<Rgb> outline;
  bool thickOutline = false;
  std::optional<std::string> colorBy;
  std::vector<Rgb> palette;
  std::optional<std::string> pattern;
  Rgb patternColor{0, 0, 0};
  std::optional<PropertyMatch> patternWhere;
  bool transparentPattern = false;
  bool xorFill = false;
  bool dither = false;
  int compression = 6;
  bool worldFile = true;
  Antimeridian antimeridian = Antimeridian::kAuto;
  bool timing = false;
  bool quiet = false;
  bool help = false;
};

// A command line that cannot be run; main prints it with a pointer to --help.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UsageError. With --help, only Options::help is to be trusted.
Options ParseOptions(int argc, char** argv);

std::string HelpText();

}  // namespace nivra::render

#endif
