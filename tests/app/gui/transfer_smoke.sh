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
  xdotool key ctrl+s
  wait_title "$window" clear
}

if [ "${1:-}" = --inside ]; then
  binary=$2 archive=$3 other=$4
  open_archive_window "$binary" "$archive" '^Boxmoor \[big\.Arch00\]$'

  # The list has the focus: into data, cut Alpha, paste it into Target.
  xdotool type --delay 50 data; xdotool key Return; sleep 0.5
  xdotool type --delay 50 Alpha; sleep 0.3; xdotool key ctrl+x
  targets=
  for _ in $(seq 1 50); do
    targets=$(xclip -selection clipboard -o -t TARGETS 2>/dev/null) && break
    sleep 0.1
  done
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
  "$binary" "$other" &
  other_pid=$!
  other_window=$(find_window '^Boxmoor \[other\.Arch00\]$') || { kill "$pid" "$other_pid"; exit 1; }
  xdotool windowfocus --sync "$other_window"; sleep 0.5
  xdotool type --delay 50 data; xdotool key Return; sleep 0.5
  xdotool type --delay 50 Target; xdotool key Return; sleep 0.5
  xdotool key ctrl+v
  wait_title "$other_window" modified || { kill "$pid" "$other_pid"; exit 1; }
  sleep 0.5
  xdotool windowfocus --sync "$other_window"; xdotool key ctrl+s
  wait_title "$other_window" clear || { kill "$pid" "$other_pid"; exit 1; }
  close_program "$other_window" "$other_pid"
  xclip -selection clipboard -o -t TARGETS | grep -q boxmoor ||
    { echo "the cut left the clipboard" >&2; kill "$pid"; exit 1; }

  xdotool windowfocus --sync "$window"
  sleep 2 # the list's type-ahead forgets "Alpha"
  xdotool type --delay 50 Target; xdotool key Return; sleep 0.5
  xdotool key ctrl+v; sleep 1
  if xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -q boxmoor; then
    echo "the clipboard still holds the moved items" >&2; kill "$pid"; exit 1
  fi
  save
  xdotool windowfocus --sync "$window"

  # The tree: root, CRC, data, Beta, Gamma, Target (with Alpha). Find the
  # rows from the selection: click the root, step down once.
  root_y=$(selected_row)
  xdotool mousemove --window "$window" 60 "$root_y" click 1; sleep 0.3
  xdotool key Home; sleep 0.3
  root_y=$(selected_row)
  xdotool key Down; sleep 0.3
  step=$(( $(selected_row) - root_y ))
  [ "$step" -gt 8 ] || { echo "no tree rows found ($root_y, $step)" >&2; kill "$pid"; exit 1; }
  beta_y=$(( root_y + 3 * step )) target_y=$(( root_y + 5 * step ))
  xdotool mousemove --window "$window" 110 "$beta_y" mousedown 1
  for y in $(seq "$beta_y" 3 "$target_y"); do xdotool mousemove --window "$window" 105 "$y"; sleep 0.05; done
  xdotool mousemove --window "$window" 100 "$target_y"; sleep 0.5
  xdotool mouseup 1; sleep 1
  save
  xdotool windowfocus --sync "$window"

  # The list of data (Gamma, Target): drag Gamma onto Target.
  xdotool key Home; xdotool type --delay 50 data; sleep 0.5
  xdotool key Tab Down Up; sleep 0.3
  gamma_y=$(selected_row 400)
  xdotool key Down; sleep 0.3
  target_y=$(selected_row 400)
  [ -n "$gamma_y" ] && [ "$target_y" -gt "$gamma_y" ] ||
    { echo "no list rows found ($gamma_y, $target_y)" >&2; kill "$pid"; exit 1; }
  xdotool mousemove --window "$window" 400 "$gamma_y" mousedown 1
  for y in $(seq "$gamma_y" 3 "$target_y"); do xdotool mousemove --window "$window" 405 "$y"; sleep 0.05; done
  xdotool mousemove --window "$window" 410 "$target_y"; sleep 0.5
  xdotool mouseup 1; sleep 1
  save

  close_program "$window" "$pid"
  exit 0
fi

start_smoke_run "$1" Xvfb xdotool xclip import convert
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
