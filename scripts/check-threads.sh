#!/bin/bash
# Builds the logic and its Qt-free test programs with ThreadSanitizer into build-tsan/ and
# runs them; any data race or lock-order report fails the run. (The window tests are left
# out: Qt's own libraries are not built for ThreadSanitizer. It cannot share a build with
# AddressSanitizer, hence a folder of its own.)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh >/dev/null
programs=(platform core drives details watcher cleaner config cli)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK95_TSAN=ON \
  >/dev/null
cmake --build build-tsan --target zoderarodev "${programs[@]/#/test_}"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
failed=()
for p in "${programs[@]}"; do
  echo "check-threads: test_$p"
  ./build-tsan/tests/"test_$p" --gtest_brief=1 || failed+=("test_$p")
done
if ((${#failed[@]})); then
  echo "check-threads: failed under ThreadSanitizer: ${failed[*]}" >&2
  exit 1
fi
echo "check-threads: ${#programs[@]} test programs clean under ThreadSanitizer"
