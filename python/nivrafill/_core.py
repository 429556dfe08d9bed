"""The library's thirteen exports over numpy arrays.

The library holds one drawing state per process; these functions set and use
it exactly as the C functions do. Pixels are 3 bytes in the order blue,
green, red; colours are given as "#RRGGBB", (red, green, blue) or a
COLORREF-style integer (red in bits 0-7), and land as blue, green, red.
"""

import ctypes

import numpy as np

from ._library import WorldPoint, library

_target = None  # the bitmap the library draws into, kept alive here


def color(value):
    """The library's integer for "#RRGGBB", (r, g, b) or an integer (returned as is)."""
    if isinstance(value, str):
        if len(value) != 7 or value[0] != "#":
            raise ValueError(f"{value!r} is not a colour of the form #RRGGBB")
        rgb = int(value[1:], 16)
        value = (rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF)
    if isinstance(value, (tuple, list)):
        red, green, blue = (int(channel) for channel in value)
        if not all(0 <= channel <= 255 for channel in (red, green, blue)):
            raise ValueError(f"colour channels must be 0..255, not {value!r}")
        return red | green << 8 | blue << 16
    return int(value)


def _rings_of(polygon):
    """The rings of a polygon given as GeoJSON-like mapping, __geo_interface__,
    shapely-like object (exterior, interiors), one Nx2 array, or a sequence of them."""
    polygon = getattr(polygon, "__geo_interface__", polygon)
    if isinstance(polygon, dict):
        kind, coordinates = polygon["type"], polygon["coordinates"]
        if kind == "Polygon":
            return list(coordinates)
        if kind == "MultiPolygon":
            return [ring for part in coordinates for ring in part]
        raise ValueError(f"only Polygon and MultiPolygon can be drawn, not {kind}")
    if hasattr(polygon, "exterior"):
        return [polygon.exterior.coords, *(ring.coords for ring in polygon.interiors)]
    if isinstance(polygon, np.ndarray) and polygon.ndim == 2:
        return [polygon]
    return list(polygon)


def polygon_arrays(polygon):
    """(points, ring counts) as the library takes them: float64 (N, 2) and int32."""
    rings = [np.asarray(ring, dtype=np.float64) for ring in _rings_of(polygon)]
    for ring in rings:
        if ring.ndim != 2 or ring.shape[1] < 2:
            raise ValueError(f"a ring must be an (N, 2) array of x, y; got shape {ring.shape}")
    points = np.ascontiguousarray(np.concatenate([ring[:, :2] for ring in rings]) if rings else np.empty((0, 2)))
    counts = np.array([len(ring) for ring in rings], dtype=np.int32)
    return points, counts


def _call_with_polygon(function, polygon, *leading):
    points, counts = polygon_arrays(polygon)
    return function(
        *leading,
        points.ctypes.data_as(ctypes.POINTER(WorldPoint)),
        counts.ctypes.data_as(ctypes.POINTER(ctypes.c_int32)),
        len(counts),
    )


def init_bitmap(bitmap):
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
    library.Fill_InitBitmap(width, bitmap.strides[0], height, bitmap.ctypes.data)
    _target = bitmap


def target():
    """The array last given to init_bitmap, or None."""
    return _target


def set_matrix(scale_x, scale_y, offset_x, offset_y):
    """device = scale * world + offset, per axis; a negative scale_y makes y grow upwards."""
    library.Fill_SetMatrix(scale_x, scale_y, offset_x, offset_y)


def fill_polygon(polygon):
    """Even-odd fill through the current painter."""
    _call_with_polygon(library.Fill_FillPolygon, polygon)


def stroke(polygon):
    """One-pixel outline through the current painter."""
    _call_with_polygon(library.Fill_Stroke, polygon)


def thick_stroke(polygon):
    """Five-pixel outline; later fills stay thick until set_pattern."""
    _call_with_polygon(library.Fill_ThickStroke, polygon)


def point_in_polygon(x, y, polygon):
    """Even-odd test in world coordinates; the drawing state is not used."""
    return bool(_call_with_polygon(library.Fill_PointInPolygon, polygon, x, y))


def set_colors(pen, back):
    library.Fill_SetColors(color(pen), color(back))


def set_pen_color(pen):
    library.Fill_SetPenColor(color(pen))


def set_xor_fill(on):
    """Xor mixes each byte as NOT(pixel XOR colour)."""
    library.Fill_SetXorFill(1 if on else 0)


def set_transparent(on):
    """Zero pattern bytes leave pixels untouched (when xor is off)."""
    library.Fill_SetTransparent(1 if on else 0)


def register_pattern(pattern_id, tile):
    """Registers a 2-D tile (non-zero: pen colour, zero: back colour) under an id;
    the library copies it, and the first registration of an id wins."""
    tile = np.ascontiguousarray(tile, dtype=np.uint8)
    if tile.ndim != 2 or 0 in tile.shape:
        raise ValueError("a pattern must be a non-empty 2-D array")
    height, width = tile.shape
    library.Fill_RegisterPattern(pattern_id, tile.ctypes.data, width, height)


def set_pattern(pattern_id):
    """Paints with a registered pattern, or solid when the id is not registered."""
    library.Fill_SetPattern(pattern_id)


def dither():
    """Ordered 8x8 dither of the whole target to eight colours."""
    library.Fill_Dither()
