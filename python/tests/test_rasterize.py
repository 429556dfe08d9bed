"""nivrafill.rasterize against rasterio.features.rasterize, and the values it carries."""

import numpy as np
import pytest
import shapely.geometry
from affine import Affine

import nivrafill

rasterio_features = pytest.importorskip("rasterio.features")

MAX = 2**24 - 1

# (transform, (height, width)): north-up degrees, non-square pixels, south-up.
GRIDS = [
    (Affine(0.5, 0, -20, 0, -0.5, 15), (60, 80)),
    (Affine(0.37, 0, 3.1, 0, -0.81, 40.2), (45, 70)),
    (Affine(0.25, 0, -5, 0, 0.25, -5), (40, 40)),
]


def random_polygon(rng, transform, shape):
    """A random ring (edges may cross) or a ring with a hole, inside the grid."""
    height, width = shape
    columns = rng.uniform(-3, width + 3, 12)
    rows = rng.uniform(-3, height + 3, 12)
    xs, ys = transform * (columns, rows)
    exterior = np.column_stack([xs, ys])
    if rng.random() < 0.5:
        return {"type": "Polygon", "coordinates": [exterior.tolist()]}
    centre = exterior.mean(axis=0)
    hole = centre + (exterior[:5] - centre) * 0.3
    return {"type": "Polygon", "coordinates": [exterior.tolist(), hole.tolist()]}


def snapped(polygon, transform):
    """The polygon with each vertex moved to the centre of its pixel, as the library rounds it."""
    scale_x, scale_y, offset_x, offset_y = nivrafill.raster._matrix(transform)
    rings = []
    for ring in polygon["coordinates"]:
        ring = np.asarray(ring)
        columns = np.floor(ring[:, 0] * scale_x + offset_x + 0.5)
        rows = np.floor(ring[:, 1] * scale_y + offset_y + 0.5)
        xs, ys = transform * (columns + 0.5, rows + 0.5)
        rings.append(np.column_stack([xs, ys]).tolist())
    return {"type": "Polygon", "coordinates": rings}


@pytest.mark.parametrize("grid", range(len(GRIDS)))
def test_each_mask_lies_between_the_centre_rule_and_all_touched(grid):
    transform, shape = GRIDS[grid]
    rng = np.random.default_rng(grid)
    for _ in range(40):
        polygon = random_polygon(rng, transform, shape)
        ours = nivrafill.rasterize([polygon], shape, transform).astype(bool)
        # The library rounds vertices to pixel centres first; the peers see
        # the same rounded polygon.
        rounded = snapped(polygon, transform)
        np.testing.assert_array_equal(ours, nivrafill.rasterize([rounded], shape, transform).astype(bool))
        centres = rasterio_features.rasterize([rounded], shape, transform=transform).astype(bool)
        touched = rasterio_features.rasterize([rounded], shape, transform=transform, all_touched=True).astype(bool)
        assert not (centres & ~ours).any(), "a pixel whose centre is inside was left out"
        for row, column in np.argwhere(ours & ~touched):
            assert touches_an_edge(rounded, transform, row, column), f"pixel {row}, {column} is not touched"


def touches_an_edge(polygon, transform, row, column):
    """GDAL's all_touched leaves out some pixels an edge passes exactly
    through the centre or corner of (vertices on pixel centres make many):
    those are checked here, exactly, against the rings."""
    corners = [transform * (column + dx, row + dy) for dx, dy in ((0, 0), (1, 0), (1, 1), (0, 1))]
    pixel = shapely.geometry.Polygon(corners)
    return any(shapely.geometry.LinearRing(ring).intersects(pixel) for ring in polygon["coordinates"])


def test_values_as_rasterio_burns_them_inside_shapes_and_later_shapes_on_top():
    transform = Affine(1, 0, 0, 0, -1, 100)
    apart = [
        (shapely.geometry.box(10, 10, 45, 45), 7),
        (shapely.geometry.box(55, 55, 90, 90), MAX),
        (shapely.geometry.Point(20, 80).buffer(8), 65536),
    ]
    ours = nivrafill.rasterize(apart, (100, 100), transform, dtype="uint32")
    theirs = rasterio_features.rasterize(apart, (100, 100), transform=transform, dtype="uint32")
    inside = theirs != 0
    np.testing.assert_array_equal(ours[inside], theirs[inside])
    assert set(np.unique(ours)) == {0, 7, 65536, MAX}

    overlapping = [(shapely.geometry.box(10, 10, 60, 60), 1), (shapely.geometry.box(40, 40, 90, 90), 2)]
    assert nivrafill.rasterize(overlapping, (100, 100), transform)[50, 50] == 2


@pytest.mark.parametrize(
    "dtype, value",
    [("uint8", 255), ("uint16", 65535), ("int32", MAX), ("uint32", MAX), ("uint32", 0x10203)],
)
def test_the_largest_values_travel_whole(dtype, value):
    burned = nivrafill.rasterize([(shapely.geometry.box(1, 1, 3, 3), value)], (5, 5), (1, 0, 0, 0, 1, 0), dtype=dtype)
    assert burned.dtype == np.dtype(dtype)
    assert burned[2, 2] == value and burned[0, 0] == 0


@pytest.mark.parametrize(
    "dtype, fill",
    [("int32", -1), ("uint32", 2**32 - 1), ("uint8", 255), ("uint16", 3)],
)
def test_any_fill_the_dtype_holds_even_beyond_the_pixel(dtype, fill):
    # A shape of value 0 and one of the fill's own low bytes stay told apart.
    shapes = [(shapely.geometry.box(0, 0, 1, 1), 0), (shapely.geometry.box(4, 4, 5, 5), fill & 0xFF)]
    burned = nivrafill.rasterize(shapes, (6, 6), (1, 0, 0, 0, 1, 0), fill=fill, dtype=dtype)
    assert burned[0, 0] == 0 and burned[5, 5] == fill & 0xFF and burned[3, 0] == fill


def test_each_result_is_an_array_of_its_own():
    # The working bitmap is reused from call to call; the results are not.
    first = nivrafill.rasterize([(shapely.geometry.box(0, 0, 2, 2), 5)], (4, 4), (1, 0, 0, 0, 1, 0))
    kept = first.copy()
    nivrafill.rasterize([(shapely.geometry.box(0, 0, 4, 4), 9)], (4, 4), (1, 0, 0, 0, 1, 0))
    np.testing.assert_array_equal(first, kept)


def test_out_keeps_what_no_shape_burns():
    out = np.full((6, 6), 9, dtype=np.uint16)
    shapes = [(shapely.geometry.box(0, 0, 2, 2), 0)]
    result = nivrafill.rasterize(shapes, transform=(1, 0, 0, 0, 1, 0), dtype="uint16", out=out)
    assert result is out
    assert (out[:3, :3] == 0).all() and (out[3:, :] == 9).all() and (out[:, 3:] == 9).all()


def test_a_bare_geometry_burns_the_default_value_and_six_numbers_equal_an_affine():
    ring = [(0, 0), (4, 0), (4, 4)]  # a pair of points here would read as (geometry, value)
    shapes = [{"type": "Polygon", "coordinates": [ring]}]
    with_affine = nivrafill.rasterize(shapes, (5, 5), Affine(1, 0, 0, 0, 1, 0), default_value=3)
    with_numbers = nivrafill.rasterize(shapes, (5, 5), (1, 0, 0, 0, 1, 0), default_value=3)
    np.testing.assert_array_equal(with_affine, with_numbers)
    assert set(np.unique(with_affine)) == {0, 3}


BOX = shapely.geometry.box(0, 0, 1, 1)


@pytest.mark.parametrize(
    "arguments, error, words",
    [
        (dict(shapes=[(BOX, MAX + 1)], dtype="uint32"), ValueError, "24-bit pixel"),
        (dict(shapes=[(BOX, -1)], dtype="int32"), ValueError, "24-bit pixel"),
        (dict(shapes=[(BOX, -1)], dtype="uint8"), ValueError, "does not fit uint8"),
        (dict(shapes=[(BOX, 256)], dtype="uint8"), ValueError, "does not fit uint8"),
        (dict(shapes=[(BOX, 2.5)]), ValueError, "whole number"),
        (dict(shapes=[BOX], fill=-1), ValueError, "fill -1 does not fit uint8"),
        (dict(shapes=[BOX], dtype="float32"), ValueError, "uint8, uint16, int32, uint32"),
        (dict(shapes=[BOX], transform=Affine.rotation(10)), ValueError, "rotated or sheared"),
        (dict(shapes=[BOX], transform=Affine.shear(5, 0)), ValueError, "rotated or sheared"),
        (dict(shapes=[BOX], transform=(0, 0, 0, 0, 1, 0)), ValueError, "pixel size is zero"),
        (dict(shapes=[BOX], transform="north up"), TypeError, "affine.Affine"),
        (dict(shapes=[BOX], out_shape=(0, 4)), ValueError, "out_shape"),
        (dict(shapes=[BOX], out=np.zeros((4, 4), dtype=np.int64)), ValueError, "dtype uint8"),
    ],
)
def test_what_cannot_be_burned_is_refused_with_the_reason(arguments, error, words):
    arguments = {"out_shape": (4, 4), **arguments}
    if "out" in arguments:
        del arguments["out_shape"]
    with pytest.raises(error, match=words):
        nivrafill.rasterize(**arguments)


def as_geojson(polygon):
    # An empty ring first: the library would read a point for it.
    return {"type": "Feature", "geometry": {"type": "Polygon", "coordinates": [[], *polygon["coordinates"]]}}


def as_shapely(polygon):
    exterior, *holes = polygon["coordinates"]
    return shapely.geometry.Polygon(exterior, holes)


def as_rings(polygon):
    rings = [np.asarray(ring) for ring in polygon["coordinates"]]
    points = np.concatenate([*rings, [[1e9, 1e9]]])  # one point no ring takes
    return nivrafill.Rings(points, np.array([len(ring) for ring in rings], dtype=np.int32))


FORMS = {
    "geojson": [as_geojson],
    "shapely": [as_shapely],
    "mixed": [as_geojson, as_shapely, as_rings, lambda polygon: np.asarray(polygon["coordinates"][0])],
}


@pytest.mark.parametrize("forms", FORMS.values(), ids=FORMS.keys())
def test_many_shapes_in_one_call_burn_as_one_call_per_shape(forms):
    transform, shape = GRIDS[0]
    rng = np.random.default_rng(7)
    shapes = [forms[index % len(forms)](random_polygon(rng, transform, shape)) for index in range(24)]
    together = nivrafill.rasterize([(form, index + 1) for index, form in enumerate(shapes)], shape, transform)
    one_by_one = np.zeros(shape, dtype=np.uint8)
    for index, form in enumerate(shapes):
        nivrafill.rasterize([(form, index + 1)], transform=transform, out=one_by_one)
    np.testing.assert_array_equal(together, one_by_one)
    assert len(np.unique(together)) > len(shapes) // 2


class GeoFrame:
    """What rasterize reads of a GeoPandas GeoDataFrame: the active geometry
    column and columns by name."""

    def __init__(self, geometry, **columns):
        self.geometry = geometry
        self.columns = columns

    def __getitem__(self, name):
        return self.columns[name]


FRAME_BOXES = [shapely.geometry.box(0, 0, 2, 2), shapely.geometry.box(3, 3, 5, 5)]


@pytest.mark.parametrize(
    "shapes, values, expected",
    [
        (GeoFrame(FRAME_BOXES, code=np.array([7, 9])), "code", (7, 9)),
        (GeoFrame(FRAME_BOXES), None, (1, 1)),
        (GeoFrame(FRAME_BOXES), [4, 5], (4, 5)),
        (FRAME_BOXES, np.array([4.0, 5.0]), (4, 5)),
        ([(FRAME_BOXES[0], 3), (FRAME_BOXES[1], 6)], None, (3, 6)),
    ],
    ids=["frame column", "frame default", "frame values", "geometries with values", "pairs"],
)
def test_values_come_from_pairs_a_column_or_a_sequence(shapes, values, expected):
    burned = nivrafill.rasterize(shapes, (6, 6), (1, 0, 0, 0, 1, 0), values=values)
    assert (burned[1, 1], burned[4, 4]) == expected and burned[0, 5] == 0


@pytest.mark.parametrize(
    "shapes, values, words",
    [
        (FRAME_BOXES, "code", "names a column"),
        (FRAME_BOXES, [1, 2, 3], "one value per shape"),
        (GeoFrame(FRAME_BOXES, code=np.array([1.5, 2])), "code", "whole number"),
        (GeoFrame(FRAME_BOXES), [True, False], "whole number"),
        (FRAME_BOXES, [1, MAX + 1], "24-bit pixel"),
    ],
)
def test_values_that_cannot_be_burned_are_refused(shapes, values, words):
    with pytest.raises(ValueError, match=words):
        nivrafill.rasterize(shapes, (6, 6), (1, 0, 0, 0, 1, 0), values=values, dtype="uint32")


ONE_SQUARE = np.array([[0, 0], [2, 0], [2, 2], [0, 2]], dtype=float)


@pytest.mark.parametrize(
    "points, counts, shape_rings, colors, words",
    [
        (ONE_SQUARE, [4], [1, 1], [1, 2], "rings"),
        (ONE_SQUARE, [4, 1], [1], [1], "rings"),
        (ONE_SQUARE, [5], [1], [1], "more points"),
        (ONE_SQUARE, [4, 0], [2, -1], [1, 1], "negative"),
        (ONE_SQUARE, [4], [1], [1, 2], "one colour per shape"),
    ],
    ids=["too few rings", "too many rings", "too few points", "negative rings", "colours"],
)
def test_shapes_that_do_not_add_up_are_refused_before_drawing(points, counts, shape_rings, colors, words):
    pixels = np.zeros((4, 4, 3), dtype=np.uint8)
    with nivrafill.Context() as context:
        context.init_bitmap(pixels)
        context.set_matrix(1, 1, 0, 0)
        with pytest.raises(ValueError, match=words):
            context.fill_shapes(points, *(np.array(a, dtype=np.int32) for a in (counts, shape_rings, colors)))
    assert not pixels.any()
