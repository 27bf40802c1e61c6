#!/usr/bin/env bash
# Builds the fuzz harnesses of the core's file readers (clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) into ./build-fuzz, writes their seed corpora from the
# sample data and the test fixtures, and runs each harness for a while.
#
#   tools/fuzz/run.sh [-j JOBS] [SECONDS] [HARNESS...]
#
#   SECONDS   time per harness (default 60)
#   HARNESS   names such as fuzz_event_file or event_file (default: every harness)
#   -j JOBS   harnesses run at once, one process each (default 3); also the build's jobs
#
# Each harness keeps going after a finding (libFuzzer's fork mode), with -timeout=10 so
# that an input taking longer is reported as a hang. Its growing corpus stays in
# build-fuzz/corpus/<harness>, its log in build-fuzz/logs/<harness>.log, and every
# finding (crash-*, timeout-*, oom-*) is written to tools/fuzz/findings/<harness>/, an
# input that reproduces it:  build-fuzz/fuzz/<harness> tools/fuzz/findings/<harness>/crash-...
# One summary line per harness closes the run: runs, seconds and findings.
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs=3
if [ "${1:-}" = "-j" ]; then
  jobs="$2"
  shift 2
elif [[ "${1:-}" == -j* ]]; then
  jobs="${1#-j}"
  shift
fi
seconds=60
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi

if ! command -v clang++ > /dev/null; then
  echo "clang++ is needed for the fuzz build" >&2
  exit 2
fi
if [ ! -f build-fuzz/build.ninja ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Release -DTARVEN_FUZZ=ON \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
cmake --build build-fuzz -j "$jobs"

harnesses=()
if [ $# -eq 0 ]; then
  for h in build-fuzz/fuzz/fuzz_*; do harnesses+=("$(basename "$h")"); done
else
  for h in "$@"; do
    h="fuzz_${h#fuzz_}"
    if [ ! -x "build-fuzz/fuzz/$h" ]; then
      echo "no harness $h (see build-fuzz/fuzz/)" >&2
      exit 2
    fi
    harnesses+=("$h")
  done
fi

rm -rf build-fuzz/seeds
build-fuzz/fuzz/make_fuzz_seeds build-fuzz/seeds
mkdir -p build-fuzz/logs build-fuzz/corpus tools/fuzz/findings

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_one() {
  local h="$1"
  local corpus="build-fuzz/corpus/$h" findings="tools/fuzz/findings/$h" log="build-fuzz/logs/$h.log"
  local root="${TMPDIR:-/tmp}"
  [ -d /dev/shm ] && root=/dev/shm
  local tmp
  tmp=$(mktemp -d "$root/tarven-fuzz-$h.XXXXXX")
  touch "$tmp/.start"
  mkdir -p "$corpus" "$findings"
  local seeds=()
  [ -d "build-fuzz/seeds/$h" ] && seeds=("build-fuzz/seeds/$h")
  local start end
  start=$(date +%s)
  TARVEN_FUZZ_TMP="$tmp" "build-fuzz/fuzz/$h" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=10 -dict=tools/fuzz/readers.dict \
    -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" > "$log" 2>&1 || true
  end=$(date +%s)
  local runs found
  runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
  found=$(find "$findings" -maxdepth 1 -type f -newer "$tmp/.start" \
    \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)
  rm -rf "$tmp"
  printf '%-28s runs %10s  seconds %5s  findings %3s\n' "$h" "${runs:-0}" "$((end - start))" "$found" > "build-fuzz/logs/$h.summary"
  cat "build-fuzz/logs/$h.summary"
}
export -f run_one
export seconds

printf '%s\n' "${harnesses[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}

echo "---- summary (logs in build-fuzz/logs, findings in tools/fuzz/findings) ----"
for h in "${harnesses[@]}"; do cat "build-fuzz/logs/$h.summary"; done
