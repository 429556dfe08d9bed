"""nivrafill.rasterize on threads: N threads each burning its own 4096x2048
uint16 map of the 1:10m countries' ids, maps per second against 1 thread.
The shapes are given as GeoJSON geometries (read on every call) and as
nivrafill.Rings (converted once). Then, what a machine busy with other work
still shows: how much of the time two threads spend drawing (one
Context.fill_shapes call per map each) they spend drawing at once."""

import statistics
import threading
import time

import numpy as np
from affine import Affine

import nivrafill
from timing import arguments, features

WIDTH, HEIGHT = 4096, 2048
TRANSFORM = Affine(360 / WIDTH, 0, -180, 0, -180 / HEIGHT, 90)
THREAD_COUNTS = (1, 2)


def burn(shapes):
    return nivrafill.rasterize(shapes, (HEIGHT, WIDTH), transform=TRANSFORM, dtype="uint16")


def maps_per_second(shapes, threads, maps_per_thread, expected):
    """(maps per wall second, CPU seconds of this process per wall second) of
    `threads` threads each burning maps_per_thread maps; every map is checked
    against the single-threaded one afterwards."""
    maps = [[] for _ in range(threads)]
    start = threading.Barrier(threads + 1)

    def run(index):
        start.wait()
        maps[index] = [burn(shapes) for _ in range(maps_per_thread)]

    workers = [threading.Thread(target=run, args=(index,)) for index in range(threads)]
    for worker in workers:
        worker.start()
    start.wait()
    began, cpu_began = time.perf_counter(), time.process_time()
    for worker in workers:
        worker.join()
    seconds, cpu_seconds = time.perf_counter() - began, time.process_time() - cpu_began
    if not all(np.array_equal(burned, expected) for own in maps for burned in own):
        raise AssertionError(f"a map burned on {threads} threads differs from the single-threaded one")
    return threads * maps_per_thread / seconds, cpu_seconds / seconds


def measure(shapes, rounds, maps_per_thread):
    """{threads: (median maps per second, median cores used)}; the thread
    counts alternate, so a burst of load on the shared machine falls on all
    of them alike."""
    expected = burn(shapes)
    runs = {threads: [] for threads in THREAD_COUNTS}
    for _ in range(rounds):
        for threads in THREAD_COUNTS:
            runs[threads].append(maps_per_second(shapes, threads, maps_per_thread, expected))
    return {threads: tuple(map(statistics.median, zip(*values))) for threads, values in runs.items()}


def drawing_intervals(rings, maps):
    """(start, end) of each of `maps` drawing calls of all shapes on a context of this thread's own."""
    points = np.concatenate([shape.points for shape in rings])
    counts = np.concatenate([shape.counts for shape in rings])
    shape_rings = [len(shape.counts) for shape in rings]
    colors = np.arange(1, len(rings) + 1)
    intervals = []
    with nivrafill.Context() as context:
        context.init_bitmap(np.zeros((HEIGHT, WIDTH, 3), dtype=np.uint8))
        context.set_matrix(*nivrafill.box_matrix((-180, -90, 180, 90), WIDTH, HEIGHT))
        for _ in range(maps):
            start = time.perf_counter()
            context.fill_shapes(points, counts, shape_rings, colors)
            intervals.append((start, time.perf_counter()))
    return intervals


def drawing_at_once(rings, maps):
    """The share of two threads' drawing time during which both were drawing."""
    both = [None, None]
    start = threading.Barrier(2)

    def run(index):
        start.wait()
        both[index] = drawing_intervals(rings, maps)

    workers = [threading.Thread(target=run, args=(index,)) for index in range(2)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    overlap = sum(max(0.0, min(e0, e1) - max(s0, s1)) for s0, e0 in both[0] for s1, e1 in both[1])
    drawing = sum(end - begin for intervals in both for begin, end in intervals) / 2
    return overlap / drawing


def main():
    args = arguments(__doc__)
    geometries = [feature["geometry"] for feature in features(args.geojson)]
    inputs = {
        "GeoJSON geometries": [(geometry, index + 1) for index, geometry in enumerate(geometries)],
        "nivrafill.Rings": [(nivrafill.Rings.of(geometry), index + 1) for index, geometry in enumerate(geometries)],
    }
    rounds, maps_per_thread = (3, 4) if args.quick else (7, 8)
    print(f"\nThreads each burning {len(geometries)} country ids into its own {WIDTH}x{HEIGHT} uint16 map")
    print(f"(median of {rounds} rounds of {maps_per_thread} maps per thread; maps per wall-clock second,")
    print("and the CPU time of this process per wall-clock second: the cores the machine gave it)\n")
    print("| shapes given as | threads | maps per second | cores used | x 1 thread |")
    print("|---|---:|---:|---:|---:|")
    for name, shapes in inputs.items():
        runs = measure(shapes, rounds, maps_per_thread)
        for threads, (rate, cores) in runs.items():
            print(f"| {name} | {threads} | {rate:.1f} | {cores:.2f} | {rate / runs[1][0]:.2f} |")
    rings = [shape for shape, _ in inputs["nivrafill.Rings"]]
    shares = [drawing_at_once(rings, maps_per_thread) for _ in range(rounds)]
    print(f"\nTwo threads drawing {maps_per_thread} maps each: both drawing at once for a median "
          f"{statistics.median(shares):.0%} of a thread's drawing time (runs: {', '.join(f'{s:.0%}' for s in shares)})")


if __name__ == "__main__":
    main()
