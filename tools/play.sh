#!/usr/bin/env bash
# Installs what is missing, builds, packs the media and starts the game from
# build/run/. Without a display the game runs under Xvfb: a screenshot of its
# window is saved as build/run/screenshot.png after a few seconds, then the
# window is closed so that the command ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WH_BUILD_DIR:-$root/build}
run=$build/run

if [ "${1:-}" != "--in-xvfb" ]; then
  bash "$root/tools/build.sh" --target wyrmhollow
  cd "$run"
  if [ -n "${DISPLAY:-}" ]; then
    exec ./wyrmhollow
  fi
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$root/tools/play.sh" --in-xvfb
fi

# Inside Xvfb: start the game, photograph its window, close it.
cd "$run"
rm -f screenshot.png
./wyrmhollow &
game=$!

window=
for _ in $(seq 1 300); do
  window=$(xdotool search --name "^Wyrm Hollow$" 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  kill -0 "$game" 2>/dev/null || break
  sleep 0.2
done
if [ -z "$window" ]; then
  echo "play.sh: the game's window did not appear" >&2
  wait "$game"
  exit $?
fi
sleep 3
if import -window "$window" screenshot.png 2>/dev/null; then
  echo "play.sh: saved $run/screenshot.png"
else
  echo "play.sh: could not save the screenshot" >&2
fi

# Escape in the main menu ends the game; give it time to shut down cleanly.
timeout 5 xdotool windowfocus --sync "$window" key Escape 2>/dev/null || true
for _ in $(seq 1 150); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game" 2>/dev/null; then
  echo "play.sh: the game did not end; stopping it" >&2
  kill "$game"
fi
wait "$game"
