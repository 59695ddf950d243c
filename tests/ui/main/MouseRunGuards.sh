#!/usr/bin/env bash
# What guards a user's files against a slip of the keys or the mouse, on a virtual X display with
# real events: "50" typed in the X resolution box stays 50 (the sheet refuses it; the list does
# not complete it to 500), Ctrl+PgDn with "If a file exists" focused changes the tab and leaves
# the choice as it was, and a double click on Start just as a run ends starts nothing (a later
# single click asks before replacing what the run wrote). Exits 77 (skipped) without Xvfb or
# xdotool.
#   MouseRunGuards.sh PROGRAM HELPER
set -euo pipefail
source "$(dirname "$0")/MouseRunCommon.sh"
mouse_run_begin "$1" "$2" mouse-guards
mkdir -p "$work/docs"
"$helper" document "$work/docs/Memo.xps" 2
# PNG into $work/out, existing files replaced (the default).
mouse_run_profile 3

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
source "$DRIVER"

key() { xdotool key --delay 60 "$@"; sleep 0.3; }
new_window() {  # BEFORE: the first window of the program that was not among BEFORE
  comm -13 <(echo "$1") <(visible_windows) | head -n1
}
open_settings() {
  local before new=""
  before=$(visible_windows)
  click 1010
  for _ in $(seq 1 50); do
    new=$(new_window "$before")
    [ -n "$new" ] && break
    sleep 0.1
  done
  if [ -z "$new" ] || [ "$(xdotool getwindowname "$new")" != "Settings" ]; then
    echo "Settings did not open"; exit 1
  fi
  sheet=$new
  sleep 0.7
}
# The program's new windows since BEFORE that are more than a tooltip.
dialogs() {
  local id
  for id in $(comm -13 <(echo "$1") <(visible_windows)); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$HEIGHT" -gt 60 ] && { echo "$id"; return; }
  done
  return 0
}
sheet_open() { visible_windows | grep -qx "$sheet"; }
back_to_window() {
  for _ in $(seq 1 50); do sheet_open || break; sleep 0.1; done
  if sheet_open; then echo "the sheet did not close"; exit 1; fi
  xdotool windowfocus --sync "$window" || true
  sleep 0.5
}

# 1. "50" in the X resolution box, then Tab: with a completion from the list it would be 500,
# which OK takes. It stays 50, out of range: OK is refused and the sheet stays open.
open_settings
key alt+x ctrl+a
xdotool type --delay 60 "50"
key Tab alt+o
sleep 0.5
if ! sheet_open; then echo "OK took the typed 50 (completed to 500?)"; exit 1; fi
echo "50 refused"
# Typed again as 150 it is taken as it is.
key alt+x ctrl+a
xdotool type --delay 60 "150"
key Tab alt+o
back_to_window

# 2. The Output tab by Ctrl+PgDn, "If a file exists" focused by its Alt letter, Ctrl+PgDn again:
# the BMP tab comes into view (OK then writes its keys) and the choice stays "replace".
open_settings
key ctrl+Page_Down alt+i ctrl+Page_Down alt+o
back_to_window

# 3. A run, and a double click on Start as it ends: the mouse stays on the button, and the
# clicks follow the last image at once.
before=$(visible_windows)
click 1002
for _ in $(seq 1 600); do
  [ -s "$WORK/out/Memo_001.png" ] && [ -s "$WORK/out/Memo_002.png" ] && break
  sleep 0.02
done
xdotool click --repeat 2 --delay 120 1
written=$(stat -c %y "$WORK/out/Memo_001.png" "$WORK/out/Memo_002.png")
[ -s "$WORK/out/Memo_002.png" ] || { echo "the first run wrote nothing"; exit 1; }
# Away from the button, so that no tooltip comes up and is taken for a window.
xdotool mousemove --sync 2 2
sleep 3
if [ -n "$(dialogs "$before")" ]; then
  echo "the double click brought up \"$(xdotool getwindowname "$(dialogs "$before")")\""
  exit 1
fi
if [ "$(stat -c %y "$WORK/out/Memo_001.png" "$WORK/out/Memo_002.png")" != "$written" ]; then
  echo "the double click started a new run that replaced the images"; exit 1
fi
echo "the double click started nothing"
# A single click later: the run would replace the images just written, so it asks; No.
click 1002
xdotool mousemove --sync 2 2
question=""
for _ in $(seq 1 50); do
  question=$(dialogs "$before")
  [ -n "$question" ] && break
  sleep 0.1
done
if [ -z "$question" ]; then echo "a run replacing the last run's files did not ask"; exit 1; fi
echo "asked: $(xdotool getwindowname "$question")"
key Escape
sleep 2
if [ "$(stat -c %y "$WORK/out/Memo_001.png" "$WORK/out/Memo_002.png")" != "$written" ]; then
  echo "the images were replaced after No"; exit 1
fi
stop_program
DRIVE

mouse_run_drive PROGRAM_ARGS="$work/docs/Memo.xps"

profile="$work/config/Pelquin/Vellora/Profile.ini"
for line in 'xdpi=150' 'IfExists=replace' 'bmpc=.*'; do
  if ! grep -qx "$line" "$profile"; then
    echo "the profile lacks $line:"; cat "$profile"
    status=1
  fi
done
if grep -q '=500$' "$profile"; then
  echo "a resolution of 500 was written:"; cat "$profile"; status=1
fi
mouse_run_end
