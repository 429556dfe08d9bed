#!/usr/bin/env bash
# Checks a built NIVRAAtlas.exe without running it: the machine type, the
# GUI subsystem, the embedded manifest (resource 24/1, run as the invoking
# user) and imports from Windows' own DLLs only. The i686 exe cannot run on
# this machine, so these are all the checks it gets; the x86_64 exe gets
# them too, besides its tests under Wine.
# Usage: check-launcher-exe.sh <NIVRAAtlas.exe> <i386 | x86-64>
set -euo pipefail
exe=$1
arch=$2
fail() { echo "$(basename "$exe") ($arch): $*" >&2; exit 1; }

headers=$(objdump -p "$exe")
objdump -f "$exe" | grep -q "file format pei-$arch\$" || fail "not a PE image for $arch"
grep -q 'Subsystem[[:space:]]*00000002' <<<"$headers" || fail "not a GUI program"

# The type table lists type 24 (RT_MANIFEST); its name table, next, id 1.
manifest_id=$(sed -n '/Resource Directory section/,/^$/p' <<<"$headers" |
  awk '/^0[0-9a-f]+   Entry: ID: 0x000018/ {found = 1; next} found && /Entry: ID:/ {sub(",", "", $4); print $4; exit}')
[ "$manifest_id" = "0x000001" ] || fail "no manifest resource 1"
strings -n 8 "$exe" | grep 'requestedExecutionLevel level="asInvoker"' >/dev/null || fail "the manifest does not run as invoker"

system_dlls=" ADVAPI32.DLL COMCTL32.DLL COMDLG32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL OLE32.DLL OLEAUT32.DLL SHELL32.DLL SHLWAPI.DLL USER32.DLL VERSION.DLL "
imports=$(awk '/DLL Name:/ {print toupper($3)}' <<<"$headers" | sort -u | tr '\n' ' ')
for dll in $imports; do
  [[ $system_dlls == *" $dll "* ]] || fail "imports $dll, which is not one of Windows' own DLLs"
done
echo "$(basename "$exe") ($arch): PE for $arch, GUI subsystem, manifest embedded, imports only $imports"
