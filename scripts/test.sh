#!/usr/bin/env bash
# Builds Verdalo with its tests and benchmarks and runs every test headless through CTest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# sqlite3 checks the schema; the volume tools make the FAT, exFAT, NTFS, ISO 9660 and UDF images
# whose serials the volume prober reads; dbus-daemon runs the private session bus of the saved files
# page test; clang-format checks the formatting; the install test validates the desktop entry and the
# AppStream file and answers the first-start question of the installed program on an Xvfb display;
# xxhsum (xxhash) is what the file checksums are compared with; bsdtar (libarchive-tools) and zip
# make the archives the archive reader's tests list.
"$root/scripts/deps.sh" sqlite3 dosfstools mtools exfatprogs ntfs-3g genisoimage udftools dbus-daemon clang-format \
  desktop-file-utils appstream xvfb xauth xdotool xxhash libarchive-tools zip
# Formatting first: it takes a second and fails the run like a failing test.
if command -v clang-format >/dev/null 2>&1; then
  "$root/scripts/check-format.sh"
else
  echo "clang-format is not installed: formatting not checked."
fi
build="$root/build-tests"
. "$root/scripts/compiler-cache.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERDALO_TESTS=ON -DVERDALO_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
