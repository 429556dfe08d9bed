/*
 * Loads a GeoJSON file and turns it into features whose polygons are flat lists of points and ring
 * lengths. LoadFile reads the bytes, ParseGeoJson has simdjson build the document, and
 * DocumentReader walks it, going down from feature to geometry to ring to position. The geometry
 * helpers throw GeometryError without knowing where they are; DocumentReader catches it and
 * rethrows InputError with the document's name and, inside a feature, its index. The first bad
 * feature therefore ends the whole read. When simdjson refuses the text, a second parse finds the
 * place for the message.
 */
#include "geojson.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace nivra::render {
namespace {

using simdjson::dom::array;
using simdjson::dom::element;

// Bad GeoJSON inside one feature; the caller adds the file and the feature.
class GeometryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// simdjson carries an error along the chain, so a value that is no object, a missing member and a
// type that is no string all end in the same complaint. The view returned points into the parser's
// document.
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
  // One message serves both for a missing member and for one that is not an array.
  const std::string complaint = std::string(owner) + " needs an array \"" + member + "\"";
  element found;
  if (value[member].get(found)) throw GeometryError(complaint);
  return AsArray(found, complaint);
}

WorldPoint ReadPosition(element value) {
  array position;
  double x = 0;
  double y = 0;
  // The get calls return an error code, which is true on failure, and the chain stops at the
  // first. Numbers after the second, such as a height, are ignored.
  if (value.get_array().get(position) || position.at(0).get_double().get(x) || position.at(1).get_double().get(y)) {
    throw GeometryError("a position must be an array of at least two numbers");
  }
  return {x, y};
}

// GeoJSON repeats a ring's first position at its end; the library closes
// rings itself, so the repeat is dropped.
void ReadRing(element value, std::string_view geometryType, Shape& shape) {
  const array ring = AsArray(value, std::string(geometryType) + ": a linear ring must be an array of positions");
  // Earlier rings of the feature are already in `points`, so this ring's length is counted from
  // here.
  const size_t start = shape.points.size();
  for (element position : ring) shape.points.push_back(ReadPosition(position));
  const size_t count = shape.points.size() - start;
  // Counted before the repeat is dropped: a closed triangle has 4 positions and is stored as 3
  // points.
  if (count < 4) {
    throw GeometryError(std::string(geometryType) + ": a linear ring needs at least 4 positions, not " +
                        std::to_string(count));
  }
  const WorldPoint& first = shape.points[start];
  // A ring that does not repeat its first position is accepted and keeps all its points.
  if (first.X == shape.points.back().X && first.Y == shape.points.back().Y) shape.points.pop_back();
  shape.ringCounts.push_back(static_cast<int32_t>(shape.points.size() - start));
}

void ReadPolygonRings(array rings, std::string_view geometryType, Shape& shape) {
  // Exterior and holes are added alike, with nothing to tell them apart.
  for (element ring : rings) ReadRing(ring, geometryType, shape);
}

void ReadGeometry(element geometry, Shape& shape, std::map<std::string, size_t>& skippedTypes) {
  // The shape is left without rings, so AddFeature drops the feature.
  if (geometry.is_null()) return;  // a feature without a place
  const std::string_view type = TypeOf(geometry);
  if (type == "Polygon") {
    ReadPolygonRings(ArrayMember(geometry, "coordinates", type), type, shape);
  } else if (type == "MultiPolygon") {
    for (element polygon : ArrayMember(geometry, "coordinates", type)) {
      ReadPolygonRings(AsArray(polygon, "MultiPolygon: a polygon must be an array of rings"), type, shape);
    }
  } else if (type == "GeometryCollection") {
    // Members at any depth add their rings to the same shape, so a collection remains one feature.
    for (element member : ArrayMember(geometry, "geometries", type)) ReadGeometry(member, shape, skippedTypes);
  } else if (type == "Point" || type == "MultiPoint" || type == "LineString" || type == "MultiLineString") {
    // Counted rather than refused, so that a document mixing points, lines and polygons can still
    // be read.
    ++skippedTypes[std::string(type)];
  } else {
    throw GeometryError("unknown geometry type \"" + std::string(type) + "\"");
  }
}

std::optional<std::string> PropertyText(element properties, const std::string& key) {
  element value;
  // A lookup in something that is not an object fails as well, so "properties": null gives no
  // value for any key.
  if (properties[key].get(value) || value.is_null()) return std::nullopt;
  std::string_view text;
  // No error means the value is a string, which is taken without its quotes; the number 5 and the
  // string "5" both give the text 5.
  if (!value.get_string().get(text)) return std::string(text);
  return simdjson::minify(value);
}

Feature ReadFeature(element value, size_t index, const std::vector<std::string>& wantedProperties,
                    std::map<std::string, size_t>& skippedTypes) {
  Feature feature{index, {}, {}};
  element geometry;
  // The member must be there, though its value may be null.
  if (value["geometry"].get(geometry)) throw GeometryError("a Feature needs a \"geometry\" member");
  ReadGeometry(geometry, feature.shape, skippedTypes);
  element properties;
  const bool hasProperties = !value["properties"].get(properties);
  for (const std::string& key : wantedProperties) {
    // Adds an entry for each wanted key, found or not, so that positions match `wantedProperties`.
    feature.properties.push_back(hasProperties ? PropertyText(properties, key) : std::nullopt);
  }
  return feature;
}

// Walks one parsed document and gathers its features. It holds references to the name and the
// wanted properties, so both must outlive it, and Read hands the gathered data away, so a reader
// serves for one document.
class DocumentReader {
 public:
  DocumentReader(const std::string& name, const std::vector<std::string>& wantedProperties)
      : name_(name), wantedProperties_(wantedProperties) {}

  GeoData Read(element root) {
    std::string_view type;
    try {
      type = TypeOf(root);
    } catch (const GeometryError& error) {
      // Nothing is known about features yet, so this message names only the document.
      throw InputError(name_ + ": not GeoJSON: " + error.what());
    }
    if (type == "FeatureCollection") {
      array features;
      if (root["features"].get_array().get(features)) throw InputError(name_ + ": a FeatureCollection needs an array \"features\"");
      size_t index = 0;
      // The index grows for features that are dropped too: if the second of three has only a
      // point, the ones kept are 0 and 2.
      for (element feature : features) AddFeature(feature, index++);
    } else {
      // The root is itself a Feature or a bare geometry; any other type is refused as an unknown
      // geometry type.
      AddFeature(root, 0);
    }
    // A member is not moved on return by itself; without the move the data would be copied.
    return std::move(data_);
  }

 private:
  void AddFeature(element value, size_t index) {
    try {
      Feature feature = TypeOf(value) == "Feature" ? ReadFeature(value, index, wantedProperties_, data_.skippedTypes)
                                                   : ReadLoneGeometry(value, index);
      // A feature with both a polygon and a point stays, the point showing up only in
      // `skippedTypes`.
      if (feature.shape.RingCount() > 0) data_.features.push_back(std::move(feature));
    } catch (const GeometryError& error) {
      throw InputError(name_ + ": feature " + std::to_string(index) + ": " + error.what());
    }
  }

  Feature ReadLoneGeometry(element value, size_t index) {
    // A bare geometry has no properties, but gets an empty entry for each wanted one, as
    // ReadFeature gives for absent ones.
    Feature feature{index, {}, std::vector<std::optional<std::string>>(wantedProperties_.size())};
    ReadGeometry(value, feature.shape, data_.skippedTypes);
    return feature;
  }

  const std::string& name_;
  const std::vector<std::string>& wantedProperties_;
  GeoData data_;
};

// The text after nlohmann's own "parse error at line L, column C: ".
std::string ReasonOf(const nlohmann::json::parse_error& error) {
  const std::string what = error.what();
  const size_t column = what.find("column ");
  // Searched from "column " on, so an earlier colon in the message is not taken; if either mark is
  // missing, the whole message is used.
  const size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

// simdjson says only what went wrong; nlohmann's parser, run over the same
// bytes keeping nothing, says where.
[[noreturn]] void ThrowMalformed(const simdjson::padded_string& json, const std::string& name,
                                 simdjson::error_code error) {
  const std::string_view text(json.data(), json.size());
  try {
    const nlohmann::json nothingKept = nlohmann::json::parse(
        text.begin(), text.end(), [](int, nlohmann::json::parse_event_t, nlohmann::json&) { return false; });
  } catch (const nlohmann::json::parse_error& located) {
    // nlohmann counts bytes from 1 and PositionOf from 0: byte 5 is offset 4. A 0 is kept as it
    // is, since subtracting would wrap round to a huge offset.
    const TextPosition at = PositionOf(text, located.byte == 0 ? 0 : located.byte - 1);
    throw InputError(name + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                     ": malformed JSON: " + ReasonOf(located));
  } catch (const nlohmann::json::exception&) {
    // Valid JSON that neither parser takes (a number out of range): no position.
  }
  // Reached when the second parse succeeds or fails without a position; simdjson's own reason is
  // then all there is.
  throw InputError(name + ": JSON the reader cannot take: " + simdjson::error_message(error));
}

}  // namespace

simdjson::padded_string LoadFile(const std::filesystem::path& file) {
  // Reads errno when called, so nothing that may change it can come between the failure and this
  // call.
  const auto fail = [&](const char* what) {
    throw InputError(file.string() + ": cannot " + what + ": " + std::strerror(errno));
  };
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("open");
  struct stat info {};
  if (::fstat(fd, &info) != 0) fail("read");
  // Allocates the padding simdjson needs to read past the end of the text. The size is fixed here,
  // so bytes added to the file later are not read.
  simdjson::padded_string json(static_cast<size_t>(info.st_size));
  size_t done = 0;
  // One read may return fewer bytes than asked for, so it is repeated until the buffer is full.
  while (done < json.size()) {
    const ssize_t got = ::read(fd, json.data() + done, json.size() - done);
    // A signal interrupted the call before it read anything; it is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // Saved because close may overwrite errno. Reaching the end of the file sets no errno, so
      // EIO stands in for it.
      const int readErrno = got == 0 ? EIO : errno;  // got 0: the file shrank while being read
      ::close(fd);
      errno = readErrno;
      fail("read");
    }
    done += static_cast<size_t>(got);
  }
  ::close(fd);
  return json;
}

GeoData ParseGeoJson(const simdjson::padded_string& json, const std::string& name,
                     const std::vector<std::string>& wantedProperties) {
  // Owns the memory that `root` and its strings point into, so it must live until Read returns;
  // the features hold copies.
  simdjson::dom::parser parser;
  element root;
  if (const auto error = parser.parse(json).get(root)) ThrowMalformed(json, name, error);
  return DocumentReader(name, wantedProperties).Read(root);
}

TextPosition PositionOf(std::string_view text, size_t offset) {
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  const size_t lastNewline = before.rfind('\n');
  const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
  const size_t column = lastNewline == std::string_view::npos ? before.size() + 1 : before.size() - lastNewline;
  return {line, column};
}

}  // namespace nivra::render
