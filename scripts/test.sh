#!/usr/bin/env bash
# Runs every test: native, under ASan+UBSan, under ThreadSanitizer, the fuzz corpus through the
# libFuzzer harness, the library's tests as 32-bit Linux programs through
# qemu-user, the Windows x86_64 build under Wine, and the static checks of
# the 32-bit DLL and launcher. Installs what it needs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/deps.sh" all

jobs=$(nproc)
stage() { printf '\n=== %s\n' "$*"; }

stage "style: every C and C++ source as .clang-format has it; the Markdown pages' relative links resolve"
"$root/tools/format.sh" --check
"$root/tools/check-doc-links.py"

stage "native build and tests"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

stage "AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset sanitize -j "$jobs"

stage "ThreadSanitizer: the library's, the renderer's and the binding's tests, contexts drawing on threads at once"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
# The single-threaded pinned digests and the forking allocation-failure test
# add nothing here that the other builds do not check.
TSAN_OPTIONS="halt_on_error=1 suppressions=$root/scripts/tsan.supp" ctest --preset tsan -j "$jobs" -E "fill_digest_unchanged|fill_out_of_memory_test"

stage "fuzz corpus replay: libFuzzer harness (clang) with ASan + UBSan"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fill_fuzzer geojson_fuzzer
ctest --preset fuzz -j "$jobs"

stage "Linux i686 (gcc -m32, SSE2 floats): fill tests, pinned digests, corpus replay through qemu-user"
cmake --preset linux-i686 >/dev/null
cmake --build --preset linux-i686 -j "$jobs"
ctest --preset linux-i686 -j "$jobs"

stage "Windows i686 build (static checks only: this machine runs no 32-bit Windows code)"
cmake --preset mingw-i686 >/dev/null
cmake --build --preset mingw-i686 -j "$jobs"
"$root/tools/check-exports.sh" build/mingw-i686/bin/NIVRAFILL.dll build/mingw-i686/fill/CMakeFiles/nivrafill_objects.dir/src/*.obj
"$root/tools/check-launcher-exe.sh" build/mingw-i686/bin/NIVRAAtlas.exe i386

stage "Windows x86_64 build, tests under Wine"
cmake --preset mingw-x86_64 >/dev/null
cmake --build --preset mingw-x86_64 -j "$jobs"
"$root/tools/check-launcher-exe.sh" build/mingw-x86_64/bin/NIVRAAtlas.exe x86-64
# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
wine_env_start "$root/build/mingw-x86_64/wineprefix"
wine_started=$(date +%s)
"$root/tools/compare-fill-digests.sh" build/native build/mingw-x86_64
ctest --preset mingw-x86_64
echo "Windows tests under Wine took $(( $(date +%s) - wine_started )) s"
wine_env_stop

stage "Python binding: pip install of the native build into a venv under build/, pytest"
"$root/scripts/test-python.sh" build/native

stage "the renderer and nivrafill.read against a throw-away PostGIS server"
"$root/scripts/test-postgis.sh" build/native

stage "Packages: staged install with the example consumer, Debian package, Windows zip"
"$root/scripts/test-packaging.sh"
