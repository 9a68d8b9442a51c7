#!/usr/bin/env bash
# Builds everything without the precompiled header into ./build-nopch (or
# $WH_BUILD_DIR), which proves that every file includes what it uses.
# CI keeps the faster build with the header (tools/build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export WH_BUILD_DIR=${WH_BUILD_DIR:-$root/build-nopch}
export WH_CMAKE_ARGS="${WH_CMAKE_ARGS:-} -DWH_USE_PCH=OFF"
if [ -f "$WH_BUILD_DIR/CMakeCache.txt" ]; then
  cmake "$WH_BUILD_DIR" -DWH_USE_PCH=OFF > /dev/null
fi
bash "$root/tools/build.sh" "$@" -- -k 0
