#!/usr/bin/env bash
# The window's size and its list, on a virtual X display with real mouse events: the first start
# opens at 960 x 600; a click on the Name heading sorts (twice: the other way round), an entry
# dragged to the top of the list moves there, and the run follows the list's order (of two
# documents named alike the first keeps the plain name, the second is numbered); the size the window is left at comes
# back at the next start. Exits 77 (skipped) without Xvfb or xdotool.
#   MouseRunWindow.sh PROGRAM HELPER
set -euo pipefail
source "$(dirname "$0")/MouseRunCommon.sh"
mouse_run_begin "$1" "$2" mouse-window
mkdir -p "$work/docs/a" "$work/docs/b" "$work/docs/c"
"$helper" document "$work/docs/a/Report.xps" 2
"$helper" document "$work/docs/b/Report.xps" 3
"$helper" document "$work/docs/c/Zeta.xps" 1
# PNG into $work/out.
mouse_run_profile 3

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
source "$DRIVER"
declare -A rx ry
while read -r id x y; do rx[$id]=$x; ry[$id]=$y; done < <("$HELPER" rows $DOCUMENTS | grep -E '^(heading|row)')
row_height=$("$HELPER" rows $DOCUMENTS | sed -n 's/^rowHeight //p')

eval "$(xdotool getwindowgeometry --shell "$window")"
if [ "$WIDTH" != 960 ] || [ "$HEIGHT" != 600 ]; then
  echo "the first start opened at ${WIDTH} x ${HEIGHT}, not 960 x 600"; exit 1
fi
echo "first start: $WIDTH x $HEIGHT"

at() { xdotool mousemove --sync $((wx + $1)) $((wy + $2)); }
# Name, then Name again: Zeta, a/Report, b/Report (a sort keeps alike names in their order).
at "${rx[heading0]}" "${ry[heading0]}"; xdotool click 1; sleep 0.5
xdotool click 1; sleep 0.5
# The third entry (b/Report) dragged above the first.
at "${rx[row2]}" "${ry[row2]}"
xdotool mousedown 1
sleep 0.2
for step in 1 2 3 4 5 6; do
  at "${rx[row2]}" $((ry[row2] - step * (ry[row2] - ry[row0] + row_height / 3) / 6))
  sleep 0.1
done
sleep 0.3
xdotool mouseup 1
sleep 0.5
click 1002
for _ in $(seq 1 600); do
  [ -s "$WORK/out/Report_003.png" ] && [ -s "$WORK/out/Report (2)_002.png" ] &&
    [ -s "$WORK/out/Zeta.png" ] && break
  sleep 0.1
done
sleep 1
# Made larger, then closed: the next start opens at that size.
xdotool windowsize --sync "$window" 1100 700 || true
sleep 1
stop_program

"$PROGRAM" > "$WORK/program2.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pelquin Vellora$' | head -n1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "second start: $WIDTH x $HEIGHT"
if [ "$WIDTH" != 1100 ] || [ "$HEIGHT" != 700 ]; then
  echo "the second start opened at ${WIDTH} x ${HEIGHT}, not as left (1100 x 700)"; exit 1
fi
stop_program
DRIVE

documents="$work/docs/a/Report.xps $work/docs/b/Report.xps $work/docs/c/Zeta.xps"
mouse_run_drive PROGRAM_ARGS="$documents" DOCUMENTS="$documents"

# b/Report (three pages) went first and kept the plain name; a/Report (two) was numbered.
for name in "Report_001.png" "Report_003.png" "Report (2)_001.png" "Report (2)_002.png" \
            "Zeta.png"; do
  if ! is_png "$work/out/$name"; then
    echo "no $name: the run did not follow the list's order"; status=1
  fi
done
if [ -e "$work/out/Report (2)_003.png" ]; then
  echo "the three-page document was numbered: the run did not follow the list's order"; status=1
fi
ls "$work/out" 2>/dev/null || true
profile="$work/config/Pelquin/Vellora/Profile.ini"
for line in 'WindowWidth=1100' 'WindowHeight=700'; do
  grep -qx "$line" "$profile" || { echo "the profile lacks $line:"; cat "$profile"; status=1; }
done
mouse_run_end
