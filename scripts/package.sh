#!/usr/bin/env bash
# Builds the Debian package kestrova_<version>_amd64.deb: an optimised build without tests or
# benchmarks in build-package/, then CPack (dist/CMakeLists.txt), which installs the game
# under /usr in a staging folder and finds the library dependencies with dpkg-shlibdeps.
# Prints the package's path. Install it with: apt install ./build-package/package/kestrova_…deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh

build=${1:-build-package}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTROVA_TESTS=OFF -DKESTROVA_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build/package" >/dev/null
ls "$PWD/$build"/package/kestrova_*_amd64.deb
