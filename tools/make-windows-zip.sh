#!/usr/bin/env bash
# Packs the library for Windows users: both DLLs (x86_64 and i686), their
# import libraries, the header and the CMake and pkg-config files, each
# architecture as an install prefix of its own, into one zip; and the atlas
# launcher NIVRAAtlas.exe, the i686 build only: the atlas's COM components
# (MapX, its own) are 32-bit in-process servers, which a 64-bit program
# cannot load. The binaries ship stripped; their debug information lies
# beside the zip, in <name>-debug.zip, for crash analysis.
# Usage: make-windows-zip.sh OUTPUT_DIR   (after the two mingw builds)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
version=$(sed -n 's/^set(NIVRAFILL_VERSION \(.*\))$/\1/p' "$root/cmake/Packaging.cmake")
name="nivrafill-$version-windows"
staging="$out/$name"
debug="$out/$name-debug"
rm -rf "$staging" "$debug" "$out/$name.zip" "$out/$name-debug.zip"
for arch in x86_64 i686; do
  cmake --install "$root/build/mingw-$arch" --prefix "$staging/$arch" >/dev/null
done
cmake --install "$root/build/mingw-i686" --prefix "$staging/i686" --component launcher >/dev/null

# Moves a binary's debug sections and symbols into <binary>.debug under
# $debug, strips it, and links it to that file by name (gdb finds it there).
split_debug_information() {
  local arch=$1 binary=$2
  local objcopy="$arch-w64-mingw32-objcopy" kept
  kept="$debug/$arch/bin/$(basename "$binary").debug"
  mkdir -p "$(dirname "$kept")"
  "$objcopy" --only-keep-debug "$binary" "$kept"
  "$objcopy" --strip-all "$binary"
  (cd "$(dirname "$kept")" && "$objcopy" --add-gnu-debuglink="$(basename "$kept")" "$binary")
}
for arch in x86_64 i686; do
  split_debug_information "$arch" "$staging/$arch/bin/NIVRAFILL.dll"
done
split_debug_information i686 "$staging/i686/bin/NIVRAAtlas.exe"
cat > "$staging/README.txt" <<TEXT
NIVRAFILL $version for Windows

x86_64/ and i686/ each hold bin/NIVRAFILL.dll, lib/libNIVRAFILL.dll.a (import
library), include/nivrafill.h, lib/cmake/nivrafill (find_package(nivrafill))
and lib/pkgconfig/nivrafill.pc. The i686 DLL exports its functions as
__stdcall under undecorated names; the DLLs need only Windows' own DLLs.

i686/bin/NIVRAAtlas.exe is the atlas launcher. It is 32-bit because the
atlas's COM components (MapInfo MapX, NIVRAAtlas.Kartovex) are 32-bit
in-process servers; it runs on 32-bit and 64-bit Windows alike.

The binaries are stripped; $name-debug.zip beside this one holds their
debug information (bin/<binary>.debug), which gdb loads when it lies beside
the binary.
TEXT
(cd "$out" && cmake -E tar cf "$name.zip" --format=zip "$name")
(cd "$out" && cmake -E tar cf "$name-debug.zip" --format=zip "$name-debug")
echo "$out/$name.zip"
