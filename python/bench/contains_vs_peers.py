"""nivrafill.contains against shapely.vectorized.contains and matplotlib's
Path.contains_points: random points in Canada's box against Canada at 1:10m."""

import numpy as np
import shapely.geometry
import shapely.vectorized
from matplotlib.path import Path

import nivrafill
from timing import arguments, features, median_times, report


def matplotlib_path(geometry):
    """Every ring as a closed subpath of one compound path."""
    vertices, codes = [], []
    for polygon in geometry["coordinates"]:
        for ring in polygon:
            ring = np.asarray(ring, dtype=float)
            vertices.append(ring)
            codes.append(np.r_[Path.MOVETO, np.full(len(ring) - 1, Path.LINETO)])
    return Path(np.concatenate(vertices), np.concatenate(codes))


def main():
    args = arguments(__doc__)
    [canada] = [f["geometry"] for f in features(args.geojson) if f["properties"].get("name") == "Canada"]
    points_in_rings = sum(len(ring) for polygon in canada["coordinates"] for ring in polygon)
    shape = shapely.geometry.shape(canada)
    count = 100_000 if args.quick else 1_000_000
    rng = np.random.default_rng(1)
    min_x, min_y, max_x, max_y = shape.bounds
    xs, ys = rng.uniform(min_x, max_x, count), rng.uniform(min_y, max_y, count)
    path = matplotlib_path(canada)
    test = {
        "nivrafill": lambda: nivrafill.contains(canada, xs, ys),
        "shapely.vectorized": lambda: shapely.vectorized.contains(shape, xs, ys),
        "matplotlib": lambda: path.contains_points(np.column_stack([xs, ys])),
    }
    answers = {}
    repeated = {name: test[name] for name in ("nivrafill", "shapely.vectorized")}
    times = median_times(repeated, 3 if args.quick else 7, answers)
    # matplotlib tests every point against every edge: minutes for a million, so once.
    times.update(median_times({"matplotlib": test["matplotlib"]}, 1, answers, warm_up=False))
    for name, answer in answers.items():
        same = np.mean(answer == answers["nivrafill"])
        print(f"{name}: {np.count_nonzero(answer)} of {count} inside; same as nivrafill: {same:.6f}")
    polygons = len(canada["coordinates"])
    report(f"{count:,} points against Canada at 1:10m ({points_in_rings:,} vertices, {polygons} polygons)", times)


if __name__ == "__main__":
    main()
