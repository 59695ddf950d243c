# Sourced by the pipeline benchmarks, after they set `work` (a scratch folder) and `runs`:
# wall_ms COMMAND_LINE is the mean wall time in milliseconds of `runs` runs of it, each into an
# empty $work/out; ratio A B prints A / B with two decimals; watch_peaks PID waits for a running
# conversion and leaves in `peak` and `rss` the largest size of $TMPDIR and the largest resident
# memory of it and its workers (KiB, sampled every 50 ms). once_ms COMMAND... runs it once into an
# empty $work/out and prints its milliseconds; median N... prints the middle one.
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
sample_kib() {  # $TMPDIR's size, and the resident memory of process $1 and its children
  local size rss
  size=$(du -sk "$TMPDIR" 2>/dev/null | cut -f1) || true
  rss=$(ps -o rss= --ppid "$1" -p "$1" 2>/dev/null | awk '{ s += $1 } END { print s + 0 }') || true
  echo "${size:-0} ${rss:-0}"
}
watch_peaks() {
  local size now
  peak=0
  rss=0
  while kill -0 "$1" 2>/dev/null; do
    read -r size now < <(sample_kib "$1")
    [ "$size" -gt "$peak" ] && peak=$size
    [ "$now" -gt "$rss" ] && rss=$now
    sleep 0.05
  done
}
once_ms() {
  rm -rf "$work/out" && mkdir -p "$work/out"
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
