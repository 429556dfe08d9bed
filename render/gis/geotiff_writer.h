// Writes a GeoTIFF through GDAL: placed by a geotransform and the CRS,
// DEFLATE-compressed unless a creation option says otherwise. A canvas of
// at most 256 colours becomes one band with a palette, else three (RGB);
// burned values become one unsigned band as narrow as they allow.
#ifndef NIVRA_RENDER_GEOTIFF_WRITER_H
#define NIVRA_RENDER_GEOTIFF_WRITER_H

#include "drawing/burn.h"
#include "drawing/canvas.h"
#include "drawing/view.h"
#include "support/output_file.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nivra::render {

struct Georeference {
  View view;
  std::string crs;  // WKT; empty when unknown
  // The geotransform as given, where a grid gives it: the view's inverse
  // would differ in the last bits (0.024999999999999994 for 0.025).
  std::optional<std::array<double, 6>> geoTransform = std::nullopt;
};

// `creationOptions` are GDAL's KEY=VALUE for the GTiff driver. Writes to
// `output`'s temporary file; throws OutputError.
void WriteGeoTiff(const Canvas& canvas, const Georeference& where, const std::vector<std::string>& creationOptions,
                  const OutputFile& output);
void WriteGeoTiff(const ValueRaster& raster, const Georeference& where, const std::vector<std::string>& creationOptions,
                  const OutputFile& output);

}  // namespace nivra::render

#endif
