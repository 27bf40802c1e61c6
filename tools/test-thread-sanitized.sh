#!/usr/bin/env bash
# Builds the core and the search tests with ThreadSanitizer into ./build-tsan and runs the
# tests that read and write on several threads at once: the asteroid search on several
# threads (the sample search on 3 and 8, the abort, a catalogue copied over while the
# threads read it, the catalogue's reads failing on every thread at once), reads of one
# catalogue that fail on several threads at once, reads of one unwatched file (the DE405 file
# a search's threads share) that fail on several threads at once, and the zone index checked
# for several threads. Any data race stops the
# test that ran into it. Arguments go to ctest in place of the list of tests (for example
# -R SampleSearch).
# With clang installed the build uses it (as tools/test-sanitized.sh does).
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh --packages-only
if [ ! -f build-tsan/build.ninja ]; then
  compilers=()
  if command -v clang++ > /dev/null && command -v clang > /dev/null; then
    compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  fi
  cmake -S . -B build-tsan -G Ninja "${compilers[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DTARVEN_THREAD_SANITIZE=ON \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
# The core and the three test programs that hold the tests below.
cmake --build build-tsan --target test_search test_components test_common
# The tests that run threads of their own (a new one is added here).
tests=(
  'SampleSearch\.SeveralThreadsWriteTheSameFileByteForByte'
  'SyntheticSearch\.AbortKeepsTheRecordsWrittenAndStops'
  'SyntheticSearch\.ACatalogueCopiedOverWhileSeveralThreadsReadItStopsTheSearchNamingIt'
  'SyntheticSearch\.CatalogueReadsThatFailOnSeveralThreadsAtOnceStopTheSearchNamingIt'
  'StarZoneIndex\.CheckedAgainWhenTheIndexOrTheCatalogueChanges'
  'StarCatalogue\.ReadsThatFailOnSeveralThreadsAtOnceEachTellTheFile'
  'RecordFile\.ReadsThatFailOnSeveralThreadsAtOnceKeepOneReason'
)
selection=(-R "^($(IFS='|'; echo "${tests[*]}"))\$")
if [ $# -gt 0 ]; then selection=("$@"); fi
# A race ends the test with an error; the report names both accesses with their lines.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir build-tsan --output-on-failure -j "$jobs" "${selection[@]}"
