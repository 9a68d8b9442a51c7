#!/usr/bin/env bash
# Runs ctest in the current build folder (under Xvfb when there is no display)
# with every processor, then once more, one at a time, for the tests that
# failed. A test that passes the second time is reported as unsteady, with the
# output of its failure, and does not fail the run; a test that fails twice
# does. Either way the log ends with what the failed tests wrote.
#   tools/run-ctest.sh <timeout per test in seconds> [ctest arguments]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
timeout=$1
shift
jobs=$(nproc)
xvfb=()
[ -n "${DISPLAY:-}" ] || xvfb=(xvfb-run -a -e "$PWD/Xvfb.log" -s "-screen 0 1280x1024x24")

rm -f Testing/Temporary/LastTestsFailed.log
"${xvfb[@]}" ctest --output-on-failure -j "$jobs" --timeout "$timeout" "$@"
status=$?
[ $status -eq 0 ] && exit 0
failed=Testing/Temporary/LastTestsFailed.log
[ -s "$failed" ] || exit $status
first=$(mktemp -d)
cp Testing/Temporary/LastTest.log "$failed" "$first/"
echo "======== running the failed tests again, one at a time"
"${xvfb[@]}" ctest --output-on-failure --rerun-failed -j 1 --timeout "$timeout" "$@"
again=$?
mkdir -p "$first/Testing/Temporary"
mv "$first/LastTest.log" "$first/LastTestsFailed.log" "$first/Testing/Temporary/"
if [ $again -eq 0 ]; then
  echo "======== UNSTEADY: these tests failed once and passed when run again:"
  sed 's/^/  /' "$first/Testing/Temporary/LastTestsFailed.log"
fi
bash "$here/show-failures.sh" "$first"
rm -rf "$first"
exit $again
