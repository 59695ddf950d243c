#!/usr/bin/env bash
# The program as a user meets it, on a virtual X display with real mouse events: the format
# list opened with a click and PNG picked from it, a document added through the Add File(s)
# dialog, Start pressed, and the images awaited. Exits 77 (skipped) without Xvfb or xdotool.
#   MouseRun.sh PROGRAM HELPER
set -euo pipefail
program=$1
helper=$2
for tool in xvfb-run Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/mouse-run-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/Pelquin/Vellora" "$work/home" "$work/run" "$work/tmp" "$work/docs"
chmod 700 "$work/run"
"$helper" document "$work/docs/Field Report.xps" 2
# JPEG into a folder of its own, as a user may have left it.
cat > "$work/config/Pelquin/Vellora/Profile.ini" <<INI
[Set]
type=0
mode=1
output=$work/out/
INI

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
declare -A cx cy
while read -r id x y; do cx[$id]=$x; cy[$id]=$y; done < <("$HELPER" centres)

"$PROGRAM" > "$WORK/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pelquin Vellora$' | head -n1)
xdotool windowfocus --sync "$window" || true
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
wx=$X wy=$Y

click() {  # the centre of control $1
  xdotool mousemove --sync $((wx + cx[$1])) $((wy + cy[$1])) click 1
}
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort; }

# The format list: a click opens it, a click on its fourth entry picks PNG.
before=$(visible_windows)
click 1003
popup=""
for _ in $(seq 1 50); do
  popup=$(comm -13 <(echo "$before") <(visible_windows) | head -n1)
  [ -n "$popup" ] && break
  sleep 0.1
done
if [ -z "$popup" ]; then echo "the format list did not open on a click"; exit 1; fi
eval "$(xdotool getwindowgeometry --shell "$popup")"
row=$((HEIGHT / 12))
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 3 * row + row / 2)) click 1
sleep 0.5

# Add File(s): its dialog comes up as a second window; the path is typed into it.
before=$(visible_windows)
click 1007
for _ in $(seq 1 50); do
  [ -n "$(comm -13 <(echo "$before") <(visible_windows))" ] && break
  sleep 0.1
done
sleep 1
xdotool type --delay 2 "$DOCUMENT"
xdotool key Return
sleep 1

# Start, then the images.
click 1002
for _ in $(seq 1 600); do
  [ -s "$WORK/out/Field Report_001.png" ] && [ -s "$WORK/out/Field Report_002.png" ] && break
  sleep 0.1
done
sleep 1
# Ended from outside, the program closes as its window would, keeping the choice.
kill -TERM $pid
wait $pid || true
trap - EXIT
DRIVE
chmod +x "$work/drive.sh"

env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
    TMPDIR="$work/tmp" PROGRAM="$program" HELPER="$helper" WORK="$work" \
    DOCUMENT="$work/docs/Field Report.xps" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x800x24" "$work/drive.sh"

status=0
for page in 001 002; do
  image="$work/out/Field Report_$page.png"
  if [ "$(head -c 8 "$image" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
    echo "no PNG image $image"
    status=1
  fi
done
if ! grep -qx 'type=3' "$work/config/Pelquin/Vellora/Profile.ini"; then
  echo "PNG was not the chosen format:"; cat "$work/config/Pelquin/Vellora/Profile.ini"
  status=1
fi
ls "$work/out" 2>/dev/null || true
[ -s "$work/program.log" ] && { echo "program output:"; cat "$work/program.log"; }
exit $status
