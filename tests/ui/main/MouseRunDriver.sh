# Sourced by a mouse run's drive.sh on the virtual display: reads the main window's control
# centres from the helper, starts the program, finds its window and offers click ID (the centre
# of a main window control), visible_windows (the program's visible windows), add_file PATH
# (through the Add File(s) dialog), pick_format ENTRY COUNT (from the format list, opened with a
# click) and stop_program (ends it from outside, as a desktop session would).
# A step that fails says which, before set -e ends the run.
set -E
trap 'echo "drive.sh stopped at line $LINENO: $BASH_COMMAND" >&2' ERR
declare -A cx cy
while read -r id x y; do cx[$id]=$x; cy[$id]=$y; done < <("$HELPER" centres)

# PROGRAM_ARGS: documents for the command line, without blanks in their paths.
# shellcheck disable=SC2086
"$PROGRAM" ${PROGRAM_ARGS:-} > "$WORK/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pelquin Vellora$' | head -n1)
xdotool windowfocus --sync "$window" || true
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
wx=$X wy=$Y

click() {
  xdotool mousemove --sync $((wx + cx[$1])) $((wy + cy[$1])) click 1
}
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort; }

# Settings opened with its button (open_sheet: $sheet is its window), and sheet_click PLACE at
# a place the helper gives for the sheet (mouse_run_helper sheet).
declare -A sx sy
open_sheet() {
  while read -r id x y; do sx[$id]=$x; sy[$id]=$y; done < <("$HELPER" sheet)
  click 1010
  sheet=$(timeout 30 xdotool search --sync --onlyvisible --name '^Settings$' | head -n1)
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$sheet")"
  ssx=$X ssy=$Y
}
sheet_click() {
  xdotool mousemove --sync $((ssx + sx[$1])) $((ssy + sy[$1])) click 1
}
# OK on the sheet, then waits (up to 5 s) for it to close.
confirm_sheet() {
  sheet_click ok
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name '^Settings$' >/dev/null 2>&1 || break
    sleep 0.1
  done
}

# Add File(s): its dialog comes up as a second window; the path is typed into it.
add_file() {
  local before
  before=$(visible_windows)
  click 1007
  for _ in $(seq 1 50); do
    [ -n "$(comm -13 <(echo "$before") <(visible_windows))" ] && break
    sleep 0.1
  done
  sleep 1
  xdotool type --delay 2 "$1"
  xdotool key Return
  sleep 1
}

# Opens the format list with a click and picks its entry $1 (from 0) of $2, all of them shown.
pick_format() {
  local before popup=""
  before=$(visible_windows)
  click 1003
  for _ in $(seq 1 50); do
    popup=$(comm -13 <(echo "$before") <(visible_windows) | head -n1)
    [ -n "$popup" ] && break
    sleep 0.1
  done
  if [ -z "$popup" ]; then echo "the format list did not open on a click"; exit 1; fi
  eval "$(xdotool getwindowgeometry --shell "$popup")"
  local row=$((HEIGHT / $2))
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + $1 * row + row / 2)) click 1
  sleep 0.5
}

stop_program() {
  sleep 1
  kill -TERM $pid
  wait $pid || true
  trap - EXIT
}
