#!/usr/bin/env bash
# Makes a fresh venv at build/python-venv and installs the Python binding into
# it with the README's command (which compiles the library from fill/), or,
# given a CMake build tree with the binding's modules (build/native), with
# the files that build made.
#   scripts/python-venv.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
venv="$root/build/python-venv"
if [ $# -gt 0 ]; then
  NIVRAFILL_CMAKE_BUILD=$(cd "$1" && pwd)
  export NIVRAFILL_CMAKE_BUILD
fi
# Debian's Python, which sees Debian's numpy, pytest and the peer libraries
# the tests and benchmarks compare with; PyPI is not used.
rm -rf "$venv"
/usr/bin/python3 -m venv --system-site-packages "$venv"
"$venv/bin/pip" install --quiet --no-index --no-build-isolation "$root/python"
