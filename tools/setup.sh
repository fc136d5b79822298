#!/usr/bin/env bash
# Installs what the build, the game and the tests need on Debian 12, when it is missing.
set -euo pipefail
# lld, LLVM's linker, links the many test and fuzz programs several times faster than the
# default linker (the build uses it where it is installed).
packages=(
  build-essential g++ cmake ninja-build ccache pkg-config make
  clang libclang-rt-14-dev lld
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libpng-dev libepoxy-dev libvorbis-dev libx11-dev
  zlib1g-dev libzstd-dev
  nlohmann-json3-dev libpugixml-dev libcurl4-openssl-dev
  libfreetype-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
