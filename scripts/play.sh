#!/usr/bin/env bash
# Builds Kestrova (optimised) and starts it in the ready working directory build/run, with the
# script's arguments (--record FILE, --play FILE or --timedemo FILE, --level DIR or --island SEED;
# FILE and DIR relative to build/run).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKESTROVA_TESTS=OFF -DKESTROVA_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
cd build/run
exec ../kestrova "$@"
