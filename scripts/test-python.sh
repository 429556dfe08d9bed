#!/usr/bin/env bash
# Installs the Python binding from a native build into a fresh venv under
# build/ and runs its tests.
#   scripts/test-python.sh [BUILD_DIR]   (default build/native, built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/native}" && pwd)
"$root/scripts/python-venv.sh" "$build"
# Run from build/ so that the installed package, not python/nivrafill, is imported.
cd "$root/build"
"$root/build/python-venv/bin/python" -m pytest -q -p no:cacheprovider "$root/python/tests"
# The package holds the library that build made, with the exports of fill/exports.txt.
packaged=$(echo "$root"/build/python-venv/lib/python3*/site-packages/nivrafill/libnivrafill.so.1)
cmp "$packaged" "$build/fill/libnivrafill.so.1.0.0"
"$root/tools/check-exports.sh" "$packaged"
# ... and loads that file, whatever else an older build left beside it.
loaded=$("$root/build/python-venv/bin/python" -c 'from nivrafill._library import library; print(library._name)')
[ "$loaded" = "$packaged" ] || { echo "the package loaded $loaded, not $packaged" >&2; exit 1; }
