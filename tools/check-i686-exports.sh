#!/usr/bin/env bash
# Checks the 32-bit NIVRAFILL.dll: exactly the thirteen undecorated export
# names, each compiled as __stdcall with the argument bytes its argument list
# takes (int32 and addresses 4, doubles 8), and no DLL beyond Windows' own.
# Usage: check-i686-exports.sh <mingw-i686 build dir>
set -euo pipefail
build=$1
dll=$build/bin/NIVRAFILL.dll

declare -A expected=(
  [Fill_InitBitmap]=16 [Fill_SetMatrix]=32 [Fill_FillPolygon]=12 [Fill_Stroke]=12
  [Fill_ThickStroke]=12 [Fill_PointInPolygon]=28 [Fill_SetColors]=8 [Fill_SetPenColor]=4
  [Fill_SetXorFill]=4 [Fill_SetTransparent]=4 [Fill_RegisterPattern]=16 [Fill_SetPattern]=4
  [Fill_Dither]=0)

fail() { echo "i686 exports: $*" >&2; exit 1; }

exports=$(i686-w64-mingw32-objdump -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/\[/ && NR > 1 {print $NF}' | sort)
want=$(printf '%s\n' "${!expected[@]}" | sort)
[ "$exports" = "$want" ] || fail "export names differ:"$'\n'"$(diff <(echo "$want") <(echo "$exports"))"

decorated=$(i686-w64-mingw32-nm --defined-only "$build"/fill/CMakeFiles/nivrafill.dir/src/*.obj | awk '$2 == "T" {print $3}')
for name in "${!expected[@]}"; do
  grep -qx "_${name}@${expected[$name]}" <<<"$decorated" || fail "$name is not __stdcall with ${expected[$name]} argument bytes"
done

imports=$(i686-w64-mingw32-objdump -p "$dll" | awk '/DLL Name:/ {print toupper($3)}' | sort -u | tr '\n' ' ')
for d in $imports; do
  case $d in KERNEL32.DLL|MSVCRT.DLL|USER32.DLL) ;; *) fail "needs $d" ;; esac
done
echo "i686 exports: 13 undecorated __stdcall names with the expected argument sizes; imports: $imports"
