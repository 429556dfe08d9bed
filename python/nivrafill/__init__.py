"""Python binding of NIVRAFILL: fills and outlines polygons into numpy bitmaps,
burns values into arrays and tests many points at once.

    import nivrafill
    canvas = nivrafill.Canvas(400, 200, bbox=(-180, -90, 180, 90))
    canvas.fill(shapely_polygon_or_feature, "#88cc88", pattern="diagonal")
    canvas.outline(shapely_polygon_or_feature, (0.2, 0.2, 0.2))
    image = canvas.rgb  # (200, 400, 3) uint8, red, green, blue

Bitmaps are (height, width, 3) uint8 arrays whose pixels the library writes
in the order blue, green, red. Polygons are rings of (x, y) points: a shapely
Polygon or MultiPolygon, anything with __geo_interface__, a GeoJSON Polygon,
MultiPolygon or Feature (drawn as its geometry), an object with `exterior`
and `interiors`, one ring ((N, 2) array or list of (x, y)), or a list of rings.

Each Canvas and each rasterize call draws with a drawing context of its
own, so threads drawing into canvases of their own draw at the same time.
The thirteen exports are here over numpy arrays (init_bitmap ... dither):
as methods of a `Context`, and as module-level functions on the calling
thread's own context. `drawing_lock` is a no-op kept for one release.

The shared library is looked for in $NIVRAFILL_LIBRARY, then inside this
package (built by `pip install`), then on the system's library path.
"""

__version__ = "1.0.0"

from ._color import ColorLike, color
from ._core import (
    Context,
    dither,
    drawing_lock,
    fill_polygon,
    init_bitmap,
    point_in_polygon,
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
from ._geometry import PolygonLike, Rings, polygon_arrays
from .canvas import Canvas, box_matrix
from .hatches import HATCHES
from .points import contains
from .raster import rasterize
from .sources import Feature, Layer, read  # GDAL's binding is imported only when used
from . import tiles  # dask.distributed is imported only when used

__all__ = [
    "HATCHES",
    "Canvas",
    "ColorLike",
    "Context",
    "Feature",
    "Layer",
    "PolygonLike",
    "Rings",
    "__version__",
    "box_matrix",
    "color",
    "contains",
    "dither",
    "drawing_lock",
    "fill_polygon",
    "init_bitmap",
    "point_in_polygon",
    "rasterize",
    "read",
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
    "tiles",
]
