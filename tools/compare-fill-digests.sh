#!/usr/bin/env bash
# The same drawing calls must give the same bytes in the Linux library and in
# the x86_64 DLL under Wine. Needs a running Wine environment.
# Usage: compare-fill-digests.sh <native build dir> <mingw-x86_64 build dir>
set -euo pipefail
native=$("$1/tests/fill/fill_digest")
windows=$(wine "$2/bin/fill_digest.exe" | tr -d '\r')
if [ "$native" != "$windows" ]; then
  echo "fill digests differ between Linux and the Windows DLL:" >&2
  diff <(echo "$native") <(echo "$windows") >&2 || true
  exit 1
fi
grep -q guards-overwritten <<<"$native" && { echo "fill digests: a scene wrote outside its target" >&2; exit 1; }
echo "fill digests: Linux and the Windows x86_64 DLL agree on $(wc -l <<<"$native") scenes"
