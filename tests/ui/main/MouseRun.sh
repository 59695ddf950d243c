#!/usr/bin/env bash
# The program as a user meets it, on a virtual X display with real mouse events: the format
# list opened with a click and PNG picked from it, a document added through the Add File(s)
# dialog, Start pressed, and the images awaited. Exits 77 (skipped) without Xvfb or xdotool.
#   MouseRun.sh PROGRAM HELPER
set -euo pipefail
source "$(dirname "$0")/MouseRunCommon.sh"
mouse_run_begin "$1" "$2" mouse-run
mkdir -p "$work/docs"
"$helper" document "$work/docs/Field Report.xps" 2
# JPEG into a folder of its own, as a user may have left it.
mouse_run_profile 0

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
source "$DRIVER"

# The format list: a click opens it (all sixteen entries), a click on its fourth picks PNG.
pick_format 3 17

add_file "$DOCUMENT"

# Start, then the images.
click 1002
for _ in $(seq 1 600); do
  [ -s "$WORK/out/Field Report_001.png" ] && [ -s "$WORK/out/Field Report_002.png" ] && break
  sleep 0.1
done
# Ended from outside, the program closes as its window would, keeping the choice.
stop_program
DRIVE

mouse_run_drive DOCUMENT="$work/docs/Field Report.xps"

for page in 001 002; do
  image="$work/out/Field Report_$page.png"
  if ! is_png "$image"; then
    echo "no PNG image $image"
    status=1
  fi
done
if ! grep -qx 'type=3' "$work/config/Pelquin/Vellora/Profile.ini"; then
  echo "PNG was not the chosen format:"; cat "$work/config/Pelquin/Vellora/Profile.ini"
  status=1
fi
ls "$work/out" 2>/dev/null || true
mouse_run_end
