#!/usr/bin/env bash
# Takes a picture of every dialog in English and in Russian under a virtual X server.
# Usage: scripts/screenshot-dialogs.sh [output folder]   (default: <build>/screenshots)
# BUILD_DIR picks the build folder (default: build-tests, the one scripts/test.sh uses).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" xvfb
build="${BUILD_DIR:-$root/build-tests}"
out="${1:-$build/screenshots}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERDALO_TESTS=ON >/dev/null
cmake --build "$build" -j2 --target dialogshots verdalo_lang
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
mkdir -p "$out"
for lang in en ru; do
  DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/tests/dialogs/dialogshots" "$out" "$lang" >/dev/null
done
echo "Pictures in $out"
