"""Tile pyramids of the 1:10m world: `nivrafill-render tiles -j 1` (and -j 2) against
nivrafill.tiles.render_pyramid in this process (one thread) and on a
LocalCluster of 1 and 2 worker processes (one thread each). The runs
alternate and each figure is the median of its runs' wall times (the source's
reading included, the clusters' start not)."""

import os
import shutil
import statistics
import subprocess
import tempfile
import time
from pathlib import Path

import distributed

from nivrafill import tiles
from timing import arguments

ROOT = Path(__file__).resolve().parents[2]


def renderer():
    explicit = os.environ.get("NIVRAFILL_RENDER")
    return explicit or str(ROOT / "build/python/render/nivrafill-render")  # built by pip install ./python


def timed(run):
    out = Path(tempfile.mkdtemp(prefix="nivrafill-tiles-")) / "tiles"
    try:
        start = time.perf_counter()
        run(out)
        seconds = time.perf_counter() - start
        return sum(1 for _ in out.rglob("*.png")), seconds
    finally:
        shutil.rmtree(out.parent)


def main():
    args = arguments(__doc__)
    zooms = range(0, 6 if args.quick else 8)
    repeats = 1 if args.quick else 3
    source = os.path.abspath(args.geojson)
    style = {"color_by": "name", "outline": "#404040"}
    clusters = {
        workers: distributed.LocalCluster(
            n_workers=workers, processes=True, threads_per_worker=1, dashboard_address=None
        )
        for workers in (1, 2)
    }
    clients = {workers: distributed.Client(cluster) for workers, cluster in clusters.items()}
    runs = {
        "nivrafill-render tiles -j 1": lambda out: subprocess.run(
            [renderer(), *tiles.command_arguments(source, out, zooms, jobs=1, **style)], check=True
        ),
        # What two threads of the command gain on this machine: the ceiling for two workers.
        "nivrafill-render tiles -j 2": lambda out: subprocess.run(
            [renderer(), *tiles.command_arguments(source, out, zooms, jobs=2, **style)], check=True
        ),
        "render_pyramid, this process, 1 thread": lambda out: tiles.render_pyramid(source, out, zooms, jobs=1, **style),
        "render_pyramid, Dask, 1 worker process": lambda out: tiles.render_pyramid(
            source, out, zooms, clients[1], **style
        ),
        "render_pyramid, Dask, 2 worker processes": lambda out: tiles.render_pyramid(
            source, out, zooms, clients[2], **style
        ),
    }
    seconds = {name: [] for name in runs}
    counts = {}
    try:
        for _ in range(repeats):
            for name, run in runs.items():
                counts[name], elapsed = timed(run)
                seconds[name].append(elapsed)
    finally:
        for client in clients.values():
            client.close()
        for cluster in clusters.values():
            cluster.close()
    assert len(set(counts.values())) == 1, counts
    rate = {name: counts[name] / statistics.median(times) for name, times in seconds.items()}
    base = rate["nivrafill-render tiles -j 1"]
    print(f"\nTiles of the 1:10m world, zooms {zooms.start}-{zooms.stop - 1}, --color-by name --outline '#404040'")
    print(f"({counts[name]} tiles written; median of {repeats} alternating runs)\n")
    print("| run | seconds | tiles per second | x the command's -j 1 |")
    print("|---|---:|---:|---:|")
    for name, times in seconds.items():
        print(f"| {name} | {statistics.median(times):.2f} | {rate[name]:.0f} | {rate[name] / base:.2f} |")
    one, two = rate["render_pyramid, Dask, 1 worker process"], rate["render_pyramid, Dask, 2 worker processes"]
    threads = rate["nivrafill-render tiles -j 2"] / base
    print(f"\n2 worker processes / 1: {two / one:.2f}; the command's -j 2 / -j 1: {threads:.2f}")


if __name__ == "__main__":
    main()
