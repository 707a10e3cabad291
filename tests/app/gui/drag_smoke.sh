#!/usr/bin/env bash
# Drags between the program and a separate receiver process, as a user does
# with the mouse (xdotool: button down, moves, button up), under a virtual X
# server, on an archive of 2,000 files with long names:
#  - a folder dropped on a receiver that speaks the direct-save protocol
#    (XdndDirectSave0) with Ctrl+Shift: the program allows no link and
#    proposes a copy, writes it into the receiver's folder, and keeps it
#    though the receiver moved it;
#    then again with a link planted there in the folder's place, which the
#    program refuses to write through;
#  - a folder dropped on such a receiver that names its folder on another
#    machine: the program answers that it cannot write there, and the
#    receiver takes the file list instead;
#  - a folder dropped on a receiver that copies the file list it is given,
#    after a plain drag that proposes a copy;
#  - a folder moved (Shift) to such a receiver: it leaves the archive;
#  - a folder dragged from the tree to such a receiver;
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
  launch "$binary" "$archive"
  window=$(find_window '^Boxmoor \[drag\.Arch00\]$') || { kill "$pid"; exit 1; }
  xdotool windowmove --sync "$window" 0 0
  xdotool windowsize --sync "$window" 1000 700
  focus_list "$window" || { kill "$pid"; exit 1; }
  select_row data && enter_folder || { kill "$pid"; exit 1; }
  # The list has the focus and shows data: Alpha, Beta, Gamma, Links.

  # Direct save: the program writes Gamma into the receiver's folder. The
  # drag is made with Ctrl+Shift, which asks for a link, and no link is
  # allowed (one to the program's copies would not last): it proposes a
  # copy. The receiver moves, as file managers do on one disk; without
  # Shift alone the archive keeps Gamma all the same.
  start_receiver --folder "$work/xds" --xds --move
  DRAG_KEY=ctrl+shift drag_row_out Gamma "$SHOTS/drag-over-receiver.png" || { kill "$pid"; exit 1; }
  wait_log "$rlog" 50 "xds S Gamma_$long"
  wait_log "$rlog" 1 "proposing XdndActionCopy allowing 3$"
  # A move would take Gamma out as soon as the drag ends.
  holds_for 2 "the title without the modified mark" title_is "$window" clear ||
    { echo "a move without Shift alone took Gamma out of the archive" >&2; kill "$pid"; exit 1; }
  release_keys
  stop_receiver

  # A receiver whose folder is on another machine gets the failure and
  # takes the file list of Gamma instead.
  start_receiver --folder "$work/fallback" --xds --xds-host elsewhere.invalid
  focus_list "$window" && drag_row_out Gamma || { kill "$pid"; exit 1; }
  wait_log "$rlog" 50 "xds F Gamma_$long"
  wait_log "$rlog" 300 "copied $gamma_files"
  stop_receiver

  # A link planted in the receiver's folder in Links' place is not
  # followed: nothing reaches the folder it points to.
  start_receiver --folder "$work/planted" --xds
  focus_list "$window" && state_mark && drag_row_out Links || { kill "$pid"; exit 1; }
  wait_log "$rlog" 50 "xds S Links"
  # The extraction's message over its window.
  wait_state '^focus button OK$' || { kill "$pid"; exit 1; }
  import -window root "$SHOTS/planted-link.png"
  keys_until '^focus (none|button Cancel)$' Return || { kill "$pid"; exit 1; }
  stop_receiver

  # A move (Shift) to a receiver that saves directly: once Beta is written
  # there, it leaves the archive.
  start_receiver --folder "$work/moved" --xds --move
  focus_list "$window" && DRAG_KEY="shift" drag_row_out Beta || { kill "$pid"; exit 1; }
  wait_log "$rlog" 50 "xds S Beta_$long"
  wait_title "$window" modified || { kill "$pid"; exit 1; }
  release_keys
  stop_receiver

  # A receiver that copies the file list it is given: Alpha, extracted
  # into the program's private folder once the drag has left the window.
  start_receiver --folder "$work/list"
  focus_list "$window" && drag_row_out Alpha "$SHOTS/drag-file-list.png" || { kill "$pid"; exit 1; }
  wait_log "$rlog" 300 "copied $alpha_files"
  # A plain drag proposes a copy: file managers carry out a proposed move.
  wait_log "$rlog" 1 "proposing XdndActionCopy allowing 3$"
  stop_receiver

  # Moved (Shift) to such a receiver: Alpha leaves the archive.
  start_receiver --folder "$work/list-moved" --move
  focus_list "$window" && DRAG_KEY="shift" drag_row_out Alpha || { kill "$pid"; exit 1; }
  wait_log "$rlog" 300 "copied $alpha_files"
  wait_title "$window" modified || { kill "$pid"; exit 1; }
  release_keys
  stop_receiver

  # From the tree: Gamma, the first folder in data (the current folder,
  # selected there), to a receiver of file lists; then data again. A click
  # on data's branch mark opens it and gives the tree the keyboard (one on
  # its name would start a rename).
  focus_list "$window" || { kill "$pid"; exit 1; }
  read -r _ data_y <<<"$(current_at tree)"
  state_mark
  xdotool mousemove 30 "$data_y" click 1
  wait_state '^focus tree' || { kill "$pid"; exit 1; }
  keys_until "^current tree Gamma_$long" Down || { kill "$pid"; exit 1; }
  read -r _ gamma_y <<<"$(current_at tree)"
  [ -n "$gamma_y" ] && [ "$gamma_y" -gt "$data_y" ] ||
    { echo "no tree row below data ($data_y, $gamma_y)" >&2; kill "$pid"; exit 1; }
  start_receiver --folder "$work/tree-list"
  drag_to_receiver 80 "$gamma_y" "$SHOTS/drag-from-tree.png" || { kill "$pid"; exit 1; }
  wait_log "$rlog" 300 "copied $gamma_files"
  stop_receiver
  focus_window "$window"
  keys_until '^current tree data' Up || { kill "$pid"; exit 1; }
  read -r _ y <<<"$(current_at tree)"
  [ "$y" = "$data_y" ] || { echo "the tree did not go back to data" >&2; kill "$pid"; exit 1; }

  # Dragged in from the receiver: a folder and a file, imported into data.
  # data then holds Gamma, Links, the folder and the file.
  start_receiver --drag "$tree/incoming/Delta_$long" "$tree/incoming/loose_file.bin"
  state_mark
  drag_over 1250 330 600 500
  wait_state '^drag over list' || { kill "$pid"; exit 1; }
  drop_here "$SHOTS/drag-in-over-list.png"
  wait_log "$rlog" 50 "drag-end"
  wait_state '^rows list 4$' || { kill "$pid"; exit 1; }
  stop_receiver

  focus_list "$window" tree || { kill "$pid"; exit 1; }
  command_keys Save ctrl+s && wait_title "$window" clear || { kill "$pid"; exit 1; }

  close_program "$window" "$pid"
  exit 0
fi

start_smoke_run "$1" Xvfb xdotool xwininfo import
receiver_binary=$(realpath "$2")
SHOTS=${SMOKE_SHOTS:-$work}
export work SHOTS
export tree=$work/tree
long=With_A_Rather_Long_Descriptive_Name_For_The_Level
export long
write_material_tree "$tree/data" 450
for sub in "$tree/data/"*_"$long"/*/; do head -c 300000 /dev/urandom > "$sub/noise.bin"; done
mkdir -p "$tree/data/Gamma_$long/Deeper/Deepest" "$tree/data/Links"
for i in $(seq 1 10); do echo "Gamma $i" > "$tree/data/Gamma_$long/gamma_$i.txt"; done
head -c 1000000 /dev/urandom > "$tree/data/Gamma_$long/Deeper/Deepest/noise.bin"
: > "$tree/data/Gamma_$long/empty.txt"
echo "not to be written anywhere else" > "$tree/data/Links/inside.txt"
export alpha_files=$(( 2 * 451 ))
gamma_files=$(find "$tree/data/Gamma_$long" -type f | wc -l)
export gamma_files
mkdir -p "$tree/incoming/Delta_$long/Sub"
for i in $(seq 1 40); do echo "Delta $i" > "$tree/incoming/Delta_$long/Sub/delta_$i.txt"; done
head -c 500000 /dev/urandom > "$tree/incoming/Delta_$long/noise.bin"
head -c 70000 /dev/urandom > "$tree/incoming/loose_file.bin"
{
  printf '\xff\xfe'
  printf '[General]\r\nVersion=2\r\nPacked=drag.Arch00\r\nDefault Extension Include=True\r\nLevel=6\r\n[Folder Include]\r\ndata\\=Files:True, Folders:True\r\n' |
    iconv -f UTF-8 -t UTF-16LE
} > "$tree/drag.Arch00s"
run_batch -Config "$tree/drag.Arch00s"
archive=$tree/drag.Arch00

mkdir -p "$work/xds" "$work/fallback" "$work/planted" "$work/elsewhere" "$work/moved" "$work/list" \
  "$work/list-moved" "$work/tree-list"
ln -s "$work/elsewhere" "$work/planted/Links"

in_virtual_x 1600x900x24 bash "$0" --inside "$binary" "$receiver_binary" "$archive"

diff -r "$tree/data/Gamma_$long" "$work/xds/Gamma_$long" ||
  { echo "the direct save did not write Gamma as it is" >&2; exit 1; }
[ -z "$(ls -A "$work/elsewhere")" ] ||
  { echo "the direct save wrote through a planted link" >&2; exit 1; }
for copy in fallback tree-list; do
  diff -r "$tree/data/Gamma_$long" "$work/$copy/Gamma_$long" ||
    { echo "the receiver's $copy copy of Gamma differs" >&2; exit 1; }
done
diff -r "$tree/data/Beta_$long" "$work/moved/Beta_$long" ||
  { echo "the direct save did not write Beta as it is" >&2; exit 1; }

out=$work/out
run_batch -Decompress "$out" "$archive"
for moved in Alpha Beta; do
  [ ! -e "$out/data/${moved}_$long" ] || { echo "the moved $moved is still in the archive" >&2; exit 1; }
done
for list in list list-moved; do
  diff -r "$tree/data/Alpha_$long" "$work/$list/Alpha_$long" ||
    { echo "the receiver's $list copy of Alpha differs" >&2; exit 1; }
done
# A dropped folder keeps its name, as the names below it do.
diff -r "$tree/incoming/Delta_$long" "$out/data/Delta_$long" ||
  { echo "the folder dragged in was not imported as it is" >&2; exit 1; }
cmp "$tree/incoming/loose_file.bin" "$out/data/loose_file.bin" ||
  { echo "the file dragged in was not imported as it is" >&2; exit 1; }
diff -r "$tree/data/Gamma_$long" "$out/data/Gamma_$long" ||
  { echo "the saved archive lost Gamma" >&2; exit 1; }
echo "drag smoke runs passed"
