#!/bin/bash
# Sets up, builds and runs the whole test suite through CTest (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j2
