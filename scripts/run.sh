#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Extra arguments go to the game
# (e.g. --scene sample_board, --store PATH, --window 720x1280, --quality 0|1|2).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
# Only the game itself: the tests, benchmarks and tools are the test command's to build.
if [ ! -x "$root/build/app/halflight/halflight" ]; then
  echo "run: building the game for the first time; this takes a few minutes on a small machine"
fi
HALFLIGHT_BUILD_TARGETS=halflight "$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$root/build/app/halflight/halflight" "$@"
