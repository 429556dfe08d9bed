#include "sources/geojson.h"

#include "sources/json_scan.h"

#include <simdjson.h>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace nivra::render {
namespace {

using simdjson::dom::array;
using simdjson::dom::element;

// Bad GeoJSON inside one feature; the caller adds the file and the feature.
class GeometryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string_view TypeOf(element value) {
  std::string_view type;
  if (value["type"].get_string().get(type)) throw GeometryError("an object with a \"type\" string was expected");
  return type;
}

array AsArray(element value, const std::string& complaint) {
  array items;
  if (value.get_array().get(items)) throw GeometryError(complaint);
  return items;
}

array ArrayMember(element value, const char* member, std::string_view owner) {
  const std::string complaint = std::string(owner) + " needs an array \"" + member + "\"";
  element found;
  if (value[member].get(found)) throw GeometryError(complaint);
  return AsArray(found, complaint);
}

WorldPoint ReadPosition(element value) {
  array position;
  double x = 0;
  double y = 0;
  if (value.get_array().get(position) || position.at(0).get_double().get(x) || position.at(1).get_double().get(y)) {
    throw GeometryError("a position must be an array of at least two numbers");
  }
  return {x, y};
}

// GeoJSON repeats a ring's first position at its end; the library closes
// rings itself, so the repeat is dropped.
void ReadRing(element value, std::string_view geometryType, Shape& shape) {
  const array ring = AsArray(value, std::string(geometryType) + ": a linear ring must be an array of positions");
  const size_t start = shape.points.size();
  for (element position : ring) shape.points.push_back(ReadPosition(position));
  const size_t count = shape.points.size() - start;
  if (count < 4) {
    throw GeometryError(std::string(geometryType) + ": a linear ring needs at least 4 positions, not " +
                        std::to_string(count));
  }
  const WorldPoint& first = shape.points[start];
  if (first.X == shape.points.back().X && first.Y == shape.points.back().Y) shape.points.pop_back();
  shape.ringCounts.push_back(static_cast<int32_t>(shape.points.size() - start));
}

void ReadPolygonRings(array rings, std::string_view geometryType, Shape& shape) {
  for (element ring : rings) ReadRing(ring, geometryType, shape);
}

void ReadGeometry(element geometry, Shape& shape, std::map<std::string, size_t>& skippedTypes) {
  if (geometry.is_null()) return;  // a feature without a place
  const std::string_view type = TypeOf(geometry);
  if (type == "Polygon") {
    ReadPolygonRings(ArrayMember(geometry, "coordinates", type), type, shape);
  } else if (type == "MultiPolygon") {
    for (element polygon : ArrayMember(geometry, "coordinates", type)) {
      ReadPolygonRings(AsArray(polygon, "MultiPolygon: a polygon must be an array of rings"), type, shape);
    }
  } else if (type == "GeometryCollection") {
    for (element member : ArrayMember(geometry, "geometries", type)) ReadGeometry(member, shape, skippedTypes);
  } else if (type == "Point" || type == "MultiPoint" || type == "LineString" || type == "MultiLineString") {
    ++skippedTypes[std::string(type)];
  } else {
    throw GeometryError("unknown geometry type \"" + std::string(type) + "\"");
  }
}

std::optional<std::string> PropertyText(element properties, const std::string& key) {
  element value;
  if (properties[key].get(value) || value.is_null()) return std::nullopt;
  std::string_view text;
  if (!value.get_string().get(text)) return std::string(text);
  return simdjson::minify(value);
}

Feature ReadFeature(element value, size_t index, const std::vector<std::string>& wantedProperties,
                    std::map<std::string, size_t>& skippedTypes) {
  Feature feature{index, {}, {}};
  element geometry;
  if (value["geometry"].get(geometry)) throw GeometryError("a Feature needs a \"geometry\" member");
  ReadGeometry(geometry, feature.shape, skippedTypes);
  element properties;
  const bool hasProperties = !value["properties"].get(properties);
  for (const std::string& key : wantedProperties) {
    feature.properties.push_back(hasProperties ? PropertyText(properties, key) : std::nullopt);
  }
  return feature;
}

std::string ValueText(element value) {
  std::string_view text;
  if (!value.get_string().get(text)) return "\"" + std::string(text) + "\"";
  return simdjson::minify(value);
}

// How an error names a feature besides its index: its id, else its first
// property, as users find it in the file.
std::string LabelOf(element feature) {
  element id;
  if (!feature["id"].get(id) && !id.is_null()) return " (id " + ValueText(id) + ")";
  simdjson::dom::object properties;
  if (feature["properties"].get_object().get(properties) || properties.begin() == properties.end()) return "";
  const auto first = *properties.begin();
  return " (" + std::string(first.key) + " " + ValueText(first.value) + ")";
}

// Collects features, each given as a parsed element and where its text starts.
class FeatureReader {
 public:
  FeatureReader(std::string_view json, const std::string& name, const std::vector<std::string>& wantedProperties)
      : json_(json), name_(name), wantedProperties_(wantedProperties) {}

  void Add(element value, size_t index, size_t offset) {
    try {
      Feature feature = TypeOf(value) == "Feature" ? ReadFeature(value, index, wantedProperties_, data_.skippedTypes)
                                                   : ReadLoneGeometry(value, index);
      if (feature.shape.RingCount() > 0) {
        feature.shape.points.shrink_to_fit();  // a large input keeps nothing but its geometry
        data_.features.push_back(std::move(feature));
      }
    } catch (const GeometryError& error) {
      throw InputError(name_ + ":" + std::to_string(PositionOf(json_, offset).line) + ": feature " +
                       std::to_string(index) + LabelOf(value) + ": " + error.what());
    }
  }

  GeoData Take() { return std::move(data_); }
  void Clear() { data_ = {}; }

 private:
  Feature ReadLoneGeometry(element value, size_t index) {
    Feature feature{index, {}, std::vector<std::optional<std::string>>(wantedProperties_.size())};
    ReadGeometry(value, feature.shape, data_.skippedTypes);
    return feature;
  }

  std::string_view json_;
  const std::string& name_;
  const std::vector<std::string>& wantedProperties_;
  GeoData data_;
};

// The text after nlohmann's own "parse error at line L, column C: ".
std::string ReasonOf(const nlohmann::json::parse_error& error) {
  const std::string what = error.what();
  const size_t column = what.find("column ");
  const size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

// simdjson (or the scan for the features) says only what went wrong;
// nlohmann's parser, run over the same bytes keeping nothing, says where.
[[noreturn]] void ThrowMalformed(std::string_view text, const std::string& name, const std::string& reason) {
  try {
    const nlohmann::json nothingKept = nlohmann::json::parse(
        text.begin(), text.end(), [](int, nlohmann::json::parse_event_t, nlohmann::json&) { return false; });
  } catch (const nlohmann::json::parse_error& located) {
    const TextPosition at = PositionOf(text, located.byte == 0 ? 0 : located.byte - 1);
    throw InputError(name + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                     ": malformed JSON: " + ReasonOf(located));
  } catch (const nlohmann::json::exception&) {
    // Valid JSON that neither parser takes (a number out of range): no position.
  }
  throw InputError(name + ": JSON the reader cannot take: " + reason);
}

// The document as text: a FeatureCollection's members scanned, its features
// parsed one by one as the scan reaches them; anything else parsed whole.
class Document {
 public:
  Document(std::string_view json, const std::string& name) : json_(json), name_(name) {}

  void Read(FeatureReader& reader, const ParseProgress& progress) {
    if (!ReadCollection(reader, progress)) {
      reader.Clear();  // "features" in an object of another type are not features
      ReadWhole(reader);
    }
  }

 private:
  // False when the document is not a FeatureCollection with an array of
  // features. Every other member is parsed too, so that all the text is checked.
  bool ReadCollection(FeatureReader& reader, const ParseProgress& progress) {
    size_t at = SkipSpace(json_, 0);
    if (at >= json_.size() || json_[at] != '{') return false;
    std::string type;
    bool hasFeatures = false;
    at = SkipSpace(json_, at + 1);
    for (bool first = true; at >= json_.size() || json_[at] != '}'; first = false) {
      if (!first) at = SkipSpace(json_, Expect(at, ','));
      const size_t keyEnd = End(at);
      std::string_view key;
      if (Parse(at, keyEnd).get_string().get(key)) Malformed("a member name must be a string");
      const bool isFeatures = key == "features";
      const bool isType = key == "type";
      const size_t valueAt = SkipSpace(json_, Expect(keyEnd, ':'));
      if (isFeatures && valueAt < json_.size() && json_[valueAt] == '[' && !hasFeatures) {
        hasFeatures = true;
        at = SkipSpace(json_, ReadFeatures(valueAt, reader, progress));
        continue;
      }
      const size_t valueEnd = End(valueAt);
      std::string_view text;
      if (!Parse(valueAt, valueEnd).get_string().get(text) && isType) type = text;
      at = SkipSpace(json_, valueEnd);
    }
    if (SkipSpace(json_, at + 1) != json_.size()) Malformed("text after the document");
    return hasFeatures && type == "FeatureCollection";
  }

  // Returns the offset after the array's closing bracket.
  size_t ReadFeatures(size_t arrayAt, FeatureReader& reader, const ParseProgress& progress) {
    size_t at = SkipSpace(json_, arrayAt + 1);
    for (size_t index = 0; at >= json_.size() || json_[at] != ']'; ++index) {
      if (index > 0) at = SkipSpace(json_, Expect(at, ','));
      const size_t end = End(at);
      reader.Add(Parse(at, end), index, at);
      if (progress) progress(end);
      at = SkipSpace(json_, end);
    }
    return at + 1;
  }

  void ReadWhole(FeatureReader& reader) {
    const element root = Parse(0, json_.size());
    std::string_view type;
    if (root["type"].get_string().get(type)) {
      throw InputError(name_ + ": not GeoJSON: an object with a \"type\" string was expected");
    }
    if (type == "FeatureCollection") throw InputError(name_ + ": a FeatureCollection needs an array \"features\"");
    reader.Add(root, 0, SkipSpace(json_, 0));
  }

  [[noreturn]] void Malformed(const std::string& reason) const { ThrowMalformed(json_, name_, reason); }

  // Parses the value whose text is json_[begin, end).
  element Parse(size_t begin, size_t end) {
    element value;
    if (const auto error = parser_.parse(json_.data() + begin, end - begin, false).get(value)) {
      Malformed(simdjson::error_message(error));
    }
    return value;
  }

  size_t End(size_t at) const {
    const std::optional<size_t> end = ValueEnd(json_, at);
    if (!end) Malformed("a value does not end");
    return *end;
  }

  // The offset after `c`, expected as the first non-space byte from `at`.
  size_t Expect(size_t at, char c) const {
    at = SkipSpace(json_, at);
    if (at >= json_.size() || json_[at] != c) Malformed(std::string("'") + c + "' expected");
    return at + 1;
  }

  std::string_view json_;
  const std::string& name_;
  simdjson::dom::parser parser_;
};

}  // namespace

GeoData ParseGeoJson(std::string_view json, const std::string& name, const std::vector<std::string>& wantedProperties,
                     const ParseProgress& progress) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";  // GDAL and editors accept it
  if (json.starts_with(kByteOrderMark)) json.remove_prefix(kByteOrderMark.size());
  FeatureReader reader(json, name, wantedProperties);
  Document(json, name).Read(reader, progress);
  return reader.Take();
}

TextPosition PositionOf(std::string_view text, size_t offset) {
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  const size_t lastNewline = before.rfind('\n');
  const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
  const size_t column = lastNewline == std::string_view::npos ? before.size() + 1 : before.size() - lastNewline;
  return {line, column};
}

}  // namespace nivra::render
