#!/usr/bin/env bash
# Builds the core and its tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-sanitize and runs them: any read past a buffer, overflow or bad cast stops the
# test that caused it. Arguments go to ctest (for example -R JplEphemeris).
# With clang installed the build uses it, so that the core is built by both compilers.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh --packages-only
if [ ! -f build-sanitize/build.ninja ]; then
  compilers=()
  if command -v clang++ > /dev/null && command -v clang > /dev/null; then
    compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  fi
  cmake -S . -B build-sanitize -G Ninja "${compilers[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DTARVEN_SANITIZE=ON \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
cmake --build build-sanitize
# Leaks are not what this run looks for (and their checker needs rights a container may
# not give); every other finding ends the test with an error.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" "$@"
