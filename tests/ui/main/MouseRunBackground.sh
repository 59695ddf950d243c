#!/usr/bin/env bash
# A transparent background as a user picks it, on a virtual X display with real mouse events:
# Settings clicked, the Output tab clicked, the "Draw pages on" list opened with a click and
# Transparent clicked in it, OK clicked; then a document added through Add File(s) and Start
# pressed with PNG chosen. The page must come out as a PNG with alpha, read back by netpbm:
# 0 in the page's blank corner, 255 on its painted block; the profile must keep the choice.
# Exits 77 (skipped) without Xvfb or xdotool.
#   MouseRunBackground.sh PROGRAM HELPER
set -euo pipefail
source "$(dirname "$0")/MouseRunCommon.sh"
mouse_run_begin "$1" "$2" mouse-background
if ! command -v pngtopnm >/dev/null; then
  echo "skipped: pngtopnm is not installed"
  exit 77
fi
mkdir -p "$work/docs"
# One page of 2 x 1 inches (144 x 72 pixels at 72 dpi), its block over the left half of the
# top half.
"$helper" document "$work/docs/Card.xps" 1
# PNG into a folder of its own.
mouse_run_profile 3

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
source "$DRIVER"

open_sheet
sheet_click tab
sleep 0.5
# The list opens as a window of its own; Transparent is the second of its three entries.
before=$(visible_windows)
sheet_click background
popup=""
for _ in $(seq 1 50); do
  popup=$(comm -13 <(echo "$before") <(visible_windows) | head -n1)
  [ -n "$popup" ] && break
  sleep 0.1
done
if [ -z "$popup" ]; then echo "the background list did not open on a click"; exit 1; fi
eval "$(xdotool getwindowgeometry --shell "$popup")"
row=$((HEIGHT / 3))
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + row + row / 2)) click 1
sleep 0.5
confirm_sheet
sleep 0.5

add_file "$DOCUMENT"

click 1002
for _ in $(seq 1 600); do
  [ -s "$WORK/out/Card.png" ] && break
  sleep 0.1
done
sleep 0.5
stop_program
DRIVE

mouse_run_drive DOCUMENT="$work/docs/Card.xps"

image="$work/out/Card.png"
if ! is_png "$image"; then
  echo "no PNG image $image"
  status=1
else
  # The alpha as a PGM; its samples are the bytes after the header's four fields.
  alpha_at() {  # X Y
    pngtopnm -alpha "$image" | python3 -c '
import sys
data = sys.stdin.buffer.read()
fields, at = [], 2
while len(fields) < 3:
    while data[at:at + 1].isspace():
        at += 1
    start = at
    while data[at:at + 1].isdigit():
        at += 1
    fields.append(int(data[start:at]))
width = fields[0]
print(data[at + 1 + int(sys.argv[2]) * width + int(sys.argv[1])])' "$1" "$2"
  }
  corner=$(alpha_at 140 70)
  block=$(alpha_at 20 10)
  if [ "$corner" != 0 ] || [ "$block" != 255 ]; then
    echo "the PNG's alpha is $corner in the blank corner and $block on the block, not 0 and 255"
    status=1
  fi
fi
profile="$work/config/Pelquin/Vellora/Profile.ini"
if ! grep -qxF 'Background=transparent' "$profile"; then
  echo "the profile lacks Background=transparent:"; cat "$profile"
  status=1
fi
mouse_run_end
