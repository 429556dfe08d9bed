/*
 * Opens a vector source, picks one layer or runs the user's SQL, and gathers the polygons of its
 * features as flat lists of rings. ReadVectorSource drives this and holds the dataset open until
 * ReadLayer has copied out everything it needs, since layers belong to the dataset. Geometries are
 * taken apart recursively; types that yield no polygons are counted by name. What goes wrong is
 * thrown as InputError, prefixed with the source.
 */
#include "gis/ogr_reader.h"

#include "gis/gdal_session.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>

namespace nivra::render {
namespace {

struct DatasetClose {
  void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetClose>;

[[noreturn]] void Fail(const VectorQuery& query, const std::string& what) {
  throw InputError(query.source + ": " + what);
}

Dataset Open(const VectorQuery& query) {
  CPLErrorReset();
  Dataset dataset(
      GDALDataset::Open(query.source.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  if (!dataset) Fail(query, "cannot open: " + GdalError("not a vector source GDAL knows"));
  return dataset;
}

std::string LayerNames(GDALDataset& dataset) {
  std::string names;
  for (OGRLayer* layer : dataset.GetLayers()) names += (names.empty() ? "" : ", ") + std::string(layer->GetName());
  return names;
}

// The layer asked for, the only one there is, or the SQL's result (given
// back to the dataset by the caller).
OGRLayer* ChooseLayer(const VectorQuery& query, GDALDataset& dataset) {
  // SQL goes before a layer name: with both given, the name is not looked at.
  if (query.sql) {
    CPLErrorReset();
    OGRLayer* result = dataset.ExecuteSQL(query.sql->c_str(), nullptr, nullptr);
    // A null result is an error here even where the statement itself ran, as for one that returns
    // no rows to read.
    if (!result) Fail(query, "--sql failed: " + GdalError("no result"));
    return result;
  }
  if (query.layer) {
    OGRLayer* layer = dataset.GetLayerByName(query.layer->c_str());
    if (!layer) Fail(query, "no layer '" + *query.layer + "' (layers: " + LayerNames(dataset) + ")");
    return layer;
  }
  // Without a name the choice must be unambiguous, so a source with no layers fails here just as
  // one with several does.
  if (dataset.GetLayerCount() != 1) {
    Fail(query,
         std::to_string(dataset.GetLayerCount()) + " layers (" + LayerNames(dataset) + "): choose one with --layer");
  }
  return dataset.GetLayer(0);
}

void AddRing(const OGRLinearRing& ring, Shape& shape) {
  const int count = ring.getNumPoints();
  // Too few points to enclose an area. Other rings are copied as OGR holds them, a repeated
  // closing point included: a closed triangle adds four points and a count of 4.
  if (count < 3) return;
  for (int i = 0; i < count; ++i) shape.points.push_back({ring.getX(i), ring.getY(i)});
  shape.ringCounts.push_back(count);
}

// The outer ring comes first, then the holes, and all go in alike: nothing in the shape marks
// which ring is a hole.
void AddPolygon(const OGRPolygon& polygon, Shape& shape) {
  for (const OGRLinearRing* ring : polygon) AddRing(*ring, shape);
}

// Polygons, alone or in collections, into `shape`; other types counted.
void AddGeometry(const OGRGeometry& geometry, Shape& shape, std::map<std::string, size_t>& skippedTypes) {
  // Flattening drops the Z and M variants of a type, so a polygon with heights is read as a plain
  // one.
  switch (wkbFlatten(geometry.getGeometryType())) {
    case wkbPolygon:
      return AddPolygon(*geometry.toPolygon(), shape);
    case wkbMultiPolygon:
    case wkbGeometryCollection:
      // Each member is judged by itself: a collection of one polygon and two points adds the
      // polygon's rings and counts two skipped points.
      for (const OGRGeometry* member : *geometry.toGeometryCollection()) AddGeometry(*member, shape, skippedTypes);
      return;
    case wkbCurvePolygon:
    case wkbMultiSurface: {
      // The linear copy is a new geometry that the caller owns. It has straight-edged polygon
      // types, so the recursion ends in the cases above.
      const std::unique_ptr<OGRGeometry> linear(geometry.getLinearGeometry());
      if (linear) AddGeometry(*linear, shape, skippedTypes);
      return;
    }
    default:
      ++skippedTypes[OGRGeometryTypeToName(wkbFlatten(geometry.getGeometryType()))];
  }
}

// Keeps one entry for each requested field, in the order asked. A field the layer lacks, one that
// is unset and one that is null all become nullopt, so positions still match the wanted names.
std::vector<std::optional<std::string>> Properties(const OGRFeature& feature, const std::vector<int>& fields) {
  std::vector<std::optional<std::string>> values;
  for (const int field : fields) {
    if (field < 0 || !feature.IsFieldSetAndNotNull(field)) {
      values.emplace_back();
    } else {
      values.emplace_back(feature.GetFieldAsString(field));
    }
  }
  return values;
}

std::string CrsOf(OGRLayer& layer) {
  const OGRSpatialReference* crs = layer.GetSpatialRef();
  if (!crs) return {};
  char* wkt = nullptr;
  const char* const options[] = {"FORMAT=WKT2_2018", nullptr};
  crs->exportToWkt(&wkt, options);
  std::string text = wkt ? wkt : "";
  CPLFree(wkt);
  return text;
}

GeoData ReadLayer(const VectorQuery& query, OGRLayer& layer, const std::vector<std::string>& wantedProperties) {
  if (query.where) {
    CPLErrorReset();
    // Set before reading starts, so that GetNextFeature returns only the matching features.
    if (layer.SetAttributeFilter(query.where->c_str()) != OGRERR_NONE) {
      Fail(query, "--where failed: " + GdalError("a bad expression"));
    }
  }
  std::vector<int> fields;
  // An unknown name gives -1 and is kept, holding its place for Properties.
  for (const std::string& name : wantedProperties) fields.push_back(layer.GetLayerDefn()->GetFieldIndex(name.c_str()));
  GeoData data;
  data.crs = CrsOf(layer);
  layer.ResetReading();
  size_t index = 0;
  // From here on, an error in GDAL's state comes from the reading, which the check after the loop
  // relies on: GetNextFeature returns null both at the end and on failure.
  CPLErrorReset();
  for (std::unique_ptr<OGRFeature> feature(layer.GetNextFeature()); feature;
       feature.reset(layer.GetNextFeature()), ++index) {
    // The geometry still belongs to the feature. Features without one are skipped but counted in
    // index: if the second of three has none, the others get 0 and 2.
    const OGRGeometry* geometry = feature->GetGeometryRef();
    if (!geometry) continue;
    Feature read{index, {}, Properties(*feature, fields)};
    AddGeometry(*geometry, read.shape, data.skippedTypes);
    if (read.shape.RingCount() > 0) data.features.push_back(std::move(read));
  }
  // A query that fails as it runs (PostGIS reports it here) ends the reading early.
  if (CPLGetLastErrorType() >= CE_Failure) Fail(query, "reading failed: " + GdalError("an error"));
  return data;
}

}  // namespace

GeoData ReadVectorSource(const VectorQuery& query, const std::vector<std::string>& wantedProperties) {
  Dataset dataset = Open(query);
  OGRLayer* layer = ChooseLayer(query, *dataset);
  // Gives an SQL result back on every way out, exceptions included. It is declared after dataset
  // and so destroyed before it, while the dataset is still open. An ordinary layer is owned by the
  // dataset, so result stays null for it.
  struct ResultRelease {
    GDALDataset& dataset;
    OGRLayer* result;
    ~ResultRelease() {
      if (result) dataset.ReleaseResultSet(result);
    }
  } release{*dataset, query.sql ? layer : nullptr};
  return ReadLayer(query, *layer, wantedProperties);
}

}  // namespace nivra::render
