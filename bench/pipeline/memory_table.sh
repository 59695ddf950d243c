#!/usr/bin/env bash
# Pages in memory and big pages in bands, two builds side by side with mutool draw in one run:
#   1. a 200-page document (mb09's page) to PNG at 150 dpi, wall time / `mutool draw -T 2 -B 128`;
#   2. the minbar documents to PNG at 150 dpi, wall time / `mutool draw` per document;
#   3. one 600-dpi page (mb09) to PNG, wall time / `mutool draw -T 2 -B 128`;
#   4. peak memory of the largest process for that page (/usr/bin/time's maximum resident set,
#      which covers the program and the workers it waits for), and mutool's;
#   5. peak resident memory of program and workers together, 200 pages at 600 dpi (sampled);
#   6. peak size of the temporary folder during the runs of 5;
#   7. every single-file format of one 600-dpi page (mb01, one worker): peak memory of the
#      largest process and wall time, before and after, with the time ratio and the output's
#      size (FORMATS, default every format but PDF and TIFF, chooses), each against its target;
#   8. a merged TIFF of three 600-dpi pages (--jobs 2): the largest process and the temporary
#      folder's peak, before and after;
#   9. the minbar documents to PNG at 150 dpi: the largest process, and every page's size
#      against mutool's PNG of it;
#  10. the minbar documents to vector PDF against a `mutool convert` loop (medians of turns);
#  11. one 600-dpi page (mb09) to PNG against `mutool draw -T 2 -B 128` (big_page.sh) and
#      --jobs 2 --memory-limit 600M over four 600-dpi JPEG XL documents (memory_limit.sh).
# Every figure that has a target prints it beside "ok" or "MISSED".
# Usage: bench/pipeline/memory_table.sh BEFORE_BIN_DIR AFTER_BIN_DIR [CORPUS_DIR]
#   RUNS (default 3) runs per timed case; PARTS (default "1 2 3 4 5") the cases to run (6 comes
#   with 5; the others only when asked); PARTS=targets runs 7 to 11, every target in one run.
set -euo pipefail
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
# shellcheck source=bench/pipeline/corpus.sh
source "$(dirname "$0")/corpus.sh" "${3:-}"
runs=${RUNS:-3}
parts=" ${PARTS:-1 2 3 4 5} "
[ "$parts" = " targets " ] && parts=" 7 8 9 10 11 "
want() { [[ $parts == *" $1 "* ]]; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work/tmp" HOME="$work/home"
mkdir -p "$TMPDIR" "$HOME"
minbar=("$corpus"/minbar/*.xps)
page="$corpus/minbar/mb09.xps"
python3 "$here/make_long_xps.py" "$page" 200 "$work/long200.xps"

# shellcheck source=bench/pipeline/timing.sh
source "$(dirname "$0")/timing.sh"
# The three figures of one timed case: before, after, mutool.
timed() {  # label, our options and documents, mutool's command
  local label=$1 ours=$2 peer=$3 b a m
  b=$(wall_ms "'$before/vellora-convert' --quiet --format png --output '$work/out' $ours")
  a=$(wall_ms "'$after/vellora-convert' --quiet --format png --output '$work/out' $ours")
  m=$(wall_ms "$peer")
  echo "$label: before $b ms, after $a ms, mutool $m ms; ratio before $(ratio "$b" "$m"), after $(ratio "$a" "$m")"
}
peak_kib() {  # the largest process's peak resident memory, in KiB, of a command line
  rm -rf "$work/out" && mkdir -p "$work/out"
  /usr/bin/time -f "%M" -o "$work/time" bash -c "$1" >/dev/null 2>&1 || true
  tail -1 "$work/time"
}
peak_and_time() {  # "KiB milliseconds" of a command line: the largest process's peak, wall time
  rm -rf "$work/out" && mkdir -p "$work/out"
  /usr/bin/time -f "%M %e" -o "$work/time" bash -c "$1" >/dev/null 2>&1 || true
  tail -1 "$work/time" | awk '{ printf "%d %d", $1, $2 * 1000 }'
}
# "ok" when $1 <= $2 (numbers), else "MISSED".
verdict() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b ? "ok" : "MISSED") }'; }
# The target of the largest process at 600 dpi for a format, MiB.
format_target() {
  case $1 in
    bmp | tif | png | tga | ras | pcx | wmf | emf) echo 48 ;;
    jp2 | jpc) echo 96 ;;
    *) echo 192 ;;
  esac
}
echo "machine: $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg); $runs runs per timed case"

if want 1; then
  timed "1. 200 pages to PNG at 150 dpi / mutool draw -T 2 -B 128" "--dpi 150 '$work/long200.xps'" \
    "mutool draw -q -r 150 -T 2 -B 128 -o '$work/out/p%d.png' '$work/long200.xps'"
fi
if want 2; then
  timed "2. minbar to PNG at 150 dpi / mutool draw per document" "--dpi 150 ${minbar[*]}" \
    "for d in ${minbar[*]}; do mutool draw -q -r 150 -o '$work/out/'\$(basename \$d .xps)_%d.png \$d; done"
fi
if want 3; then
  timed "3. one 600-dpi page (mb09) to PNG / mutool draw -T 2 -B 128" "--dpi 600 '$page'" \
    "mutool draw -q -r 600 -T 2 -B 128 -o '$work/out/p%d.png' '$page'"
fi
if want 4; then
  b=$(peak_kib "'$before/vellora-convert' --quiet --format png --dpi 600 --output '$work/out' '$page'")
  a=$(peak_kib "'$after/vellora-convert' --quiet --format png --dpi 600 --output '$work/out' '$page'")
  m=$(peak_kib "mutool draw -q -r 600 -T 2 -B 128 -o '$work/out/p%d.png' '$page'")
  echo "4. peak memory of the largest process, one 600-dpi page: before $((b / 1024)) MiB, after $((a / 1024)) MiB, mutool $((m / 1024)) MiB"
fi

# Samples every 50 ms: the temporary folder's size and the resident memory of the program and
# its workers together.
if want 5; then
  for build in before after; do
    bin=$before
    [ $build = after ] && bin=$after
    rm -rf "$work/out" && mkdir -p "$work/out"
    start=$(date +%s%N)
    "$bin/vellora-convert" --quiet --format png --dpi 600 --output "$work/out" "$work/long200.xps" &
    pid=$!
    watch_peaks "$pid"
    wait "$pid" || echo "5. vellora-convert ($build) failed"
    end=$(date +%s%N)
    echo "5./6. 200 pages at 600 dpi, $build: peak resident memory (program and workers) $((rss / 1024)) MiB, peak temporary folder $((peak / 1024)) MiB ($peak KiB), $(((end - start) / 1000000)) ms"
  done
fi

# One 600-dpi page in each format: the two builds in turns, RUNS times, the medians.
if want 7; then
  first="$corpus/minbar/mb01.xps"
  median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  printf '7. one 600-dpi page (mb01), --jobs 1: largest process MiB and seconds, medians of %d;\n' "$runs"
  printf '   targets: MiB after <= the format'"'"'s, time ratio <= 1.10\n'
  printf '   %-5s %12s %12s %10s %10s %6s %10s %7s %s\n' format "MiB before" "MiB after" "s before" "s after" ratio "KB after" target verdict
  for f in ${FORMATS:-bmp tif png tga ras pcx wmf emf jp2 jpc jpg gif webp avif jxl}; do
    : >"$work/b" && : >"$work/a"
    for ((i = 0; i < runs; i++)); do
      for build in before after; do
        bin=$before
        [ $build = after ] && bin=$after
        peak_and_time "'$bin/vellora-convert' --quiet --jobs 1 --dpi 600 --format $f --output '$work/out' '$first'" >>"$work/${build:0:1}"
        echo >>"$work/${build:0:1}"
      done
    done
    size=$(du -k "$work/out" | tail -1 | cut -f1)
    bm=$(cut -d' ' -f1 "$work/b" | median) am=$(cut -d' ' -f1 "$work/a" | median)
    bt=$(cut -d' ' -f2 "$work/b" | median) at=$(cut -d' ' -f2 "$work/a" | median)
    target=$(format_target "$f")
    ok=$(verdict $((am / 1024)) "$target")
    [ "$(verdict "$(ratio "$at" "$bt")" 1.10)" = ok ] || ok="MISSED (time)"
    printf '   %-5s %12d %12d %10.2f %10.2f %6s %10d %7d %s\n' "$f" $((bm / 1024)) $((am / 1024)) \
      "$(ratio "$bt" 1000)" "$(ratio "$at" 1000)" "$(ratio "$at" "$bt")" "$size" "$target" "$ok"
  done
fi

# A merged TIFF of three 600-dpi pages: the largest process (/usr/bin/time) and the temporary
# folder's peak (sampled), before and after.
if want 8; then
  python3 "$here/make_long_xps.py" "$corpus/minbar/mb01.xps" 3 "$work/three.xps"
  for build in before after; do
    bin=$before
    [ $build = after ] && bin=$after
    rm -rf "$work/out" && mkdir -p "$work/out"
    /usr/bin/time -f "%M" -o "$work/time" "$bin/vellora-convert" --quiet --jobs 2 --dpi 600 \
      --format tif --merge --output "$work/out" "$work/three.xps" >/dev/null 2>&1 &
    pid=$!
    watch_peaks "$pid"
    wait "$pid" || echo "8. vellora-convert ($build) failed"
    kib=$(tail -1 "$work/time")
    echo "8. merged TIFF of three 600-dpi pages, $build: largest process $((kib / 1024)) MiB (target <= 64: $(verdict $((kib / 1024)) 64)), peak temporary folder $peak KiB"
  done
fi

# The minbar documents to PNG at 150 dpi: the largest process, and each page's file against
# mutool's PNG of the same page.
if want 9; then
  kib=$(peak_kib "'$after/vellora-convert' --quiet --format png --dpi 150 --output '$work/out' ${minbar[*]}")
  echo "9. minbar to PNG at 150 dpi: largest process $((kib / 1024)) MiB (target <= 24: $(verdict $((kib / 1024)) 24))"
  mkdir -p "$work/mutool"
  for d in "${minbar[@]}"; do
    mutool draw -q -r 150 -o "$work/mutool/$(basename "$d" .xps)_%d.png" "$d" 2>/dev/null
  done
  worst=0
  for ours in "$work/out"/*.png; do
    name=$(basename "$ours" .png)
    base=${name%_[0-9][0-9][0-9]}
    page=1
    [ "$base" != "$name" ] && page=$((10#${name##*_}))
    theirs="$work/mutool/${base}_$page.png"
    r=$(ratio "$(stat -c %s "$ours")" "$(stat -c %s "$theirs")")
    worst=$(awk -v a="$r" -v b="$worst" 'BEGIN { print (a > b ? a : b) }')
    printf '   %-14s %9d bytes, mutool %9d: %s\n' "$name" "$(stat -c %s "$ours")" "$(stat -c %s "$theirs")" "$r"
  done
  echo "   largest size ratio $worst (target <= 1.02: $(verdict "$worst" 1.02))"
fi

# The minbar documents to vector PDF against mutool convert, one document after another, in
# turns; the medians.
if want 10; then
  median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
  ours=()
  peer=()
  for ((i = 0; i < runs; i++)); do
    ours+=("$(runs=1 wall_ms "'$after/vellora-convert' --quiet --format pdf --output '$work/out' ${minbar[*]}")")
    peer+=("$(runs=1 wall_ms "for d in ${minbar[*]}; do mutool convert -o '$work/out/'\$(basename \$d .xps).pdf \$d; done")")
  done
  o=$(median "${ours[@]}")
  m=$(median "${peer[@]}")
  echo "10. minbar to vector PDF: vellora-convert median $o ms, mutool convert loop median $m ms, ratio $(ratio "$o" "$m") (target <= 0.55: $(verdict "$(ratio "$o" "$m")" 0.55))"
fi

if want 11; then
  RUNS=${RUNS_BIG:-9} "$here/big_page.sh" "$after" "$corpus" | sed 's/^/11. /'
  "$here/memory_limit.sh" "$after" "$corpus" | sed 's/^/11. /'
fi
