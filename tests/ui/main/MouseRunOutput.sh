#!/usr/bin/env bash
# The Output page of the settings as a user fills it, on a virtual X display with real mouse and
# keyboard events: Settings clicked, the Output tab clicked, a name template and a page range
# typed into their fields, OK clicked; then a three-page document added through Add File(s) and
# Start pressed. Exactly the chosen pages must come out, under the template's names, and the
# profile must keep both choices. Exits 77 (skipped) without Xvfb or xdotool.
#   MouseRunOutput.sh PROGRAM HELPER
set -euo pipefail
source "$(dirname "$0")/MouseRunCommon.sh"
mouse_run_begin "$1" "$2" mouse-output
mkdir -p "$work/docs"
"$helper" document "$work/docs/Field Report.xps" 3
# PNG into a folder of its own.
mouse_run_profile 3

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
source "$DRIVER"

# Settings, then the Output tab, each field clicked and typed into, OK.
open_sheet
sheet_click tab
sleep 0.5
sheet_click name
xdotool type --delay 20 '{name}-p{page}'
sheet_click pages
xdotool type --delay 20 '2-3'
sleep 0.3
confirm_sheet
sleep 0.5

add_file "$DOCUMENT"

# Start, then the images.
click 1002
for _ in $(seq 1 600); do
  [ -s "$WORK/out/Field Report-p2.png" ] && [ -s "$WORK/out/Field Report-p3.png" ] && break
  sleep 0.1
done
stop_program
DRIVE

mouse_run_drive DOCUMENT="$work/docs/Field Report.xps"

for page in 2 3; do
  image="$work/out/Field Report-p$page.png"
  if ! is_png "$image"; then
    echo "no PNG image $image"
    status=1
  fi
done
# Nothing else: not page 1, not the usual names.
listed=$(cd "$work/out" 2>/dev/null && ls -A | sort | tr '\n' '|')
if [ "$listed" != "Field Report-p2.png|Field Report-p3.png|" ]; then
  echo "the output folder holds: $listed"
  status=1
fi
profile="$work/config/Pelquin/Vellora/Profile.ini"
for line in 'Pages=2-3' 'NameTemplate={name}-p{page}' 'IfExists=replace'; do
  if ! grep -qxF "$line" "$profile"; then
    echo "the profile lacks $line:"; cat "$profile"
    status=1
  fi
done
mouse_run_end
