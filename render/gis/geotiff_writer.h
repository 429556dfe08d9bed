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

#include <cstdint>
#include <string>
#include <vector>

namespace nivra::render {

struct Georeference {
  View view;
  std::string crs;  // WKT; empty when unknown
};

// `creationOptions` are GDAL's KEY=VALUE for the GTiff driver. Writes to
// `output`'s temporary file; throws OutputError.
void WriteGeoTiff(const Canvas& canvas, const Georeference& where, const std::vector<std::string>& creationOptions,
                  const OutputFile& output);
void WriteGeoTiff(const ValueRaster& raster, const Georeference& where, const std::vector<std::string>& creationOptions,
                  const OutputFile& output);

}  // namespace nivra::render

#endif
