# Sourced by the benchmark scripts. median_ms RUNS COMMAND...: the median wall
# time in milliseconds of RUNS runs of COMMAND, its output discarded; RUNS odd.
median_ms() {
  local runs=$1 times=() start end
  shift
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
}
