# Helpers of the runs that drive the program's windows under a virtual X
# server with xdotool; sourced by the *_smoke.sh scripts.

# Every step waits for the state its keys or clicks make, never for a while
# alone: a loaded machine only makes a run slower.

# Microseconds since the epoch.
now_us() {
  local now=${EPOCHREALTIME/[.,]/}
  echo "$((10#$now))"
}

# A screenshot of the whole screen after a failure: $SMOKE_SHOT, or a new
# file in ${SMOKE_SHOTS:-$work}.
failure_shot() {
  local shot=${SMOKE_SHOT:-${SMOKE_SHOTS:-${work:-/nonexistent}}/failure-$(now_us).png}
  import -window root "$shot" 2>/dev/null && echo "screenshot of the failure: $shot" >&2
  return 0
}

# Runs the command after $1 (seconds) and $2 (what is waited for, for the
# message) every 50 ms until it succeeds; after $1 s, says what did not
# happen and takes a screenshot.
wait_until() {
  local deadline=$(($(now_us) + $1 * 1000000)) what=$2
  shift 2
  until "$@"; do
    if [ "$(now_us)" -ge "$deadline" ]; then
      echo "timed out waiting for $what" >&2
      failure_shot
      return 1
    fi
    sleep 0.05
  done
}

# Sets window to the first shown window titled like $1.
shown_window() {
  window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$window" ]
}

# Fails as soon as the command after $1 (seconds) and $2 (what should hold)
# fails within $1 s: for what must not happen, which has no state to wait
# for.
holds_for() {
  local deadline=$(($(now_us) + $1 * 1000000)) what=$2
  shift 2
  while [ "$(now_us)" -lt "$deadline" ]; do
    "$@" || { echo "no longer: $what" >&2; failure_shot; return 1; }
    sleep 0.05
  done
}

# Prints the id of the first shown window whose title matches, waiting up to
# $2 s (10 by default). Only shown ones: a window may be made again before it
# shows, and the id of the first would be gone by the time it is focused.
find_window() {
  local window
  if ! wait_until "${2:-10}" "a window titled like '$1'" shown_window "$1"; then
    echo "windows:" >&2
    xwininfo -root -tree | grep -i boxmoor >&2 || true
    return 1
  fi
  echo "$window"
}

window_focused() {
  xdotool windowfocus --sync "$1" 2>/dev/null
}

# Focuses window $1, tried again for up to 2 s while X refuses it (a window
# on its way to the screen is not yet viewable).
focus_window() {
  wait_until 2 "the focus in window $1" window_focused "$1"
}

# The program's keyboard focus is in its list (or what $1 matches).
list_focused() {
  grep '^focus ' "$state_log" | tail -n 1 | grep -qE "^focus ${1:-list}$"
}

# Focuses window $1 and waits until the program's keyboard focus is in its
# list (or what $2 matches, "tree" say): a window that had a modal one over
# it takes keys only then. X may hold the window focused already while the
# program lost it to a window that went: then the focus goes to the root
# window and back.
focus_list() {
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    focus_window "$1" || return 1
    for _ in $(seq 1 10); do
      list_focused "${2:-list}" && return 0
      sleep 0.05
    done
    xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ { print $4 }')" 2>/dev/null || true
  done
  echo "the program's focus did not come to the list of window $1" >&2
  failure_shot
  return 1
}

# Presses key $2 in the first shown window titled like $1 as soon as one
# shows, for up to 10 s; tried again when the window found goes before the
# focus (a short-lived progress window). Prints the window's id.
press_in_window() {
  local found
  for _ in $(seq 1 500); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    if [ -n "$found" ] && xdotool windowfocus --sync "$found" key "$2" 2>/dev/null; then
      echo "$found"
      return 0
    fi
    sleep 0.02
  done
  echo "no window titled like '$1' took the key $2" >&2
  return 1
}

# Starts the program with the arguments given, in the background, with a
# state log of its own (app/gui/StateLog.h); sets pid and state_log, and
# marks the log's start.
launch() {
  state_log=$work/state.$(now_us).log
  : >"$state_log"
  BOXMOOR_STATE_LOG=$state_log "$@" &
  pid=$!
  state_from=1
}

# Marks the state log: the waits below read the lines written after it.
state_mark() {
  state_from=$(($(wc -l <"$state_log") + 1))
}

state_written() {
  tail -n +"$state_from" "$state_log" | grep -qE "$1"
}

# Waits up to $2 s (15 by default) until the program logged a state line
# matching $1 after the mark.
wait_state() {
  wait_until "${2:-15}" "the program's state '$1'" state_written "$1" ||
    { echo "the end of its state log (from line $state_from on is after the mark):" >&2; cat -n "$state_log" | tail -n 20 >&2; return 1; }
}

# Presses the keys after $1 and waits for the state line $1 they bring.
keys_until() {
  local state=$1
  shift
  state_mark
  xdotool key "$@"
  wait_state "$state"
}

# How many typed keys the program was given since the mark.
keys_given() {
  [ "$(tail -n +"$state_from" "$state_log" | grep -c '^key ')" -ge "$1" ]
}

# The command named $1 (as its tool button says it) can be run: the state
# log last said it was enabled.
command_enabled() {
  [ "$(grep -E "^(en|dis)abled $1( |\$)" "$state_log" | tail -n 1 | cut -d ' ' -f 1)" = enabled ]
}

# Presses the keys after $1 once the command $1 they run can be run: the
# frame enables commands at its idle time, a while after a selection
# changed, and a key pressed before does nothing.
command_keys() {
  wait_until 15 "the command $1 to be enabled" command_enabled "$1" || return 1
  xdotool key "${@:2}"
}

# Presses the keys after $2 once the command $2 can be run, and waits for the
# state line $1 they bring.
command_until() {
  local state=$1
  shift
  state_mark
  command_keys "$@" && wait_state "$state"
}

# Makes the row of list (or view $2) whose name starts with $1 current by
# typing it, and waits until the program has taken every key and the row is
# current. The type-ahead takes letters typed within 400 ms of the last ones
# as more of the same name: the one pause a run makes is the rest of that
# interval after the program took the last typed key.
select_row() {
  local since=$(($(now_us) - ${typed_at:-0}))
  [ "$since" -ge 500000 ] || sleep "0.$(printf '%06d' $((500000 - since)))"
  state_mark
  xdotool type --delay 20 "$1"
  wait_until 15 "the program to take the keys of '$1'" keys_given "${#1}" || return 1
  typed_at=$(now_us)
  wait_until 15 "the row $1 to be current" row_current "${2:-list}" "$1"
}

# The current row of view $1 begins with $2 (the row may have been current
# before already).
row_current() {
  grep "^current $1 " "$state_log" | tail -n 1 | grep -q "^current $1 $2"
}

# Opens the list's current folder row with Return, and waits until the
# list shows its rows.
enter_folder() {
  keys_until '^rows list' Return
}

# The middle of the current row of view $1 ("list", "tree") as "X Y" in
# the window, as the state log last said.
current_at() {
  grep "^current $1 " "$state_log" | tail -n 1 | sed -E 's/.* @ (-?[0-9]+),(-?[0-9]+)$/\1 \2/'
}

# File > Exit in window $1, and process $2 ends. Without a window manager
# the focus does not come back from a closed progress window by itself.
close_program() {
  focus_window "$1"
  keys_until '^menu &File' alt+f || { kill "$2"; exit 1; }
  xdotool key x
  wait_until 10 "the end of the program" program_gone "$2" || { kill "$2"; exit 1; }
  wait "$2"
}

program_gone() {
  ! kill -0 "$1" 2>/dev/null
}

title_is() {
  if xdotool getwindowname "$1" | grep -q '\*\]$'; then
    [ "$2" = modified ]
  else
    [ "$2" = clear ]
  fi
}

# Waits up to 15 s until the title of window $1 shows the modified mark
# ($2 = modified) or has lost it ($2 = clear).
wait_title() {
  wait_until 15 "the title to become $2" title_is "$1" "$2" ||
    { echo "the title: $(xdotool getwindowname "$1")" >&2; return 1; }
}

# The outside half of a run: sets binary to the program $1, checks that the
# tools after it are installed, and makes the work folder $work, removed at
# the exit.
start_smoke_run() {
  binary=$(realpath "$1")
  shift
  local tool
  for tool; do
    command -v "$tool" >/dev/null || { echo "missing $tool (tools/setup installs it)" >&2; exit 1; }
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # A home of the run's own: settings, desktop registrations, caches and
  # temporary files never reach the user's, nor another run's.
  export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp
  mkdir "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  export BOXMOOR_FATAL_VIEW_WARNINGS=1 # a misused view index or a failed edit ends the run
}

# Runs the program with the arguments given and without a display, as a build
# pipeline does.
run_batch() {
  env -u DISPLAY -u WAYLAND_DISPLAY "$binary" -Silent "$@"
}

# Runs a command under a virtual X server of its own, of screen $1
# ("1280x900x24"). Xvfb picks a free display number itself and reports it
# once it listens, so runs started at the same time never race for one (as
# the lock-file guess of `xvfb-run -a` does). It does not reset when its
# last client goes, so a program started just then still finds it.
in_virtual_x() {
  local screen=$1
  shift
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
  local server=$!
  local number=
  for _ in $(seq 1 100); do
    read -r number <"$number_file" && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  if [ -z "$number" ]; then
    echo "the virtual X server did not start" >&2
    kill "$server" 2>/dev/null
    return 1
  fi
  local status=0
  DISPLAY=:$number "$@" || status=$?
  kill "$server"
  wait "$server" 2>/dev/null || true
  return "$status"
}

# Writes the lines after $1 as the archive script $1: UTF-16 LE with its
# byte-order mark and CR LF line ends.
write_script() {
  local file=$1
  shift
  { printf '\xff\xfe'; printf '%s\r\n' "$@" | iconv -f UTF-8 -t UTF-16LE; } >"$file"
}

# Starts program $1 on archive $2 and sets pid, state_log and window, the
# window titled like $3, sized to 1000x700 and focused, its list ready for
# keys.
open_archive_window() {
  launch "$1" "$2"
  window=$(find_window "$3") || { kill "$pid"; exit 1; }
  xdotool windowsize --sync "$window" 1000 700
  focus_window "$window"
  wait_state '^focus list' || { kill "$pid"; exit 1; }
}

# Makes the folders Alpha_$long and Beta_$long in $1, each with Rocks and
# Trees_And_Vegetation of $2 small files that name themselves.
write_material_tree() {
  local folder sub i
  for folder in Alpha Beta; do
    for sub in Rocks Trees_And_Vegetation; do
      mkdir -p "$1/${folder}_$long/$sub"
      for i in $(seq -w 1 "$2"); do
        echo "$folder $sub $i" >"$1/${folder}_$long/$sub/surface_variant_${i}_of_the_material.tga"
      done
    done
  done
}

# Writes the archive script $1 that packs $2 from the folders after it, each
# with its files and subfolders.
write_folders_script() {
  local file=$1 packed=$2
  shift 2
  local lines=('[General]' 'Version=2' "Packed=$packed" 'Default Extension Include=True'
    '[Folder Include]')
  local folder
  for folder; do lines+=("$folder\\=Files:True, Folders:True"); done
  write_script "$file" "${lines[@]}"
}
