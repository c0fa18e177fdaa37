#!/usr/bin/env bash
# Installs what the web build and its browser checks need, skipping what is there: emscripten,
# Debian's chromium (the checks drive it; nothing downloads a browser), node and npm, fontTools
# (the page's font is cut down to the game's characters) and brotli (the page's files are sent
# compressed), and the checks' pinned node packages (tests/web/package-lock.json).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

packages=(emscripten chromium python3 python3-fonttools brotli nlohmann-json3-dev libstb-dev fonts-dejavu-core)
# node may come from elsewhere than Debian (with its own npm); only a missing one is installed.
command -v node > /dev/null 2>&1 || packages+=(nodejs)
command -v npm > /dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web-setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser checks' packages, exactly as locked. puppeteer-core never fetches a browser, and no
# install script runs.
modules="$root/tests/web/node_modules"
if [ ! -f "$modules/.package-lock.json" ] || ! cmp -s "$root/tests/web/package-lock.json" "$modules/.halflight-lock"; then
  echo "web-setup: installing the browser checks' node packages"
  (cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
  cp "$root/tests/web/package-lock.json" "$modules/.halflight-lock"
fi
echo "web-setup: ready"
