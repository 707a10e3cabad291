#!/usr/bin/env bash
# Edits an archive inside the program as a user does, from the keyboard,
# under a virtual X server, on an archive of 1,000 files with long names:
# Delete and Ctrl+Z take a file out and back, the modified mark going and
# coming with them (Ctrl+Shift+Z does it again, Ctrl+Z once more undoes it),
# F2 renames a file in place, Ctrl+Shift+N makes a folder and its label is
# typed at once (a file of another folder is moved into it, since the archive
# keeps no empty folder), Delete removes a file, Ctrl+S saves. Then it extracts the
# saved archive in a batch run and checks each change, and that every other
# file is still there.
#   editing_smoke.sh BINARY
set -euo pipefail
# shellcheck source=smoke_lib.sh
source "$(dirname "$0")/smoke_lib.sh"

if [ "${1:-}" = --inside ]; then
  binary=$2 archive=$3
  open_archive_window "$binary" "$archive" '^Boxmoor \[edit\.Arch00\]$'

  # The list has the focus: into data; a delete taken back and forth.
  select_row data && enter_folder || { kill "$pid"; exit 1; }
  select_row item_0003 && command_keys Delete Delete || { kill "$pid"; exit 1; }
  wait_title "$window" modified || { kill "$pid"; exit 1; }
  command_keys Undo ctrl+z && wait_title "$window" clear || { kill "$pid"; exit 1; }
  command_keys Redo ctrl+shift+z && wait_title "$window" modified || { kill "$pid"; exit 1; }
  command_keys Undo ctrl+z && wait_title "$window" clear || { kill "$pid"; exit 1; }

  # Rename the first file in place.
  select_row item_0001 || { kill "$pid"; exit 1; }
  command_until '^focus editor' Rename F2 || { kill "$pid"; exit 1; }
  xdotool key ctrl+a; xdotool type --delay 20 renamed_by_hand.txt; xdotool key Return
  wait_title "$window" modified || { kill "$pid"; exit 1; }

  # A new folder, named while its label is being edited.
  command_until '^focus editor' 'New Folder' ctrl+shift+n || { kill "$pid"; exit 1; }
  xdotool key ctrl+a; xdotool type --delay 20 Made_From_The_Keyboard
  keys_until '^focus list' Return || { kill "$pid"; exit 1; }

  # Delete one file.
  select_row item_0002 || { kill "$pid"; exit 1; }
  command_until '^rows list' Delete Delete || { kill "$pid"; exit 1; }

  # The archive keeps no empty folder: move a file of another folder there.
  # The keys come in order: the folder shown after the cut's BackSpace says
  # the cut was taken.
  keys_until '^rows list' BackSpace || { kill "$pid"; exit 1; }
  select_row spare && enter_folder || { kill "$pid"; exit 1; }
  select_row one && command_keys Cut ctrl+x || { kill "$pid"; exit 1; }
  keys_until '^rows list' BackSpace || { kill "$pid"; exit 1; }
  select_row data && enter_folder || { kill "$pid"; exit 1; }
  select_row Made_From && enter_folder || { kill "$pid"; exit 1; }
  command_until '^rows list 1$' Paste ctrl+v || { kill "$pid"; exit 1; }

  # spare is empty now: the save says that it is not kept.
  command_keys Save ctrl+s && press_in_window '^Boxmoor$' Return >/dev/null &&
    wait_title "$window" clear || { kill "$pid"; exit 1; }
  close_program "$window" "$pid"
  exit 0
fi

start_smoke_run "$1" Xvfb xdotool iconv
export work
tree=$work/tree
mkdir -p "$tree/data" "$tree/spare"
echo spare > "$tree/spare/one.txt"
for i in $(seq -w 1 1000); do
  echo "item $i" > "$tree/data/item_${i}_with_a_rather_long_descriptive_name.txt"
done
write_folders_script "$tree/edit.Arch00s" edit.Arch00 data spare
run_batch -Config "$tree/edit.Arch00s"

in_virtual_x 1280x900x24 bash "$0" --inside "$binary" "$tree/edit.Arch00"

out=$work/out
run_batch -Decompress "$out" "$tree/edit.Arch00"
fail() { echo "$1" >&2; exit 1; }
grep -qx "item 0001" "$out/data/renamed_by_hand.txt" || fail "the renamed file is not there with its data"
[ ! -e "$out/data/item_0001_with_a_rather_long_descriptive_name.txt" ] || fail "the old name is still there"
[ ! -e "$out/data/item_0002_with_a_rather_long_descriptive_name.txt" ] || fail "the deleted file is still there"
grep -qx "item 0003" "$out/data/item_0003_with_a_rather_long_descriptive_name.txt" || fail "the file whose delete was undone is not there with its data"
[ "$(find "$out/data" -maxdepth 1 -type f | wc -l)" -eq 999 ] || fail "files were lost or added"
grep -qx spare "$out/data/Made_From_The_Keyboard/one.txt" || fail "the new folder does not hold the file moved into it"
[ ! -e "$out/spare/one.txt" ] || fail "the moved file is still at its old place"
echo "editing smoke runs passed"
