"""Web-Mercator XYZ tile pyramids (DIR/z/x/y.png, 256x256), in this process or
spread over a Dask cluster.

    from nivrafill.tiles import render_pyramid
    render_pyramid("countries.geojson", "tiles", range(0, 7))                  # here
    render_pyramid("countries.geojson", "tiles", range(0, 7), client=Client())  # on Dask

Needs Pillow (PNG writing) and, for a cluster, dask.distributed.
"""

from __future__ import annotations

import io
import json
import math
import os
from dataclasses import dataclass
from pathlib import Path
from typing import Any, Dict, Iterable, List, Optional, Sequence, Tuple, Union

import numpy as np

from ._color import ColorLike
from ._geometry import PolygonLike, Rings, polygon_arrays
from .canvas import Canvas

TILE_SIZE = 256
MAX_LATITUDE = 85.0511287798066  # where Web Mercator's square world ends

TileKey = Tuple[int, int, int]  # z, x, y


@dataclass(frozen=True)
class Style:
    fill: ColorLike = "#b3de69"
    outline: Optional[ColorLike] = "#404040"
    background: ColorLike = "#ffffff"


@dataclass(frozen=True)
class ProjectedFeature:
    """A polygon in the unit square of Web Mercator (x east, y down), and its
    bounding box there."""

    rings: Rings
    bounds: Tuple[float, float, float, float]


def project(polygon: PolygonLike) -> Optional[ProjectedFeature]:
    """Longitude and latitude in degrees to the unit square; None for no points."""
    lon_lat, counts = polygon_arrays(polygon)
    if not len(lon_lat):
        return None
    latitude = np.radians(np.clip(lon_lat[:, 1], -MAX_LATITUDE, MAX_LATITUDE))
    x = (lon_lat[:, 0] + 180.0) / 360.0
    y = (1.0 - np.log(np.tan(np.pi / 4 + latitude / 2)) / np.pi) / 2.0
    points = np.column_stack([x, y])
    low, high = points.min(axis=0), points.max(axis=0)
    return ProjectedFeature(Rings(points, counts), (float(low[0]), float(low[1]), float(high[0]), float(high[1])))


def read_features(geojson: Union[str, os.PathLike, Dict[str, Any]]) -> List[ProjectedFeature]:
    """The Polygons and MultiPolygons of a GeoJSON file or mapping, projected;
    other geometries are left out."""
    if not isinstance(geojson, dict):
        with open(geojson, encoding="utf-8-sig") as source:
            geojson = json.load(source)
    kind = geojson.get("type")
    if kind == "FeatureCollection":
        geometries = [feature.get("geometry") for feature in geojson.get("features", [])]
    elif kind == "Feature":
        geometries = [geojson.get("geometry")]
    else:
        geometries = [geojson]
    features = []
    for geometry in geometries:
        if geometry and geometry.get("type") in ("Polygon", "MultiPolygon"):
            projected = project(geometry)
            if projected is not None:
                features.append(projected)
    return features


def _tile_range(low: float, high: float, zoom: int) -> range:
    count = 1 << zoom
    first = min(max(int(math.floor(low * count)), 0), count - 1)
    last = min(max(int(math.floor(high * count)), 0), count - 1)
    return range(first, last + 1)


def _margin(zoom: int) -> float:
    # The library paints both end pixels of a run: a polygon reaches up to a
    # pixel beyond its outline, so tiles that far away are looked at too.
    return 1.0 / (TILE_SIZE << zoom)


def tiles_to_render(features: Sequence[ProjectedFeature], zooms: Iterable[int]) -> List[TileKey]:
    """Every tile that a feature's bounding box reaches, in z, x, y order."""
    keys = set()
    for zoom in zooms:
        if not 0 <= zoom <= 30:
            raise ValueError(f"zoom levels are 0..30, not {zoom}")
        margin = _margin(zoom)
        for feature in features:
            min_x, min_y, max_x, max_y = feature.bounds
            for x in _tile_range(min_x - margin, max_x + margin, zoom):
                keys.update((zoom, x, y) for y in _tile_range(min_y - margin, max_y + margin, zoom))
    return sorted(keys)


def _overlaps(box: Tuple[float, ...], other: Tuple[float, ...]) -> bool:
    return box[0] <= other[2] and box[2] >= other[0] and box[1] <= other[3] and box[3] >= other[1]


def render_tile(features: Sequence[ProjectedFeature], key: TileKey, style: Style) -> Optional[bytes]:
    """The tile as PNG bytes, or None when it shows only the background."""
    zoom, tile_x, tile_y = key
    scale = float(TILE_SIZE << zoom)
    margin = _margin(zoom)
    left, top = tile_x / (1 << zoom) - margin, tile_y / (1 << zoom) - margin
    right, bottom = (tile_x + 1) / (1 << zoom) + margin, (tile_y + 1) / (1 << zoom) + margin
    drawn = [f for f in features if _overlaps(f.bounds, (left, top, right, bottom))]
    with Canvas(TILE_SIZE, TILE_SIZE, background=style.background) as canvas:
        # Device pixel centres: pixel column c covers [c, c + 1) of the tile's scaled coordinates.
        canvas.matrix = (scale, scale, -TILE_SIZE * tile_x - 0.5, -TILE_SIZE * tile_y - 0.5)
        background = canvas.pixels[0, 0].copy()
        for feature in drawn:
            canvas.fill(feature.rings, style.fill)
        if style.outline is not None:
            for feature in drawn:
                canvas.outline(feature.rings, style.outline)
    if (canvas.pixels == background).all():
        return None
    return _png(canvas.rgb)


def _png(rgb: np.ndarray) -> bytes:
    from PIL import Image

    buffer = io.BytesIO()
    Image.fromarray(np.ascontiguousarray(rgb), "RGB").save(buffer, format="PNG")
    return buffer.getvalue()


def render_batch(
    features: Sequence[ProjectedFeature], keys: Sequence[TileKey], style: Style
) -> List[Tuple[TileKey, bytes]]:
    """The non-empty tiles of a batch: the unit of work shipped to a worker."""
    rendered = ((key, render_tile(features, key, style)) for key in keys)
    return [(key, png) for key, png in rendered if png is not None]


def _write(out_dir: Path, key: TileKey, png: bytes) -> None:
    zoom, x, y = key
    path = out_dir / str(zoom) / str(x) / f"{y}.png"
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


def render_pyramid(
    geojson: Union[str, os.PathLike, Dict[str, Any]],
    out_dir: Union[str, os.PathLike],
    zooms: Iterable[int],
    client: Any = None,
    *,
    fill: ColorLike = "#b3de69",
    outline: Optional[ColorLike] = "#404040",
    background: ColorLike = "#ffffff",
    batch_size: int = 64,
) -> int:
    """Writes the Web-Mercator tiles out_dir/z/x/y.png (256x256) of a GeoJSON
    file or mapping (longitude, latitude in degrees) at each zoom level, its
    Polygons and MultiPolygons filled and outlined; tiles that show only the
    background are not written. Returns the number of tiles written.

    With `client`, a dask.distributed.Client, the projected features are sent
    to every worker once and the tiles go to the workers in batches of
    `batch_size`; the PNGs come back and are written here, so workers need no
    shared file system, only this package. Each tile is drawn with a
    drawing context of its own, so a worker's threads draw tiles at the same
    time. Without a client, the
    tiles are drawn in this process. Either way the files are the same bytes.
    """
    style = Style(fill=fill, outline=outline, background=background)
    features = read_features(geojson)
    keys = tiles_to_render(features, list(zooms))
    batches = [keys[start : start + batch_size] for start in range(0, len(keys), batch_size)]
    out = Path(out_dir)
    written = 0
    if client is None:
        results: Iterable[List[Tuple[TileKey, bytes]]] = (render_batch(features, batch, style) for batch in batches)
    else:
        from distributed import as_completed

        [shared] = client.scatter([features], broadcast=True)
        futures = [client.submit(render_batch, shared, batch, style, pure=False) for batch in batches]
        results = (future.result() for future in as_completed(futures))
    for tiles in results:
        for key, png in tiles:
            _write(out, key, png)
            written += 1
    return written
