#!/usr/bin/env bash
# Whole-process time of TIFF output through libimgconv.so in each compression, single-page and
# merged, side by side with ImageMagick writing the same kind of file.
#
#   bench/tiff/run.sh <tiff_convert_once> [corpus folder] [runs per case]
#
# The page is page 1 of minbar/mb09.xps rendered with `mutool draw -r 150` (1650 x 1275), or a
# synthetic plasma page of that size when the corpus or mutool is missing. Prints wall-clock
# and CPU milliseconds per run and the ratios ours / ImageMagick (target: 0.50 or less).
set -euo pipefail

ours=${1:?path of tiff_convert_once}
corpus=${2:-$(dirname "$0")/../../../shared/xps-corpus}
runs=${3:-${BENCH_RUNS:-5}}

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

ratio_of() {
  if [ "$1" = "-" ] || [ "$2" = "-" ] || [ "$2" -le 0 ]; then
    echo "-"
    return
  fi
  awk -v a="$1" -v b="$2" 'BEGIN { r = a / b; printf "%.2f%s", r, (r > 0.5 ? " !" : "") }'
}

P=$page
O=$work/out
# label | bpp | gray | compression code | pages (0 single) | ImageMagick arguments
cases=(
  "true colour, none|24|0|0|0|\$P -compress None \$O.tif"
  "true colour, LZW|24|0|1|0|\$P -compress LZW -define tiff:predictor=2 \$O.tif"
  "true colour, JPEG|24|0|2|0|\$P -compress JPEG -quality 75 -sampling-factor 1x1 \$O.tif"
  "true colour, PackBits|24|0|3|0|\$P -compress RLE \$O.tif"
  "256 colours, LZW|8|0|1|0|\$P +dither -colors 256 -compress LZW \$O.tif"
  "256 grays, JPEG|8|1|2|0|\$P -colorspace Gray -compress JPEG -quality 75 \$O.tif"
  "16 colours, PackBits|4|0|3|0|\$P +dither -colors 16 -compress RLE \$O.tif"
  "B&W, Group 4|1|0|4|0|\$P +dither -monochrome -compress Group4 \$O.tif"
  "B&W, Group 3|1|0|5|0|\$P +dither -monochrome -compress Fax \$O.tif"
  "merged 3 pages, LZW|24|0|1|3|\$P \$P \$P -compress LZW -define tiff:predictor=2 -adjoin \$O.tif"
  "merged 3 pages, JPEG|24|0|2|3|\$P \$P \$P -compress JPEG -quality 75 -sampling-factor 1x1 -adjoin \$O.tif"
)

printf '%-24s %21s %21s %8s %8s\n' "" "ours" "ImageMagick" "ratio" "ratio"
printf '%-24s %10s %10s %10s %10s %8s %8s\n' "case" "wall ms" "cpu ms" "wall ms" "cpu ms" \
  "wall" "cpu"
for entry in "${cases[@]}"; do
  IFS='|' read -r label bpp gray code pages im_args <<<"$entry"
  read -r w_ours c_ours <<<"$(time_ms "\"$ours\" \"$P\" $bpp $gray $code $pages \"$O.tif\"")"
  read -r w_im c_im <<<"$(time_ms "\"$im\" $im_args")"
  printf '%-24s %10s %10s %10s %10s %8s %8s\n' "$label" "$w_ours" "$c_ours" "$w_im" "$c_im" \
    "$(ratio_of "$w_ours" "$w_im")" "$(ratio_of "$c_ours" "$c_im")"
done
