"""Objects whose Python code (__len__, __iter__, __getitem__, __float__)
changes or frees what the compiled readers are reading: each call answers as
rasterio does, or raises, and never reads or returns memory it should not."""

import struct
import sys
import warnings
from collections import UserDict

import numpy as np
import pytest
import shapely.geometry

import nivrafill
from nivrafill import _batch

rasterio_features = pytest.importorskip("rasterio.features")

RING = [(0.0, 0.0), (2.0, 0.0), (2.0, 2.0), (0.0, 2.0), (0.0, 0.0)]
POLYGON = {"type": "Polygon", "coordinates": [RING]}


class Items:
    """A sequence of items whose __len__, __iter__ or __getitem__ (`when`)
    first runs `act`, as a hostile caller's object may."""

    def __init__(self, items, when, act):
        self.items, self.when, self.act = items, when, act

    def _run(self, what):
        if self.when == what:
            self.act()

    def __len__(self):
        self._run("len")
        return len(self.items)

    def __iter__(self):
        self._run("iter")
        return iter(self.items)

    def __getitem__(self, index):
        self._run("getitem")
        return self.items[index]


def inside(parent, item_of, when, act_on_parent=list.clear):
    """parent with parent[0] = item_of(parent), whose `when` empties parent."""
    parent.append(Items(item_of(parent), when, lambda: act_on_parent(parent)))
    return parent


def polygon_whose_first_ring_empties_its_polygon_on_len():
    return [{"type": "Polygon", "coordinates": inside([], lambda _: RING, "len")}]


def polygon_whose_hole_empties_its_polygon_on_iter():
    rings = [RING]
    rings.append(Items([(1.2, 1.2), (1.8, 1.2), (1.8, 1.8), (1.2, 1.8), (1.2, 1.2)], "iter", rings.clear))
    rings.append([(0.2, 0.2), (0.8, 0.2), (0.8, 0.8), (0.2, 0.8), (0.2, 0.2)])
    return [{"type": "Polygon", "coordinates": rings}]


def lines_whose_first_empties_the_lines_on_iter():
    lines = inside([], lambda _: [(0.5, 0.5), (2.5, 2.5)], "iter")
    lines += [[(0.5, 2.5), (2.5, 0.5)], [(0.5, 1.5), (3.5, 1.5)]]
    return [{"type": "MultiLineString", "coordinates": lines}]


def polygons_whose_first_empties_the_polygons_on_iter():
    polygons = inside([], lambda _: [RING], "iter")
    polygons.append([[(3.0, 3.0), (4.0, 3.0), (4.0, 4.0), (3.0, 3.0)]])
    return [{"type": "MultiPolygon", "coordinates": polygons}]


def points_whose_first_empties_the_points_on_len():
    points = inside([], lambda _: (2.5, 2.5), "len")
    points.append((0.5, 3.5))
    return [{"type": "MultiPoint", "coordinates": points}, POLYGON]


def polygon_as_a_user_dict():
    return [UserDict(POLYGON)]


def feature_holding_a_user_dict():
    return [{"type": "Feature", "properties": {}, "geometry": UserDict(POLYGON)}]


def polygon_with_coordinates_none():
    return [POLYGON, {"type": "Polygon", "coordinates": None}]


def point_with_coordinates_of_no_length():
    return [{"type": "Point", "coordinates": 5}]


def collections_nested(depth):
    def make():
        geometry = {"type": "LineString", "coordinates": [(0.5, 3.5), (3.5, 0.5)]}
        for _ in range(depth):
            geometry = {"type": "GeometryCollection", "geometries": [POLYGON, geometry]}
        return [geometry]

    return make


def collection_holding_itself():
    collection = {"type": "GeometryCollection", "geometries": [POLYGON]}
    collection["geometries"].append(collection)
    return [collection]


def shapely_collections_nested_40_deep():
    geometry = shapely.geometry.LineString([(0.5, 3.5), (3.5, 0.5)])
    for _ in range(40):
        geometry = shapely.geometry.GeometryCollection([shapely.geometry.shape(POLYGON), geometry])
    return [geometry]


HOSTILE_SHAPES = [
    polygon_whose_first_ring_empties_its_polygon_on_len,
    polygon_whose_hole_empties_its_polygon_on_iter,
    lines_whose_first_empties_the_lines_on_iter,
    polygons_whose_first_empties_the_polygons_on_iter,
    points_whose_first_empties_the_points_on_len,
    polygon_as_a_user_dict,
    polygon_with_coordinates_none,
    point_with_coordinates_of_no_length,
    collections_nested(40),
    collections_nested(300),
    collection_holding_itself,
    shapely_collections_nested_40_deep,
]


def outcome(rasterize, make, **arguments):
    """The array burned, or the type of the exception raised."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        try:
            return rasterize(make(), (4, 4), **arguments)
        except Exception as error:  # noqa: BLE001 - the type is what is compared
            return type(error)


@pytest.mark.parametrize("all_touched", [False, True])
@pytest.mark.parametrize("make", HOSTILE_SHAPES, ids=[make.__name__ for make in HOSTILE_SHAPES])
def test_hostile_shapes_burn_or_raise_as_rasterio(make, all_touched):
    ours = outcome(nivrafill.rasterize, make, all_touched=all_touched)
    theirs = outcome(rasterio_features.rasterize, make, all_touched=all_touched)
    if isinstance(theirs, type):
        assert ours is theirs
    else:
        assert isinstance(ours, np.ndarray), ours
        np.testing.assert_array_equal(ours, theirs)


@pytest.mark.parametrize("kind", ["MultiPoint", "LineString"])
def test_points_emptied_by_a_point_while_read_raise(kind):
    # rasterio burns the points read before; the reader, which has counted them, refuses.
    points = inside([], lambda _: (2.5, 2.5), "iter")
    points.append((0.5, 3.5))
    with pytest.raises(RuntimeError, match="changed while it was read"):
        nivrafill.rasterize([{"type": kind, "coordinates": points}], (4, 4))


def test_a_feature_holding_a_user_dict_burns_as_the_dict():
    # rasterio skips Features; the package burns them as their geometry.
    ours = nivrafill.rasterize(feature_holding_a_user_dict(), (4, 4))
    np.testing.assert_array_equal(ours, nivrafill.rasterize([POLYGON], (4, 4)))


def test_collections_nest_as_deep_as_pythons_recursion_limit_allows():
    # Far deeper than the C stack would hold were the reader recursive.
    depth = 100_000
    limit = sys.getrecursionlimit()
    sys.setrecursionlimit(depth + 100)
    try:
        burned = nivrafill.rasterize(collections_nested(depth)(), (4, 4))
    finally:
        sys.setrecursionlimit(limit)
    np.testing.assert_array_equal(burned, nivrafill.rasterize(collections_nested(1)(), (4, 4)))
    with pytest.raises(RecursionError):
        nivrafill.rasterize(collections_nested(limit + 1)(), (4, 4))


def nested_wkb(depth, kind):
    """A triangle inside `depth` multi-part geometries of the WKB type `kind`, one inside the other."""
    triangle = struct.pack("<BIII8d", 1, 3, 1, 4, 0, 0, 2, 0, 2, 2, 0, 0)
    return struct.pack("<BII", 1, kind, 1) * depth + triangle


@pytest.mark.parametrize("kind", [6, 7], ids=["MultiPolygon", "GeometryCollection"])
def test_wkb_nested_a_million_deep_is_read_without_recursion(kind):
    points, counts, kinds, shape_parts = _batch.flatten_parts_wkb([nested_wkb(10**6, kind)])
    np.testing.assert_array_equal(np.frombuffer(points).reshape(-1, 2), [(0, 0), (2, 0), (2, 2), (0, 0)])
    assert np.frombuffer(counts, dtype=np.int32).tolist() == [4]
    assert np.frombuffer(shape_parts, dtype=np.int32).tolist() == [1]


def later_ring_shortened():
    later = [(1.0, 1.0), (2.0, 2.0), (3.0, 3.0), (4.0, 4.0)]
    return [[(Number(lambda: later.__delitem__(slice(1, None))), 0.0), (5.0, 0.0), (5.0, 5.0)], later]


def later_ring_lengthened():
    later = [(1.0, 1.0)]
    return [[(Number(lambda: later.extend([(2.0, 2.0)] * 100)), 0.0), (5.0, 0.0)], later]


def own_ring_shortened():
    ring = [(0.0, 0.0), (5.0, 0.0), (5.0, 5.0)]
    ring.insert(0, (Number(lambda: ring.clear()), 0.0))
    return [ring]


def rings_emptied():
    rings = [[(0.0, 0.0), (5.0, 0.0), (5.0, 5.0)], [(1.0, 1.0), (2.0, 1.0), (2.0, 2.0)]]
    rings[0][1] = (Number(lambda: rings.clear(), 5.0), 0.0)
    return rings


def point_emptied():
    point = [0.0, 0.0]
    point[0] = Number(lambda: point.clear())
    return [[point, (5.0, 0.0), (5.0, 5.0)]]


class Number:
    """A number whose __float__ first runs `act`."""

    def __init__(self, act, value=0.0):
        self.act, self.value = act, value

    def __float__(self):
        self.act()
        return self.value


@pytest.mark.parametrize(
    "make, expected",
    [
        (later_ring_shortened, RuntimeError),
        (later_ring_lengthened, RuntimeError),
        (own_ring_shortened, RuntimeError),
        (rings_emptied, ([(0, 0), (5, 0), (5, 5), (1, 1), (2, 1), (2, 2)], [3, 3])),
        (point_emptied, ([(0, 0), (5, 0), (5, 5)], [3])),
    ],
    ids=lambda case: getattr(case, "__name__", ""),
)
def test_rings_changed_by_their_numbers_raise_or_give_only_points_read(make, expected):
    if isinstance(expected, type):
        with pytest.raises(expected, match="changed while it was read"):
            _batch.flatten_rings(make())
        return
    points, counts = _batch.flatten_rings(make())
    np.testing.assert_array_equal(np.frombuffer(points).reshape(-1, 2), expected[0])
    assert np.frombuffer(counts, dtype=np.int32).tolist() == expected[1]


class ShapeListEmptier(UserDict):
    """A geometry whose lookups empty the list of shapes it is in."""

    def __init__(self, geometry, shapes):
        super().__init__(geometry)
        self.shapes = shapes

    def __getitem__(self, key):
        self.shapes.clear()
        return super().__getitem__(key)


@pytest.mark.parametrize(
    "read, shapes_read",
    [(_batch.flatten_parts_geojson, 3), (_batch.flatten_geojson, 1)],
    ids=["parts, all given", "polygons, those left"],
)
def test_shapes_emptied_while_read_are_read_whole(read, shapes_read):
    shapes = [POLYGON, POLYGON]
    shapes.insert(0, ShapeListEmptier(POLYGON, shapes))
    points = np.frombuffer(read(shapes)[0]).reshape(-1, 2)
    np.testing.assert_array_equal(points, RING * shapes_read)


def test_canvas_polygons_whose_parts_empty_their_list_draw_what_is_left():
    polygons = inside([], lambda _: [RING], "iter")
    polygons.append([[(3.0, 3.0), (4.0, 3.0), (4.0, 4.0), (3.0, 3.0)]])
    points, counts = nivrafill.polygon_arrays({"type": "MultiPolygon", "coordinates": polygons})
    np.testing.assert_array_equal(points, RING)
    assert counts.tolist() == [5]
