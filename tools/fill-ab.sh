#!/usr/bin/env bash
# The library at two revisions, timed side by side in one process
# (tools/fill_ab.cpp): for changes worth a few percent, which the wall-clock
# noise of a shared machine hides between separate runs.
#
#   tools/fill-ab.sh REV_A REV_B WORKLOAD...
#
# A revision is anything git names, or "." for the working tree. A workload
# is "SCENE KIND WIDTH HEIGHT ROUNDS": SCENE 110m, 50m or 10m (the maps
# scripts/bench.sh fetches into build/bench-data), triangles or star; KIND
# fill, stroke or thick. Example:
#   tools/fill-ab.sh HEAD . "50m stroke 4096 2048 20" "triangles fill 4096 4096 15"
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 3 ]; then
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The context's C type too: its inline members would otherwise be merged.
exports="$(grep -oE '^(Fill|Nivra)_[A-Za-z]*' "$root/fill/exports.txt") NivraContext"
# Each side is the library as the `library` preset builds it (its flags, its
# source list), its namespace and exports given a prefix so that both link
# into one program. A revision needs that preset.
compile_side() {  # <A|B> <revision>
  local side=$1 rev=$2 src=$work/$1 renames=() f
  mkdir -p "$src"
  if [ "$rev" = . ]; then
    cp -r "$root/fill" "$root/cmake" "$root/CMakeLists.txt" "$root/CMakePresets.json" "$root/LICENSE" "$src/"
  else
    git -C "$root" archive "$rev" fill cmake CMakeLists.txt CMakePresets.json LICENSE | tar -x -C "$src"
  fi
  for f in $exports; do renames+=("-D$f=${side}_$f"); done
  (cd "$src" && cmake --preset library -B "$work/$side-build" -DCMAKE_CXX_FLAGS="-Dnivrafill=nivrafill_$side ${renames[*]}" >/dev/null)
  cmake --build "$work/$side-build" --target nivrafill_objects -j 2 >/dev/null
  for f in "$work/$side-build"/fill/CMakeFiles/nivrafill_objects.dir/src/*.o; do
    cp "$f" "$work/objects/$side-$(basename "$f")"
  done
}
mkdir -p "$work/objects"
compile_side A "$1"
compile_side B "$2"
shift 2
# The benchmark's map reader and shapes, without its calls into the library.
g++ -O2 -std=c++20 -I"$root/fill/include" -I"$root/examples" -I"$root/bench" "$root/tools/fill_ab.cpp" \
  "$root/examples/countries_file.cpp" "$root/bench/compare/shapes.cpp" "$work"/objects/*.o -o "$work/fill_ab"

for workload in "$@"; do
  read -r scene kind width height rounds <<<"$workload"
  case $scene in
    110m | 50m | 10m) scene=$root/build/bench-data/countries-$scene-2.0.2.txt ;;
  esac
  "$work/fill_ab" "$scene" "$kind" "$width" "$height" "$rounds" | sed "s|$root/build/bench-data/||"
done
