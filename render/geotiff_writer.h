// Writes a GeoTIFF through GDAL: placed by a geotransform and the CRS,
// DEFLATE-compressed unless a creation option says otherwise. A canvas of
// at most 256 colours becomes one band with a palette, else three (RGB);
// burned values become one unsigned band as narrow as they allow.
#ifndef NIVRA_RENDER_GEOTIFF_WRITER_H
#define NIVRA_RENDER_GEOTIFF_WRITER_H

#include "canvas.h"
#include "view.h"
#include "output_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nivra::render {

struct Georeference {
  View view;
  std::string crs;  // WKT; empty when unknown
};

// One value a pixel, rows top first.
struct ValueRaster {
  int32_t width;
  int32_t height;
  std::vector<uint32_t> values;
  uint32_t nodata;
};

// `creationOptions` are GDAL's KEY=VALUE for the GTiff driver. Writes to
// `output`'s temporary file; throws OutputError.
void WriteGeoTiff(const Canvas& canvas, const Georeference& where, const std::vector<std::string>& creationOptions,
                  const OutputFile& output);
void WriteGeoTiff(const ValueRaster& raster, const Georeference& where, const std::vector<std::string>& creationOptions,
                  const OutputFile& output);

}  // namespace nivra::render

#endif
