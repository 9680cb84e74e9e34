#!/bin/sh
# Builds the search index file fuzzer with clang and runs it for a bounded time.
#
#   scripts/run-fuzz-index.sh SECONDS
#
# The seeds are an index file that a normal build's `verdalo` (VERDALO_BUILD, default build/ in the
# repository) writes for a small catalogue of this repository's own sources and of a folder of
# archives (bsdtar and zip, when installed), with the byte that picks the whole-file reader in
# front, and the texts and links unpacked from it; without that build the fuzzer starts from
# nothing. The
# growing corpus, crash files and the log go to fuzz-corpus/index (ignored by git) unless
# VERDALO_FUZZ_CORPUS names another folder; the fuzz build goes to ../build-fuzz unless
# VERDALO_FUZZ_BUILD names another. Exits non-zero when the fuzzer found a crash, a leak or a hang.
set -eu

seconds=${1:?usage: run-fuzz-index.sh SECONDS}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${VERDALO_FUZZ_BUILD:-$(dirname "$repo")/build-fuzz}
work=${VERDALO_FUZZ_CORPUS:-$repo/fuzz-corpus/index}

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVERDALO_FUZZ=ON -DVERDALO_TESTS=OFF -DVERDALO_BENCH=OFF
fi
cmake --build "$build" --target fuzz_searchindexfile -j2

mkdir -p "$work/corpus" "$work/seeds" "$work/artifacts"
verdalo=${VERDALO_BUILD:-$repo/build}/bin/verdalo
if [ -x "$verdalo" ]; then
    data=$(mktemp -d)
    trap 'rm -rf "$data"' EXIT
    mkdir -p "$data/Base"
    "$verdalo" --data "$data" add "$repo/engine" --name engine >/dev/null
    "$verdalo" --data "$data" add "$repo/tests" --name tests >/dev/null
    if command -v bsdtar >/dev/null && command -v zip >/dev/null; then
        packed=$data/packed
        mkdir -p "$packed/src/Докум" && echo a >"$packed/src/Докум/a.txt" && echo b >"$packed/src/b.log"
        (cd "$packed/src" && zip -qr ../p.zip . && bsdtar -czf ../p.tar.gz . && cp ../p.zip inner.zip \
            && bsdtar -cf ../nested.tar inner.zip)
        rm -rf "$packed/src"
        "$verdalo" --data "$data" add "$packed" --name packed --archives >/dev/null
    fi
    # Only content files whose time has settled get a part in the index file.
    touch -d '1 hour ago' "$data"/Base/*.db
    "$verdalo" --data "$data" search index >/dev/null
    { printf '\000'; cat "$data/Base/Verdalo.index"; } >"$work/seeds/catalogue.index"
    VERDALO_FUZZ_SPLIT=$work/seeds "$build/fuzz/fuzz_searchindexfile" "$work/seeds/catalogue.index" >/dev/null 2>&1
fi

nice -n 15 "$build/fuzz/fuzz_searchindexfile" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
    "$work/corpus" "$work/seeds" 2>&1 | tee "$work/last-run.log"
if grep -q -E '^==[0-9]+==ERROR|^SUMMARY: |ALARM: working on the last Unit|deadly signal' "$work/last-run.log"; then
    exit 1
fi
