#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer in
# /work/build-asan (or the folder given) and runs it headless; any report fails the test that
# made it. Usage: scripts/asan-tests.sh [build folder]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-/work/build-asan}

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERDALO_ASAN=ON \
  -DVERDALO_TESTS=ON -DVERDALO_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build_dir" -j2

# Leaks inside Qt's and the system's own libraries are silenced by cmake/lsan.supp; ours are not.
# No strict_string_checks: X11 keyboard code hands strndup counted strings without a terminator,
# which that check reads past.
export ASAN_OPTIONS="detect_leaks=1 abort_on_error=0 halt_on_error=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$source_dir/cmake/lsan.supp print_suppressions=0 ${LSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
cd "$build_dir"
ctest --output-on-failure -j2 --timeout 1200
