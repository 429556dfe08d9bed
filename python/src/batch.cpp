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
#include <string>
#include <new>
#include <vector>

#include "point_in_polygon.h"

namespace {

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

// The total of points in the rings, or -1 with a Python error set.
Py_ssize_t CountPoints(PyObject* rings) {
  Py_ssize_t total = 0;
  for (Py_ssize_t r = 0; r < PySequence_Fast_GET_SIZE(rings); ++r) {
    PyObject* ring = PySequence_Fast_GET_ITEM(rings, r);
    if (!PyList_Check(ring) && !PyTuple_Check(ring)) {
      PyErr_SetString(PyExc_TypeError, "rings must be lists or tuples of points");
      return -1;
    }
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(ring);
    if (n > INT32_MAX || total > PY_SSIZE_T_MAX / 16 - n) {
      PyErr_SetString(PyExc_ValueError, "a ring holds at most 2**31 - 1 points");
      return -1;
    }
    total += n;
  }
  return total;
}

// Rings as lists or tuples of points into packed float64 x, y pairs and
// int32 ring sizes, written straight into the bytes objects returned.
PyObject* FlattenRings(PyObject*, PyObject* given) {
  const Owned rings(PySequence_Fast(given, "rings must be a sequence"));
  if (rings.Object == nullptr) return nullptr;
  const Py_ssize_t ringCount = PySequence_Fast_GET_SIZE(rings.Object);
  if (ringCount > INT32_MAX) {
    PyErr_SetString(PyExc_ValueError, "a polygon holds at most 2**31 - 1 rings");
    return nullptr;
  }
  const Py_ssize_t total = CountPoints(rings.Object);
  if (total < 0) return nullptr;
  const Owned points(PyBytes_FromStringAndSize(nullptr, total * 2 * static_cast<Py_ssize_t>(sizeof(double))));
  const Owned counts(PyBytes_FromStringAndSize(nullptr, ringCount * static_cast<Py_ssize_t>(sizeof(int32_t))));
  if (points.Object == nullptr || counts.Object == nullptr) return nullptr;
  auto* out = reinterpret_cast<double*>(PyBytes_AS_STRING(points.Object));
  auto* sizes = reinterpret_cast<int32_t*>(PyBytes_AS_STRING(counts.Object));
  for (Py_ssize_t r = 0; r < ringCount; ++r) {
    const Owned ring(NewReference(PySequence_Fast_GET_ITEM(rings.Object, r)));
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(ring.Object);
    if (out + 2 * n > reinterpret_cast<double*>(PyBytes_AS_STRING(points.Object)) + 2 * total) {
      PyErr_SetString(PyExc_RuntimeError, "a ring changed while it was read");
      return nullptr;
    }
    if (!ReadRing(ring.Object, n, out)) return nullptr;
    sizes[r] = static_cast<int32_t>(n);
    out += 2 * n;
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
    const Owned kind(Item(geometry, "type"));
    if (kind.Object == nullptr) return false;
    if (IsText(kind.Object, "Feature")) {
      // A Feature is drawn as its geometry; a Feature without one draws nothing.
      const Owned inner(Item(geometry, "geometry"));
      if (inner.Object == nullptr) return false;
      return inner.Object == Py_None || ReadGeometry(inner.Object);
    }
    return ReadGeometry(geometry, kind.Object);
  }

 private:
  // The mapping's value at key, a new reference, or Py_None when missing;
  // NULL with a Python error set when the object is no mapping.
  static PyObject* Item(PyObject* mapping, const char* key) {
    if (!PyMapping_Check(mapping)) {
      PyErr_SetString(PyExc_TypeError, "a GeoJSON geometry or Feature must be a mapping");
      return nullptr;
    }
    PyObject* value = PyMapping_GetItemString(mapping, key);
    if (value == nullptr && PyErr_ExceptionMatches(PyExc_KeyError)) {
      PyErr_Clear();
      return NewReference(Py_None);
    }
    return value;
  }

  static bool IsText(PyObject* value, const char* text) {
    return PyUnicode_Check(value) && PyUnicode_CompareWithASCIIString(value, text) == 0;
  }

  bool ReadGeometry(PyObject* geometry) {
    const Owned kind(Item(geometry, "type"));
    return kind.Object != nullptr && ReadGeometry(geometry, kind.Object);
  }

  bool ReadGeometry(PyObject* geometry, PyObject* kind) {
    const bool polygon = IsText(kind, "Polygon");
    if (!polygon && !IsText(kind, "MultiPolygon")) return Refuse(kind);
    const Owned coordinates(Item(geometry, "coordinates"));
    if (coordinates.Object == nullptr) return false;
    if (coordinates.Object == Py_None) {
      PyErr_Format(PyExc_ValueError, "a %U mapping needs 'coordinates'", kind);
      return false;
    }
    if (polygon) return ReadRings(coordinates.Object);
    const Owned parts(PySequence_Fast(coordinates.Object, "a MultiPolygon's coordinates must be a sequence"));
    if (parts.Object == nullptr) return false;
    for (Py_ssize_t p = 0; p < PySequence_Fast_GET_SIZE(parts.Object); ++p) {
      if (!ReadRings(PySequence_Fast_GET_ITEM(parts.Object, p))) return false;
    }
    return true;
  }

  static bool Refuse(PyObject* kind) {
    const Owned text(PyObject_Repr(kind));
    if (text.Object == nullptr) return false;
    const char* shown = PyUnicode_AsUTF8(text.Object);
    if (shown == nullptr) return false;
    std::string message = NotDrawableMessage(shown);
    if (IsText(kind, "FeatureCollection")) message += ": draw its features one by one";
    PyErr_SetString(PyExc_ValueError, message.c_str());
    return false;
  }

  bool ReadRings(PyObject* given) {
    const Owned rings(PySequence_Fast(given, "a polygon's coordinates must be a sequence of rings"));
    if (rings.Object == nullptr) return false;
    for (Py_ssize_t r = 0; r < PySequence_Fast_GET_SIZE(rings.Object); ++r) {
      const Owned ring(PySequence_Fast(PySequence_Fast_GET_ITEM(rings.Object, r), kRingWanted));
      if (ring.Object == nullptr) return false;
      const Py_ssize_t n = PySequence_Fast_GET_SIZE(ring.Object);
      if (n > INT32_MAX) {
        PyErr_SetString(PyExc_ValueError, "a ring holds at most 2**31 - 1 points");
        return false;
      }
      if (n == 0) continue;          // the library reads one point for a ring of none: left out
      Rings.push_back(ring.Object);  // if this throws, no reference was taken
      Py_INCREF(ring.Object);
      Counts.push_back(static_cast<int32_t>(n));
      PointCount += n;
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

// Reads one WKB geometry (ISO or extended, either byte order) at a time.
class WkbReader {
 public:
  WkbReader(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}

  bool AtEnd() const { return at_ == end_; }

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

  const uint8_t* at_;
  const uint8_t* end_;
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
};

PyObject* FlattenWkb(PyObject*, PyObject* given) {
  const Owned shapes(PySequence_Tuple(given));  // a tuple: its items stay while the GIL is released
  if (shapes.Object == nullptr) return nullptr;
  ItemBuffers items;
  items.Buffers.reserve(static_cast<size_t>(PyTuple_GET_SIZE(shapes.Object)));
  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(shapes.Object); ++i) {
    Py_buffer view{};
    if (PyObject_GetBuffer(PyTuple_GET_ITEM(shapes.Object, i), &view, PyBUF_SIMPLE) != 0) return nullptr;
    items.Buffers.push_back(view);
  }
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
    {"contains", Contains, METH_VARARGS,
     "contains(points, ring_counts, xs, ys, out): out[i] = Fill_PointInPolygon(xs[i], ys[i], polygon)"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef kModule = {
    PyModuleDef_HEAD_INIT,
    "nivrafill._batch",
    "The binding's compiled helpers: flatten_rings, flatten_geojson, flatten_wkb, fill_shapes, contains",
    -1,
    kMethods,
    nullptr,
    nullptr,
    nullptr,
    nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__batch() { return PyModule_Create(&kModule); }
