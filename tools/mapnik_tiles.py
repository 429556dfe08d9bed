"""Draws a list of Web-Mercator XYZ tiles with Mapnik, for the side-by-side
with nivrafill-render's tiles: the same GeoJSON, the same 256x256 tiles, a
fill and a one-pixel outline, written as PNG files DIR/z/x/y.png.

    mapnik_tiles.py GEOJSON TILE_LIST OUT_DIR --fill '#d9d9d9' --outline '#404040' --background '#ffffff'

TILE_LIST holds one z/x/y per line. Mapnik's GeoJSON input refuses a
feature whose geometry has no coordinates (world-atlas's Vatican at 1:10m),
so it reads a copy without them, written before the clock starts. Prints the number of tiles and the
seconds spent after the map was set up (reading the source is timed: Mapnik
reads it lazily, on the first tile).
"""

import argparse
import json
import tempfile
import time
from pathlib import Path

import mapnik

# Half the side of Web Mercator's square world, in metres.
HALF_WORLD = 20037508.342789244


def make_map(geojson, fill, outline, background):
    m = mapnik.Map(256, 256, "epsg:3857")
    m.background = mapnik.Color(background)
    style = mapnik.Style()
    rule = mapnik.Rule()
    polygon = mapnik.PolygonSymbolizer()
    polygon.fill = mapnik.Color(fill)
    rule.symbols.append(polygon)
    line = mapnik.LineSymbolizer()
    line.stroke = mapnik.Color(outline)
    line.stroke_width = 1.0
    rule.symbols.append(line)
    style.rules.append(rule)
    m.append_style("countries", style)
    layer = mapnik.Layer("countries", "epsg:4326")
    layer.datasource = mapnik.Datasource(type="geojson", file=str(geojson))
    layer.styles.append("countries")
    m.layers.append(layer)
    return m


def without_empty_geometries(geojson, directory):
    collection = json.loads(Path(geojson).read_text())
    collection["features"] = [f for f in collection["features"] if f["geometry"] and f["geometry"]["coordinates"]]
    copy = Path(directory) / "source.geojson"
    copy.write_text(json.dumps(collection))
    return copy


def tile_box(z, x, y):
    side = 2 * HALF_WORLD / (1 << z)
    left = -HALF_WORLD + x * side
    top = HALF_WORLD - y * side
    return mapnik.Box2d(left, top - side, left + side, top)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("geojson")
    parser.add_argument("tile_list")
    parser.add_argument("out_dir")
    parser.add_argument("--fill", default="#d9d9d9")
    parser.add_argument("--outline", default="#404040")
    parser.add_argument("--background", default="#ffffff")
    args = parser.parse_args()
    keys = [tuple(int(part) for part in line.split("/")) for line in Path(args.tile_list).read_text().split()]
    out = Path(args.out_dir)
    scratch = tempfile.TemporaryDirectory()
    source = without_empty_geometries(args.geojson, scratch.name)
    start = time.perf_counter()
    m = make_map(source, args.fill, args.outline, args.background)
    image = mapnik.Image(256, 256)
    for z, x, y in keys:
        m.zoom_to_box(tile_box(z, x, y))
        image.clear()
        mapnik.render(m, image)
        path = out / str(z) / str(x) / f"{y}.png"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(image.tostring("png"))
    print(len(keys), f"{time.perf_counter() - start:.3f}")


if __name__ == "__main__":
    main()
