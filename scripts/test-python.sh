#!/usr/bin/env bash
# Installs the Python binding into a fresh venv under build/ and runs its tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/python-venv.sh"
# Run from build/ so that the installed package, not python/nivrafill, is imported.
cd "$root/build"
"$root/build/python-venv/bin/python" -m pytest -q -p no:cacheprovider "$root/python/tests"
# The package holds the library CMake built (preset python), with the exports of fill/exports.txt.
packaged=$(echo "$root"/build/python-venv/lib/python3*/site-packages/nivrafill/libnivrafill.so.1)
cmp "$packaged" "$root/build/python/fill/libnivrafill.so.1.0.0"
"$root/tools/check-exports.sh" "$packaged"
# ... and loads that file, whatever else an older build left beside it.
loaded=$("$root/build/python-venv/bin/python" -c 'from nivrafill._library import library; print(library._name)')
[ "$loaded" = "$packaged" ] || { echo "the package loaded $loaded, not $packaged" >&2; exit 1; }
