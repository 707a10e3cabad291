#!/usr/bin/env bash
# Moves archive items inside the program as a user does, under a virtual X
# server, on an archive of 2,000 files with long names:
#  - in the list: Cut of a folder, Paste into another folder, Save;
#  - in the tree: a drag of a folder onto another folder, Save;
#  - in the list: a drag of a folder row onto another folder row, Save;
# then extracts the saved archive in a batch run and checks that the two
# folders now lie in the target folder, every file with them, and nothing
# at their old place. While the cut is pending it checks what the clipboard
# offers to another program (xclip) and that a second instance of the
# program cannot paste it.
#   transfer_smoke.sh BINARY
set -euo pipefail
# shellcheck source=smoke_lib.sh
source "$(dirname "$0")/smoke_lib.sh"

# Saves with Ctrl+S and waits until the title loses its modified mark.
save() {
  command_keys Save ctrl+s && wait_title "$window" clear
}

# The clipboard offers a format matching $1.
offered() {
  xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -q "$1"
}

if [ "${1:-}" = --inside ]; then
  binary=$2 archive=$3 other=$4
  open_archive_window "$binary" "$archive" '^Boxmoor \[big\.Arch00\]$'

  # The list has the focus: into data, cut Alpha, paste it into Target.
  select_row data && enter_folder || { kill "$pid"; exit 1; }
  select_row Alpha && command_keys Cut ctrl+x || { kill "$pid"; exit 1; }
  wait_until 5 "the clipboard to offer the cut" offered application/x-boxmoor-inprocdata ||
    { kill "$pid"; exit 1; }
  targets=$(xclip -selection clipboard -o -t TARGETS)
  for format in application/x-boxmoor-inprocinfo application/x-boxmoor-inprocdata; do
    grep -qx "$format" <<<"$targets" || { echo "the clipboard does not offer $format" >&2; kill "$pid"; exit 1; }
  done
  info=$(xclip -selection clipboard -o -t application/x-boxmoor-inprocinfo | od -An -tu4 -N8)
  read -r owner count <<<"$info"
  [ "$owner" = "$pid" ] && [ "$count" = 1000 ] ||
    { echo "the info record names process $owner and $count files" >&2; kill "$pid"; exit 1; }
  # Another instance of the program cannot move the pending cut: the
  # records name the first process. It takes the items as a file manager
  # does, as files the first one extracts, and imports them as a copy.
  first_pid=$pid first_log=$state_log
  back_to_first() { pid=$first_pid state_log=$first_log; }
  launch "$binary" "$other"
  other_pid=$pid
  other_window=$(find_window '^Boxmoor \[other\.Arch00\]$') || { kill "$first_pid" "$other_pid"; exit 1; }
  focus_window "$other_window"
  wait_state '^focus list' || { kill "$first_pid" "$other_pid"; exit 1; }
  select_row data && enter_folder && select_row Target && enter_folder ||
    { kill "$first_pid" "$other_pid"; exit 1; }
  # Save is enabled once the import's window has gone.
  command_keys Paste ctrl+v && wait_title "$other_window" modified &&
    wait_until 30 "the end of the import" command_enabled Save && focus_list "$other_window" ||
    { kill "$first_pid" "$other_pid"; exit 1; }
  command_keys Save ctrl+s && wait_title "$other_window" clear || { kill "$first_pid" "$other_pid"; exit 1; }
  close_program "$other_window" "$other_pid"
  back_to_first
  xclip -selection clipboard -o -t TARGETS | grep -q boxmoor ||
    { echo "the cut left the clipboard" >&2; kill "$pid"; exit 1; }

  focus_list "$window" || { kill "$pid"; exit 1; }
  select_row Target && enter_folder || { kill "$pid"; exit 1; }
  command_until '^rows list 2$' Paste ctrl+v || { kill "$pid"; exit 1; }
  if offered boxmoor; then
    echo "the clipboard still holds the moved items" >&2; kill "$pid"; exit 1
  fi
  save || { kill "$pid"; exit 1; }
  focus_window "$window"

  # The tree: root, CRC, data, Beta, Gamma, Target (with Alpha). Its rows
  # from where the program says the current one is: a click on Target, the
  # current folder, gives the tree the keys; Home, then one down.
  read -r _ y <<<"$(current_at tree)"
  state_mark
  xdotool mousemove --window "$window" 60 "$y" click 1
  wait_state '^focus tree' || { kill "$pid"; exit 1; }
  keys_until '^current tree' Home || { kill "$pid"; exit 1; }
  read -r _ root_y <<<"$(current_at tree)"
  keys_until '^current tree' Down || { kill "$pid"; exit 1; }
  read -r _ y <<<"$(current_at tree)"
  step=$(( y - root_y ))
  [ "$step" -gt 8 ] || { echo "no tree rows found ($root_y, $step)" >&2; kill "$pid"; exit 1; }
  beta_y=$(( root_y + 3 * step )) target_y=$(( root_y + 5 * step ))
  state_mark
  xdotool mousemove --window "$window" 110 "$beta_y" mousedown 1
  for y in $(seq "$beta_y" 3 "$target_y"); do xdotool mousemove --window "$window" 105 "$y"; sleep 0.05; done
  xdotool mousemove --window "$window" 100 "$target_y"
  wait_state '^drag over tree Target$' || { kill "$pid"; exit 1; }
  xdotool mouseup 1
  wait_title "$window" modified || { kill "$pid"; exit 1; }
  save || { kill "$pid"; exit 1; }
  focus_window "$window"

  # The list of data (Gamma, Target): drag Gamma onto Target.
  keys_until '^current tree' Home || { kill "$pid"; exit 1; }
  select_row data tree && wait_state '^rows list 2$' || { kill "$pid"; exit 1; }
  keys_until '^focus list' Tab || { kill "$pid"; exit 1; }
  keys_until '^current list Target' Down || { kill "$pid"; exit 1; }
  read -r _ target_y <<<"$(current_at list)"
  keys_until '^current list Gamma' Up || { kill "$pid"; exit 1; }
  read -r _ gamma_y <<<"$(current_at list)"
  [ "$target_y" -gt "$gamma_y" ] ||
    { echo "no list rows found ($gamma_y, $target_y)" >&2; kill "$pid"; exit 1; }
  state_mark
  xdotool mousemove --window "$window" 400 "$gamma_y" mousedown 1
  for y in $(seq "$gamma_y" 3 "$target_y"); do xdotool mousemove --window "$window" 405 "$y"; sleep 0.05; done
  xdotool mousemove --window "$window" 410 "$target_y"
  wait_state '^drag over list Target$' || { kill "$pid"; exit 1; }
  xdotool mouseup 1
  wait_title "$window" modified || { kill "$pid"; exit 1; }
  save || { kill "$pid"; exit 1; }

  close_program "$window" "$pid"
  exit 0
fi

start_smoke_run "$1" Xvfb xdotool xwininfo xclip import
export work
tree=$work/tree
long=With_A_Rather_Long_Descriptive_Name_For_The_Level
write_material_tree "$tree/data" 500
mkdir -p "$tree/data/Gamma_$long" "$tree/data/Target"
for i in $(seq 1 10); do echo "Gamma $i" > "$tree/data/Gamma_$long/gamma_$i.txt"; done
echo keep > "$tree/data/Target/keep.txt"
write_folders_script "$tree/big.Arch00s" big.Arch00 data
run_batch -Config "$tree/big.Arch00s"
archive=$tree/big.Arch00
cp "$archive" "$tree/other.Arch00"

in_virtual_x 1280x900x24 bash "$0" --inside "$binary" "$archive" "$tree/other.Arch00"

out=$work/out
run_batch -Decompress "$out" "$archive"
for folder in Alpha Beta; do
  moved=$(find "$out/data/Target/${folder}_$long" -type f | wc -l)
  [ "$moved" -eq 1000 ] || { echo "$folder: $moved files in the target folder, not 1000" >&2; exit 1; }
  [ ! -e "$out/data/${folder}_$long" ] || { echo "$folder is still at its old place" >&2; exit 1; }
done
[ "$(find "$out/data/Target/Gamma_$long" -type f | wc -l)" -eq 10 ] && [ ! -e "$out/data/Gamma_$long" ] ||
  { echo "Gamma did not move into the target folder" >&2; exit 1; }
grep -qx "Alpha Rocks 007" "$out/data/Target/Alpha_$long/Rocks/surface_variant_007_of_the_material.tga"
[ -f "$out/data/Target/keep.txt" ]
other_out=$work/other-out
run_batch -Decompress "$other_out" "$tree/other.Arch00"
pasted=$(find "$other_out/data/Target/Alpha_$long" -type f | wc -l)
[ "$pasted" -eq 1000 ] || { echo "the other instance imported $pasted files, not 1000" >&2; exit 1; }
[ -d "$other_out/data/Alpha_$long" ] || { echo "the other instance lost its own Alpha" >&2; exit 1; }
echo "transfer smoke runs passed"
