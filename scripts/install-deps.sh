#!/usr/bin/env bash
# Installs the Debian packages ARVEN needs to build, run and test, if any is missing.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config libgtest-dev
  libsdl2-dev console-data zlib1g-dev libcups2-dev
  cups-daemon cups-client cups-filters ghostscript poppler-utils
  xvfb xauth xdotool imagemagick nec2c
  x11-utils
  libplplot-dev plplot-driver-cairo
  clang libclang-rt-14-dev ccache lld
  librsvg2-bin gzip desktop-file-utils appstream lintian dpkg-dev man-db file
  libnlopt-cxx-dev libcairo2-dev libpango1.0-dev libpaper-dev libpaper-utils libcli11-dev
  e2fsprogs strace util-linux exfat-fuse exfatprogs
  libopenmpi-dev openmpi-bin
  fonts-dejavu-core
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
