#!/usr/bin/env bash
# Renders every page of the main window, in English and Russian, under Xvfb into PNG files.
# Usage: scripts/screenshot-pages.sh [output folder]   (default: build-tests/screenshots)
# SCALE=2 renders them at 200 % on a 1280x800 screen. BUILD_DIR picks the build folder (default:
# build-tests).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" xvfb xauth fonts-dejavu-core
build="${BUILD_DIR:-$root/build-tests}"
out="${1:-$build/screenshots}"
mkdir -p "$out"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target page_screenshots verdalo_lang
cmake --build "$build" -j2 --target verdalo_lang
scale="${SCALE:-1}"
screen=1024x768x24
[ "$scale" = 1 ] || screen=1280x800x24
for lang in en ru; do
  # The catalogue is made in a temporary data folder by the program itself.
  QT_SCALE_FACTOR="$scale" xvfb-run -a -s "-screen 0 $screen" \
    "$build/tests/views/page_screenshots" "$out" "$lang" "$build/bin/Lang"
done
ls "$out"
