#!/usr/bin/env bash
# Takes pictures of the main window under a virtual X server (Xvfb) at 1000 by 600, with a small
# catalogue and a disk page open, in English and in Russian. With QT_SCALE_FACTOR set (e.g. 2) the
# screen grows with it, so the pictures show the window as on a display scaled that much.
# Usage: scripts/screenshot-window.sh <output folder> [build folder]   (default build: build-tests)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "${1:?output folder}" && cd "$1" && pwd)"
build="${2:-$root/build-tests}"
command -v Xvfb >/dev/null || "$root/scripts/deps.sh" xvfb
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target shell_screenshot verdalo_lang
display=":$((90 + RANDOM % 100))"
screen=$(awk -v f="${QT_SCALE_FACTOR:-1}" 'BEGIN { printf "%dx%dx24", 1100 * f, 700 * f }')
Xvfb "$display" -screen 0 "$screen" -nolisten tcp &
xvfb=$!
wm=""
trap 'kill $wm $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
if command -v openbox >/dev/null; then
  DISPLAY="$display" openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
fi
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/tests/shell/shell_screenshot" "$out"
ls -l "$out"/*.png
