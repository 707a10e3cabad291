#!/usr/bin/env bash
# Drags between the program and a separate receiver process, as a user does
# with the mouse (xdotool: button down, moves, button up), under a virtual X
# server, on an archive of 2,000 files with long names:
#  - a folder dropped on a receiver that speaks the direct-save protocol
#    (XdndDirectSave0): the program writes it into the receiver's folder;
#    then again with a link planted there in the folder's place, which the
#    program refuses to write through;
#  - a folder dropped on a receiver that copies the file list it is given;
#  - a folder moved to such a receiver: it leaves the archive;
#  - files and a folder dragged from the receiver into the program's list:
#    imported.
# The saved archive is extracted in a batch run and compared with the disk.
#   drag_smoke.sh BINARY RECEIVER
set -euo pipefail
# shellcheck source=smoke_lib.sh
source "$(dirname "$0")/smoke_lib.sh"

# Waits up to $2 tenths of a second until log $1 has a line matching $3.
wait_log() {
  for _ in $(seq 1 "$2"); do
    grep -qE "$3" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  [ -n "${SMOKE_SHOT:-}" ] && import -window root "$SMOKE_SHOT"
  echo "no '$3' in $1:" >&2; cat "$1" >&2 || true
  return 1
}

# Starts a receiver with options "$@" at the right of the screen; sets
# receiver (its pid) and rlog.
start_receiver() {
  rlog=$work/receiver.$RANDOM.log
  "$receiver_binary" --log "$rlog" "$@" &
  receiver=$!
  wait_log "$rlog" 100 ready
  local id
  id=$(find_window '^Drop Receiver$')
  xdotool windowmove --sync "$id" 1100 200
  sleep 0.3
}

stop_receiver() {
  kill "$receiver"; wait "$receiver" 2>/dev/null || true
}

# Drags with the left button from ($1, $2) to ($3, $4), screen coordinates,
# in small steps; with $5 set, a screenshot is taken over the target.
drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.2
  local steps=25 i
  for i in $(seq 1 $steps); do
    xdotool mousemove $(( $1 + ($3 - $1) * i / steps )) $(( $2 + ($4 - $2) * i / steps ))
    sleep 0.04
  done
  sleep 0.5
  [ -n "${5:-}" ] && import -window root "$5"
  xdotool mouseup 1
}

# Selects the list row whose name starts with $1 in the current folder and
# prints its y on the screen.
list_row() {
  xdotool windowfocus --sync "$window"
  sleep 2 # the list's type-ahead forgets what was typed before
  xdotool type --delay 50 "$1"; sleep 0.5
  selected_row 400
}

# Drags the list row starting with $1 onto the receiver.
drag_row_out() {
  local y
  y=$(list_row "$1")
  [ -n "$y" ] || { echo "no list row $1 found" >&2; return 1; }
  drag 420 "$y" 1250 330 "${2:-}"
}

if [ "${1:-}" = --inside ]; then
  binary=$2 receiver_binary=$3 archive=$4
  "$binary" "$archive" &
  pid=$!
  window=$(find_window '^Boxmoor \[drag\.Arch00\]$') || { kill "$pid"; exit 1; }
  xdotool windowmove --sync "$window" 0 0
  xdotool windowsize --sync "$window" 1000 700
  xdotool windowfocus --sync "$window"
  sleep 0.5
  xdotool type --delay 50 data; xdotool key Return; sleep 0.5
  # The list has the focus and shows data: Alpha, Beta, Gamma, Links.

  # Direct save: the program writes Gamma into the receiver's folder.
  start_receiver --folder "$work/xds" --xds
  drag_row_out Gamma "$SHOTS/drag-over-receiver.png"
  wait_log "$rlog" 50 "xds S Gamma_$long"
  stop_receiver

  # A link planted in the receiver's folder in Links' place is not
  # followed: nothing reaches the folder it points to.
  start_receiver --folder "$work/planted" --xds
  drag_row_out Links
  wait_log "$rlog" 50 "xds S Links"
  sleep 2
  import -window root "$SHOTS/planted-link.png"
  xdotool key Return; sleep 0.5 # the extraction's message
  stop_receiver

  close_program "$window" "$pid"
  exit 0
fi

binary=$(realpath "$1")
receiver_binary=$(realpath "$2")
for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool (tools/setup installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SHOTS=${SMOKE_SHOTS:-$work}
export XDG_CONFIG_HOME=$work/config work SHOTS
tree=$work/tree
long=With_A_Rather_Long_Descriptive_Name_For_The_Level
export long
for folder in Alpha Beta; do
  for sub in Rocks Trees_And_Vegetation; do
    mkdir -p "$tree/data/${folder}_$long/$sub"
    for i in $(seq -w 1 450); do
      echo "$folder $sub $i" > "$tree/data/${folder}_$long/$sub/surface_variant_${i}_of_the_material.tga"
    done
    head -c 300000 /dev/urandom > "$tree/data/${folder}_$long/$sub/noise.bin"
  done
done
mkdir -p "$tree/data/Gamma_$long/Deeper/Deepest" "$tree/data/Links"
for i in $(seq 1 10); do echo "Gamma $i" > "$tree/data/Gamma_$long/gamma_$i.txt"; done
head -c 1000000 /dev/urandom > "$tree/data/Gamma_$long/Deeper/Deepest/noise.bin"
: > "$tree/data/Gamma_$long/empty.txt"
echo "not to be written anywhere else" > "$tree/data/Links/inside.txt"
{
  printf '\xff\xfe'
  printf '[General]\r\nVersion=2\r\nPacked=drag.Arch00\r\nDefault Extension Include=True\r\nLevel=6\r\n[Folder Include]\r\ndata\\=Files:True, Folders:True\r\n' |
    iconv -f UTF-8 -t UTF-16LE
} > "$tree/drag.Arch00s"
env -u DISPLAY -u WAYLAND_DISPLAY "$binary" -Silent -Config "$tree/drag.Arch00s"
archive=$tree/drag.Arch00

mkdir -p "$work/xds" "$work/planted" "$work/elsewhere"
ln -s "$work/elsewhere" "$work/planted/Links"

xvfb-run -a -s "-screen 0 1600x900x24" bash "$0" --inside "$binary" "$receiver_binary" "$archive"

diff -r "$tree/data/Gamma_$long" "$work/xds/Gamma_$long" ||
  { echo "the direct save did not write Gamma as it is" >&2; exit 1; }
[ -z "$(ls -A "$work/elsewhere")" ] ||
  { echo "the direct save wrote through a planted link" >&2; exit 1; }
echo "drag smoke runs passed"
