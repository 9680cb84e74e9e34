#!/usr/bin/env bash
# Installs the reference tool of bench_checksums (xxhsum, Debian's xxhash) and runs it on the tree
# given, or on its own generated tree without one.
# Usage: bench/acquisition/run_checksums.sh BUILD_DIR [--rounds N] [--readers N] [TREE]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:?build folder}"
shift
"$root/scripts/deps.sh" xxhash
cmake --build "$build" --target bench_checksums -j2
exec "$build/bench/acquisition/bench_checksums" "$@"
