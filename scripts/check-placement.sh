#!/bin/bash
# Where the windows stand on a plain X server (Xvfb) with a window manager: the main window
# dragged by its title bar, ended and started again three times over, and dialogs and the
# mask prompt opened three times each, must stand where they stood. Needs a built tree
# (build/tests/placement_check).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib-xvfb.sh
install_missing xvfb openbox x11-utils xdotool

start_xvfb
start_openbox
echo "== window placement, window manager openbox"
status=0
QT_QPA_PLATFORM=xcb ./build/tests/placement_check || status=$?
kill "$MANAGER_PID" 2>/dev/null || true
exit "$status"
