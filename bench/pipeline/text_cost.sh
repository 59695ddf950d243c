#!/usr/bin/env bash
# What the text files cost: a 24-page document (every page a copy of mb09's first page) to
# 150-dpi PNG with and without --text txt,hocr,json, the two run in turns so that both meet the
# same load, with the median wall time of each and their ratio.
# Usage: bench/pipeline/text_cost.sh BUILD_BIN_DIR [CORPUS_DIR]
#   RUNS (default 7) turns; DPI (default 150); PAGES (default 24).
set -euo pipefail
bin=$(cd "$1" && pwd)
# shellcheck source=bench/pipeline/corpus.sh
source "$(dirname "$0")/corpus.sh" "${2:-}"
runs=${RUNS:-7}
dpi=${DPI:-150}
pages=${PAGES:-24}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work/tmp" HOME="$work/home"
mkdir -p "$TMPDIR" "$HOME"
doc="$work/long.xps"
python3 "$(dirname "$0")/make_long_xps.py" "$corpus/minbar/mb09.xps" "$pages" "$doc"
source "$(dirname "$0")/timing.sh"
plain=()
text=()
for ((i = 0; i < runs; i++)); do
  plain+=("$(once_ms "$bin/vellora-convert" --quiet --format png --dpi "$dpi" --output "$work/out" "$doc")")
  text+=("$(once_ms "$bin/vellora-convert" --quiet --format png --dpi "$dpi" --text txt,hocr,json --output "$work/out" "$doc")")
done
p=$(median "${plain[@]}")
t=$(median "${text[@]}")
echo "machine: $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg); $runs turns"
echo "$pages pages at $dpi dpi to PNG: without text median $p ms (${plain[*]}), with txt,hocr,json median $t ms (${text[*]}), ratio $(awk -v a="$t" -v b="$p" 'BEGIN { printf "%.2f", a / b }') (target <= 1.15)"
