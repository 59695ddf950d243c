#!/usr/bin/env bash
# Whole-process time of one page conversion through libimgconv.so, for every raster format and
# colour mode, side by side with ImageMagick and libvips doing the same job.
#
#   bench/engine/run.sh <imgconv_convert_once> [corpus folder] [runs per case]
#
# The page is page 1 of minbar/mb09.xps rendered at 150 dpi (1650 x 1275, photographs), or a
# synthetic plasma page of that size when the corpus is absent. Prints wall-clock and CPU
# milliseconds per run and the ratios ours / faster peer (target: 0.50 or less).
set -euo pipefail

ours=${1:?path of imgconv_convert_once}
corpus=${2:-$(dirname "$0")/../../../shared/xps-corpus}
runs=${3:-${BENCH_RUNS:-5}}

source "$(dirname "$0")/../common.sh"
vips=$(command -v vips || true)

# The smaller of the numbers given, ignoring "-".
fastest() {
  local best="" t
  for t in "$@"; do
    if [ "$t" != "-" ] && { [ -z "$best" ] || [ "$t" -lt "$best" ]; }; then best=$t; fi
  done
  echo "$best"
}

P=$page
O=$work/out
# label | format code | bpp | gray | extension | ImageMagick arguments | vips command ("" = none)
cases=(
  "BMP true colour|1|24|0|bmp|BMP3:\$O.bmp|$vips magicksave \$P \$O.bmp"
  "BMP 256 colours|1|8|0|bmp|+dither -colors 256 BMP3:\$O.bmp|"
  "BMP 256 grays|1|8|1|bmp|-colorspace Gray +dither -colors 256 BMP3:\$O.bmp|"
  "BMP 16 colours|1|4|0|bmp|+dither -colors 16 BMP3:\$O.bmp|"
  "BMP 16 grays|1|4|1|bmp|-colorspace Gray +dither -colors 16 BMP3:\$O.bmp|"
  "BMP black and white|1|1|0|bmp|+dither -monochrome BMP3:\$O.bmp|"
  "PNG true colour|5|24|0|png|\$O.png|$vips copy \$P \$O.png"
  "PNG 256 colours|5|8|0|png|+dither -colors 256 PNG8:\$O.png|$vips pngsave \$P \$O.png --palette --bitdepth 8 --dither 0"
  "PNG 256 grays|5|8|1|png|-colorspace Gray +dither -colors 256 \$O.png|"
  "PNG 16 colours|5|4|0|png|+dither -colors 16 \$O.png|$vips pngsave \$P \$O.png --palette --bitdepth 4 --dither 0"
  "PNG 16 grays|5|4|1|png|-colorspace Gray +dither -colors 16 \$O.png|"
  "PNG black and white|5|1|0|png|+dither -monochrome \$O.png|"
  "GIF 256 colours|6|24|0|gif|+dither -colors 256 \$O.gif|$vips gifsave \$P \$O.gif --dither 0"
  "GIF 256 grays|6|8|1|gif|-colorspace Gray +dither -colors 256 \$O.gif|"
  "GIF 16 colours|6|4|0|gif|+dither -colors 16 \$O.gif|$vips gifsave \$P \$O.gif --dither 0 --bitdepth 4"
  "GIF 16 grays|6|4|1|gif|-colorspace Gray +dither -colors 16 \$O.gif|"
  "GIF black and white|6|1|0|gif|+dither -monochrome \$O.gif|"
  "PCX true colour|8|24|0|pcx|\$O.pcx|$vips magicksave \$P \$O.pcx"
  "PCX 256 colours|8|8|0|pcx|+dither -colors 256 \$O.pcx|"
  "PCX 256 grays|8|8|1|pcx|-colorspace Gray +dither -colors 256 \$O.pcx|"
  "PCX 16 colours|8|4|0|pcx|+dither -colors 16 \$O.pcx|"
  "PCX 16 grays|8|4|1|pcx|-colorspace Gray +dither -colors 16 \$O.pcx|"
  "PCX black and white|8|1|0|pcx|+dither -monochrome \$O.pcx|"
  "TGA true colour|9|24|0|tga|\$O.tga|$vips magicksave \$P \$O.tga"
  "TGA 256 colours|9|8|0|tga|+dither -colors 256 \$O.tga|"
  "TGA 256 grays|9|8|1|tga|-colorspace Gray \$O.tga|"
  "JPEG colour|4|24|0|jpg|-quality 75 -interlace JPEG -sampling-factor 2x2 \$O.jpg|$vips jpegsave \$P \$O.jpg --Q 75 --interlace"
  "JPEG gray|4|8|1|jpg|-colorspace Gray -quality 75 -interlace JPEG \$O.jpg|"
  "JP2 colour|10|24|0|jp2|-quality 75 \$O.jp2|$vips jp2ksave \$P \$O.jp2 --Q 75"
  "JP2 gray|10|8|1|jp2|-colorspace Gray -quality 75 \$O.jp2|"
  "JPC colour|12|24|0|jpc|-quality 75 \$O.jpc|$vips jp2ksave \$P \$O.j2k --Q 75"
  "JPC gray|12|8|1|jpc|-colorspace Gray -quality 75 \$O.jpc|"
  "Sun Raster colour|11|24|0|ras|\$O.ras|$vips magicksave \$P \$O.ras"
  "Sun Raster gray|11|8|1|ras|-colorspace Gray \$O.ras|"
)

printf '%-22s %21s %21s %21s %8s %8s\n' "" "ours" "ImageMagick" "libvips" "ratio" "ratio"
printf '%-22s %10s %10s %10s %10s %10s %10s %8s %8s\n' "case" "wall ms" "cpu ms" "wall ms" \
  "cpu ms" "wall ms" "cpu ms" "wall" "cpu"
wall_misses=0
cpu_misses=0
for entry in "${cases[@]}"; do
  IFS='|' read -r label format bpp gray ext im_args vips_cmd <<<"$entry"
  read -r w_ours c_ours <<<"$(time_ms "\"$ours\" \"$P\" $format $bpp $gray \"$O.$ext\"")"
  read -r w_im c_im <<<"$(time_ms "\"$im\" \"\$P\" $im_args")"
  w_vips="-"
  c_vips="-"
  if [ -n "$vips_cmd" ] && [ -n "$vips" ]; then
    read -r w_vips c_vips <<<"$(time_ms "$vips_cmd")"
  fi
  r_wall=$(ratio_of "$w_ours" "$(fastest "$w_im" "$w_vips")")
  r_cpu=$(ratio_of "$c_ours" "$(fastest "$c_im" "$c_vips")")
  [[ $r_wall == *"!"* ]] && wall_misses=$((wall_misses + 1))
  [[ $r_cpu == *"!"* ]] && cpu_misses=$((cpu_misses + 1))
  printf '%-22s %10s %10s %10s %10s %10s %10s %8s %8s\n' "$label" "$w_ours" "$c_ours" "$w_im" \
    "$c_im" "$w_vips" "$c_vips" "$r_wall" "$r_cpu"
done
echo "cases over the 0.50 target (marked !): $wall_misses by wall-clock time, $cpu_misses by CPU time"
echo "load average at the end: $(cut -d ' ' -f 1-3 /proc/loadavg)"
