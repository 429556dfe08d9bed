"""Tile pyramids: the XYZ layout, empty tiles left out, and the same bytes from a Dask cluster."""

from pathlib import Path

import numpy as np
import pytest
from PIL import Image

from nivrafill import tiles

# A square over the Gulf of Guinea, a ring with a hole in the north and a
# point (not drawn).
WORLD = {
    "type": "FeatureCollection",
    "features": [
        {
            "type": "Feature",
            "properties": {},
            "geometry": {"type": "Polygon", "coordinates": [[[0, 0], [20, 0], [20, 20], [0, 20], [0, 0]]]},
        },
        {
            "type": "Feature",
            "properties": {},
            "geometry": {
                "type": "MultiPolygon",
                "coordinates": [
                    [[[-170, 10], [-10, 10], [-10, 80], [-170, 80]], [[-160, 20], [-20, 20], [-20, 75], [-160, 75]]]
                ],
            },
        },
        {"type": "Feature", "properties": {}, "geometry": {"type": "Point", "coordinates": [100, 0]}},
    ],
}


def pyramid(directory):
    return {str(path.relative_to(directory)): path.read_bytes() for path in sorted(Path(directory).rglob("*.png"))}


def test_tiles_are_written_as_z_x_y_and_empty_ones_left_out(tmp_path):
    written = tiles.render_pyramid(WORLD, tmp_path, range(0, 4), outline=None, fill="#ff0000", background="#0000ff")
    files = pyramid(tmp_path)
    assert written == len(files) and "0/0/0.png" in files
    # The square's corner (0, 0) is the middle of the world at zoom 0, and the
    # bottom-left corner of tile 1/1/0.
    world = np.asarray(Image.open(tmp_path / "0/0/0.png"))
    assert world.shape == (256, 256, 3)
    assert tuple(world[120, 130]) == (255, 0, 0) and tuple(world[140, 130]) == (0, 0, 255)
    corner = np.asarray(Image.open(tmp_path / "1/1/0.png"))
    assert tuple(corner[252, 3]) == (255, 0, 0) and tuple(corner[50, 200]) == (0, 0, 255)
    # At zoom 3 the ring's hole covers tile 3/1/2 whole, though it lies in the ring's box.
    assert "3/1/2.png" not in files and "3/1/1.png" in files
    assert not any(name.startswith("3/6/") for name in files)  # nothing there: the point is not drawn


def test_a_file_and_a_mapping_give_the_same_tiles(tmp_path):
    source = tmp_path / "world.geojson"
    source.write_text('\ufeff' + __import__("json").dumps(WORLD), encoding="utf-8")
    tiles.render_pyramid(source, tmp_path / "from-file", [2])
    tiles.render_pyramid(WORLD, tmp_path / "from-mapping", [2])
    assert pyramid(tmp_path / "from-file") == pyramid(tmp_path / "from-mapping") != {}


def test_a_local_cluster_of_two_worker_processes_writes_the_same_bytes(tmp_path):
    distributed = pytest.importorskip("distributed")
    here = tiles.render_pyramid(WORLD, tmp_path / "here", range(0, 5), batch_size=5)
    with distributed.LocalCluster(
        n_workers=2, processes=True, threads_per_worker=1, dashboard_address=None
    ) as cluster, distributed.Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        there = tiles.render_pyramid(WORLD, tmp_path / "there", range(0, 5), client=client, batch_size=5)
    assert here == there > 20
    assert pyramid(tmp_path / "here") == pyramid(tmp_path / "there")


def test_zoom_levels_beyond_the_pyramid_are_refused(tmp_path):
    with pytest.raises(ValueError, match="zoom levels are 0..30"):
        tiles.render_pyramid(WORLD, tmp_path, [31])
