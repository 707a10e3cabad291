# Helpers of the runs that drag between the program (window $window) and
# the receiver program ($receiver_binary) with xdotool; sourced after
# smoke_lib.sh. $work is the run's scratch folder.

log_has() {
  grep -qE "$2" "$1" 2>/dev/null
}

# Waits up to $2 tenths of a second until log $1 has a line matching $3.
wait_log() {
  wait_until "$(( ($2 + 9) / 10 ))" "'$3' in $1" log_has "$1" "$3" ||
    { cat "$1" >&2 || true; return 1; }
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
}

stop_receiver() {
  kill "$receiver"; wait "$receiver" 2>/dev/null || true
}

# Presses the left button at ($1, $2) and moves to ($3, $4), screen
# coordinates, in small steps as a hand does, keeping the button down. With
# DRAG_KEY set (shift, say), that key is pressed first and held until
# release_keys.
drag_over() {
  held_keys=${DRAG_KEY:-}
  [ -n "$held_keys" ] && xdotool keydown "$held_keys"
  xdotool mousemove "$1" "$2" mousedown 1
  local steps=25 i
  for i in $(seq 1 $steps); do
    sleep 0.04
    xdotool mousemove $(( $1 + ($3 - $1) * i / steps )) $(( $2 + ($4 - $2) * i / steps ))
  done
}

# Lets the button go; with $1 set, a screenshot over the target is taken
# first.
drop_here() {
  [ -n "${1:-}" ] && import -window root "$1"
  xdotool mouseup 1
}

# Lets the keys held through the drag go, once the program has taken the
# drop: it reads them when the drag has ended. The last pressed goes first,
# so that Ctrl+Shift never passes through Shift alone, which asks for a move.
release_keys() {
  [ -n "${held_keys:-}" ] || return 0
  local keys i
  IFS=+ read -ra keys <<<"$held_keys"
  for ((i = ${#keys[@]} - 1; i >= 0; i--)); do xdotool keyup "${keys[i]}"; done
  held_keys=
}

# Drags with the left button from ($1, $2) to ($3, $4) and drops after a
# pause; with $5 set, a screenshot is taken over the target. Only for
# targets that tell nothing, a file manager's window, say.
drag() {
  drag_over "$1" "$2" "$3" "$4"
  sleep 0.5
  drop_here "${5:-}"
  release_keys
}

# Drags from ($1, $2) onto the receiver, and drops once it has taken the
# drag in; with $3 set, a screenshot is taken over it.
drag_to_receiver() {
  local entered
  entered=$(grep -c ' enter ' "$rlog" || true)
  drag_over "$1" "$2" 1250 330
  wait_until 10 "the receiver to take the drag in" receiver_entered "$((entered + 1))" || return 1
  drop_here "${3:-}"
}

receiver_entered() {
  [ "$(grep -c ' enter ' "$rlog")" -ge "$1" ]
}

# Drags the list row starting with $1 onto the receiver (or, with no
# receiver started, onto what lies where it would be).
drag_row_out() {
  select_row "$1" || return 1
  local y
  read -r _ y <<<"$(current_at list)"
  if [ -n "${rlog:-}" ]; then
    drag_to_receiver 420 "$y" "${2:-}"
  else
    drag 420 "$y" 1250 330 "${2:-}"
  fi
}
