#!/usr/bin/env bash
# Renders the README's pictures (docs/render-*.png) with nivrafill-render
# from Natural Earth data (npm package world-atlas, public domain), and
# prints the renderer's timing on the whole 1:10m map at 4096x2048.
# Needs Node/npm and the native build; run by hand, not by the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
work=build/world-atlas
render=build/native/render/nivrafill-render
mkdir -p "$work"
[ -f "$work/node_modules/world-atlas/countries-10m.json" ] || npm install --silent --prefix "$work" world-atlas@2
for scale in 50m 10m; do
  [ -f "$work/countries-$scale.geojson" ] ||
    node tools/world-atlas-to-geojson.mjs "$work/node_modules/world-atlas/countries-$scale.json" > "$work/countries-$scale.geojson"
done

world=(--bbox -180,-90,180,90 --background '#cfe3f3' --color-by name --outline '#404040'
       --pattern diagonal --pattern-where name=Antarctica --pattern-color '#5b7fa6' --quiet --no-world-file)
"$render" "$work/countries-50m.geojson" -o docs/render-world.png --size 1024x512 "${world[@]}"
"$render" "$work/countries-50m.geojson" -o docs/render-world-dithered.png --size 1024x512 "${world[@]}" --dither
"$render" "$work/countries-50m.geojson" -o docs/render-europe.png --size 800x500 --bbox -12,34,40,66 \
  --background '#ffffff' --fill '#f4e8c1' --pattern cross --pattern-where name=Germany --pattern-color '#a33b20' \
  --outline '#2f4f6f' --thick-outline --quiet --no-world-file

echo "1:10m countries, 4096x2048, colours by name, outlines, hatched Antarctica:"
"$render" "$work/countries-10m.geojson" -o "$work/world-10m.png" --size 4096x2048 "${world[@]}" --timing
