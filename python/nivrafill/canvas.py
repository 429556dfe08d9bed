"""A bitmap with a world view: the few lines a map maker needs."""

from __future__ import annotations

import math
import threading
from typing import Optional, Sequence, Tuple, Union

import numpy as np

from . import _core, _rules
from ._color import ColorLike, color
from ._geometry import PolygonLike
from .hatches import hatch_id

Matrix = Tuple[float, float, float, float]


class Canvas:
    """An (height, width, 3) uint8 bitmap in blue, green, red order (see `rgb`)
    with the world box `bbox` = (minx, miny, maxx, maxy) shown on it: its corners
    land on the centres of the corner pixels, y growing upwards. Without a
    bbox, world coordinates are pixel columns and rows.

    Each canvas draws with a drawing context of its own, so canvases on
    different threads draw at the same time. close() (or leaving a `with`
    block) frees the context at once, else it is freed when the canvas is
    collected; the pixels stay. Calls on one canvas from several threads run
    one at a time."""

    def __init__(
        self,
        width: int,
        height: int,
        background: ColorLike = "#ffffff",
        bbox: Optional[Sequence[float]] = None,
    ) -> None:
        if width < 1 or height < 1:
            raise ValueError(f"a canvas has at least one pixel each way, not {width}x{height}")
        self.pixels = np.empty((height, width, 3), dtype=np.uint8)
        red, green, blue = (color(background) >> shift & 0xFF for shift in (0, 8, 16))
        self.pixels[...] = (blue, green, red)
        self.matrix: Matrix = (1.0, 1.0, 0.0, 0.0) if bbox is None else box_matrix(bbox, width, height)
        self._open()

    def _open(self) -> None:
        self._context = _core.Context()
        self._lock = threading.Lock()  # one drawing call at a time on the context
        self._view: Optional[Matrix] = None  # the matrix the context has

    def __getstate__(self) -> dict:
        # A pickled or copied canvas takes its pixels and view; it draws with a context of its own.
        return {"pixels": self.pixels, "matrix": self.matrix}

    def __setstate__(self, state: dict) -> None:
        self.__dict__.update(state)
        self._open()

    def close(self) -> None:
        """Frees the canvas's drawing context; drawing afterwards raises ValueError."""
        with self._lock:
            self._context.close()

    def __enter__(self) -> "Canvas":
        return self

    def __exit__(self, *exception) -> None:
        self.close()

    @property
    def rgb(self) -> np.ndarray:
        """The pixels as red, green, blue (a view, no copy)."""
        return self.pixels[..., ::-1]

    def fill(
        self,
        polygon: PolygonLike,
        color: ColorLike,
        pattern: Union[None, str, int] = None,
        pattern_color: ColorLike = "#000000",
        transparent: bool = False,
        xor: bool = False,
    ) -> None:
        """Fills a polygon in `color`. With a `pattern` (a hatch name from
        nivrafill.HATCHES, or an id given to register_pattern) its set bytes take
        `pattern_color` and its gaps `color`, or stay untouched if transparent."""
        pattern_id = _core.SOLID if pattern is None else hatch_id(pattern) if isinstance(pattern, str) else pattern
        with self._lock:
            context = self._activated(xor)
            if pattern is None:
                context.set_pen_color(color)
            else:
                context.set_colors(pattern_color, color)
                context.set_transparent(transparent)
            context.set_pattern(pattern_id)
            context.fill_polygon(polygon)

    def outline(self, polygon: PolygonLike, color: ColorLike, thick: bool = False, xor: bool = False) -> None:
        """One-pixel outline, or five pixels wide when thick."""
        with self._lock:
            context = self._activated(xor)
            context.set_pattern(_core.SOLID)
            context.set_pen_color(color)
            (context.thick_stroke if thick else context.stroke)(polygon)
            context.set_pattern(_core.SOLID)

    def dither(self) -> None:
        """Reduces the bitmap to eight colours."""
        with self._lock:
            self._activated(False).dither()

    def _activated(self, xor: bool) -> _core.Context:
        """The context, ready to draw; called with the lock held."""
        # The context is this canvas's alone: its target and view are set
        # again only when `pixels` or `matrix`, which users may replace,
        # have changed.
        context = self._context
        view = tuple(self.matrix)
        if context.target is not self.pixels or view != self._view:
            context.init_bitmap(self.pixels)
            context.set_matrix(*view)
            self._view = view
        context.set_xor_fill(xor)
        context.set_transparent(False)
        return context


def box_matrix(bbox: Sequence[float], width: int, height: int) -> Matrix:
    """The library matrix that puts (minx, maxy) on pixel (0, 0) and (maxx, miny)
    on pixel (width - 1, height - 1)."""
    min_x, min_y, max_x, max_y = (float(value) for value in bbox)
    if not all(math.isfinite(value) for value in (min_x, min_y, max_x, max_y)) or not (
        min_x < max_x and min_y < max_y
    ):
        raise ValueError(f"bbox wants finite minx < maxx and miny < maxy, not {bbox!r}")
    if width < 2 or height < 2:
        # One pixel has one centre: both corners cannot land on it.
        raise ValueError(
            f"a bbox needs at least 2x2 pixels (its corners land on the corner pixels' centres), not {width}x{height}"
        )
    return _rules.box_view((min_x, min_y, max_x, max_y), width, height)
