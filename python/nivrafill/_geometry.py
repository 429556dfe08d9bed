"""Polygons as users hold them, turned into the library's points and ring counts."""

from __future__ import annotations

from collections.abc import Mapping
from typing import Any, List, NamedTuple, Optional, Tuple

import numpy as np

from . import _batch

class Rings(NamedTuple):
    """A polygon already in the library's layout, drawn and tested many times
    without conversion: points (N, 2) float64, C order, and the int32 count
    of points of each ring (see polygon_arrays)."""

    points: np.ndarray
    counts: np.ndarray

    @classmethod
    def of(cls, polygon: "PolygonLike") -> "Rings":
        return cls(*polygon_arrays(polygon))


# A Rings, a shapely Polygon or MultiPolygon, anything with __geo_interface__, a
# GeoJSON Polygon, MultiPolygon or Feature mapping, an object with
# `exterior` and `interiors`, one ring ((N, 2) array or list of (x, y)) or a
# list of rings.
PolygonLike = Any


def rings_of(polygon: PolygonLike) -> list:
    """The rings of a polygon given as an object with `exterior` and
    `interiors`, one ring, or a list of rings."""
    if hasattr(polygon, "exterior"):
        return [polygon.exterior.coords, *(ring.coords for ring in polygon.interiors)]
    if isinstance(polygon, np.ndarray) and polygon.ndim == 2:
        return [polygon]
    rings = list(polygon)
    # A ring given as a list of (x, y) pairs, not a list of rings.
    if rings and np.ndim(rings[0]) == 1:
        return [rings]
    return rings


def polygon_arrays(polygon: PolygonLike) -> Tuple[np.ndarray, np.ndarray]:
    """(points, ring counts) as the library takes them: float64 (N, 2) and int32."""
    if isinstance(polygon, Rings):
        return _checked(polygon)
    if _is_shapely(polygon):
        points, counts, _ = _flat_arrays(_batch.flatten_wkb([polygon.wkb]))
        return points, counts
    geometry = _geometry_of(polygon)
    if isinstance(geometry, Mapping):
        points, counts, _ = _flat_arrays(_batch.flatten_geojson([geometry]))
        return points, counts
    given = rings_of(polygon)
    if all(isinstance(ring, (list, tuple)) for ring in given):
        # GeoJSON's nested lists: read in compiled code, a Python float at a time.
        points, counts = _batch.flatten_rings(given)
        counts = np.frombuffer(counts, dtype=np.int32)
        return np.frombuffer(points, dtype=np.float64).reshape(-1, 2), _without_empty(counts)
    rings: List[np.ndarray] = [np.asarray(ring, dtype=np.float64) for ring in given]
    for ring in rings:
        if ring.ndim != 2 or ring.shape[1] < 2:
            raise ValueError(f"a ring must be a sequence of (x, y) points; got an array of shape {ring.shape}")
    points = np.ascontiguousarray(np.concatenate([ring[:, :2] for ring in rings]) if rings else np.empty((0, 2)))
    counts = np.array([len(ring) for ring in rings], dtype=np.int32)
    return points, _without_empty(counts)


def without_nan_rings(points: np.ndarray, counts: np.ndarray) -> Tuple[np.ndarray, np.ndarray]:
    """The rings of polygon_arrays' (points, counts) but those with a NaN
    coordinate, which the library's fills and strokes leave out: the point
    tests leave them out too, so that a point is inside where a fill paints."""
    nan = np.isnan(points).any(axis=1)
    if not nan.any():
        return points, counts
    taken = np.maximum(counts, 1)  # the library reads one point for a ring of none
    nan = nan[: taken.sum()]
    kept = ~np.logical_or.reduceat(nan, np.cumsum(taken) - taken)
    return np.ascontiguousarray(points[: len(nan)][np.repeat(kept, taken)]), counts[kept]


def _geometry_of(polygon: PolygonLike) -> Any:
    """The __geo_interface__ of an object that has one; anything else as it is."""
    # Dicts, the commonest shapes, skip the attribute look-up that fails.
    return polygon if type(polygon) is dict else getattr(polygon, "__geo_interface__", polygon)


def _is_shapely(polygon) -> bool:
    # shapely 1.8 and 2 geometries: their WKB is the fastest way to their coordinates.
    return hasattr(type(polygon), "wkb") and hasattr(polygon, "geom_type")


def _wkb_of_each(polygons: list) -> list:
    """Each shapely geometry's WKB."""
    try:
        from shapely.geos import WKBWriter, lgeos  # shapely 1.8
    except ImportError:
        return [polygon.wkb for polygon in polygons]
    # shapely 1.8 makes a writer for every .wkb: one writer, of this call alone, serves all.
    writer = WKBWriter(lgeos)
    return [writer.write(polygon) for polygon in polygons]


def _flat_arrays(flat: tuple) -> Tuple[np.ndarray, np.ndarray, np.ndarray]:
    """The compiled module's bytes as points (N, 2), ring counts and rings per shape."""
    points, counts, shape_rings = flat
    return (
        np.frombuffer(points, dtype=np.float64).reshape(-1, 2),
        np.frombuffer(counts, dtype=np.int32),
        np.frombuffer(shape_rings, dtype=np.int32),
    )


def _without_empty(counts: np.ndarray) -> np.ndarray:
    # The library reads one point for a ring of none: a ring given without
    # points is left out (it would paint nothing).
    return counts[counts > 0] if 0 in counts else counts


def _checked(rings: Rings) -> Tuple[np.ndarray, np.ndarray]:
    points, counts = rings
    if not (isinstance(points, np.ndarray) and points.dtype == np.float64 and points.shape[1:] == (2,)):
        raise ValueError("Rings.points must be a float64 array of shape (N, 2)")
    if not (isinstance(counts, np.ndarray) and counts.dtype == np.int32 and counts.ndim == 1):
        raise ValueError("Rings.counts must be a 1-D int32 array")
    used = np.maximum(counts, 1).sum()
    if used > len(points):
        raise ValueError("Rings.counts ask for more points than Rings.points holds")
    # Exactly the points the rings take, so that polygons can be laid one after another.
    return np.ascontiguousarray(points[:used]), counts


def shapes_parts(shapes: list, runs_for: Optional[tuple] = None) -> tuple:
    """Geometries of any kind as the compiled burn takes them: all points
    (N, 2), each part's count of points, its kind (int8: a polygon's first
    ring, a hole, a line, points) and each shape's number of parts, -1 for
    one rasterio skips as invalid or empty. Given runs_for (the library's
    burn calls, a pixel rule, width, height, pixel transform, and an array of
    height x width with the bytes of one value to fill it with, or None,
    None), also each polygon's pixels by the pixel rule, as runs (bytes
    of x1, x2, y int32 triples), and each polygon's number of runs (bytes of
    int32), the array filled."""
    # Mappings as json gives them are read at once; the reader stops (None) at anything else.
    flat = _batch.flatten_parts_geojson(shapes, runs_for, True)
    if flat is not None:
        return _parts_arrays(flat)
    if shapes and all(isinstance(shape, Rings) for shape in shapes):
        parts = _rings_parts(shapes)
    elif all(_is_shapely(shape) for shape in shapes):
        parts = _parts_arrays(_batch.flatten_parts_wkb(_wkb_of_each(shapes)))
    else:
        geometries = [_geometry_of(shape) for shape in shapes]
        # The library's own polygon forms (Rings, rings as arrays or lists) as GeoJSON Polygons.
        if not all(type(geometry) is dict for geometry in geometries):
            geometries = [_as_mapping(geometry) for geometry in geometries]
        return _parts_arrays(_batch.flatten_parts_geojson(geometries, runs_for))
    return parts if runs_for is None else parts + _batch.polygon_runs(runs_for, *parts)


def _parts_arrays(flat: tuple) -> tuple:
    """The compiled readers' parts as arrays; any runs after them as they come."""
    points, counts, kinds, shape_parts = flat[:4]
    return (
        np.frombuffer(points, dtype=np.float64).reshape(-1, 2),
        np.frombuffer(counts, dtype=np.int32),
        np.frombuffer(kinds, dtype=np.int8),
        np.frombuffer(shape_parts, dtype=np.int32),
    ) + tuple(flat[4:])


def _as_mapping(geometry: Any) -> Any:
    """A Polygon mapping of a polygon in one of the library's forms; anything
    else as it is (the reader skips what it cannot burn)."""
    if isinstance(geometry, Mapping) or isinstance(geometry, (str, bytes)) or geometry is None:
        return geometry
    try:
        points, counts = polygon_arrays(geometry)
    except (TypeError, ValueError):
        return geometry
    rings = np.split(points, np.cumsum(counts)[:-1]) if len(counts) else []
    # rasterio's rule wants a closed ring of four points; these forms need not close theirs.
    closed = [ring if len(ring) and (ring[0] == ring[-1]).all() else np.vstack([ring, ring[:1]]) for ring in rings]
    return {"type": "Polygon", "coordinates": [ring.tolist() for ring in closed]}


def _rings_parts(shapes: list) -> Tuple[np.ndarray, np.ndarray, np.ndarray, np.ndarray]:
    """shapes_parts of Rings, already in the library's layout: each one's
    rings filled together (even-odd), as the library fills them."""
    checked = [_checked(shape) for shape in shapes]
    counts = [c[c > 0] for _, c in checked]
    # A ring of no points takes one point of Rings.points: those are left out.
    points = [p if len(c) == len(k) else p[np.repeat(k > 0, np.maximum(k, 1))] for (p, k), c in zip(checked, counts)]
    ring_counts = np.concatenate(counts) if counts else np.empty(0, dtype=np.int32)
    shape_parts = np.array([len(c) if len(c) else -1 for c in counts], dtype=np.int32)
    kinds = np.ones(len(ring_counts), dtype=np.int8)  # holes, but for each shape's first ring
    kinds[np.cumsum(np.maximum(shape_parts, 0))[:-1][shape_parts[1:] > 0]] = 0
    if len(kinds) and shape_parts[0] > 0:
        kinds[0] = 0
    return np.concatenate(points), ring_counts.astype(np.int32), kinds, shape_parts
