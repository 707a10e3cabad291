#!/usr/bin/env bash
# Starts the program on a sample archive under a virtual X server, finds its
# window by its title, closes it through File > Exit and checks that the run
# ended with status 0 and kept the archive in its recent-file list.
#   window_smoke.sh BINARY SAMPLE_FOLDER
set -euo pipefail

if [ "${1:-}" = --inside ]; then
  binary=$2 archive=$3
  "$binary" "$archive" &
  pid=$!
  window=
  for _ in $(seq 1 100); do
    window=$(xdotool search --name '^Boxmoor \[sample\.Arch00\]$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "no window titled 'Boxmoor [sample.Arch00]' appeared; windows:" >&2
    xwininfo -root -tree | grep -i boxmoor >&2 || true
    kill "$pid" 2>/dev/null || true
    exit 1
  fi
  echo "found window $window: $(xdotool getwindowname "$window")"
  xdotool windowfocus --sync "$window"
  # File > Exit by its mnemonics.
  xdotool key alt+f
  sleep 0.5
  xdotool key x
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "the window did not close" >&2
    kill "$pid"
    exit 1
  fi
  status=0
  wait "$pid" || status=$?
  echo "exit status $status"
  exit "$status"
fi

binary=$(realpath "$1")
sample=$2
for tool in xvfb-run xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "missing $tool (tools/setup installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$sample" "$work/sample"
export XDG_CONFIG_HOME=$work/config
# Build the archive without a display, as a pipeline does.
env -u DISPLAY -u WAYLAND_DISPLAY "$binary" -Silent -Config "$work/sample/sample.Arch00s"
archive=$work/sample/sample.Arch00
[ -f "$archive" ] || { echo "the build run made no archive" >&2; exit 1; }

xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inside "$binary" "$archive"

settings="$XDG_CONFIG_HOME/Hollowmere Ruruvivavav/VORN/Boxmoor.conf"
if ! grep -q "File1=$archive" "$settings"; then
  echo "the recent-file list does not hold the archive:" >&2
  cat "$settings" >&2 || true
  exit 1
fi
echo "window smoke run passed"
