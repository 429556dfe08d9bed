#!/usr/bin/env bash
# nivrafill-render against gdal_rasterize on Natural Earth's 1:10m countries
# (npm package world-atlas), in one run, at 1024x512 .. 16384x8192: the same
# mask (polygons burnt into a two-colour raster of the world) written as a
# compressed file by each: a PNG by the renderer, a DEFLATE GeoTIFF by GDAL.
# Also times the renderer's full map (colours, outlines, a hatch). Prints a
# Markdown table of the medians of three runs and the ratios.
#
#   tools/bench-render-vs-gdal.sh [RENDERER] [BEFORE_RENDERER]
#
# RENDERER defaults to build/native/render/nivrafill-render; BEFORE_RENDERER,
# another build of the renderer (an older commit), adds its column.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
render=${1:-build/native/render/nivrafill-render}
before=${2:-}
map=$(tools/countries-10m.sh)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# shellcheck source=median-ms.sh
. "$root/tools/median-ms.sh"

world=(--bbox -180,-90,180,90)
mask=("${world[@]}" --fill '#ffffff' --background '#000000' --quiet)
styled=("${world[@]}" --background '#cfe3f3' --color-by name --outline '#404040' --pattern diagonal
        --pattern-where name=Antarctica --pattern-color '#5b7fa6' --quiet)

header="| size | gdal_rasterize (DEFLATE GeoTIFF) | nivrafill-render mask (PNG) | ratio |"
rule="|---|---:|---:|---:|"
[ -n "$before" ] && header+=" mask before | before ratio |" && rule+="---:|---:|"
header+=" full map | "
rule+="---:|"
echo "$header"
echo "$rule"
for size in 1024x512 2048x1024 4096x2048 8192x4096 16384x8192; do
  w=${size%x*}
  h=${size#*x}
  gdal=$(median_ms 3 gdal_rasterize -q -burn 255 -ot Byte -ts "$w" "$h" -te -180 -90 180 90 -co COMPRESS=DEFLATE \
         "$map" "$out/gdal.tif")
  ours=$(median_ms 3 "$render" "$map" -o "$out/mask.png" --size "$size" "${mask[@]}")
  row="| $size | $gdal ms | $ours ms | $(awk -v a="$ours" -v b="$gdal" 'BEGIN { printf "%.2f", a / b }') |"
  if [ -n "$before" ]; then
    old=$(median_ms 3 "$before" "$map" -o "$out/before.png" --size "$size" "${mask[@]}")
    row+=" $old ms | $(awk -v a="$old" -v b="$gdal" 'BEGIN { printf "%.2f", a / b }') |"
  fi
  full=$(median_ms 3 "$render" "$map" -o "$out/map.png" --size "$size" "${styled[@]}")
  echo "$row $full ms |"
done
echo
echo "Ratio: the renderer's time over gdal_rasterize's (below 1: faster). $(nproc) cores, $(date -u +%Y-%m-%d)."
