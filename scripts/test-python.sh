#!/usr/bin/env bash
# Installs the Python binding into a fresh venv under build/ with the
# README's command (which compiles the library from fill/) and runs its tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
venv="$root/build/python-venv"
# Debian's Python, which sees Debian's numpy, pytest and the peer libraries
# the tests compare with; PyPI is not used.
rm -rf "$venv"
/usr/bin/python3 -m venv --system-site-packages "$venv"
"$venv/bin/pip" install --quiet --no-index --no-build-isolation "$root/python"
# Run from build/ so that the installed package, not python/nivrafill, is imported.
cd "$root/build"
"$venv/bin/python" -m pytest -q -p no:cacheprovider "$root/python/tests"
