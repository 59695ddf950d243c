#!/usr/bin/env bash
# What a searchable PDF of page images costs against PNG: a 24-page document (every page a copy
# of mb09's first page) at 150 dpi in true colour to --format pdf-image and to --format png, the
# two run in turns so that both meet the same load, with the median wall time of each and their
# ratio. The PDF is one file, written by one worker page after page; the PNG pages are spread
# over every worker.
# Usage: bench/pipeline/image_pdf_cost.sh BUILD_BIN_DIR [CORPUS_DIR]
#   RUNS (default 7) turns; DPI (default 150); PAGES (default 24); JOBS (default: one worker
#   per processor) the workers of both runs, 1 to compare the work of one worker alone.
set -euo pipefail
bin=$(cd "$1" && pwd)
# shellcheck source=bench/pipeline/corpus.sh
source "$(dirname "$0")/corpus.sh" "${2:-}"
runs=${RUNS:-7}
dpi=${DPI:-150}
pages=${PAGES:-24}
jobs=()
if [ -n "${JOBS:-}" ]; then jobs=(--jobs "$JOBS"); fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work/tmp" HOME="$work/home"
mkdir -p "$TMPDIR" "$HOME"
doc="$work/long.xps"
python3 "$(dirname "$0")/make_long_xps.py" "$corpus/minbar/mb09.xps" "$pages" "$doc"
source "$(dirname "$0")/timing.sh"
png=()
pdf=()
for ((i = 0; i < runs; i++)); do
  png+=("$(once_ms "$bin/vellora-convert" --quiet "${jobs[@]}" --format png --dpi "$dpi" --output "$work/out" "$doc")")
  pdf+=("$(once_ms "$bin/vellora-convert" --quiet "${jobs[@]}" --format pdf-image --dpi "$dpi" --output "$work/out" "$doc")")
done
p=$(median "${png[@]}")
d=$(median "${pdf[@]}")
echo "machine: $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg); $runs turns"
echo "$pages pages at $dpi dpi: PNG median $p ms (${png[*]}), pdf-image median $d ms (${pdf[*]}), ratio $(awk -v a="$d" -v b="$p" 'BEGIN { printf "%.2f", a / b }') (target <= 1.3)"
