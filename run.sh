#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the bundled sample program folder.
set -euo pipefail
cd "$(dirname "$0")"
# Only the program, its sample folder and the moon tables' checksum tool (the remedy the
# program names for a program folder whose tables lack their checksums) are built here;
# ./test.sh builds the rest.
./tools/setup.sh --target tarven make_satellite_tables
exec ./build/bin/tarven "$@"
