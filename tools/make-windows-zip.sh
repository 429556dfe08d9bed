#!/usr/bin/env bash
# Packs the library for Windows users: both DLLs (x86_64 and i686), their
# import libraries, the header and the CMake and pkg-config files, each
# architecture as an install prefix of its own, into one zip; and the atlas
# launcher NIVRAAtlas.exe, the i686 build only: the atlas's COM components
# (MapX, its own) are 32-bit in-process servers, which a 64-bit program
# cannot load.
# Usage: make-windows-zip.sh OUTPUT_DIR   (after the two mingw builds)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
version=$(sed -n 's/^set(NIVRAFILL_VERSION \(.*\))$/\1/p' "$root/cmake/Packaging.cmake")
name="nivrafill-$version-windows"
staging="$out/$name"
rm -rf "$staging" "$out/$name.zip"
for arch in x86_64 i686; do
  cmake --install "$root/build/mingw-$arch" --prefix "$staging/$arch" >/dev/null
done
cmake --install "$root/build/mingw-i686" --prefix "$staging/i686" --component launcher >/dev/null
cat > "$staging/README.txt" <<TEXT
NIVRAFILL $version for Windows

x86_64/ and i686/ each hold bin/NIVRAFILL.dll, lib/libNIVRAFILL.dll.a (import
library), include/nivrafill.h, lib/cmake/nivrafill (find_package(nivrafill))
and lib/pkgconfig/nivrafill.pc. The i686 DLL exports its functions as
__stdcall under undecorated names; the DLLs need only Windows' own DLLs.

i686/bin/NIVRAAtlas.exe is the atlas launcher. It is 32-bit because the
atlas's COM components (MapInfo MapX, NIVRAAtlas.Kartovex) are 32-bit
in-process servers; it runs on 32-bit and 64-bit Windows alike.
TEXT
(cd "$out" && cmake -E tar cf "$name.zip" --format=zip "$name")
echo "$out/$name.zip"
