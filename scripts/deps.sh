#!/usr/bin/env bash
# Installs the Debian packages a build needs: apt-get when root, otherwise
# prints the exact command. Usage: deps.sh [library|python|native|windows|bench|all]...
set -euo pipefail

# The library alone (preset library).
library=(cmake ninja-build g++)
# pip install ./python (preset python): the library, the renderer's tile code
# and GIS module, the binding's modules.
python=(cmake g++ python3-dev python3-venv python3-pip python3-setuptools python3-wheel python3-numpy
        libsimdjson-dev nlohmann-json3-dev libgdal-dev libsqlite3-dev zlib1g-dev)
# The native preset builds the side-by-side benchmark too, so its peer
# libraries belong here.
native=(cmake ninja-build g++ pkg-config libgtest-dev googletest libbenchmark-dev libpng-dev
        libagg-dev libopencv-dev libcairo2-dev libboost-dev clang-14 libclang-rt-14-dev clang-format-14)
# The renderer (GDAL for GIS sources and GeoTIFF, SQLite for MBTiles), the
# Python binding (whose modules the native preset builds too), its tests and
# the Debian package.
native+=("${python[@]}" python3-pytest dpkg-dev)
# The renderer's manual page: groff checks it (tools/check-man-page.sh), man
# shows it.
native+=(groff-base man-db)
# The 32-bit Linux build of the library, its tests run through qemu-user
# (no machine-wide binfmt set-up needed).
native+=(gcc-multilib g++-multilib qemu-user-static)
# The renderer's tests: gdalinfo reads its world files and ogr2ogr writes
# its sources; headless Chromium shows the tile pyramid's web map; a
# throw-away PostGIS server is read from, loaded with the countries that npm
# fetches (the machine's own npm, where it has one).
native+=(gdal-bin chromium postgresql-15-postgis-3)
command -v npm >/dev/null || native+=(npm)
# What the Python binding's tests and benchmarks compare with, read PNGs with
# (Pillow) and spread tile pyramids over (Dask), and GDAL's binding that
# nivrafill.read reads sources with; GeoPandas, whose frames the package takes.
native+=(python3-rasterio python3-affine python3-shapely python3-matplotlib python3-pil python3-distributed python3-gdal
         python3-geopandas)
# Never wine32: on a machine without 32-bit support it breaks the wine command.
windows=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
         wine wine64 xvfb xauth imagemagick)

# What scripts/bench.sh adds: the chart, Mapnik for the tiles side by side,
# and npm to fetch the 1:10m map
# (the machine's own npm, where it has one).
bench=(gnuplot-nox fonts-dejavu-core python3-mapnik)
command -v npm >/dev/null || bench+=(npm)

wanted=()
for group in "${@:-all}"; do
  case "$group" in
    library) wanted+=("${library[@]}") ;;
    python) wanted+=("${python[@]}") ;;
    native) wanted+=("${native[@]}") ;;
    windows) wanted+=("${windows[@]}") ;;
    bench) wanted+=("${bench[@]}") ;;
    all) wanted+=("${native[@]}" "${windows[@]}" "${bench[@]}") ;;
    *) echo "deps.sh: unknown group $group" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "Missing packages; run as root:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
