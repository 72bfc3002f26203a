#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need; skips apt when
# every package is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev fonts-dejavu-core
  libgtest-dev libbenchmark-dev
  xvfb xauth libx11-dev libxtst-dev x11-utils
  dbus dbus-x11 at-spi2-core libatspi2.0-dev
  weston qt6-wayland  # the window native on Wayland, in Weston's headless compositor
  libwayland-dev qt6-base-private-dev  # the result panel's own Wayland surface
  dpkg-dev file lintian desktop-file-utils appstream man-db
  libhdf5-dev python3-h5py python3-numpy
  util-linux  # setpriv: the recording tests of a folder an ordinary user may not write
  hdf5-tools  # h5clear: a test follows the advice a recording that could not be closed gives
  libcomedi-dev  # the device library over comedi, for real boards
  libpq-dev postgresql  # the line's database: libpq, and a real server for its tests
  libfftw3-dev libeigen3-dev  # the board test: FFTs and fits
  libsqlite3-dev  # the station's results database
  poppler-utils  # the board test's PDF report read back in tests (pdftotext, pdfinfo)
  qemu-system-x86 busybox-static libcomedi0 python3  # guest tests: a kernel with the simulated board
  xdotool imagemagick  # scripts/screenshots.sh: the manual's pictures from the real program
)
# The stand-in built for 32-bit x86, for the tests of a library the loader passes over.
[ "$(dpkg --print-architecture)" = amd64 ] && packages+=(g++-multilib)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
