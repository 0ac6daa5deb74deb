#!/bin/bash
# Sets up, builds and starts the program. Without an installation the settings file lives
# in build/system (TARNWICK95_SYSTEM_DIR), so the real system directory is never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
mkdir -p build/system
export TARNWICK95_SYSTEM_DIR="${TARNWICK95_SYSTEM_DIR:-$PWD/build/system}"
exec ./build/tarnwick95 "$@"
