#!/usr/bin/env bash
# Builds everything with AddressSanitizer (with its leak check) and
# UndefinedBehaviorSanitizer in a build folder of its own ($WH_SANITIZE_BUILD_DIR,
# default ./build-sanitize) and runs the whole test suite there, under Xvfb
# when there is no display. Any report from our own code fails the run; the
# faults of the libraries we call are suppressed in tools/sanitizers/, each
# with its reason. Arguments go to ctest (for example -R Script).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WH_SANITIZE_BUILD_DIR:-$root/build-sanitize}
suppressions=$root/tools/sanitizers

# Debian's Ogre image codec hands pixels from malloc to Ogre::Image, which
# frees them with delete[] (see tools/sanitizers/README): the sanitizer
# cannot suppress that report by library, only switch the check off.
export ASAN_OPTIONS="alloc_dealloc_mismatch=0:detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$suppressions/leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$suppressions/undefined.supp:halt_on_error=1:print_stacktrace=1"
export ALSOFT_DRIVERS=null

WH_BUILD_DIR=$build WH_CMAKE_ARGS="-DWH_SANITIZE=ON -DWH_BUILD_BENCH=OFF ${WH_CMAKE_ARGS:-}" \
  bash "$root/tools/build.sh"
cd "$build"
bash "$root/tools/run-ctest.sh" 1200 "$@"
