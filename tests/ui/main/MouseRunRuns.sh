#!/usr/bin/env bash
# The list's own runs as a user meets them, on a virtual X display with real mouse and keyboard
# events: a right click on a document and "Convert Only This" (its menu letter) converts that
# document alone; "Show Outputs" hands the folder of its images to a stand-in file manager; a
# whole run of a long document, during which a later launch hands over another one, converts
# only what it started with (replacing the first run's files is asked about); closing the window then asks, and Yes converts the document that
# waited before the window goes. Exits 77 (skipped) without Xvfb or xdotool.
#   MouseRunRuns.sh PROGRAM HELPER
set -euo pipefail
source "$(dirname "$0")/MouseRunCommon.sh"
mouse_run_begin "$1" "$2" mouse-runs
mkdir -p "$work/docs" "$work/late" "$work/bin"
"$helper" document "$work/docs/First.xps" 1
"$helper" document "$work/docs/Second.xps" 1
"$helper" document "$work/docs/Long.xps" 20 1200
"$helper" document "$work/late/Late.xps" 1
mouse_run_profile 3
cat > "$work/bin/xdg-open" <<OPENER
#!/bin/sh
echo "\$@" >> "$work/opened.log"
OPENER
chmod +x "$work/bin/xdg-open"
documents="$work/docs/First.xps $work/docs/Second.xps $work/docs/Long.xps"

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
source "$DRIVER"
fail() { echo "$*"; exit 1; }
declare -A rx ry
while read -r id x y; do rx[$id]=$x; ry[$id]=$y; done < <("$HELPER" rows $PROGRAM_ARGS | grep '^row[0-9]')
# A right click on a row, then a menu item by its letter.
menu_item() {  # ROW LETTER
  xdotool mousemove --sync $((wx + rx[$1])) $((wy + ry[$1])) click 3
  sleep 0.7
  xdotool key "$2"
  sleep 0.5
}
# Waits until no image has been written for two seconds: the run has ended.
quiet() {
  for _ in $(seq 1 600); do
    [ -z "$(find "$WORK/out" -type f -newermt '2 seconds ago' 2>/dev/null | head -n1)" ] && break
    sleep 0.5
  done
  sleep 1
}
sleep 1
echo "Convert Only This"
menu_item row1 t
for _ in $(seq 1 300); do [ -s "$WORK/out/Second.png" ] && break; sleep 0.1; done
quiet
ls "$WORK/out" > "$WORK/only.txt"
echo "Show Outputs"
menu_item row1 s
for _ in $(seq 1 50); do [ -s "$WORK/opened.log" ] && break; sleep 0.1; done

# A whole run; once the long document is under way, a later launch hands another over.
echo "a whole run"
click 1002
# It writes the files of Convert Only This again: asked first; Yes.
sleep 0.7
xdotool key alt+y
for _ in $(seq 1 300); do [ -s "$WORK/out/Long_001.png" ] && break; sleep 0.1; done
echo "a launch during the run"
"$PROGRAM" "$LATE" >> "$WORK/later.log" 2>&1
for _ in $(seq 1 3000); do [ -s "$WORK/out/Long_020.png" ] && break; sleep 0.1; done
quiet
ls "$WORK/out" > "$WORK/whole.txt"

# Closing asks about the document that waits; Yes converts it, then the window goes.
echo "closing"
python3 "$CLOSER" "$window"
sleep 1
xdotool key alt+y
for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the window did not close after converting the waiting document"
wait "$pid" || true
trap - EXIT
DRIVE

mouse_run_drive PATH="$work/bin:$PATH" PROGRAM_ARGS="$documents" LATE="$work/late/Late.xps" \
  CLOSER="$(dirname "$0")/CloseWindow.py" || status=1

expect_list() {  # FILE WHAT EXPECTED
  local found
  found=$(tr '\n' ' ' < "$1" 2>/dev/null || true)
  if [ "$found" != "$3" ]; then echo "$2: \"$found\", not \"$3\""; status=1; fi
}
expect_list "$work/only.txt" "Convert Only This wrote" "Second.png "
long=$(for page in $(seq -f '%03g' 1 20); do printf 'Long_%s.png ' "$page"; done)
expect_list "$work/whole.txt" "the whole run, with a document handed over, wrote" \
  "First.png ${long}Second.png "
if ! grep -qF "$work/out" "$work/opened.log" 2>/dev/null; then
  echo "Show Outputs handed the file manager: $(cat "$work/opened.log" 2>/dev/null)"; status=1
fi
if ! is_png "$work/out/Late.png"; then
  echo "the document that waited was not converted when the window closed"; status=1
fi
[ -s "$work/later.log" ] && { echo "later launch:"; cat "$work/later.log"; }
mouse_run_end
