#!/bin/sh
# Builds the archive reader fuzzer with clang and runs it for a bounded time.
#
#   scripts/run-fuzz-archive.sh SECONDS
#
# The seeds are small archives of every format bsdtar and zip write (libarchive-tools, zip),
# made here. The growing corpus, crash files and the log go to fuzz-corpus/archive (ignored by
# git) unless VERDALO_FUZZ_CORPUS names another folder; the build goes to ../build-fuzz unless
# VERDALO_FUZZ_BUILD names another. Exits non-zero when the fuzzer found a crash, a leak or a hang;
# the input is left as crash-*, leak-* or timeout-* in the corpus folder's artifacts/.
set -eu

seconds=${1:?usage: run-fuzz-archive.sh SECONDS}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${VERDALO_FUZZ_BUILD:-$(dirname "$repo")/build-fuzz}
work=${VERDALO_FUZZ_CORPUS:-$repo/fuzz-corpus/archive}

"$repo/scripts/deps.sh" clang libarchive-tools zip
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVERDALO_FUZZ=ON -DVERDALO_TESTS=OFF -DVERDALO_BENCH=OFF
fi
cmake --build "$build" --target fuzz_archivereader -j2

mkdir -p "$work/corpus" "$work/seeds" "$work/artifacts"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/d/sub"
printf 'hello' > "$tree/a.txt"
printf 'bee' > "$tree/d/b.txt"
printf 'sea' > "$tree/d/sub/c.txt"
(
    cd "$tree"
    bsdtar -cf "$work/seeds/t.tar" a.txt d
    bsdtar -czf "$work/seeds/t.tar.gz" a.txt d
    bsdtar -cJf "$work/seeds/t.tar.xz" a.txt d
    bsdtar --zstd -cf "$work/seeds/t.tar.zst" a.txt d
    bsdtar --format zip -cf "$work/seeds/t.zip" a.txt d
    bsdtar --format 7zip -cf "$work/seeds/t.7z" a.txt d
    bsdtar --format cpio -cf "$work/seeds/t.cpio" a.txt d
    bsdtar --format iso9660 -cf "$work/seeds/t.iso" a.txt d
    bsdtar --format xar -cf "$work/seeds/t.xar" a.txt d
    bsdtar --format ar -cf "$work/seeds/t.ar" a.txt
    zip -q -P secret "$work/seeds/locked.zip" a.txt
    cp "$work/seeds/t.zip" inner.zip
    bsdtar -czf "$work/seeds/nested.tar.gz" inner.zip a.txt
)

# One worker at low priority: the machine is shared. Any single input that takes over 10 s counts
# as a hang.
nice -n 15 "$build/fuzz/fuzz_archivereader" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
    "$work/corpus" "$work/seeds" 2>&1 | tee "$work/last-run.log"
# The pipe hides the fuzzer's status in plain sh; the log tells whether it stopped on a finding.
if grep -q -E '^==[0-9]+==ERROR|^SUMMARY: |ALARM: working on the last Unit|deadly signal' "$work/last-run.log"; then
    exit 1
fi
