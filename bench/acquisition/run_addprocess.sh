#!/usr/bin/env bash
# Installs the reference tools of bench_addprocess (find, ncdu, gdu) and runs it on the tree given,
# or on two hard-linked copies of /usr without one.
# Usage: bench/acquisition/run_addprocess.sh BUILD_DIR [--rounds N] [TREE]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:?build folder}"
shift
"$root/scripts/deps.sh" findutils ncdu gdu
cmake --build "$build" --target bench_addprocess -j2
exec "$build/bench/acquisition/bench_addprocess" "$@"
