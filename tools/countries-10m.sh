#!/usr/bin/env bash
# Prints the path of Natural Earth's 1:10m countries as GeoJSON (npm package
# world-atlas), fetched and converted once into build/world-atlas. Shared by
# the renderer's benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
work=build/world-atlas
mkdir -p "$work"
[ -f "$work/node_modules/world-atlas/countries-10m.json" ] || npm install --silent --prefix "$work" world-atlas@2
map="$work/countries-10m.geojson"
[ -s "$map" ] || node tools/world-atlas-to-geojson.mjs "$work/node_modules/world-atlas/countries-10m.json" > "$map"
echo "$map"
