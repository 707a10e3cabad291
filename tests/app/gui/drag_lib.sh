# Helpers of the runs that drag between the program (window $window) and
# the receiver program ($receiver_binary) with xdotool; sourced after
# smoke_lib.sh. $work is the run's scratch folder.

# Waits up to $2 tenths of a second until log $1 has a line matching $3.
wait_log() {
  for _ in $(seq 1 "$2"); do
    grep -qE "$3" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  [ -n "${SMOKE_SHOT:-}" ] && import -window root "$SMOKE_SHOT"
  echo "no '$3' in $1:" >&2; cat "$1" >&2 || true
  return 1
}

# Starts a receiver with options "$@" at the right of the screen; sets
# receiver (its pid) and rlog.
start_receiver() {
  rlog=$work/receiver.$RANDOM.log
  "$receiver_binary" --log "$rlog" "$@" &
  receiver=$!
  wait_log "$rlog" 100 ready
  local id
  id=$(find_window '^Drop Receiver$')
  xdotool windowmove --sync "$id" 1100 200
  sleep 0.3
}

stop_receiver() {
  kill "$receiver"; wait "$receiver" 2>/dev/null || true
}

# Drags with the left button from ($1, $2) to ($3, $4), screen coordinates,
# in small steps; with $5 set, a screenshot is taken over the target. With
# DRAG_KEY set (shift, say), that key is held down through the drag.
drag() {
  [ -n "${DRAG_KEY:-}" ] && xdotool keydown "$DRAG_KEY"
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.2
  local steps=25 i
  for i in $(seq 1 $steps); do
    xdotool mousemove $(( $1 + ($3 - $1) * i / steps )) $(( $2 + ($4 - $2) * i / steps ))
    sleep 0.04
  done
  sleep 0.5
  [ -n "${5:-}" ] && import -window root "$5"
  xdotool mouseup 1
  [ -z "${DRAG_KEY:-}" ] || xdotool keyup "$DRAG_KEY"
}

# Selects the list row whose name starts with $1 in the current folder and
# prints its y on the screen.
list_row() {
  xdotool windowfocus --sync "$window"
  sleep 2 # the list's type-ahead forgets what was typed before
  xdotool type --delay 50 "$1"; sleep 0.5
  selected_row 400
}

# Drags the list row starting with $1 onto the receiver.
drag_row_out() {
  local y
  y=$(list_row "$1")
  [ -n "$y" ] || { echo "no list row $1 found" >&2; return 1; }
  drag 420 "$y" 1250 330 "${2:-}"
}
