#!/usr/bin/env bash
# The Python binding side by side with its peers on Natural Earth's 1:10m
# countries: rasterize against rasterio and on 1 and 2 threads, contains
# against shapely and matplotlib, tile pyramids in one process and on a
# two-process Dask cluster.
# Fetches the map once into build/bench-data (npm pack world-atlas, as
# scripts/bench.sh does) and converts it to GeoJSON.
#
#   scripts/bench-python.sh [--quick]    --quick: fewer repetitions and points
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/deps.sh" native bench

atlas_version=2.0.2
data="$root/build/bench-data"
geojson="$data/countries-10m.geojson"
if [ ! -s "$geojson" ]; then
  mkdir -p "$data"
  if [ ! -s "$data/package/countries-10m.json" ]; then
    tarball=$(cd "$data" && npm pack --silent "world-atlas@$atlas_version")
    tar -xzf "$data/$tarball" -C "$data" package/countries-10m.json
  fi
  node tools/world-atlas-to-geojson.mjs "$data/package/countries-10m.json" > "$geojson.part"
  mv "$geojson.part" "$geojson"
fi

"$root/scripts/python-venv.sh"
python="$root/build/python-venv/bin/python"
cd "$root/build"
for bench in rasterize_vs_rasterio rasterize_threads contains_vs_peers tiles_on_dask; do
  "$python" "$root/python/bench/$bench.py" "$geojson" "$@"
done
