#!/usr/bin/env bash
# A preset saved in the window, on a virtual X display with real mouse and keyboard events: GIF
# picked from the format list, Settings clicked, "Resize image" ticked and 1000 typed as the
# width, OK, then Save as... clicked and "web" typed as the name; a portrait and a landscape
# document added and Start pressed. Then, outside the window, vellora-convert --preset web and
# vellora-convert with the same options written out (--format gif --fit 1000x --fit-enlarge)
# must write the same files, byte for byte, as the window did. Exits 77 (skipped) without Xvfb
# or xdotool.
#   MouseRunPresets.sh PROGRAM HELPER
set -euo pipefail
source "$(dirname "$0")/MouseRunCommon.sh"
mouse_run_begin "$1" "$2" mouse-presets
convert_program="$(dirname "$program")/vellora-convert"
mkdir -p "$work/docs"
# Letter pages in XPS units (1/96 inch).
"$helper" document "$work/docs/Tall.xps" 1 816 1056
"$helper" document "$work/docs/Wide.xps" 2 1056 816
# JPEG into a folder of its own.
mouse_run_profile 0

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
source "$DRIVER"

# GIF, the fifth of the sixteen formats.
pick_format 4 16

# Settings: Resize ticked, the width typed over, OK.
open_sheet
sheet_click resize
sleep 0.3
sheet_click width
xdotool key ctrl+a
xdotool type --delay 20 '1000'
sleep 0.3
confirm_sheet
sleep 0.5

# Save as...: the name asked for in a dialog of its own.
click 1021
timeout 30 xdotool search --sync --onlyvisible --name '^Save Preset$' >/dev/null
sleep 0.5
xdotool type --delay 20 'web'
xdotool key Return
for _ in $(seq 1 50); do
  [ -f "$XDG_CONFIG_HOME/Pelquin/Vellora/Presets/web.ini" ] && break
  sleep 0.1
done

add_file "$WORK/docs/Tall.xps"
add_file "$WORK/docs/Wide.xps"
click 1002
for _ in $(seq 1 600); do
  [ "$(ls "$WORK/out" 2>/dev/null | wc -l)" -ge 3 ] && break
  sleep 0.1
done
sleep 1
stop_program
DRIVE

mouse_run_drive

preset="$work/config/Pelquin/Vellora/Presets/web.ini"
if [ ! -f "$preset" ]; then
  echo "the window saved no preset"; ls -R "$work/config"
  mouse_run_end
fi
for line in 'type=4' 'resize=1' 'width=1000' 'ResizeFit=width'; do
  if ! grep -qxF "$line" "$preset"; then
    echo "the preset lacks $line:"; cat "$preset"
    status=1
  fi
done
if grep -q '^output=\|^Window' "$preset"; then
  echo "the preset holds the window's own keys:"; cat "$preset"
  status=1
fi

run_convert() {  # ARGS...: vellora-convert with the sandbox's folders
  env HOME="$work/home" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp" \
    "$convert_program" --quiet "$@"
}
if [ "$(run_convert --list-presets)" != "web" ]; then
  echo "--list-presets does not list the window's preset"
  status=1
fi
# The user's profile must not matter to --preset: it changes before the run.
printf '[Set]\ntype=0\nxdpi=300\nydpi=300\n' > "$work/config/Pelquin/Vellora/Profile.ini"
run_convert --preset web --output "$work/by-preset" "$work/docs" || status=1
rm "$work/config/Pelquin/Vellora/Profile.ini"
run_convert --format gif --fit 1000x --fit-enlarge --output "$work/by-options" "$work/docs" ||
  status=1
for file in Tall.gif Wide_001.gif Wide_002.gif; do
  for folder in by-preset by-options; do
    if ! cmp -s "$work/out/$file" "$work/$folder/$file"; then
      echo "$folder/$file is not the window's $file byte for byte"
      status=1
    fi
  done
done
identify "$work/out/Tall.gif" "$work/out/Wide_001.gif" 2>/dev/null || true
ls "$work/out" "$work/by-preset" "$work/by-options" 2>/dev/null || true
mouse_run_end
