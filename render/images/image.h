// A picture of the features: where the world lands in it, and how it is
// written (PNG, or GeoTIFF of colours or of burned values).
#ifndef NIVRA_RENDER_IMAGE_H
#define NIVRA_RENDER_IMAGE_H

#include "drawing/burn.h"
#include "drawing/canvas.h"
#include "drawing/view.h"
#include "gis/geotiff_writer.h"
#include "support/output_file.h"
#include "support/thread_pool.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nivra::render {

enum class ImageFormat { kPng, kGeoTiff };

// The most pixels a picture has a side: beyond it a row of 24-bit pixels
// does not fit the library's 32-bit row stride comfortably.
inline constexpr int32_t kMaxImageSide = 32767;

// GeoTIFF: a feature property's whole numbers instead of colours.
struct BurnSettings {
  std::string property{};
  std::optional<uint32_t> nodata{};  // where no feature lies (default 0)
};

// GDAL's grid, as gdal_rasterize takes it: the extent's outer edges (none:
// the data's bounds) cut into a size or at a resolution.
struct GridRequest {
  std::optional<Bounds> extent{};
  std::optional<std::pair<int32_t, int32_t>> size{};
  std::optional<std::pair<double, double>> resolution{};
};

struct ImageSettings {
  std::string output{};  // NAME.png, NAME.tif, or kStandardOutput for a PNG
  int32_t width = 1024;
  int32_t height = 512;
  std::optional<Bounds> bbox{};                // the world shown; none: the data's bounds
  int compression = 6;                         // PNG: zlib's level
  bool worldFile = true;                       // PNG: NAME.pgw (and NAME.prj) beside it
  std::vector<std::string> creationOptions{};  // GeoTIFF: GDAL's KEY=VALUE, as given
  std::optional<BurnSettings> burn{};
  std::optional<GridRequest> grid{};  // instead of width, height and bbox
};

// The grid asked for over the data's bounds; throws InputError when it holds
// no pixel (or more than a side may).
GeoGrid GridOf(const GridRequest& request, const std::optional<Bounds>& dataBounds);

// The output's format, by its name: GeoTIFF for *.tif and *.tiff.
ImageFormat ImageFormatOf(const std::string& output);

// Where `viewBox` lands in the image: onto its corner pixels when the
// settings give the box, else fitted with one scale.
View ImageView(const ImageSettings& settings, const std::optional<Bounds>& viewBox);

// Why a view that is not IsPlaceable (view.h) is refused.
inline constexpr const char* kUnplaceable =
    "a pixel's size or the picture's place in the world would be zero, infinite or not a number";

// Writes the canvas (or, with `burn`, the values it numbers) into `output`'s
// temporary file; throws OutputError.
void WriteImage(const ImageSettings& settings, const Canvas& canvas, const std::optional<BurnValues>& burn,
                const Georeference& where, const Jobs& jobs, OutputFile& output);

}  // namespace nivra::render

#endif
