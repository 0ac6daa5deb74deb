#!/bin/bash
# Installs what is missing (Debian packages), then configures and builds into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n libmount-dev
          libblkid-dev libgl-dev libgtest-dev googletest libbenchmark-dev xdg-utils libqt6svg6
          e2fsprogs dosfstools exfatprogs exfat-fuse util-linux clang-format fonts-dejavu-core
          libfuse3-dev fuse3 libssl-dev trash-cli)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
