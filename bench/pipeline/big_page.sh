#!/usr/bin/env bash
# One 600-dpi page (mb09) to PNG against `mutool draw -T 2 -B 128`, the two run in turns so that
# both meet the same load, with the median wall time of each and their ratio. On a shared
# machine single runs swing by a third; the medians of turns hold much better than means of
# blocks of runs.
# Usage: bench/pipeline/big_page.sh BUILD_BIN_DIR [CORPUS_DIR]
#   RUNS (default 9) turns; DPI (default 600).
set -euo pipefail
bin=$(cd "$1" && pwd)
# shellcheck source=bench/pipeline/corpus.sh
source "$(dirname "$0")/corpus.sh" "${2:-}"
runs=${RUNS:-9}
dpi=${DPI:-600}
page="$corpus/minbar/mb09.xps"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work/tmp" HOME="$work/home"
mkdir -p "$TMPDIR" "$HOME"
source "$(dirname "$0")/timing.sh"
ours=()
peer=()
for ((i = 0; i < runs; i++)); do
  ours+=("$(once_ms "$bin/vellora-convert" --quiet --format png --dpi "$dpi" --output "$work/out" "$page")")
  peer+=("$(once_ms mutool draw -q -r "$dpi" -T 2 -B 128 -o "$work/out/p%d.png" "$page")")
done
o=$(median "${ours[@]}")
m=$(median "${peer[@]}")
echo "machine: $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg); $runs turns"
echo "one $dpi-dpi page (mb09) to PNG: vellora-convert median $o ms (${ours[*]}), mutool draw -T 2 -B 128 median $m ms (${peer[*]}), ratio $(awk -v a="$o" -v b="$m" 'BEGIN { printf "%.2f", a / b }') (target <= 0.50)"
