// nivrafill._rules: the renderer's rules the package shares, from their
// one home, without loading the renderer.
//   hatch_names()              the named hatches
//   hatch_tile(name)           8x8 bytes, 1 where the hatch's colour goes
//   box_view(bbox, w, h)       the library's matrix that puts a box's corners on the corner pixels' centres
//   redacted(text)             the text without the passwords in it
//   narrowest_type(low, high, integers)  the dtype name for values from low to high
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "data/value_types.h"
#include "drawing/view.h"
#include "style/patterns.h"
#include "support/redact.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

using namespace nivra::render;

// Builds a new tuple in the order HatchPatternNames gives. On a failure it returns null with
// Python's error already set by the call that failed.
PyObject* HatchNames(PyObject*, PyObject*) {
  const std::vector<std::string_view> names = HatchPatternNames();
  PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(names.size()));
  if (!tuple) return nullptr;
  for (size_t i = 0; i < names.size(); ++i) {
    // The length goes along because a string_view need not end in a null byte.
    PyObject* name = PyUnicode_FromStringAndSize(names[i].data(), static_cast<Py_ssize_t>(names[i].size()));
    if (!name) {
      // Dropping the tuple also frees the names stored so far; slots not yet filled are null,
      // which a tuple's deallocation accepts.
      Py_DECREF(tuple);
      return nullptr;
    }
    // Takes over the reference to the name, so the loop must not release it.
    PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(i), name);
  }
  return tuple;
}

// The tile's bytes in array order, as a bytes object; a std::invalid_argument from the lookup
// becomes a ValueError with the same message.
PyObject* HatchTileBytes(PyObject*, PyObject* args) {
  const char* name = nullptr;
  if (!PyArg_ParseTuple(args, "s", &name)) return nullptr;
  try {
    const HatchTile tile = HatchPatternTile(name);
    // Copies the bytes, so the result outlives the local tile.
    return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(tile.data()), static_cast<Py_ssize_t>(tile.size()));
  } catch (const std::invalid_argument& error) {
    PyErr_SetString(PyExc_ValueError, error.what());
    return nullptr;
  }
}

PyObject* BoxView(PyObject*, PyObject* args) {
  Bounds box{};
  int width = 0;
  int height = 0;
  // The box is a nested tuple of four numbers, in the order min x, min y, max x, max y; the
  // image's size follows as two separate arguments.
  if (!PyArg_ParseTuple(args, "(dddd)ii", &box.minX, &box.minY, &box.maxX, &box.maxY, &width, &height)) return nullptr;
  const View view = MapBoxOntoImage(box, width, height);
  return Py_BuildValue("(dddd)", view.scaleX, view.scaleY, view.offsetX, view.offsetY);
}

PyObject* RedactedText(PyObject*, PyObject* args) {
  const char* text = nullptr;
  Py_ssize_t size = 0;
  // With "s#" the size comes from Python, so a null character inside the text does not cut it
  // short.
  if (!PyArg_ParseTuple(args, "s#", &text, &size)) return nullptr;
  const std::string redacted = Redacted({text, static_cast<size_t>(size)});
  return PyUnicode_FromStringAndSize(redacted.data(), static_cast<Py_ssize_t>(redacted.size()));
}

PyObject* NarrowestTypeName(PyObject*, PyObject* args) {
  double low = 0;
  double high = 0;
  int integers = 0;
  // "p" takes the truth value of any object, so integers need not be a bool.
  if (!PyArg_ParseTuple(args, "ddp", &low, &high, &integers)) return nullptr;
  return PyUnicode_FromString(ValueTypeName(NarrowestType(low, high, integers != 0)));
}

// METH_VARARGS functions get their arguments as the tuple that PyArg_ParseTuple reads; a
// METH_NOARGS one gets null there. The null entry ends the table.
PyMethodDef kFunctions[] = {
    {"hatch_names", HatchNames, METH_NOARGS, "hatch_names() -> the renderer's hatch names"},
    {"hatch_tile", HatchTileBytes, METH_VARARGS, "hatch_tile(name) -> 8x8 bytes, 1 where the hatch's colour goes"},
    {"box_view", BoxView, METH_VARARGS,
     "box_view((minx, miny, maxx, maxy), width, height) -> (sx, sy, ox, oy): the corners on the corner pixels' "
     "centres"},
    {"redacted", RedactedText, METH_VARARGS, "redacted(text) -> the text with *** for every password in it"},
    {"narrowest_type", NarrowestTypeName, METH_VARARGS,
     "narrowest_type(low, high, integers) -> the name of the narrowest type that holds values from low to high"},
    {nullptr, nullptr, 0, nullptr},
};

// The -1 says the module keeps no state of its own per interpreter.
PyModuleDef kModule = {PyModuleDef_HEAD_INIT,
                       "_rules",
                       "The renderer's rules the package shares.",
                       -1,
                       kFunctions,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr};

}  // namespace

// Python finds this function by name, PyInit_ followed by the module's name, hence the two
// underscores for _rules.
PyMODINIT_FUNC PyInit__rules() { return PyModule_Create(&kModule); }
