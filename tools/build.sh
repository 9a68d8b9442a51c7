#!/usr/bin/env bash
# Installs what is missing, configures and builds into ./build (or $WH_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WH_BUILD_DIR:-$root/build}
bash "$root/tools/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja ${WH_CMAKE_ARGS:-}
fi
start=$(date +%s)
cmake --build "$build" "$@"
echo "build time: $(( $(date +%s) - start )) s"
