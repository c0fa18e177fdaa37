#!/usr/bin/env bash
# Sets up, builds and runs every test: once in a normal build (warnings are errors), once built
# with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="$(nproc 2>/dev/null || echo 2)"

"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALFLIGHT_WERROR=ON
echo "test: normal build"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

"$root/scripts/build.sh" build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALFLIGHT_SANITIZE=ON -DHALFLIGHT_WERROR=ON -DHALFLIGHT_BENCH=OFF
echo "test: sanitizer build"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}" \
UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
echo "test: all passed"
