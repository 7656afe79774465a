#!/usr/bin/env bash
# Installs the Debian packages JUDEX needs to build, run and test. Safe to run again.
set -euo pipefail
# clang-format (14 on Debian 12): the test command checks the formatting of the tree.
packages=(
  build-essential cmake pkg-config clang-format clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libcups2-dev libpng-dev libfreetype-dev fonts-pc
  xvfb xdotool x11-xkb-utils x11-apps netpbm libx11-dev
  cups cups-client cups-bsd
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
