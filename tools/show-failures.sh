#!/usr/bin/env bash
# Prints the end of what each failed test of the last ctest run in a build
# folder wrote, so that a run's log ends with why it failed (a long run's
# output is often read from its end only).
#   tools/show-failures.sh <build folder> [lines per test]
set -uo pipefail
build=${1:?build folder}
lines=${2:-60}
log=$build/Testing/Temporary/LastTest.log
failed=$build/Testing/Temporary/LastTestsFailed.log
[ -f "$log" ] && [ -f "$failed" ] || exit 0
while IFS= read -r entry; do
  name=${entry#*:}
  echo "======== output of the failed test $name (its last $lines lines)"
  awk -v name="$name" '
    $0 ~ /^[0-9]+\/[0-9]+ Testing: / { sub(/^[0-9]+\/[0-9]+ Testing: /, ""); inside = ($0 == name); next }
    inside && /^Test (Passed|Failed)\.$/ { inside = 0 }
    inside { print }
  ' "$log" | tail -n "$lines"
done < "$failed"
