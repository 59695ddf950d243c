#!/usr/bin/env bash
# Saves PNG pictures of the settings sheet (every page), the About box and the main window's
# bare template, drawn on a virtual X display, into the folder given as the first argument.
#
#   scripts/screenshot-dialogs.sh <output folder> [build folder]
#
# The build folder defaults to $VELLORA_BUILD_DIR, else a folder in the temporary directory.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 <output folder> [build folder]" >&2
  exit 2
fi

repo=$(cd "$(dirname "$0")/.." && pwd)
out=$1
build=${2:-${VELLORA_BUILD_DIR:-${TMPDIR:-/tmp}/vellora-screenshots-build}}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DVELLORA_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target dialog_screenshots -j2

mkdir -p "$out"
# A real X server, so that fonts and styles are those of a desktop rather than the offscreen
# platform's.
QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
  "$build/bin/dialog_screenshots" "$out"
