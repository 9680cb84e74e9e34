#!/usr/bin/env bash
# Builds the Debian package of Verdalo into build-deb/ (verdalo_<version>_<arch>.deb) and prints its path.
# Install it with: apt-get install ./build-deb/verdalo_*.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# dpkg-shlibdeps (dpkg-dev) works out the package's library dependencies.
"$root/scripts/deps.sh" dpkg-dev
build="$root/build-deb"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVERDALO_TESTS=OFF -DVERDALO_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
cpack -G DEB >/dev/null
ls "$build"/verdalo_*.deb
