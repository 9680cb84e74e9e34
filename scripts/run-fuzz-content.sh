#!/bin/sh
# Builds the content file fuzzer with clang and runs it for a bounded time.
#
#   scripts/run-fuzz-content.sh SECONDS
#
# The fuzzer writes a disk's content file from each input (mostly rows, see
# fuzz/fuzz_contentfile.cpp) and runs an update's readers on it. Its seeds come from its own
# encoder (VERDALO_FUZZ_SEEDS): the sound tree it compares against, odd rows, missing tables and
# columns, deep and looping folder chains, and whole files for the raw-bytes modes. The growing
# corpus, crash files and the log go to fuzz-corpus/content (ignored by git) unless
# VERDALO_FUZZ_CORPUS names another folder; the build goes to ../build-fuzz-content unless
# VERDALO_FUZZ_BUILD names another. Exits non-zero when the fuzzer found a crash, a leak or a hang;
# the input is left as crash-*, leak-* or timeout-* in the corpus folder's artifacts/.
set -eu

seconds=${1:?usage: run-fuzz-content.sh SECONDS}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${VERDALO_FUZZ_BUILD:-$(dirname "$repo")/build-fuzz-content}
work=${VERDALO_FUZZ_CORPUS:-$repo/fuzz-corpus/content}

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVERDALO_FUZZ=ON -DVERDALO_TESTS=OFF -DVERDALO_BENCH=OFF
fi
cmake --build "$build" --target fuzz_contentfile -j2

mkdir -p "$work/corpus" "$work/seeds" "$work/artifacts"
# The fuzzer's files go to a folder of their own, which a run that stops on a finding leaves behind.
rm -rf "$work/tmp"
mkdir -p "$work/tmp"
export TMPDIR="$work/tmp"
VERDALO_FUZZ_SEEDS="$work/seeds" "$build/fuzz/fuzz_contentfile"

# One process (no -jobs, which would move the output to fuzz-N.log) at low priority: the machine
# is shared. A raw file of a few SQLite pages fits in 64 KiB; a chain of folders makes many rows
# from a few bytes. Any single input that takes over 10 s counts as a hang.
nice -n 15 "$build/fuzz/fuzz_contentfile" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
    "$work/corpus" "$work/seeds" 2>&1 | tee "$work/last-run.log"
# The pipe hides the fuzzer's status in plain sh; the log tells whether it stopped on a finding.
if grep -q -E '^==[0-9]+==ERROR|^SUMMARY: |ALARM: working on the last Unit|deadly signal' "$work/last-run.log"; then
    exit 1
fi
