"""nivrafill.rasterize against rasterio.features.rasterize: the 1:10m
countries' ids burned into a 4096x2048 uint16 array of the world, and the
US counties' ids into 2400x1200 of 180-60 W, 15-75 N; from GeoJSON
geometries and from shapely geometries; by the pixel-centre rule and with
all_touched. Prints each case's times, rasterio's time over ours, and how
many pixels hold the same id and the same burned-or-not in both."""

import numpy as np
import rasterio.features
import shapely.geometry
from affine import Affine

import nivrafill
from timing import arguments, features, median_times, report

WORLD = (-180, -90, 180, 90)
UNITED_STATES = (-180, 15, -60, 75)


def burns(geometries, bbox, width, height, all_touched):
    """{name: burn()} of nivrafill and rasterio over the box."""
    shapes = [(geometry, index + 1) for index, geometry in enumerate(geometries)]
    west, south, east, north = bbox
    transform = Affine((east - west) / width, 0, west, 0, (south - north) / height, north)
    options = dict(transform=transform, all_touched=all_touched, dtype="uint16")
    return {
        "nivrafill": lambda: nivrafill.rasterize(shapes, (height, width), **options),
        "rasterio": lambda: rasterio.features.rasterize(shapes, (height, width), **options),
    }


def agreement(results):
    ours, theirs = results["nivrafill"], results["rasterio"]
    same_id = np.mean(ours == theirs) * 100
    same_mask = np.mean((ours != 0) == (theirs != 0)) * 100
    return same_id, same_mask


def main():
    args = arguments(__doc__, ("--counties", "the US counties as GeoJSON (scripts/bench-python.sh makes it)"))
    maps = [("countries", args.geojson, WORLD, 4096, 2048)]
    if args.counties:
        maps.insert(0, ("US counties", args.counties, UNITED_STATES, 2400, 1200))
    summary = []
    for name, path, bbox, width, height in maps:
        geojson = [feature["geometry"] for feature in features(path)]
        forms = {"GeoJSON": geojson, "shapely": [shapely.geometry.shape(g) for g in geojson]}
        for form, geometries in forms.items():
            for all_touched in (False, True):
                rule = "all_touched" if all_touched else "pixel centres"
                title = f"Burning {len(geometries)} {name}' ids at {width}x{height} (uint16) from {form}, {rule}"
                results = {}
                runs = burns(geometries, bbox, width, height, all_touched)
                times = median_times(runs, 3 if args.quick else 15, results)
                report(title, times)
                same_id, same_mask = agreement(results)
                ratio = times["rasterio"][0] / times["nivrafill"][0]
                cpu_ratio = times["rasterio"][1] / times["nivrafill"][1]
                summary.append((name, form, rule, ratio, cpu_ratio, same_id, same_mask))
    print("\n| map | input | rule | rasterio / nivrafill (wall) | (CPU) | same id % | same mask % |")
    print("|---|---|---|---:|---:|---:|---:|")
    for name, form, rule, wall, cpu, same_id, same_mask in summary:
        print(f"| {name} | {form} | {rule} | {wall:.1f} | {cpu:.1f} | {same_id:.4f} | {same_mask:.4f} |")


if __name__ == "__main__":
    main()
