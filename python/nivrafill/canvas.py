"""A bitmap with a world view: the few lines a map maker needs."""

import numpy as np

from . import _core

# Never registered by this package: selects solid painting.
_SOLID = -0x7FFFFFFF


class Canvas:
    """An (height, width, 3) uint8 bitmap in blue, green, red order (see `rgb`)
    with the world box `bbox` = (minx, miny, maxx, maxy) shown on it: its corners
    land on the centres of the corner pixels, y growing upwards. Without a
    bbox, world coordinates are pixel columns and rows."""

    def __init__(self, width, height, background="#ffffff", bbox=None):
        self.pixels = np.empty((height, width, 3), dtype=np.uint8)
        red, green, blue = (_core.color(background) >> shift & 0xFF for shift in (0, 8, 16))
        self.pixels[...] = (blue, green, red)
        self.matrix = (1.0, 1.0, 0.0, 0.0) if bbox is None else box_matrix(bbox, width, height)

    @property
    def rgb(self):
        """The pixels as red, green, blue (a view, no copy)."""
        return self.pixels[..., ::-1]

    def fill(self, polygon, color, pattern=None, pattern_color="#000000", transparent=False, xor=False):
        """Fills a polygon in `color`; with a registered `pattern` id, its set bytes
        take `pattern_color` and its gaps `color` (or stay untouched if transparent)."""
        self._activate(xor)
        if pattern is None:
            _core.set_pen_color(color)
        else:
            _core.set_colors(pattern_color, color)
            _core.set_transparent(transparent)
        _core.set_pattern(_SOLID if pattern is None else pattern)
        _core.fill_polygon(polygon)

    def outline(self, polygon, color, thick=False, xor=False):
        """One-pixel outline, or five pixels wide when thick."""
        self._activate(xor)
        _core.set_pattern(_SOLID)
        _core.set_pen_color(color)
        (_core.thick_stroke if thick else _core.stroke)(polygon)
        _core.set_pattern(_SOLID)

    def dither(self):
        """Reduces the bitmap to eight colours."""
        self._activate(False)
        _core.dither()

    def _activate(self, xor):
        # The library has one state per process: every call sets what it needs.
        _core.init_bitmap(self.pixels)
        _core.set_matrix(*self.matrix)
        _core.set_xor_fill(xor)
        _core.set_transparent(False)


def box_matrix(bbox, width, height):
    """The library matrix that puts (minx, maxy) on pixel (0, 0) and (maxx, miny)
    on pixel (width - 1, height - 1)."""
    min_x, min_y, max_x, max_y = (float(value) for value in bbox)
    if not (min_x < max_x and min_y < max_y):
        raise ValueError(f"bbox wants minx < maxx and miny < maxy, not {bbox!r}")
    scale_x = (width - 1) / (max_x - min_x)
    scale_y = -(height - 1) / (max_y - min_y)
    return (scale_x, scale_y, -min_x * scale_x, -max_y * scale_y)
