#!/usr/bin/env bash
# The Output page of the settings as a user fills it, on a virtual X display with real mouse and
# keyboard events: Settings clicked, the Output tab clicked, a name template and a page range
# typed into their fields, OK clicked; then a three-page document added through Add File(s) and
# Start pressed. Exactly the chosen pages must come out, under the template's names, and the
# profile must keep both choices. Exits 77 (skipped) without Xvfb or xdotool.
#   MouseRunOutput.sh PROGRAM HELPER
set -euo pipefail
program=$1
helper=$2
for tool in xvfb-run Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/mouse-output-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/Pelquin/Vellora" "$work/home" "$work/run" "$work/tmp" "$work/docs"
chmod 700 "$work/run"
"$helper" document "$work/docs/Field Report.xps" 3
# PNG into a folder of its own.
cat > "$work/config/Pelquin/Vellora/Profile.ini" <<INI
[Set]
type=3
mode=1
output=$work/out/
INI

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
declare -A cx cy sx sy
while read -r id x y; do cx[$id]=$x; cy[$id]=$y; done < <("$HELPER" centres)
while read -r id x y; do sx[$id]=$x; sy[$id]=$y; done < <("$HELPER" sheet)

"$PROGRAM" > "$WORK/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pelquin Vellora$' | head -n1)
xdotool windowfocus --sync "$window" || true
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
wx=$X wy=$Y

click() {  # the centre of main window control $1
  xdotool mousemove --sync $((wx + cx[$1])) $((wy + cy[$1])) click 1
}
sheet_click() {  # the place $1 of the settings sheet
  xdotool mousemove --sync $((ssx + sx[$1])) $((ssy + sy[$1])) click 1
}
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort; }

# Settings, then the Output tab, each field clicked and typed into, OK.
click 1010
sheet=$(timeout 30 xdotool search --sync --onlyvisible --name '^Settings$' | head -n1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$sheet")"
ssx=$X ssy=$Y
sheet_click tab
sleep 0.5
sheet_click name
xdotool type --delay 20 '{name}-p{page}'
sheet_click pages
xdotool type --delay 20 '2-3'
sleep 0.3
sheet_click ok
for _ in $(seq 1 50); do
  xdotool search --onlyvisible --name '^Settings$' >/dev/null 2>&1 || break
  sleep 0.1
done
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
  [ -s "$WORK/out/Field Report-p2.png" ] && [ -s "$WORK/out/Field Report-p3.png" ] && break
  sleep 0.1
done
sleep 1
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
for page in 2 3; do
  image="$work/out/Field Report-p$page.png"
  if [ "$(head -c 8 "$image" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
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
[ -s "$work/program.log" ] && { echo "program output:"; cat "$work/program.log"; }
exit $status
