#!/usr/bin/env bash
# Sets up, builds and starts the game. Extra arguments go to the game (e.g. --scene NAME).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALFLIGHT_BENCH=OFF
if [ -x "$root/build/app/halflight/halflight" ]; then
  exec "$root/build/app/halflight/halflight" "$@"
fi
# Without the desktop front end, run the sample scene headless and print its state.
exec "$root/build/app/cli/halflight-cli" run "${HALFLIGHT_SAMPLE_SCENE:-objects_and_hooks}" --frames 60 "$@"
