#!/usr/bin/env bash
# Runs one fuzz harness for longer than CI does. Usage: scripts/fuzz.sh NAME MINUTES
#   NAME: scene, template, script or store (tests/fuzz)
# Builds it in build-asan (clang, AddressSanitizer and UndefinedBehaviorSanitizer, as CI's
# sanitizer tree), then fuzzes from its regression inputs and the game's content. New inputs that
# reach new code are kept in build-asan/tests/fuzz/NAME-long; an input that crashes is written to
# tests/fuzz/corpus/NAME/ as crash-<hash>: fix the fault, keep the file, commit both.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
name="${1:-}"
minutes="${2:-}"
case "$name" in scene|template|script|store) ;; *) echo "usage: scripts/fuzz.sh scene|template|script|store MINUTES" >&2; exit 2 ;; esac
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh $name MINUTES (a whole number of minutes, at least 1)" >&2
  exit 2
fi
"$root/scripts/setup.sh"
if [ ! -f "$root/build-asan/CMakeCache.txt" ] || ! grep -q "HALFLIGHT_FUZZ:BOOL=ON" "$root/build-asan/CMakeCache.txt"; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALFLIGHT_SANITIZE=ON \
    -DHALFLIGHT_FUZZ=ON -DHALFLIGHT_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" > "$root/build-asan.configure.log"
fi
ninja -C "$root/build-asan" -j "${HALFLIGHT_JOBS:-$(nproc)}" "fuzz_$name"
# The same seeds as CTest's short runs (tests/fuzz/CMakeLists.txt).
c="$root/content"
case "$name" in
  scene) seeds=("$c/scenes" "$c/samples") ;;
  template) seeds=("$c/templates/board" "$c/templates/controls" "$c/templates/samples") ;;
  script) seeds=("$root/tests/golden/cases") ;;
  store) seeds=("$c/data") ;;
esac
seeds=("$root/tests/fuzz/corpus/$name" "${seeds[@]}")
dict=()
case "$name" in scene|template) dict=("-dict=$root/tests/fuzz/content.dict") ;; esac
# The store harness reaches values nested tens of thousands deep (tests/fuzz/CMakeLists.txt).
case "$name" in store) dict+=("-max_len=262144") ;; esac
long="$root/build-asan/tests/fuzz/$name-long"
mkdir -p "$long"
echo "fuzz: $name for $minutes min (new inputs in $long, crashes in tests/fuzz/corpus/$name/)"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
  "$root/build-asan/tests/fuzz/fuzz_$name" -max_total_time=$((minutes * 60)) -timeout=60 -rss_limit_mb=3072 "${dict[@]}" \
  -artifact_prefix="$root/tests/fuzz/corpus/$name/" "$long" "${seeds[@]}"
