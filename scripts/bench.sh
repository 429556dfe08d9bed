#!/usr/bin/env bash
# NIVRAFILL side by side with AGG, OpenCV, Cairo and Boost.Geometry: builds
# fill_compare (native preset), fetches Natural Earth's 1:10m countries once
# (npm package world-atlas, converted into build/bench-data), runs every
# workload and writes results.md, chart.tsv and chart.png.
#
#   scripts/bench.sh                  full run -> docs/bench/
#   scripts/bench.sh --quick          any option (--quick, --filter REGEX, --check, ...;
#                                     see fill_compare's usage) -> build/bench/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/deps.sh" native bench

cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" --target fill_compare

atlas_version=2.0.2
data="$root/build/bench-data"
map10m="$data/countries-10m-$atlas_version.txt"
if [ ! -s "$map10m" ]; then
  mkdir -p "$data"
  tarball=$(cd "$data" && npm pack --silent "world-atlas@$atlas_version")
  tar -xzf "$data/$tarball" -C "$data" package/countries-10m.json
  node tools/convert-world-atlas.mjs "$data/package/countries-10m.json" > "$map10m.part"
  mv "$map10m.part" "$map10m"
fi

out="$root/docs/bench"
[ $# -gt 0 ] && out="$root/build/bench"
mkdir -p "$out"
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
note="Measured $(date -u +%Y-%m-%d) on $cpu ($(nproc) cores). ${BENCH_NOTE:-}"
"$root/build/native/bench/fill_compare" --map10m "$map10m" --out "$out" --note "$note" "$@"
gnuplot -e "data='$out/chart.tsv'; output='$out/chart.png'" "$root/bench/chart.gp"
echo "Results: $out/results.md"
echo "Chart:   $out/chart.png"
