#!/usr/bin/env bash
# Builds a release build and starts the program with the stand-in device.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j"$(nproc)" --target ring-etest
exec build-release/bin/ring-etest
