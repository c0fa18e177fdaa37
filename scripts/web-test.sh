#!/usr/bin/env bash
# The web part of CI: builds the web game and the CLI for node, then runs the node CLI's parity
# with the desktop CLI over every level solution and the browser checks in headless Chromium.
# Needs the desktop CLI of the normal tree (build/app/cli/halflight-cli) to compare with.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
start=$SECONDS
native="${HALFLIGHT_NATIVE_CLI:-$root/build/app/cli/halflight-cli}"
if [ ! -x "$native" ]; then
  echo "web-test: the desktop CLI $native is missing (build the normal tree first)" >&2
  exit 1
fi
export HALFLIGHT_NATIVE_CLI="$native"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

"$root/scripts/web-build.sh" --build-only
echo "web-test: built ($((SECONDS - start)) s so far); the node CLI against the desktop CLI"
(cd "$root/tests/web" && node --test cli-parity.test.mjs)
echo "web-test: parity passed ($((SECONDS - start)) s so far); the browser checks"
(cd "$root/tests/web" && node --test --test-concurrency=1 browser.test.mjs)
echo "web-test: all passed ($((SECONDS - start)) s)"
