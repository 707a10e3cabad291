#!/usr/bin/env bash
# Random keys and clicks into the window on an archive of 3,000 files, for
# the given number of seconds, under a virtual X server, with Qt's
# complaints about misused view indexes made fatal: finds calls that hand a
# model an index it does not own or start an edit on a row that cannot be
# edited. The program runs under gdb, so a fatal complaint prints its stack.
# Not part of the test suite (it runs for minutes); exits 1 when the
# program died.
#   random_input.sh BINARY SECONDS [SEED]
set -euo pipefail
# shellcheck source=smoke_lib.sh
source "$(dirname "$0")/smoke_lib.sh"

if [ "${1:-}" = --inside ]; then
  binary=$2 archive=$3 seconds=$4 log=$5
  gdb -q -batch -ex run -ex bt --args "$binary" "$archive" >>"$log" 2>&1 &
  pid=$!
  window=$(find_window '^Boxmoor \[random\.Arch00\]$') || { kill "$pid"; exit 1; }
  xdotool windowsize --sync "$window" 1000 700
  focus_window "$window"
  keys=(Up Down Up Down Home End Prior Next Return BackSpace F2 F2 Escape Escape Delete
    ctrl+z ctrl+shift+z ctrl+shift+n Tab shift+Tab F5 ctrl+a ctrl+x ctrl+c ctrl+v
    shift+Down shift+Up Left Right a b s i t e m Return space F6 ctrl+1 ctrl+2 ctrl+3
    ctrl+4 ctrl+5 Menu)
  end=$((SECONDS + seconds))
  actions=0
  while [ $SECONDS -lt $end ] && kill -0 "$pid" 2>/dev/null; do
    if ! xdotool getwindowname "$window" >/dev/null 2>&1; then break; fi
    case $((RANDOM % 4)) in
      0 | 1) xdotool key --clearmodifiers "${keys[RANDOM % ${#keys[@]}]}" ;;
      2) xdotool mousemove --window "$window" $((RANDOM % 1000)) $((60 + RANDOM % 620)) \
           click $((RANDOM % 8 == 0 ? 3 : 1)) ;;
      3) xdotool mousemove --window "$window" $((RANDOM % 1000)) $((60 + RANDOM % 620)) \
           click --repeat 2 --delay 80 1 ;;
    esac
    actions=$((actions + 1))
    # Whatever window took the focus, the next keys go to the frame again
    # unless it is a message box, which Return or Escape closes.
    sleep 0.0$((RANDOM % 9 + 1))
  done
  echo "$actions actions" >>"$log"
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    exit 0
  fi
  exit 1
fi

start_smoke_run "$1" Xvfb xdotool iconv gdb
seconds=$2
RANDOM=${3:-$$}
export XDG_CONFIG_HOME=$work/config BOXMOOR_FATAL_VIEW_WARNINGS=1
tree=$work/tree
for folder in alpha beta gamma; do
  for sub in one two; do
    mkdir -p "$tree/$folder/$sub"
    for i in $(seq -w 1 500); do echo "$folder $sub $i" >"$tree/$folder/$sub/item_$i.txt"; done
  done
done
write_folders_script "$tree/random.Arch00s" random.Arch00 alpha beta gamma
run_batch -Config "$tree/random.Arch00s"
status=0
in_virtual_x 1280x900x24 bash "$0" --inside "$binary" "$tree/random.Arch00" "$seconds" \
  "$work/log" || status=$?
# The program's last words, then the stack gdb printed.
grep -v -E "^#[0-9]+ |^\[" "$work/log" | tail -20 || true
grep -E "^#[0-9]+ " "$work/log" | head -30 || true
exit "$status"
