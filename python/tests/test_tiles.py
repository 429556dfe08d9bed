"""Tile pyramids: the command's own tiles, byte for byte, here and from a Dask cluster."""

import json
import os
import sqlite3
import subprocess
import sys
from pathlib import Path

import numpy as np
import pytest
from PIL import Image

from nivrafill import tiles

ROOT = Path(__file__).resolve().parents[2]

# A square over the Gulf of Guinea, a ring with a hole in the north, Fiji as
# topo2geo writes it (a ring with vertices on both -180 and 180 that steps
# across the antimeridian) and a point (not drawn).
WORLD = {
    "type": "FeatureCollection",
    "features": [
        {
            "type": "Feature",
            "properties": {"name": "square"},
            "geometry": {"type": "Polygon", "coordinates": [[[0, 0], [20, 0], [20, 20], [0, 20], [0, 0]]]},
        },
        {
            "type": "Feature",
            "properties": {"name": "frame"},
            "geometry": {
                "type": "MultiPolygon",
                "coordinates": [
                    [[[-170, 10], [-10, 10], [-10, 80], [-170, 80]], [[-160, 20], [-20, 20], [-20, 75], [-160, 75]]]
                ],
            },
        },
        {
            "type": "Feature",
            "properties": {"name": "fiji"},
            "geometry": {
                "type": "Polygon",
                "coordinates": [
                    [[178, -16], [180, -16.5], [-180, -16.5], [-179, -16.2], [-179.5, -17], [-180, -17.2], [180, -17.2],
                     [177, -18]]
                ],
            },
        },
        {"type": "Feature", "properties": {"name": "point"}, "geometry": {"type": "Point", "coordinates": [100, 0]}},
    ],
}


def renderer():
    """nivrafill-render of the package's own build (pip builds it beside the
    modules), or of the native build."""
    for candidate in (os.environ.get("NIVRAFILL_RENDER"), ROOT / "build/python/render/nivrafill-render",
                      ROOT / "build/native/render/nivrafill-render"):
        if candidate and Path(candidate).exists():
            return str(candidate)
    pytest.skip("nivrafill-render is not built (pip install ./python builds it in build/python)")


def contents(out):
    """Every file of a directory pyramid, or the tiles and metadata of an MBTiles file."""
    out = Path(out)
    if out.suffix == ".mbtiles":
        with sqlite3.connect(out) as db:
            return {
                "tiles": sorted(db.execute("SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles")),
                "metadata": sorted(db.execute("SELECT name, value FROM metadata")),
            }
    return {str(path.relative_to(out)): path.read_bytes() for path in sorted(out.rglob("*")) if path.is_file()}


def the_commands(tmp_path, source, out, zooms, style):
    """What `nivrafill-render tiles` writes for render_pyramid's arguments."""
    arguments = tiles.command_arguments(source, tmp_path / ("command-" + out), zooms, **style)
    subprocess.run([renderer(), *arguments], check=True)
    return contents(tmp_path / ("command-" + out))


STYLES = [
    ("defaults", "tiles", {}),
    ("colours, thick outlines, a transparent hatch", "tiles",
     {"color_by": "name", "outline": "#202020", "thick_outline": True, "pattern": "diagcross",
      "pattern_where": "name=frame", "transparent": True}),
    ("one MBTiles file", "world.mbtiles", {"fill": (200, 80, 40), "background": "#0000ff"}),
]


@pytest.mark.parametrize("out, style", [case[1:] for case in STYLES], ids=[case[0] for case in STYLES])
def test_the_pyramid_is_the_commands_byte_for_byte(tmp_path, out, style):
    source = tmp_path / "world.geojson"
    source.write_text(json.dumps(WORLD), encoding="utf-8")
    written = tiles.render_pyramid(source, tmp_path / out, range(0, 5), **style)
    mine = contents(tmp_path / out)
    assert mine == the_commands(tmp_path, source, out, range(0, 5), style)
    assert written == len(mine.get("tiles", [name for name in mine if name.endswith(".png")])) > 20


def test_tiles_are_written_as_z_x_y_empty_ones_left_out_and_the_antimeridian_cut(tmp_path):
    written = tiles.render_pyramid(WORLD, tmp_path, range(0, 4), fill="#ff0000", background="#0000ff")
    names = {str(path.relative_to(tmp_path)) for path in tmp_path.rglob("*.png")}
    assert written == len(names) and "0/0/0.png" in names
    # The square's corner (0, 0) is the middle of the world at zoom 0, and the
    # bottom-left corner of tile 1/1/0.
    world = np.asarray(Image.open(tmp_path / "0/0/0.png").convert("RGB"))
    assert world.shape == (256, 256, 3)
    assert tuple(world[120, 130]) == (255, 0, 0) and tuple(world[140, 130]) == (0, 0, 255)
    corner = np.asarray(Image.open(tmp_path / "1/1/0.png").convert("RGB"))
    assert tuple(corner[252, 3]) == (255, 0, 0) and tuple(corner[50, 200]) == (0, 0, 255)
    # At zoom 3 the ring's hole covers tile 3/1/2 whole, though it lies in the ring's box.
    assert "3/1/2.png" not in names and "3/1/1.png" in names
    assert not any(name.startswith("3/6/") for name in names)  # nothing there: the point is not drawn
    # Fiji is drawn at both edges of the map, with no band across it between.
    fiji_row = world[139]
    assert tuple(fiji_row[0]) == (255, 0, 0) and tuple(fiji_row[255]) == (255, 0, 0)
    assert (fiji_row[10:246] == (0, 0, 255)).all()


def test_a_file_and_a_mapping_give_the_same_tiles(tmp_path):
    source = tmp_path / "world.geojson"
    source.write_text("\ufeff" + json.dumps(WORLD), encoding="utf-8")
    tiles.render_pyramid(source, tmp_path / "from-file", [2])
    tiles.render_pyramid(WORLD, tmp_path / "from-mapping", [2])
    files = {k: v for k, v in contents(tmp_path / "from-file").items() if k.endswith(".png")}
    assert files == {k: v for k, v in contents(tmp_path / "from-mapping").items() if k.endswith(".png")} != {}


def test_a_geodataframe_gives_the_tiles_of_its_geojson_in_any_crs(tmp_path):
    geopandas = pytest.importorskip("geopandas")
    frame = geopandas.GeoDataFrame.from_features(WORLD["features"], crs="EPSG:4326")
    frame["rank"] = np.arange(len(frame), dtype=np.int64)  # NumPy's numbers in the properties
    tiles.render_pyramid(frame, tmp_path / "frame", [0, 1, 2], color_by="name")
    tiles.render_pyramid(frame.to_crs(3857), tmp_path / "mercator", [0, 1, 2], color_by="name")
    tiles.render_pyramid(WORLD, tmp_path / "mapping", [0, 1, 2], color_by="name")
    pngs = [{k: v for k, v in contents(tmp_path / out).items() if k.endswith(".png")} for out in ("frame", "mapping")]
    assert pngs[0] == pngs[1] != {}
    mercator = {k: v for k, v in contents(tmp_path / "mercator").items() if k.endswith(".png")}
    assert mercator.keys() == pngs[0].keys()


def test_a_local_cluster_writes_the_commands_bytes_reading_the_source_once_per_worker(tmp_path):
    distributed = pytest.importorskip("distributed")
    source = tmp_path / "world.geojson"
    source.write_text(json.dumps(WORLD), encoding="utf-8")
    style = {"color_by": "name", "outline": "#000000"}
    with distributed.LocalCluster(
        n_workers=2, processes=True, threads_per_worker=2, dashboard_address=None
    ) as cluster, distributed.Client(cluster) as client:
        # Written by the workers; sent back and written here.
        for out, workers_write in (("tiles", True), ("world.mbtiles", True), ("tiles-sent", False)):
            tiles.render_pyramid(
                source, tmp_path / out, range(0, 6), client, block_size=2, workers_write=workers_write, **style
            )
            assert contents(tmp_path / out) == the_commands(tmp_path, source, out, range(0, 6), style)
        # Hundreds of blocks, and the source read at most once a run in each worker.
        reads = client.run(lambda: len(__import__("nivrafill.tiles").tiles._PREPARED))
        assert len(reads) == 2 and all(1 <= count <= 2 for count in reads.values())  # the two most recent kept


@pytest.mark.parametrize("zooms", [[31], [0, 2], []])
def test_zooms_beyond_the_pyramid_or_not_one_range_are_refused(tmp_path, zooms):
    with pytest.raises(ValueError, match="zoom"):
        tiles.render_pyramid(WORLD, tmp_path, zooms)


def test_unknown_style_keywords_are_named(tmp_path):
    with pytest.raises(TypeError, match="colour_by"):
        tiles.render_pyramid(WORLD, tmp_path, [0], colour_by="name")


def test_pyramids_made_on_threads_at_once_are_each_their_own(tmp_path):
    """Nothing of one call's settings reaches another's (the settings are
    never a command line parsed with process-wide state)."""
    from concurrent.futures import ThreadPoolExecutor

    source = tmp_path / "world.geojson"
    source.write_text(json.dumps(WORLD), encoding="utf-8")
    colours = ["#ff0000", "#00ff00", "#0000ff", "#ffff00"]

    def draw(i):
        out = tmp_path / f"t{i % 4}-{i}"
        tiles.render_pyramid(source, out, [1, 2], fill=colours[i % 4], jobs=1)
        return i % 4, contents(out)

    with ThreadPoolExecutor(4) as pool:
        results = list(pool.map(draw, range(16)))
    for colour, files in results:
        assert files == dict(results)[colour] and files != {}
    assert len({str(sorted(files.items())) for _, files in results}) == 4


def test_an_output_refuses_tiles_outside_the_pyramid_and_puts_after_its_commit(tmp_path):
    from nivrafill import _tiles

    pyramid = _tiles.Pyramid(json_file(tmp_path), str(tmp_path / "out.mbtiles"), (0, 1))
    output = pyramid.open_output()
    for z, x, y in ((40, 0, 0), (-1, 0, 0), (1, 2, 0), (1, 0, -1)):
        with pytest.raises(ValueError, match="no tile"):
            output.put(z, x, y, b"png")
    output.put(0, 0, 0, b"png")
    output.commit()
    with pytest.raises(ValueError, match="committed"):
        output.put(0, 0, 0, b"png")
    with sqlite3.connect(tmp_path / "out.mbtiles") as db:
        assert db.execute("SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles").fetchall() == [
            (0, 0, 0, b"png")
        ]


@pytest.mark.parametrize(
    "palette, words",
    [([0xFF0000, None], "a palette's colour"), ([0xFF0000, 2**24], "a palette's colour"), (5, "sequence")],
    ids=["None", "too large", "no sequence"],
)
def test_the_compiled_pyramid_refuses_a_palette_it_cannot_use(tmp_path, palette, words):
    from nivrafill import _tiles

    with pytest.raises(ValueError, match=words):
        _tiles.Pyramid(json_file(tmp_path), str(tmp_path / "out.mbtiles"), (0, 0), palette=palette)


def json_file(tmp_path):
    source = tmp_path / "world.geojson"
    source.write_text(json.dumps(WORLD), encoding="utf-8")
    return str(source)


@pytest.mark.parametrize("block", [
    (2, 2**31 - 1, 0, 2),  # x + size would overflow a C int
    (2, 0, 0, 8),  # larger than the zoom
    (2, 1, 0, 2),  # x not a multiple of the side
    (2, 0, 0, 3),  # not a power of two
    (2, 0, 0, 0),
    (2, 0, 4, 1),  # y beyond the zoom's tiles
    (2, -2, 0, 2),
    (13, 0, 0, 1),  # beyond the deepest zoom
    (-1, 0, 0, 1),
    (2, 0, 0, 2**64),  # beyond any C integer
], ids=str)
def test_blocks_outside_a_pyramid_are_refused(tmp_path, block):
    from nivrafill import _tiles

    pyramid = _tiles.Pyramid(json_file(tmp_path), str(tmp_path / "out"), (0, 2))
    for call in (pyramid.render_block, pyramid.write_block):
        with pytest.raises(ValueError, match=r"no block \(.*\): a block is \(z, x, y, size\)"):
            call(block)
    with pytest.raises(TypeError):
        pyramid.render_block((2, 0, 0, 1.0))
    assert pyramid.render_block((2, 2, 0, 2)) != [] and not (tmp_path / "out").exists()


# Runs in its own interpreter: one that did not answer would hang the tests.
CTRL_C = """
import os, signal, sys, threading, time
from nivrafill import _tiles
source, out, call = sys.argv[1:]
pyramid = _tiles.Pyramid(source, out, (12, 12), jobs=2)
threading.Timer(0.5, os.kill, (os.getpid(), signal.SIGINT)).start()
start = time.monotonic()
try:
    pyramid.render() if call == "render" else pyramid.render_block((12, 0, 0, 4096))
except KeyboardInterrupt:
    print(time.monotonic() - start)
"""


@pytest.mark.parametrize("call", ["render_block", "render"])
def test_a_long_draw_answers_ctrl_c(tmp_path, call):
    # Sixty degrees square: about 460,000 tiles at zoom 12, minutes of drawing.
    source = tmp_path / "square.geojson"
    source.write_text(json.dumps(
        {"type": "Polygon", "coordinates": [[[0, 0], [60, 0], [60, 60], [0, 60], [0, 0]]]}), encoding="utf-8")
    run = subprocess.run([sys.executable, "-c", CTRL_C, str(source), str(tmp_path / "out"), call],
                         capture_output=True, text=True, timeout=120, cwd=tmp_path)
    assert run.returncode == 0, run.stderr
    assert 0.5 <= float(run.stdout) < 5
    # What the interrupted threads were writing went with them.
    assert not [path for path in (tmp_path / "out").rglob(".*")]
