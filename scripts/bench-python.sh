#!/usr/bin/env bash
# The Python binding side by side with its peers on Natural Earth's 1:10m
# countries: rasterize against rasterio and on 1 and 2 threads, contains
# against shapely and matplotlib, tile pyramids in one process and on a
# two-process Dask cluster.
# Fetches the maps once into build/bench-data (npm pack world-atlas, as
# scripts/bench.sh does, and us-atlas for the US counties) and converts them
# to GeoJSON.
#
#   scripts/bench-python.sh [--quick]    --quick: fewer repetitions and points
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/deps.sh" native bench

data="$root/build/bench-data"
# geojson_of NPM-PACKAGE FILE OBJECT: the path of the package's TopoJSON FILE
# converted to GeoJSON (its OBJECT's features), fetched and converted once.
geojson_of() {
  local package=$1 file=$2 object=$3 out="$data/${2%.json}.geojson" tarball
  if [ ! -s "$out" ]; then
    mkdir -p "$data"
    if [ ! -s "$data/package/$file" ]; then
      tarball=$(cd "$data" && npm pack --silent "$package")
      tar -xzf "$data/$tarball" -C "$data" "package/$file"
    fi
    node tools/world-atlas-to-geojson.mjs "$data/package/$file" "$object" > "$out.part"
    mv "$out.part" "$out"
  fi
  echo "$out"
}
geojson=$(geojson_of world-atlas@2.0.2 countries-10m.json countries)
counties=$(geojson_of us-atlas@3.0.1 counties-10m.json counties)

"$root/scripts/python-venv.sh"
python="$root/build/python-venv/bin/python"
cd "$root/build"
"$python" "$root/python/bench/rasterize_vs_rasterio.py" "$geojson" --counties "$counties" "$@"
for bench in rasterize_threads contains_vs_peers tiles_on_dask; do
  "$python" "$root/python/bench/$bench.py" "$geojson" "$@"
done
