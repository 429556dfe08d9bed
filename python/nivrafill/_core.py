"""The library's drawing contexts over numpy arrays.

A `Context` owns one of the library's drawing contexts: its target, view,
colours, flags, painter and patterns. Contexts share nothing, so threads
drawing with contexts of their own draw at once (ctypes lets other Python
threads run during each library call); the calls on one context take
turns. Each Canvas and each rasterize call has a context of its own; the
module-level functions (init_bitmap ... dither) are those of the calling
thread's own context. Pixels are 3 bytes in the order blue, green, red.
"""

from __future__ import annotations

import ctypes
import functools
import inspect
import threading
import warnings
import weakref
from typing import Callable, Dict, Optional

import numpy as np

from . import _batch
from ._color import ColorLike, color
from ._geometry import PolygonLike, polygon_arrays, without_nan_rings
from ._library import WorldPoint, library

# The library's calls that _batch.fill_shapes makes, from the library loaded here.
_SET_PEN_COLOR = ctypes.cast(library.Nivra_SetPenColor, ctypes.c_void_p).value
_FILL_POLYGON = ctypes.cast(library.Nivra_FillPolygon, ctypes.c_void_p).value
# And those rasterize's readers make for polygons' runs, with contexts of their own.
BURN_CALLS = tuple(
    ctypes.cast(call, ctypes.c_void_p).value
    for call in (
        library.Nivra_CreateContext,
        library.Nivra_DestroyContext,
        library.Nivra_SetPixelRule,
        library.Nivra_InitBitmap,
        library.Nivra_SetMatrix,
        library.Nivra_FillPolygonRuns,
    )
)

# Which pixels a context's fills paint (strokes keep their own): the
# library's own rule (vertices rounded, both end pixels of each run), the
# pixels whose centre is inside, or every pixel the polygon touches.
PIXEL_RULES = {"ends": 0, "centres": 1, "touched": 2}

# A pattern id this package never registers: selects solid painting.
SOLID = -0x7FFFFFFF


class _RetiredLock:
    """`drawing_lock`, kept for one release as a no-op so that code holding it
    still runs: drawing is no longer serialised (each Canvas, each rasterize
    call and each thread draws with a context of its own), and nothing in the
    package takes it. Holding it warns (DeprecationWarning) and does nothing."""

    def acquire(self, blocking: bool = True, timeout: float = -1) -> bool:
        warnings.warn(
            "nivrafill.drawing_lock does nothing and goes away in the next release: "
            "canvases, rasterize calls and threads draw with contexts of their own",
            DeprecationWarning,
            stacklevel=3,
        )
        return True

    def release(self) -> None:
        pass

    def __enter__(self) -> "_RetiredLock":
        self.acquire()
        return self

    def __exit__(self, *exception) -> None:
        self.release()


drawing_lock = _RetiredLock()

# Patterns given to register_pattern, known to every context: each context
# registers a pattern with the library the first time it selects its id.
_patterns: Dict[int, np.ndarray] = {}
_patterns_lock = threading.Lock()


def register_pattern(pattern_id: int, tile) -> None:
    """Registers a 2-D tile (non-zero: pen colour, zero: back colour) under an
    id for every context of the process; the first registration of an id wins."""
    tile = np.ascontiguousarray(tile, dtype=np.uint8)
    if tile.ndim != 2 or 0 in tile.shape:
        raise ValueError("a pattern must be a non-empty 2-D array")
    with _patterns_lock:
        _patterns.setdefault(pattern_id, tile)


def _registered_pattern(pattern_id: int) -> Optional[np.ndarray]:
    with _patterns_lock:
        return _patterns.get(pattern_id)


def _polygon_arguments(polygon: PolygonLike) -> tuple:
    """(points, ring counts, ring count) for ctypes; the arrays stay alive with the pointers."""
    return _arguments(*polygon_arrays(polygon))


def _arguments(points: np.ndarray, counts: np.ndarray) -> tuple:
    return (
        points.ctypes.data_as(ctypes.POINTER(WorldPoint)),
        counts.ctypes.data_as(ctypes.POINTER(ctypes.c_int32)),
        len(counts),
    )


def point_in_polygon(x: float, y: float, polygon: PolygonLike) -> bool:
    """Even-odd test in world coordinates; no drawing state is used. A ring
    with a NaN coordinate is left out, as fills leave it out."""
    # The test reads no state: it answers on no context at all.
    return bool(library.Nivra_PointInPolygon(None, x, y, *_arguments(*without_nan_rings(*polygon_arrays(polygon)))))


class Context:
    """One drawing context of the library, freed by close() (or `with`), else
    when it is collected. Its calls take turns (a context shared by mistake
    is never drawn on by two threads at once), but a sequence of them (set
    the colours, then fill) is one thread's to make: give each thread a
    context of its own."""

    def __init__(self) -> None:
        handle = library.Nivra_CreateContext()
        if not handle:
            raise MemoryError("the library could not make a drawing context")
        self._handle: Optional[int] = handle
        self._close = weakref.finalize(self, library.Nivra_DestroyContext, handle)
        self._lock = threading.Lock()  # held around each library call, and close
        self._target: Optional[np.ndarray] = None  # kept alive while the library may draw into it
        self._patterns: set = set()  # ids registered with this context

    def close(self) -> None:
        """Frees the library's context; later calls raise ValueError."""
        with self._lock:
            self._handle = None
            self._close()

    def __enter__(self) -> "Context":
        return self

    def __exit__(self, *exception) -> None:
        self.close()

    def _call(self, function: Callable, *arguments):
        """function(handle, *arguments), one call at a time, none after close."""
        with self._lock:
            if self._handle is None:
                raise ValueError("the drawing context is closed")
            return function(self._handle, *arguments)

    @property
    def target(self) -> Optional[np.ndarray]:
        """The array last given to init_bitmap, or None."""
        return self._target

    def init_bitmap(self, bitmap: np.ndarray) -> None:
        """Makes an (H, W, 3) uint8 array (pixels blue, green, red) the drawing target.

        Rows may be any distance apart, even negative (a vertically flipped view),
        but each row's pixels must be packed. The array is kept alive until the
        next init_bitmap."""
        _check_bitmap(bitmap)
        self._call(self._init_bitmap, bitmap)

    def _init_bitmap(self, handle: int, bitmap: np.ndarray) -> None:
        # The array the library holds and the one kept alive change together.
        height, width, _ = bitmap.shape
        library.Nivra_InitBitmap(handle, width, bitmap.strides[0], height, bitmap.ctypes.data)
        self._target = bitmap

    def set_matrix(self, scale_x: float, scale_y: float, offset_x: float, offset_y: float) -> None:
        """device = scale * world + offset, per axis; a negative scale_y makes y grow upwards."""
        self._call(library.Nivra_SetMatrix, scale_x, scale_y, offset_x, offset_y)

    def set_pixel_rule(self, rule: str) -> None:
        """Which pixels later fills paint: "ends" (the library's own rule, and a
        new context's), "centres" or "touched" (see PIXEL_RULES)."""
        if rule not in PIXEL_RULES:
            raise ValueError(f"the pixel rule is one of {', '.join(map(repr, PIXEL_RULES))}, not {rule!r}")
        self._call(library.Nivra_SetPixelRule, PIXEL_RULES[rule])

    def call(self, function: Callable, *arguments):
        """function(the library's handle of this context, *arguments), taking
        its turn with the context's other calls."""
        return self._call(function, *arguments)

    def fill_polygon(self, polygon: PolygonLike) -> None:
        """Even-odd fill through the current painter."""
        self._call(library.Nivra_FillPolygon, *_polygon_arguments(polygon))

    def fill_shapes(self, points: np.ndarray, counts: np.ndarray, shape_rings: np.ndarray, colors: np.ndarray) -> None:
        """Fills many polygons in one call, each in its own pen colour: shape i
        is the next shape_rings[i] rings of (points, counts), colour colors[i]
        (int32, the library's layout). The pen colour is left at the last one."""
        points = np.ascontiguousarray(points, dtype=np.float64)
        counts, shape_rings, colors = (np.ascontiguousarray(a, dtype=np.int32) for a in (counts, shape_rings, colors))
        self._call(_fill_shapes, points, counts, shape_rings, colors)

    def stroke(self, polygon: PolygonLike) -> None:
        """One-pixel outline through the current painter."""
        self._call(library.Nivra_Stroke, *_polygon_arguments(polygon))

    def thick_stroke(self, polygon: PolygonLike) -> None:
        """Five-pixel outline; later fills stay thick until set_pattern."""
        self._call(library.Nivra_ThickStroke, *_polygon_arguments(polygon))

    def set_colors(self, pen: ColorLike, back: ColorLike) -> None:
        self._call(library.Nivra_SetColors, color(pen), color(back))

    def set_pen_color(self, pen: ColorLike) -> None:
        self._call(library.Nivra_SetPenColor, color(pen))

    def set_xor_fill(self, on: bool) -> None:
        """Xor mixes each byte as NOT(pixel XOR colour)."""
        self._call(library.Nivra_SetXorFill, 1 if on else 0)

    def set_transparent(self, on: bool) -> None:
        """Zero pattern bytes leave pixels untouched (when xor is off)."""
        self._call(library.Nivra_SetTransparent, 1 if on else 0)

    def set_pattern(self, pattern_id: int) -> None:
        """Paints with a pattern given to register_pattern, or solid when the id is not registered."""
        self._call(self._select_pattern, pattern_id)

    def _select_pattern(self, handle: int, pattern_id: int) -> None:
        # Registered with this context the first time it is selected.
        if pattern_id not in self._patterns:
            tile = _registered_pattern(pattern_id)
            if tile is not None:
                height, width = tile.shape
                library.Nivra_RegisterPattern(handle, pattern_id, tile.ctypes.data, width, height)
                self._patterns.add(pattern_id)
        library.Nivra_SetPattern(handle, pattern_id)

    def dither(self) -> None:
        """Ordered 8x8 dither of the whole target to eight colours."""
        self._call(library.Nivra_Dither)


def _fill_shapes(handle: int, *arrays: np.ndarray) -> None:
    _batch.fill_shapes(_SET_PEN_COLOR, _FILL_POLYGON, handle, *arrays)


def _check_bitmap(bitmap) -> None:
    if not isinstance(bitmap, np.ndarray) or bitmap.dtype != np.uint8 or bitmap.ndim != 3 or bitmap.shape[2] != 3:
        raise TypeError("the bitmap must be a numpy uint8 array of shape (height, width, 3)")
    if bitmap.strides[1:] != (3, 1):
        raise ValueError("each row's pixels must be packed (3 bytes apart); use np.ascontiguousarray")
    # The library takes them as int32: a larger one would wrap, and rows be written elsewhere.
    if not -(2**31) <= bitmap.strides[0] < 2**31:
        raise ValueError(f"rows must lie less than 2**31 bytes apart, not {bitmap.strides[0]}")
    if max(bitmap.shape[:2]) >= 2**31:
        raise ValueError(f"a bitmap holds fewer than 2**31 rows and columns, not {bitmap.shape[:2]}")
    if not bitmap.flags.writeable:
        raise ValueError("the bitmap must be writeable")


_threads = threading.local()


def thread_context() -> Context:
    """The calling thread's own context, made on first use and freed with the thread."""
    context = getattr(_threads, "context", None)
    if context is None:
        context = _threads.context = Context()
    return context


def target() -> Optional[np.ndarray]:
    """The array this thread last gave to init_bitmap, or None."""
    return thread_context().target


def _on_thread_context(method):
    @functools.wraps(method)
    def on_thread_context(*arguments, **keywords):
        return method(thread_context(), *arguments, **keywords)

    signature = inspect.signature(method)
    on_thread_context.__signature__ = signature.replace(parameters=list(signature.parameters.values())[1:])
    return on_thread_context


init_bitmap = _on_thread_context(Context.init_bitmap)
set_matrix = _on_thread_context(Context.set_matrix)
fill_polygon = _on_thread_context(Context.fill_polygon)
stroke = _on_thread_context(Context.stroke)
thick_stroke = _on_thread_context(Context.thick_stroke)
set_colors = _on_thread_context(Context.set_colors)
set_pen_color = _on_thread_context(Context.set_pen_color)
set_xor_fill = _on_thread_context(Context.set_xor_fill)
set_transparent = _on_thread_context(Context.set_transparent)
set_pattern = _on_thread_context(Context.set_pattern)
dither = _on_thread_context(Context.dither)
