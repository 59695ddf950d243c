#!/usr/bin/env bash
# The run's memory limit kept: four single-page 600-dpi documents to JPEG XL with --jobs 2 and
# --memory-limit 600M (by default; LIMIT to change it), the resident memory of the program and
# its workers summed every 50 ms. Prints the peak sum, the time, and each document's outcome;
# every document must succeed and the peak stay under the limit. A benchmark, not a test: the
# figure depends on the machine and on the JPEG XL library.
# Usage: bench/pipeline/memory_limit.sh BIN_DIR [CORPUS_DIR]
set -euo pipefail
bin=$(cd "$1" && pwd)
# shellcheck source=bench/pipeline/corpus.sh
source "$(dirname "$0")/corpus.sh" "${2:-}"
limit=${LIMIT:-600M}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work/tmp" HOME="$work/home"
mkdir -p "$TMPDIR" "$HOME" "$work/in" "$work/out"
runs=1
# shellcheck source=bench/pipeline/timing.sh
source "$here/timing.sh"
# The first page of four sample documents, each a document of its own.
docs=()
for name in mb01 mb02 mb04 mb06; do
  python3 "$here/make_long_xps.py" "$corpus/minbar/$name.xps" 1 "$work/in/$name.xps"
  docs+=("$work/in/$name.xps")
done
start=$(date +%s%N)
"$bin/vellora-convert" --format jxl --dpi 600 --jobs 2 --page-time-limit 900 --memory-limit "$limit" \
  --report "$work/report.jsonl" --output "$work/out" "${docs[@]}" >/dev/null 2>&1 &
pid=$!
watch_peaks "$pid"
status=0
wait "$pid" || status=$?
end=$(date +%s%N)
echo "machine: $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "--jobs 2 --memory-limit $limit, four 600-dpi pages to jxl: peak resident memory of program and workers $((rss / 1024)) MiB, $(((end - start) / 1000000)) ms, exit code $status"
jq -r '"  \(.input | split("/") | last): \(.status)\(if .reason then " (" + .reason + ")" else "" end)"' "$work/report.jsonl"
