// The GDAL module's entry: its table of functions, and GDAL set up once for
// the process when the module is first asked for it.
#include "gis/crs.h"
#include "gis/gdal_session.h"
#include "gis/geotiff_writer.h"
#include "gis/gis.h"
#include "gis/ogr_reader.h"

namespace nivra::render {
namespace {

void WriteCanvas(const Canvas& canvas, const Georeference& where, const std::vector<std::string>& creationOptions,
                 const OutputFile& output) {
  WriteGeoTiff(canvas, where, creationOptions, output);
}

void WriteValues(const ValueRaster& raster, const Georeference& where, const std::vector<std::string>& creationOptions,
                 const OutputFile& output) {
  WriteGeoTiff(raster, where, creationOptions, output);
}

}  // namespace
}  // namespace nivra::render

extern "C" __attribute__((visibility("default"))) const nivra::render::GisFunctions* NivraRenderGisFunctions() {
  using namespace nivra::render;
  static const GisFunctions functions{WriteCanvas, WriteValues, Wgs84Wkt, ReadVectorSource, Reproject, PrjText};
  static const bool started = (StartGdal(), true);
  (void)started;
  return &functions;
}
