// nivrafill._batch: the binding's compiled helpers.
//
// flatten_rings: rings held as Python lists of (x, y) into the library's
// packed points and ring counts, without a Python object per number.
//
// flatten_geojson: shapes as GeoJSON mappings (Polygon, MultiPolygon, or a
// Feature holding one) into the library's points and ring counts, all
// shapes in one call.
//
// flatten_wkb: shapes as WKB (what shapely's .wkb and to_wkb give) into the
// library's packed points and ring counts, all shapes in one call.
//
// fill_shapes: many polygons, each in its own pen colour, filled one after
// another on a context in one call.
//
// flatten_parts_geojson, flatten_parts_wkb, polygon_runs, burn_values,
// add_values: rasterize's path. Shapes of every kind become parts
// (polygons, lines, points); polygons' pixels come from the library as runs,
// found on a second thread while the GeoJSON reader reads on. The parts are
// burned in order as gdal_rasterize burns them, each shape's value written
// straight into the array of values; for merge_alg add, added to it.
//
// contains: Fill_PointInPolygon's answer for many points in one call. The
// polygon's edges are bucketed once per call by the rows of y they span, so
// a point costs the edges of its bucket rather than all edges. Every edge a
// point meets is tested with the library's own arithmetic, in the same order
// of operations, and the parity of the counts does not depend on the order
// of the edges: the answers equal the library's bit for bit.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "burn.h"
#include "point_in_polygon.h"
#include "polygon_runs.h"

namespace {

using namespace nivrafill::binding;

using nivrafill::PolygonInput;

// One edge (P, Q) as the library walks it, with the slope it computes.
struct IndexedEdge {
  double PX;
  double PY;
  double QY;
  double Slope;
};

IndexedEdge Indexed(const WorldPoint& p, const WorldPoint& q) { return {p.X, p.Y, q.Y, nivrafill::InverseSlope(p, q)}; }

inline bool CountsEdge(const IndexedEdge& e, double x, double y) {
  return nivrafill::ReachesLine(e.PY, e.QY, y) && nivrafill::CrossesAtOrLeft(e.PX, e.PY, e.Slope, x, y);
}

// Buckets of equal height over [Low, High]. Bucket() never decreases as y
// grows, so an edge listed in the buckets of its lowest and highest y and
// all between is listed in the bucket of every y it spans.
class Buckets {
 public:
  Buckets(double low, double high, size_t count)
      : low_(low),
        count_(high > low ? count : 1),
        scale_(high > low ? static_cast<double>(count) / (high - low) : 0.0) {}

  size_t Count() const { return count_; }

  size_t Bucket(double y) const {
    const double t = (y - low_) * scale_;
    if (!(t > 0)) return 0;  // NaN only where every t is 0 (a range too wide for doubles)
    if (t >= static_cast<double>(count_)) return count_ - 1;
    return static_cast<size_t>(t);
  }

 private:
  double low_;
  size_t count_;
  double scale_;
};

class EdgeIndex {
 public:
  explicit EdgeIndex(const PolygonInput& polygon) {
    std::vector<IndexedEdge> finite;
    nivrafill::ForEachPointTestEdge(polygon, [&](const WorldPoint& p, const WorldPoint& q) {
      // An edge with an end of no finite y is met by every test line it may
      // reach: it is tested for every point.
      (std::isfinite(p.Y) && std::isfinite(q.Y) ? finite : everywhere_).push_back(Indexed(p, q));
    });
    if (finite.empty()) return;
    low_ = high_ = finite.front().PY;
    for (const IndexedEdge& e : finite) {
      low_ = std::min({low_, e.PY, e.QY});
      high_ = std::max({high_, e.PY, e.QY});
    }
    Fill(finite, ChooseBuckets(finite));
  }

  // Fill_PointInPolygon's answer for (x, y).
  bool Inside(double x, double y) const {
    bool inside = false;
    for (const IndexedEdge& e : everywhere_) inside ^= CountsEdge(e, x, y);
    if (y >= low_ && y <= high_) {
      const size_t b = buckets_.Bucket(y);
      for (size_t i = starts_[b]; i < starts_[b + 1]; ++i) inside ^= CountsEdge(listed_[i], x, y);
    }
    return inside;
  }

 private:
  std::pair<size_t, size_t> Span(const IndexedEdge& e, const Buckets& buckets) const {
    return {buckets.Bucket(std::min(e.PY, e.QY)), buckets.Bucket(std::max(e.PY, e.QY))};
  }

  // About one bucket per edge; fewer where long edges would be listed so
  // often that the index outgrows a few times the edges.
  Buckets ChooseBuckets(const std::vector<IndexedEdge>& edges) const {
    for (size_t count = edges.size();; count /= 2) {
      const Buckets buckets(low_, high_, std::max<size_t>(count, 1));
      size_t listed = 0;
      for (const IndexedEdge& e : edges) {
        const auto [first, last] = Span(e, buckets);
        listed += last - first + 1;
      }
      if (listed <= 4 * edges.size() + buckets.Count() || count <= 1) return buckets;
    }
  }

  void Fill(const std::vector<IndexedEdge>& edges, const Buckets& buckets) {
    buckets_ = buckets;
    starts_.assign(buckets.Count() + 1, 0);
    for (const IndexedEdge& e : edges) {
      const auto [first, last] = Span(e, buckets);
      for (size_t b = first; b <= last; ++b) ++starts_[b + 1];
    }
    for (size_t b = 0; b < buckets.Count(); ++b) starts_[b + 1] += starts_[b];
    listed_.resize(starts_.back());
    std::vector<size_t> next(starts_.begin(), starts_.end() - 1);
    for (const IndexedEdge& e : edges) {
      const auto [first, last] = Span(e, buckets);
      for (size_t b = first; b <= last; ++b) listed_[next[b]++] = e;
    }
  }

  std::vector<IndexedEdge> everywhere_;
  double low_ = NAN;  // no finite edge: no y is in range
  double high_ = NAN;
  Buckets buckets_{0.0, 0.0, 1};
  std::vector<size_t> starts_;
  std::vector<IndexedEdge> listed_;  // the edges of bucket b at [starts_[b], starts_[b + 1])
};

void AnswerAll(const PolygonInput& polygon, const double* xs, const double* ys, uint8_t* out, size_t n) {
  const EdgeIndex index(polygon);
  for (size_t i = 0; i < n; ++i) {
    // A NaN y meets every edge's arithmetic: the library itself answers it.
    out[i] = std::isnan(ys[i]) ? static_cast<uint8_t>(nivrafill::PointInPolygon(xs[i], ys[i], polygon))
                               : static_cast<uint8_t>(index.Inside(xs[i], ys[i]));
  }
}

// The buffers a call holds, released on every way out.
struct Buffers {
  Py_buffer points{}, counts{}, xs{}, ys{}, out{};
  ~Buffers() {
    for (Py_buffer* b : {&points, &counts, &xs, &ys, &out}) {
      if (b->obj != nullptr) PyBuffer_Release(b);
    }
  }
};

// NULL after setting ValueError when the polygon's counts ask for more
// points than there are, or the arrays' sizes disagree.
const char* CheckSizes(const Buffers& b) {
  if (b.points.len % sizeof(WorldPoint) != 0) return "points must hold whole (x, y) float64 pairs";
  if (b.counts.len % sizeof(int32_t) != 0) return "ring counts must be int32";
  if (b.xs.len != b.ys.len || b.xs.len % sizeof(double) != 0) return "xs and ys must be float64 of one length";
  if (b.out.len != b.xs.len / static_cast<Py_ssize_t>(sizeof(double))) return "out must hold one byte per point";
  if (b.counts.len / static_cast<Py_ssize_t>(sizeof(int32_t)) > INT32_MAX) return "too many rings";
  const auto* counts = static_cast<const int32_t*>(b.counts.buf);
  Py_ssize_t used = 0;
  for (Py_ssize_t r = 0; r < b.counts.len / static_cast<Py_ssize_t>(sizeof(int32_t)); ++r) {
    used += std::max<int32_t>(counts[r], 1);
  }
  if (used > b.points.len / static_cast<Py_ssize_t>(sizeof(WorldPoint)))
    return "the ring counts ask for more points than given";
  return nullptr;
}

PyObject* Contains(PyObject*, PyObject* args) {
  Buffers b;
  if (!PyArg_ParseTuple(args, "y*y*y*y*w*:contains", &b.points, &b.counts, &b.xs, &b.ys, &b.out)) return nullptr;
  if (const char* problem = CheckSizes(b)) {
    PyErr_SetString(PyExc_ValueError, problem);
    return nullptr;
  }
  const PolygonInput polygon{static_cast<const WorldPoint*>(b.points.buf), static_cast<const int32_t*>(b.counts.buf),
                             static_cast<int32_t>(b.counts.len / static_cast<Py_ssize_t>(sizeof(int32_t)))};
  bool outOfMemory = false;
  // The test reads only these buffers: other threads may run meanwhile.
  Py_BEGIN_ALLOW_THREADS;
  try {
    AnswerAll(polygon, static_cast<const double*>(b.xs.buf), static_cast<const double*>(b.ys.buf),
              static_cast<uint8_t*>(b.out.buf), static_cast<size_t>(b.out.len));
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  Py_END_ALLOW_THREADS;
  if (outOfMemory) return PyErr_NoMemory();
  Py_RETURN_NONE;
}

// A new reference, released on every way out.
struct Owned {
  PyObject* Object;
  explicit Owned(PyObject* object) : Object(object) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { Py_XDECREF(Object); }

  // Holds another new reference; the old one goes last, as its release may run Python code.
  void Reset(PyObject* object) {
    PyObject* old = Object;
    Object = object;
    Py_XDECREF(old);
  }

  // The reference, handed over.
  PyObject* Release() {
    PyObject* object = Object;
    Object = nullptr;
    return object;
  }
};

// Py_NewRef, which Python 3.9 lacks.
inline PyObject* NewReference(PyObject* object) {
  Py_INCREF(object);
  return object;
}

const char* const kRingWanted = "a ring must be a sequence of (x, y) points";

// shown: the kind as Python's repr shows it.
std::string NotDrawableMessage(const std::string& shown) {
  return "only Polygon, MultiPolygon and Features holding them can be drawn, not " + shown;
}

// A coordinate; a Python float (numpy's float64 included) is read directly,
// anything else through __float__.
inline double Coordinate(PyObject* number) {
  return PyFloat_Check(number) ? PyFloat_AS_DOUBLE(number) : PyFloat_AsDouble(number);
}

// Writes x and y; false with a Python error set.
bool ReadPoint(PyObject* borrowed, double* out) {
  // Most points are lists or tuples of Python floats, as json gives them:
  // read without running any Python code, so nothing can change under us.
  if ((PyList_CheckExact(borrowed) || PyTuple_CheckExact(borrowed)) && PySequence_Fast_GET_SIZE(borrowed) >= 2) {
    PyObject* x = PySequence_Fast_GET_ITEM(borrowed, 0);
    PyObject* y = PySequence_Fast_GET_ITEM(borrowed, 1);
    if (PyFloat_CheckExact(x) && PyFloat_CheckExact(y)) {
      out[0] = PyFloat_AS_DOUBLE(x);
      out[1] = PyFloat_AS_DOUBLE(y);
      return true;
    }
  }
  const Owned point(NewReference(borrowed));  // held while __float__ may run Python code
  const Owned items(PySequence_Fast(point.Object, kRingWanted));
  if (items.Object == nullptr) return false;
  if (PySequence_Fast_GET_SIZE(items.Object) < 2) {
    PyErr_Format(PyExc_ValueError, "%s; got a point of %zd numbers", kRingWanted,
                 PySequence_Fast_GET_SIZE(items.Object));
    return false;
  }
  const Owned x(NewReference(PySequence_Fast_GET_ITEM(items.Object, 0)));
  const Owned y(NewReference(PySequence_Fast_GET_ITEM(items.Object, 1)));
  out[0] = Coordinate(x.Object);
  out[1] = Coordinate(y.Object);
  return PyErr_Occurred() == nullptr;
}

// The ring's points into out; false with a Python error set.
bool ReadRing(PyObject* ring, Py_ssize_t count, double* out) {
  for (Py_ssize_t i = 0; i < count; ++i, out += 2) {
    if (PySequence_Fast_GET_SIZE(ring) != count) {
      PyErr_SetString(PyExc_RuntimeError, "a ring changed while it was read");
      return false;
    }
    if (!ReadPoint(PySequence_Fast_GET_ITEM(ring, i), out)) return false;
  }
  return true;
}

// Each ring's number of points into sizes; their total, or -1 with a Python
// error set.
Py_ssize_t CountPoints(PyObject* rings, int32_t* sizes) {
  Py_ssize_t total = 0;
  for (Py_ssize_t r = 0; r < PyTuple_GET_SIZE(rings); ++r) {
    PyObject* ring = PyTuple_GET_ITEM(rings, r);
    if (!PyList_Check(ring) && !PyTuple_Check(ring)) {
      PyErr_SetString(PyExc_TypeError, "rings must be lists or tuples of points");
      return -1;
    }
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(ring);
    if (n > INT32_MAX || total > PY_SSIZE_T_MAX / 16 - n) {
      PyErr_SetString(PyExc_ValueError, "a ring holds at most 2**31 - 1 points");
      return -1;
    }
    sizes[r] = static_cast<int32_t>(n);
    total += n;
  }
  return total;
}

// Rings as lists or tuples of points into packed float64 x, y pairs and
// int32 ring sizes, written straight into the bytes objects returned.
PyObject* FlattenRings(PyObject*, PyObject* given) {
  // A tuple holds the rings while a point's __float__ may change the list given.
  const Owned rings(PySequence_Tuple(given));
  if (rings.Object == nullptr) return nullptr;
  const Py_ssize_t ringCount = PyTuple_GET_SIZE(rings.Object);
  if (ringCount > INT32_MAX) {
    PyErr_SetString(PyExc_ValueError, "a polygon holds at most 2**31 - 1 rings");
    return nullptr;
  }
  const Owned counts(PyBytes_FromStringAndSize(nullptr, ringCount * static_cast<Py_ssize_t>(sizeof(int32_t))));
  if (counts.Object == nullptr) return nullptr;
  auto* sizes = reinterpret_cast<int32_t*>(PyBytes_AS_STRING(counts.Object));
  const Py_ssize_t total = CountPoints(rings.Object, sizes);
  if (total < 0) return nullptr;
  const Owned points(PyBytes_FromStringAndSize(nullptr, total * 2 * static_cast<Py_ssize_t>(sizeof(double))));
  if (points.Object == nullptr) return nullptr;
  auto* out = reinterpret_cast<double*>(PyBytes_AS_STRING(points.Object));
  for (Py_ssize_t r = 0; r < ringCount; ++r) {
    PyObject* ring = PyTuple_GET_ITEM(rings.Object, r);
    // Every ring as long as when the points were counted: no byte of the
    // points is left unwritten, none written past them.
    if (!ReadRing(ring, sizes[r], out)) return nullptr;
    out += 2 * static_cast<Py_ssize_t>(sizes[r]);
  }
  return PyTuple_Pack(2, points.Object, counts.Object);
}

// The library's own calls, at the addresses of the library the binding
// loaded with ctypes: the context and the calls come from one library
// whichever file that is.
using SetPenColorCall = void(NIVRAFILL_CALL*)(NivraContext*, int32_t);
using FillPolygonCall = void(NIVRAFILL_CALL*)(NivraContext*, const WorldPoint*, const int32_t*, int32_t);

struct ShapeBuffers {
  Py_buffer points{}, counts{}, shapeRings{}, colors{};
  ~ShapeBuffers() {
    for (Py_buffer* b : {&points, &counts, &shapeRings, &colors}) {
      if (b->obj != nullptr) PyBuffer_Release(b);
    }
  }
};

template <class T>
Py_ssize_t Items(const Py_buffer& b) {
  return b.len / static_cast<Py_ssize_t>(sizeof(T));
}

// NULL when every shape's rings and every ring's points are there (a ring
// takes max(count, 1) points, as the library reads it), else what is wrong.
const char* CheckShapes(const ShapeBuffers& b) {
  if (b.points.len % sizeof(WorldPoint) != 0) return "points must hold whole (x, y) float64 pairs";
  if (b.counts.len % sizeof(int32_t) != 0 || b.shapeRings.len % sizeof(int32_t) != 0 ||
      b.colors.len % sizeof(int32_t) != 0)
    return "ring counts, rings per shape and colours must be int32";
  if (Items<int32_t>(b.shapeRings) != Items<int32_t>(b.colors)) return "one colour per shape is wanted";
  const auto* shapeRings = static_cast<const int32_t*>(b.shapeRings.buf);
  Py_ssize_t rings = 0;
  for (Py_ssize_t s = 0; s < Items<int32_t>(b.shapeRings); ++s) {
    if (shapeRings[s] < 0) return "a shape has a negative number of rings";
    rings += shapeRings[s];
  }
  if (rings != Items<int32_t>(b.counts)) return "the shapes' rings and the ring counts disagree";
  const auto* counts = static_cast<const int32_t*>(b.counts.buf);
  Py_ssize_t used = 0;
  for (Py_ssize_t r = 0; r < rings; ++r) used += std::max<int32_t>(counts[r], 1);
  if (used > Items<WorldPoint>(b.points)) return "the ring counts ask for more points than given";
  return nullptr;
}

void FillEach(SetPenColorCall setPenColor, FillPolygonCall fillPolygon, NivraContext* context, const ShapeBuffers& b) {
  const auto* points = static_cast<const WorldPoint*>(b.points.buf);
  const auto* counts = static_cast<const int32_t*>(b.counts.buf);
  const auto* shapeRings = static_cast<const int32_t*>(b.shapeRings.buf);
  const auto* colors = static_cast<const int32_t*>(b.colors.buf);
  for (Py_ssize_t s = 0; s < Items<int32_t>(b.shapeRings); ++s) {
    setPenColor(context, colors[s]);
    fillPolygon(context, points, counts, shapeRings[s]);
    for (int32_t r = 0; r < shapeRings[s]; ++r) points += std::max<int32_t>(counts[r], 1);
    counts += shapeRings[s];
  }
}

PyObject* FillShapes(PyObject*, PyObject* args) {
  unsigned long long setPenColor = 0, fillPolygon = 0, context = 0;
  ShapeBuffers b;
  if (!PyArg_ParseTuple(args, "KKKy*y*y*y*:fill_shapes", &setPenColor, &fillPolygon, &context, &b.points, &b.counts,
                        &b.shapeRings, &b.colors))
    return nullptr;
  if (setPenColor == 0 || fillPolygon == 0 || context == 0) {
    PyErr_SetString(PyExc_ValueError, "fill_shapes needs the library's two calls and a context");
    return nullptr;
  }
  if (const char* problem = CheckShapes(b)) {
    PyErr_SetString(PyExc_ValueError, problem);
    return nullptr;
  }
  // The drawing reads only these buffers and the caller's context: other
  // threads may run meanwhile.
  Py_BEGIN_ALLOW_THREADS;
  FillEach(reinterpret_cast<SetPenColorCall>(setPenColor), reinterpret_cast<FillPolygonCall>(fillPolygon),
           reinterpret_cast<NivraContext*>(context), b);
  Py_END_ALLOW_THREADS;
  Py_RETURN_NONE;
}

// The values as a bytes object.
template <class T>
PyObject* BytesOf(const std::vector<T>& values) {
  return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(values.data()),
                                   static_cast<Py_ssize_t>(values.size() * sizeof(T)));
}

// The keys GeoJSON is read by, made once when the module loads: a str made
// from C text for every lookup would cost as much as the lookup.
struct GeoJsonKeys {
  PyObject* Type = nullptr;
  PyObject* Coordinates = nullptr;
  PyObject* Geometry = nullptr;
  PyObject* Geometries = nullptr;
  PyObject* Zero = nullptr;  // the index of coordinates[0]

  bool Make() {
    Type = PyUnicode_InternFromString("type");
    Coordinates = PyUnicode_InternFromString("coordinates");
    Geometry = PyUnicode_InternFromString("geometry");
    Geometries = PyUnicode_InternFromString("geometries");
    Zero = PyLong_FromLong(0);
    return Type != nullptr && Coordinates != nullptr && Geometry != nullptr && Geometries != nullptr && Zero != nullptr;
  }
} keys;

// Reads GeoJSON mappings' rings into growing points and ring counts.
// The rings are gathered first and their points read into memory of the
// final size afterwards: growing one large buffer costs more than reading.
class GeoJsonReader {
 public:
  std::vector<PyObject*> Rings;  // new references, each ring as a fast sequence
  std::vector<int32_t> Counts;
  Py_ssize_t PointCount = 0;

  GeoJsonReader() = default;
  GeoJsonReader(const GeoJsonReader&) = delete;
  GeoJsonReader& operator=(const GeoJsonReader&) = delete;
  ~GeoJsonReader() {
    for (PyObject* ring : Rings) Py_DECREF(ring);
  }

  // Every gathered ring's points into out; false with a Python error set.
  bool ReadPoints(double* out) const {
    for (size_t r = 0; r < Rings.size(); ++r) {
      if (PySequence_Fast_GET_SIZE(Rings[r]) != Counts[r]) {
        PyErr_SetString(PyExc_RuntimeError, "a ring changed while it was read");
        return false;
      }
      if (!ReadRing(Rings[r], Counts[r], out)) return false;
      out += 2 * static_cast<size_t>(Counts[r]);
    }
    return true;
  }

  // A shape's rings appended; false with a Python error set.
  bool ReadShape(PyObject* geometry) {
    const Owned kind(Item(geometry, keys.Type));
    if (kind.Object == nullptr) return false;
    if (TextOf(kind.Object) == "Feature") {
      // A Feature is drawn as its geometry; a Feature without one draws nothing.
      const Owned inner(Item(geometry, keys.Geometry));
      if (inner.Object == nullptr) return false;
      return inner.Object == Py_None || ReadGeometry(inner.Object);
    }
    return ReadGeometry(geometry, kind.Object);
  }

 protected:
  // The mapping's value at key, a new reference, or Py_None when missing;
  // NULL with a Python error set when the object is no mapping.
  static PyObject* Item(PyObject* mapping, PyObject* key) {
    if (PyDict_CheckExact(mapping)) {  // as json gives them: no Python code runs
      PyObject* value = PyDict_GetItemWithError(mapping, key);
      if (value != nullptr) return NewReference(value);
      return PyErr_Occurred() ? nullptr : NewReference(Py_None);
    }
    if (!PyMapping_Check(mapping)) {
      PyErr_SetString(PyExc_TypeError, "a GeoJSON geometry or Feature must be a mapping");
      return nullptr;
    }
    PyObject* value = PyObject_GetItem(mapping, key);
    if (value == nullptr && PyErr_ExceptionMatches(PyExc_KeyError)) {
      PyErr_Clear();
      return NewReference(Py_None);
    }
    return value;
  }

  // The text of a str (held by it, not copied); empty for anything else.
  static std::string_view TextOf(PyObject* value) {
    if (!PyUnicode_Check(value)) return {};
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(value, &size);
    if (utf8 == nullptr) {
      PyErr_Clear();
      return {};
    }
    return {utf8, static_cast<size_t>(size)};
  }

  // A sequence of points kept with its count, taking over the reference;
  // if this throws, nothing is kept and the caller still holds it.
  void Keep(PyObject* ring, Py_ssize_t n) {
    Counts.push_back(static_cast<int32_t>(n));
    try {
      Rings.push_back(ring);
    } catch (...) {
      Counts.pop_back();
      throw;
    }
    PointCount += n;
  }

 private:
  bool ReadGeometry(PyObject* geometry) {
    const Owned kind(Item(geometry, keys.Type));
    return kind.Object != nullptr && ReadGeometry(geometry, kind.Object);
  }

  bool ReadGeometry(PyObject* geometry, PyObject* kind) {
    const std::string_view type = TextOf(kind);
    const bool polygon = type == "Polygon";
    if (!polygon && type != "MultiPolygon") return Refuse(kind);
    const Owned coordinates(Item(geometry, keys.Coordinates));
    if (coordinates.Object == nullptr) return false;
    if (coordinates.Object == Py_None) {
      PyErr_Format(PyExc_ValueError, "a %U mapping needs 'coordinates'", kind);
      return false;
    }
    if (polygon) return ReadRings(coordinates.Object);
    const Owned parts(PySequence_Fast(coordinates.Object, "a MultiPolygon's coordinates must be a sequence"));
    if (parts.Object == nullptr) return false;
    for (Py_ssize_t p = 0; p < PySequence_Fast_GET_SIZE(parts.Object); ++p) {
      const Owned part(NewReference(PySequence_Fast_GET_ITEM(parts.Object, p)));  // held while __iter__ runs
      if (!ReadRings(part.Object)) return false;
    }
    return true;
  }

  static bool Refuse(PyObject* kind) {
    const Owned text(PyObject_Repr(kind));
    if (text.Object == nullptr) return false;
    const char* shown = PyUnicode_AsUTF8(text.Object);
    if (shown == nullptr) return false;
    std::string message = NotDrawableMessage(shown);
    if (TextOf(kind) == "FeatureCollection") message += ": draw its features one by one";
    PyErr_SetString(PyExc_ValueError, message.c_str());
    return false;
  }

  bool ReadRings(PyObject* given) {
    const Owned rings(PySequence_Fast(given, "a polygon's coordinates must be a sequence of rings"));
    if (rings.Object == nullptr) return false;
    for (Py_ssize_t r = 0; r < PySequence_Fast_GET_SIZE(rings.Object); ++r) {
      const Owned given(NewReference(PySequence_Fast_GET_ITEM(rings.Object, r)));  // held while __iter__ runs
      Owned ring(PySequence_Fast(given.Object, kRingWanted));
      if (ring.Object == nullptr) return false;
      const Py_ssize_t n = PySequence_Fast_GET_SIZE(ring.Object);
      if (n > INT32_MAX) {
        PyErr_SetString(PyExc_ValueError, "a ring holds at most 2**31 - 1 points");
        return false;
      }
      if (n == 0) continue;  // the library reads one point for a ring of none: left out
      Keep(ring.Object, n);
      ring.Release();
    }
    return true;
  }
};

PyObject* FlattenGeoJson(PyObject*, PyObject* given) {
  const Owned shapes(PySequence_Fast(given, "shapes must be a sequence"));
  if (shapes.Object == nullptr) return nullptr;
  GeoJsonReader reader;
  std::vector<int32_t> shapeRings;
  try {
    for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(shapes.Object); ++i) {
      const Owned shape(NewReference(PySequence_Fast_GET_ITEM(shapes.Object, i)));
      const size_t before = reader.Counts.size();
      if (!reader.ReadShape(shape.Object)) return nullptr;
      if (reader.Counts.size() - before > INT32_MAX) {
        PyErr_SetString(PyExc_ValueError, "a shape holds at most 2**31 - 1 rings");
        return nullptr;
      }
      shapeRings.push_back(static_cast<int32_t>(reader.Counts.size() - before));
    }
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  }
  if (reader.PointCount > PY_SSIZE_T_MAX / 16) return PyErr_NoMemory();
  const Owned pointBytes(PyBytes_FromStringAndSize(nullptr, reader.PointCount * 16));
  if (pointBytes.Object == nullptr) return nullptr;
  if (!reader.ReadPoints(reinterpret_cast<double*>(PyBytes_AS_STRING(pointBytes.Object)))) return nullptr;
  const Owned countBytes(BytesOf(reader.Counts)), shapeBytes(BytesOf(shapeRings));
  if (countBytes.Object == nullptr || shapeBytes.Object == nullptr) return nullptr;
  return PyTuple_Pack(3, pointBytes.Object, countBytes.Object, shapeBytes.Object);
}

// A cursor over one WKB geometry (ISO or extended, either byte order): the
// reading both WKB readers below share.
class WkbCursor {
 public:
  WkbCursor(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}

  bool AtEnd() const { return at_ == end_; }

 protected:
  static constexpr const char* kEndsEarly = "a geometry's WKB ends early or has an unknown byte order";

  struct Header {
    bool Little = true;
    uint32_t Type = 0;
    int Dimensions = 2;  // x, y and any z and m, of which x and y are read
  };

  bool ReadHeader(Header& header) {
    if (at_ == end_ || *at_ > 1) return false;
    header.Little = *at_++ == 1;
    uint32_t type = 0;
    if (!ReadCount(header, type)) return false;
    // Extended WKB flags z, m and an SRID in the top bits; ISO WKB adds 1000
    // for z, 2000 for m, 3000 for both.
    const uint32_t iso = (type & 0x0FFFFFFF) / 1000;
    const bool z = (type & 0x80000000) != 0 || iso == 1 || iso == 3;
    const bool m = (type & 0x40000000) != 0 || iso == 2 || iso == 3;
    header.Type = (type & 0x0FFFFFFF) % 1000;
    header.Dimensions = 2 + z + m;
    uint32_t srid = 0;
    return (type & 0x20000000) == 0 || ReadCount(header, srid);
  }

  bool ReadCount(const Header& header, uint32_t& value) {
    if (end_ - at_ < 4) return false;
    uint8_t bytes[4];
    std::memcpy(bytes, at_, 4);
    if (!header.Little) std::reverse(bytes, bytes + 4);
    std::memcpy(&value, bytes, 4);
    at_ += 4;
    return true;
  }

  double ReadDouble(const Header& header) {
    uint8_t bytes[8];
    std::memcpy(bytes, at_, 8);
    if (!header.Little) std::reverse(bytes, bytes + 8);
    double value;
    std::memcpy(&value, bytes, 8);
    at_ += 8;
    return value;
  }

  const uint8_t* at_;
  const uint8_t* end_;
};

// Reads one WKB geometry (ISO or extended, either byte order) at a time.
class WkbReader : public WkbCursor {
 public:
  using WkbCursor::WkbCursor;

  // A Polygon's or MultiPolygon's rings appended to points and counts; an
  // empty string, else what is wrong.
  std::string ReadShape(std::vector<double>& points, std::vector<int32_t>& counts) {
    Header header;
    if (!ReadHeader(header)) return kEndsEarly;
    if (header.Type == kPolygon) return ReadRings(header, points, counts);
    if (header.Type != kMultiPolygon && header.Type != kCollection) return NotDrawable(header.Type);
    uint32_t parts = 0;
    if (!ReadCount(header, parts)) return kEndsEarly;
    // shapely 1.8 writes an empty Polygon as an empty GeometryCollection.
    if (header.Type == kCollection && parts > 0) return NotDrawable(header.Type);
    for (uint32_t p = 0; p < parts; ++p) {
      Header part;
      if (!ReadHeader(part)) return kEndsEarly;
      if (part.Type != kPolygon) return NotDrawable(part.Type);
      if (std::string problem = ReadRings(part, points, counts); !problem.empty()) return problem;
    }
    return {};
  }

 private:
  static constexpr uint32_t kPolygon = 3;
  static constexpr uint32_t kMultiPolygon = 6;
  static constexpr uint32_t kCollection = 7;

  std::string ReadRings(const Header& header, std::vector<double>& points, std::vector<int32_t>& counts) {
    uint32_t rings = 0;
    if (!ReadCount(header, rings)) return kEndsEarly;
    for (uint32_t r = 0; r < rings; ++r) {
      uint32_t n = 0;
      if (!ReadCount(header, n)) return kEndsEarly;
      if (n > INT32_MAX) return "a ring holds at most 2**31 - 1 points";
      if (static_cast<size_t>(end_ - at_) / (8 * header.Dimensions) < n) return kEndsEarly;
      for (uint32_t i = 0; i < n; ++i) {
        points.push_back(ReadDouble(header));
        points.push_back(ReadDouble(header));
        at_ += 8 * (header.Dimensions - 2);
      }
      // The library reads one point for a ring of none: such a ring is left out.
      if (n > 0) counts.push_back(static_cast<int32_t>(n));
    }
    return {};
  }

  static std::string NotDrawable(uint32_t type) {
    static const char* const kNames[] = {"Geometry",   "Point",           "LineString",   "Polygon",
                                         "MultiPoint", "MultiLineString", "MultiPolygon", "GeometryCollection"};
    return NotDrawableMessage(type < 8 ? "'" + std::string(kNames[type]) + "'" : "WKB type " + std::to_string(type));
  }
};

// The shapes' WKB read into points, ring counts and each shape's number of
// rings; an empty string, else what is wrong.
std::string ReadShapes(const std::vector<Py_buffer>& shapes, std::vector<double>& points, std::vector<int32_t>& counts,
                       std::vector<int32_t>& shapeRings) {
  // WKB spends at least 8 bytes on each coordinate kept: room for all of
  // them at once, so that the points are never moved while they grow.
  size_t bytes = 0;
  for (const Py_buffer& shape : shapes) bytes += static_cast<size_t>(shape.len);
  points.reserve(bytes / 8);
  for (const Py_buffer& shape : shapes) {
    WkbReader reader(static_cast<const uint8_t*>(shape.buf), static_cast<size_t>(shape.len));
    const size_t before = counts.size();
    if (std::string problem = reader.ReadShape(points, counts); !problem.empty()) return problem;
    if (!reader.AtEnd()) return "a geometry's WKB holds more than one geometry";
    if (counts.size() - before > INT32_MAX) return "a shape holds at most 2**31 - 1 rings";
    shapeRings.push_back(static_cast<int32_t>(counts.size() - before));
  }
  return {};
}

// The buffers of a sequence's items, released on every way out.
struct ItemBuffers {
  std::vector<Py_buffer> Buffers;
  ~ItemBuffers() {
    for (Py_buffer& b : Buffers) PyBuffer_Release(&b);
  }

  // The buffer of each item of a tuple; false with Python's error set.
  bool Take(PyObject* tuple) {
    Buffers.reserve(static_cast<size_t>(PyTuple_GET_SIZE(tuple)));
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(tuple); ++i) {
      Py_buffer view{};
      if (PyObject_GetBuffer(PyTuple_GET_ITEM(tuple, i), &view, PyBUF_SIMPLE) != 0) return false;
      Buffers.push_back(view);
    }
    return true;
  }
};

PyObject* FlattenWkb(PyObject*, PyObject* given) {
  const Owned shapes(PySequence_Tuple(given));  // a tuple: its items stay while the GIL is released
  if (shapes.Object == nullptr) return nullptr;
  ItemBuffers items;
  if (!items.Take(shapes.Object)) return nullptr;
  std::vector<double> points;
  std::vector<int32_t> counts, shapeRings;
  std::string problem;
  bool outOfMemory = false;
  // Only the tuple's buffers are read: other threads may run meanwhile.
  Py_BEGIN_ALLOW_THREADS;
  try {
    problem = ReadShapes(items.Buffers, points, counts, shapeRings);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  Py_END_ALLOW_THREADS;
  if (outOfMemory) return PyErr_NoMemory();
  if (!problem.empty()) {
    PyErr_SetString(PyExc_ValueError, problem.c_str());
    return nullptr;
  }
  const Owned pointBytes(BytesOf(points)), countBytes(BytesOf(counts)), shapeBytes(BytesOf(shapeRings));
  if (pointBytes.Object == nullptr || countBytes.Object == nullptr || shapeBytes.Object == nullptr) return nullptr;
  return PyTuple_Pack(3, pointBytes.Object, countBytes.Object, shapeBytes.Object);
}

// ---- Shapes of every geometry kind, burned as rasterio burns them ----

enum class Status { Ok, Invalid, Failed };

// len(value) as Python's len() gives it, or -1 with Python's error set.
Py_ssize_t LengthOf(PyObject* value) {
  if (PyList_CheckExact(value) || PyTuple_CheckExact(value)) return PySequence_Fast_GET_SIZE(value);
  return PyObject_Size(value);
}

// value[0], a new reference, or NULL with Python's error set.
PyObject* FirstOf(PyObject* value) {
  if (PyList_CheckExact(value) || PyTuple_CheckExact(value)) {
    if (PySequence_Fast_GET_SIZE(value) > 0) return NewReference(PySequence_Fast_GET_ITEM(value, 0));
    PyErr_SetString(PyExc_IndexError, "index out of range");
    return nullptr;
  }
  return PyObject_GetItem(value, keys.Zero);
}

// rasterio's test of a geometry's coordinates (its is_valid_geom): len(c)
// at least least[0], then len(c[0]) at least least[1], len(c[0][0]) at
// least least[2] and so on, each item looked up afresh from c as rasterio
// looks it up, stopping at the first that falls short (Invalid). Failed
// with Python's error set where rasterio's test raises: coordinates of no
// length, a first item gone.
Status FirstLengthsReach(PyObject* coordinates, std::span<const Py_ssize_t> least) {
  // Lists and tuples run no Python code: down them, one walk without
  // references reads what rasterio's lookups would. Every least length but
  // the last is at least 1, so each first item is there.
  size_t depth = 0;
  for (PyObject* item = coordinates; depth < least.size(); ++depth) {
    if (!PyList_CheckExact(item) && !PyTuple_CheckExact(item)) break;
    if (PySequence_Fast_GET_SIZE(item) < least[depth]) return Status::Invalid;
    if (depth + 1 < least.size()) item = PySequence_Fast_GET_ITEM(item, 0);
  }
  for (; depth < least.size(); ++depth) {
    Owned item(NewReference(coordinates));
    for (size_t d = 0; d < depth; ++d) {
      item.Reset(FirstOf(item.Object));
      if (item.Object == nullptr) return Status::Failed;
    }
    const Py_ssize_t length = LengthOf(item.Object);
    if (length < 0) return Status::Failed;
    if (length < least[depth]) return Status::Invalid;
  }
  return Status::Ok;
}

// GeoJSON mappings of any kind into parts. A shape that rasterio would skip
// (no type it burns, no coordinates, an empty first part: its
// is_valid_geom) is reported Invalid and leaves nothing behind; where that
// test raises, so does the reader. Every object is held while Python code
// (a __len__, __getitem__, __iter__) may run, and every size read again
// after it: such code may change or free what it was read from.
class GeoJsonParts : public GeoJsonReader {
 public:
  std::vector<int8_t> Kinds;

  Status ReadShape(PyObject* geometry) {
    const size_t rings = Rings.size();
    const Py_ssize_t points = PointCount;
    const Status status = ReadAny(geometry);
    if (status != Status::Ok) {
      for (size_t r = rings; r < Rings.size(); ++r) Py_DECREF(Rings[r]);
      Rings.resize(rings);
      Counts.resize(rings);
      Kinds.resize(rings);
      PointCount = points;
    }
    return status;
  }

  // The parts gathered so far moved into the block, their points read;
  // false with a Python error set. The reader starts afresh.
  bool MoveInto(PartsBlock& block) {
    block.Points.resize(static_cast<size_t>(PointCount));
    if (!ReadPoints(reinterpret_cast<double*>(block.Points.data()))) return false;
    block.Counts.assign(Counts.begin(), Counts.end());
    block.Kinds.assign(Kinds.begin(), Kinds.end());
    for (PyObject* ring : Rings) Py_DECREF(ring);
    Rings.clear();
    Counts.clear();
    Kinds.clear();
    PointCount = 0;
    return true;
  }

 private:
  // The collections whose parts are being read, innermost last, on the
  // heap: nesting costs no C stack, and is held to Python's recursion limit
  // as rasterio's own test of it is (a collection holding itself raises).
  class OpenCollections {
   public:
    OpenCollections() = default;
    OpenCollections(const OpenCollections&) = delete;
    OpenCollections& operator=(const OpenCollections&) = delete;
    ~OpenCollections() {
      for (const Open& open : open_) Py_DECREF(open.Parts);
    }

    // Takes over the parts (a fast sequence) of a collection `depth` deep.
    void Push(Owned& parts, int depth) {
      open_.push_back({parts.Object, 0, depth});
      parts.Release();
    }

    // The next part still to read, a new reference, and its depth; NULL when all are read.
    PyObject* Next(int& depth) {
      while (!open_.empty()) {
        Open& open = open_.back();
        if (open.Next < PySequence_Fast_GET_SIZE(open.Parts)) {
          depth = open.Depth + 1;
          return NewReference(PySequence_Fast_GET_ITEM(open.Parts, open.Next++));
        }
        PyObject* done = open.Parts;
        open_.pop_back();
        Py_DECREF(done);
      }
      return nullptr;
    }

   private:
    struct Open {
      PyObject* Parts;
      Py_ssize_t Next;
      int Depth;
    };
    std::vector<Open> open_;
  };

  static bool TooDeep(int depth) {
    if (depth < Py_GetRecursionLimit()) return false;
    PyErr_SetString(PyExc_RecursionError, "maximum recursion depth exceeded while reading nested geometries");
    return true;
  }

  // mapping["type"]; Invalid where rasterio finds none (KeyError, TypeError: no mapping).
  static Status TypeOf(PyObject* geometry, Owned& kind) {
    if (PyDict_CheckExact(geometry)) {
      PyObject* found = PyDict_GetItemWithError(geometry, keys.Type);
      if (found == nullptr) return PyErr_Occurred() ? Status::Failed : Status::Invalid;
      kind.Reset(NewReference(found));
      return Status::Ok;
    }
    kind.Reset(PyObject_GetItem(geometry, keys.Type));
    if (kind.Object != nullptr) return Status::Ok;
    if (!PyErr_ExceptionMatches(PyExc_KeyError) && !PyErr_ExceptionMatches(PyExc_TypeError)) return Status::Failed;
    PyErr_Clear();
    return Status::Invalid;
  }

  // mapping[key] into value when `key in mapping`, else Invalid.
  static Status Member(PyObject* mapping, PyObject* key, Owned& value) {
    if (PyDict_CheckExact(mapping)) {
      PyObject* found = PyDict_GetItemWithError(mapping, key);
      if (found == nullptr) return PyErr_Occurred() ? Status::Failed : Status::Invalid;
      value.Reset(NewReference(found));
      return Status::Ok;
    }
    const int in = PySequence_Contains(mapping, key);
    if (in <= 0) return in < 0 ? Status::Failed : Status::Invalid;
    value.Reset(PyObject_GetItem(mapping, key));
    return value.Object != nullptr ? Status::Ok : Status::Failed;
  }

  Status ReadAny(PyObject* geometry) {
    OpenCollections open;
    Owned current(NewReference(geometry));
    int depth = 0;
    for (;;) {
      Owned parts(nullptr);
      if (const Status status = ReadOne(current, depth, parts); status != Status::Ok) return status;
      if (parts.Object != nullptr) open.Push(parts, depth);
      PyObject* next = open.Next(depth);
      if (next == nullptr) return Status::Ok;
      current.Reset(next);
    }
  }

  // One geometry (a Feature's inside it): its parts appended, or for a
  // GeometryCollection its parts (a fast sequence), to be read next.
  Status ReadOne(Owned& geometry, int& depth, Owned& parts) {
    for (;;) {
      if (TooDeep(depth)) return Status::Failed;
      Owned kind(nullptr);
      if (const Status status = TypeOf(geometry.Object, kind); status != Status::Ok) return status;
      const std::string_view type = TextOf(kind.Object);
      if (type == "GeometryCollection") return CollectionParts(geometry.Object, parts);
      if (type != "Feature") return ReadSimple(geometry.Object, type);
      // A Feature is burned as its geometry; a Feature without one is skipped.
      Owned inner(nullptr);
      if (const Status status = Member(geometry.Object, keys.Geometry, inner); status != Status::Ok) return status;
      if (inner.Object == Py_None) return Status::Invalid;
      geometry.Reset(inner.Release());
      ++depth;
    }
  }

  static Status CollectionParts(PyObject* geometry, Owned& parts) {
    Owned given(nullptr);
    if (const Status status = Member(geometry, keys.Geometries, given); status != Status::Ok) return status;
    const Py_ssize_t n = LengthOf(given.Object);
    if (n <= 0) return n < 0 ? Status::Failed : Status::Invalid;
    parts.Reset(PySequence_Tuple(given.Object));  // rasterio takes the parts out first, then reads each
    return parts.Object != nullptr ? Status::Ok : Status::Failed;
  }

  // The kinds rasterio burns, and the least lengths its test asks of their
  // coordinates and first items.
  enum class Form { Point, Points, Line, Lines, Polygon, Polygons };

  // The kinds rasterio burns, the commonest first, and the least lengths its
  // test asks of their coordinates and first items.
  struct Kind {
    std::string_view Type;
    Form Read;
    Py_ssize_t Least[4];
    size_t Levels;
  };
  static constexpr Kind kKinds[] = {
      {"Polygon", Form::Polygon, {1, 4, 2}, 3},       {"MultiPolygon", Form::Polygons, {1, 1, 4, 2}, 4},
      {"LineString", Form::Line, {2, 2}, 2},          {"Point", Form::Point, {2}, 1},
      {"MultiLineString", Form::Lines, {1, 2, 2}, 3}, {"MultiPoint", Form::Points, {1, 2}, 2},
      {"LinearRing", Form::Line, {4, 2}, 2},
  };

  Status ReadSimple(PyObject* geometry, std::string_view type) {
    const Kind* kind =
        std::find_if(std::begin(kKinds), std::end(kKinds), [&](const Kind& k) { return k.Type == type; });
    if (kind == std::end(kKinds)) return Status::Invalid;
    Owned coordinates(nullptr);
    if (const Status status = Member(geometry, keys.Coordinates, coordinates); status != Status::Ok) return status;
    PyObject* c = coordinates.Object;
    if (const Status status = FirstLengthsReach(c, {kind->Least, kind->Levels}); status != Status::Ok) return status;
    bool read = false;
    switch (kind->Read) {
      case Form::Point: {
        const Owned one(PyTuple_Pack(1, c));
        read = one.Object != nullptr && Add(one.Object, kPoints) >= 0;
        break;
      }
      case Form::Points:
        read = Add(c, kPoints) >= 0;
        break;
      case Form::Line:
        read = Add(c, kLine) >= 0;
        break;
      case Form::Polygons: {
        // rasterio takes the polygons out first, then reads each.
        const Owned parts(PySequence_Tuple(c));
        read = parts.Object != nullptr && AddParts(parts.Object, kind->Read);
        break;
      }
      case Form::Lines:
      case Form::Polygon: {
        const Owned parts(PySequence_Fast(c, "a geometry's coordinates must be a sequence"));
        read = parts.Object != nullptr &&
               (kind->Read == Form::Polygon ? AddPolygon(parts.Object) : AddParts(parts.Object, kind->Read));
        break;
      }
    }
    return read ? Status::Ok : Status::Failed;
  }

  // A MultiLineString's lines or a MultiPolygon's polygons (a fast sequence);
  // false with a Python error set.
  bool AddParts(PyObject* parts, Form form) {
    for (Py_ssize_t p = 0; p < PySequence_Fast_GET_SIZE(parts); ++p) {
      const Owned part(NewReference(PySequence_Fast_GET_ITEM(parts, p)));
      if (form == Form::Lines) {
        if (Add(part.Object, kLine) < 0) return false;
        continue;
      }
      const Owned rings(PySequence_Fast(part.Object, "a polygon must be a sequence of rings"));
      if (rings.Object == nullptr || !AddPolygon(rings.Object)) return false;
    }
    return true;
  }

  // A polygon's rings (a fast sequence); one whose first ring is empty draws nothing.
  bool AddPolygon(PyObject* rings) {
    for (Py_ssize_t r = 0; r < PySequence_Fast_GET_SIZE(rings); ++r) {
      const Owned ring(NewReference(PySequence_Fast_GET_ITEM(rings, r)));
      const Py_ssize_t kept = Add(ring.Object, r == 0 ? kExterior : kHole);
      if (kept < 0) return false;
      if (r == 0 && kept == 0) return true;
    }
    return true;
  }

  // A sequence of points, held by the caller, kept as one part: its number
  // of points, or -1 with a Python error set.
  Py_ssize_t Add(PyObject* points, PartKind kind) {
    Owned sequence(PySequence_Fast(points, kRingWanted));
    if (sequence.Object == nullptr) return -1;
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(sequence.Object);
    if (n == 0) return 0;  // the library reads one point for a part of none: left out
    if (n > INT32_MAX) {
      PyErr_SetString(PyExc_ValueError, "a ring holds at most 2**31 - 1 points");
      return -1;
    }
    try {
      Kinds.push_back(kind);
      Keep(sequence.Object, n);
      sequence.Release();
    } catch (const std::bad_alloc&) {
      Kinds.resize(Counts.size());
      PyErr_NoMemory();
      return -1;
    }
    return n;
  }
};

// The WKB of any geometry into parts; an empty one (which shapely's
// __geo_interface__ hands rasterio as invalid) is reported invalid.
class WkbParts : public WkbCursor {
 public:
  using WkbCursor::WkbCursor;

  // The geometry's parts appended; an empty string, else what is wrong.
  std::string ReadShape(std::vector<double>& points, std::vector<int32_t>& counts, std::vector<int8_t>& kinds,
                        bool& invalid) {
    points_ = &points;
    counts_ = &counts;
    kinds_ = &kinds;
    invalid = false;
    return ReadAny(invalid);
  }

 private:
  // n points of the header's dimensions; false when the WKB ends first.
  bool ReadPoints(const Header& header, uint32_t n) {
    if (static_cast<size_t>(end_ - at_) / (8 * header.Dimensions) < n) return false;
    for (uint32_t i = 0; i < n; ++i) {
      points_->push_back(ReadDouble(header));
      points_->push_back(ReadDouble(header));
      at_ += 8 * (header.Dimensions - 2);
    }
    return true;
  }

  void Keep(uint32_t n, PartKind kind) {
    if (n == 0) return;  // the library reads one point for a part of none: left out
    counts_->push_back(static_cast<int32_t>(n));
    kinds_->push_back(kind);
  }

  // A multi-part geometry whose parts are being read.
  struct Open {
    uint32_t Type;
    uint32_t Parts;
    uint32_t Next;
    bool Empty;
  };

  // A geometry of any kind; `empty` set when it holds nothing to burn, as
  // rasterio tells it (for a multi-part one, its first part is empty; for a
  // collection, any part). Nesting is followed on the heap, not the C stack:
  // WKB may nest as deep as its bytes allow.
  std::string ReadAny(bool& empty) {
    std::vector<Open> open;
    for (;;) {
      Header header;
      if (!ReadHeader(header)) return kEndsEarly;
      bool partEmpty = false;
      if (header.Type == 1) {  // Point: an empty one is NaN, NaN
        const size_t before = points_->size();
        if (!ReadPoints(header, 1)) return kEndsEarly;
        if (std::isnan((*points_)[before]) && std::isnan((*points_)[before + 1])) {
          points_->resize(before);
          partEmpty = true;
        } else {
          Keep(1, kPoints);
        }
      } else {
        if (header.Type < 1 || header.Type > 7) return NotDrawableMessage("WKB type " + std::to_string(header.Type));
        uint32_t n = 0;
        if (!ReadCount(header, n)) return kEndsEarly;
        if (n > INT32_MAX) return "a ring holds at most 2**31 - 1 points";
        if (header.Type == 2) {  // LineString
          if (!ReadPoints(header, n)) return kEndsEarly;
          Keep(n, kLine);
          partEmpty = n < 2;
        } else if (header.Type == 3) {
          if (std::string problem = ReadPolygon(header, n, partEmpty); !problem.empty()) return problem;
        } else if (n > 0) {
          open.push_back({header.Type, n, 0, false});
          continue;  // its parts follow
        } else {
          partEmpty = true;
        }
      }
      // A geometry read: it is its collection's next part, and may end it.
      for (;;) {
        if (open.empty()) {
          empty = partEmpty;
          return {};
        }
        Open& top = open.back();
        if (partEmpty && (top.Type == 7 || top.Next == 0)) top.Empty = true;
        if (++top.Next < top.Parts) break;
        partEmpty = top.Empty;
        open.pop_back();
      }
    }
  }

  std::string ReadPolygon(const Header& header, uint32_t rings, bool& empty) {
    bool drawn = true;
    for (uint32_t r = 0; r < rings; ++r) {
      uint32_t n = 0;
      if (!ReadCount(header, n)) return kEndsEarly;
      if (n > INT32_MAX) return "a ring holds at most 2**31 - 1 points";
      const size_t before = points_->size();
      if (!ReadPoints(header, n)) return kEndsEarly;
      if (r == 0) {
        empty = empty || n < 4;
        drawn = n > 0;
      }
      if (drawn) {
        Keep(n, r == 0 ? kExterior : kHole);
      } else {
        points_->resize(before);  // holes of no polygon
      }
    }
    empty = empty || rings == 0;
    return {};
  }

  std::vector<double>* points_ = nullptr;
  std::vector<int32_t>* counts_ = nullptr;
  std::vector<int8_t>* kinds_ = nullptr;
};

PyObject* PartsResult(PyObject* pointBytes, const std::vector<int32_t>& counts, const std::vector<int8_t>& kinds,
                      const std::vector<int32_t>& shapeParts) {
  const Owned countBytes(BytesOf(counts)), kindBytes(BytesOf(kinds)), shapeBytes(BytesOf(shapeParts));
  if (countBytes.Object == nullptr || kindBytes.Object == nullptr || shapeBytes.Object == nullptr) return nullptr;
  return PyTuple_Pack(4, pointBytes, countBytes.Object, kindBytes.Object, shapeBytes.Object);
}

// What the runs are asked for with: (calls, pixel rule, width, height,
// pixel_transform, out, fill), out None or an array of width x height items
// to be filled with the bytes of fill, one item's worth.
class RunsRequest {
 public:
  Library Calls;
  int32_t Rule = 0;
  Grid Target;
  ArrayFill Prefill;

  RunsRequest() = default;
  RunsRequest(const RunsRequest&) = delete;
  RunsRequest& operator=(const RunsRequest&) = delete;
  ~RunsRequest() {
    if (out_.obj != nullptr) PyBuffer_Release(&out_);
  }

  // False with a Python error set.
  bool Read(PyObject* given) {
    PyObject* calls = nullptr;
    PyObject* out = nullptr;
    const char* fill = nullptr;
    Py_ssize_t fillSize = 0;
    Grid& grid = Target;
    if (!PyArg_ParseTuple(given, "Oiii(dddd)Oz#:the runs' library, rule, grid and output", &calls, &Rule, &grid.Width,
                          &grid.Height, &grid.ScaleX, &grid.ScaleY, &grid.OffsetX, &grid.OffsetY, &out, &fill,
                          &fillSize))
      return false;
    unsigned long long call[6] = {};
    if (!PyArg_ParseTuple(calls, "KKKKKK:the library's calls", &call[0], &call[1], &call[2], &call[3], &call[4],
                          &call[5]))
      return false;
    if (std::find(std::begin(call), std::end(call), 0ULL) != std::end(call))
      return Refuse("the library's six calls are needed");
    if (grid.Width < 1 || grid.Height < 1) return Refuse("the grid must hold a pixel");
    Calls = {reinterpret_cast<CreateContextCall>(call[0]), reinterpret_cast<DestroyContextCall>(call[1]),
             reinterpret_cast<SetPixelRuleCall>(call[2]),  reinterpret_cast<InitBitmapCall>(call[3]),
             reinterpret_cast<SetMatrixCall>(call[4]),     reinterpret_cast<FillPolygonRunsCall>(call[5])};
    return out == Py_None || ReadPrefill(out, fill, fillSize);
  }

 private:
  static bool Refuse(const char* problem) {
    PyErr_SetString(PyExc_ValueError, problem);
    return false;
  }

  bool ReadPrefill(PyObject* out, const char* fill, Py_ssize_t size) {
    if (PyObject_GetBuffer(out, &out_, PyBUF_WRITABLE) != 0) return false;
    if (fill == nullptr || (size != 1 && size != 2 && size != 4 && size != 8))
      return Refuse("the fill is the bytes of one value of 1, 2, 4 or 8");
    if (out_.len % size != 0 || out_.len / size / Target.Width != Target.Height ||
        reinterpret_cast<uintptr_t>(out_.buf) % static_cast<uintptr_t>(size) != 0)
      return Refuse("out must be width x height aligned values of the fill's size");
    Prefill = {out_.buf, static_cast<size_t>(out_.len / size), static_cast<size_t>(size), 0};
    std::memcpy(&Prefill.Value, fill, static_cast<size_t>(size));
    return true;
  }

  Py_buffer out_{};
};

// Shapes are read in blocks of about this many points: while one block's
// polygons get their runs on a second thread, the next block is read.
constexpr Py_ssize_t kBlockPoints = 4096;
constexpr size_t kThreadFillBytes = 1 << 20;

// The T items of each of some things, joined in order as bytes.
template <class T, class Things, class Items>
PyObject* Joined(const Things& things, Items&& items) {
  size_t total = 0;
  for (const auto& thing : things) total += items(thing).size();
  if (total > static_cast<size_t>(PY_SSIZE_T_MAX) / sizeof(T)) return PyErr_NoMemory();
  PyObject* bytes = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(total * sizeof(T)));
  if (bytes == nullptr) return nullptr;
  char* at = PyBytes_AS_STRING(bytes);
  for (const auto& thing : things) {
    const std::vector<T>& some = items(thing);
    if (!some.empty()) std::memcpy(at, some.data(), some.size() * sizeof(T));
    at += some.size() * sizeof(T);
  }
  return bytes;
}

// (runs, counts of runs) of the lists, joined in order.
template <class Lists, class ListOf>
PyObject* JoinedRuns(const Lists& lists, ListOf&& listOf) {
  const Owned runs(Joined<NivraRun>(
      lists, [&](const auto& l) -> auto& { return listOf(l).Runs; }));
  const Owned counts(Joined<int32_t>(
      lists, [&](const auto& l) -> auto& { return listOf(l).Counts; }));
  if (runs.Object == nullptr || counts.Object == nullptr) return nullptr;
  return PyTuple_Pack(2, runs.Object, counts.Object);
}

using Blocks = std::vector<std::unique_ptr<PartsBlock>>;

// (points, counts, kinds, parts per shape) of the blocks, and with runs
// (runs, counts of runs) after them.
PyObject* JoinedParts(const Blocks& blocks, bool runs) {
  const Owned points(Joined<WorldPoint>(
      blocks, [](const auto& b) -> auto& { return b->Points; }));
  const Owned counts(Joined<int32_t>(
      blocks, [](const auto& b) -> auto& { return b->Counts; }));
  const Owned kinds(Joined<int8_t>(
      blocks, [](const auto& b) -> auto& { return b->Kinds; }));
  const Owned shapeParts(Joined<int32_t>(
      blocks, [](const auto& b) -> auto& { return b->ShapeParts; }));
  if (points.Object == nullptr || counts.Object == nullptr || kinds.Object == nullptr || shapeParts.Object == nullptr)
    return nullptr;
  if (!runs) return PyTuple_Pack(4, points.Object, counts.Object, kinds.Object, shapeParts.Object);
  const Owned runList(JoinedRuns(
      blocks, [](const auto& b) -> auto& { return b->Runs; }));
  if (runList.Object == nullptr) return nullptr;
  return PyTuple_Pack(6, points.Object, counts.Object, kinds.Object, shapeParts.Object,
                      PyTuple_GET_ITEM(runList.Object, 0), PyTuple_GET_ITEM(runList.Object, 1));
}

// A second thread pays from the start when there is a large output to fill.
bool LargeFill(const RunsRequest& request) {
  return request.Prefill.Count * request.Prefill.ItemSize >= kThreadFillBytes;
}

PyObject* FlattenPartsGeoJson(PyObject*, PyObject* args) {
  PyObject* given = nullptr;
  PyObject* runsFor = Py_None;
  int dictsOnly = 0;
  if (!PyArg_ParseTuple(args, "O|Op:flatten_parts_geojson", &given, &runsFor, &dictsOnly)) return nullptr;
  RunsRequest request;
  if (runsFor != Py_None && !request.Read(runsFor)) return nullptr;
  // A tuple: the shapes stay, and stay as many, whatever a shape's Python code does to the list given.
  const Owned shapes(PySequence_Tuple(given));
  if (shapes.Object == nullptr) return nullptr;
  const Py_ssize_t count = PyTuple_GET_SIZE(shapes.Object);
  // Other forms than dicts are most often all of one other kind: answered
  // before a second thread starts filling an array that is not used then.
  if (dictsOnly && count > 0 && !PyDict_CheckExact(PyTuple_GET_ITEM(shapes.Object, 0))) Py_RETURN_NONE;
  Blocks blocks;
  std::optional<RunsFinder> runs;  // declared after the blocks: done with them before they go
  GeoJsonParts reader;
  try {
    if (runsFor != Py_None) {
      runs.emplace(request.Calls, request.Rule, request.Target, request.Prefill);
      if (LargeFill(request)) runs->Start();
    }
    blocks.push_back(std::make_unique<PartsBlock>());
    for (Py_ssize_t i = 0; i < count; ++i) {
      PyObject* shape = PyTuple_GET_ITEM(shapes.Object, i);
      if (dictsOnly && !PyDict_CheckExact(shape)) Py_RETURN_NONE;
      const size_t before = reader.Counts.size();
      const Status status = reader.ReadShape(shape);
      if (status == Status::Failed) return nullptr;
      if (reader.Counts.size() - before > INT32_MAX) {
        PyErr_SetString(PyExc_ValueError, "a shape holds at most 2**31 - 1 rings");
        return nullptr;
      }
      PartsBlock& block = *blocks.back();
      block.ShapeParts.push_back(status == Status::Invalid ? -1 : static_cast<int32_t>(reader.Counts.size() - before));
      const bool last = i + 1 == count;
      if (!last && reader.PointCount < kBlockPoints) continue;
      if (!reader.MoveInto(block)) return nullptr;
      if (runs) {
        if (!last) runs->Start();  // a second thread pays once there is more than one block
        runs->Add({block.View(), &block.Runs});
      }
      if (!last) blocks.push_back(std::make_unique<PartsBlock>());
    }
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  }
  if (runs && !runs->Finish()) return PyErr_NoMemory();
  return JoinedParts(blocks, runs.has_value());
}

std::string ReadPartsOfShapes(const std::vector<Py_buffer>& shapes, std::vector<double>& points,
                              std::vector<int32_t>& counts, std::vector<int8_t>& kinds,
                              std::vector<int32_t>& shapeParts) {
  size_t bytes = 0;
  for (const Py_buffer& shape : shapes) bytes += static_cast<size_t>(shape.len);
  points.reserve(bytes / 8);
  for (const Py_buffer& shape : shapes) {
    WkbParts reader(static_cast<const uint8_t*>(shape.buf), static_cast<size_t>(shape.len));
    const size_t pointsBefore = points.size(), before = counts.size();
    bool invalid = false;
    if (std::string problem = reader.ReadShape(points, counts, kinds, invalid); !problem.empty()) return problem;
    if (!reader.AtEnd()) return "a geometry's WKB holds more than one geometry";
    if (counts.size() - before > INT32_MAX) return "a shape holds at most 2**31 - 1 rings";
    if (invalid) {
      points.resize(pointsBefore);
      counts.resize(before);
      kinds.resize(before);
    }
    shapeParts.push_back(invalid ? -1 : static_cast<int32_t>(counts.size() - before));
  }
  return {};
}

PyObject* FlattenPartsWkb(PyObject*, PyObject* given) {
  const Owned shapes(PySequence_Tuple(given));
  if (shapes.Object == nullptr) return nullptr;
  ItemBuffers items;
  if (!items.Take(shapes.Object)) return nullptr;
  std::vector<double> points;
  std::vector<int32_t> counts, shapeParts;
  std::vector<int8_t> kinds;
  std::string problem;
  bool outOfMemory = false;
  Py_BEGIN_ALLOW_THREADS;
  try {
    problem = ReadPartsOfShapes(items.Buffers, points, counts, kinds, shapeParts);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  Py_END_ALLOW_THREADS;
  if (outOfMemory) return PyErr_NoMemory();
  if (!problem.empty()) {
    PyErr_SetString(PyExc_ValueError, problem.c_str());
    return nullptr;
  }
  const Owned pointBytes(BytesOf(points));
  if (pointBytes.Object == nullptr) return nullptr;
  return PartsResult(pointBytes.Object, counts, kinds, shapeParts);
}

struct PartBuffers {
  Py_buffer points{}, counts{}, kinds{}, shapeParts{}, runs{}, runCounts{}, table{}, out{};
  ~PartBuffers() {
    for (Py_buffer* b : {&points, &counts, &kinds, &shapeParts, &runs, &runCounts, &table, &out}) {
      if (b->obj != nullptr) PyBuffer_Release(b);
    }
  }

  Parts View() const {
    return {static_cast<const WorldPoint*>(points.buf),
            static_cast<const int32_t*>(counts.buf),
            static_cast<const int8_t*>(kinds.buf),
            {static_cast<const int32_t*>(shapeParts.buf), static_cast<size_t>(Items<int32_t>(shapeParts))}};
  }
};

// NULL when the parts add up, else what is wrong.
const char* CheckParts(const PartBuffers& b) {
  if (b.points.len % sizeof(WorldPoint) != 0) return "points must hold whole (x, y) float64 pairs";
  if (b.counts.len % sizeof(int32_t) != 0 || b.shapeParts.len % sizeof(int32_t) != 0)
    return "counts and parts per shape must be int32";
  if (Items<int32_t>(b.counts) != b.kinds.len) return "one kind per part is wanted";
  const auto* kinds = static_cast<const int8_t*>(b.kinds.buf);
  const auto* shapeParts = static_cast<const int32_t*>(b.shapeParts.buf);
  const auto* counts = static_cast<const int32_t*>(b.counts.buf);
  Py_ssize_t parts = 0, used = 0;
  for (Py_ssize_t s = 0; s < Items<int32_t>(b.shapeParts); ++s) parts += std::max(shapeParts[s], 0);  // < 0: skipped
  if (parts != Items<int32_t>(b.counts)) return "the shapes' parts and the counts disagree";
  for (Py_ssize_t r = 0; r < parts; ++r) {
    if (counts[r] < 1) return "a part must hold a point";
    if (kinds[r] < kExterior || kinds[r] > kPoints) return "a part's kind is unknown";
    if (kinds[r] == kHole && (r == 0 || kinds[r - 1] > kHole)) return "a hole must follow its polygon's ring";
    used += counts[r];
  }
  if (used > Items<WorldPoint>(b.points)) return "the counts ask for more points than given";
  return nullptr;
}

// NULL when there is a count of runs for each polygon of the parts (checked
// first), and every run lies on the grid, else what is wrong.
const char* CheckRuns(const PartBuffers& b, const Grid& grid) {
  if (b.runCounts.len % sizeof(int32_t) != 0) return "the counts of runs must be int32";
  if (b.runs.len % sizeof(NivraRun) != 0) return "runs must hold whole (x1, x2, y) int32 triples";
  Py_ssize_t polygons = 0;
  ForEachPart(b.View(), [&](size_t, const WorldPoint*, const int32_t*, int32_t, PartKind kind) {
    polygons += kind <= kHole ? 1 : 0;
  });
  if (Items<int32_t>(b.runCounts) != polygons) return "one count of runs per polygon is wanted";
  const auto* runCounts = static_cast<const int32_t*>(b.runCounts.buf);
  Py_ssize_t total = 0;
  for (Py_ssize_t p = 0; p < polygons; ++p) {
    if (runCounts[p] < 0) return "a polygon has a negative number of runs";
    total += runCounts[p];
  }
  if (total != Items<NivraRun>(b.runs)) return "the counts of runs and the runs disagree";
  for (const NivraRun& run : std::span(static_cast<const NivraRun*>(b.runs.buf), static_cast<size_t>(total))) {
    if (run.Y < 0 || run.Y >= grid.Height || run.X1 < 0 || run.X1 > run.X2 || run.X2 >= grid.Width)
      return "a run lies off the grid";
  }
  return nullptr;
}

// polygon_runs: the runs of every polygon of the parts, in order, found in
// pieces on two threads when there is more than one piece.
PyObject* PolygonRunsOf(PyObject*, PyObject* args) {
  PyObject* runsFor = nullptr;
  PartBuffers b;
  if (!PyArg_ParseTuple(args, "Oy*y*y*y*:polygon_runs", &runsFor, &b.points, &b.counts, &b.kinds, &b.shapeParts))
    return nullptr;
  RunsRequest request;
  if (!request.Read(runsFor)) return nullptr;
  if (const char* problem = CheckParts(b)) {
    PyErr_SetString(PyExc_ValueError, problem);
    return nullptr;
  }
  std::vector<RunList> lists;
  bool found = false;
  Py_BEGIN_ALLOW_THREADS;
  try {
    const std::vector<Parts> pieces = SplitParts(b.View(), kBlockPoints);
    lists.resize(pieces.size());
    RunsFinder runs(request.Calls, request.Rule, request.Target, request.Prefill);
    if (pieces.size() > 1 || LargeFill(request)) runs.Start();
    for (size_t i = 0; i < pieces.size(); ++i) runs.Add({pieces[i], &lists[i]});
    found = runs.Finish();
  } catch (const std::bad_alloc&) {
  }
  Py_END_ALLOW_THREADS;
  if (!found) return PyErr_NoMemory();
  return JoinedRuns(
      lists, [](const RunList& l) -> auto& { return l; });
}

// burn_values: each shape's value from the table (entry 0 unused) written
// into out, an array of width x height items of the table's item size.
PyObject* BurnValues(PyObject*, PyObject* args) {
  Grid grid;
  int allTouched = 0, walkRings = 0;
  Py_ssize_t size = 0;
  PartBuffers b;
  if (!PyArg_ParseTuple(args, "w*nii(dddd)ppy*y*y*y*y*y*y*:burn_values", &b.out, &size, &grid.Width, &grid.Height,
                        &grid.ScaleX, &grid.ScaleY, &grid.OffsetX, &grid.OffsetY, &allTouched, &walkRings, &b.points,
                        &b.counts, &b.kinds, &b.shapeParts, &b.runs, &b.runCounts, &b.table))
    return nullptr;
  const char* problem = CheckParts(b);
  if (problem == nullptr && (size != 1 && size != 2 && size != 4 && size != 8))
    problem = "values are 1, 2, 4 or 8 bytes";
  if (problem == nullptr && b.table.len != (b.shapeParts.len / 4 + 1) * size)
    problem = "the table holds one value per shape, after one unused";
  if (problem == nullptr && (grid.Width < 1 || grid.Height < 1 || b.out.len / size / grid.Width < grid.Height))
    problem = "out must hold width x height values";
  if (problem == nullptr &&
      (reinterpret_cast<uintptr_t>(b.out.buf) % size != 0 || reinterpret_cast<uintptr_t>(b.table.buf) % size != 0))
    problem = "out and the table must be aligned to their values";
  if (problem == nullptr) problem = CheckRuns(b, grid);
  if (problem != nullptr) {
    PyErr_SetString(PyExc_ValueError, problem);
    return nullptr;
  }
  Py_BEGIN_ALLOW_THREADS;
  BurnShapes(b.View(), {static_cast<const NivraRun*>(b.runs.buf), static_cast<size_t>(Items<NivraRun>(b.runs))},
             static_cast<const int32_t*>(b.runCounts.buf), {b.out.buf, b.table.buf, static_cast<size_t>(size)}, grid,
             allTouched != 0, walkRings != 0);
  Py_END_ALLOW_THREADS;
  Py_RETURN_NONE;
}

// add_values: for merge_alg add, each shape's value (a float64 per shape)
// added to out, an array of width x height numbers of kind 'i', 'u' or 'f'
// and the item size given, as gdal_rasterize adds.
PyObject* AddValues(PyObject*, PyObject* args) {
  Grid grid;
  int allTouched = 0, walkRings = 0;
  int kind = 0;
  Py_ssize_t size = 0;
  PartBuffers b;
  if (!PyArg_ParseTuple(args, "w*Cnii(dddd)ppy*y*y*y*y*y*y*:add_values", &b.out, &kind, &size, &grid.Width,
                        &grid.Height, &grid.ScaleX, &grid.ScaleY, &grid.OffsetX, &grid.OffsetY, &allTouched, &walkRings,
                        &b.points, &b.counts, &b.kinds, &b.shapeParts, &b.runs, &b.runCounts, &b.table))
    return nullptr;
  const char* problem = CheckParts(b);
  const bool known = ((kind == 'i' || kind == 'u') && (size == 1 || size == 2 || size == 4 || size == 8)) ||
                     (kind == 'f' && (size == 4 || size == 8));
  if (problem == nullptr && !known) problem = "values are integers of 1, 2, 4 or 8 bytes, or floats of 4 or 8";
  if (problem == nullptr && b.table.len != b.shapeParts.len / 4 * 8) problem = "the values are a float64 per shape";
  if (problem == nullptr && (grid.Width < 1 || grid.Height < 1 || b.out.len / size / grid.Width < grid.Height))
    problem = "out must hold width x height values";
  if (problem == nullptr &&
      (reinterpret_cast<uintptr_t>(b.out.buf) % size != 0 || reinterpret_cast<uintptr_t>(b.table.buf) % 8 != 0))
    problem = "out and the values must be aligned to their items";
  if (problem == nullptr) problem = CheckRuns(b, grid);
  if (problem != nullptr) {
    PyErr_SetString(PyExc_ValueError, problem);
    return nullptr;
  }
  Py_BEGIN_ALLOW_THREADS;
  AddShapes(b.View(), {static_cast<const NivraRun*>(b.runs.buf), static_cast<size_t>(Items<NivraRun>(b.runs))},
            static_cast<const int32_t*>(b.runCounts.buf),
            {b.out.buf, static_cast<char>(kind), static_cast<size_t>(size)}, static_cast<const double*>(b.table.buf),
            grid, allTouched != 0, walkRings != 0);
  Py_END_ALLOW_THREADS;
  Py_RETURN_NONE;
}

// split_pairs: a list of (geometry, value) tuples, every value an int or a
// float, as (geometries, values, code): the values packed as int64 (code
// "q") or, when any is a float, float64 ("d"). None for anything else, or
// an int beyond int64: the caller reads those one by one.
PyObject* SplitPairs(PyObject*, PyObject* items) {
  if (!PyList_CheckExact(items)) Py_RETURN_NONE;
  // Exact types only: nothing below runs Python code, so the list cannot change.
  const Py_ssize_t n = PyList_GET_SIZE(items);
  bool anyFloat = false;
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* item = PyList_GET_ITEM(items, i);
    if (!PyTuple_CheckExact(item) || PyTuple_GET_SIZE(item) != 2) Py_RETURN_NONE;
    PyObject* value = PyTuple_GET_ITEM(item, 1);
    anyFloat = anyFloat || PyFloat_CheckExact(value);
    if (!PyFloat_CheckExact(value) && !PyLong_CheckExact(value)) Py_RETURN_NONE;
  }
  const Owned geometries(PyList_New(n));
  const Owned values(PyBytes_FromStringAndSize(nullptr, n * 8));
  if (geometries.Object == nullptr || values.Object == nullptr) return nullptr;
  char* packed = PyBytes_AS_STRING(values.Object);
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* item = PyList_GET_ITEM(items, i);
    PyList_SET_ITEM(geometries.Object, i, NewReference(PyTuple_GET_ITEM(item, 0)));
    PyObject* value = PyTuple_GET_ITEM(item, 1);
    if (anyFloat) {
      const double number = PyFloat_CheckExact(value) ? PyFloat_AS_DOUBLE(value) : PyLong_AsDouble(value);
      if (number == -1.0 && PyErr_Occurred()) {  // an int too large for a float: read one by one
        PyErr_Clear();
        Py_RETURN_NONE;
      }
      std::memcpy(packed + 8 * i, &number, 8);
    } else {
      int overflow = 0;
      const long long number = PyLong_AsLongLongAndOverflow(value, &overflow);
      if (overflow != 0) Py_RETURN_NONE;
      std::memcpy(packed + 8 * i, &number, 8);
    }
  }
  return Py_BuildValue("(OOs)", geometries.Object, values.Object, anyFloat ? "d" : "q");
}

PyMethodDef kMethods[] = {
    {"flatten_rings", FlattenRings, METH_O,
     "flatten_rings(rings) -> (points, counts): float64 x, y pairs and int32 ring sizes as bytes"},
    {"flatten_geojson", FlattenGeoJson, METH_O,
     "flatten_geojson(shapes) -> (points, counts, rings_per_shape): GeoJSON Polygons, MultiPolygons and Features "
     "as float64 x, y pairs, int32 ring sizes and int32 rings per shape, as bytes"},
    {"flatten_wkb", FlattenWkb, METH_O,
     "flatten_wkb(shapes) -> (points, counts, rings_per_shape): the Polygons' and MultiPolygons' WKB as float64 "
     "x, y pairs, int32 ring sizes and int32 rings per shape, as bytes"},
    {"fill_shapes", FillShapes, METH_VARARGS,
     "fill_shapes(set_pen_color, fill_polygon, context, points, ring_counts, rings_per_shape, colors): "
     "per shape, Nivra_SetPenColor(colors[i]) then Nivra_FillPolygon of its rings"},
    {"flatten_parts_geojson", FlattenPartsGeoJson, METH_VARARGS,
     "flatten_parts_geojson(shapes, runs_for=None, dicts_only=False) -> (points, counts, kinds, parts_per_shape): "
     "GeoJSON geometries of any kind as parts; a shape rasterio would skip has -1 parts. With runs_for (calls, "
     "pixel rule, width, height, pixel_transform, out or None, fill bytes or None), (runs, runs_per_polygon) after "
     "them, found on a second thread while reading, and out filled. With dicts_only, None at any shape that is "
     "not a dict"},
    {"flatten_parts_wkb", FlattenPartsWkb, METH_O,
     "flatten_parts_wkb(shapes) -> (points, counts, kinds, parts_per_shape): WKB geometries of any kind as parts; "
     "an empty one has -1 parts"},
    {"polygon_runs", PolygonRunsOf, METH_VARARGS,
     "polygon_runs(runs_for, points, counts, kinds, parts_per_shape) -> (runs, runs_per_polygon): each polygon's "
     "pixels by the pixel rule, as (x1, x2, y) int32 runs; out, when given, filled"},
    {"burn_values", BurnValues, METH_VARARGS,
     "burn_values(out, itemsize, width, height, pixel_transform, all_touched, walk_rings, points, counts, kinds, "
     "parts_per_shape, runs, runs_per_polygon, table): each shape's value table[i + 1] over its pixels, in order"},
    {"add_values", AddValues, METH_VARARGS,
     "add_values(out, kind, itemsize, width, height, pixel_transform, all_touched, walk_rings, points, counts, kinds, "
     "parts_per_shape, runs, runs_per_polygon, values): each shape's value values[i] added over its pixels, in order"},
    {"split_pairs", SplitPairs, METH_O,
     "split_pairs(items) -> (geometries, values as int64 or float64 bytes, 'q' or 'd'), or None: (geometry, "
     "number) tuples"},
    {"contains", Contains, METH_VARARGS,
     "contains(points, ring_counts, xs, ys, out): out[i] = Fill_PointInPolygon(xs[i], ys[i], polygon)"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef kModule = {
    PyModuleDef_HEAD_INIT,
    "nivrafill._batch",
    "The binding's compiled helpers: flatten_rings, flatten_geojson, flatten_wkb, fill_shapes, contains and "
    "rasterize's split_pairs, flatten_parts_geojson, flatten_parts_wkb, polygon_runs, burn_values, add_values",
    -1,
    kMethods,
    nullptr,
    nullptr,
    nullptr,
    nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__batch() { return keys.Make() ? PyModule_Create(&kModule) : nullptr; }
