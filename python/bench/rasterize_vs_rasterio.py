"""nivrafill.rasterize against rasterio.features.rasterize: the 1:10m
countries' ids burned into a 4096x2048 uint16 array of the world, and the
US counties' ids into 2400x1200 of 180-60 W, 15-75 N, from GeoJSON
geometries and from shapely geometries."""

import numpy as np
import rasterio.features
import shapely.geometry
from affine import Affine

import nivrafill
from timing import arguments, features, median_times, report


WORLD = (-180, -90, 180, 90)
UNITED_STATES = (-180, 15, -60, 75)


def burns(geometries, bbox, width, height):
    """{name: burn()} of nivrafill and rasterio over the box."""
    shapes = [(geometry, index + 1) for index, geometry in enumerate(geometries)]
    west, south, east, north = bbox
    transform = Affine((east - west) / width, 0, west, 0, (south - north) / height, north)
    return {
        "nivrafill": lambda: nivrafill.rasterize(shapes, (height, width), transform, dtype="uint16"),
        "rasterio": lambda: rasterio.features.rasterize(shapes, (height, width), transform=transform, dtype="uint16"),
    }


def agreement(burn):
    ours, theirs = burn["nivrafill"](), burn["rasterio"]()
    both = (ours != 0) & (theirs != 0)
    return (
        f"pixels burned: nivrafill {np.count_nonzero(ours)}, rasterio {np.count_nonzero(theirs)}; "
        f"same id where both burned: {np.mean(ours[both] == theirs[both]):.4f}"
    )


def main():
    args = arguments(__doc__, ("--counties", "the US counties as GeoJSON (scripts/bench-python.sh makes it)"))
    maps = [("countries", args.geojson, WORLD, 4096, 2048)]
    if args.counties:
        maps.append(("US counties", args.counties, UNITED_STATES, 2400, 1200))
    for name, path, bbox, width, height in maps:
        geojson = [feature["geometry"] for feature in features(path)]
        forms = {"GeoJSON geometries": geojson, "shapely geometries": [shapely.geometry.shape(g) for g in geojson]}
        for form, geometries in forms.items():
            burn = burns(geometries, bbox, width, height)
            title = f"Burning {len(geometries)} {name}' ids at {width}x{height} (uint16) from {form}"
            print(f"\n{title}: {agreement(burn)}")
            report(title, median_times(burn, 3 if args.quick else 9))


if __name__ == "__main__":
    main()
