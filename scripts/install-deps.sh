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
  libhdf5-dev python3-h5py python3-numpy
)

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
