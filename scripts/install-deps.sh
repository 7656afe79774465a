#!/usr/bin/env bash
# Installs the Debian packages JUDEX needs. Safe to run again.
#   install-deps.sh        what building, running and testing need
#   install-deps.sh run    only what building and running need (scripts/run.sh)
set -euo pipefail
# nlohmann-json3-dev: the JSON reader of judex-import (header only); libpugixml-dev and libzip-dev:
# its readers of the courts' decision files (XML in ZIPs); libxxhash-dev: the hash of the search
# index, compiled in (no library at run time).
build_and_run=(
  build-essential cmake pkg-config
  libsdl2-dev libcups2-dev libpng-dev libfreetype-dev fonts-pc nlohmann-json3-dev
  libpugixml-dev libzip-dev libxxhash-dev
)
# clang-format (14 on Debian 12): the test command checks the formatting of the tree; clang and
# its runtime build the fuzz targets; pandoc and the citation styles read judex-export --csl;
# libsqlite3-dev: the search benchmark measures the index beside SQLite's FTS5.
tests=(
  clang-format clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  python3 dpkg-dev
  xvfb xdotool x11-xkb-utils x11-apps x11-utils openbox netpbm libx11-dev
  cups cups-client cups-bsd
  pandoc citation-style-language-styles
)
packages=("${build_and_run[@]}")
if [ "${1:-}" != run ]; then
  packages+=("${tests[@]}")
fi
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
