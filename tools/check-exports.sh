#!/usr/bin/env bash
# Checks NIVRAFILL's exports against their one table, fill/exports.txt.
#
# The table holds two sets: the thirteen calls on the default context
# (Fill_) and the calls on a context of the caller's (Nivra_).
#
#   check-exports.sh <libnivrafill.so | NIVRAFILL.dll> [object files]
#     exactly the table's undecorated names; for a DLL, no DLL beyond
#     Windows' own; for the 32-bit DLL, every export compiled as __stdcall
#     with the table's argument bytes.
#   check-exports.sh --lists
#     the header and the Python binding declare exactly the table's names,
#     and the binding's argument types add up to the table's bytes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

declare -A argBytes=()
while read -r name bytes; do
  [[ $name == Fill_* || $name == Nivra_* ]] && argBytes[$name]=$bytes
done <"$root/fill/exports.txt"
want=$(printf '%s\n' "${!argBytes[@]}" | sort)
defaultSet=$(grep -c '^Fill_' <<<"$want")
contextSet=$(grep -c '^Nivra_' <<<"$want")
sets="the $defaultSet default-context exports and the $contextSet context exports"

fail() { echo "$what: $*" >&2; exit 1; }
same_names() {  # <names found>
  [ "$1" = "$want" ] || fail "export names differ from fill/exports.txt:"$'\n'"$(diff <(echo "$want") <(echo "$1"))"
}

if [ "${1:-}" = --lists ]; then
  what=nivrafill.h
  same_names "$(grep -oE 'NIVRAFILL_CALL (Fill|Nivra)_[A-Za-z]*' "$root/fill/include/nivrafill.h" | awk '{print $2}' | sort)"
  what=python/nivrafill/_library.py
  binding=$(sed -n -E 's/^ *"((Fill|Nivra)_[A-Za-z]*)": \(\[([^]]*)\].*/\1 \3/p' "$root/python/nivrafill/_library.py")
  same_names "$(awk '{print $1}' <<<"$binding" | sort)"
  # On 32-bit Windows a double takes 8 bytes, an int32 and an address 4.
  while read -r name types; do
    bytes=0
    for type in ${types//,/ }; do
      case $type in _F64) bytes=$((bytes + 8)) ;; *) bytes=$((bytes + 4)) ;; esac
    done
    [ "$bytes" = "${argBytes[$name]}" ] || fail "$name takes $bytes argument bytes, the table says ${argBytes[$name]}"
  done <<<"$binding"
  echo "the header and the Python binding declare $sets of fill/exports.txt"
  exit 0
fi

library=$1
shift
what=$(basename "$library")
case $library in
  *.so | *.so.*) exports=$(nm -D --defined-only "$library" | awk '{print $NF}' | sort) ;;
  *.dll) exports=$(objdump -p "$library" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk 'NR > 1 && /\[/ {print $NF}' | sort) ;;
  *) fail "not a .so or .dll" ;;
esac
same_names "$exports"
summary="the names of $sets"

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
echo "$what: $summary"
