#!/usr/bin/env bash
# Builds Verdalo and starts it from build/bin. The data folder is found as for an installed program; on
# the first start the program itself offers to create the default one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build"
. "$root/scripts/compiler-cache.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERDALO_TESTS=OFF -DVERDALO_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --target verdalo verdalo_lang -j"$(nproc)"
exec "$build/bin/verdalo"
