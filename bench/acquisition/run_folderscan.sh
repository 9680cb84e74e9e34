#!/usr/bin/env bash
# Installs the reference tools of bench_folderscan (find, ncdu) and runs it on the tree given, or
# on its own generated tree without one.
# Usage: bench/acquisition/run_folderscan.sh BUILD_DIR [--distinct-times] [--rounds N] [--readers N] [TREE]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:?build folder}"
shift
"$root/scripts/deps.sh" findutils ncdu
cmake --build "$build" --target bench_folderscan -j2
exec "$build/bench/acquisition/bench_folderscan" "$@"
