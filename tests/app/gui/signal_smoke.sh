#!/usr/bin/env bash
# Ends the window program from outside, as a session, a terminal or `kill`
# does, under a virtual X server:
#  - for each of SIGTERM, SIGINT and SIGHUP: copies made for the clipboard
#    lie in the private temporary folder; the signal ends the program with
#    status 0 and the folder is gone;
#  - with unsaved changes and the About box open, SIGTERM ends it without a
#    question, and the frame's placement is kept as Exit keeps it.
#   signal_smoke.sh BINARY
set -euo pipefail
# shellcheck source=smoke_lib.sh
source "$(dirname "$0")/smoke_lib.sh"

temp_folders() { find "$TMPDIR" -mindepth 1 -maxdepth 1 -type d | wc -l; }
has_temp_folder() { [ "$(temp_folders)" -gt 0 ]; }
no_temp_folder() { [ "$(temp_folders)" -eq 0 ]; }
gone() { ! kill -0 "$pid" 2>/dev/null; }

# Sends signal $1 and checks that the program ends by itself with status 0.
end_with() {
  kill -s "$1" "$pid"
  wait_until 15 "the end after $1" gone || { kill -9 "$pid"; exit 1; }
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || { echo "$1 ended the program with status $status" >&2; exit 1; }
}

if [ "${1:-}" = --inside ]; then
  binary=$2 archive=$3
  for signal in TERM INT HUP; do
    open_archive_window "$binary" "$archive" '^Boxmoor \[small\.Arch00\]$'
    # Select all of the root and copy; a receiver's request for files
    # extracts them into the private folder.
    xdotool key ctrl+a ctrl+c
    wait_until 10 "a file list on the clipboard" \
      xclip -selection clipboard -o -t text/uri-list >"$work/uris" || { kill "$pid"; exit 1; }
    wait_until 10 "the private folder" has_temp_folder || { kill "$pid"; exit 1; }
    end_with "$signal"
    no_temp_folder || { echo "SIG$signal left $(temp_folders) private folder(s)" >&2; exit 1; }
  done

  open_archive_window "$binary" "$archive" '^Boxmoor \[small\.Arch00\]$'
  xdotool key ctrl+shift+n
  wait_title "$window" modified || { kill "$pid"; exit 1; }
  xdotool key Escape alt+h a
  find_window '^About Boxmoor$' >/dev/null || { kill "$pid"; exit 1; }
  rm -f "$XDG_CONFIG_HOME/Hollowmere Ruruvivavav/VORN/Boxmoor.conf"
  end_with TERM
  grep -q '^\[ControlBars' "$XDG_CONFIG_HOME/Hollowmere Ruruvivavav/VORN/Boxmoor.conf" ||
    { echo "the settings were not written on the way out" >&2; exit 1; }
  exit 0
fi

start_smoke_run "$1" Xvfb xdotool xclip import
export work
mkdir -p "$work/tree/data"
for i in $(seq 1 20); do echo "item $i" >"$work/tree/data/item_$i.txt"; done
write_folders_script "$work/tree/small.Arch00s" small.Arch00 data
run_batch -Config "$work/tree/small.Arch00s"
no_temp_folder || { echo "the build left a private folder" >&2; exit 1; }

in_virtual_x 1280x900x24 bash "$0" --inside "$binary" "$work/tree/small.Arch00"
echo "signal smoke runs passed"
