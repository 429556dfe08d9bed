// nivrafill._tiles: the tile renderer of nivrafill-render, for Python.
//
// Pyramid(arguments): the command line of `nivrafill-render tiles` (without
// the program's name); the source is read, cut at the antimeridian,
// projected and styled once, as the command does.
//   .tile_count                the tiles the zooms may show
//   .blocks(size)              meta-tiles (z, x, y, size) that hold them
//   .render_block(block)       [(z, x, y, png bytes)] of its tiles with something on them
//   .write_block(block)        (written, empty): the same written into the directory -o names
//   .render()                  (written, empty): the whole pyramid into -o, on -j threads
//   .open_output()             the output -o names, for tiles drawn elsewhere
// Output: .put(z, x, y, png), .commit() (writes the web page or the MBTiles
// metadata; an MBTiles file's tiles are there only then). One thread at a time.
// hatch_names(), hatch_tile(name): the renderer's named hatches.
//
// Drawing and reading run without the GIL; a Pyramid is read-only once made,
// so threads draw blocks of one at the same time.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "antimeridian.h"
#include "options.h"
#include "patterns.h"
#include "png_writer.h"
#include "pyramid_output.h"
#include "source.h"
#include "tile_blocks.h"
#include "tiles.h"

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace nivra::render;

// C++ errors as Python's: a bad command line or input is the caller's
// ValueError, a file that cannot be written an OSError.
void SetPythonError() {
  try {
    throw;
  } catch (const UsageError& error) {
    PyErr_SetString(PyExc_ValueError, error.what());
  } catch (const InputError& error) {
    PyErr_SetString(PyExc_ValueError, error.what());
  } catch (const OutputError& error) {
    PyErr_SetString(PyExc_OSError, error.what());
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& error) {
    PyErr_SetString(PyExc_RuntimeError, error.what());
  }
}

// Runs `work` without the GIL; false (a Python error set) when it threw.
template <class Work>
bool WithoutGil(Work&& work) {
  bool ok = true;
  Py_BEGIN_ALLOW_THREADS;
  try {
    work();
  } catch (...) {
    // The error is set once the GIL is back.
    ok = false;
    Py_BLOCK_THREADS;
    SetPythonError();
    Py_UNBLOCK_THREADS;
  }
  Py_END_ALLOW_THREADS;
  return ok;
}

// The tiles of a block kept as PNG bytes, to go back to Python.
class CollectingSink : public TileSink {
 public:
  explicit CollectingSink(int compression) : compression_(compression) {}

  void Put(const Tile& tile, const Canvas& canvas) override {
    tiles.emplace_back(tile, EncodePng(canvas, {compression_, false}));
  }
  void PutPng(const Tile& tile, std::string_view png) override { tiles.emplace_back(tile, std::string(png)); }
  void Finish() override {}

  std::vector<std::pair<Tile, std::string>> tiles;

 private:
  int compression_;
};

struct PyramidObject {
  PyObject_HEAD;
  PreparedTiles* prepared;
};

struct OutputObject {
  PyObject_HEAD;
  PyramidOutput* output;
  TileSink* sink;
  PyramidInfo* info;
};

std::optional<std::vector<std::string>> Arguments(PyObject* sequence) {
  PyObject* fast = PySequence_Fast(sequence, "the arguments must be a sequence of str");
  if (!fast) return std::nullopt;
  std::vector<std::string> arguments{"nivrafill-render"};
  for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(fast); ++i) {
    Py_ssize_t size = 0;
    const char* text = PyUnicode_AsUTF8AndSize(PySequence_Fast_GET_ITEM(fast, i), &size);
    if (!text) {
      Py_DECREF(fast);
      return std::nullopt;
    }
    arguments.emplace_back(text, static_cast<size_t>(size));
  }
  Py_DECREF(fast);
  return arguments;
}

int PyramidInit(PyObject* self, PyObject* args, PyObject*) {
  PyObject* sequence = nullptr;
  if (!PyArg_ParseTuple(args, "O", &sequence)) return -1;
  if (reinterpret_cast<PyramidObject*>(self)->prepared) {
    // Other threads may be drawing from it.
    PyErr_SetString(PyExc_RuntimeError, "a Pyramid is made once");
    return -1;
  }
  const std::optional<std::vector<std::string>> arguments = Arguments(sequence);
  if (!arguments) return -1;
  PreparedTiles* prepared = nullptr;
  const bool ok = WithoutGil([&] {
    std::vector<char*> argv;
    for (const std::string& argument : *arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    const Options options = ParseOptions(static_cast<int>(argv.size()), argv.data());
    if (!options.tiles || options.help) throw UsageError("the arguments must be those of nivrafill-render tiles");
    GeoData data = ReadSource(options);
    SplitFeaturesAtAntimeridian(options.antimeridian, data.features);
    prepared = new PreparedTiles(options, std::move(data));
  });
  if (!ok) return -1;
  reinterpret_cast<PyramidObject*>(self)->prepared = prepared;
  return 0;
}

void PyramidDealloc(PyObject* self) {
  delete reinterpret_cast<PyramidObject*>(self)->prepared;
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

const PreparedTiles* Prepared(PyObject* self) {
  const PreparedTiles* prepared = reinterpret_cast<PyramidObject*>(self)->prepared;
  if (!prepared) PyErr_SetString(PyExc_RuntimeError, "the Pyramid was not made");
  return prepared;
}

PyObject* PyramidTileCount(PyObject* self, void*) {
  const PreparedTiles* prepared = Prepared(self);
  return prepared ? PyLong_FromSize_t(prepared->Tiles().size()) : nullptr;
}

PyObject* PyramidBlocks(PyObject* self, PyObject* args) {
  int size = 0;
  if (!PyArg_ParseTuple(args, "i", &size)) return nullptr;
  const PreparedTiles* prepared = Prepared(self);
  if (!prepared) return nullptr;
  if (size < 1 || (size & (size - 1)) != 0) {
    PyErr_SetString(PyExc_ValueError, "a block's side is a power of two");
    return nullptr;
  }
  const std::vector<TileBlock> blocks = prepared->Blocks(size);
  PyObject* list = PyList_New(static_cast<Py_ssize_t>(blocks.size()));
  if (!list) return nullptr;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const TileBlock& b = blocks[i];
    PyObject* item = Py_BuildValue("(iiii)", b.z, b.x, b.y, b.size);
    if (!item) {
      Py_DECREF(list);
      return nullptr;
    }
    PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), item);
  }
  return list;
}

PyObject* PyramidRenderBlock(PyObject* self, PyObject* args) {
  TileBlock block{};
  if (!PyArg_ParseTuple(args, "(iiii)", &block.z, &block.x, &block.y, &block.size)) return nullptr;
  const PreparedTiles* prepared = Prepared(self);
  if (!prepared) return nullptr;
  CollectingSink sink(prepared->options().compression);
  if (!WithoutGil([&] {
        TileRenderer renderer = prepared->Renderer();
        RenderTileBlock(*prepared, renderer, block, sink);
      })) {
    return nullptr;
  }
  PyObject* list = PyList_New(static_cast<Py_ssize_t>(sink.tiles.size()));
  if (!list) return nullptr;
  for (size_t i = 0; i < sink.tiles.size(); ++i) {
    const auto& [tile, png] = sink.tiles[i];
    PyObject* item = Py_BuildValue("(iiiy#)", tile.z, tile.x, tile.y, png.data(), static_cast<Py_ssize_t>(png.size()));
    if (!item) {
      Py_DECREF(list);
      return nullptr;
    }
    PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), item);
  }
  return list;
}

PyObject* PyramidWriteBlock(PyObject* self, PyObject* args) {
  TileBlock block{};
  if (!PyArg_ParseTuple(args, "(iiii)", &block.z, &block.x, &block.y, &block.size)) return nullptr;
  const PreparedTiles* prepared = Prepared(self);
  if (!prepared) return nullptr;
  if (prepared->options().pyramidFormat != PyramidFormat::kDirectory) {
    PyErr_SetString(PyExc_ValueError, "only a directory's tiles are written block by block; use render_block");
    return nullptr;
  }
  TileCounts counts{0, 0};
  if (!WithoutGil([&] {
        // A directory's tiles are files of their own: any process writes them.
        const std::unique_ptr<TileSink> sink = MakePyramidOutput(prepared->options())->SinkForWorker(0);
        TileRenderer renderer = prepared->Renderer();
        counts = RenderTileBlock(*prepared, renderer, block, *sink);
        sink->Finish();
      })) {
    return nullptr;
  }
  return Py_BuildValue("(nn)", static_cast<Py_ssize_t>(counts.written), static_cast<Py_ssize_t>(counts.empty));
}

PyObject* PyramidRender(PyObject* self, PyObject*) {
  const PreparedTiles* prepared = Prepared(self);
  if (!prepared) return nullptr;
  TileCounts counts{0, 0};
  if (!WithoutGil([&] { counts = RenderTiles(*prepared); })) return nullptr;
  return Py_BuildValue("(nn)", static_cast<Py_ssize_t>(counts.written), static_cast<Py_ssize_t>(counts.empty));
}

extern PyTypeObject* outputType;

PyObject* PyramidOpenOutput(PyObject* self, PyObject*) {
  const PreparedTiles* prepared = Prepared(self);
  if (!prepared) return nullptr;
  PyObject* object = PyType_GenericAlloc(outputType, 0);
  if (!object) return nullptr;
  auto* output = reinterpret_cast<OutputObject*>(object);
  try {
    output->info = new PyramidInfo(prepared->Info());
    output->output = MakePyramidOutput(prepared->options()).release();
    output->sink = output->output->SinkForWorker(0).release();
  } catch (...) {
    SetPythonError();
    Py_DECREF(object);
    return nullptr;
  }
  return object;
}

void OutputDealloc(PyObject* self) {
  auto* output = reinterpret_cast<OutputObject*>(self);
  delete output->sink;
  delete output->output;  // uncommitted: its temporary files go
  delete output->info;
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

bool OutputOpen(const OutputObject* output) {
  if (output->sink) return true;
  PyErr_SetString(PyExc_ValueError, "the output is committed");
  return false;
}

PyObject* OutputPut(PyObject* self, PyObject* args) {
  Tile tile{};
  Py_buffer png;
  if (!PyArg_ParseTuple(args, "iiiy*", &tile.z, &tile.x, &tile.y, &png)) return nullptr;
  auto* output = reinterpret_cast<OutputObject*>(self);
  const bool ok = OutputOpen(output) && WithoutGil([&] {
                    output->sink->PutPng(tile, {static_cast<const char*>(png.buf), static_cast<size_t>(png.len)});
                  });
  PyBuffer_Release(&png);
  if (!ok) return nullptr;
  Py_RETURN_NONE;
}

PyObject* OutputCommit(PyObject* self, PyObject*) {
  auto* output = reinterpret_cast<OutputObject*>(self);
  if (!OutputOpen(output)) return nullptr;
  if (!WithoutGil([&] {
        output->sink->Finish();
        delete output->sink;
        output->sink = nullptr;
        output->output->Commit(*output->info);
      })) {
    return nullptr;
  }
  Py_RETURN_NONE;
}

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
    PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(i), name);
  }
  return tuple;
}

PyObject* HatchTileBytes(PyObject*, PyObject* args) {
  const char* name = nullptr;
  if (!PyArg_ParseTuple(args, "s", &name)) return nullptr;
  try {
    const HatchTile tile = HatchPatternTile(name);
    return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(tile.data()), static_cast<Py_ssize_t>(tile.size()));
  } catch (const std::invalid_argument& error) {
    PyErr_SetString(PyExc_ValueError, error.what());
    return nullptr;
  }
}

PyMethodDef kPyramidMethods[] = {
    {"blocks", PyramidBlocks, METH_VARARGS, "blocks(size) -> [(z, x, y, size)]: the meta-tiles that hold tiles"},
    {"render_block", PyramidRenderBlock, METH_VARARGS,
     "render_block((z, x, y, size)) -> [(z, x, y, png)]: the block's tiles with something on them"},
    {"write_block", PyramidWriteBlock, METH_VARARGS,
     "write_block((z, x, y, size)) -> (written, empty): the block's tiles into the directory -o names"},
    {"render", PyramidRender, METH_NOARGS, "render() -> (written, empty): the pyramid into -o, on -j threads"},
    {"open_output", PyramidOpenOutput, METH_NOARGS, "open_output() -> Output: the output -o names"},
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef kPyramidGetters[] = {
    {"tile_count", PyramidTileCount, nullptr, "the tiles the zooms may show", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyMethodDef kOutputMethods[] = {
    {"put", OutputPut, METH_VARARGS, "put(z, x, y, png): a tile drawn by render_block"},
    {"commit", OutputCommit, METH_NOARGS, "commit(): the output complete"},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kPyramidSlots[] = {
    {Py_tp_doc, const_cast<char*>("Pyramid(arguments): a source read and prepared once for tiles")},
    {Py_tp_new, reinterpret_cast<void*>(PyType_GenericNew)},
    {Py_tp_init, reinterpret_cast<void*>(PyramidInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(PyramidDealloc)},
    {Py_tp_methods, kPyramidMethods},
    {Py_tp_getset, kPyramidGetters},
    {0, nullptr},
};

PyType_Slot kOutputSlots[] = {
    {Py_tp_doc, const_cast<char*>("The output a pyramid's tiles are written to (Pyramid.open_output)")},
    {Py_tp_dealloc, reinterpret_cast<void*>(OutputDealloc)},
    {Py_tp_methods, kOutputMethods},
    {0, nullptr},
};

PyType_Spec kPyramidSpec = {"nivrafill._tiles.Pyramid", sizeof(PyramidObject), 0, Py_TPFLAGS_DEFAULT, kPyramidSlots};
PyType_Spec kOutputSpec = {"nivrafill._tiles.Output", sizeof(OutputObject), 0, Py_TPFLAGS_DEFAULT, kOutputSlots};

PyTypeObject* outputType = nullptr;  // made once, at import

PyMethodDef kFunctions[] = {
    {"hatch_names", HatchNames, METH_NOARGS, "hatch_names() -> the renderer's hatch names"},
    {"hatch_tile", HatchTileBytes, METH_VARARGS, "hatch_tile(name) -> 8x8 bytes, 1 where the hatch's colour goes"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef kModule = {PyModuleDef_HEAD_INIT,
                       "_tiles",
                       "The tile renderer of nivrafill-render.",
                       -1,
                       kFunctions,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__tiles() {
  PyObject* module = PyModule_Create(&kModule);
  if (!module) return nullptr;
  PyObject* pyramid = PyType_FromSpec(&kPyramidSpec);
  PyObject* output = PyType_FromSpec(&kOutputSpec);
  if (!pyramid || !output || PyModule_AddObject(module, "Pyramid", pyramid) < 0) {
    Py_XDECREF(pyramid);
    Py_XDECREF(output);
    Py_DECREF(module);
    return nullptr;
  }
  Py_INCREF(output);  // one reference kept for open_output
  if (PyModule_AddObject(module, "Output", output) < 0) {
    Py_DECREF(output);
    Py_DECREF(output);
    Py_DECREF(module);
    return nullptr;
  }
  outputType = reinterpret_cast<PyTypeObject*>(output);
  return module;
}
