#!/bin/bash
# Fails when a C++ source file of the repository differs from what clang-format makes of it
# with the repository's .clang-format, and names the files. Installs clang-format (Debian
# package) when it is missing. To fix: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends clang-format
fi
# The sources of every folder of the repository; build trees are not sources.
mapfile -t files < <(find . -path './build*' -prune -o -path './.git' -prune -o \
                          -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
unformatted=()
for f in "${files[@]}"; do
  clang-format --style=file --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if ((${#unformatted[@]})); then
  echo "check-format: ${#unformatted[@]} file(s) differ from clang-format:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
