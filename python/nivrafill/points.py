"""Many points tested against one polygon in one call."""

from __future__ import annotations

import numpy as np

from . import _batch
from ._geometry import PolygonLike, polygon_arrays, without_nan_rings


def contains(polygon: PolygonLike, xs, ys) -> np.ndarray:
    """A boolean array, True where (xs, ys) lies inside the polygon.

    Each answer is exactly Fill_PointInPolygon's (even-odd over all rings; a
    point on a left or bottom edge or on a vertex answers as the library
    does) for the polygon without its rings that have a NaN coordinate,
    which fills leave out (as point_in_polygon does), from one call into the
    binding's compiled module per batch. That call buckets the polygon's
    edges by the rows of y they span once, so a point costs the edges near
    its row, and lets other threads run meanwhile.
    xs and ys are array-likes of one shape, which the result takes."""
    points, counts = without_nan_rings(*polygon_arrays(polygon))
    xs = np.asarray(xs, dtype=np.float64)
    ys = np.asarray(ys, dtype=np.float64)
    if xs.shape != ys.shape:
        raise ValueError(f"xs and ys must have one shape, not {xs.shape} and {ys.shape}")
    inside = np.empty(xs.shape, dtype=np.bool_)
    _batch.contains(points, counts, np.ascontiguousarray(xs), np.ascontiguousarray(ys), inside)
    return inside
