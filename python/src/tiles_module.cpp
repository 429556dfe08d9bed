// nivrafill._tiles: the tile renderer of nivrafill-render, for Python.
//
// Pyramid(source, out, zooms, **style): the settings of `nivrafill-render
// tiles` as keywords (see kPyramidKeywords; colours as the package's
// integers); the source is read, cut at the antimeridian, projected and
// styled once, as the command does.
//   .tile_count                the tiles the zooms may show
//   .blocks(size)              meta-tiles (z, x, y, size) that hold them
//   .render_block(block)       [(z, x, y, png bytes)] of its tiles with something on them
//   .write_block(block)        (written, empty): the same written into the directory `out` names
//   .render()                  (written, empty): the whole pyramid into `out`, on `jobs` threads
//   .open_output()             the output `out` names, for tiles drawn elsewhere
// Output: .put(z, x, y, png), .commit() (writes the web page or the MBTiles
// metadata; an MBTiles file's tiles are there only then); from any thread.
//
// Drawing and reading run without the GIL; a Pyramid is read-only once made,
// so threads draw blocks of one at the same time.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "images/png_writer.h"
#include "pyramid/make_output.h"
#include "pyramid/pyramid_output.h"
#include "pyramid/render_tiles.h"
#include "support/redact.h"
#include "tiles/tile_blocks.h"

#include <chrono>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace nivra::render;

// Thrown where Python's error is set already (by a signal handler).
struct PythonErrorSet {};

// C++ errors as Python's: bad settings or input are the caller's
// ValueError, a file that cannot be written an OSError.
void SetPythonError() {
  try {
    throw;
  } catch (const PythonErrorSet&) {
  } catch (const std::invalid_argument& error) {
    PyErr_SetString(PyExc_ValueError, error.what());
  } catch (const InputError& error) {
    // It may name the source, a connection string, or quote GDAL's message about one.
    PyErr_SetString(PyExc_ValueError, Redacted(error.what()).c_str());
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

// A long draw runs without the GIL, where Python's signal handlers cannot
// run: Ctrl-C would wait for the draw's end. This checkpoint takes the GIL
// back briefly, now and then, on the thread that called in (the others
// stop when it throws), to run them; an exception they raise
// (KeyboardInterrupt) stops the draw and goes to the caller.
class SignalCheck {
 public:
  void operator()() {
    if (std::this_thread::get_id() != caller_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return;
    next_ = now + kEvery;
    const PyGILState_STATE state = PyGILState_Ensure();
    const bool raised = PyErr_CheckSignals() != 0;
    PyGILState_Release(state);
    if (raised) throw PythonErrorSet{};
  }

 private:
  static constexpr std::chrono::milliseconds kEvery{50};

  std::thread::id caller_ = std::this_thread::get_id();
  std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now() + kEvery;
};

// The block (z, x, y, size) of a call's arguments, every integer checked
// before any sum of them: ValueError for one out of range, however large.
bool BlockOf(PyObject* args, TileBlock& block) {
  PyObject* items[4] = {};
  if (!PyArg_ParseTuple(args, "(OOOO)", &items[0], &items[1], &items[2], &items[3])) return false;
  long long values[4] = {};
  bool fits = true;
  for (int i = 0; i < 4; ++i) {
    int overflow = 0;
    values[i] = PyLong_AsLongLongAndOverflow(items[i], &overflow);
    if (values[i] == -1 && PyErr_Occurred()) return false;  // not an integer: TypeError
    fits = fits && overflow == 0 && values[i] >= std::numeric_limits<int>::min() &&
           values[i] <= std::numeric_limits<int>::max();
  }
  block = fits ? TileBlock{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                           static_cast<int>(values[3])}
               : TileBlock{-1, -1, -1, -1};
  try {
    CheckTileBlock(block);
  } catch (const std::invalid_argument&) {
    PyObject* text = PyObject_Repr(PyTuple_GET_ITEM(args, 0));
    PyErr_Format(PyExc_ValueError,
                 "no block %U: a block is (z, x, y, size), z 0 to %d, size a power of two up to 2**z, x and y "
                 "multiples of size below 2**z",
                 text ? text : Py_None, kMaxZoom);
    Py_XDECREF(text);
    return false;
  }
  return true;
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

// A pyramid's settings beside what they prepared.
struct Pyramid {
  PreparedTiles prepared;
  PyramidSettings output;
  Jobs jobs;
};

struct PyramidObject {
  PyObject_HEAD;
  Pyramid* pyramid;
};

struct OutputObject {
  PyObject_HEAD;
  // Held by put and commit, which run without the GIL: a commit never frees
  // the sink under a put of another thread.
  std::mutex* lock;
  PyramidOutput* output;
  TileSink* sink;
  PyramidInfo* info;
};

// The package's colour integer: red in bits 0-7.
std::optional<Rgb> ColorOf(PyObject* value, const char* name) {
  if (value == Py_None) return std::nullopt;
  const long rgb = PyLong_AsLong(value);
  if ((rgb == -1 && PyErr_Occurred()) || rgb < 0 || rgb > 0xffffff) {
    PyErr_Clear();
    throw std::invalid_argument(std::string(name) + " is a colour integer 0x000000..0xFFFFFF");
  }
  return Rgb{static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16)};
}

std::optional<std::string> TextOf(PyObject* value, const char* name) {
  if (value == Py_None) return std::nullopt;
  Py_ssize_t size = 0;
  const char* text = PyUnicode_Check(value) ? PyUnicode_AsUTF8AndSize(value, &size) : nullptr;
  if (!text) {
    PyErr_Clear();
    throw std::invalid_argument(std::string(name) + " is a str");
  }
  return std::string(text, static_cast<size_t>(size));
}

Antimeridian AntimeridianOf(const std::string& mode) {
  if (mode == "auto") return Antimeridian::kAuto;
  if (mode == "split") return Antimeridian::kSplit;
  if (mode == "keep") return Antimeridian::kKeep;
  throw std::invalid_argument("antimeridian is 'auto', 'split' or 'keep', not '" + mode + "'");
}

// Python objects read while the GIL is held: their values only.
struct PyramidKeywords {
  std::string source;
  std::string out;
  ZoomRange zooms{};
  PyObject* fill = Py_None;
  PyObject* outline = Py_None;
  PyObject* background = Py_None;
  PyObject* colorBy = Py_None;
  PyObject* palette = Py_None;
  PyObject* pattern = Py_None;
  PyObject* patternColor = Py_None;
  PyObject* patternWhere = Py_None;
  int transparent = 0;
  int thickOutline = 0;
  int xorFill = 0;
  int dither = 0;
  PyObject* layer = Py_None;
  PyObject* where = Py_None;
  PyObject* sql = Py_None;
  const char* antimeridian = "auto";
  int compression = 6;
  int jobs = 0;  // 0: one per core
};

StyleSettings StyleOf(const PyramidKeywords& k) {
  StyleSettings style;
  style.fill = ColorOf(k.fill, "fill");
  style.outline = ColorOf(k.outline, "outline");
  style.background = ColorOf(k.background, "background").value_or(style.background);
  style.colorBy = TextOf(k.colorBy, "color_by");
  if (k.palette != Py_None) {
    PyObject* fast = PySequence_Fast(k.palette, "palette is a sequence of colours");
    if (!fast) {
      PyErr_Clear();
      throw std::invalid_argument("palette is a sequence of colours");
    }
    const std::unique_ptr<PyObject, void (*)(PyObject*)> owned(fast, [](PyObject* o) { Py_DECREF(o); });
    for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(fast); ++i) {
      // Held while its __index__ may run Python code, which may change the palette.
      PyObject* item = PySequence_Fast_GET_ITEM(fast, i);
      Py_INCREF(item);
      const std::unique_ptr<PyObject, void (*)(PyObject*)> held(item, [](PyObject* o) { Py_DECREF(o); });
      const std::optional<Rgb> colour = ColorOf(item, "a palette's colour");
      if (!colour) throw std::invalid_argument("a palette's colour is a colour integer 0x000000..0xFFFFFF, not None");
      style.palette.push_back(*colour);
    }
  }
  style.pattern = TextOf(k.pattern, "pattern");
  if (style.pattern) PatternId(*style.pattern);  // throws std::invalid_argument for an unknown one
  style.patternColor = ColorOf(k.patternColor, "pattern_color").value_or(style.patternColor);
  if (const std::optional<std::string> match = TextOf(k.patternWhere, "pattern_where")) {
    const size_t equals = match->find('=');
    if (equals == std::string::npos || equals == 0) throw std::invalid_argument("pattern_where is 'KEY=VALUE'");
    style.patternWhere = PropertyMatch{match->substr(0, equals), match->substr(equals + 1)};
  }
  if ((style.patternWhere || k.transparent) && !style.pattern) {
    throw std::invalid_argument("pattern_where and transparent need pattern");
  }
  style.transparentPattern = k.transparent != 0;
  style.thickOutline = k.thickOutline != 0;
  style.xorFill = k.xorFill != 0;
  style.dither = k.dither != 0;
  return style;
}

int PyramidInit(PyObject* self, PyObject* args, PyObject* kwargs) {
  static const char* names[] = {
      "source",  "out",           "zooms",         "fill",        "outline",       "background", "color_by", "palette",
      "pattern", "pattern_color", "pattern_where", "transparent", "thick_outline", "xor",        "dither",   "layer",
      "where",   "sql",           "antimeridian",  "compression", "jobs",          nullptr};
  PyramidKeywords k;
  const char* source = nullptr;
  const char* out = nullptr;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "ss(ii)|$OOOOOOOOppppOOOsii", const_cast<char**>(names), &source, &out,
                                   &k.zooms.min, &k.zooms.max, &k.fill, &k.outline, &k.background, &k.colorBy,
                                   &k.palette, &k.pattern, &k.patternColor, &k.patternWhere, &k.transparent,
                                   &k.thickOutline, &k.xorFill, &k.dither, &k.layer, &k.where, &k.sql, &k.antimeridian,
                                   &k.compression, &k.jobs)) {
    return -1;
  }
  if (reinterpret_cast<PyramidObject*>(self)->pyramid) {
    // Other threads may be drawing from it.
    PyErr_SetString(PyExc_RuntimeError, "a Pyramid is made once");
    return -1;
  }
  SourceQuery query;
  StyleSettings style;
  PyramidSettings output;
  Jobs jobs;
  try {
    if (k.zooms.min < 0 || k.zooms.min > k.zooms.max || k.zooms.max > kMaxZoom) {
      throw std::invalid_argument("zooms are MIN, MAX with 0 <= MIN <= MAX <= " + std::to_string(kMaxZoom));
    }
    if (k.compression < 0 || k.compression > 9) throw std::invalid_argument("compression is a zlib level, 0 to 9");
    if (k.jobs < 0 || k.jobs > 256) throw std::invalid_argument("jobs is a number of threads, 1 to 256");
    style = StyleOf(k);
    query = {.input = source,
             .layer = TextOf(k.layer, "layer"),
             .where = TextOf(k.where, "where"),
             .sql = TextOf(k.sql, "sql"),
             .antimeridian = AntimeridianOf(k.antimeridian)};
    if (query.sql && query.layer) throw std::invalid_argument("sql reads its own result: layer does not apply");
    output = {out, k.compression};
    jobs.threads = k.jobs > 0 ? k.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  } catch (...) {
    SetPythonError();
    return -1;
  }
  Pyramid* pyramid = nullptr;
  if (!WithoutGil([&] { pyramid = new Pyramid{PreparedTiles(query, style, k.zooms), output, jobs}; })) return -1;
  reinterpret_cast<PyramidObject*>(self)->pyramid = pyramid;
  return 0;
}

void PyramidDealloc(PyObject* self) {
  delete reinterpret_cast<PyramidObject*>(self)->pyramid;
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

const Pyramid* Made(PyObject* self) {
  const Pyramid* pyramid = reinterpret_cast<PyramidObject*>(self)->pyramid;
  if (!pyramid) PyErr_SetString(PyExc_RuntimeError, "the Pyramid was not made");
  return pyramid;
}

const PreparedTiles* Prepared(PyObject* self) {
  const Pyramid* pyramid = Made(self);
  return pyramid ? &pyramid->prepared : nullptr;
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
  if (!BlockOf(args, block)) return nullptr;
  const Pyramid* pyramid = Made(self);
  if (!pyramid) return nullptr;
  const PreparedTiles* prepared = &pyramid->prepared;
  CollectingSink sink(pyramid->output.compression);
  if (!WithoutGil([&] {
        TileRenderer renderer = prepared->Renderer();
        RenderTileBlock(*prepared, renderer, block, sink, SignalCheck());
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
  if (!BlockOf(args, block)) return nullptr;
  const Pyramid* pyramid = Made(self);
  if (!pyramid) return nullptr;
  const PreparedTiles* prepared = &pyramid->prepared;
  if (PyramidFormatOf(pyramid->output.output) != PyramidFormat::kDirectory) {
    PyErr_SetString(PyExc_ValueError, "only a directory's tiles are written block by block; use render_block");
    return nullptr;
  }
  TileCounts counts{0, 0};
  if (!WithoutGil([&] {
        // A directory's tiles are files of their own: any process writes them.
        const std::unique_ptr<TileSink> sink = MakePyramidOutput(pyramid->output)->NewSink();
        TileRenderer renderer = prepared->Renderer();
        counts = RenderTileBlock(*prepared, renderer, block, *sink, SignalCheck());
        sink->Finish();
      })) {
    return nullptr;
  }
  return Py_BuildValue("(nn)", static_cast<Py_ssize_t>(counts.written), static_cast<Py_ssize_t>(counts.empty));
}

PyObject* PyramidRender(PyObject* self, PyObject*) {
  const Pyramid* pyramid = Made(self);
  if (!pyramid) return nullptr;
  TileCounts counts{0, 0};
  if (!WithoutGil([&] { counts = RenderTiles(pyramid->prepared, pyramid->output, pyramid->jobs, SignalCheck()); })) {
    return nullptr;
  }
  return Py_BuildValue("(nn)", static_cast<Py_ssize_t>(counts.written), static_cast<Py_ssize_t>(counts.empty));
}

extern PyTypeObject* outputType;

PyObject* PyramidOpenOutput(PyObject* self, PyObject*) {
  const Pyramid* pyramid = Made(self);
  if (!pyramid) return nullptr;
  PyObject* object = PyType_GenericAlloc(outputType, 0);
  if (!object) return nullptr;
  auto* output = reinterpret_cast<OutputObject*>(object);
  try {
    output->lock = new std::mutex;
    output->info = new PyramidInfo(DescribePyramid(pyramid->prepared));
    output->output = MakePyramidOutput(pyramid->output).release();
    output->sink = output->output->NewSink().release();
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
  delete output->lock;
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

// The sink, under the output's lock; throws once the output is committed.
TileSink& OpenSink(const OutputObject* output) {
  if (!output->sink) throw std::invalid_argument("the output is committed");
  return *output->sink;
}

PyObject* OutputPut(PyObject* self, PyObject* args) {
  Tile tile{};
  Py_buffer png;
  if (!PyArg_ParseTuple(args, "iiiy*", &tile.z, &tile.x, &tile.y, &png)) return nullptr;
  if (tile.z < 0 || tile.z > kMaxZoom || tile.x < 0 || tile.y < 0 || tile.x >= (1 << tile.z) ||
      tile.y >= (1 << tile.z)) {
    PyBuffer_Release(&png);
    PyErr_Format(PyExc_ValueError, "no tile %d/%d/%d in a pyramid of zooms 0 to %d", tile.z, tile.x, tile.y, kMaxZoom);
    return nullptr;
  }
  auto* output = reinterpret_cast<OutputObject*>(self);
  const bool ok = WithoutGil([&] {
    const std::lock_guard lock(*output->lock);
    OpenSink(output).PutPng(tile, {static_cast<const char*>(png.buf), static_cast<size_t>(png.len)});
  });
  PyBuffer_Release(&png);
  if (!ok) return nullptr;
  Py_RETURN_NONE;
}

PyObject* OutputCommit(PyObject* self, PyObject*) {
  auto* output = reinterpret_cast<OutputObject*>(self);
  if (!WithoutGil([&] {
        const std::lock_guard lock(*output->lock);
        OpenSink(output).Finish();
        delete output->sink;
        output->sink = nullptr;
        output->output->Commit(*output->info);
      })) {
    return nullptr;
  }
  Py_RETURN_NONE;
}

PyMethodDef kPyramidMethods[] = {
    {"blocks", PyramidBlocks, METH_VARARGS, "blocks(size) -> [(z, x, y, size)]: the meta-tiles that hold tiles"},
    {"render_block", PyramidRenderBlock, METH_VARARGS,
     "render_block((z, x, y, size)) -> [(z, x, y, png)]: the block's tiles with something on them"},
    {"write_block", PyramidWriteBlock, METH_VARARGS,
     "write_block((z, x, y, size)) -> (written, empty): the block's tiles into the directory `out` names"},
    {"render", PyramidRender, METH_NOARGS, "render() -> (written, empty): the pyramid into `out`, on `jobs` threads"},
    {"open_output", PyramidOpenOutput, METH_NOARGS, "open_output() -> Output: the output `out` names"},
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
    {Py_tp_doc, const_cast<char*>("Pyramid(source, out, zooms, **style): a source read and prepared once for tiles")},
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

PyModuleDef kModule = {PyModuleDef_HEAD_INIT,
                       "_tiles",
                       "The tile renderer of nivrafill-render.",
                       -1,
                       nullptr,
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
