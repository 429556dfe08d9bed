#!/usr/bin/env bash
# Checks a built NIVRAFILL: exactly the thirteen undecorated export names;
# for a DLL, no DLL beyond Windows' own; for the 32-bit DLL, every export
# compiled as __stdcall with the argument bytes its argument list takes
# (int32 and addresses 4, doubles 8).
# Usage: check-exports.sh <libnivrafill.so | NIVRAFILL.dll> [object files]
set -euo pipefail
library=$1
shift

declare -A argBytes=(
  [Fill_InitBitmap]=16 [Fill_SetMatrix]=32 [Fill_FillPolygon]=12 [Fill_Stroke]=12
  [Fill_ThickStroke]=12 [Fill_PointInPolygon]=28 [Fill_SetColors]=8 [Fill_SetPenColor]=4
  [Fill_SetXorFill]=4 [Fill_SetTransparent]=4 [Fill_RegisterPattern]=16 [Fill_SetPattern]=4
  [Fill_Dither]=0)

fail() { echo "$(basename "$library"): $*" >&2; exit 1; }

case $library in
  *.so | *.so.*) exports=$(nm -D --defined-only "$library" | awk '{print $NF}' | sort) ;;
  *.dll) exports=$(objdump -p "$library" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk 'NR > 1 && /\[/ {print $NF}' | sort) ;;
  *) fail "not a .so or .dll" ;;
esac
want=$(printf '%s\n' "${!argBytes[@]}" | sort)
[ "$exports" = "$want" ] || fail "export names differ:"$'\n'"$(diff <(echo "$want") <(echo "$exports"))"
summary="the 13 export names"

if [[ $library == *.dll ]]; then
  imports=$(objdump -p "$library" | awk '/DLL Name:/ {print toupper($3)}' | sort -u | tr '\n' ' ')
  for d in $imports; do
    case $d in KERNEL32.DLL | MSVCRT.DLL) ;; *) fail "needs $d" ;; esac
  done
  summary+="; imports only $imports"
  if objdump -f "$library" | grep -q 'pei-i386'; then
    [ $# -gt 0 ] || fail "the 32-bit DLL needs its object files to check stdcall sizes"
    decorated=$(objdump -t "$@" | awk '{print $NF}')
    for name in "${!argBytes[@]}"; do
      grep -qx "_${name}@${argBytes[$name]}" <<<"$decorated" || fail "$name is not __stdcall with ${argBytes[$name]} argument bytes"
    done
    summary+="; __stdcall with the expected argument sizes"
  fi
fi
echo "$(basename "$library"): $summary"
