#!/usr/bin/env bash
# The same drawing calls must give the same bytes in the Linux library and in
# the x86_64 DLL under Wine: the fixed scenes of fill_digest, and every input
# of the fuzz corpus replayed by fill_replay. Needs a running Wine environment.
# Usage: compare-fill-digests.sh <native build dir> <mingw-x86_64 build dir>
set -euo pipefail
native_build=$(cd "$1" && pwd)
windows_build=$(cd "$2" && pwd)
# Corpus paths relative to the source tree read alike on both sides.
cd "$(dirname "$0")/.."

same_output() {  # <what> <Linux program> <Windows program> [arguments...]
  local what=$1 linux=$2 windows=$3 native wine_out
  shift 3
  native=$("$linux" "$@") || { echo "$what: $(basename "$linux") failed on Linux" >&2; exit 1; }
  wine_out=$(wine "$windows" "$@" | tr -d '\r') || { echo "$what: $(basename "$windows") failed under Wine" >&2; exit 1; }
  if [ "$native" != "$wine_out" ]; then
    echo "$what: Linux and the Windows DLL differ:" >&2
    diff <(echo "$native") <(echo "$wine_out") >&2 || true
    exit 1
  fi
  grep -q guards-overwritten <<<"$native" && { echo "$what: a scene wrote outside its target" >&2; exit 1; }
  echo "$what: Linux and the Windows x86_64 DLL agree on $(wc -l <<<"$native") digests"
}

same_output "fill digests" "$native_build/tests/fill/fill_digest" "$windows_build/bin/fill_digest.exe"
same_output "fuzz corpus" "$native_build/fuzz/fill_replay" "$windows_build/bin/fill_replay.exe" fuzz/corpus/fill_calls
# The same again on contexts of the caller's: four threads at once, and the
# corpus on one context.
same_output "fill digests on contexts" "$native_build/tests/fill/fill_digest" "$windows_build/bin/fill_digest.exe" \
  --threads 4
same_output "fuzz corpus on a context" "$native_build/fuzz/fill_replay" "$windows_build/bin/fill_replay.exe" \
  --context fuzz/corpus/fill_calls
