#!/usr/bin/env bash
# The window by keyboard alone, on a virtual X display with real key events: Ctrl+O adds a
# document, Tab walks every control in the order the window reads (Space on a button opens what
# the button opens, so each stop is seen to be the control expected), a folder is typed into the
# output folder box, the settings get a size by their Alt letters with the aspect ratio kept,
# and Ctrl+Enter starts. The images must come out in the typed folder at the size asked for,
# and the profile must keep the folder among the recent ones. Exits 77 (skipped) without Xvfb
# or xdotool.
#   MouseRunKeys.sh PROGRAM HELPER
set -euo pipefail
source "$(dirname "$0")/MouseRunCommon.sh"
mouse_run_begin "$1" "$2" mouse-keys
mkdir -p "$work/docs"
"$helper" document "$work/docs/Field Report.xps" 2
# PNG, into a folder the run replaces by typing.
mouse_run_profile 3

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
source "$DRIVER"

key() { xdotool key --delay 60 "$@"; sleep 0.3; }
# Presses the keys, sees a new window of the program with the given title come up (the one the
# control expected opens), and closes it with Esc (or with the keys given after "--").
opens_window() {  # TITLE KEYS... [-- CLOSING KEYS...]
  local what=$1 before new="" closing=(Escape)
  shift
  local keys=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do keys+=("$1"); shift; done
  [ $# -gt 0 ] && { shift; closing=("$@"); }
  before=$(visible_windows)
  key "${keys[@]}"
  for _ in $(seq 1 50); do
    new=$(comm -13 <(echo "$before") <(visible_windows) | head -n1)
    [ -n "$new" ] && break
    sleep 0.1
  done
  if [ -z "$new" ]; then echo "no window came up for $what"; exit 1; fi
  if [ "$(xdotool getwindowname "$new")" != "$what" ]; then
    echo "the keys opened \"$(xdotool getwindowname "$new")\", not \"$what\""; exit 1
  fi
  echo "opened: $what"
  sleep 0.7
  for k in "${closing[@]}"; do
    case $k in
      type:*) xdotool type --delay 20 "${k#type:}"; sleep 0.3 ;;
      *) key "$k" ;;
    esac
  done
  for _ in $(seq 1 50); do
    [ -z "$(comm -13 <(echo "$before") <(visible_windows))" ] && break
    sleep 0.1
  done
  if [ -n "$(comm -13 <(echo "$before") <(visible_windows))" ]; then
    echo "the window for $what did not close"; exit 1
  fi
  # The virtual display has no window manager to give the focus back to the main window, as
  # a desktop does when a dialog closes.
  xdotool windowfocus --sync "$window" || true
  sleep 0.5
}

# Ctrl+O: the Add File(s) dialog; the path typed, Return. The list then has the focus.
opens_window "Pelquin Vellora" ctrl+o -- "type:$DOCUMENT" Return
# The list, then format, the preset list, Save as... (its name dialog; Rename... and Delete wait
# for a chosen preset), output mode, Browse... (its folder chooser), Explore..., the folder box
# (typed into), Start, and round to Add File(s), Add Folder, Remove, Settings, ?.
key Tab Tab Tab
opens_window "Save Preset" space
key Tab Tab
opens_window "Please select an output folder..." space
key Tab Tab ctrl+a
xdotool type --delay 20 "$TYPED"
sleep 0.3
key Tab Tab
opens_window "Pelquin Vellora" space
key Tab
opens_window "Select folder:" space
key Tab Tab
# Settings: Resize on (Alt+Z), the width typed (Alt+W): the height follows; OK by Return.
opens_window "Settings" space -- alt+z alt+w ctrl+a "type:297" Return
key Tab
opens_window "About..." space
# Ctrl+Enter starts, wherever the focus is.
key ctrl+Return
for _ in $(seq 1 600); do
  [ -s "$TYPED/Field Report_001.png" ] && [ -s "$TYPED/Field Report_002.png" ] && break
  sleep 0.1
done
stop_program
DRIVE

typed="$work/typed/by keys"
mouse_run_drive DOCUMENT="$work/docs/Field Report.xps" TYPED="$typed"

png_size() {  # FILE: "WIDTH HEIGHT" from the header
  local hex
  hex=$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')
  echo "$((16#${hex:0:8})) $((16#${hex:8:8}))"
}
for page in 001 002; do
  image="$typed/Field Report_$page.png"
  if ! is_png "$image"; then
    echo "no PNG image $image"
    status=1
  elif [ "$(png_size "$image")" != "297 149" ]; then
    echo "$image is $(png_size "$image"), not 297 x 149 (the document's 2:1 page in proportion)"
    status=1
  fi
done
if [ -e "$work/out" ]; then
  echo "the folder the profile named was used, not the typed one"; status=1
fi
profile="$work/config/Pelquin/Vellora/Profile.ini"
for line in "RecentOutput1=$typed/" "output=$typed/" 'resize=1' 'width=297' 'height=149'; do
  if ! grep -qxF "$line" "$profile"; then
    echo "the profile lacks $line:"; cat "$profile"
    status=1
  fi
done
mouse_run_end
