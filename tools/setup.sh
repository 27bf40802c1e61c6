#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing,
# then configures and builds the project into ./build.
#   tools/setup.sh                   everything: program, tests, benchmarks, tools
#   tools/setup.sh --target tarven   only the program (./run.sh adds make_satellite_tables)
#   tools/setup.sh --packages-only   the packages alone
# Other arguments go to "cmake --build".
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libqt6network6
  liberfa-dev libeigen3-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-liberation fonts-dejavu-core
  xvfb xauth  # an X server in memory: the key tests run under it (tests/CMakeLists.txt)
  poppler-utils  # pdftotext: the printing tests read the printed pages back (tests/support/printed_pdf.h)
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; then
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
  fi
fi

if [ "${1:-}" = "--packages-only" ]; then exit 0; fi

BUILD_TYPE="${TARVEN_BUILD_TYPE:-Release}"
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja \
    -DCMAKE_BUILD_TYPE="$BUILD_TYPE" \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
cmake --build build "$@"
