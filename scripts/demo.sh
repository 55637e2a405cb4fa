#!/usr/bin/env bash
# Sets up, builds and runs the Grinwell demo. With a display it opens the window there; without
# one it runs the demo under a private Xvfb for a few seconds, presses Esc, and saves a
# screenshot (PNG) whose path it prints.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)"
demo=build/release/demo/grinwell

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  exec "$demo"
fi

shot="$root/build/grinwell.png"
rm -f "$shot"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
echo "No display: running Grinwell under Xvfb $display for a few seconds."
DISPLAY=$display RASTELLE_SNAPSHOT="$shot" "$demo" &
demo_pid=$!
sleep 4
# Esc, typed into the window as a user would; the snapshot is written when the window closes.
window=$(DISPLAY=$display xdotool search --name '^Grinwell 2$' | head -n 1)
DISPLAY=$display xdotool windowfocus --sync "$window" key Escape
status=0
wait "$demo_pid" || status=$?
if ((status != 0)); then
  echo "Grinwell ended with status $status"
  exit 1
fi
echo "Grinwell ended with status 0; screenshot: $shot"
