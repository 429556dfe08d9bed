#!/usr/bin/env bash
# Installs the Python binding into a fresh venv under build/ and runs its tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/python-venv.sh"
# Run from build/ so that the installed package, not python/nivrafill, is imported.
cd "$root/build"
"$root/build/python-venv/bin/python" -m pytest -q -p no:cacheprovider "$root/python/tests"
