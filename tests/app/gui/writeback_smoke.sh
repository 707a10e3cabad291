#!/usr/bin/env bash
# Edits archive items in their program as a user does, under a virtual X
# server, on an archive of 2,000 files with long names. The program for
# text files is a small script made the desktop's default for text/plain:
# it saves the copy it is given twice, in place and then by renaming a new
# file over it, as editors do.
#  - Open of a file, then Up: the window asks once whether to update it in
#    the archive; Yes, Ctrl+S.
#  - Open of a second file: No to that question; File > Exit asks about the
#    copy not written back; Yes, then Yes to saving.
# Then it extracts the saved archive in a batch run and compares the bytes.
# With SMOKE_SHOTS set to a folder, the questions' screenshots are kept there.
#   writeback_smoke.sh BINARY
set -euo pipefail
# shellcheck source=smoke_lib.sh
source "$(dirname "$0")/smoke_lib.sh"

long=with_a_rather_long_descriptive_name_that_goes_on

# Waits until the question is up, takes its screenshot as $1.png and
# answers it with the key $2; waits until it has gone (another may follow
# at once). The question is the shown window titled "Boxmoor" alone (the
# program keeps hidden ones of that name).
answer_question() {
  local box
  box=$(SMOKE_SHOT=$shots/no-question.png find_window '^Boxmoor$' 15) || return 1
  focus_window "$box"
  import -window root "$shots/$1.png"
  state_mark
  xdotool key "$2"
  wait_until 10 "the question to go" answer_taken "$box"
}

answer_taken() {
  ! xdotool search --onlyvisible --name '^Boxmoor$' 2>/dev/null | grep -qx "$1" ||
    state_written '^focus (none|list)$'
}

question_up() {
  xdotool search --onlyvisible --name '^Boxmoor$' >/dev/null 2>&1
}

question_gone() {
  ! question_up
}

# How many times the text files' program was started.
programs_started() {
  [ "$(cat "$work/started" 2>/dev/null | wc -l)" -ge "$1" ]
}

# From the root into data, then opens the file whose name begins with $1
# and waits until its program has started (the program is done extracting
# it, and takes keys again). $2: the how-manieth start that is.
open_item() {
  select_row data && enter_folder &&
    select_row "$1" &&
    xdotool key Return &&
    wait_until 15 "the program of $1 to start" programs_started "$2"
}

if [ "${1:-}" = --inside ]; then
  binary=$2 archive=$3 shots=$4
  open_archive_window "$binary" "$archive" '^Boxmoor \[big\.Arch00\]$'

  # The user goes elsewhere while the program saves; the update still goes
  # to the folder the file came from. The editor saves a second after it
  # starts.
  open_item item_0005 1 || { kill "$pid"; exit 1; }
  focus_list "$window" || { kill "$pid"; exit 1; }
  keys_until '^rows list' BackSpace || { kill "$pid"; exit 1; }
  answer_question update-question Return || { kill "$pid"; exit 1; }
  wait_title "$window" modified || { kill "$pid"; exit 1; }
  # One burst of writes, one question: a second one would come soon after.
  if ! SMOKE_SHOT=$shots/second-question.png holds_for 2 "no second question" question_gone; then
    echo "a second question came for the same save" >&2; kill "$pid"; exit 1
  fi
  focus_list "$window" || { kill "$pid"; exit 1; }
  command_keys Save ctrl+s && wait_title "$window" clear || { kill "$pid"; exit 1; }

  focus_list "$window" || { kill "$pid"; exit 1; }
  open_item item_0007 2 || { kill "$pid"; exit 1; }
  answer_question declined-question Escape || { kill "$pid"; exit 1; }
  focus_list "$window" || { kill "$pid"; exit 1; }
  keys_until '^menu &File' alt+f || { kill "$pid"; exit 1; }
  xdotool key x
  answer_question close-question Return || { kill "$pid"; exit 1; }
  answer_question save-question Return || { kill "$pid"; exit 1; }
  if ! SMOKE_SHOT=$shots/not-closed.png wait_until 10 "the end of the program" program_gone "$pid"; then
    kill "$pid"; exit 1
  fi
  wait "$pid"
  exit 0
fi

start_smoke_run "$1" Xvfb xdotool xwininfo iconv import xdg-open xdg-mime
export work
shots=${SMOKE_SHOTS:-$work/shots}
mkdir -p "$shots"
# xdg-open without a known desktop asks xdg-mime, whose answer comes from
# this run's own mimeapps.list.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID

# The text files' program: saves in place, then by a rename over the copy.
editor=$work/editor.sh
cat > "$editor" <<'EOF'
#!/bin/sh
copy=$1
echo "$copy" >>"$work/started"
sleep 1
printf 'half a save' > "$copy"
printf 'edited by its program: %s\n' "$(basename "$copy")" > "$copy.new"
mv "$copy.new" "$copy"
EOF
chmod +x "$editor"
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
cat > "$XDG_DATA_HOME/applications/boxmoor-smoke-editor.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Smoke Editor
Exec=$editor %f
MimeType=text/plain;
EOF
printf '[Default Applications]\ntext/plain=boxmoor-smoke-editor.desktop\n' \
  > "$XDG_CONFIG_HOME/mimeapps.list"
[ "$(xdg-mime query default text/plain)" = boxmoor-smoke-editor.desktop ] ||
  { echo "the desktop does not take the smoke editor for text files" >&2; exit 1; }

tree=$work/tree
mkdir -p "$tree/data" "$tree/other"
echo other > "$tree/other/one.txt"
for i in $(seq -w 1 2000); do
  echo "item $i" > "$tree/data/item_${i}_${long}.txt"
done
write_folders_script "$tree/big.Arch00s" big.Arch00 data other
run_batch -Config "$tree/big.Arch00s"

in_virtual_x 1280x900x24 bash "$0" --inside "$binary" "$tree/big.Arch00" "$shots"

out=$work/out
run_batch -Decompress "$out" "$tree/big.Arch00"
fail() { echo "$1" >&2; exit 1; }
for i in 0005 0007; do
  name=item_${i}_${long}.txt
  printf 'edited by its program: %s\n' "$name" | cmp - "$out/data/$name" ||
    fail "$name does not hold what its program saved"
done
grep -qx "item 0006" "$out/data/item_0006_${long}.txt" || fail "a file next to them changed"
[ "$(find "$out/data" -type f | wc -l)" -eq 2000 ] || fail "files were lost or added"
[ ! -e "$out/item_0005_${long}.txt" ] || fail "the update went into the folder the user was in"
echo "write-back smoke runs passed"
