#!/usr/bin/env bash
# Converts the sample documents with two builds of vellora-convert and compares every output
# byte for byte: all twelve formats, several colour modes, merged TIFF, rotation and resizing,
# and the malformed documents (their exit codes and whatever they leave must match too).
# Usage: bench/pipeline/compare_outputs.sh BEFORE_BIN_DIR AFTER_BIN_DIR [CORPUS_DIR]
#   DPI (default 96) the resolution of every case.
# Prints one line per case and exits 1 when any case differs.
set -euo pipefail
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
# shellcheck source=bench/pipeline/corpus.sh
source "$(dirname "$0")/corpus.sh" "${3:-}"
dpi=${DPI:-96}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"  # no user profile
mkdir -p "$HOME"

cases=(
  "bmp|--colour 'True Color'" "bmp|--colour '256 Color'" "bmp|--colour 'B&W'"
  "jpg|--colour 'True Color'" "jpg|--colour '256 Grays' --quality 60"
  "png|--colour 'True Color'" "png|--colour '16 Grays'" "png|--colour 'B&W'"
  "png|--rotate 90" "jpg|--resize 300x400"
  "gif|--colour '256 Color'" "gif|--colour '16 Color'"
  "tif|--colour 'True Color' --compress LZW" "tif|--colour 'B&W' --compress 'CCITT FAX4'"
  "tif|--colour 'True Color' --compress JPEG --merge" "tif|--colour '256 Grays' --merge"
  "pcx|" "pcx|--colour '16 Color'"
  "wmf|" "emf|"
  "tga|--colour 'True Color'" "tga|--colour '256 Grays'"
  "jp2|" "jpc|--colour '256 Grays'"
  "ras|" "ras|--colour '256 Grays'"
)
failed=0
run() {  # bin out format options documents...
  local bin=$1 out=$2 format=$3 options=$4
  shift 4
  mkdir -p "$out"
  set +e
  eval "'$bin/vellora-convert' --quiet --jobs 2 --format $format --dpi $dpi $options --output '$out'" \
    "$(printf "'%s' " "$@")" >/dev/null 2>"$out.err"
  echo $? >"$out.code"
  set -e
}
for entry in "${cases[@]}"; do
  format=${entry%%|*}
  options=${entry#*|}
  for set in minbar malformed; do
    rm -rf "$work/a" "$work/b"
    run "$before" "$work/a/out" "$format" "$options" "$corpus/$set"/*.xps
    run "$after" "$work/b/out" "$format" "$options" "$corpus/$set"/*.xps
    files=$(find "$work/a/out" -type f | wc -l)
    if ! cmp -s "$work/a/out.code" "$work/b/out.code"; then
      echo "DIFFERS  $format $options ($set): exit $(cat "$work/a/out.code") before, $(cat "$work/b/out.code") after"
      failed=1
    elif ! diff -r "$work/a/out" "$work/b/out" >"$work/diff" 2>&1; then
      echo "DIFFERS  $format $options ($set): $(head -3 "$work/diff" | tr '\n' ' ')"
      failed=1
    else
      echo "same     $format $options ($set): $files files, exit $(cat "$work/a/out.code")"
    fi
  done
done
exit $failed
