#!/bin/bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs each for a fixed
# number of inputs, starting from its seed corpus in fuzz/corpus/ (new inputs the fuzzer
# keeps go to fuzz-runs/, never into the repository). A crash, leak, sanitizer finding or
# broken rule stops the script with the input that caused it.
# FUZZ_RUNS sets the number of inputs per target (default 20000).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib-xvfb.sh
install_missing clang libclang-rt-14-dev
runs=${FUZZ_RUNS:-20000}

CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNWICK95_FUZZ=ON -DTARNWICK95_TESTS=OFF >/dev/null
cmake --build build-fuzz --target fuzzers

for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  mkdir -p "fuzz-runs/$name"
  log="fuzz-runs/$name.log"
  echo "== fuzz_$name: $runs inputs"
  if ! ./build-fuzz/fuzz/fuzz_"$name" -runs="$runs" -max_len=4096 -timeout=10 -seed=1 \
       -artifact_prefix="fuzz-runs/$name-" "fuzz-runs/$name" "$corpus" >"$log" 2>&1; then
    tail -40 "$log"
    echo "fuzz_$name found a fault; the input is in fuzz-runs/$name-*" >&2
    exit 1
  fi
  grep -E '^Done [0-9]+ runs' "$log"
done
