#!/bin/sh
# Builds the media details decoder fuzzer with clang and runs it for a bounded time.
#
#   scripts/run-fuzz-media.sh SECONDS
#
# The fuzzer writes its own seeds (sound encodings of each kind). The growing corpus, crash files
# and the log go to fuzz-corpus/media (ignored by git) unless VERDALO_FUZZ_CORPUS names another
# folder; the build goes to ../build-fuzz unless VERDALO_FUZZ_BUILD names another. Exits non-zero
# when the fuzzer found a crash, a leak or a hang; the input is left as crash-*, leak-* or
# timeout-* in the corpus folder's artifacts/.
set -eu

seconds=${1:?usage: run-fuzz-media.sh SECONDS}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${VERDALO_FUZZ_BUILD:-$(dirname "$repo")/build-fuzz}
work=${VERDALO_FUZZ_CORPUS:-$repo/fuzz-corpus/media}

"$repo/scripts/deps.sh" clang
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVERDALO_FUZZ=ON -DVERDALO_TESTS=OFF -DVERDALO_BENCH=OFF
fi
cmake --build "$build" --target fuzz_mediadetails -j2

mkdir -p "$work/corpus" "$work/seeds" "$work/artifacts"
# One worker at low priority: the machine is shared. The largest input is a whole reply.
VERDALO_FUZZ_SEEDS="$work/seeds" nice -n 15 "$build/fuzz/fuzz_mediadetails" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=400000 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
    "$work/corpus" "$work/seeds" 2>&1 | tee "$work/last-run.log"
# The pipe hides the fuzzer's status in plain sh; the log tells whether it stopped on a finding.
if grep -q -E '^==[0-9]+==ERROR|^SUMMARY: |ALARM: working on the last Unit|deadly signal' "$work/last-run.log"; then
    exit 1
fi
