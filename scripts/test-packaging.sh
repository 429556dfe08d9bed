#!/usr/bin/env bash
# Installs the native build into a staging prefix and builds the example
# consumer and the README's C quick start against it (CMake package and
# pkg-config), runs the installed renderer and checks its manual page, builds
# the Debian package and the Windows zip, and checks what they hold. Needs the
# native and both mingw builds; builds nothing of the project again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
stage=build/stage
rm -rf "$stage" build/consumer build/quick-start build/packages build/native/packages
cmake --install build/native --prefix "$stage" >/dev/null

echo "-- consumer, CMake find_package(nivrafill)"
cmake -S examples/consumer -B build/consumer -G Ninja -DCMAKE_PREFIX_PATH="$root/$stage" >/dev/null
cmake --build build/consumer >/dev/null
build/consumer/consumer

echo "-- consumer, pkg-config"
multiarch=$(gcc -print-multiarch)
export PKG_CONFIG_PATH="$root/$stage/lib/$multiarch/pkgconfig"
libdir=$(pkg-config --variable=libdir nivrafill)
# shellcheck disable=SC2046 # pkg-config's flags are meant to split
cc -Wall -Wextra -Werror examples/consumer/consumer.c $(pkg-config --cflags --libs nivrafill) \
   -Wl,-rpath,"$libdir" -o build/consumer/consumer-pkg-config
build/consumer/consumer-pkg-config

echo "-- installed renderer"
printf '{"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,1],[0,0]]]}' > build/consumer/square.geojson
"$stage/bin/nivrafill-render" build/consumer/square.geojson -o build/consumer/square.png --size 8x8 --quiet
test -s build/consumer/square.png

echo "-- the README's C quick start, as written there"
# The lines after its library install, run with HOME in a scratch directory
# where $HOME/nivra is the staged install (the native build's: the library
# preset would build the library a second time) and examples/ is the tree's.
quick=build/quick-start
mkdir -p "$quick"
ln -s "$root/$stage" "$quick/nivra"
ln -s "$root/examples" "$quick/examples"
commands=$(awk '/^### Quick start/ { section = 1; next }
                section && /^```sh/ { block = 1; next }
                block && /^```/ { exit }
                block && installed { print }
                block && /^cmake --install build\/library / { installed = 1 }' README.md)
grep -q 'examples/quick_start.c' <<<"$commands" || { echo "README.md: no C quick start that builds examples/quick_start.c" >&2; exit 1; }
(cd "$quick" && HOME="$root/$quick" bash -euo pipefail -c "$commands") | tee "$quick/output.txt"
for answer in '(-100, 0): on the island' '(-70, 5): in the water'; do
  grep -qxF "$answer" "$quick/output.txt" || { echo "the quick start did not print: $answer" >&2; exit 1; }
done
# A 720x360 BMP of 24-bit pixels: its 54-byte header and the rows.
if [ "$(head -c 2 "$quick/quick_start.bmp")" != BM ] ||
   [ "$(stat -c %s "$quick/quick_start.bmp")" -ne $((54 + 720 * 3 * 360)) ]; then
  echo "$quick/quick_start.bmp is not the quick start's picture" >&2
  exit 1
fi

echo "-- installed manual page"
page="$stage/share/man/man1/nivrafill-render.1.gz"
gzip -t "$page"
tools/check-man-page.sh "$stage/bin/nivrafill-render" "$page"

echo "-- Debian package"
(cd build/native && cpack -G DEB >/dev/null)
deb=$(ls build/native/packages/nivrafill_*.deb)
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/nivrafill-render ./usr/include/nivrafill.h "./usr/lib/$multiarch/libnivrafill.so.1" \
            "./usr/lib/$multiarch/cmake/nivrafill/nivrafillConfig.cmake" "./usr/lib/$multiarch/pkgconfig/nivrafill.pc" \
            ./usr/share/doc/nivrafill/copyright "./usr/lib/$multiarch/cmake/nivrafill/LICENSE" \
            ./usr/share/man/man1/nivrafill-render.1.gz; do
  grep -q " $path" <<<"$contents" || { echo "$deb lacks $path" >&2; exit 1; }
done
dpkg-deb -f "$deb" Package Version Depends

echo "-- Windows zip"
zip=$(tools/make-windows-zip.sh build/packages)
listing=$(cmake -E tar tf "$zip")
for arch in x86_64 i686; do
  for path in bin/NIVRAFILL.dll lib/libNIVRAFILL.dll.a include/nivrafill.h lib/cmake/nivrafill/nivrafillConfig.cmake; do
    grep -qx "nivrafill-[0-9.]*-windows/$arch/$path" <<<"$listing" || { echo "$zip lacks $arch/$path" >&2; exit 1; }
  done
done
launcher=nivrafill-[0-9.]*-windows/i686/bin/NIVRAAtlas.exe
grep -qx "$launcher" <<<"$listing" || { echo "$zip lacks the i686 NIVRAAtlas.exe" >&2; exit 1; }
! grep -q "x86_64/bin/NIVRAAtlas.exe" <<<"$listing" || { echo "$zip ships the x86_64 launcher" >&2; exit 1; }
# Stripped binaries with a version resource, their debug information in the
# debug zip beside them.
debug_listing=$(cmake -E tar tf "${zip%.zip}-debug.zip")
for binary in x86_64/bin/NIVRAFILL.dll i686/bin/NIVRAFILL.dll i686/bin/NIVRAAtlas.exe; do
  shipped=$(ls -d build/packages/nivrafill-*-windows)/$binary
  objdump=${binary%%/*}-w64-mingw32-objdump
  ! "$objdump" -h "$shipped" | grep -q ' \.debug_' || { echo "$binary ships debug sections" >&2; exit 1; }
  "$objdump" -h "$shipped" | grep -q ' \.gnu_debuglink' || { echo "$binary names no debug file" >&2; exit 1; }
  grep -qx "nivrafill-[0-9.]*-windows-debug/$binary.debug" <<<"$debug_listing" ||
    { echo "the debug zip lacks $binary.debug" >&2; exit 1; }
  strings -el "$shipped" | grep -qx "ProductVersion" || { echo "$binary has no version resource" >&2; exit 1; }
done
echo "$zip: $(wc -l <<<"$listing") entries"
