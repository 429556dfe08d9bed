#!/usr/bin/env bash
# nivrafill-render on one thread against N (default 2) on Natural Earth's
# 1:10m countries: an image at 16384x8192 (a two-colour mask, and the full
# map: colours, outlines, a hatch) and the tiles of zooms 0-6. Prints a
# Markdown table of the medians of five runs and the speed-ups, with the
# load average, as other work on the machine moves the figures.
#
#   tools/bench-render-jobs.sh [RENDERER] [N]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
render=${1:-build/native/render/nivrafill-render}
jobs=${2:-2}
map=$(tools/countries-10m.sh)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# shellcheck source=median-ms.sh
. "$root/tools/median-ms.sh"
# The command with its tile directory gone, so that every run writes it anew.
afresh() { rm -rf "$out/tiles"; "$@"; }

world=(--size 16384x8192 --bbox -180,-90,180,90 --quiet)
mask=("${world[@]}" --fill '#ffffff' --background '#000000')
styled=("${world[@]}" --background '#cfe3f3' --color-by name --outline '#404040' --pattern diagonal
        --pattern-where name=Antarctica --pattern-color '#5b7fa6')
tiles=(tiles "$map" -o "$out/tiles" --zoom 0-6 --color-by name --outline '#404040' --quiet)

echo "| work | -j 1 | -j $jobs | speed-up |"
echo "|---|---:|---:|---:|"
row() {
  local name=$1
  shift
  local one many
  one=$(median_ms 5 afresh "$@" -j 1)
  many=$(median_ms 5 afresh "$@" -j "$jobs")
  echo "| $name | $one ms | $many ms | $(awk -v a="$one" -v b="$many" 'BEGIN { printf "%.2f", a / b }') |"
}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
row "mask, 16384x8192" "$render" "$map" -o "$out/mask.png" "${mask[@]}"
row "full map, 16384x8192" "$render" "$map" -o "$out/map.png" "${styled[@]}"
row "tiles, zooms 0-6" "$render" "${tiles[@]}"
echo
echo "Speed-up: the time with -j 1 over the time with -j $jobs. $(nproc) cores, $(date -u +%Y-%m-%d);" \
     "load average $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after."
