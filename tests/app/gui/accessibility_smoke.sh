#!/usr/bin/env bash
# Reads the main window's accessibility tree as a screen reader does, over
# AT-SPI on a private session bus under a virtual X server: every control
# and pane on show has a name, and the tree, the list, the filter, the bars
# and the size panes are among them.
#   accessibility_smoke.sh BINARY
set -euo pipefail
# shellcheck source=smoke_lib.sh
source "$(dirname "$0")/smoke_lib.sh"

reader=$(dirname "$0")/read_accessibility_tree.py

if [ "${1:-}" = --on-bus ]; then
  binary=$2 python=$3
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  bus_launcher=$!
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 launch "$binary"
  status=0
  window=$(find_window '^Boxmoor \[Untitled\]$') || status=1
  [ "$status" = 0 ] && { "$python" "$reader" || status=$?; }
  if [ -n "${window:-}" ] && kill -0 "$pid" 2>/dev/null; then
    close_program "$window" "$pid" || status=1
  else
    kill "$pid" 2>/dev/null || true
  fi
  kill "$bus_launcher" 2>/dev/null || true
  exit "$status"
fi

start_smoke_run "$1" Xvfb xdotool xwininfo dbus-run-session
export work
python=
for candidate in /usr/bin/python3 python3; do
  if "$candidate" -c 'import pyatspi' 2>/dev/null; then python=$candidate; break; fi
done
[ -n "$python" ] || { echo "missing python3-pyatspi (tools/setup installs it)" >&2; exit 1; }
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "missing at-spi2-core" >&2; exit 1; }
in_virtual_x 1024x768x24 dbus-run-session -- bash "$0" --on-bus "$binary" "$python"
