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
openbox >/dev/null 2>&1 &
manager=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
echo "== window placement, window manager openbox"
status=0
QT_QPA_PLATFORM=xcb ./build/tests/placement_check || status=$?
kill "$manager" 2>/dev/null || true
exit "$status"
