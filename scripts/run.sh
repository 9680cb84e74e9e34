#!/usr/bin/env bash
# Builds Verdalo and starts it. On first use it creates a default data folder (with its Base
# folder) in the user's data home and names it in build/bin/path.ini; an existing path.ini is kept.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERDALO_TESTS=OFF -DVERDALO_BENCH=OFF >/dev/null
cmake --build "$build" --target verdalo verdalo_lang -j"$(nproc)"
ini="$build/bin/path.ini"
if [ ! -e "$ini" ]; then
  data="${XDG_DATA_HOME:-$HOME/.local/share}/Verdalo"
  mkdir -p "$data/Base"
  printf '%s/' "$data" > "$ini"
  echo "Data folder: $data (named in $ini)"
fi
exec "$build/bin/verdalo"
