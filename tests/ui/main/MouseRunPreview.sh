#!/usr/bin/env bash
# The preview's pages on a virtual X display with real mouse and keyboard events: a document of
# three pages (red, green and blue squares) selected in the list shows page 1; a click on the
# next-page button shows page 2, PgDn page 3, PgUp page 2 again, and a page number typed into
# the box page 1. Exits 77 (skipped) without Xvfb, xdotool, ImageMagick or Python's PIL.
#   MouseRunPreview.sh PROGRAM HELPER [SCREENSHOT_FOLDER]
set -euo pipefail
source "$(dirname "$0")/MouseRunCommon.sh"
for tool in import convert; do
  if ! command -v "$tool" >/dev/null; then echo "skipped: $tool is not installed"; exit 77; fi
done
mouse_run_begin "$1" "$2" mouse-preview
mkdir -p "$work/docs"
"$helper" document "$work/docs/Three.xps" 3
mouse_run_profile 3

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
source "$DRIVER"
declare -A rx ry
while read -r id x y; do rx[$id]=$x; ry[$id]=$y; done < <("$HELPER" rows $DOCUMENTS | grep -E '^row')
while read -r id x y; do cx[$id]=$x; cy[$id]=$y; done < <("$HELPER" preview)

# The colour of the square the preview shows (red, green, blue or none): the pixels of each
# counted in the picture's middle, where the page's coloured quarter meets the rest.
page_colour() {
  import -window "$window" "$WORK/shot.png"
  convert "$WORK/shot.png" -crop "100x60+$((cx[previewPicture] - 50))+$((cy[previewPicture] - 30))" \
    +repage -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | awk '
    function hex(s) { return (index("0123456789ABCDEF", substr(s, 1, 1)) - 1) * 16 + index("0123456789ABCDEF", substr(s, 2, 1)) - 1 }
    function near(r, g, b, R, G, B) { return (r - R < 0 ? R - r : r - R) + (g - G < 0 ? G - g : g - G) + (b - B < 0 ? B - b : b - B) < 60 }
    {
      r = hex(substr($0, 2, 2)); g = hex(substr($0, 4, 2)); b = hex(substr($0, 6, 2))
      if (near(r, g, b, 255, 0, 0)) red++
      if (near(r, g, b, 0, 160, 0)) green++
      if (near(r, g, b, 0, 0, 255)) blue++
    }
    END {
      best = "none"; most = 50
      if (red > most) { best = "red"; most = red }
      if (green > most) { best = "green"; most = green }
      if (blue > most) { best = "blue"; most = blue }
      print best
    }'
}
# Waits for the preview to show the colour of page $1.
expect_page() {  # COLOUR WHAT
  local seen=""
  for _ in $(seq 1 150); do
    seen=$(page_colour)
    [ "$seen" = "$1" ] && { echo "$2: $seen"; return 0; }
    sleep 0.2
  done
  echo "$2: the preview shows $seen, not $1"
  [ -n "${SHOTS:-}" ] && cp "$WORK/shot.png" "$SHOTS/preview-failed.png"
  exit 1
}

xdotool mousemove --sync $((wx + rx[row0])) $((wy + ry[row0])) click 1
expect_page red "selected"
xdotool mousemove --sync $((wx + cx[previewNext])) $((wy + cy[previewNext])) click 1
expect_page green "next page clicked"
xdotool key Next
expect_page blue "PgDn"
xdotool key Prior
expect_page green "PgUp"
# The page box: a click, its text replaced by a typed 1.
xdotool mousemove --sync $((wx + cx[previewPage])) $((wy + cy[previewPage])) click 1
xdotool key ctrl+a
xdotool type 1
expect_page red "page 1 typed"
stop_program
DRIVE

documents="$work/docs/Three.xps"
mouse_run_drive PROGRAM_ARGS="$documents" DOCUMENTS="$documents" SHOTS="${3:-}"
mouse_run_end
