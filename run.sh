#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the bundled sample program folder.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
exec ./build/bin/tarven "$@"
