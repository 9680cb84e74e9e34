#!/bin/sh
# Builds the photo and audio reader fuzzer with clang and runs it for a bounded time.
#
#   scripts/run-fuzz-mediaphotoaudio.sh SECONDS [photo|audio]
#
# With "photo" or "audio" only that reader is fuzzed, from its own seeds; without, both, the first
# byte of each input choosing. The seeds are small pictures made with convert and tagged with
# exiftool (one with a camera thumbnail) and short sounds made with ffmpeg, made here. The
# growing corpus, crash files and the log go to fuzz-corpus/mediaphotoaudio-WHICH (ignored by git)
# unless VERDALO_FUZZ_CORPUS names another folder; the build goes to ../build-fuzz unless
# VERDALO_FUZZ_BUILD names another. VERDALO_FUZZ_TIMEOUT sets the seconds one input may take
# before it counts as a hang (10; more on a machine busy with other work). Exits non-zero when the fuzzer found a crash, a leak or a hang;
# the input is left as crash-*, leak-* or timeout-* in the corpus folder's artifacts/.
set -eu

seconds=${1:?usage: run-fuzz-mediaphotoaudio.sh SECONDS [photo|audio]}
which=${2:-both}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${VERDALO_FUZZ_BUILD:-$(dirname "$repo")/build-fuzz}
work=${VERDALO_FUZZ_CORPUS:-$repo/fuzz-corpus/mediaphotoaudio-$which}

"$repo/scripts/deps.sh" clang imagemagick libimage-exiftool-perl ffmpeg
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVERDALO_FUZZ=ON -DVERDALO_TESTS=OFF -DVERDALO_BENCH=OFF
fi
cmake --build "$build" --target fuzz_mediaphotoaudio -j2

mkdir -p "$work/corpus" "$work/seeds" "$work/artifacts"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A seed is the file with the byte that picks its reader before it: even for photo, odd for audio.
seed() {
    { printf "$1"; cat "$2"; } > "$work/seeds/$(basename "$2")"
}

if [ "$which" != audio ]; then
    for ext in jpg png tif webp heic gif; do
        convert -size 48x32 gradient:white-navy "$tmp/p.$ext"
        exiftool -q -m -overwrite_original -Make=Зенит -Model=ЕТ -LensModel=Гелиос \
            "-DateTimeOriginal=2019:07:04 12:30:05" -OffsetTimeOriginal=+02:00 -GPSLatitude=33.85 \
            -GPSLatitudeRef=S -GPSLongitude=151.2 -GPSLongitudeRef=W -Orientation#=6 -ExposureTime=1/250 \
            -FNumber=2.8 -ISO=400 "-XMP-xmp:CreateDate=2018-05-06T07:08:09Z" "$tmp/p.$ext" || true
        seed '\000' "$tmp/p.$ext"
    done
    # A picture carrying a camera's thumbnail, for the embedded preview's path.
    convert -size 300x200 gradient:red-blue "$tmp/thumbed.jpg"
    convert -size 40x30 gradient:red-blue "$tmp/thumb.jpg"
    exiftool -q -m -overwrite_original "-ThumbnailImage<=$tmp/thumb.jpg" -Orientation#=3 "$tmp/thumbed.jpg"
    seed '\000' "$tmp/thumbed.jpg"
fi
if [ "$which" != photo ]; then
    for format in mp3:libmp3lame flac:flac ogg:libvorbis opus:libopus m4a:aac wav:pcm_s16le; do
        ext=${format%%:*}
        ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=8000:duration=0.1 \
            -c:a "${format#*:}" -metadata artist=Кино -metadata album=Группа -metadata title=Звезда \
            -metadata track=3 -metadata date=1988 -metadata genre=Rock "$tmp/a.$ext"
        seed '\001' "$tmp/a.$ext"
    done
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=sample_rate=8000:duration=0.1 -c:a libmp3lame \
        -write_id3v1 1 -id3v2_version 3 -metadata artist=Кино "$tmp/v1.mp3"
    seed '\001' "$tmp/v1.mp3"
fi

only=
[ "$which" = both ] || only=$which
# One worker at low priority: the machine is shared.
VERDALO_FUZZ_ONLY=$only nice -n 15 "$build/fuzz/fuzz_mediaphotoaudio" \
    -max_total_time="$seconds" -timeout="${VERDALO_FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
    "$work/corpus" "$work/seeds" 2>&1 | tee "$work/last-run.log"
# The pipe hides the fuzzer's status in plain sh; the log tells whether it stopped on a finding.
if grep -q -E '^==[0-9]+==ERROR|^SUMMARY: |ALARM: working on the last Unit|deadly signal' "$work/last-run.log"; then
    exit 1
fi
