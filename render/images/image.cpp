/*
 * Settles the pixel grid and the view of an image, and sends the finished canvas to the writer its
 * settings call for. GDAL is reached through Gis(), which loads its module on first use, so the
 * PNG path here does not load it.
 */
#include "images/image.h"

#include "gis/gis.h"
#include "images/png_writer.h"
#include "support/file_names.h"

namespace nivra::render {

// The name's ending alone decides, and any other ending means PNG.
ImageFormat ImageFormatOf(const std::string& output) {
  return HasSuffix(output, ".tif") || HasSuffix(output, ".tiff") ? ImageFormat::kGeoTiff : ImageFormat::kPng;
}

GeoGrid GridOf(const GridRequest& request, const std::optional<Bounds>& dataBounds) {
  if (!request.extent && !dataBounds) throw InputError("no extent: give --te, or data with a point");
  const Bounds extent = request.extent.value_or(*dataBounds);
  // A size goes before a resolution; without a size, the request must hold a resolution, which is
  // read unchecked.
  const GeoGrid grid = request.size ? GridOfSize(extent, request.size->first, request.size->second)
                                    : GridOfResolution(extent, request.resolution->first, request.resolution->second);
  // Checked after the grid is computed, since a fine resolution over a wide extent can give far
  // too many pixels.
  if (grid.width < 1 || grid.height < 1 || grid.width > kMaxImageSide || grid.height > kMaxImageSide) {
    throw InputError("the grid of " + CoordinateText(extent.minX) + "," + CoordinateText(extent.minY) + "," +
                     CoordinateText(extent.maxX) + "," + CoordinateText(extent.maxY) + " would be " +
                     std::to_string(grid.width) + "x" + std::to_string(grid.height) + " pixels (1 to " +
                     std::to_string(kMaxImageSide) + " a side)");
  }
  return grid;
}

View ImageView(const ImageSettings& settings, const std::optional<Bounds>& viewBox) {
  if (!viewBox) return {1, -1, 0, 0};
  // A box the user gave and one found otherwise are placed by different rules.
  return settings.bbox ? MapBoxOntoImage(*viewBox, settings.width, settings.height)
                       : FitBoxIntoImage(*viewBox, settings.width, settings.height);
}

void WriteImage(const ImageSettings& settings, const Canvas& canvas, const std::optional<BurnValues>& burn,
                const Georeference& where, const Jobs& jobs, OutputFile& output) {
  // Burned values become a GeoTIFF whatever the output's ending. settings.burn must be set
  // whenever burn is; its nodata is 0 if not given.
  if (burn) {
    Gis().writeGeoTiffValues(BurnedValues(canvas, *burn, settings.burn->nodata.value_or(0)), where,
                             settings.creationOptions, output);
  } else if (ImageFormatOf(settings.output) == ImageFormat::kGeoTiff) {
    Gis().writeGeoTiff(canvas, where, settings.creationOptions, output);
  } else {
    WritePng(canvas, output, {settings.compression, jobs.showProgress, jobs.threads});
  }
}

}  // namespace nivra::render
