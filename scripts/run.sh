#!/usr/bin/env bash
# The main job: builds NIVRAFILL and the map example (native preset) and
# draws a world map -> build/output/map.png and build/output/map-dithered.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/deps.sh" native

cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" --target map_demo

output="$root/build/output"
mkdir -p "$output"
"$root/build/native/examples/map_demo" "$root/examples/data/countries.txt" "$output"
echo "Map:          $output/map.png"
echo "Dithered map: $output/map-dithered.png"
