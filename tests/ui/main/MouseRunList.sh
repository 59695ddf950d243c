#!/usr/bin/env bash
# The list as a user meets it, on a virtual X display with real mouse and keyboard events:
# documents given on the command line, the first page of a malformed one and of a good one
# previewed; a whole run, then a second run stopped early, whose problems view copied with its
# Copy key (the clipboard read back) must count the documents it never reached; Retry Failed
# and a third run on the failed document alone; a folder of listed documents handed over by a
# later launch lists nothing twice; a missing document handed over gets a message; and a launch
# that comes while the window closes during a job opens its own window, which converts it.
# Exits 77 (skipped) without Xvfb, xdotool or xclip.
#   MouseRunList.sh PROGRAM HELPER [SCREENSHOT_FOLDER]
set -euo pipefail
source "$(dirname "$0")/MouseRunCommon.sh"
for tool in xclip import convert python3; do
  if ! command -v "$tool" >/dev/null; then echo "skipped: $tool is not installed"; exit 77; fi
done
mouse_run_begin "$1" "$2" mouse-list
mkdir -p "$work/docs" "$work/late"
printf 'PK\003\004 not a package' > "$work/docs/a-broken.xps"
"$helper" document "$work/docs/b-short.xps" 2
for name in c-long d-long e-long; do "$helper" document "$work/docs/$name.xps" 60 1200; done
"$helper" document "$work/late/Other.xps" 1
mouse_run_profile 3

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
source "$DRIVER"
fail() { echo "$*"; status=1; }
# A click on a control the pointer may rest on already: xdotool's --sync waits for a move that
# never comes, so the pointer leaves first.
press() {
  xdotool mousemove $((wx + 2)) $((wy + 2))
  sleep 0.1
  click "$1"
}
status=0

# The most saturated colour in the preview's middle: the test pages carry a coloured square,
# the window's own colours are greys.
preview_saturation() {
  import -window "$window" "$WORK/shot.png"
  convert "$WORK/shot.png" -crop "130x100+$((cx[preview] - 65))+$((cy[preview] - 70))" \
    -colorspace HSL -channel G -separate -format '%[fx:maxima]' info:
}
# Waits for a new visible window of the program and prints it.
new_window() {  # BEFORE
  local found=""
  for _ in $(seq 1 100); do
    found=$(comm -13 <(echo "$1") <(visible_windows) | head -n1)
    [ -n "$found" ] && break
    sleep 0.1
  done
  echo "$found"
}
# The problems view opened with the mouse, its text copied with Alt+C and read back.
copy_problems() {  # FILE
  local before view
  before=$(visible_windows)
  press problemsButton
  view=$(new_window "$before")
  [ -n "$view" ] || { echo "the problems view did not open" >&2; return; }
  sleep 0.5
  xdotool key alt+c
  sleep 0.5
  xclip -o -selection clipboard > "$1" || true
  [ -n "${SHOTS:-}" ] && [ ! -e "$SHOTS/problems.png" ] && import -window "$view" "$SHOTS/problems.png"
  echo "$view"
}

# A later launch hands over the folder of the listed documents and a missing one: the missing
# one gets a message, nothing is listed twice (the first run writes no numbered names).
before=$(visible_windows)
"$PROGRAM" "$WORK/docs" "$WORK/docs/missing.xps" >> "$WORK/later.log" 2>&1
box=$(new_window "$before")
if [ -z "$box" ]; then fail "no message for the missing document"; else xdotool key Return; fi
sleep 0.5
xdotool windowfocus --sync "$window" || true

# Waits until no image has been written for two seconds: the run has ended.
quiet() {
  for _ in $(seq 1 600); do
    [ -z "$(find "$WORK/out" -type f -newermt '2 seconds ago' 2>/dev/null | head -n1)" ] && break
    sleep 0.5
  done
  sleep 1
}

# The malformed document is selected first: no picture, and the window lives on.
sleep 4
s=$(preview_saturation)
[ "$(echo "$s < 0.3" | bc)" = 1 ] || fail "a picture for the malformed document ($s)"
# Down to the good one.
xdotool key Down
sleep 4
s=$(preview_saturation)
[ "$(echo "$s > 0.5" | bc)" = 1 ] || fail "no picture for the document ($s)"
[ -n "${SHOTS:-}" ] && cp "$WORK/shot.png" "$SHOTS/preview.png"

# A whole run, then a second one stopped early.
press 1002
for _ in $(seq 1 3000); do [ -s "$WORK/out/e-long_060.png" ] && break; sleep 0.1; done
quiet
touch "$WORK/started"
press 1002
# The same documents into the same folder, existing files replaced: asked first; Yes.
sleep 0.7
xdotool key alt+y
# Stopped as soon as the second run has written its first image, and not so soon after the
# start that the two clicks make a double click.
sleep 0.5
for _ in $(seq 1 600); do
  [ -n "$(find "$WORK/out" -type f -newer "$WORK/started" 2>/dev/null | head -n1)" ] && break
  sleep 0.05
done
press 1002
quiet
view=$(copy_problems "$WORK/stopped.txt")
[ -n "$view" ] && xdotool key alt+r
sleep 1
# Only the failed document is left, and Retry Failed has started a third run with it.
sleep 4
view=$(copy_problems "$WORK/retried.txt")
[ -n "$view" ] && xdotool key Escape
sleep 0.5

# The folder handed over once more fills the list again for a long job.
"$PROGRAM" "$WORK/docs" >> "$WORK/later.log" 2>&1
sleep 1

# A job, a close answered Yes, and within a second a launch with another document.
press 1002
sleep 1
python3 "$CLOSER" "$window"
sleep 0.7
xdotool key alt+y
sleep 0.2
"$PROGRAM" "$WORK/late/Other.xps" >> "$WORK/later.log" 2>&1 &
later=$!
for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the closing copy did not end"
wait "$pid" || true
trap 'kill $later 2>/dev/null || true' EXIT
second=$(timeout 40 xdotool search --sync --onlyvisible --pid "$later" --name '^Pelquin Vellora$' | head -n1)
if [ -z "$second" ]; then
  fail "the later launch opened no window"
else
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$second")"
  wx=$X wy=$Y
  press 1002
  for _ in $(seq 1 300); do [ -s "$WORK/out/Other.png" ] && break; sleep 0.1; done
fi
pid=$later
stop_program
exit $status
DRIVE

mouse_run_drive CLOSER="$(dirname "$0")/CloseWindow.py" SHOTS="${3:-}" || status=1

check() {  # FILE WHAT PATTERN
  if ! grep -q -- "$3" "$1" 2>/dev/null; then
    echo "$2:"; cat "$1" 2>/dev/null || echo "(nothing)"
    status=1
  fi
}
check "$work/stopped.txt" "the stopped run's summary counts no document it never reached" \
  '^Stopped: .* not reached$'
check "$work/stopped.txt" "the stopped run's problems miss the malformed document" \
  'a-broken.xps: Failed'
check "$work/retried.txt" "the retried run was not the failed document alone" \
  '^0 succeeded, 1 failed$'
if [ "$(grep -c ': Failed' "$work/retried.txt" 2>/dev/null)" != 1 ]; then
  echo "the retried run's problems:"; cat "$work/retried.txt"; status=1
fi
if ! is_png "$work/out/Other.png"; then
  echo "the document handed over during the close was not converted"; status=1
fi
if ls "$work/out" | grep -q '(2)'; then
  echo "a document was listed twice:"; ls "$work/out"; status=1
fi
[ -s "$work/later.log" ] && { echo "later launches:"; cat "$work/later.log"; }
mouse_run_end
