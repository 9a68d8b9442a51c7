#!/usr/bin/env bash
# Builds everything and runs every test (under Xvfb when there is no display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WH_BUILD_DIR:-$root/build}
bash "$root/tools/build.sh"
cd "$build"
jobs=$(nproc)
export ALSOFT_DRIVERS=null
if [ -n "${DISPLAY:-}" ]; then
  ctest --output-on-failure -j "$jobs" --timeout 900 "$@"
else
  xvfb-run -a -e "$build/Xvfb.log" -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs" --timeout 900 "$@"
fi
