"""The library's thirteen exports over numpy arrays, and the lock that serialises them.

The library holds one drawing state per process; these functions set and use
it exactly as the C functions do. ctypes lets other threads run during each
call, so every call holds `drawing_lock`; a sequence of calls that must not
be interleaved with another thread's (set the target, the view, the colours,
then draw) holds it around the whole sequence, as Canvas does. Pixels are 3
bytes in the order blue, green, red.
"""

from __future__ import annotations

import ctypes
import threading
from typing import Callable, Optional

import numpy as np

from ._color import ColorLike, color
from ._geometry import PolygonLike, polygon_arrays
from ._library import WorldPoint, library

# Re-entrant: a Canvas holds it around calls that each take it again.
drawing_lock = threading.RLock()

# A pattern id this package never registers: selects solid painting.
SOLID = -0x7FFFFFFF

_target: Optional[np.ndarray] = None  # the bitmap the library draws into, kept alive here


def _call(function: Callable, *arguments):
    with drawing_lock:
        return function(*arguments)


def _polygon_arguments(polygon: PolygonLike) -> tuple:
    """(points, ring counts, ring count) for ctypes; the arrays stay alive with the pointers."""
    points, counts = polygon_arrays(polygon)
    return (
        points.ctypes.data_as(ctypes.POINTER(WorldPoint)),
        counts.ctypes.data_as(ctypes.POINTER(ctypes.c_int32)),
        len(counts),
    )


def _call_with_polygon(function: Callable, polygon: PolygonLike) -> None:
    _call(function, *_polygon_arguments(polygon))


def init_bitmap(bitmap: np.ndarray) -> None:
    """Makes an (H, W, 3) uint8 array (pixels blue, green, red) the drawing target.

    Rows may be any distance apart, even negative (a vertically flipped view),
    but each row's pixels must be packed. The array is kept alive until the
    next init_bitmap."""
    global _target
    if not isinstance(bitmap, np.ndarray) or bitmap.dtype != np.uint8 or bitmap.ndim != 3 or bitmap.shape[2] != 3:
        raise TypeError("the bitmap must be a numpy uint8 array of shape (height, width, 3)")
    if bitmap.strides[1:] != (3, 1):
        raise ValueError("each row's pixels must be packed (3 bytes apart); use np.ascontiguousarray")
    if not bitmap.flags.writeable:
        raise ValueError("the bitmap must be writeable")
    height, width, _ = bitmap.shape
    with drawing_lock:
        library.Fill_InitBitmap(width, bitmap.strides[0], height, bitmap.ctypes.data)
        _target = bitmap


def target() -> Optional[np.ndarray]:
    """The array last given to init_bitmap, or None."""
    return _target


def set_matrix(scale_x: float, scale_y: float, offset_x: float, offset_y: float) -> None:
    """device = scale * world + offset, per axis; a negative scale_y makes y grow upwards."""
    _call(library.Fill_SetMatrix, scale_x, scale_y, offset_x, offset_y)


def fill_polygon(polygon: PolygonLike) -> None:
    """Even-odd fill through the current painter."""
    _call_with_polygon(library.Fill_FillPolygon, polygon)


def stroke(polygon: PolygonLike) -> None:
    """One-pixel outline through the current painter."""
    _call_with_polygon(library.Fill_Stroke, polygon)


def thick_stroke(polygon: PolygonLike) -> None:
    """Five-pixel outline; later fills stay thick until set_pattern."""
    _call_with_polygon(library.Fill_ThickStroke, polygon)


def point_in_polygon(x: float, y: float, polygon: PolygonLike) -> bool:
    """Even-odd test in world coordinates; the drawing state is not used."""
    return bool(library.Fill_PointInPolygon(x, y, *_polygon_arguments(polygon)))


def set_colors(pen: ColorLike, back: ColorLike) -> None:
    _call(library.Fill_SetColors, color(pen), color(back))


def set_pen_color(pen: ColorLike) -> None:
    _call(library.Fill_SetPenColor, color(pen))


def set_xor_fill(on: bool) -> None:
    """Xor mixes each byte as NOT(pixel XOR colour)."""
    _call(library.Fill_SetXorFill, 1 if on else 0)


def set_transparent(on: bool) -> None:
    """Zero pattern bytes leave pixels untouched (when xor is off)."""
    _call(library.Fill_SetTransparent, 1 if on else 0)


def register_pattern(pattern_id: int, tile) -> None:
    """Registers a 2-D tile (non-zero: pen colour, zero: back colour) under an id;
    the library copies it, and the first registration of an id wins."""
    tile = np.ascontiguousarray(tile, dtype=np.uint8)
    if tile.ndim != 2 or 0 in tile.shape:
        raise ValueError("a pattern must be a non-empty 2-D array")
    height, width = tile.shape
    _call(library.Fill_RegisterPattern, pattern_id, tile.ctypes.data, width, height)


def set_pattern(pattern_id: int) -> None:
    """Paints with a registered pattern, or solid when the id is not registered."""
    _call(library.Fill_SetPattern, pattern_id)


def dither() -> None:
    """Ordered 8x8 dither of the whole target to eight colours."""
    _call(library.Fill_Dither)
