#!/usr/bin/env bash
# Starts the built game many times, each in a fresh working folder, several
# at once, the second half of them while every core is kept busy, and
# reports every start that did not end with exit code 0 (a signal shows as
# 128 + its number, SIGABRT as 134). Runs under Xvfb when there is no
# display. Usage: tools/soak-start.sh [starts (200)] [at once (8)]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WH_BUILD_DIR:-$root/build}
starts=${1:-200}
parallel=${2:-8}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$starts" "$parallel"
fi
game=$build/run/wyrmhollow
work=$(mktemp -d /tmp/wh-soak-XXXXXX)
burners=()
cleanup() {
  for pid in "${burners[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start_one() {
  local folder=$work/$1
  mkdir -p "$folder"
  ln -s "$build/run/Core.dll" "$build/run/System.dll" "$folder/"
  (cd "$folder" && "$game" > stdout 2> stderr; echo $? > rc) || true
}

failures=0
for ((first = 0; first < starts; first += parallel)); do
  if (( first >= starts / 2 && ${#burners[@]} == 0 )); then
    echo "from start $first on: every core kept busy"
    for ((c = 0; c < $(nproc); ++c)); do
      (while :; do :; done) &
      burners+=($!)
    done
  fi
  for ((i = first; i < first + parallel && i < starts; ++i)); do
    start_one "$i" &
  done
  wait -n 2>/dev/null || true
  # Wait for this round's starts only (the busy loops run on).
  for ((i = first; i < first + parallel && i < starts; ++i)); do
    while [ ! -f "$work/$i/rc" ]; do sleep 0.2; done
    rc=$(cat "$work/$i/rc")
    if [ "$rc" != 0 ]; then
      failures=$((failures + 1))
      echo "start $i: exit code $rc; stderr: $(head -c 300 "$work/$i/stderr")"
      cp -r "$work/$i" "/tmp/wh-soak-failure-$i" 2>/dev/null || true
    fi
  done
done
echo "$starts starts, $failures not ending with exit code 0"
[ "$failures" = 0 ]
