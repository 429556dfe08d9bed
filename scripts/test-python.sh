#!/usr/bin/env bash
# Installs the Python binding with pip (library bundled) into a fresh venv
# under build/ and runs its tests. Needs the native build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
venv="$root/build/python-venv"
# Debian's Python, which sees Debian's numpy and pytest; PyPI is not used.
rm -rf "$venv"
/usr/bin/python3 -m venv --system-site-packages "$venv"
NIVRAFILL_LIBRARY="$root/build/native/fill/libnivrafill.so" \
  "$venv/bin/pip" install --quiet --no-index --no-build-isolation "$root/python"
# Run from build/ so that the installed package, not python/nivrafill, is imported.
cd "$root/build"
"$venv/bin/python" -m pytest -q -p no:cacheprovider "$root/python/tests"
