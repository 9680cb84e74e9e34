#!/bin/sh
# Builds the video and PDF reader fuzzer with clang and runs it for a bounded time.
#
#   scripts/run-fuzz-videopdf.sh SECONDS [video|pdf]
#
# The fuzzer's first byte picks the reader (even: video, odd: PDF). The seeds are tiny films ffmpeg
# makes in each container the reader is meant for, and small PDFs written here; with "video" or
# "pdf" only that half's seeds are given, so that a run spends its time on one reader. The growing
# corpus, crash files and the log go to fuzz-corpus/videopdf-HALF (ignored by git) unless
# VERDALO_FUZZ_CORPUS names another folder; the build goes to ../build-fuzz unless
# VERDALO_FUZZ_BUILD names another. Exits non-zero when the fuzzer found a crash, a leak or a hang;
# the input is left as crash-*, leak-* or timeout-* in the corpus folder's artifacts/.
set -eu

seconds=${1:?usage: run-fuzz-videopdf.sh SECONDS [video|pdf]}
half=${2:-both}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${VERDALO_FUZZ_BUILD:-$(dirname "$repo")/build-fuzz}
work=${VERDALO_FUZZ_CORPUS:-$repo/fuzz-corpus/videopdf-$half}

"$repo/scripts/deps.sh" clang ffmpeg
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVERDALO_FUZZ=ON -DVERDALO_TESTS=OFF -DVERDALO_BENCH=OFF
fi
cmake --build "$build" --target fuzz_mediavideopdf -j2

mkdir -p "$work/corpus" "$work/seeds" "$work/artifacts"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# seed KIND FILE: the file behind the byte that picks its reader.
seed() {
    { printf "$1"; cat "$2"; } > "$work/seeds/$(basename "$2").seed"
}

if [ "$half" != pdf ]; then
    src="-f lavfi -i testsrc=duration=1:size=64x48:rate=5 -f lavfi -i sine=duration=1"
    meta="-metadata title=Фильм -metadata creation_time=2019-07-04T12:30:05Z"
    # shellcheck disable=SC2086
    {
        ffmpeg -v error -nostdin -y $src -c:v libx264 -c:a aac $meta "$tmp/a.mp4"
        ffmpeg -v error -nostdin -y $src -c:v libx264 -c:a libvorbis $meta "$tmp/a.mkv"
        ffmpeg -v error -nostdin -y $src -c:v libvpx -c:a libopus $meta "$tmp/a.webm"
        ffmpeg -v error -nostdin -y $src -c:v mpeg4 -c:a libmp3lame $meta "$tmp/a.avi"
        ffmpeg -v error -nostdin -y $src -c:v mpeg4 -c:a aac $meta "$tmp/a.mov"
        ffmpeg -v error -nostdin -y $src -c:v mpeg2video -c:a mp2 "$tmp/a.ts"
        ffmpeg -v error -nostdin -y -i "$tmp/a.mp4" -c copy -metadata:s:v:0 rotate=90 "$tmp/turned.mp4"
        ffmpeg -v error -nostdin -y -f lavfi -i sine=duration=1 -c:a aac "$tmp/sound.mp4"
    }
    for f in "$tmp"/*.mp4 "$tmp"/*.mkv "$tmp"/*.webm "$tmp"/*.avi "$tmp"/*.mov "$tmp"/*.ts; do
        seed '\000' "$f"
    done
fi

# pdf FILE OBJECT...: a PDF of the objects numbered from 1, with its cross-reference table.
pdf() {
    out=$1
    shift
    printf '%%PDF-1.4\n' > "$out"
    n=1
    offsets=
    for object in "$@"; do
        offsets="$offsets $(wc -c < "$out")"
        printf '%d 0 obj\n%s\nendobj\n' "$n" "$object" >> "$out"
        n=$((n + 1))
    done
    xref=$(wc -c < "$out")
    printf 'xref\n0 %d\n0000000000 65535 f \n' "$n" >> "$out"
    for offset in $offsets; do
        printf '%010d 00000 n \n' "$offset" >> "$out"
    done
    printf 'trailer\n<< /Size %d /Root 1 0 R /Info 3 0 R >>\nstartxref\n%d\n%%%%EOF\n' "$n" "$xref" >> "$out"
}

if [ "$half" != video ]; then
    drawing='0.1 0.1 0.6 rg 20 20 200 300 re f BT /F1 24 Tf 40 400 Td (Hello) Tj ET'
    font='/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>'
    pdf "$tmp/a.pdf" '<< /Type /Catalog /Pages 2 0 R >>' \
        '<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 >>' \
        "<< /Title <FEFF041E0442044704511442> /Author (Anna) /CreationDate (D:20190704123005+02'00') >>" \
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] $font /Contents 5 0 R >>" \
        "<< /Length ${#drawing} >>
stream
$drawing
endstream" \
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] /Rotate 90 $font /Contents 5 0 R >>"
    pdf "$tmp/empty.pdf" '<< /Type /Catalog /Pages 2 0 R >>' '<< /Type /Pages /Kids [] /Count 0 >>' '<< >>'
    for f in "$tmp"/*.pdf; do
        seed '\001' "$f"
    done
fi

# One worker at low priority: the machine is shared. The suppressions name the libraries' own
# process-wide caches, not leaks of the readers. Any single input that takes over 20 s counts
# as a hang; the readers give up on their own after a few seconds.
LSAN_OPTIONS=suppressions="$repo/fuzz/lsan-videopdf.supp" nice -n 15 "$build/fuzz/fuzz_mediavideopdf" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=262144 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
    "$work/corpus" "$work/seeds" 2>&1 | tee "$work/last-run.log"
# The pipe hides the fuzzer's status in plain sh; the log tells whether it stopped on a finding.
if grep -q -E '^==[0-9]+==ERROR|^SUMMARY: |ALARM: working on the last Unit|deadly signal' "$work/last-run.log"; then
    exit 1
fi
