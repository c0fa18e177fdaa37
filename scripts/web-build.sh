#!/usr/bin/env bash
# Builds the web game and serves it:
#   scripts/web-build.sh                 build, then serve on http://127.0.0.1:8080/
#   scripts/web-build.sh --port N        another port
#   scripts/web-build.sh --lan           serve to the local network too (a phone on the same Wi-Fi)
#   scripts/web-build.sh --build-only    build and stop (CI, scripts/web-test.sh)
# The tree is build-web/: the page in build-web/app/web/, the CLI for node in build-web/app/cli/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
serve=1
serve_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --port) serve_args+=(--port "$2"); shift ;;
    --lan) serve_args+=(--host 0.0.0.0) ;;
    *) echo "web-build: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

"$root/scripts/web-setup.sh"
# emscripten runs node for its own tools, which look for Debian's node modules here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="$(nproc 2>/dev/null || echo 2)"
if [ -n "${HALFLIGHT_JOBS:-}" ] && [ "$HALFLIGHT_JOBS" -ge 1 ] 2>/dev/null; then jobs="$HALFLIGHT_JOBS"; fi

start=$SECONDS
echo "web-build: configuring build-web"
# Batches of eight files, as the other trees in CI; -O2 is as fast in the browser as -O3 here and
# builds sooner.
emcmake cmake -S "$root" -B "$root/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALFLIGHT_UNITY=ON \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" > "$root/build-web.configure.log" 2>&1 || {
  cat "$root/build-web.configure.log"
  exit 1
}
echo "web-build: compiling ($jobs jobs)"
ninja -C "$root/build-web" -j "$jobs" halflight-web-page halflight-cli
web="$root/build-web/app/web"
echo "web-build: done in $((SECONDS - start)) s: $(du -k "$web/halflight.wasm" | cut -f1) KB wasm, $(du -k "$web/halflight.data" | cut -f1) KB data"

if [ "$serve" -eq 1 ]; then
  echo "web-build: open the address below (Ctrl-C stops the server)"
  exec python3 "$root/scripts/web-serve.py" --dir "$web" "${serve_args[@]}"
fi
