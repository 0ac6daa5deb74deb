#!/bin/bash
# Sets up, builds and starts the program. The uninstalled program keeps its settings, drive
# map and autostart entry in build/system (TARNWICK95_SYSTEM_DIR), so the user's own
# ~/.config/tarnwick95 is never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
mkdir -p -m 0700 build/system
export TARNWICK95_SYSTEM_DIR="${TARNWICK95_SYSTEM_DIR:-$PWD/build/system}"
exec ./build/tarnwick95 "$@"
