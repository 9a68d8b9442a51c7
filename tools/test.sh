#!/usr/bin/env bash
# Builds everything and runs every test (under Xvfb when there is no display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WH_BUILD_DIR:-$root/build}
bash "$root/tools/build.sh"
cd "$build"
export ALSOFT_DRIVERS=null
bash "$root/tools/run-ctest.sh" 900 "$@"
