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

source "$(dirname "$0")/../common.sh"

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
