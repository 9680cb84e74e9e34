#!/usr/bin/env bash
# Installs the reference tools of bench_commandline (plocate, grep) and runs it.
# Usage: bench/engine/run_commandline.sh BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:?build folder}"
"$root/scripts/deps.sh" plocate grep coreutils
cmake --build "$build" --target bench_commandline -j2
exec "$build/bench/engine/bench_commandline"
