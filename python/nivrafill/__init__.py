"""Python binding of NIVRAFILL: fills and outlines polygons into numpy bitmaps.

    import nivrafill
    canvas = nivrafill.Canvas(400, 200, bbox=(-180, -90, 180, 90))
    canvas.fill(shapely_polygon_or_rings, "#88cc88")
    canvas.outline(shapely_polygon_or_rings, "#333333")
    image = canvas.rgb  # (200, 400, 3) uint8, red, green, blue

Bitmaps are (height, width, 3) uint8 arrays whose pixels the library writes
in the order blue, green, red. Polygons are rings of (x, y) rows: a shapely
Polygon or MultiPolygon, anything with __geo_interface__, an object with
`exterior` and `interiors`, one (N, 2) array, or a list of such rings.

The shared library is looked for in $NIVRAFILL_LIBRARY, then inside this
package (bundled by `pip install`), then on the system's library path.
"""

from ._core import (
    color,
    dither,
    fill_polygon,
    init_bitmap,
    point_in_polygon,
    polygon_arrays,
    register_pattern,
    set_colors,
    set_matrix,
    set_pattern,
    set_pen_color,
    set_transparent,
    set_xor_fill,
    stroke,
    target,
    thick_stroke,
)
from .canvas import Canvas, box_matrix

__all__ = [
    "Canvas",
    "box_matrix",
    "color",
    "dither",
    "fill_polygon",
    "init_bitmap",
    "point_in_polygon",
    "polygon_arrays",
    "register_pattern",
    "set_colors",
    "set_matrix",
    "set_pattern",
    "set_pen_color",
    "set_transparent",
    "set_xor_fill",
    "stroke",
    "target",
    "thick_stroke",
]
