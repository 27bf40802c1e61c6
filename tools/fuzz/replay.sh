#!/usr/bin/env bash
# Replays the fuzz corpora (build-fuzz/corpus/<harness>, the seeds and the saved findings
# in tools/fuzz/findings/<harness>) through the harnesses built as plain programs by g++
# with -O2 and no sanitizers (into ./build-replay), where faults that the sanitized fuzz
# build hides can show: a crash, an abort or an input that takes over 10 s.
#
#   tools/fuzz/replay.sh [-j JOBS] [HARNESS...]
#
# One line per harness: inputs replayed and what failed; each failing input is named.
# Exit status 1 when any input failed.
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

if [ ! -f build-replay/build.ninja ]; then
  cmake -S . -B build-replay -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DTARVEN_FUZZ_REPLAY=ON -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
cmake --build build-replay -j "$jobs"

harnesses=()
if [ $# -eq 0 ]; then
  for h in build-replay/fuzz/fuzz_*; do harnesses+=("$(basename "$h")"); done
else
  for h in "$@"; do harnesses+=("fuzz_${h#fuzz_}"); done
fi

rm -rf build-replay/seeds build-replay/logs
build-replay/fuzz/make_fuzz_seeds build-replay/seeds
mkdir -p build-replay/logs

replay_one() {
  local h="$1" log="build-replay/logs/$1.log" list="build-replay/logs/$1.list"
  local root="${TMPDIR:-/tmp}"
  [ -d /dev/shm ] && root=/dev/shm
  local tmp
  tmp=$(mktemp -d "$root/tarven-replay-$h.XXXXXX")
  : > "$log"
  for d in "build-fuzz/corpus/$h" "build-replay/seeds/$h" "tools/fuzz/findings/$h"; do
    [ -d "$d" ] && find "$d" -maxdepth 1 -type f
  done > "$list"
  local total start=0 failed=0
  total=$(wc -l < "$list")
  while [ "$start" -lt "$total" ]; do
    if TARVEN_FUZZ_TMP="$tmp" "build-replay/fuzz/$h" "$list" "$start" >> "$log" 2>&1; then
      break
    fi
    local at
    at=$(grep '^replay-failed ' "$log" | tail -1 | awk '{print $2}')
    if [ -z "$at" ]; then
      echo "replay-failed ? (no input named; see the log)" >> "$log"
      failed=$((failed + 1))
      break
    fi
    failed=$((failed + 1))
    start=$((at + 1))
    rm -rf "$tmp"/*
  done
  rm -rf "$tmp"
  local slow
  slow=$(grep -c '^replay-slow ' "$log" || true)
  printf '%-28s inputs %7s  failed %3s  slow %3s\n' "$h" "$total" "$failed" "$slow" > "build-replay/logs/$h.summary"
  cat "build-replay/logs/$h.summary"
  grep -E '^replay-(failed|slow) ' "$log" || true
}
export -f replay_one

printf '%s\n' "${harnesses[@]}" | xargs -P "$jobs" -I{} bash -c 'replay_one "$@"' _ {}

echo "---- summary (logs in build-replay/logs) ----"
bad=0
for h in "${harnesses[@]}"; do
  cat "build-replay/logs/$h.summary"
  grep -qE '^replay-(failed|slow) ' "build-replay/logs/$h.log" && bad=1
done
exit $bad
