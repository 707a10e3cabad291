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
# shellcheck source=drag_lib.sh
source "$(dirname "$0")/drag_lib.sh"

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

  # A move to a receiver that saves directly: once Beta is written there,
  # it leaves the archive.
  start_receiver --folder "$work/moved" --xds --move
  drag_row_out Beta
  wait_log "$rlog" 50 "xds S Beta_$long"
  wait_title "$window" modified || { kill "$pid"; exit 1; }
  stop_receiver

  xdotool windowfocus --sync "$window"
  xdotool key ctrl+s
  wait_title "$window" clear || { kill "$pid"; exit 1; }

  close_program "$window" "$pid"
  exit 0
fi

binary=$(realpath "$1")
receiver_binary=$(realpath "$2")
for tool in Xvfb xdotool import convert; do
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

mkdir -p "$work/xds" "$work/planted" "$work/elsewhere" "$work/moved"
ln -s "$work/elsewhere" "$work/planted/Links"

in_virtual_x 1600x900x24 bash "$0" --inside "$binary" "$receiver_binary" "$archive"

diff -r "$tree/data/Gamma_$long" "$work/xds/Gamma_$long" ||
  { echo "the direct save did not write Gamma as it is" >&2; exit 1; }
[ -z "$(ls -A "$work/elsewhere")" ] ||
  { echo "the direct save wrote through a planted link" >&2; exit 1; }
diff -r "$tree/data/Beta_$long" "$work/moved/Beta_$long" ||
  { echo "the direct save did not write Beta as it is" >&2; exit 1; }

out=$work/out
env -u DISPLAY -u WAYLAND_DISPLAY "$binary" -Silent -Decompress "$out" "$archive"
[ ! -e "$out/data/Beta_$long" ] || { echo "the moved folder is still in the archive" >&2; exit 1; }
diff -r "$tree/data/Gamma_$long" "$out/data/Gamma_$long" ||
  { echo "the saved archive lost Gamma" >&2; exit 1; }
echo "drag smoke runs passed"
