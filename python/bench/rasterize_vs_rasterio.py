"""nivrafill.rasterize against rasterio.features.rasterize: the 1:10m
countries' ids burned into a 4096x2048 uint16 array of the world."""

import numpy as np
import rasterio.features
from affine import Affine

import nivrafill
from timing import arguments, features, median_times, report

WIDTH, HEIGHT = 4096, 2048


def main():
    args = arguments(__doc__)
    shapes = [(feature["geometry"], index + 1) for index, feature in enumerate(features(args.geojson))]
    transform = Affine(360 / WIDTH, 0, -180, 0, -180 / HEIGHT, 90)
    burn = {
        "nivrafill": lambda: nivrafill.rasterize(shapes, (HEIGHT, WIDTH), transform, dtype="uint16"),
        "rasterio": lambda: rasterio.features.rasterize(shapes, (HEIGHT, WIDTH), transform=transform, dtype="uint16"),
        "rasterio, all_touched": lambda: rasterio.features.rasterize(
            shapes, (HEIGHT, WIDTH), transform=transform, dtype="uint16", all_touched=True
        ),
    }
    ours, theirs = burn["nivrafill"](), burn["rasterio"]()
    both = (ours != 0) & (theirs != 0)
    print(
        f"{len(shapes)} countries; pixels burned: "
        f"nivrafill {np.count_nonzero(ours)}, rasterio {np.count_nonzero(theirs)}; "
        f"same id where both burned: {np.mean(ours[both] == theirs[both]):.4f}"
    )
    times = median_times(burn, 3 if args.quick else 9)
    report(f"Burning {len(shapes)} country ids at {WIDTH}x{HEIGHT} (uint16)", times)


if __name__ == "__main__":
    main()
