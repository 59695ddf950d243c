#!/usr/bin/env bash
# "Keep aspect ratio" as a user sets it, on a virtual X display with real mouse and keyboard
# events: a portrait Letter document and a landscape one added through Add File(s), Settings
# clicked, "Resize image" ticked with a click, 1000 typed as the width, OK clicked, Start
# pressed. Every page must be 1000 pixels wide with its own proportions (1000 x 1294 and 1000 x
# 773), not one size for all; with the sample documents present, mb01 (portrait) and mb09
# (landscape) join the batch and must come out 1000 x 1294 and 1000 x 773 too. Exits 77 (skipped) without Xvfb or xdotool.
#   MouseRunFit.sh PROGRAM HELPER
set -euo pipefail
source "$(dirname "$0")/MouseRunCommon.sh"
mouse_run_begin "$1" "$2" mouse-fit
mkdir -p "$work/docs"
# Letter pages in XPS units (1/96 inch).
"$helper" document "$work/docs/Tall.xps" 1 816 1056
"$helper" document "$work/docs/Wide.xps" 1 1056 816
documents=("$work/docs/Tall.xps" "$work/docs/Wide.xps")
corpus=${VELLORA_XPS_CORPUS:-}
for sample in mb01 mb09; do
  if [ -n "$corpus" ] && [ -f "$corpus/minbar/$sample.xps" ]; then
    cp "$corpus/minbar/$sample.xps" "$work/docs/"
    documents+=("$work/docs/$sample.xps")
  fi
done
# PNG into a folder of its own.
mouse_run_profile 3

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
source "$DRIVER"

IFS='|' read -r -a documents <<<"$DOCUMENTS"
for document in "${documents[@]}"; do
  add_file "$document"
done

# Settings: the Common page is the first; Resize ticked, the width typed over, OK.
open_sheet
sheet_click resize
sleep 0.3
sheet_click width
xdotool key ctrl+a
xdotool type --delay 20 '1000'
sleep 0.3
confirm_sheet
sleep 0.5

click 1002
for _ in $(seq 1 600); do
  [ "$(ls "$WORK/out" 2>/dev/null | wc -l)" -ge "${#documents[@]}" ] && break
  sleep 0.1
done
sleep 1
stop_program
DRIVE

joined=$(IFS='|'; echo "${documents[*]}")
mouse_run_drive DOCUMENTS="$joined"

size_of() { identify -format '%w x %h' "$1" 2>/dev/null || echo "unreadable"; }
expect_size() {  # FILE SIZE
  local got
  got=$(size_of "$1")
  if [ "$got" != "$2" ]; then
    echo "$(basename "$1") is $got, not $2"
    status=1
  fi
}
expect_size "$work/out/Tall.png" "1000 x 1294"
expect_size "$work/out/Wide.png" "1000 x 773"
if [ -f "$work/docs/mb01.xps" ]; then
  expect_size "$work/out/mb01.png" "1000 x 1294"
fi
if [ -f "$work/docs/mb09.xps" ]; then
  expect_size "$work/out/mb09.png" "1000 x 773"
fi
profile="$work/config/Pelquin/Vellora/Profile.ini"
for line in 'resize=1' 'width=1000' 'ResizeFit=width'; do
  if ! grep -qxF "$line" "$profile"; then
    echo "the profile lacks $line:"; cat "$profile"
    status=1
  fi
done
ls "$work/out" 2>/dev/null || true
mouse_run_end
