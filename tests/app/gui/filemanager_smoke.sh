#!/usr/bin/env bash
# The clipboard between the program and file managers, under a virtual X
# server with the real xclip as the other side, on an archive of 5,500
# files, many with long and awkward names:
#  - Copy: xclip reads text/uri-list and x-special/gnome-copied-files, and
#    the files they name (folders with their subfolders) hold the bytes of
#    the tree the archive was built from;
#  - Cut: the cut is marked for KDE and GNOME, a paste elsewhere takes the
#    files and the archive keeps its items, which lose their cut look once
#    another program empties the clipboard;
#  - Paste of a uri-list that xclip owns: imported, saved, extracted again
#    and compared; a name the archive cannot hold and a link back up the
#    tree in the pasted folder are reported or passed over, and a list
#    naming a web address is refused with a message and imports nothing;
#  - Cancel in the "Extract" window (a copy from the changed archive is
#    extracted, not mounted): the request gets no file, no partial copy is
#    left, and a second request of the same data is refused.
# A copy of the saved archive is served from a mount where FUSE is usable.
#   filemanager_smoke.sh BINARY
set -euo pipefail
# shellcheck source=smoke_lib.sh
source "$(dirname "$0")/smoke_lib.sh"

fail() {
  echo "$1" >&2
  [ -n "${SMOKE_SHOT:-}" ] && import -window root "$SMOKE_SHOT"
  kill "$pid" 2>/dev/null || true
  exit 1
}

# The local paths of a file URI list on stdin, one a line.
uri_paths() {
  python3 -c 'import sys, urllib.parse
for line in sys.stdin.read().splitlines():
    line = line.strip()
    if line.startswith("file://"):
        print(urllib.parse.unquote(line[len("file://"):]))'
}

# A text/uri-list of the paths given.
file_uris() {
  python3 -c 'import sys, urllib.parse
for path in sys.argv[1:]:
    sys.stdout.write("file://" + urllib.parse.quote(path) + "\r\n")' "$@"
}

# The program's copies folders below its private temporary folder.
copies_folders() {
  find "$TMPDIR" -maxdepth 2 -path "*/boxmoor-$pid-*/copies-*" -type d
}

clipboard() {
  timeout 60 xclip -selection clipboard -o -t "$1"
}

# Leaves the clipboard with no owner, as a program that empties it does.
empty_clipboard() {
  python3 -c 'import ctypes
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
x.XSetSelectionOwner(display, x.XInternAtom(display, b"CLIPBOARD", 0), 0, 0)
x.XCloseDisplay(display)'
}

# The top rows of the list, saved as $work/$1.png.
list_look() {
  import -window "$window" -crop 500x100+240+40 +repage "$work/$1.png"
}

# How many pixels the looks $1 and $2 differ in.
looks_differ() {
  compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true
}

# Takes the look $1 once two shots in a row agree: the list has drawn what
# the last key did.
settled_look() {
  list_look "$1"
  list_look "$1.again"
  [ "$(looks_differ "$1" "$1.again")" = 0 ]
}

# Takes the look $2 until it differs from look $1 ($3 = differs) or is the
# same ($3 = same).
look_becomes() {
  list_look "$2"
  if [ "$(looks_differ "$1" "$2")" = 0 ]; then [ "$3" = same ]; else [ "$3" = differs ]; fi
}

clipboard_offers() {
  clipboard TARGETS 2>/dev/null | grep -qx "$1"
}

copies_folders_are() {
  [ "$(copies_folders | wc -l)" -eq "$1" ]
}

# Whether FUSE mounts can be made here (/dev/fuse usable, fusermount3).
can_mount() {
  [ -r /dev/fuse ] && [ -w /dev/fuse ] && command -v fusermount3 >/dev/null
}

import_box_gone() {
  ! xdotool search --onlyvisible --name '^Import$' >/dev/null 2>&1
}

if [ "${1:-}" = --inside ]; then
  binary=$2 archive=$3 tree=$4
  open_archive_window "$binary" "$archive" '^Boxmoor \[big\.Arch00\]$'

  # Copy of data and notes.txt (the root holds bulk, CRC, data, notes.txt).
  select_row data || fail "data did not become current"
  keys_until '^current list notes\.txt' shift+Down || fail "notes.txt did not join the selection"
  command_keys Copy ctrl+c || fail "no Copy"
  wait_until 5 "the clipboard to offer the copy" clipboard_offers text/uri-list || fail "no copy on the clipboard"
  targets=$(clipboard TARGETS)
  for format in text/uri-list x-special/gnome-copied-files; do
    grep -qx "$format" <<<"$targets" || fail "the clipboard does not offer $format"
  done
  grep -qx application/x-kde-cutselection <<<"$targets" && fail "a copy is marked as a cut"
  clipboard text/uri-list > "$work/uris"
  [ "$(uri_paths < "$work/uris" | wc -l)" -eq 2 ] || fail "the list names $(cat "$work/uris")"
  # The saved archive's items come from a mount of their own where FUSE is
  # usable, else from extracted copies.
  served=$(stat -f -c %t "$(dirname "$(uri_paths < "$work/uris" | head -n 1)")")
  if can_mount; then
    [ "$served" = 65735546 ] || fail "the copy was not served from a mount"
  else
    [ "$served" != 65735546 ] || fail "the copy came from a mount where none can be made"
  fi
  while read -r path; do
    name=$(basename "$path")
    diff -r "$tree/$name" "$path" >/dev/null || fail "the copy of $name differs from its source"
  done < <(uri_paths < "$work/uris")
  gnome=$(clipboard x-special/gnome-copied-files)
  [ "$(head -n 1 <<<"$gnome")" = copy ] || fail "gnome-copied-files begins with $(head -n 1 <<<"$gnome")"
  [ "$(tail -n +2 <<<"$gnome" | uri_paths)" = "$(uri_paths < "$work/uris")" ] ||
    fail "the two lists name different files"

  # Cut of data: marked, taken, and the archive keeps it. Without a window
  # manager the focus stays where the closed Extract window left it.
  focus_list "$window" || fail "no focus in the list"
  keys_until '^current list bulk' Home || fail "Home did not go to the first row"
  select_row data || fail "data did not become current"
  wait_until 10 "the list to be drawn" settled_look uncut || fail "the list did not settle"
  command_keys Cut ctrl+x || fail "no Cut"
  wait_until 5 "the clipboard to offer the cut" clipboard_offers application/x-kde-cutselection ||
    fail "no cut on the clipboard"
  [ "$(clipboard application/x-kde-cutselection)" = 1 ] || fail "the cut is not marked for KDE"
  [ "$(clipboard x-special/gnome-copied-files | head -n 1)" = cut ] || fail "the cut is not marked for GNOME"
  cut_copy=$(clipboard text/uri-list | uri_paths)
  cp -r "$cut_copy" "$work/pasted"
  diff -r "$tree/data" "$work/pasted" >/dev/null || fail "the pasted cut differs from its source"
  xdotool getwindowname "$window" | grep -q '\*\]$' && fail "the cut changed the archive"
  # Thunar empties the clipboard after pasting a cut, without taking it
  # over: the items lose their cut look.
  focus_list "$window" || fail "no focus in the list"
  wait_until 10 "the cut look" look_becomes uncut cut differs || fail "the cut items do not look cut"
  empty_clipboard
  wait_until 10 "the look before the cut" look_becomes uncut emptied same ||
    fail "the items still look cut once the clipboard was emptied"

  # A uri-list from xclip: a folder and a file, pasted into the root.
  file_uris "$tree/incoming/Fresh Folder" "$tree/incoming/single%20file.txt" |
    xclip -selection clipboard -t text/uri-list -i
  focus_list "$window" || fail "no focus in the list"
  command_keys Paste ctrl+v || fail "no Paste"
  # The message is titled "Import"; the import's own progress window, shown
  # before it and gone when the import ends, "Boxmoor - Import".
  notice=$(find_window '^Import$') || fail "no message about the name the archive cannot hold"
  [ -n "${SHOTS:-}" ] && import -window root "$SHOTS/not-added-notice.png"
  focus_window "$notice"; xdotool key Return
  wait_title "$window" modified || fail "the paste imported nothing"
  wait_until 30 "the end of the import" command_enabled Save && focus_list "$window" ||
    fail "the import did not end"

  # Copy of bulk (400 MB once extracted) from the changed archive, whose
  # file no longer holds what it shows: extracted behind the "Extract"
  # window. Cancel as soon as the window shows: the request gets no file,
  # the partial copies go, and a second request is refused.
  focus_list "$window" || fail "no focus in the list"
  keys_until '^current list bulk' Home || fail "Home did not go to the first row"
  command_keys Copy ctrl+c || fail "no Copy"
  wait_until 5 "the clipboard to offer the copy of bulk" clipboard_offers text/uri-list ||
    fail "no copy of bulk on the clipboard"
  before=$(copies_folders | wc -l)
  clipboard text/uri-list > "$work/cancelled" 2>/dev/null &
  reader=$!
  press_in_window '^Extract$' Escape >/dev/null || fail "no Extract window took the Escape"
  wait "$reader" || true
  [ ! -s "$work/cancelled" ] || fail "the cancelled request still named $(cat "$work/cancelled")"
  wait_until 10 "the cancelled copies to go" copies_folders_are "$before" ||
    fail "the cancelled copies are still there: $(copies_folders)"
  # xclip exits 0 also on a refusal; a refusal gives no bytes at all.
  [ -z "$(clipboard text/uri-list 2>/dev/null)" ] || fail "a request after Cancel was answered"
  clipboard TARGETS | grep -qx text/uri-list && fail "the cancelled copy still offers its file list"

  focus_list "$window" || fail "no focus in the list"
  command_keys Save ctrl+s || fail "no Save"
  wait_title "$window" clear || fail "the save did not end"

  # A web address is refused, with a message, and nothing comes in.
  { printf 'https://example.org/a.txt\r\n'; file_uris "$tree/notes.txt"; } |
    xclip -selection clipboard -t text/uri-list -i
  focus_list "$window" || fail "no focus in the list"
  command_keys Paste ctrl+v || fail "no Paste"
  refusal=$(find_window '^Import$') || fail "no refusal of the web address"
  focus_window "$refusal"; xdotool key Return
  wait_until 10 "the refusal to go" import_box_gone || fail "the refusal stayed"
  xdotool getwindowname "$window" | grep -q '\*\]$' && fail "a refused list changed the archive"

  close_program "$window" "$pid"
  exit 0
fi

start_smoke_run "$1" Xvfb xdotool xwininfo xclip import compare python3
export work
tree=$work/tree
long=With_A_Rather_Long_Descriptive_Name_For_The_Level
for folder in Alpha Beta Gamma; do
  for sub in Rocks "Trees and Vegetation #2" "100% Water"; do
    mkdir -p "$tree/data/${folder}_$long/$sub/deeper"
    for i in $(seq -w 1 150); do
      head -c $((10#$i * 37)) /dev/urandom > "$tree/data/${folder}_$long/$sub/surface variant ${i} é.tga"
    done
    for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17; do
      echo "$folder $sub $i" > "$tree/data/${folder}_$long/$sub/deeper/leaf_$i.txt"
    done
  done
done
echo "notes" > "$tree/notes.txt"
# 4,000 files of 100 KB of zeros, stored small, slow enough to cancel.
python3 - "$tree/bulk" <<'PY'
import os, sys
for i in range(4000):
    folder = os.path.join(sys.argv[1], "part_%d" % (i % 8))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "zeros_%04d.bin" % i), "wb") as f:
        f.write(bytes(100000))
PY
write_script "$tree/big.Arch00s" \
  '[General]' \
  'Version=2' \
  'Packed=big.Arch00' \
  'Default Extension Include=True' \
  '[Folder Include]' \
  'data\=Files:True, Folders:True' \
  'bulk\=Files:True, Folders:True, Level:1' \
  '[File Include]' \
  'notes.txt=True'
run_batch -Config "$tree/big.Arch00s"
archive=$tree/big.Arch00

# What the paste brings: a folder with subfolders, a name outside the
# archive's character set and a link back up the tree; a file of its own.
incoming="$tree/incoming/Fresh Folder"
mkdir -p "$incoming/Sub/Sub Sub"
echo "top" > "$incoming/top.txt"
echo "sub" > "$incoming/Sub/inner.txt"
head -c 300000 /dev/urandom > "$incoming/Sub/Sub Sub/big.bin"
echo "cannot be held" > "$incoming/日本.txt"
ln -s .. "$incoming/Sub/up"
echo "single" > "$tree/incoming/single%20file.txt"

in_virtual_x 1280x900x24 bash "$0" --inside "$binary" "$archive" "$tree"

out=$work/out
run_batch -Decompress "$out" "$archive"
fresh="$out/Fresh Folder"
for file in top.txt Sub/inner.txt "Sub/Sub Sub/big.bin"; do
  cmp "$incoming/$file" "$fresh/$file" || { echo "the pasted $file differs" >&2; exit 1; }
done
cmp "$tree/incoming/single%20file.txt" "$out/single%20file.txt"
[ ! -e "$fresh/日本.txt" ] && [ ! -e "$fresh/Sub/up" ] ||
  { echo "the paste brought a name or a link it should not" >&2; ls -R "$fresh" >&2; exit 1; }
[ "$(find "$out/data" -type f | wc -l)" -eq 1503 ] || { echo "the archive lost files" >&2; exit 1; }
[ ! -e "$out/a.txt" ] || { echo "the refused list was imported" >&2; exit 1; }
echo "file manager smoke runs passed"
