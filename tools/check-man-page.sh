#!/usr/bin/env bash
# Checks the renderer's manual page against the program: the page formats
# without a warning from groff, every option that `PROGRAM --help` prints is
# described in it, and every option it describes is one the help prints.
# Usage: check-man-page.sh PROGRAM PAGE   (PAGE may be gzipped)
set -euo pipefail
program=$1
page=$2

warnings=$(zcat -f "$page" | groff -man -ww -z -Tutf8 2>&1)
[ -z "$warnings" ] || { printf '%s: groff warns:\n%s\n' "$page" "$warnings" >&2; exit 1; }

# Options as the help writes them ("  -o, --output FILE", "      --xor"), and
# as the page does once roff's escapes are gone (\- is a hyphen, \f. a font).
help=$("$program" --help)
help_options=$(grep -oE -- '(^|[ ,])--?[a-z][a-z0-9-]*' <<<"$help" | sed 's/^[ ,]*//' | sort -u)
text=$(zcat -f "$page" | sed -e 's/\\-/-/g' -e 's/\\f[A-Z]//g' -e 's/\\f(..//g')
page_options=$(grep -oE -- '(^|[^a-zA-Z0-9-])--[a-z][a-z0-9-]*' <<<"$text" | grep -oE -- '--[a-z0-9-]+' | sort -u)

[ -n "$help_options" ] || { echo "$program --help printed no options" >&2; exit 1; }
status=0
for option in $help_options; do
  grep -qE -- "(^|[^a-zA-Z0-9-])$option([^a-zA-Z0-9-]|$)" <<<"$text" ||
    { echo "$page does not describe $option, which $program --help prints" >&2; status=1; }
done
for option in $page_options; do
  grep -qxF -- "$option" <<<"$help_options" ||
    { echo "$page describes $option, which $program --help does not print" >&2; status=1; }
done
[ "$status" -eq 0 ] && echo "$page: $(wc -w <<<"$help_options") options, as $program --help prints them"
exit "$status"
