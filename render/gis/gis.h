// What the renderer does through GDAL, OGR and PROJ, in a module loaded by
// the runs that need it: linking GDAL would cost every run, GeoJSON to PNG
// included, about 90 ms and 35 MB for its hundred libraries.
#ifndef NIVRA_RENDER_GIS_H
#define NIVRA_RENDER_GIS_H

#include "drawing/canvas.h"
#include "data/geo_data.h"
#include "gis/geotiff_writer.h"
#include "gis/ogr_reader.h"
#include "support/output_file.h"

#include <string>
#include <vector>

namespace nivra::render {

struct GisFunctions {
  void (*writeGeoTiff)(const Canvas& canvas, const Georeference& where, const std::vector<std::string>& creationOptions,
                       const OutputFile& output);
  void (*writeGeoTiffValues)(const ValueRaster& raster, const Georeference& where,
                             const std::vector<std::string>& creationOptions, const OutputFile& output);
  std::string (*wgs84Wkt)();
  GeoData (*readVectorSource)(const VectorQuery& query, const std::vector<std::string>& wantedProperties);
  void (*reproject)(GeoData& data, const std::string& target);  // see crs.h
  std::string (*prjText)(const std::string& crs);
};

// The module's name, and the function it exports that returns its table.
inline constexpr const char* kGisModule = "nivrafill-render-gis.so";
inline constexpr const char* kGisEntry = "NivraRenderGisFunctions";

// Loads the module on first use: beside the program (the build tree), else
// where the install puts it. Throws std::runtime_error when it cannot.
const GisFunctions& Gis();

}  // namespace nivra::render

#endif
