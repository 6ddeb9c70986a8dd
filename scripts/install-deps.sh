#!/usr/bin/env bash
# Installs the Debian packages ARVEN needs, if any is missing:
#   scripts/install-deps.sh run    to build and run the window program and the three tools (./run)
#   scripts/install-deps.sh        the same and everything the tests need (./test)
set -euo pipefail
# Building and running arven, arven-analyze, arven-optimize and arven-sheet.
run_packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev console-data zlib1g-dev libcups2-dev
  librsvg2-bin imagemagick gzip man-db nec2c
  libplplot-dev plplot-driver-cairo
  libnlopt-cxx-dev libcairo2-dev libpango1.0-dev libpaper-dev libpaper-utils libcli11-dev
  libopenmpi-dev openmpi-bin
  fonts-dejavu-core
)
# The tests besides: GoogleTest, the checking tree (clang and its sanitizers), a private print
# scheduler, a private X server, the package checks, file systems made and mounted by the tests.
test_packages=(
  libgtest-dev
  cups-daemon cups-client cups-filters ghostscript poppler-utils
  xvfb xauth xdotool x11-utils
  clang libclang-rt-14-dev ccache lld
  desktop-file-utils appstream lintian dpkg-dev file
  e2fsprogs strace util-linux exfat-fuse exfatprogs
)
case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/install-deps.sh [run|test]" >&2; exit 2 ;;
esac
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
