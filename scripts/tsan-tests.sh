#!/usr/bin/env bash
# Builds the engine and acquisition tests (the catalogue's worker threads, the scanner and its
# folder readers) with ThreadSanitizer in /work/build-tsan (or the folder given) and runs them; any
# report fails the run. Usage: scripts/tsan-tests.sh [build folder]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-/work/build-tsan}
compiler_c=${CC:-clang}
compiler_cxx=${CXX:-clang++}

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERDALO_TSAN=ON \
  -DVERDALO_BENCH=OFF -DCMAKE_C_COMPILER="$compiler_c" -DCMAKE_CXX_COMPILER="$compiler_cxx" >/dev/null
targets=$(sed -n 's/^verdalo_test(\(tst_[a-z_]*\) .*$/\1/p' "$source_dir/tests/engine/CMakeLists.txt" \
  "$source_dir/tests/acquisition/CMakeLists.txt")
# shellcheck disable=SC2086
cmake --build "$build_dir" --target $targets -j2

export TSAN_OPTIONS="suppressions=$source_dir/cmake/tsan.supp halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
cd "$build_dir"
# The kill test starts and kills a child process dozens of times; clang 14's ThreadSanitizer aborts
# in its own fork handling there. What it tests is files after a kill, not threads.
ctest -L 'engine|acquisition' -E '^tst_killsafety$' --output-on-failure
