"""The binding as a GIS user drives it, and the bitmap rules it enforces."""

import gc
import os
import re
import struct
import subprocess
import sys
from importlib import metadata
from pathlib import Path

import numpy as np
import pytest
import shapely.geometry

import nivrafill

RED = (255, 0, 0)
WHITE = (255, 255, 255)


def square(x0, y0, x1, y1):
    return np.array([[x0, y0], [x1, y0], [x1, y1], [x0, y1]], dtype=float)


def red_mask(canvas):
    return np.all(canvas.rgb == RED, axis=2)


class ShapelyLike:
    """exterior and interiors with .coords, as shapely's Polygon has them."""

    class Ring:
        def __init__(self, coords):
            self.coords = coords

    def __init__(self, exterior, *interiors):
        self.exterior = self.Ring(exterior)
        self.interiors = [self.Ring(ring) for ring in interiors]


def test_bbox_square_lands_on_exact_pixels_in_blue_green_red_order():
    canvas = nivrafill.Canvas(11, 11, bbox=(0, 0, 10, 10))
    canvas.fill(square(2, 2, 5, 5), "#ff0000")
    expected = np.zeros((11, 11), dtype=bool)
    expected[5:9, 2:6] = True  # rows 5..8 (y up), columns 2..5
    np.testing.assert_array_equal(red_mask(canvas), expected)
    assert tuple(canvas.pixels[6, 3]) == (0, 0, 255)  # the library's own order
    assert tuple(canvas.pixels[0, 0]) == WHITE


@pytest.mark.parametrize(
    "polygon",
    [
        [square(0, 0, 6, 6), square(2, 2, 4, 4)],
        ShapelyLike(square(0, 0, 6, 6), square(2, 2, 4, 4)),
        {"type": "MultiPolygon", "coordinates": [[square(0, 0, 6, 6).tolist(), square(2, 2, 4, 4).tolist()]]},
    ],
    ids=["ring list", "shapely-like", "geojson mapping"],
)
def test_holes_stay_empty_whatever_the_polygon_form(polygon):
    canvas = nivrafill.Canvas(7, 7, bbox=(0, 0, 6, 6))
    canvas.fill(polygon, (255, 0, 0))
    mask = red_mask(canvas)
    assert mask.sum() == 49 - 1 and not mask[3, 3]
    assert nivrafill.point_in_polygon(1, 1, polygon) and not nivrafill.point_in_polygon(3, 3, polygon)


def test_geo_interface_is_read():
    class Feature:
        __geo_interface__ = {"type": "Polygon", "coordinates": [square(0, 0, 2, 2).tolist()]}

    canvas = nivrafill.Canvas(5, 5)
    canvas.fill(Feature(), "#ff0000")
    assert red_mask(canvas).sum() == 9


def test_outline_thin_and_thick():
    thin = nivrafill.Canvas(21, 21, bbox=(0, 0, 20, 20))
    thin.outline(square(5, 5, 15, 15), "#ff0000")
    thick = nivrafill.Canvas(21, 21, bbox=(0, 0, 20, 20))
    thick.outline(square(5, 5, 15, 15), "#ff0000", thick=True)
    assert red_mask(thin).sum() == 40
    assert red_mask(thick).sum() == 15 * 15 - 5 * 5
    # A later fill is solid again, not thick.
    thick.fill(square(9, 9, 11, 11), "#0000ff")
    assert np.all(thick.rgb[9:12, 9:12] == (0, 0, 255)) and np.all(thick.rgb[8, 8] == WHITE)


def test_a_canvas_draws_with_the_pixels_and_matrix_it_holds_at_each_call():
    canvas = nivrafill.Canvas(8, 8)
    canvas.fill(square(0, 0, 1, 1), "#ff0000")
    canvas.matrix = (1.0, 1.0, 4.0, 4.0)
    canvas.fill(square(0, 0, 1, 1), "#ff0000")
    assert red_mask(canvas)[:2, :2].all() and red_mask(canvas)[4:6, 4:6].all() and red_mask(canvas).sum() == 8
    first = canvas.pixels
    canvas.pixels = np.zeros_like(first)
    canvas.fill(square(-4, -4, -3, -3), "#ff0000")
    assert red_mask(canvas)[:2, :2].all() and red_mask(canvas).sum() == 4
    assert np.all(first[..., ::-1] == RED, axis=2).sum() == 8  # the first array is left as it was


def test_xor_twice_restores_the_bitmap():
    canvas = nivrafill.Canvas(8, 8, background="#123456")
    before = canvas.pixels.copy()
    canvas.fill(square(1, 1, 5, 5), "#00ff00", xor=True)
    assert not np.array_equal(canvas.pixels, before)
    canvas.fill(square(1, 1, 5, 5), "#00ff00", xor=True)
    np.testing.assert_array_equal(canvas.pixels, before)


def test_registered_pattern_opaque_and_transparent():
    nivrafill.register_pattern(4242, [[1, 1], [0, 0]])  # every other row
    opaque = nivrafill.Canvas(4, 4)
    opaque.fill(square(0, 0, 3, 3), "#ff0000", pattern=4242, pattern_color="#0000ff")
    see_through = nivrafill.Canvas(4, 4)
    see_through.fill(square(0, 0, 3, 3), "#ff0000", pattern=4242, pattern_color="#0000ff", transparent=True)
    assert np.all(opaque.rgb[0::2] == (0, 0, 255)) and np.all(opaque.rgb[1::2] == RED)
    assert np.all(see_through.rgb[0::2] == (0, 0, 255)) and np.all(see_through.rgb[1::2] == WHITE)


def test_dither_leaves_eight_colours():
    canvas = nivrafill.Canvas(16, 16, background="#808080")
    canvas.fill(square(0, 0, 7, 7), "#40c020")
    canvas.dither()
    assert set(np.unique(canvas.pixels)) <= {0, 255}


def test_the_bitmap_is_kept_alive_and_negative_strides_work():
    nivrafill.init_bitmap(np.zeros((4, 4, 3), dtype=np.uint8))
    gc.collect()
    nivrafill.set_matrix(1, 1, 0, 0)
    nivrafill.set_pattern(-1)
    nivrafill.set_pen_color("#ffffff")
    nivrafill.fill_polygon(square(0, 0, 3, 1))
    assert np.all(nivrafill.target()[:2] == 255) and not nivrafill.target()[2:].any()

    pixels = np.zeros((4, 4, 3), dtype=np.uint8)
    nivrafill.init_bitmap(pixels[::-1])  # row 0 of the view is the array's last row
    nivrafill.fill_polygon(square(0, 0, 3, 1))
    assert np.all(pixels[2:] == 255) and not pixels[:2].any()

    nivrafill.init_bitmap(bitmap=pixels)
    nivrafill.set_matrix(scale_x=1, scale_y=1, offset_x=0, offset_y=2)
    nivrafill.set_pen_color(pen="#000000")
    nivrafill.fill_polygon(polygon=square(0, 0, 3, 1))
    assert not pixels.any()


def rows_apart(stride):
    """A view of two one-pixel rows `stride` bytes apart, over 3 bytes: never
    to be drawn on, only refused."""
    return np.lib.stride_tricks.as_strided(np.zeros(3, dtype=np.uint8), shape=(2, 1, 3), strides=(stride, 3, 1))


@pytest.mark.parametrize(
    "bitmap, error",
    [
        (np.zeros((4, 4, 3), dtype=np.float32), TypeError),
        (np.zeros((4, 4, 4), dtype=np.uint8), TypeError),
        (np.zeros((4, 8, 3), dtype=np.uint8)[:, ::2], ValueError),
        (np.zeros((4, 4, 3), dtype=np.uint8).transpose(1, 0, 2), ValueError),
        (np.frombuffer(bytes(48), dtype=np.uint8).reshape(4, 4, 3), ValueError),
        *((rows_apart(stride), ValueError) for stride in (2**31, -(2**31) - 3, 2**32 + 3)),
    ],
    ids=[
        *("float", "four channels", "strided columns", "transposed", "read-only"),
        *("rows 2**31 apart", "rows -2**31 - 3 apart", "rows 2**32 + 3 apart (3 as int32)"),
    ],
)
def test_bitmaps_the_library_cannot_take_are_refused(bitmap, error):
    with nivrafill.Context() as context, pytest.raises(error):
        context.init_bitmap(bitmap)
    assert context.target is None  # refused before the library is called


@pytest.mark.parametrize(
    "given, red_green_blue",
    [
        ("#ff8000", (255, 128, 0)),
        ((255, 128, 0), (255, 128, 0)),
        ((1.0, 0.5, 0), (255, 128, 0)),  # a float makes all channels fractions, as in matplotlib
        (np.array([0.0, 0.0, 1.0]), (0, 0, 255)),
        (np.array([0, 10, 255], dtype=np.uint8), (0, 10, 255)),
        (0x0080FF, (255, 128, 0)),  # the library's layout, red in bits 0-7
    ],
)
def test_colours_as_users_write_them(given, red_green_blue):
    canvas = nivrafill.Canvas(1, 1, background=given)
    assert tuple(canvas.rgb[0, 0]) == red_green_blue


@pytest.mark.parametrize(
    "bad, error, words",
    [
        ("red", ValueError, "#RRGGBB"),
        ("#12345", ValueError, "#RRGGBB"),
        ("#12345g", ValueError, "#RRGGBB"),
        ((256, 0, 0), ValueError, "0..255"),
        ((-1, 0, 0), ValueError, "0..255"),
        ((255.0, 0, 0), ValueError, "fractions 0.0..1.0"),
        ((1.0, 0.5), ValueError, "three channels"),
        ((1, 2, 3, 4), ValueError, "three channels"),
        (("1", 2, 3), TypeError, "numbers"),
        (1 << 24, ValueError, "0xFFFFFF"),
        (None, TypeError, "#RRGGBB"),
    ],
)
def test_bad_colours_are_refused_with_what_is_wanted(bad, error, words):
    with pytest.raises(error, match=re.escape(words)):
        nivrafill.color(bad)


TRIANGLE = [(0, 0), (4, 0), (0, 4)]


@pytest.mark.parametrize(
    "polygon",
    [
        TRIANGLE,
        [list(point) for point in TRIANGLE],
        [TRIANGLE],
        np.array(TRIANGLE, dtype=float),
        {"type": "Polygon", "coordinates": [TRIANGLE]},
        {"type": "Feature", "properties": {"name": "t"}, "geometry": {"type": "Polygon", "coordinates": [TRIANGLE]}},
        {"type": "Polygon", "coordinates": [[(x, y, 100.0) for x, y in TRIANGLE]]},  # z is ignored
        nivrafill.Rings.of(TRIANGLE),
    ],
    ids=["ring of tuples", "ring of lists", "list of one ring", "array", "geometry", "feature", "with z", "rings"],
)
def test_one_triangle_in_every_form_paints_the_same_pixels(polygon):
    canvas = nivrafill.Canvas(5, 5)
    canvas.fill(polygon, "#ff0000")
    assert red_mask(canvas).sum() == 15
    assert nivrafill.point_in_polygon(1, 1, polygon)


def test_a_feature_without_geometry_draws_nothing():
    canvas = nivrafill.Canvas(5, 5)
    canvas.fill({"type": "Feature", "properties": {}, "geometry": None}, "#ff0000")
    assert not red_mask(canvas).any()


HOLED = shapely.geometry.Polygon(square(0, 0, 6, 6), [square(2, 2, 4, 4)])


@pytest.mark.parametrize(
    "geometry",
    [
        HOLED,
        shapely.geometry.MultiPolygon([HOLED, shapely.geometry.box(8, 8, 9, 9)]),
        shapely.geometry.Polygon([(0, 0, 5), (4, 0, 6), (0, 4, 7)]),
        shapely.geometry.Polygon(),
    ],
    ids=["holed", "multipolygon", "with z", "empty"],
)
def test_shapely_geometries_give_the_points_of_their_geojson(geometry):
    points, counts = nivrafill.polygon_arrays(geometry)
    expected_points, expected_counts = nivrafill.polygon_arrays(shapely.geometry.mapping(geometry))
    np.testing.assert_array_equal(points, expected_points.reshape(-1, 2))
    np.testing.assert_array_equal(counts, expected_counts)


def wkb_triangle(little, type_code, extra_dimensions=0, srid=None):
    """A one-triangle Polygon as WKB, written by hand in either byte order."""
    order = "<" if little else ">"
    header = struct.pack(order + "BI", little, type_code) + (b"" if srid is None else struct.pack(order + "I", srid))
    points = [(x, y) + (9.0,) * extra_dimensions for x, y in TRIANGLE + [TRIANGLE[0]]]
    body = struct.pack(order + "II", 1, len(points))
    return header + body + b"".join(struct.pack(order + "d" * len(p), *p) for p in points)


@pytest.mark.parametrize(
    "wkb",
    [
        wkb_triangle(True, 3),
        wkb_triangle(False, 3),
        wkb_triangle(True, 1003, 1),
        wkb_triangle(False, 3003, 2),
        wkb_triangle(True, 0x80000003, 1),
        wkb_triangle(False, 0xE0000003, 2, srid=4326),
    ],
    ids=["little", "big", "iso z", "iso zm", "extended z", "extended zm srid"],
)
def test_wkb_in_every_layout_gives_the_same_ring(wkb):
    points, counts, shape_rings = nivrafill._batch.flatten_wkb([wkb])
    np.testing.assert_array_equal(np.frombuffer(points).reshape(-1, 2), TRIANGLE + [TRIANGLE[0]])
    assert np.frombuffer(counts, dtype=np.int32).tolist() == [4]
    assert np.frombuffer(shape_rings, dtype=np.int32).tolist() == [1]


@pytest.mark.parametrize(
    "wkb, words",
    [
        (shapely.geometry.Point(0, 0).wkb, "not 'Point'"),
        (shapely.geometry.GeometryCollection([HOLED]).wkb, "not 'GeometryCollection'"),
        (wkb_triangle(True, 3)[:-3], "ends early"),
        (wkb_triangle(True, 3) + b"\x01", "more than one geometry"),
        (b"\x07" + wkb_triangle(True, 3)[1:], "byte order"),
    ],
    ids=["point", "collection", "truncated", "trailing", "bad byte order"],
)
def test_wkb_that_cannot_be_drawn_is_refused_with_the_reason(wkb, words):
    with pytest.raises(ValueError, match=re.escape(words)):
        nivrafill._batch.flatten_wkb([wkb])


@pytest.mark.parametrize(
    "polygon, words",
    [
        ({"type": "Point", "coordinates": [0, 0]}, "only Polygon, MultiPolygon and Features"),
        ({"type": "FeatureCollection", "features": []}, "draw its features one by one"),
        ({"type": "Polygon"}, "needs 'coordinates'"),
        ([1, 2, 3], "sequence of (x, y) points"),
        ([[[0], [1]]], "sequence of (x, y) points"),
        (nivrafill.Rings(np.zeros((3, 2), dtype=np.float32), np.array([3], dtype=np.int32)), "float64 array"),
        (nivrafill.Rings(np.zeros((3, 2)), np.array([3])), "int32"),
        (nivrafill.Rings(np.zeros((3, 2)), np.array([2, 2], dtype=np.int32)), "more points"),
    ],
)
def test_polygons_that_cannot_be_drawn_are_refused_with_the_reason(polygon, words):
    with pytest.raises(ValueError, match=re.escape(words)):
        nivrafill.Canvas(5, 5).fill(polygon, "#ff0000")


@pytest.mark.parametrize(
    "width, height, bbox, words",
    [
        (1, 1, (0, 0, 1, 1), "at least 2x2 pixels"),
        (1, 10, (0, 0, 1, 1), "at least 2x2 pixels"),
        (10, 10, (0, 0, 0, 1), "minx < maxx"),
        (10, 10, (0, 1, 1, 0), "minx < maxx"),
        (10, 10, (0, 0, float("inf"), 1), "finite"),
        (10, 10, (0, 0, 1, float("nan")), "finite"),
        (0, 10, None, "at least one pixel"),
    ],
)
def test_canvases_without_a_usable_view_are_refused(width, height, bbox, words):
    with pytest.raises(ValueError, match=re.escape(words)):
        nivrafill.Canvas(width, height, bbox=bbox)


def test_a_one_pixel_canvas_without_bbox_draws_pixel_zero():
    canvas = nivrafill.Canvas(1, 1)
    canvas.fill(square(-1, -1, 1, 1), "#ff0000")
    assert red_mask(canvas).all()


@pytest.mark.parametrize("name", nivrafill.HATCHES)
def test_named_hatches_paint_the_renderers_tiles(name):
    tile = nivrafill.hatches.tile(name)
    canvas = nivrafill.Canvas(16, 16)
    canvas.fill(square(0, 0, 15, 15), "#ffffff", pattern=name, pattern_color="#ff0000")
    mask = red_mask(canvas)
    # The pattern repeats every 8 pixels, in some phase with the canvas.
    np.testing.assert_array_equal(mask[:8, :8], mask[8:, 8:])
    assert any(
        np.array_equal(mask[:8, :8], np.roll(tile, (dy, dx), axis=(0, 1)).astype(bool))
        for dy in range(8)
        for dx in range(8)
    )


def test_the_renderers_hatch_names_are_all_there_and_others_refused():
    assert nivrafill.HATCHES == ("horizontal", "vertical", "diagonal", "backdiagonal", "cross", "diagcross", "dots")
    with pytest.raises(ValueError, match="unknown hatch 'zigzag'; known: horizontal, vertical"):
        nivrafill.Canvas(4, 4).fill(square(0, 0, 3, 3), "#ff0000", pattern="zigzag")


def test_the_package_says_its_version_licence_and_types():
    assert nivrafill.__version__ == metadata.version("nivrafill")
    info = metadata.metadata("nivrafill")
    assert info["License"] == "MIT" and "License :: OSI Approved :: MIT License" in info.get_all("Classifier")
    assert (Path(nivrafill.__file__).parent / "py.typed").exists()


def test_the_installed_package_carries_the_library():
    if "NIVRAFILL_LIBRARY" in os.environ:
        pytest.skip("the library was given explicitly")
    loaded = Path(nivrafill._library.library._name)
    assert loaded.parent == Path(nivrafill.__file__).parent


def test_a_missing_library_is_a_clear_error():
    environment = dict(os.environ, NIVRAFILL_LIBRARY="/nonexistent/libnivrafill.so")
    result = subprocess.run(
        [sys.executable, "-c", "import nivrafill"], env=environment, capture_output=True, text=True, cwd="/"
    )
    assert result.returncode != 0
    assert "cannot load libnivrafill: set NIVRAFILL_LIBRARY" in result.stderr


def test_an_install_without_a_compiler_stops_with_the_command_to_run(tmp_path):
    environment = dict(os.environ, CXX="/nonexistent/g++")
    source = Path(__file__).resolve().parents[1]
    result = subprocess.run(
        [sys.executable, "-m", "pip", "wheel", "--no-deps", "--no-build-isolation", "--no-index", "-w", tmp_path, source],
        env=environment,
        capture_output=True,
        text=True,
    )
    assert result.returncode != 0 and not list(tmp_path.glob("*.whl"))
    assert "install them first (Debian, Ubuntu: apt-get install cmake g++ python3-dev" in result.stdout + result.stderr
