"""nivrafill.contains answers exactly as Fill_PointInPolygon does, point by point."""

import numpy as np
import pytest

import nivrafill
from nivrafill import _batch

INF, NAN = float("inf"), float("nan")


def library_answers(polygon, xs, ys):
    return np.array([nivrafill.point_in_polygon(x, y, polygon) for x, y in zip(xs, ys)], dtype=bool)


def on_grid_polygon(rng):
    """Crossing rings on a small integer grid: many vertices and edges share
    rows and columns with the test points."""
    return [rng.integers(0, 12, (int(rng.integers(1, 9)), 2)).astype(float) for _ in range(3)]


def float_polygon(rng):
    exterior = rng.uniform(-50, 50, (40, 2))
    return [exterior, exterior[:10] * 0.5]


def edge_points(polygon, rng):
    """Vertices, points along every edge (closing ones too), and points on
    each vertex's row left and right of it."""
    points = []
    for ring in polygon:
        ring = np.asarray(ring, dtype=float)
        following = np.roll(ring, -1, axis=0)
        for t in (0.0, 0.25, 0.5, 1 / 3):
            points.append(ring + t * (following - ring))
        points.append(ring + [[rng.uniform(-3, 3), 0]])
    return np.concatenate(points)


@pytest.mark.parametrize("make", [on_grid_polygon, float_polygon])
@pytest.mark.parametrize("seed", range(4))
def test_random_vertex_and_edge_points_answer_as_the_library(make, seed):
    rng = np.random.default_rng(seed)
    polygon = make(rng)
    low, high = np.concatenate(polygon).min(), np.concatenate(polygon).max()
    scattered = rng.uniform(low - 2, high + 2, (300, 2))
    grid = rng.integers(int(low) - 1, int(high) + 2, (300, 2)).astype(float)
    points = np.concatenate([scattered, grid, edge_points(polygon, rng)])
    xs, ys = points[:, 0], points[:, 1]
    np.testing.assert_array_equal(nivrafill.contains(polygon, xs, ys), library_answers(polygon, xs, ys))


SQUARE = [[(0, 0), (10, 0), (10, 10), (0, 10)]]


@pytest.mark.parametrize(
    "polygon",
    [
        SQUARE,
        [[(0, 0), (10, 0), (10, 10), (0, 10)], [(3, 3), (7, 3), (7, 7), (3, 7)]],
        [[(5, 0), (10, 5), (5, 10), (0, 5)]],
        [[(3, 3)]],  # one point: its closing edge lies along y = 3
        [[(0, 0), (10, NAN), (10, 10)]],
        [SQUARE[0], [(3, NAN)]],  # its one edge counts for every point
        [[(0, 0), (INF, 5), (0, 10)]],
        [[(0, -INF), (5, 5), (10, INF)]],
        [[(0, 0), (1e308, 0), (1e308, 1e308), (-1e308, -1e308)]],
        [],
    ],
    ids=[
        *("square", "hole", "diamond", "one point", "NaN vertex", "NaN ring"),
        *("infinite x", "infinite y", "huge", "no rings"),
    ],
)
def test_special_polygons_and_points_answer_as_the_library(polygon):
    values = [-INF, -1e308, -1, 0, 2.5, 3, 5, 7, 10, 1e6, 1e308, INF, NAN]
    xs, ys = (grid.ravel() for grid in np.meshgrid(values, values))
    np.testing.assert_array_equal(nivrafill.contains(polygon, xs, ys), library_answers(polygon, xs, ys))


def test_the_result_takes_the_points_shape_and_the_polygon_forms():
    xs, ys = np.meshgrid(np.arange(-1, 12), np.arange(-1, 12))
    feature = {"type": "Feature", "properties": {}, "geometry": {"type": "Polygon", "coordinates": SQUARE}}
    inside = nivrafill.contains(feature, xs, ys)
    assert inside.shape == xs.shape and inside.dtype == bool
    np.testing.assert_array_equal(inside, nivrafill.contains(np.array(SQUARE[0]), xs.tolist(), ys.tolist()))
    assert inside[6, 6] and not inside[0, 0]


COUNTS_3, COUNTS_4 = np.array([3], dtype=np.int32), np.array([4], dtype=np.int32)


@pytest.mark.parametrize(
    "arguments, words",
    [
        ((np.zeros((3, 2)), COUNTS_4, np.zeros(2), np.zeros(2), bytearray(2)), "more points"),
        ((np.zeros((3, 2)), COUNTS_3, np.zeros(2), np.zeros(3), bytearray(2)), "one length"),
        ((np.zeros((3, 2)), COUNTS_3, np.zeros(2), np.zeros(2), bytearray(1)), "one byte per point"),
        ((np.zeros(5), COUNTS_3, np.zeros(2), np.zeros(2), bytearray(2)), "whole"),
    ],
)
def test_the_compiled_call_refuses_arrays_that_disagree(arguments, words):
    with pytest.raises(ValueError, match=words):
        _batch.contains(*arguments)


def test_xs_and_ys_of_different_shapes_are_refused():
    with pytest.raises(ValueError, match="one shape"):
        nivrafill.contains(SQUARE, [1, 2], [1])


@pytest.mark.parametrize(
    "polygon, kept",
    [
        ([[(0, 0), (0, 50), (NAN, 50), (50, 0), (0, 0)]], []),
        ([[(-10, 0), (-10, 50), (50, 50), (50, 0), (NAN, NAN)]], []),
        ([SQUARE[0], [(3, 3), (NAN, 3), (7, 7)]], SQUARE),
        ([[(3, 3), (7, 3), (7, NAN)], SQUARE[0], [(20, NAN)]], SQUARE),
        (nivrafill.Rings(np.array([(NAN, 0), *SQUARE[0]], dtype=float), np.array([0, 4], dtype=np.int32)), SQUARE),
    ],
    ids=["NaN x", "NaN closing vertex", "NaN hole", "NaN rings around", "NaN point of an empty ring"],
)
def test_a_ring_with_a_nan_vertex_is_left_out_as_fills_leave_it(polygon, kept):
    # The library's fills leave such a ring out; the point tests answer for the polygon that is painted.
    xs, ys = (grid.ravel() for grid in np.meshgrid(np.arange(-20.5, 60), np.arange(-20.5, 60)))
    xs, ys = np.append(xs, -1000), np.append(ys, 25)
    inside = nivrafill.contains(polygon, xs, ys)
    np.testing.assert_array_equal(inside, nivrafill.contains(kept, xs, ys))
    np.testing.assert_array_equal(inside[:50], library_answers(polygon, xs[:50], ys[:50]))
    painted = []
    for rings in (polygon, kept):
        canvas = nivrafill.Canvas(80, 80, bbox=(-20, -20, 60, 60))
        canvas.fill(rings, "#ff0000")
        painted.append(canvas.rgb)
    np.testing.assert_array_equal(*painted)
