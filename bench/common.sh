# Shared by the benchmark scripts: the test page, timing and ratios. Expects $corpus, $runs.
im=/usr/bin/convert
[ -x "$im" ] || im=$(command -v convert)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
page=$work/page.bmp
if [ -f "$corpus/minbar/mb09.xps" ] && command -v mutool >/dev/null; then
  mutool draw -q -r 150 -o "$work/page.pnm" "$corpus/minbar/mb09.xps" 1 2>/dev/null
  "$im" "$work/page.pnm" -type TrueColor "BMP3:$page"
  source_note="minbar/mb09.xps page 1 at 150 dpi"
else
  "$im" -size 1650x1275 -seed 7 plasma:fractal -type TrueColor "BMP3:$page"
  source_note="synthetic plasma page"
fi
echo "page: $source_note, $("$im" "$page" -format '%w x %h' info:), $runs runs per case"

# Mean wall-clock and CPU (user + system) milliseconds of `runs` runs of a command line, as
# "wall cpu"; "- -" when the command fails.
time_ms() {
  local command=$1 i wall=0 cpu=0 stats TIMEFORMAT='%R %U %S'
  for ((i = 0; i < runs; i++)); do
    if ! stats=$( { time eval "$command" >/dev/null 2>&1; } 2>&1); then
      echo "- -"
      return
    fi
    wall=$(awk -v t="$wall" -v s="$stats" 'BEGIN { split(s, f, " "); print t + f[1] * 1000 }')
    cpu=$(awk -v t="$cpu" -v s="$stats" 'BEGIN { split(s, f, " "); print t + (f[2] + f[3]) * 1000 }')
  done
  awk -v w="$wall" -v c="$cpu" -v n="$runs" 'BEGIN { printf "%d %d", w / n, c / n }'
}

# Ratio a / b to two decimals, marked "!" when over the 0.50 target.
ratio_of() {
  if [ "$1" = "-" ] || [ -z "$2" ] || [ "$2" = "-" ] || [ "$2" -le 0 ]; then
    echo "-"
    return
  fi
  awk -v a="$1" -v b="$2" 'BEGIN { r = a / b; printf "%.2f%s", r, (r > 0.5 ? " !" : "") }'
}
