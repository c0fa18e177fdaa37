#!/usr/bin/env bash
# Configures and builds one build tree. Usage: scripts/build.sh DIR [cmake options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
shift
cmake -S "$root" -B "$root/$dir" -G Ninja "$@" > "$root/$dir.configure.log" 2>&1 || {
  cat "$root/$dir.configure.log"
  exit 1
}
jobs="$(nproc 2>/dev/null || echo 2)"
echo "build: $dir ($jobs jobs)"
ninja -C "$root/$dir" -j "$jobs"
