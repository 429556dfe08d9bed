#!/usr/bin/env bash
# Formats every C and C++ source of the tree with .clang-format, or with
# --check lists the files that differ and exits 1.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=$(command -v clang-format-14 || command -v clang-format)
mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  "$clang_format" --dry-run --Werror "${sources[@]}"
else
  "$clang_format" -i "${sources[@]}"
fi
