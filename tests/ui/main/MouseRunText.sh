#!/usr/bin/env bash
# The Output page's text boxes as a user ticks them, on a virtual X display with real mouse
# events: Settings clicked, the Output tab clicked, "Text (.txt)" and "hOCR (.hocr)" clicked,
# OK clicked; then a two-page document added through Add File(s) and Start pressed. Each page
# image must come out with its .txt and .hocr beside it (the document's pages carry no text:
# empty text, an hOCR page as large as the image), and the profile must keep the choice.
# Exits 77 (skipped) without Xvfb or xdotool.
#   MouseRunText.sh PROGRAM HELPER
set -euo pipefail
source "$(dirname "$0")/MouseRunCommon.sh"
mouse_run_begin "$1" "$2" mouse-text
mkdir -p "$work/docs"
"$helper" document "$work/docs/Ledger.xps" 2
# PNG into a folder of its own.
mouse_run_profile 3

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
source "$DRIVER"

open_sheet
sheet_click tab
sleep 0.5
sheet_click txt
sheet_click hocr
sleep 0.3
confirm_sheet
sleep 0.5

add_file "$DOCUMENT"

click 1002
for _ in $(seq 1 600); do
  [ -e "$WORK/out/Ledger_002.hocr" ] && [ -e "$WORK/out/Ledger_002.txt" ] && break
  sleep 0.1
done
sleep 0.5
stop_program
DRIVE

mouse_run_drive DOCUMENT="$work/docs/Ledger.xps"

listed=$(cd "$work/out" 2>/dev/null && ls -A | sort | tr '\n' '|')
if [ "$listed" != "Ledger_001.hocr|Ledger_001.png|Ledger_001.txt|Ledger_002.hocr|Ledger_002.png|Ledger_002.txt|" ]; then
  echo "the output folder holds: $listed"
  status=1
fi
for page in 001 002; do
  image="$work/out/Ledger_$page.png"
  if ! is_png "$image"; then
    echo "no PNG image $image"
    status=1
    continue
  fi
  # The PNG's width and height from its header, against the hOCR page's box.
  size=$(od -An -tu1 -j16 -N8 "$image" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
  if ! grep -q "class=\"ocr_page\"[^>]*bbox 0 0 ${size% *} ${size#* }" "$work/out/Ledger_$page.hocr"; then
    echo "the hOCR page of $page is not the image's size ($size):"
    cat "$work/out/Ledger_$page.hocr"
    status=1
  fi
  if [ -s "$work/out/Ledger_$page.txt" ]; then
    echo "a page without text gave text"
    status=1
  fi
done
profile="$work/config/Pelquin/Vellora/Profile.ini"
if ! grep -qxF 'Text=txt,hocr' "$profile"; then
  echo "the profile lacks Text=txt,hocr:"; cat "$profile"
  status=1
fi
mouse_run_end
