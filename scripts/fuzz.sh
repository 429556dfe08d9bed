#!/usr/bin/env bash
# Fuzzes NIVRAFILL with the libFuzzer harness (fuzz preset: clang, ASan,
# UBSan) for a while, starting from the committed corpus. New inputs collect
# in build/fuzz/corpus-work (kept between runs); findings (crash-*, leak-*,
# timeout-*, slow-unit-*) land in build/fuzz/findings/.
# Usage: scripts/fuzz.sh [seconds, default 600] [--merge]
#   --merge  then add the inputs that reached new code to fuzz/corpus/fill_calls
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seconds=600
merge=0
for arg in "$@"; do
  case $arg in
    --merge) merge=1 ;;
    *[!0-9]* | '') echo "usage: $0 [seconds] [--merge]" >&2; exit 2 ;;
    *) seconds=$arg ;;
  esac
done

"$root/scripts/deps.sh" native
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 2 --target fill_fuzzer

fuzzer=build/fuzz/fuzz/fill_fuzzer
corpus=fuzz/corpus/fill_calls
work=build/fuzz/corpus-work
findings=build/fuzz/findings
mkdir -p "$work" "$findings"
# One process: the machine is shared. -timeout catches a call that hangs.
"$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=4096 \
  -artifact_prefix="$findings/" -print_final_stats=1 "$work" "$corpus"

if [ "$merge" = 1 ]; then
  before=$(ls "$corpus" | wc -l)
  # Only inputs that reach code nothing in the corpus reaches: it stays small.
  "$fuzzer" -merge=1 -use_counters=0 -max_len=4096 "$corpus" "$work" 2>&1 | grep -E '^MERGE-OUTER: [0-9]+ new files' || true
  echo "corpus: $before -> $(ls "$corpus" | wc -l) files in $corpus"
  # What each input paints is pinned (test fill_replay_unchanged); the lines
  # of the inputs already there must not change, which that test has shown.
  cmake --preset native >/dev/null
  cmake --build --preset native -j 2 --target fill_replay
  build/native/fuzz/fill_replay "$corpus" > fuzz/fill_replay.expected
  echo "pinned what every corpus input paints in fuzz/fill_replay.expected"
fi
