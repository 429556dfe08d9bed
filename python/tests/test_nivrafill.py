"""The binding as a GIS user drives it, and the bitmap rules it enforces."""

import gc
import os
import subprocess
import sys
from pathlib import Path

import numpy as np
import pytest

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


@pytest.mark.parametrize(
    "bitmap, error",
    [
        (np.zeros((4, 4, 3), dtype=np.float32), TypeError),
        (np.zeros((4, 4, 4), dtype=np.uint8), TypeError),
        (np.zeros((4, 8, 3), dtype=np.uint8)[:, ::2], ValueError),
        (np.zeros((4, 4, 3), dtype=np.uint8).transpose(1, 0, 2), ValueError),
        (np.frombuffer(bytes(48), dtype=np.uint8).reshape(4, 4, 3), ValueError),
    ],
    ids=["float", "four channels", "strided columns", "transposed", "read-only"],
)
def test_bitmaps_the_library_cannot_take_are_refused(bitmap, error):
    with pytest.raises(error):
        nivrafill.init_bitmap(bitmap)


@pytest.mark.parametrize("bad", ["red", "#12345", (256, 0, 0)])
def test_bad_colours_are_refused(bad):
    with pytest.raises(ValueError):
        nivrafill.color(bad)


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
