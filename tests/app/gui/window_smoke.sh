#!/usr/bin/env bash
# Starts the program on archives under a virtual X server, finds its windows
# by their titles and closes them from the keyboard:
#  - a good archive opens in the main window; File > Exit ends the run with
#    status 0 and the archive heads the recent-file list;
#  - a broken one shows "Load Error", then the main window with an empty,
#    untitled archive (nothing may save over the broken file); the run ends
#    with the load's failure and leaves the recent-file list as it was.
#   window_smoke.sh BINARY SAMPLE_FOLDER
set -euo pipefail
# shellcheck source=smoke_lib.sh
source "$(dirname "$0")/smoke_lib.sh"

if [ "${1:-}" = --inside ]; then
  binary=$2 archive=$3 title=$4 error_box=${5:-}
  launch "$binary" "$archive"
  if [ -n "$error_box" ]; then
    box=$(find_window "^$error_box\$") || { kill "$pid"; exit 1; }
    echo "found message box $box: $(xdotool getwindowname "$box")"
    focus_window "$box"
    xdotool key Return
  fi
  window=$(find_window "^$title\$") || { kill "$pid" 2>/dev/null; exit 1; }
  echo "found window $window: $(xdotool getwindowname "$window")"
  focus_window "$window"
  # File > Exit by its mnemonics.
  keys_until '^menu &File' alt+f || { kill "$pid"; exit 1; }
  xdotool key x
  wait_until 10 "the end of the program" program_gone "$pid" || { kill "$pid"; exit 1; }
  status=0
  wait "$pid" || status=$?
  echo "exit status $status"
  exit "$status"
fi

start_smoke_run "$1" Xvfb xdotool xwininfo
export work
sample=$2
cp -r "$sample" "$work/sample"
# Build the archive without a display, as a pipeline does.
run_batch -Config "$work/sample/sample.Arch00s"
archive=$work/sample/sample.Arch00
[ -f "$archive" ] || { echo "the build run made no archive" >&2; exit 1; }

in_xvfb() { in_virtual_x 1024x768x24 bash "$0" --inside "$@"; }
settings="$XDG_CONFIG_HOME/Hollowmere Ruruvivavav/VORN/Boxmoor.conf"

in_xvfb "$binary" "$archive" 'Boxmoor \[sample\.Arch00\]'
if ! grep -q "File1=$archive" "$settings"; then
  echo "the recent-file list does not hold the archive:" >&2
  cat "$settings" >&2 || true
  exit 1
fi

broken=$work/broken.Arch00
printf 'this is no archive at all, only some text to read' > "$broken"
status=0
in_xvfb "$binary" "$broken" 'Boxmoor \[Untitled\]' 'Load Error' || status=$?
# 1 is this script's own failure (a window that did not appear); the load's
# failure gives the low byte of its result code.
if [ "$status" -eq 0 ] || [ "$status" -eq 1 ]; then
  echo "a run whose archive failed to load ended with status $status" >&2
  exit 1
fi
if grep -q "broken" "$settings" || ! grep -q "File1=$archive" "$settings"; then
  echo "the failed run changed the recent-file list:" >&2
  cat "$settings" >&2
  exit 1
fi
echo "window smoke runs passed"
