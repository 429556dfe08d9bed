#!/usr/bin/env bash
# nivrafill-render's tiles against Mapnik's (python3-mapnik, its GeoJSON input
# and AGG renderer) on Natural Earth's 1:10m countries: the same 256x256
# Web-Mercator tiles, one fill colour, a one-pixel outline, a background.
# Mapnik draws only the tiles the renderer wrote (the renderer also chooses
# them and skips the empty ones). Prints a Markdown table: wall time and
# tiles per second, the renderer's the median of three runs, Mapnik's one run.
#
#   tools/bench-tiles-vs-mapnik.sh [RENDERER] [ZOOMS]     ZOOMS default 0-6
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/deps.sh bench
render=${1:-build/native/render/nivrafill-render}
zooms=${2:-0-6}
map=$(tools/countries-10m.sh)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
style=(--fill '#d9d9d9' --outline '#404040' --background '#cfe3f3')

# shellcheck source=median-ms.sh
. "$root/tools/median-ms.sh"
afresh() { rm -rf "$out/ours"; "$@"; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
one=$(median_ms 3 afresh "$render" tiles "$map" -o "$out/ours" --zoom "$zooms" "${style[@]}" -j 1 --quiet)
two=$(median_ms 3 afresh "$render" tiles "$map" -o "$out/ours" --zoom "$zooms" "${style[@]}" -j 2 --quiet)
(cd "$out/ours" && find . -name '*.png' | sed 's|^\./||; s|\.png$||' | sort) > "$out/tiles.txt"
count=$(wc -l < "$out/tiles.txt")
read -r _ mapnik_s < <(/usr/bin/python3 tools/mapnik_tiles.py "$map" "$out/tiles.txt" "$out/mapnik" "${style[@]}")
mapnik=$(awk -v s="$mapnik_s" 'BEGIN { printf "%d", s * 1000 }')
rate() { awk -v n="$count" -v ms="$1" 'BEGIN { printf "%.0f", n * 1000 / ms }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

echo "| run | tiles | time | tiles per second | Mapnik's time / ours |"
echo "|---|---:|---:|---:|---:|"
echo "| Mapnik 3.1, one process | $count | $mapnik ms | $(rate "$mapnik") | 1 |"
echo "| nivrafill-render -j 1 | $count | $one ms | $(rate "$one") | $(ratio "$mapnik" "$one") |"
echo "| nivrafill-render -j 2 | $count | $two ms | $(rate "$two") | $(ratio "$mapnik" "$two") |"
echo
echo "Zooms $zooms, $(nproc) cores, load average $load_before before and $(cut -d' ' -f1-3 /proc/loadavg) after, $(date -u +%Y-%m-%d)."
echo "Reading the source is in every time. Mapnik antialiases its edges; the renderer does not."
