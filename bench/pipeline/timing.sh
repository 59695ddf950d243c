# Sourced by the pipeline benchmarks, after they set `work` (a scratch folder) and `runs`:
# wall_ms COMMAND_LINE is the mean wall time in milliseconds of `runs` runs of it, each into an
# empty $work/out; ratio A B prints A / B with two decimals.
wall_ms() {
  local total=0 i start end
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out" && mkdir -p "$work/out"
    start=$(date +%s%N)
    eval "$1" >/dev/null 2>&1
    end=$(date +%s%N)
    total=$((total + (end - start) / 1000000))
  done
  echo $((total / runs))
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
