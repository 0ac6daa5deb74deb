#!/bin/bash
# Opens every pop-up menu, submenu and drop-down list of the program on a plain X server
# (Xvfb), first without and then with a window manager, and fails when one of them shows all
# one colour (drawn black, or not drawn) or when the main menu does not fit the window. Needs
# a built tree (build/tests/popup_check). POPUP_CHECK_SAVE=FOLDER keeps every capture.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib-xvfb.sh
install_missing xvfb openbox x11-utils

run_check() {
  echo "== pop-ups, $1"
  QT_QPA_PLATFORM=xcb ./build/tests/popup_check
}

start_xvfb
run_check "no window manager"

start_openbox
run_check "window manager openbox"
kill "$MANAGER_PID" 2>/dev/null || true
