"""Shared by the benchmarks: the data, interleaved timing, one report line per peer."""

import argparse
import json
import statistics
import time


def arguments(description, *options):
    """The map, --quick, and any options given as (flag, help) pairs."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("geojson", help="Natural Earth's 1:10m countries as GeoJSON (scripts/bench-python.sh makes it)")
    parser.add_argument("--quick", action="store_true", help="fewer repetitions and points")
    for flag, text in options:
        parser.add_argument(flag, help=text)
    return parser.parse_args()


def features(path):
    """The features that hold a geometry with coordinates."""
    with open(path, encoding="utf-8") as source:
        collection = json.load(source)
    return [f for f in collection["features"] if f.get("geometry") and f["geometry"]["coordinates"]]


def median_times(runs, repeats, results=None, warm_up=True):
    """{name: (median wall seconds, median CPU seconds)}. The runs alternate,
    so a burst of load on the machine falls on all of them alike; the CPU
    time of this process is the steadier figure on a shared machine. With
    warm_up, each is called once untimed first: a first call pays for what
    later ones reuse (the heap's growth, lazy imports). The last result of
    each run lands in `results` when given."""
    wall = {name: [] for name in runs}
    cpu = {name: [] for name in runs}
    for name, run in runs.items() if warm_up else ():
        result = run()
        if results is not None:
            results[name] = result
    for _ in range(repeats):
        for name, run in runs.items():
            wall_start, cpu_start = time.perf_counter(), time.process_time()
            result = run()
            wall[name].append(time.perf_counter() - wall_start)
            cpu[name].append(time.process_time() - cpu_start)
            if results is not None:
                results[name] = result
    return {name: (statistics.median(wall[name]), statistics.median(cpu[name])) for name in runs}


def report(title, times, ours="nivrafill"):
    """A markdown table: each one's times and how many times nivrafill's they are."""
    own_wall, own_cpu = times[ours]
    print(f"\n{title}\n")
    print("| | wall ms | CPU ms | x nivrafill (wall) | x nivrafill (CPU) |")
    print("|---|---:|---:|---:|---:|")
    for name, (wall, cpu) in times.items():
        print(f"| {name} | {wall * 1000:.0f} | {cpu * 1000:.0f} | {wall / own_wall:.1f} | {cpu / own_cpu:.1f} |")
