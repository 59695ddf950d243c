#!/usr/bin/env bash
# Whole-process time and file size of one page written as WebP, AVIF and JPEG XL through
# libimgconv.so, side by side with each format's own command-line encoder at the same settings:
# cwebp -q 80 (method 4) and cwebp -lossless -z 1; avifenc at speed 8 with the quantizer that
# quality 80 maps to (13) and in lossless mode; cjxl at distance 1.9 (quality 80) with the same
# effort 5, and at its default effort 7 for the size it reaches, and lossless at effort 2.
#
#   bench/engine/modern.sh <imgconv_convert_once> [corpus folder] [runs per case]
#
# The page is the one bench/common.sh makes. The encoders read it as PNG, we as the renderer's
# BMP. Prints milliseconds, bytes and the ratios ours / theirs (target: time 1.00 or less at
# equal or smaller size).
set -euo pipefail

ours=${1:?path of imgconv_convert_once}
corpus=${2:-$(dirname "$0")/../../../shared/xps-corpus}
runs=${3:-${BENCH_RUNS:-5}}

source "$(dirname "$0")/../common.sh"
threads=$(( $(nproc) < 4 ? $(nproc) : 4 ))
P=$page
O=$work/out
T=$work/theirs
"$im" "$P" "$work/page.png"
N=$work/page.png

# label | format code | gray | quality | lossless | extension | their command line
cases=(
  "WebP q80|13|0|80|0|webp|cwebp -quiet -q 80 -m 4 -mt \$N -o \$T.webp"
  "WebP lossless|13|0|80|1|webp|cwebp -quiet -lossless -z 1 -mt \$N -o \$T.webp"
  "AVIF q80|14|0|80|0|avif|avifenc -s 8 -j $threads -y 420 -r full --min 13 --max 13 \$N \$T.avif"
  "AVIF lossless|14|0|80|1|avif|avifenc -s 8 -j $threads -l \$N \$T.avif"
  "JPEG XL q80 e5|15|0|80|0|jxl|cjxl -d 1.9 -e 5 --num_threads $threads \$N \$T.jxl"
  "JPEG XL q80 e7|15|0|80|0|jxl|cjxl -d 1.9 -e 7 --num_threads $threads \$N \$T.jxl"
  "JPEG XL lossless|15|0|80|1|jxl|cjxl -d 0 -e 2 --num_threads $threads \$N \$T.jxl"
)

printf '%-18s %9s %9s %9s %9s %7s %7s\n' "case" "ours ms" "ours B" "their ms" "their B" \
  "time" "size"
for entry in "${cases[@]}"; do
  IFS='|' read -r label format gray quality lossless ext theirs <<<"$entry"
  read -r w_ours _ <<<"$(time_ms "\"$ours\" \"$P\" $format 24 $gray \"$O.$ext\" $quality $lossless")"
  read -r w_theirs _ <<<"$(time_ms "$theirs")"
  s_ours=$(stat -c %s "$O.$ext" 2>/dev/null || echo -)
  s_theirs=$(stat -c %s "$T.$ext" 2>/dev/null || echo -)
  r_time=$(awk -v a="$w_ours" -v b="$w_theirs" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
  r_size=$(awk -v a="$s_ours" -v b="$s_theirs" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
  printf '%-18s %9s %9s %9s %9s %7s %7s\n' "$label" "$w_ours" "$s_ours" "$w_theirs" "$s_theirs" \
    "$r_time" "$r_size"
done
echo "load average at the end: $(cut -d ' ' -f 1-3 /proc/loadavg)"
