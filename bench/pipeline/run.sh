#!/usr/bin/env bash
# The conversion pipeline against mutool draw, side by side in one run (ratios of wall time):
#   1. the minbar documents to PNG at 150 dpi, against `mutool draw -r 150` per document;
#   2. a 200-page document built from a real page, 150 dpi PNG, against
#      `mutool draw -r 150 -T 2 -B 128` (two threads, banded);
#   3. per-page time of a 16,000-page against a 100-page document at 72 dpi;
#   4. peak temporary-folder size and peak resident memory for the 200-page document at 150
#      and 600 dpi;
#   5. `--pages 1` of the 200-page document against the whole document and against a one-page
#      document of the same page (150 dpi PNG): a chosen page costs about one page.
# Usage: bench/pipeline/run.sh BUILD_BIN_DIR [CORPUS_DIR]
#   CORPUS_DIR defaults to $VELLORA_XPS_CORPUS, else to the nearest shared/xps-corpus in a folder
#   above the script (a checkout or any worktree beside it).
#   RUNS (default 3) runs per case; PARTS (default "1 2 3 4 5") the cases to run.
set -euo pipefail
bin=$(cd "$1" && pwd)
# shellcheck source=bench/pipeline/corpus.sh
source "$(dirname "$0")/corpus.sh" "${2:-}"
runs=${RUNS:-3}
parts=" ${PARTS:-1 2 3 4 5} "
want() { [[ $parts == *" $1 "* ]]; }
here=$(cd "$(dirname "$0")" && pwd)
convert="$bin/vellora-convert"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

# shellcheck source=bench/pipeline/timing.sh
source "$(dirname "$0")/timing.sh"

minbar=("$corpus"/minbar/*.xps)
echo "machine: $(nproc) processors; $runs runs per case"

if want 1; then
ours=$(wall_ms "'$convert' --quiet --format png --dpi 150 --output '$work/out' ${minbar[*]}")
peer=$(wall_ms "for d in ${minbar[*]}; do mutool draw -q -r 150 -o '$work/out/'\$(basename \$d .xps)_%d.png \$d; done")
echo "1. minbar to PNG at 150 dpi: vellora-convert $ours ms, mutool draw $peer ms, ratio $(ratio "$ours" "$peer") (target <= 0.50)"
fi

python3 "$here/make_long_xps.py" "$corpus/minbar/mb09.xps" 200 "$work/long200.xps"
if want 2; then
ours=$(wall_ms "'$convert' --quiet --format png --dpi 150 --output '$work/out' '$work/long200.xps'")
peer=$(wall_ms "mutool draw -q -r 150 -T 2 -B 128 -o '$work/out/p%d.png' '$work/long200.xps'")
echo "2. 200 pages to PNG at 150 dpi: vellora-convert $ours ms, mutool draw -T 2 -B 128 $peer ms, ratio $(ratio "$ours" "$peer") (target <= 0.60)"
fi

if want 3; then
python3 "$here/make_long_xps.py" --simple 100 "$work/short.xps"
python3 "$here/make_long_xps.py" --simple 16000 "$work/huge.xps"
runs_saved=$runs; runs=1
short=$(wall_ms "'$convert' --quiet --format png --dpi 72 --colour 'B&W' --output '$work/out' '$work/short.xps'")
huge=$(wall_ms "'$convert' --quiet --format png --dpi 72 --colour 'B&W' --output '$work/out' '$work/huge.xps'")
runs=$runs_saved
echo "3. per page at 72 dpi: 100 pages $(awk -v t="$short" 'BEGIN{printf "%.2f", t/100}') ms, 16000 pages $(awk -v t="$huge" 'BEGIN{printf "%.2f", t/16000}') ms, ratio $(awk -v a="$huge" -v b="$short" 'BEGIN{printf "%.2f", (a/16000)/(b/100)}') (target <= 1.3)"
fi

# Samples every 50 ms; files that go while du reads the folder, or a program that has just
# ended, give a smaller figure for that sample, never an end to the run.
if want 4; then
for dpi in 150 600; do
  rm -rf "$work/out" && mkdir -p "$work/out"
  "$convert" --quiet --format png --dpi "$dpi" --output "$work/out" "$work/long200.xps" &
  pid=$!
  watch_peaks "$pid"
  wait "$pid" || echo "4. vellora-convert failed at $dpi dpi"
  echo "4. 200 pages at $dpi dpi: peak temporary folder $((peak / 1024)) MiB, peak resident memory (program and workers) $((rss / 1024)) MiB"
done
fi

if want 5; then
python3 "$here/make_long_xps.py" "$corpus/minbar/mb09.xps" 1 "$work/long1.xps"
chosen=$(wall_ms "'$convert' --quiet --format png --dpi 150 --pages 1 --output '$work/out' '$work/long200.xps'")
whole=$(wall_ms "'$convert' --quiet --format png --dpi 150 --output '$work/out' '$work/long200.xps'")
single=$(wall_ms "'$convert' --quiet --format png --dpi 150 --output '$work/out' '$work/long1.xps'")
echo "5. --pages 1 of 200 pages: $chosen ms, whole document $whole ms (ratio $(ratio "$chosen" "$whole"), one page of 200 is 0.005), a one-page document $single ms (ratio $(ratio "$chosen" "$single"), target about 1)"
fi
