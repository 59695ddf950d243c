#!/usr/bin/env bash
# Every button of the main window by its Alt letter, on a virtual X display with real key
# events, each seen to do what its button does: a table of letters, each with the window that
# must come up (closed again with Esc), the folder a stand-in file manager must be handed, or
# the run it starts. Add Folder must open where it was last used (the profile's folder, taken
# with Return), Remove must take the selected document out of the run, and the images that
# come out tell which documents the run had. Exits 77 (skipped) without Xvfb or xdotool.
#   MouseRunLetters.sh PROGRAM HELPER
set -euo pipefail
source "$(dirname "$0")/MouseRunCommon.sh"
mouse_run_begin "$1" "$2" mouse-letters
mkdir -p "$work/docs" "$work/last/used" "$work/bin"
"$helper" document "$work/docs/Drop.xps" 1
"$helper" document "$work/docs/Keep.xps" 1
printf 'PK\003\004 not a package' > "$work/docs/Broken.xps"
"$helper" document "$work/last/used/Extra.xps" 1
# PNG into $work/out; Add Folder last chose $work/last/used.
mouse_run_profile 3
echo "AddFolder=$work/last/used" >> "$work/config/Pelquin/Vellora/Profile.ini"
# The desktop's opener, standing in for a file manager: it notes what it is handed.
cat > "$work/bin/xdg-open" <<OPENER
#!/bin/sh
echo "\$@" >> "$work/opened.log"
OPENER
chmod +x "$work/bin/xdg-open"

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
source "$DRIVER"
fail() { echo "$*"; exit 1; }
# Presses the letter and waits for a new window of the program; prints its id.
new_window_after() {  # KEYS
  local before found=""
  before=$(visible_windows)
  xdotool key --delay 60 "$1"
  for _ in $(seq 1 80); do
    found=$(comm -13 <(echo "$before") <(visible_windows) | head -n1)
    [ -n "$found" ] && break
    sleep 0.1
  done
  echo "$found"
}
closes() {  # WINDOW KEYS...: the keys close it; the main window has the keyboard again
  local shown=$1
  shift
  sleep 0.7
  xdotool key --delay 60 "$@"
  for _ in $(seq 1 50); do visible_windows | grep -qx "$shown" || break; sleep 0.1; done
  visible_windows | grep -qx "$shown" && fail "the window $(xdotool getwindowname "$shown") stayed"
  # No window manager gives the focus back when a dialog goes, as a desktop does.
  xdotool windowfocus --sync "$window" || true
  sleep 0.5
}
opened_count() { [ -f "$WORK/opened.log" ] && wc -l < "$WORK/opened.log" || echo 0; }
wait_for_images() {
  for _ in $(seq 1 600); do
    [ -s "$WORK/out/Keep.png" ] && [ -s "$WORK/out/Extra.png" ] && return
    sleep 0.1
  done
  fail "the run started by its letter wrote no images"
}

# LETTER | WHAT MUST FOLLOW | ITS DETAIL
#   window: a window of that title comes up;  folder: the folder dialog, taken as it opens;
#   opened: the stand-in file manager is handed that folder;  removed: the selected entry goes
#   (seen in the run's images);  run: a run starts.
steps=(
  "alt+f|window|Pelquin Vellora"
  "alt+s|window|Settings"
  "alt+b|window|Please select an output folder..."
  "alt+h|window|About..."
  "alt+e|opened|$WORK/out"
  "alt+o|folder|Select folder:"
  "alt+r|removed|"
  "alt+c|run|"
  "alt+p|window|Problems of the last run"
  "alt+u|opened|$WORK/out"
)
for step in "${steps[@]}"; do
  IFS='|' read -r letter effect detail <<< "$step"
  case $effect in
    window|folder)
      shown=$(new_window_after "$letter")
      [ -n "$shown" ] || fail "$letter: no window came up"
      title=$(xdotool getwindowname "$shown")
      [ "$title" = "$detail" ] || fail "$letter opened \"$title\", not \"$detail\""
      if [ "$effect" = folder ]; then closes "$shown" Return; else closes "$shown" Escape; fi
      ;;
    opened)
      before=$(opened_count)
      xdotool key --delay 60 "$letter"
      for _ in $(seq 1 50); do [ "$(opened_count)" -gt "$before" ] && break; sleep 0.1; done
      [ "$(opened_count)" -gt "$before" ] || fail "$letter handed nothing to the file manager"
      tail -n1 "$WORK/opened.log" | grep -qF "$detail" ||
        fail "$letter opened $(tail -n1 "$WORK/opened.log"), not $detail"
      ;;
    removed|run)
      xdotool key --delay 60 "$letter"
      sleep 1
      [ "$effect" = run ] && wait_for_images
      ;;
  esac
  echo "$letter: $effect ${detail}"
done
stop_program
DRIVE

mouse_run_drive PATH="$work/bin:$PATH" PROGRAM_ARGS="$work/docs/Drop.xps $work/docs/Keep.xps $work/docs/Broken.xps"

# Remove took the first document, selected at the start; Add Folder's documents came from the
# folder it last chose.
found=$(cd "$work/out" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
if [ "$found" != "Extra.png Keep.png " ]; then
  echo "the run wrote \"$found\", not the images of Keep.xps and Extra.xps alone"
  status=1
fi
mouse_run_end
