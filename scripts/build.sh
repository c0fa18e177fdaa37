#!/usr/bin/env bash
# Configures and builds one build tree. Usage: scripts/build.sh DIR [cmake options...]
# HALFLIGHT_BUILD_TARGETS (space-separated) builds only those targets, e.g. "halflight".
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
shift
cmake -S "$root" -B "$root/$dir" -G Ninja "$@" > "$root/$dir.configure.log" 2>&1 || {
  cat "$root/$dir.configure.log"
  exit 1
}
# One compile job per core, but no more than one per 2 GiB of memory: sanitizer builds of the
# larger files need well over a gigabyte each.
jobs="$(nproc 2>/dev/null || echo 2)"
mem_kib="$(awk '/MemTotal/ {print $2}' /proc/meminfo 2>/dev/null || echo 4194304)"
mem_jobs=$(( mem_kib / 2097152 ))
[ "$mem_jobs" -lt 1 ] && mem_jobs=1
[ "$jobs" -gt "$mem_jobs" ] && jobs="$mem_jobs"
# A shared machine can ask for fewer.
if [ -n "${HALFLIGHT_JOBS:-}" ] && [ "$HALFLIGHT_JOBS" -ge 1 ] 2>/dev/null; then jobs="$HALFLIGHT_JOBS"; fi
read -r -a targets <<< "${HALFLIGHT_BUILD_TARGETS:-}"
echo "build: $dir ($jobs jobs${targets[*]:+, only ${targets[*]}})"
ninja -C "$root/$dir" -j "$jobs" "${targets[@]}"
