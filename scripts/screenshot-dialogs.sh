#!/usr/bin/env bash
# Takes a picture of every dialog in English and in Russian under a virtual X server.
# Usage: scripts/screenshot-dialogs.sh [output folder]   (default: <build>/screenshots)
# BUILD_DIR picks the build folder (default: build-tests, the one scripts/test.sh uses); SCALE=2
# takes them at 200 % on a 1280x800 screen under a window manager, as whole-screen pictures, so that
# the title bar and the dialog's place on the screen show.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" xvfb
build="${BUILD_DIR:-$root/build-tests}"
out="${1:-$build/screenshots}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERDALO_TESTS=ON >/dev/null
cmake --build "$build" -j2 --target dialogshots verdalo_lang
display=":$((90 + RANDOM % 100))"
scale="${SCALE:-1}"
screen=1280x1024x24
[ "$scale" = 1 ] || screen=1280x800x24
Xvfb "$display" -screen 0 "$screen" -nolisten tcp &
xvfb=$!
wm=
trap 'kill $wm "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
whole=()
if [ "$scale" != 1 ] && command -v openbox >/dev/null; then
  DISPLAY="$display" openbox &
  wm=$!
  sleep 1
  whole=(VERDALO_SHOT_SCREEN=1)
fi
mkdir -p "$out"
for lang in en ru; do
  env DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" "${whole[@]}" \
    "$build/tests/dialogs/dialogshots" "$out" "$lang" >/dev/null
done
echo "Pictures in $out"
