#!/usr/bin/env bash
# Sets up, builds and runs every test: once in a normal build (warnings are errors), once built
# with clang, AddressSanitizer and UndefinedBehaviorSanitizer, then the web build with its node and
# browser checks (scripts/web-test.sh). The sanitizer tree also builds the fuzz harnesses
# (tests/fuzz): its libraries carry the fuzzer's coverage instrumentation, so fuzzing needs no
# third tree, and CTest runs each harness a short fixed number of times.
#
# Both trees are built from clean in CI, often on two cores, so both are compiled in batches and
# keep their debug info to line tables (-g1: stack traces still name files and lines), and the
# sanitizer tree is optimised at -O1. Developers' own trees (scripts/build.sh) build file by
# file with full debug info, which is where a forgotten include shows.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="$(nproc 2>/dev/null || echo 2)"
start=$SECONDS

"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALFLIGHT_WERROR=ON \
  -DHALFLIGHT_UNITY=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
echo "test: normal build ($((SECONDS - start)) s so far)"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

# A sanitizer tree configured with another compiler keeps it in its cache: start that tree afresh.
if [ -f "$root/build-asan/CMakeCache.txt" ] && ! grep -q "^CMAKE_CXX_COMPILER_ID:INTERNAL=Clang\|clang++" "$root/build-asan/CMakeCache.txt"; then
  echo "test: build-asan was configured with another compiler; configuring it again with clang"
  rm -rf "$root/build-asan"
fi
# Warnings are errors in the normal tree; clang's own further warnings are shown here but do not
# stop the run (day-to-day sanitizer trees are often GCC's, which would not have shown them).
CC=clang CXX=clang++ "$root/scripts/build.sh" build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALFLIGHT_SANITIZE=ON \
  -DHALFLIGHT_FUZZ=ON -DHALFLIGHT_BENCH=OFF -DHALFLIGHT_UNITY=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
echo "test: sanitizer build ($((SECONDS - start)) s so far)"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}" \
UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" -LE fuzz
echo "test: sanitizer tests ($((SECONDS - start)) s so far); fuzzing each harness briefly"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" -L fuzz

echo "test: web build and browser checks ($((SECONDS - start)) s so far)"
HALFLIGHT_NATIVE_CLI="$root/build/app/cli/halflight-cli" "$root/scripts/web-test.sh"
echo "test: all passed ($((SECONDS - start)) s)"
