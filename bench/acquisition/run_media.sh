#!/usr/bin/env bash
# Installs the tools bench_media makes its set with and compares against (ffmpeg, ffprobe, exiv2,
# vipsthumbnail, pdfinfo) and runs it; the set is kept in SET (default /tmp/verdalo-media-set) for
# the next run.
# Usage: bench/acquisition/run_media.sh BUILD_DIR [--quick] [--rounds N] [SET]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:?build folder}"
shift
"$root/scripts/deps.sh" ffmpeg exiv2 libvips-tools poppler-utils
cmake --build "$build" --target bench_media -j2
exec "$build/bench/acquisition/bench_media" "$@"
