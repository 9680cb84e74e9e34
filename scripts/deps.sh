#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only when some are missing.
# Usage: scripts/deps.sh [extra packages...]
set -euo pipefail
packages=(cmake g++ make pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n qt6-5compat-dev
  libgl-dev libsqlite3-dev libudev-dev libblkid-dev libzstd-dev libxxhash-dev libarchive-dev
  libexiv2-dev libtag1-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libpoppler-qt6-dev
  qt6-image-formats-plugins "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
