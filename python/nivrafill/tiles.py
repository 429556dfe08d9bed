"""Web-Mercator XYZ tile pyramids (256x256) drawn by nivrafill-render's own
tile renderer, in this process or spread over a Dask cluster: the same bytes
as `nivrafill-render tiles` with the same zooms and style, into a directory
(DIR/z/x/y.png and a web map) or one .mbtiles file.

    from nivrafill.tiles import render_pyramid
    render_pyramid("countries.geojson", "tiles", range(0, 7))                  # here
    render_pyramid("countries.geojson", "tiles", range(0, 7), client=Client())  # on Dask
    render_pyramid("countries.geojson", "world.mbtiles", range(0, 5), color_by="name",
                   pattern="diagonal", pattern_where="name=Antarctica")

On a cluster each task draws a meta-tile (`block_size` tiles a side) and
each worker reads the source once (a file all workers see, or a database
query), keeping it for the tasks that follow; workers write a directory's
tiles themselves, an MBTiles file's come back and are written here. Needs
dask.distributed for a cluster.
"""

from __future__ import annotations

import json
import os
import tempfile
import threading
import uuid
from collections import OrderedDict
from pathlib import Path
from typing import Any, Dict, Iterable, List, Optional, Tuple, Union

from ._color import ColorLike, color
from . import _tiles

Source = Union[str, os.PathLike, Dict[str, Any], Any]  # a path, a GeoJSON mapping, a GeoDataFrame
Block = Tuple[int, int, int, int]  # z, x, y, size: a meta-tile


# The style and source keywords, each with the command's option for it.
_OPTIONS = {
    "fill": "--fill",
    "outline": "--outline",
    "background": "--background",
    "color_by": "--color-by",
    "palette": "--palette",
    "pattern": "--pattern",
    "pattern_color": "--pattern-color",
    "pattern_where": "--pattern-where",
    "transparent": "--transparent",
    "thick_outline": "--thick-outline",
    "xor": "--xor",
    "dither": "--dither",
    "layer": "--layer",
    "where": "--where",
    "sql": "--sql",
    "antimeridian": "--antimeridian",
    "compression": "--compression",
}
_COLORS = {"fill", "outline", "background", "pattern_color"}
_FLAGS = {"transparent", "thick_outline", "xor", "dither"}


def _hex(value: ColorLike) -> str:
    rgb = color(value)  # red in bits 0-7
    return f"#{rgb & 0xFF:02x}{rgb >> 8 & 0xFF:02x}{rgb >> 16 & 0xFF:02x}"


def _zoom_range(zooms: Iterable[int]) -> Tuple[int, int]:
    levels = sorted(set(int(z) for z in zooms))
    if not levels or levels != list(range(levels[0], levels[-1] + 1)):
        raise ValueError(f"zoom levels must be one unbroken range, not {levels}")
    return levels[0], levels[-1]


def _checked(style: Dict[str, Any]) -> Dict[str, Any]:
    unknown = sorted(set(style) - set(_OPTIONS))
    if unknown:
        raise TypeError(f"unknown style keyword{'s' if len(unknown) > 1 else ''}: {', '.join(unknown)}")
    return {name: value for name, value in style.items() if value is not None}


def _absolute(source: Union[str, os.PathLike]) -> str:
    """A source that names an existing file made absolute, so that workers
    started elsewhere read the same file."""
    name = os.fspath(source)
    return os.path.abspath(name) if os.path.exists(name) else name


def command_arguments(
    source: Union[str, os.PathLike],
    out: Union[str, os.PathLike],
    zooms: Iterable[int],
    *,
    jobs: Optional[int] = None,
    **style: Any,
) -> List[str]:
    """The `nivrafill-render` command line (without the program's name) that
    draws the same pyramid as render_pyramid with these arguments."""
    low, high = _zoom_range(zooms)
    arguments = ["tiles", _absolute(source), "-o", os.path.abspath(os.fspath(out)), "--zoom", f"{low}-{high}", "--quiet"]
    for name, value in _checked(style).items():
        option = _OPTIONS[name]
        if name in _FLAGS:
            arguments += [option] if value else []
        elif name in _COLORS:
            arguments += [option, _hex(value)]
        elif name == "palette":
            arguments += [option, ",".join(_hex(v) for v in value)]
        else:
            arguments += [option, str(value)]
    if jobs is not None:
        arguments += ["-j", str(int(jobs))]
    return arguments


def _settings(source: str, out: Union[str, os.PathLike], zooms: Iterable[int], style: Dict[str, Any]) -> Dict[str, Any]:
    """_tiles.Pyramid's keywords: the style as given, colours as the package's integers."""
    settings = {name: color(value) if name in _COLORS else value for name, value in _checked(style).items()}
    if "palette" in settings:
        settings["palette"] = [color(v) for v in settings["palette"]]
    return {"source": _absolute(source), "out": os.path.abspath(os.fspath(out)), "zooms": _zoom_range(zooms), **settings}


def _key(settings: Dict[str, Any]) -> Tuple[Any, ...]:
    return tuple(sorted((name, tuple(v) if isinstance(v, list) else v) for name, v in settings.items()))


# A worker's sources, read once and kept for its next tasks (the few most
# recent), whichever of its threads asks first.
_PREPARED: "OrderedDict[Tuple[Any, ...], Any]" = OrderedDict()
_PREPARED_LOCK = threading.Lock()
_PREPARED_KEPT = 2


def _prepared(settings: Dict[str, Any], run: str) -> Any:
    key = (_key(settings), run)
    with _PREPARED_LOCK:
        pyramid = _PREPARED.get(key)
        if pyramid is None:
            pyramid = _tiles.Pyramid(**settings)
            _PREPARED[key] = pyramid
            while len(_PREPARED) > _PREPARED_KEPT:
                _PREPARED.popitem(last=False)
        _PREPARED.move_to_end(key)
        return pyramid


def render_block(settings: Dict[str, Any], run: str, block: Block) -> List[Tuple[int, int, int, bytes]]:
    """The tiles of a meta-tile with something on them, as (z, x, y, PNG):
    the unit of work a Dask worker runs. The source is read on the first call
    of a run (a token of render_pyramid's call, so that a source changed
    since is read again) in this process."""
    return _prepared(settings, run).render_block(tuple(block))


def write_block(settings: Dict[str, Any], run: str, block: Block) -> Tuple[int, int]:
    """The same tiles written straight into the output directory the
    settings name (a file system the worker shares with the caller);
    returns the tiles written and those left out as empty."""
    return _prepared(settings, run).write_block(tuple(block))


def render_pyramid(
    source: Source,
    out: Union[str, os.PathLike],
    zooms: Iterable[int],
    client: Any = None,
    *,
    jobs: Optional[int] = None,
    block_size: int = 16,
    workers_write: bool = True,
    **style: Any,
) -> int:
    """Writes the Web-Mercator tiles of `source` at the zoom levels `zooms`
    (one unbroken range) into `out`, a directory (out/z/x/y.png and
    out/index.html) or an .mbtiles file, exactly as `nivrafill-render tiles`
    does (see command_arguments); tiles that show only the background are not
    written. Returns the number of tiles written.

    `source` is a GeoJSON file, any vector source nivrafill-render reads
    (a GeoPackage, "PG:..." with sql="SELECT ..."), or a GeoJSON mapping
    (written to a temporary file first). The style and source keywords are
    the command's options: fill, outline, background, pattern_color (colours
    as nivrafill takes them), palette (a list of colours), color_by,
    pattern, pattern_where ("KEY=VALUE"), transparent, thick_outline, xor,
    dither (True or False), layer, where, sql, antimeridian ("auto",
    "split", "keep") and compression (0-9). Without `client` the tiles are
    drawn here on `jobs` threads (default: one per core). With `client`, a
    dask.distributed.Client, each task draws a meta-tile of `block_size`
    tiles a side on a worker, which reads the source once; a directory's
    tiles are written by the workers (`workers_write`, when they see `out`
    as this process does), an MBTiles file's tiles come back and are written
    here."""
    with _source_file(source) as name:
        settings = _settings(name, out, zooms, style)
        # Here too: the tile choice, and what the output's viewers are told.
        pyramid = _tiles.Pyramid(**settings, **({} if jobs is None else {"jobs": int(jobs)}))
        if client is None:
            written, _ = pyramid.render()
            return written
        in_place = workers_write and Path(out).suffix.lower() != ".mbtiles"
        return _render_on_cluster(client, pyramid, settings, block_size, in_place)


def _render_on_cluster(client: Any, pyramid: Any, settings: Dict[str, Any], block_size: int, in_place: bool) -> int:
    from distributed import as_completed

    output = pyramid.open_output()
    run = uuid.uuid4().hex
    task = write_block if in_place else render_block
    futures = [client.submit(task, settings, run, block, pure=False) for block in pyramid.blocks(block_size)]
    written = 0
    try:
        for future in as_completed(futures):
            result = future.result()
            if in_place:
                written += result[0]
                continue
            for z, x, y, png in result:
                output.put(z, x, y, png)
                written += 1
    except BaseException:
        client.cancel(futures)
        raise
    output.commit()  # the web page, or the MBTiles file with its metadata
    return written


class _source_file:
    """The source as the command takes it: a mapping, or anything with a
    __geo_interface__ (a GeoDataFrame, in longitude and latitude, as the
    tiles are cut from), goes to a temporary GeoJSON file for the run."""

    def __init__(self, source: Source):
        self._source = source
        self._temporary: Optional[str] = None

    def __enter__(self) -> str:
        mapping = _geojson_of(self._source)
        if mapping is None:
            return os.fspath(self._source)
        handle, self._temporary = tempfile.mkstemp(suffix=".geojson", prefix="nivrafill-tiles-")
        with os.fdopen(handle, "w", encoding="utf-8") as file:
            json.dump(mapping, file, default=_json_number)
        return self._temporary

    def __exit__(self, *_: Any) -> None:
        if self._temporary is not None:
            Path(self._temporary).unlink(missing_ok=True)


def _geojson_of(source: Source) -> Optional[Dict[str, Any]]:
    """The GeoJSON mapping of a source that is no path, else None."""
    if isinstance(source, dict):
        return source
    if isinstance(source, (str, os.PathLike)) or not hasattr(source, "__geo_interface__"):
        return None
    crs = getattr(source, "crs", None)
    if crs is not None and hasattr(source, "to_crs") and not getattr(crs, "is_geographic", True):
        source = source.to_crs(4326)
    return source.__geo_interface__


def _json_number(value: Any) -> Any:
    """NumPy's numbers in properties, as JSON's."""
    if hasattr(value, "item"):
        return value.item()
    raise TypeError(f"a property of type {type(value).__name__} is not JSON")
