#!/usr/bin/env bash
# NIVRAFILL side by side with AGG, OpenCV, Cairo and Boost.Geometry: builds
# fill_compare (native preset), fetches Natural Earth's countries at 1:110m,
# 1:50m and 1:10m once (npm package world-atlas, converted into
# build/bench-data), runs every workload and writes results.md, chart.tsv and
# chart.png.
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
maps=()
for scale in 110m 50m 10m; do
  map="$data/countries-$scale-$atlas_version.txt"
  if [ ! -s "$map" ]; then
    mkdir -p "$data"
    tarball="$data/world-atlas-$atlas_version.tgz"
    [ -s "$tarball" ] || (cd "$data" && npm pack --silent "world-atlas@$atlas_version" >/dev/null)
    tar -xzf "$tarball" -C "$data" "package/countries-$scale.json"
    node tools/convert-world-atlas.mjs "$data/package/countries-$scale.json" > "$map.part"
    mv "$map.part" "$map"
  fi
  maps+=("--map$scale" "$map")
done

out="$root/docs/bench"
[ $# -gt 0 ] && out="$root/build/bench"
mkdir -p "$out"
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
note="Measured $(date -u +%Y-%m-%d) on $cpu ($(nproc) cores). ${BENCH_NOTE:-}"
"$root/build/native/bench/fill_compare" "${maps[@]}" --out "$out" --note "$note" "$@"
gnuplot -e "data='$out/chart.tsv'; output='$out/chart.png'" "$root/bench/chart.gp"
echo "Results: $out/results.md"
echo "Chart:   $out/chart.png"
