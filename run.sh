#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the bundled sample program folder.
set -euo pipefail
cd "$(dirname "$0")"
# Only the program and its sample folder are built here; ./test.sh builds the rest.
./tools/setup.sh --target tarven
exec ./build/bin/tarven "$@"
