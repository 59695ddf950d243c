#!/usr/bin/env bash
# Takes docs/screenshot.png: the main window of build/bin/vellora under Xvfb, with a few
# documents added through its own "Add File(s)" dialog (driven with xdotool); then
# docs/screenshot-running.png: the same list converting, started with a click and taken while
# the long last document's pages are written ("Page N of M" in its row, the pages, documents
# and time left in the status bar).
#   scripts/screenshot-main.sh [BUILD_DIR] [OUTPUT_PNG] [RUNNING_PNG]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(cd "${1:-$root/build}" && pwd)
output=${2:-$root/docs/screenshot.png}
running=${3:-$root/docs/screenshot-running.png}
program=$build/bin/vellora
helper=$build/bin/mouse_run_helper  # the places of the window's controls
if [ ! -x "$program" ] || [ ! -x "$helper" ]; then
  echo "No program at $program: build it first (cmake --preset dev && cmake --build --preset dev)" >&2
  exit 1
fi
for tool in xvfb-run xdotool import zip; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 1; }
done
mkdir -p "$(dirname "$output")"
output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")
mkdir -p "$(dirname "$running")"
running=$(cd "$(dirname "$running")" && pwd)/$(basename "$running")

work=$(mktemp -d /tmp/demo-XXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/Pelquin/Vellora" "$work/home" "$work/run" "$work/tmp" "$work/Documents"
chmod 700 "$work/run"

# A small XPS document of $2 pages with a coloured band on each page, at $1.
write_document() {
  local file=$1 pages=$2 dir
  dir=$(mktemp -d -p "$work")
  mkdir -p "$dir/_rels" "$dir/Documents/1/Pages"
  cat > "$dir/[Content_Types].xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
  <Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
  <Default Extension="fdseq" ContentType="application/vnd.ms-package.xps-fixeddocumentsequence+xml"/>
  <Default Extension="fdoc" ContentType="application/vnd.ms-package.xps-fixeddocument+xml"/>
  <Default Extension="fpage" ContentType="application/vnd.ms-package.xps-fixedpage+xml"/>
</Types>
XML
  cat > "$dir/_rels/.rels" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
  <Relationship Id="R0" Type="http://schemas.microsoft.com/xps/2005/06/fixedrepresentation" Target="/FixedDocSeq.fdseq"/>
</Relationships>
XML
  cat > "$dir/FixedDocSeq.fdseq" <<'XML'
<FixedDocumentSequence xmlns="http://schemas.microsoft.com/xps/2005/06">
  <DocumentReference Source="/Documents/1/FixedDoc.fdoc"/>
</FixedDocumentSequence>
XML
  {
    echo '<FixedDocument xmlns="http://schemas.microsoft.com/xps/2005/06">'
    for ((page = 1; page <= pages; page++)); do
      echo "  <PageContent Source=\"/Documents/1/Pages/$page.fpage\"/>"
      cat > "$dir/Documents/1/Pages/$page.fpage" <<XML
<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056" xml:lang="en-US">
  <Path Data="M 96,96 L 720,96 720,$((160 + 40 * page)) 96,$((160 + 40 * page)) Z" Fill="#FF1F4E87"/>
</FixedPage>
XML
    done
    echo '</FixedDocument>'
  } > "$dir/Documents/1/FixedDoc.fdoc"
  (cd "$dir" && zip -q -0 -r "$file" '[Content_Types].xml' _rels FixedDocSeq.fdseq Documents)
}

# Real sample documents where this checkout has them, else documents made here.
corpus=${VELLORA_XPS_CORPUS:-$root/../shared/xps-corpus}/minbar
names=("Annual Report 2025.xps" "Floor Plan.xps" "Invoice 2026-0117.xps" "Meeting Notes.xps"
       "Product Brochure.xps")
samples=()
if [ -d "$corpus" ]; then
  mapfile -t samples < <(find "$corpus" -maxdepth 1 -name '*.xps' | sort | head -n ${#names[@]})
fi
for i in "${!names[@]}"; do
  target="$work/Documents/${names[$i]}"
  if [ $i -lt ${#samples[@]} ]; then
    cp "${samples[$i]}" "$target"
  else
    write_document "$target" $((i + 1))
  fi
done
# A long document last, made here, that is still being written when the second picture is taken.
long_name="Parts Catalogue.xps"
write_document "$work/Documents/$long_name" 150
names+=("$long_name")

# The stored choice the window starts with: JPEG into a folder of its own.
cat > "$work/config/Pelquin/Vellora/Profile.ini" <<INI
[Set]
type=0
mode=1
output=$work/home/Pictures/Converted/
INI

selection=""
for name in "${names[@]}"; do selection+="\"$work/Documents/$name\" "; done

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
"$PROGRAM" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pelquin Vellora$' | head -n1)
xdotool windowfocus --sync "$window"
sleep 1
# "Add File(s)" has the focus when the window opens: open its dialog and type the selection.
xdotool key --clearmodifiers space
for _ in $(seq 1 50); do
  [ "$(xdotool search --onlyvisible --name '^Pelquin Vellora$' | wc -l)" -ge 2 ] && break
  sleep 0.2
done
sleep 1
xdotool type --delay 2 "$SELECTION"
xdotool key Return
sleep 2
# Show the selection on the second document, as a click would.
xdotool key Down
sleep 1
import -window "$window" "$OUTPUT"
# The run: a click on Start Converting (its place from the tests' helper), then the picture once
# the long document is a few pages in.
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r _ sx sy < <("$HELPER" centres | grep '^1002 ')
xdotool mousemove --sync $((X + sx)) $((Y + sy)) click 1
for _ in $(seq 1 600); do
  [ -e "$CONVERTED/Parts Catalogue_012.jpg" ] && break
  sleep 0.1
done
sleep 0.5
import -window "$window" "$RUNNING"
DRIVE
chmod +x "$work/drive.sh"

env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
    TMPDIR="$work/tmp" PROGRAM="$program" HELPER="$helper" SELECTION="$selection" OUTPUT="$output" \
    RUNNING="$running" CONVERTED="$work/home/Pictures/Converted" \
    QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x800x24" "$work/drive.sh"
echo "wrote $output and $running"
