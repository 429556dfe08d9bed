"""nivrafill.rasterize against rasterio.features.rasterize, and the values it carries."""

import copy
import warnings

import numpy as np
import pytest
import shapely.geometry
from affine import Affine

import nivrafill

rasterio_features = pytest.importorskip("rasterio.features")
MergeAlg = pytest.importorskip("rasterio.enums").MergeAlg

MAX = 2**24 - 1
UNIT = (1, 0, 0, 0, 1, 0)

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
    """The polygon with each vertex moved to the centre of its pixel, as the library's own rule rounds it."""
    # The library's matrix for the grid: pixel (c, r) is centred on its device point (c, r).
    scale_x, scale_y, offset_x, offset_y = nivrafill.raster._pixel_transform(transform)
    offset_x, offset_y = offset_x - 0.5, offset_y - 0.5
    rings = []
    for ring in polygon["coordinates"]:
        ring = np.asarray(ring)
        columns = np.floor(ring[:, 0] * scale_x + offset_x + 0.5)
        rows = np.floor(ring[:, 1] * scale_y + offset_y + 0.5)
        xs, ys = transform * (columns + 0.5, rows + 0.5)
        rings.append(np.column_stack([xs, ys]).tolist())
    return {"type": "Polygon", "coordinates": rings}


@pytest.mark.parametrize("grid", range(len(GRIDS)))
def test_the_librarys_own_rule_lies_between_the_centre_rule_and_all_touched(grid):
    transform, shape = GRIDS[grid]
    rng = np.random.default_rng(grid)
    for _ in range(40):
        polygon = random_polygon(rng, transform, shape)
        ours = nivrafill.rasterize([polygon], shape, transform=transform, pixel_rule="ends").astype(bool)
        # The library rounds vertices to pixel centres first; the peers see
        # the same rounded polygon.
        rounded = snapped(polygon, transform)
        again = nivrafill.rasterize([rounded], shape, transform=transform, pixel_rule="ends")
        np.testing.assert_array_equal(ours, again.astype(bool))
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
    ours = nivrafill.rasterize(apart, (100, 100), transform=transform, dtype="uint32")
    theirs = rasterio_features.rasterize(apart, (100, 100), transform=transform, dtype="uint32")
    inside = theirs != 0
    np.testing.assert_array_equal(ours[inside], theirs[inside])
    assert set(np.unique(ours)) == {0, 7, 65536, MAX}

    overlapping = [(shapely.geometry.box(10, 10, 60, 60), 1), (shapely.geometry.box(40, 40, 90, 90), 2)]
    assert nivrafill.rasterize(overlapping, (100, 100), transform=transform)[50, 50] == 2


@pytest.mark.parametrize(
    "dtype, value",
    [
        ("uint8", 255),
        ("uint16", 65535),
        ("int32", MAX),
        ("uint32", 2**32 - 1),
        ("int32", -(2**31)),
        ("int8", -128),
        ("int64", 2**40 + 3),
        ("float32", -0.25),
        ("float64", 1e300),
    ],
)
def test_the_largest_values_travel_whole(dtype, value):
    burned = nivrafill.rasterize([(shapely.geometry.box(1, 1, 3, 3), value)], (5, 5), transform=UNIT, dtype=dtype)
    assert burned.dtype == np.dtype(dtype)
    assert burned[2, 2] == value and burned[0, 0] == 0


@pytest.mark.parametrize(
    "dtype, fill",
    [("int32", -1), ("uint32", 2**32 - 1), ("uint8", 255), ("uint16", 3)],
)
def test_any_fill_the_dtype_holds_even_beyond_the_pixel(dtype, fill):
    # A shape of value 0 and one of the fill's own low bytes stay told apart.
    shapes = [(shapely.geometry.box(0, 0, 1, 1), 0), (shapely.geometry.box(4, 4, 5, 5), fill & 0xFF)]
    burned = nivrafill.rasterize(shapes, (6, 6), transform=UNIT, fill=fill, dtype=dtype)
    assert burned[0, 0] == 0 and burned[4, 4] == fill & 0xFF and burned[3, 0] == fill


def test_each_result_is_an_array_of_its_own():
    # The working bitmap is reused from call to call; the results are not.
    first = nivrafill.rasterize([(shapely.geometry.box(0, 0, 2, 2), 5)], (4, 4), transform=UNIT)
    kept = first.copy()
    nivrafill.rasterize([(shapely.geometry.box(0, 0, 4, 4), 9)], (4, 4), transform=UNIT)
    np.testing.assert_array_equal(first, kept)


@pytest.mark.parametrize("dtype", ["uint8", "int16", "uint32", "int64", "float32", "float64"])
@pytest.mark.parametrize("merge_alg", [MergeAlg.replace, MergeAlg.add])
def test_out_is_written_in_place_as_rasterio_writes_it(dtype, merge_alg):
    shapes = [(shapely.geometry.box(0, 0, 2.4, 2.4), 0), (shapely.geometry.box(1, 1, 4, 4), 3)]
    ours, theirs = (np.full((6, 6), 9, dtype=dtype)[:, ::-1] for _ in range(2))  # not C-contiguous either
    result = nivrafill.rasterize(shapes, transform=UNIT, out=ours, merge_alg=merge_alg)
    rasterio_features.rasterize(shapes, transform=UNIT, out=theirs, merge_alg=merge_alg)
    assert result is ours
    np.testing.assert_array_equal(ours, theirs)
    assert (ours[5, :] == 9).all()


def test_a_bare_geometry_burns_the_default_value_and_six_numbers_equal_an_affine():
    ring = [(0, 0), (4, 0), (4, 4), (0, 0)]
    shapes = [{"type": "Polygon", "coordinates": [ring]}, ring[:2]]  # a pair of points is a ring, not a pair
    with pytest.warns(UserWarning, match=r"shape \[\(0, 0\), \(4, 0\)\] at index 1"):
        with_affine = nivrafill.rasterize(shapes, (5, 5), transform=Affine(1, 0, 0, 0, 1, 0), default_value=3)
    shapes = shapes[:1]
    with_numbers = nivrafill.rasterize(shapes, (5, 5), transform=UNIT, default_value=3)
    np.testing.assert_array_equal(with_affine, with_numbers)
    assert set(np.unique(with_affine)) == {0, 3}


def test_a_transform_where_rasterio_has_fill_is_still_taken_with_a_warning():
    shapes = [(shapely.geometry.box(0, 0, 2, 2), 4)]
    with pytest.warns(DeprecationWarning, match="transform="):
        earlier = nivrafill.rasterize(shapes, (4, 4), Affine(1, 0, 0, 0, -1, 4))
    np.testing.assert_array_equal(earlier, nivrafill.rasterize(shapes, (4, 4), transform=Affine(1, 0, 0, 0, -1, 4)))


BOX = shapely.geometry.box(0, 0, 1, 1)


EMPTY = {"type": "Polygon", "coordinates": []}


@pytest.mark.parametrize(
    "arguments",
    [
        dict(shapes=[(BOX, 256)], dtype="uint8"),
        dict(shapes=[(BOX, -1)], dtype="uint16"),
        dict(shapes=[(BOX, 2.5)], dtype="int32"),
        dict(shapes=[BOX], fill=-1, dtype="uint8"),
        dict(shapes=[BOX], default_value=1.5, dtype="uint8"),
        dict(shapes=[BOX], dtype="complex64"),
        dict(shapes=[BOX], out_shape=(0, 4)),
        dict(shapes=[BOX], out_shape=(4, 4, 1)),
        dict(shapes=[BOX], out_shape=None),
        dict(shapes=[(BOX, 300)], out=np.zeros((4, 4), dtype=np.uint8)),
        dict(shapes=[BOX], out=np.zeros((4, 4), dtype=np.complex64)),
        dict(shapes=[EMPTY, {"type": "LineString", "coordinates": [(0, 0)]}, {"type": "Circle"}, None]),
    ],
)
def test_bad_input_raises_and_warns_as_rasterio_does(arguments):
    arguments = {"out_shape": (4, 4), **arguments}
    if "out" in arguments:
        del arguments["out_shape"]
    warned = []
    for rasterize in (nivrafill.rasterize, rasterio_features.rasterize):
        with warnings.catch_warnings(record=True) as caught, pytest.raises(ValueError):
            warnings.simplefilter("always")
            rasterize(**arguments)
        warned.append([str(w.message) for w in caught if issubclass(w.category, UserWarning)])
    assert warned[0] == warned[1]


SQUARE = shapely.geometry.box(0, 0, 2, 2)


def bands(dtype="uint8", shape=(2, 4, 4)):
    return np.full(shape, 9, dtype=dtype)


@pytest.mark.parametrize(
    "arguments",
    [
        dict(shapes=[SQUARE, {"type": "Polygon", "coordinates": None}]),
        dict(shapes=[{"type": "GeometryCollection", "geometries": None}]),
        dict(out_shape=(2.5, 3.7)),
        dict(out_shape=("5", "5")),
        dict(out_shape=(True, True)),
        dict(out_shape=(np.int64(4), np.int32(4))),
        dict(transform="100010"),
        dict(transform=list("100010")),
        dict(transform=(True, False, False, False, True, False)),
        dict(shapes=[(SQUARE, np.array([3]))]),
        dict(shapes=[(SQUARE, np.array([[2.5]]))]),
        dict(out=bands()),
        dict(out=bands(), merge_alg=MergeAlg.add),
        dict(out=bands("int16", (2, 8, 4))[:, ::2]),
        dict(out=bands(shape=(0, 4, 4))),
        dict(out=bands(shape=(1, 1, 4, 4))),
        dict(out=bands()[0].view(np.matrix)),
        dict(out=bands()[0].view(np.matrix), merge_alg=MergeAlg.add),
    ],
    ids=[
        *("coordinates None", "geometries None", "out_shape floats", "out_shape strs", "out_shape bools"),
        *("out_shape numpy ints", "transform str", "transform strs", "transform bools"),
        *("value array", "value 2-D array", "3-D out", "3-D out add", "3-D strided out", "3-D out of no band"),
        *("4-D out", "matrix out", "matrix out add"),
    ],
)
def test_odd_arguments_burn_or_raise_as_rasterio(arguments):
    results = []
    for rasterize in (nivrafill.rasterize, rasterio_features.rasterize):
        given = {"shapes": [(SQUARE, 2), (SQUARE, 3)], "out_shape": (4, 4), **copy.deepcopy(arguments)}
        if "out" in given:
            del given["out_shape"]
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            try:
                burned = rasterize(**given)
            except Exception as error:  # noqa: BLE001 - the type is what is compared
                results.append(type(error))
                continue
        assert burned is given.get("out", burned)
        results.append((type(burned), burned.dtype, np.asarray(burned).tolist()))
    assert results[0] == results[1]


HUGE = 1e308
HUGE_SQUARE = {"type": "Polygon", "coordinates": [[(-HUGE, -HUGE), (HUGE, -HUGE), (HUGE, HUGE), (-HUGE, HUGE)]]}
STEEP_LINE = {"type": "LineString", "coordinates": [(1.5, -HUGE), (2.5, HUGE)]}


@pytest.mark.parametrize(
    "arguments, holds",
    [
        (dict(shapes=[(SQUARE, 258)], out=np.zeros((4, 4), dtype=">u2")), lambda burned: burned[1, 1] == 258),
        (dict(shapes=[(SQUARE, 2**53 + 1)], dtype="int64"), lambda burned: burned[1, 1] == 2**53 + 1),
        (dict(shapes=[(SQUARE, 2**63 - 1)], dtype="int64"), lambda burned: burned[1, 1] == 2**63 - 1),
        (dict(shapes=[HUGE_SQUARE]), lambda burned: burned.all()),
        (dict(shapes=[HUGE_SQUARE], all_touched=True), lambda burned: burned.all()),
        (dict(shapes=[STEEP_LINE], all_touched=True), lambda burned: burned.any(axis=1).all()),
    ],
    ids=["big-endian out", "2**53 + 1", "2**63 - 1", "huge square", "huge square touched", "steep line"],
)
def test_where_rasterio_errs_the_answer_is_sound(arguments, holds):
    """rasterio writes 513 for 258 into a big-endian out, rounds integers
    beyond 2**53, burns nothing of a square of +-1e308 and never ends the
    steep line with all_touched (not run here)."""
    arguments = {"out_shape": (4, 4), **arguments}
    if "out" in arguments:
        del arguments["out_shape"]
    assert holds(nivrafill.rasterize(**arguments))


@pytest.mark.parametrize("merge_alg", [MergeAlg.replace, MergeAlg.add])
def test_a_read_only_out_is_refused_untouched(merge_alg):
    # rasterio writes into it.
    out = np.zeros((4, 4), dtype=np.uint8)
    out.flags.writeable = False
    with pytest.raises(ValueError, match="read-only"):
        nivrafill.rasterize([SQUARE], out=out, merge_alg=merge_alg)
    assert not out.any()


def test_an_invalid_shape_warns_naming_it_and_the_others_are_burned():
    with pytest.warns(UserWarning, match=r"Invalid or empty shape .*'coordinates': \[\]. at index 1"):
        burned = nivrafill.rasterize([(BOX, 2), (EMPTY, 3), (shapely.geometry.Polygon(), 4)], (2, 2), transform=UNIT)
    assert burned.tolist() == [[2, 0], [0, 0]]


@pytest.mark.parametrize(
    "arguments, error, words",
    [
        (dict(transform=Affine.rotation(10)), ValueError, "rotated or sheared"),
        (dict(transform=Affine.shear(5, 0)), ValueError, "rotated or sheared"),
        (dict(transform=(0, 0, 0, 0, 1, 0)), ValueError, "pixel size is zero"),
        (dict(transform="north up"), TypeError, "affine.Affine"),
        (dict(merge_alg="max"), ValueError, "MergeAlg.replace or MergeAlg.add"),
        (dict(pixel_rule="ends", all_touched=True), ValueError, "does not go with"),
        (dict(pixel_rule="edges"), ValueError, "'ends', 'centres', 'touched'"),
    ],
)
def test_what_the_library_cannot_burn_is_refused_with_the_reason(arguments, error, words):
    with pytest.raises(error, match=words):
        nivrafill.rasterize([BOX], (4, 4), **arguments)


def as_geojson(polygon):
    # An empty hole: the library would read a point for it.
    return {"type": "Feature", "geometry": {"type": "Polygon", "coordinates": [*polygon["coordinates"], []]}}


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
    "rings": [as_rings],
    "mixed": [as_geojson, as_shapely, as_rings, lambda polygon: np.asarray(polygon["coordinates"][0])],
}


@pytest.mark.parametrize("forms", FORMS.values(), ids=FORMS.keys())
def test_many_shapes_in_one_call_burn_as_one_call_per_shape(forms):
    transform, shape = GRIDS[0]
    rng = np.random.default_rng(7)
    shapes = [forms[index % len(forms)](random_polygon(rng, transform, shape)) for index in range(24)]
    together = nivrafill.rasterize([(form, index + 1) for index, form in enumerate(shapes)], shape, transform=transform)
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
    burned = nivrafill.rasterize(shapes, (6, 6), transform=UNIT, values=values)
    assert (burned[1, 1], burned[4, 4]) == expected and burned[0, 5] == 0


@pytest.mark.parametrize(
    "shapes, values, words",
    [
        (FRAME_BOXES, "code", "names a column"),
        (FRAME_BOXES, [1, 2, 3], "one value per shape"),
        (GeoFrame(FRAME_BOXES, code=np.array([1.5, 2])), "code", "cannot be cast to specified dtype: uint32"),
        (GeoFrame(FRAME_BOXES), ["a", "b"], "shape values dtype must be one of"),
        (FRAME_BOXES, [1, 2**32], "cannot be cast to specified dtype: uint32"),
    ],
)
def test_values_that_cannot_be_burned_are_refused(shapes, values, words):
    with pytest.raises(ValueError, match=words):
        nivrafill.rasterize(shapes, (6, 6), transform=UNIT, values=values, dtype="uint32")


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


def jittered_cells(rng, transform, shape, cells=(9, 12)):
    """Quadrilaterals over a jittered lattice, covering the grid and more:
    neighbours share their edges exactly, vertices fall anywhere in pixels."""
    height, width = shape
    rows, columns = cells
    row_lines = np.linspace(-2, height + 2, rows + 1)
    column_lines = np.linspace(-2, width + 2, columns + 1)
    lattice_columns, lattice_rows = np.meshgrid(column_lines, row_lines)
    lattice_columns[1:-1, 1:-1] += rng.uniform(-1.5, 1.5, (rows - 1, columns - 1))
    lattice_rows[1:-1, 1:-1] += rng.uniform(-1.5, 1.5, (rows - 1, columns - 1))
    xs, ys = transform * (lattice_columns, lattice_rows)
    polygons = []
    for r in range(rows):
        for c in range(columns):
            corners = [(r, c), (r, c + 1), (r + 1, c + 1), (r + 1, c), (r, c)]
            polygons.append({"type": "Polygon", "coordinates": [[(xs[p], ys[p]) for p in corners]]})
    return polygons


@pytest.mark.parametrize("grid", range(len(GRIDS)))
def test_neighbours_partition_the_grid_as_rasterio_burns_them(grid):
    transform, shape = GRIDS[grid]
    cells = jittered_cells(np.random.default_rng(grid), transform, shape)
    ids = [(cell, index + 1) for index, cell in enumerate(cells)]
    ours = nivrafill.rasterize(ids, shape, transform=transform, dtype="uint16")
    theirs = rasterio_features.rasterize(ids, shape, transform=transform, dtype="uint16")
    assert np.mean(ours == theirs) >= 0.999
    # Every pixel is claimed by exactly one cell, whatever their order.
    claims = nivrafill.rasterize(cells, shape, transform=transform, merge_alg="add")
    assert (claims == 1).all()
    np.testing.assert_array_equal(ours, nivrafill.rasterize(ids[::-1], shape, transform=transform, dtype="uint16"))
    touched = nivrafill.rasterize(ids, shape, transform=transform, dtype="uint16", all_touched=True)
    assert np.mean(touched == rasterio_features.rasterize(ids, shape, transform=transform, all_touched=True)) >= 0.999


def random_lines_and_points(rng, transform, shape, on_pixel_borders):
    height, width = shape
    geometries = []
    for kind in ("LineString", "MultiLineString", "MultiPoint", "Point"):
        for _ in range(6):
            count = rng.integers(2, 7)
            columns, rows = rng.uniform(-4, width + 4, count), rng.uniform(-4, height + 4, count)
            if on_pixel_borders:
                columns, rows = np.round(columns), np.round(rows)
            points = list(zip(*(transform * (columns, rows))))
            coordinates = {
                "LineString": points,
                "MultiLineString": [points[:2], points[1:]],
                "MultiPoint": points,
                "Point": points[0],
            }[kind]
            geometries.append({"type": kind, "coordinates": coordinates})
    # A segment wholly off the grid between two that burn the same pixel: both add there.
    off_between = [(10.4, -0.3), (1.0, 8.1), (2.2, -0.3), (-0.8, 9.1), (-1.7, -1.2), (11.2, 9.0)]
    geometries.append({"type": "LineString", "coordinates": [transform * point for point in off_between]})
    return geometries


@pytest.mark.parametrize("merge_alg", [MergeAlg.replace, MergeAlg.add])
@pytest.mark.parametrize("all_touched", [False, True], ids=["centres", "all touched"])
def test_shapes_read_in_many_blocks_burn_as_those_read_at_once(all_touched, merge_alg):
    """Enough GeoJSON shapes that their polygons' pixels are found on a second
    thread while later shapes are read, with lines, points and a skipped
    shape among them: the same array as their shapely twins, read at once."""
    transform, shape = Affine(0.1, 0, -2, 0, -0.1, 30), (250, 330)
    rng = np.random.default_rng(3)
    geometries = jittered_cells(rng, transform, shape, cells=(50, 66))
    for index, line in enumerate(random_lines_and_points(rng, transform, shape, False)):
        geometries.insert(index * 130, line)
    geometries.insert(1700, {"type": "Polygon", "coordinates": []})
    values = rng.integers(1, 60000, len(geometries)).tolist()
    arguments = dict(transform=transform, all_touched=all_touched, merge_alg=merge_alg, dtype="uint32")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        ours = nivrafill.rasterize(list(zip(geometries, values)), shape, **arguments)
        twins = [shapely.geometry.shape(geometry) for geometry in geometries]
        np.testing.assert_array_equal(ours, nivrafill.rasterize(list(zip(twins, values)), shape, **arguments))
        theirs = rasterio_features.rasterize(list(zip(geometries, values)), shape, **arguments)
    assert np.mean(ours == theirs) >= 0.999


@pytest.mark.parametrize("on_pixel_borders", [False, True], ids=["anywhere", "on pixel borders"])
@pytest.mark.parametrize("all_touched", [False, True], ids=["bresenham", "all touched"])
@pytest.mark.parametrize("merge_alg", [MergeAlg.replace, MergeAlg.add])
def test_lines_and_points_burn_the_pixels_rasterio_burns(on_pixel_borders, all_touched, merge_alg):
    transform, shape = GRIDS[1]
    rng = np.random.default_rng(11)
    for geometry in random_lines_and_points(rng, transform, shape, on_pixel_borders):
        arguments = dict(transform=transform, all_touched=all_touched, merge_alg=merge_alg)
        ours = nivrafill.rasterize([geometry], shape, **arguments)
        theirs = rasterio_features.rasterize([geometry], shape, **arguments)
        np.testing.assert_array_equal(ours, theirs, err_msg=str(geometry))


class Located:
    """An object that only offers __geo_interface__."""

    def __init__(self, geometry):
        self.__geo_interface__ = geometry


def mixed_kinds(rng, transform, shape):
    polygons = [random_polygon(rng, transform, shape) for _ in range(4)]
    lines = random_lines_and_points(rng, transform, shape, False)[::5]
    collection = {"type": "GeometryCollection", "geometries": [polygons[0], *lines[:2]]}
    # Parts that overlap burn their value over the overlap, and add it twice there.
    overlapping = {"type": "MultiPolygon", "coordinates": [p["coordinates"] for p in polygons[1:3]]}
    return [collection, overlapping, Located(polygons[3]), *lines[2:]]


@pytest.mark.parametrize("dtype", ["uint8", "int16", "uint32", "int32", "float32", "float64", "int64"])
@pytest.mark.parametrize("merge_alg", [MergeAlg.replace, MergeAlg.add, "add"])
@pytest.mark.parametrize("all_touched", [False, True])
def test_every_kind_dtype_and_merge_burns_as_rasterio(dtype, merge_alg, all_touched):
    transform, shape = GRIDS[0]
    rng = np.random.default_rng(5)
    shapes = mixed_kinds(rng, transform, shape) + [random_polygon(rng, transform, shape) for _ in range(8)]
    low = -100 if np.dtype(dtype).kind in "if" else 0
    values = rng.integers(low, 100, len(shapes)) + (0.5 if np.dtype(dtype).kind == "f" else 0)
    pairs = list(zip(shapes, values.tolist()))
    arguments = dict(transform=transform, all_touched=all_touched, dtype=dtype)
    ours = nivrafill.rasterize(pairs, shape, merge_alg=merge_alg, **arguments)
    their_merge = MergeAlg(merge_alg.upper()) if isinstance(merge_alg, str) else merge_alg
    theirs = rasterio_features.rasterize(pairs, shape, merge_alg=their_merge, **arguments)
    assert ours.dtype == theirs.dtype
    np.testing.assert_array_equal(ours, theirs)
    # shapely geometries burn as their GeoJSON does.
    geometries = [shapely.geometry.shape(getattr(s, "__geo_interface__", s)) for s in shapes]
    as_shapely_pairs = list(zip(geometries, values.tolist()))
    np.testing.assert_array_equal(ours, nivrafill.rasterize(as_shapely_pairs, shape, merge_alg=merge_alg, **arguments))


def test_the_dtype_by_default_is_the_smallest_rasterio_chooses():
    # Plain ints and floats are split from their shapes in one compiled pass;
    # bools and ints beyond int64 one by one.
    cases = (([1, 200], 0), ([1, 70000], 0), ([-1, 5], 0), ([1, 2], -40000), ([0.5], 0), ([1, 2.5], 0),
             ([2**40, 3], 0), ([True, 2], 0), ([2**63, 1], 0))
    for values, fill in cases:
        shapes = [(BOX, value) for value in values]
        ours = nivrafill.rasterize(shapes, (2, 2), fill=fill)
        theirs = rasterio_features.rasterize(shapes, (2, 2), fill=fill)
        assert ours.dtype == theirs.dtype, values
        np.testing.assert_array_equal(ours, theirs)


@pytest.mark.parametrize("offset", [0.0, 0.005, -0.01, 0.02, -0.3])
def test_all_touched_polygons_edges_on_pixel_borders_as_rasterio(offset):
    # Edges along, or within a hair of, pixel borders: the counties' data has many.
    border = 3 + offset
    shapes = [
        {"type": "Polygon", "coordinates": [[(1.3, 1.3), (5.7, 1.3), (5.7, border), (1.3, border), (1.3, 1.3)]]},
        {"type": "Polygon", "coordinates": [[(border, 4.2), (6.5, 4.2), (6.5, 7.4), (border, 7.4), (border, 4.2)]]},
    ]
    for merge_alg in (MergeAlg.replace, MergeAlg.add):
        ours = nivrafill.rasterize(shapes, (8, 8), transform=UNIT, all_touched=True, merge_alg=merge_alg)
        theirs = rasterio_features.rasterize(shapes, (8, 8), transform=UNIT, all_touched=True, merge_alg=merge_alg)
        np.testing.assert_array_equal(ours, theirs)



# Grids for shapes given in pixel coordinates (column, row): the reviewer's
# 0.5 x 2 from (12.25, 0), unit grids north-up, south-up and east to west.
EDGE_GRIDS = {
    "0.5x2": Affine(0.5, 0, 12.25, 0, -2, 0),
    "north-up": Affine(1, 0, 0, 0, -1, 9),
    "south-up": Affine(1, 0, 0, 0, 1, 0),
    "east-to-west": Affine(-1, 0, 10, 0, -1, 9),
}
HAIR = 1e-9
CENTRE_ROWS_BOX = [(1.2, 1.5), (5.7, 1.5), (5.7, 5.5), (1.2, 5.5)]
# Rings in pixel coordinates, unclosed; GDAL's centres are at half pixels.
EDGE_SHAPES = {
    "box, top and bottom on centre rows": [CENTRE_ROWS_BOX],
    "the same box the other way round": [CENTRE_ROWS_BOX[::-1]],
    "box on the first and last centre rows": [[(0.3, 0.5), (9.5, 0.5), (9.5, 8.5), (0.3, 8.5)]],
    "box on pixel borders": [[(1, 1), (6, 1), (6, 5), (1, 5)]],
    "box a hair inside centre rows": [[(1.2, 1.5 + HAIR), (5.7, 1.5 + HAIR), (5.7, 5.5 - HAIR), (1.2, 5.5 - HAIR)]],
    "box a hair outside centre rows": [[(1.2, 1.5 - HAIR), (5.7, 1.5 - HAIR), (5.7, 5.5 + HAIR), (1.2, 5.5 + HAIR)]],
    "box with its corners on centres": [[(1.5, 1.5), (5.5, 1.5), (5.5, 5.5), (1.5, 5.5)]],
    "box with its corners a hair off centres": [
        [(1.5 - HAIR, 1.5 + HAIR), (5.5 + HAIR, 1.5 - HAIR), (5.5 - HAIR, 5.5 - HAIR), (1.5 + HAIR, 5.5 + HAIR)]
    ],
    "hole, top and bottom on centre rows": [
        [(0.3, 0.5), (8.6, 0.5), (8.6, 7.5), (0.3, 7.5)],
        [(2.2, 2.5), (5.5, 2.5), (5.5, 5.5), (2.2, 5.5)],
    ],
    "hole on the outside's centre rows, the other way round": [
        [(0.3, 1.5), (8.6, 1.5), (8.6, 6.5), (0.3, 6.5)],
        [(2.5, 1.5), (2.5, 6.5), (5.5, 6.5), (5.5, 1.5)],
    ],
    "staircase": [[(1, 1.5), (6, 1.5), (6, 3.5), (3.5, 3.5), (3.5, 6.5), (1, 6.5)]],
    "comb": [
        [(0.5, 0.5), (8.5, 0.5), (8.5, 6.5), (6.5, 6.5), (6.5, 2.5), (4.5, 2.5), (4.5, 6.5), (2.5, 6.5),
         (2.5, 3.5), (0.5, 3.5)]
    ],
    "diamond on centres": [[(4.5, 0.5), (7.5, 3.5), (4.5, 6.5), (1.5, 3.5)]],
    "diamond on pixel corners": [[(4, 0), (7, 3), (4, 6), (1, 3)]],
    "diamond a hair off centres": [[(4.5 + HAIR, 0.5 - HAIR), (7.5 + HAIR, 3.5), (4.5, 6.5 + HAIR), (1.5 - HAIR, 3.5)]],
    "bow-tie with edges on centre rows": [[(1, 1.5), (6, 1.5), (1, 5.5), (6, 5.5)]],
    "bow-tie crossing on a centre": [[(1.5, 1.5), (7.5, 5.5), (7.5, 1.5), (1.5, 5.5)]],
    "bow-tie on centres, edges on centre rows": [[(1.5, 1.5), (7.5, 1.5), (1.5, 5.5), (7.5, 5.5)]],
    "edges on centre rows past the grid": [[(-3, 2.5), (14, 2.5), (14, 8.5), (-3, 8.5)]],
    "edges on centre rows above and below the grid": [[(2.2, -1.5), (6.6, -1.5), (6.6, 10.5), (2.2, 10.5)]],
    "lowest vertex repeated": [[(1, 1.5), (6, 1.5), (6, 5.5), (6, 5.5), (1, 5.5)]],
    "flat ring on a centre row": [[(1, 3.5), (6, 3.5), (3, 3.5)]],
    # Its edge crosses row 6 less than a rounding left of column 0's centre.
    "crossing a rounding beside a centre": [[(0.5, 6.5 - HAIR), (3.2, 6.2), (3.2, 8.7), (0.5 - HAIR, 10)]],
}


@pytest.mark.parametrize("merge_alg", [MergeAlg.replace, MergeAlg.add])
@pytest.mark.parametrize("all_touched", [False, True], ids=["centres", "all touched"])
@pytest.mark.parametrize("grid", EDGE_GRIDS)
@pytest.mark.parametrize("name", EDGE_SHAPES)
def test_edges_and_vertices_on_centres_and_borders_burn_as_rasterio(name, grid, all_touched, merge_alg):
    transform = EDGE_GRIDS[grid]
    closed = [[transform * point for point in ring + ring[:1]] for ring in EDGE_SHAPES[name]]
    # rasterio closes an open ring: GDAL judges its direction closed.
    forms = [closed] + ([[ring[:-1] for ring in closed]] if min(map(len, closed)) > 4 else [])
    for rings in forms:
        shape = ({"type": "Polygon", "coordinates": rings}, 3)
        arguments = dict(out_shape=(9, 10), transform=transform)
        ours = nivrafill.rasterize([shape], all_touched=all_touched, merge_alg=merge_alg, **arguments)
        theirs = rasterio_features.rasterize([shape], all_touched=all_touched, merge_alg=merge_alg, **arguments)
        if merge_alg == MergeAlg.add:
            # GDAL's fill burns the centres on some horizontal edges twice:
            # once along the edge, once between the crossings (a hole's edge,
            # or any such edge of a ring on a south-up or east-to-west grid),
            # and adds there twice. The library's runs cover a pixel once.
            twice = rasterio_features.rasterize([shape], merge_alg=merge_alg, **arguments)
            theirs -= twice - rasterio_features.rasterize([shape], **arguments)
        np.testing.assert_array_equal(ours, theirs)


def test_neighbours_both_burn_the_centre_row_their_shared_edge_lies_on():
    # GDAL burns the row for the upper one along its lower edge and for the
    # lower one between its crossings.
    upper = shapely.geometry.box(1.2, 3.5, 6.7, 7.2)
    lower = shapely.geometry.box(1.2, 0.3, 6.7, 3.5)
    arguments = dict(out_shape=(8, 8), transform=Affine(1, 0, 0, 0, -1, 8), merge_alg=MergeAlg.add)
    ours = nivrafill.rasterize([upper, lower], **arguments)
    np.testing.assert_array_equal(ours, rasterio_features.rasterize([upper, lower], **arguments))
    assert (ours[4, 1:7] == 2).all()


def test_the_reviewers_box_burns_the_row_its_bottom_edge_lies_on():
    box = {"type": "Polygon", "coordinates": [[[14.5, 1], [17.75, 1], [17.75, -5], [14.5, -5], [14.5, 1]]]}
    arguments = dict(out_shape=(4, 14), transform=Affine(0.5, 0, 12.25, 0, -2, 0))
    ours = nivrafill.rasterize([box], **arguments)
    np.testing.assert_array_equal(ours, rasterio_features.rasterize([box], **arguments))
    assert ours[2, 5:11].all() and not ours[3].any()


# Sums that leave the dtype's range part way: GDAL holds each addition to the
# range (30000 + 30000 - 30000 is 2767 in int16), and adds the values as
# given to float32 sums.
ADDED_VALUES = {
    "uint8": [200, 100, 3, 250, 1],
    "int16": [30000, 30000, -30000, 5, 1],
    "uint16": [60000, 6000, 1, 2, 3],
    "int32": [2**31 - 10, 20, -(2**31) + 5, 3, -2],
    "uint32": [2**32 - 5, 10, 1, 2, 3],
    "int64": [2**40, 3, -(2**41), -5, 3],
    "uint64": [2**40, 3, 1, 2, 3],
    "float32": [9731.1234567, 0.1111111, 1e30, -3.3, 1e38],
    "float64": [0.1, 0.2, 1e300, -0.3, 1e308],
}


@pytest.mark.parametrize("all_touched", [False, True])
@pytest.mark.parametrize("dtype", ADDED_VALUES)
def test_add_holds_each_addition_to_the_dtype_as_gdal_does(dtype, all_touched):
    shapes = [
        shapely.geometry.box(0, 0, 6, 6),
        shapely.geometry.box(2, 2, 8, 8),
        shapely.geometry.Point(3.5, 4.5),
        shapely.geometry.LineString([(0, 7.5), (8, 0.2), (1, 1)]),
        shapely.geometry.box(1.6, 1.6, 5, 5),
    ]
    pairs = list(zip(shapes, ADDED_VALUES[dtype]))
    kwargs = dict(transform=Affine(1, 0, 0, 0, -1, 8), dtype=dtype, all_touched=all_touched)
    ours = nivrafill.rasterize(pairs, (8, 8), merge_alg="add", **kwargs)
    theirs = rasterio_features.rasterize(pairs, (8, 8), merge_alg=MergeAlg.add, **kwargs)
    np.testing.assert_array_equal(ours.view(np.uint8), theirs.view(np.uint8))  # bit for bit, NaNs and all


def test_add_holds_64_bit_sums_to_the_range_where_gdal_wraps_them():
    # GDAL 3.6 turns 2^62 + 2^62 into -2^63 (and 2^63 + 2^63 into 0 in
    # uint64); the sums are held at the top instead.
    for dtype, value in (("int64", 2**62), ("uint64", 2**63)):
        pairs = [(shapely.geometry.box(0, 0, 2, 2), value)] * 2
        ours = nivrafill.rasterize(pairs, (2, 2), transform=UNIT, merge_alg="add", dtype=dtype)
        assert (ours == np.iinfo(dtype).max).all()
