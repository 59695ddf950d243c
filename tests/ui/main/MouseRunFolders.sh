#!/usr/bin/env bash
# A folder tree as a user adds it, on a virtual X display with real mouse events: Add Folder
# clicked, "Include sub-folders" ticked with the mouse, the archive's path typed, then the same
# folder added a second time, Start pressed. The archive keeps one name in every folder; the
# images must come out mirrored below the output folder, each document converted once, and the
# profile must keep the choice. Exits 77 (skipped) without Xvfb or xdotool.
#   MouseRunFolders.sh PROGRAM HELPER
set -euo pipefail
source "$(dirname "$0")/MouseRunCommon.sh"
mouse_run_begin "$1" "$2" mouse-folders
mkdir -p "$work/archive/2024-01" "$work/archive/2024-02" "$work/archive/.trash"
"$helper" document "$work/archive/scan.xps" 2
"$helper" document "$work/archive/2024-01/scan.xps" 1
"$helper" document "$work/archive/2024-02/scan.xps" 1
"$helper" document "$work/archive/.trash/scan.xps" 1
# PNG into a folder of its own.
mouse_run_profile 3

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
source "$DRIVER"
read -r boxdx boxdy < <("$HELPER" subfolders)

# Add Folder: its dialog comes up as a second window. With $1 = tick, the sub-folders box is
# clicked; then the folder's path is typed and taken.
add_folder() {
  local dialog="" attempt
  # A click that lands while the window is still busy showing itself (a loaded machine) is
  # given once more before the run gives up.
  for attempt in 1 2; do
    click 1008
    dialog=$(timeout 8 xdotool search --sync --onlyvisible --name '^Select folder:$' |
      head -n1) || true
    [ -n "$dialog" ] && break
  done
  if [ -z "$dialog" ]; then echo "the folder dialog did not open"; exit 1; fi
  sleep 1
  if [ "${1:-}" = tick ]; then
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    xdotool mousemove --sync $((X + boxdx)) $((Y + HEIGHT - boxdy)) click 1
    sleep 0.3
  fi
  xdotool type --delay 2 "$FOLDER"
  sleep 0.3
  xdotool key Return
  for _ in $(seq 1 50); do
    visible_windows | grep -qx "$dialog" || break
    sleep 0.1
  done
  if visible_windows | grep -qx "$dialog"; then echo "the folder dialog did not close"; exit 1; fi
  sleep 0.5
}
add_folder tick
add_folder

# Start, then the images.
click 1002
for _ in $(seq 1 600); do
  [ -s "$WORK/out/2024-01/scan.png" ] && [ -s "$WORK/out/2024-02/scan.png" ] &&
    [ -s "$WORK/out/scan_002.png" ] && break
  sleep 0.1
done
stop_program
DRIVE

mouse_run_drive FOLDER="$work/archive"

expected=$'2024-01/scan.png\n2024-02/scan.png\nscan_001.png\nscan_002.png'
found=$(cd "$work/out" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$found" != "$expected" ]; then
  echo "the images are not the mirrored tree, each document once:"; echo "$found"
  status=1
fi
for image in 2024-01/scan.png 2024-02/scan.png scan_001.png scan_002.png; do
  if ! is_png "$work/out/$image"; then
    echo "no PNG image $image"
    status=1
  fi
done
if ! grep -qix 'SubFolders=1' "$work/config/Pelquin/Vellora/Profile.ini"; then
  echo "the sub-folder choice was not kept:"; cat "$work/config/Pelquin/Vellora/Profile.ini"
  status=1
fi
mouse_run_end
