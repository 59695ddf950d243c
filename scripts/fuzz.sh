#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each (default 60), one after the other, from the corpus it
# built up before plus fresh seeds. What a target finds goes to fuzz/findings/<target>/; the
# script exits 1 when any target found a crash, a leak, a timeout or ran out of memory, and 3
# when the targets do not build or make no seeds.
# FUZZ_TARGETS="fuzz_profile fuzz_xps_parts" picks targets; FUZZ_CORPUS moves the corpora.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
case "$seconds" in '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;; esac

# A target that does not build is not a finding: exit 3 tells the two apart.
cmake --preset fuzz >/dev/null || exit 3
cmake --build --preset fuzz -j "$(nproc)" || exit 3

bin=build-fuzz/fuzz
corpora=${FUZZ_CORPUS:-build-fuzz/fuzz-corpus}
seeds=$(mktemp -d "${TMPDIR:-/tmp}/vellora-fuzz-seeds.XXXXXX")
trap 'rm -rf "$seeds"' EXIT
samples=../shared/xps-corpus
findings=../shared/findings
all="fuzz_decode_bmp fuzz_decode_png fuzz_decode_jpeg fuzz_decode_tiff fuzz_decode_gif
     fuzz_engine_run fuzz_profile fuzz_command_line fuzz_xps_parts fuzz_xps_bytes
     fuzz_jxr_decode"
targets=${FUZZ_TARGETS:-$all}

# Seeds: files the engine and the tests' XPS builder make, the renderer's regression fixtures,
# the documents that once held MuPDF for minutes (beside the samples) and the sample documents
# that are small enough to mutate; whole, and their page markup alone for the parts target: two
# empty resources, the page, and a last byte replacing no package part.
"$bin/fuzz_make_seeds" "$seeds" || exit 3
shopt -s nullglob
fixtures=tests/render/pagerip/data
documents=("$fixtures"/*.xps "$findings"/*.xps)
[ ${#documents[@]} -eq 0 ] || cp "${documents[@]}" "$seeds/xps_bytes/"
if [ -d "$samples" ]; then
  find "$samples" -name '*.xps' -size -300k -exec cp {} "$seeds/xps_bytes/" \;
  documents+=("$samples"/*/*.xps)
fi
n=0
for doc in "${documents[@]}"; do
  for page in $(unzip -Z1 "$doc" 2>/dev/null | grep -i '\.fpage$' | head -3); do
    { printf '\\\n\\\n'; unzip -p "$doc" "$page"; printf '\0'; } >"$seeds/xps_parts/sample$n"
    n=$((n + 1))
  done
done
for page in "$fixtures"/*.fpage; do
  { printf '\\\n\\\n'; cat "$page"; printf '\0'; } >"$seeds/xps_parts/fixture-$(basename "$page")"
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for target in $targets; do
  name=${target#fuzz_}
  mkdir -p "$corpora/$name" "fuzz/findings/$name"
  options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="fuzz/findings/$name/")
  case "$name" in
    xps_*) options+=(-dict=fuzz/xps.dict -timeout=60 -rss_limit_mb=3072) ;;
  esac
  case "$name" in
    xps_bytes) options+=(-max_len=300000) ;;
    xps_parts) options+=(-max_len=400000) ;;
    engine_run) options+=(-max_len=65536) ;;
  esac
  log="$corpora/$name.log"
  "$bin/$target" "${options[@]}" "$corpora/$name" "$seeds/$name" >"$log" 2>&1
  code=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ "$code" -eq 0 ]; then
    echo "fuzz: $name: ${runs:-?} runs, ${speed:-?}/s, no finding"
  else
    echo "fuzz: $name: FOUND after ${runs:-?} runs (exit $code), see $log and fuzz/findings/$name/"
    grep -E 'ERROR: |SUMMARY: |property broken' "$log" | head -5 | sed 's/^/  /'
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in: ${failed[*]}"
  exit 1
fi
