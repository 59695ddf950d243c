#!/usr/bin/env bash
# The Output page's metadata choice as a user makes it, on a virtual X display with real mouse
# and keyboard events: Settings clicked, the Output tab clicked, the Metadata list clicked and
# "Full" taken from it with the arrow key and Enter, OK clicked; then a two-page document added
# through Add File(s) and Start pressed. exiftool must read from each page image the sRGB
# profile, the document's name and the image's page, and the profile must keep the choice.
# Exits 77 (skipped) without Xvfb, xdotool or exiftool.
#   MouseRunMetadata.sh PROGRAM HELPER
set -euo pipefail
source "$(dirname "$0")/MouseRunCommon.sh"
command -v exiftool >/dev/null || { echo "exiftool is not installed"; exit 77; }
mouse_run_begin "$1" "$2" mouse-metadata
mkdir -p "$work/docs"
"$helper" document "$work/docs/Survey.xps" 2
# PNG into a folder of its own.
mouse_run_profile 3

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
source "$DRIVER"

open_sheet
sheet_click tab
sleep 0.5
sheet_click metadata
sleep 0.5
xdotool key --delay 100 Down Return
sleep 0.3
confirm_sheet
sleep 0.5

add_file "$DOCUMENT"

click 1002
for _ in $(seq 1 600); do
  [ -s "$WORK/out/Survey_001.png" ] && [ -s "$WORK/out/Survey_002.png" ] && break
  sleep 0.1
done
sleep 0.5
stop_program
DRIVE

mouse_run_drive DOCUMENT="$work/docs/Survey.xps"

for page in 1 2; do
  image="$work/out/Survey_00$page.png"
  if ! is_png "$image"; then
    echo "no PNG image $image"
    status=1
    continue
  fi
  read=$(exiftool -s -s -s -ProfileDescription -Source -StartingPage "$image" | tr '\n' '|')
  if [ "$read" != "sRGB built-in|Survey.xps|$page|" ]; then
    echo "exiftool reads from $image: $read"
    status=1
  fi
done
profile="$work/config/Pelquin/Vellora/Profile.ini"
if ! grep -qxF 'Metadata=full' "$profile"; then
  echo "the profile lacks Metadata=full:"; cat "$profile"
  status=1
fi
mouse_run_end
