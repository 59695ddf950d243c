#!/usr/bin/env bash
# The newer formats as a user picks them, on a virtual X display with real mouse events: a
# two-page document added through Add File(s), then for WebP, AVIF, JPEG XL, PDF and PDF of page
# images in turn the format list opened with a click, the format picked from it and Start
# pressed. Every file must be read back by the format's own reader (dwebp, avifdec, djxl,
# pdfinfo; pdfimages and pdftotext for the page images: a picture per page, the words as the
# vector PDF's). Exits 77 (skipped) without Xvfb or xdotool.
#   MouseRunFormats.sh PROGRAM HELPER
set -euo pipefail
source "$(dirname "$0")/MouseRunCommon.sh"
mouse_run_begin "$1" "$2" mouse-formats
mkdir -p "$work/docs"
"$helper" document "$work/docs/Field Report.xps" 2
# PNG into a folder of its own, as a user may have left it.
mouse_run_profile 3

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
source "$DRIVER"

add_file "$DOCUMENT"

for entry in 12:webp:_001 13:avif:_001 14:jxl:_001 15:pdf: 16:pdf:; do
  IFS=: read -r index extension suffix <<<"$entry"
  if [ "$index" = 16 ]; then
    # The vector PDF steps aside, so that the page images' file is awaited under its name.
    mv "$WORK/out/Field Report.pdf" "$WORK/out/Field Report vector.pdf"
  fi
  pick_format "$index" 17
  click 1002
  for _ in $(seq 1 600); do
    [ -s "$WORK/out/Field Report$suffix.$extension" ] && break
    sleep 0.1
  done
  # The run's end: Start is offered again.
  sleep 2
done
stop_program
DRIVE

mouse_run_drive DOCUMENT="$work/docs/Field Report.xps"

read_back() {  # FILE EXTENSION: the format's own reader takes the file
  case $2 in
    webp) dwebp -quiet "$1" -o /dev/null ;;
    avif) avifdec "$1" "$work/check.png" >/dev/null ;;
    jxl) djxl "$1" "$work/check.png" >/dev/null 2>&1 ;;
    pdf) [ "$(pdfinfo "$1" | sed -n 's/^Pages: *//p')" = 2 ] ;;
  esac
}
# The page images: one picture on each of the two pages, and the words of the vector PDF.
images="$work/out/Field Report.pdf"
if [ "$(pdfimages -list "$images" 2>/dev/null | tail -n +3 | wc -l)" != 2 ]; then
  echo "the PDF of page images does not hold one picture per page"; status=1
fi
if [ "$(pdftotext "$images" - | tr -s ' \n' '\n' | sort)" != \
     "$(pdftotext "$work/out/Field Report vector.pdf" - | tr -s ' \n' '\n' | sort)" ]; then
  echo "the PDF of page images does not hold the vector PDF's words"; status=1
fi
for file in "Field Report_001.webp" "Field Report_002.webp" "Field Report_001.avif" \
            "Field Report_002.avif" "Field Report_001.jxl" "Field Report_002.jxl" \
            "Field Report vector.pdf" "Field Report.pdf"; do
  if ! read_back "$work/out/$file" "${file##*.}"; then
    echo "$file is missing or its reader refuses it"
    status=1
  fi
done
if ! grep -qx 'type=16' "$work/config/Pelquin/Vellora/Profile.ini"; then
  echo "PDF of page images was not the last chosen format:"; cat "$work/config/Pelquin/Vellora/Profile.ini"
  status=1
fi
ls "$work/out" 2>/dev/null || true
mouse_run_end
