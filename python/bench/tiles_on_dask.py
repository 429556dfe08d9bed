"""nivrafill.tiles.render_pyramid: the 1:10m world at zooms 0-6 in this
process, and on a LocalCluster of 1 and 2 worker processes."""

import shutil
import tempfile
import time
from pathlib import Path

import distributed

from nivrafill import tiles
from timing import arguments


def timed_pyramid(geojson, zooms, client=None):
    out = Path(tempfile.mkdtemp(prefix="nivrafill-tiles-"))
    try:
        start = time.perf_counter()
        written = tiles.render_pyramid(geojson, out, zooms, client=client)
        return written, time.perf_counter() - start
    finally:
        shutil.rmtree(out)


def main():
    args = arguments(__doc__)
    zooms = range(0, 5 if args.quick else 7)
    print(f"\nTiles of the 1:10m world, zooms {zooms.start}-{zooms.stop - 1} (wall time, GeoJSON reading included)\n")
    print("| run | tiles | seconds | tiles per second |")
    print("|---|---:|---:|---:|")
    written, seconds = timed_pyramid(args.geojson, zooms)
    print(f"| in this process | {written} | {seconds:.1f} | {written / seconds:.0f} |")
    for workers in (1, 2):
        with distributed.LocalCluster(
            n_workers=workers, processes=True, threads_per_worker=1, dashboard_address=None
        ) as cluster, distributed.Client(cluster) as client:
            written, seconds = timed_pyramid(args.geojson, zooms, client)
        processes = f"{workers} worker process{'es' if workers > 1 else ''}"
        print(f"| Dask, {processes} | {written} | {seconds:.1f} | {written / seconds:.0f} |")


if __name__ == "__main__":
    main()
