#!/usr/bin/env bash
# The GIS side by side in one run, into docs/bench/gis.md: the renderer
# against gdal_rasterize (a mask of the 1:10m countries) and against Mapnik
# (the same tiles), and the Python binding against rasterio (rasterize) and
# on a two-worker Dask cluster (tiles). Builds the native preset and the
# venv first. Take it on an idle machine: the ratios are only as good as
# the quiet they were measured in.
#
#   scripts/bench-gis.sh            -> docs/bench/gis.md
#   scripts/bench-gis.sh --quick    -> build/bench/gis.md, fewer repetitions
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/deps.sh" native bench
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" --target nivrafill-render nivrafill-render-gis

out="$root/docs/bench/gis.md"
quick=()
if [ "${1:-}" = "--quick" ]; then
  out="$root/build/bench/gis.md"
  quick=(--quick)
fi
mkdir -p "$(dirname "$out")"
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
{
  echo "# The GIS side by side"
  echo
  echo "\`scripts/bench-gis.sh\`, $(date -u '+%Y-%m-%d %H:%M') UTC, $cpu ($(nproc) cores),"
  echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the start. GDAL $(gdal-config --version),"
  echo "Mapnik and rasterio from Debian's packages."
  echo
  echo "## nivrafill-render against gdal_rasterize"
  echo
  tools/bench-render-vs-gdal.sh
  echo
  echo "## nivrafill-render's tiles against Mapnik's"
  echo
  tools/bench-tiles-vs-mapnik.sh
  echo
  echo "## nivrafill.rasterize against rasterio, and tiles on Dask"
  echo
  "$root/scripts/bench-python.sh" "${quick[@]}"
} > "$out.part"
mv "$out.part" "$out"
echo "bench-gis: wrote $out"
