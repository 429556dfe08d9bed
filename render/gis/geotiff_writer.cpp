/*
 * Writes either a canvas or a raster of burned values as a GeoTIFF. Both paths first work out the
 * largest sample they will store and refuse an NBITS option that cannot hold it, then create the
 * dataset, write the pixels and close it explicitly. Failures become OutputError with GDAL's own
 * message where there is one, which is why the error state is cleared before the calls whose
 * message or error level is read. The dataset is held by a unique_ptr, so an exception on the way
 * closes it too.
 */
#include "gis/geotiff_writer.h"

#include "drawing/color_table.h"
#include "data/value_types.h"
#include "gis/gdal_session.h"

#include <cpl_string.h>
#include <gdal_priv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace nivra::render {
namespace {

// Lets unique_ptr close a dataset through GDALClose; the deleter passes no result on, so Close
// looks at GDAL's error state instead.
struct DatasetClose {
  void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetClose>;

[[noreturn]] void Fail(const OutputFile& output, const std::string& otherwise) {
  throw OutputError("cannot write " + output.Target().string() + ": " + GdalError(otherwise));
}

// The user's options after the defaults, so that theirs win.
CPLStringList CreationOptions(const std::vector<std::string>& given) {
  CPLStringList options;
  options.SetNameValue("COMPRESS", "DEFLATE");
  for (const std::string& option : given) {
    const size_t equals = option.find('=');
    // SetNameValue replaces an entry of the same name, so a given COMPRESS=LZW takes the place of
    // DEFLATE instead of standing beside it.
    options.SetNameValue(option.substr(0, equals).c_str(), option.substr(equals + 1).c_str());
  }
  return options;
}

// NBITS=n keeps samples of 0 to 2^n - 1: a creation option that would cut
// `largest` (a palette index, a colour's level, a burned value) loses
// colours or values without a word from GDAL. `what` says what reaches it.
void RefuseLoss(const OutputFile& output, const std::vector<std::string>& creationOptions, uint32_t largest,
                const std::string& what) {
  // Reads the merged list, the same one Create hands to the driver, so the check and the file see
  // the same NBITS.
  const CPLStringList options = CreationOptions(creationOptions);
  const char* nbits = options.FetchNameValue("NBITS");
  if (!nbits) return;
  const int bits = std::max(1, std::atoi(nbits));  // as GDAL reads it
  // The shift is capped at 32 bits, where any uint32_t fits. With NBITS=4, kept is 16: a palette
  // of 16 colours (largest index 15) passes, one of 17 is refused.
  const uint64_t kept = bits >= 32 ? uint64_t{1} << 32 : uint64_t{1} << bits;
  if (largest < kept) return;
  throw OutputError("cannot write " + output.Target().string() + ": --co NBITS=" + nbits + " keeps values 0 to " +
                    std::to_string(kept - 1) + ", and " + what);
}

std::array<double, 6> GeoTransform(const View& view) {
  // The view puts pixel centres on whole numbers; GDAL places pixel corners.
  const double width = 1 / view.scaleX;
  const double height = 1 / view.scaleY;
  return {-view.offsetX * width - width / 2, width, 0, -view.offsetY * height - height / 2, 0, height};
}

Dataset Create(const OutputFile& output, int32_t width, int32_t height, int bands, GDALDataType type,
               const Georeference& where, const std::vector<std::string>& creationOptions) {
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
  if (!driver) Fail(output, "GDAL has no GTiff driver");
  const CPLStringList options = CreationOptions(creationOptions);
  CPLErrorReset();
  // Checked before the driver creates the file, so that an option it does not know stops the run
  // instead of passing as a mere warning.
  if (!GDALValidateCreationOptions(driver, options.List())) Fail(output, "a --co option GTiff does not know");
  Dataset dataset(driver->Create(output.Temporary().c_str(), width, height, bands, type, options.List()));
  if (!dataset) Fail(output, "GDAL cannot create it");
  // A grid's own geotransform goes in unchanged; the view is inverted only to stand in for a
  // missing one.
  std::array<double, 6> transform = where.geoTransform.value_or(GeoTransform(where.view));
  dataset->SetGeoTransform(transform.data());
  if (!where.crs.empty() && dataset->SetProjection(where.crs.c_str()) != CE_None) Fail(output, "bad CRS");
  return dataset;
}

// Takes the dataset over, so nothing can write to it afterwards. Blocks still in GDAL's cache
// reach the disk only here, so a full disk may first show at this point; leaving the closing to
// the destructor would let such an error go unreported.
void Close(Dataset dataset, const OutputFile& output) {
  CPLErrorReset();
  dataset.reset();  // flushes and closes
  if (CPLGetLastErrorType() >= CE_Failure) Fail(output, "GDAL could not finish it");
}

// Entry i holds the table's colour i, the same numbering IndexOf uses for the pixels. Colours are
// packed with red highest: 0x336699 becomes 51, 102, 153, with alpha 255 for opaque.
GDALColorTable Palette(const ColorTable& table) {
  GDALColorTable palette;
  for (size_t i = 0; i < table.Size(); ++i) {
    const uint32_t color = table.Colors()[i];
    const GDALColorEntry entry{static_cast<short>(color >> 16 & 0xff), static_cast<short>(color >> 8 & 0xff),
                               static_cast<short>(color & 0xff), 255};
    palette.SetColorEntry(static_cast<int>(i), &entry);
  }
  return palette;
}

void WritePaletteBand(const Canvas& canvas, const ColorTable& table, GDALDataset& dataset, const OutputFile& output) {
  GDALRasterBand* band = dataset.GetRasterBand(1);
  GDALColorTable palette = Palette(table);
  band->SetColorTable(&palette);
  std::vector<uint8_t> row(static_cast<size_t>(canvas.width));
  for (int32_t y = 0; y < canvas.height; ++y) {
    const uint8_t* pixels = canvas.Row(y);
    // Three bytes a pixel in the canvas become one palette index in the row buffer, which is
    // reused for each row.
    for (int32_t x = 0; x < canvas.width; ++x) row[x] = table.IndexOf(ColorAt(pixels + 3 * x));
    if (band->RasterIO(GF_Write, 0, y, canvas.width, 1, row.data(), canvas.width, 1, GDT_Byte, 0, 0) != CE_None) {
      Fail(output, "GDAL could not write a row");
    }
  }
}

void WriteRgbBands(const Canvas& canvas, GDALDataset& dataset, const OutputFile& output) {
  // The canvas holds blue, green, red: its first byte goes to band 3.
  int bandOrder[] = {3, 2, 1};
  // The last numbers describe the buffer: 3 bytes from pixel to pixel, the canvas's stride from
  // row to row, and 1 byte from one band's sample to the next. GDAL can thus pick the bands out of
  // the interleaved canvas without a copy, and any padding at the row ends is stepped over.
  if (dataset.RasterIO(GF_Write, 0, 0, canvas.width, canvas.height, const_cast<uint8_t*>(canvas.Row(0)), canvas.width,
                       canvas.height, GDT_Byte, 3, bandOrder, 3, canvas.stride, 1, nullptr) != CE_None) {
    Fail(output, "GDAL could not write the pixels");
  }
}

// Burned values are whole numbers 0 to 2^32-1: one of the unsigned types.
GDALDataType NarrowestFor(uint32_t largest) {
  switch (NarrowestType(0, largest, true)) {
    case ValueType::kUInt8:
      return GDT_Byte;
    case ValueType::kUInt16:
      return GDT_UInt16;
    // Whatever is not one of the two narrower types gets 32 bits, which hold every uint32_t.
    default:
      return GDT_UInt32;
  }
}

}  // namespace

void WriteGeoTiff(const Canvas& canvas, const Georeference& where, const std::vector<std::string>& creationOptions,
                  const OutputFile& output) {
  // An empty table means too many colours for a palette; it decides the NBITS check, the number of
  // bands and the way of writing alike.
  const std::optional<ColorTable> table = ColorTable::Of(canvas);
  if (table) {
    RefuseLoss(output, creationOptions, static_cast<uint32_t>(table->Size() - 1),
               "the map has " + std::to_string(table->Size()) + " colours, each a palette entry");
  } else {
    // The full byte range is assumed here; the levels actually used are not looked up.
    RefuseLoss(output, creationOptions, 255, "the map has more than 256 colours: red, green and blue of 0 to 255");
  }
  Dataset dataset = Create(output, canvas.width, canvas.height, table ? 1 : 3, GDT_Byte, where, creationOptions);
  if (table) {
    WritePaletteBand(canvas, *table, *dataset, output);
  } else {
    WriteRgbBands(canvas, *dataset, output);
  }
  Close(std::move(dataset), output);
}

void WriteGeoTiff(const ValueRaster& raster, const Georeference& where, const std::vector<std::string>& creationOptions,
                  const OutputFile& output) {
  // Nodata counts as well, since the band's type must hold it too: values up to 200 with a nodata
  // of 65535 do not fit a byte band.
  const uint32_t largest = std::max(raster.nodata, *std::max_element(raster.values.begin(), raster.values.end()));
  RefuseLoss(output, creationOptions, largest,
             "the values written reach " + std::to_string(largest) + (largest == raster.nodata ? " (--nodata)" : ""));
  Dataset dataset = Create(output, raster.width, raster.height, 1, NarrowestFor(largest), where, creationOptions);
  GDALRasterBand* band = dataset->GetRasterBand(1);
  band->SetNoDataValue(raster.nodata);
  // The buffer stays 32-bit and GDAL converts it to the band's type; nothing is cut, because that
  // type was chosen from the largest value.
  if (band->RasterIO(GF_Write, 0, 0, raster.width, raster.height, const_cast<uint32_t*>(raster.values.data()),
                     raster.width, raster.height, GDT_UInt32, 0, 0) != CE_None) {
    Fail(output, "GDAL could not write the values");
  }
  Close(std::move(dataset), output);
}

}  // namespace nivra::render
