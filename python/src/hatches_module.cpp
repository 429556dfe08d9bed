// nivrafill._hatches: the renderer's named hatches as 8x8 tiles, for
// Canvas; the renderer's own table, without the renderer.
//   names()     the hatch names
//   tile(name)  8x8 bytes, 1 where the hatch's colour goes
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "style/patterns.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

using namespace nivra::render;

// Fills the slots in table order. If a name cannot be made, releasing the tuple also frees the
// names already in it, as slots not yet filled are null.
PyObject* HatchNames(PyObject*, PyObject*) {
  const std::vector<std::string_view> names = HatchPatternNames();
  PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(names.size()));
  if (!tuple) return nullptr;
  for (size_t i = 0; i < names.size(); ++i) {
    PyObject* name = PyUnicode_FromStringAndSize(names[i].data(), static_cast<Py_ssize_t>(names[i].size()));
    if (!name) {
      Py_DECREF(tuple);
      return nullptr;
    }
    // The macro takes over the reference to the name, so it is not released here.
    PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(i), name);
  }
  return tuple;
}

PyObject* HatchTileBytes(PyObject*, PyObject* args) {
  const char* name = nullptr;
  if (!PyArg_ParseTuple(args, "s", &name)) return nullptr;
  try {
    const HatchTile tile = HatchPatternTile(name);
    // The bytes object copies the tile, which ends with this block.
    return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(tile.data()), static_cast<Py_ssize_t>(tile.size()));
  } catch (const std::invalid_argument& error) {
    // A C++ exception must not pass through the interpreter's C code, so it leaves here as a
    // ValueError with the same text.
    PyErr_SetString(PyExc_ValueError, error.what());
    return nullptr;
  }
}

PyMethodDef kFunctions[] = {
    {"names", HatchNames, METH_NOARGS, "names() -> the renderer's hatch names"},
    {"tile", HatchTileBytes, METH_VARARGS, "tile(name) -> 8x8 bytes, 1 where the hatch's colour goes"},
    {nullptr, nullptr, 0, nullptr},
};

// The size of -1 tells Python that the module has no per-module state and does not support
// sub-interpreters.
PyModuleDef kModule = {PyModuleDef_HEAD_INIT, "_hatches", "The renderer's named hatches.", -1, kFunctions,
                       nullptr,          nullptr,    nullptr,                          nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__hatches() { return PyModule_Create(&kModule); }
