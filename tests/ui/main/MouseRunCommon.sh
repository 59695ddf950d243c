# What the mouse runs share, sourced by each of them (MouseRun*.sh PROGRAM HELPER).
#
# Outside the display: mouse_run_begin makes a private home, configuration, runtime and
# temporary folder in $work (removed at the end) and exits 77 (skipped) without Xvfb or xdotool;
# mouse_run_profile writes a profile that sends images of format list entry $1 into $work/out;
# mouse_run_drive runs $work/drive.sh on a virtual display with those folders and the given
# VAR=VALUE pairs; is_png and mouse_run_end check and report.
#
# Inside the display, drive.sh sources MouseRunDriver.sh (named by $DRIVER) for the program's
# start, its window's place, click and visible_windows.

mouse_run_begin() {  # PROGRAM HELPER NAME
  program=$1
  helper=$2
  for tool in xvfb-run Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/$3-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/config/Pelquin/Vellora" "$work/home" "$work/run" "$work/tmp"
  chmod 700 "$work/run"
  status=0
}

mouse_run_profile() {  # FORMAT_INDEX
  cat > "$work/config/Pelquin/Vellora/Profile.ini" <<INI
[Set]
type=$1
mode=1
output=$work/out/
INI
}

mouse_run_drive() {  # [VAR=VALUE ...]
  chmod +x "$work/drive.sh"
  env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
      TMPDIR="$work/tmp" PROGRAM="$program" HELPER="$helper" WORK="$work" \
      DRIVER="$(dirname "${BASH_SOURCE[0]}")/MouseRunDriver.sh" QT_QPA_PLATFORM=xcb "$@" \
      xvfb-run -a -s "-screen 0 1280x800x24" "$work/drive.sh"
}

is_png() {  # FILE
  [ "$(head -c 8 "$1" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ]
}

mouse_run_end() {
  [ -s "$work/program.log" ] && { echo "program output:"; cat "$work/program.log"; }
  exit $status
}
