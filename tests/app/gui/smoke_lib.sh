# Helpers of the runs that drive the program's windows under a virtual X
# server with xdotool; sourced by the *_smoke.sh scripts.

# Prints the id of the first shown window whose title matches, waiting up to
# $2 s (10 by default). Only shown ones: a window may be made again before it
# shows, and the id of the first would be gone by the time it is focused.
# With SMOKE_SHOT set, a screenshot of a failure is taken there.
find_window() {
  local window tries=$((${2:-10} * 10))
  for _ in $(seq 1 "$tries"); do
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.1
  done
  [ -n "${SMOKE_SHOT:-}" ] && import -window root "$SMOKE_SHOT"
  echo "no window titled like '$1' appeared; windows:" >&2
  xwininfo -root -tree | grep -i boxmoor >&2 || true
  return 1
}

# Focuses window $1, tried again for up to 2 s while X refuses it (a window
# on its way to the screen is not yet viewable).
focus_window() {
  for _ in $(seq 1 20); do
    xdotool windowfocus --sync "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  xdotool windowfocus --sync "$1"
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

# File > Exit in window $1, and process $2 ends. Without a window manager
# the focus does not come back from a closed progress window by itself.
close_program() {
  focus_window "$1"
  xdotool key alt+f; sleep 0.5; xdotool key x
  for _ in $(seq 1 100); do kill -0 "$2" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$2" 2>/dev/null; then echo "the window did not close" >&2; kill "$2"; exit 1; fi
  wait "$2"
}

# Waits up to 15 s until the title of window $1 shows the modified mark
# ($2 = modified) or has lost it ($2 = clear). With SMOKE_SHOT set, a
# screenshot of a failure is taken there.
wait_title() {
  for _ in $(seq 1 150); do
    if xdotool getwindowname "$1" | grep -q '\*\]$'; then
      [ "$2" = modified ] && return 0
    else
      [ "$2" = clear ] && return 0
    fi
    sleep 0.1
  done
  [ -n "${SMOKE_SHOT:-}" ] && import -window root "$SMOKE_SHOT"
  echo "the title did not become $2: $(xdotool getwindowname "$1")" >&2
  return 1
}

# The y of the middle of the row drawn selected in the tree (or, given an
# x offset, in the list) of $window, in the window; $work holds the shot.
selected_row() {
  local shot=$work/shot.png
  import -window "$window" "$shot"
  convert "$shot" -crop "240x600+${1:-2}+40" txt:- |
    awk -F'[,: ]+' '/#308CC6/ { rows[$2] = 1 } END { n = 0; for (y in rows) { s += y; n++ } if (n) print int(s / n) + 40 }'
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

# Starts program $1 on archive $2 and sets pid and window, the window titled
# like $3, sized to 1000x700 and focused, ready for keys.
open_archive_window() {
  "$1" "$2" &
  pid=$!
  window=$(find_window "$3") || { kill "$pid"; exit 1; }
  xdotool windowsize --sync "$window" 1000 700
  focus_window "$window"
  sleep 0.5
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
