#!/usr/bin/env bash
# Installs the Debian packages a build needs: apt-get when root, otherwise
# prints the exact command. Usage: deps.sh [native|windows|all]
set -euo pipefail

native=(cmake ninja-build g++ pkg-config libgtest-dev googletest libbenchmark-dev libpng-dev clang-14 libclang-rt-14-dev)
# Never wine32: on a machine without 32-bit support it breaks the wine command.
windows=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
         wine wine64 xvfb xauth imagemagick)

case "${1:-all}" in
  native) wanted=("${native[@]}") ;;
  windows) wanted=("${windows[@]}") ;;
  *) wanted=("${native[@]}" "${windows[@]}") ;;
esac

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
