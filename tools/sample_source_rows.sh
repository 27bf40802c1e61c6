#!/usr/bin/env bash
# Copies rows of the source tables, unchanged, into test fixtures, each with its data-row
# number (from 1, the header not counted) in front, so that tests can check the generated
# catalogues against their source rows:
#   tools/sample_source_rows.sh <shared data folder>
set -euo pipefail
src="${1:?shared data folder}"
cd "$(dirname "$0")/.."
out=tests/data/elements
mkdir -p "$out"
# Every 301st star, the first and last rows (south and north pole), and named stars
# (Sirius, Vega, Polaris, Aldebaran, Regulus, Spica, Antares, Arcturus and a multiple HIP entry).
awk -F, 'NR == 1 { print "row," $0; next }
  { r = NR - 1 }
  r % 301 == 0 || r <= 3 || $8 ~ /^(32349|91262|11767|21421|49669|65474|80763|69673)$/ { print r "," $0; next }
  { last = r "," $0 }
  END { print last }' "$src/stars/stars.csv" > "$out/stars_sample.csv"
# Every 20th source row and the first ten.
awk -F, 'NR == 1 { print "row," $0; next } { r = NR - 1 } r % 20 == 0 || r <= 10 { print r "," $0 }' \
  "$src/asteroids/asteroids.csv" > "$out/asteroids_sample.csv"
wc -l "$out"/stars_sample.csv "$out"/asteroids_sample.csv
