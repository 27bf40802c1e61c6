#!/usr/bin/env bash
# The moon table tool's checksum modes on copies of the shipped tables (the ctest
# make_satellite_tables_checksums): `checksums` gives the shipped file the committed
# checksums, agrees with them again, and refuses a file that differs from its checksums or
# that the program refuses; `merge` takes only files that agree with their checksums and
# writes the checksums of what it writes.
#   test_satellite_checksums.sh TOOL PLANETS_DIR
set -euo pipefail
tool=$1
planets=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
cp "$planets/Satellites.dat" "$work/Satellites.dat"

# Without checksums: checked as the program checks it, and given the committed ones.
"$tool" checksums "$work/Satellites.dat" >/dev/null
cmp "$work/Satellites.crc" "$planets/Satellites.crc" || fail "the checksums written are not the committed ones"
# Again, with them beside it: they agree, and are written the same.
"$tool" checksums "$work/Satellites.dat" >/dev/null
cmp "$work/Satellites.crc" "$planets/Satellites.crc" || fail "the checksums written again differ"

# Merged with itself: the same file and checksums.
cp "$planets/Satellites.dat" "$work/B.dat"
cp "$planets/Satellites.crc" "$work/B.crc"
"$tool" merge "$work/Satellites.dat" "$work/B.dat" "$work/merged.dat"
cmp "$work/merged.dat" "$planets/Satellites.dat" || fail "the merged tables differ"
cmp "$work/merged.crc" "$planets/Satellites.crc" || fail "the merged tables' checksums differ"
# A file without its checksums is not merged.
rm "$work/B.crc"
if "$tool" merge "$work/Satellites.dat" "$work/B.dat" "$work/unchecked.dat" 2>"$work/err"; then
  fail "a file without checksums was merged"
fi
grep -q "B.crc are missing" "$work/err" || fail "no word of the missing checksums: $(cat "$work/err")"
test ! -e "$work/unchecked.dat" || fail "a merge of a file without checksums was written"

# One changed byte (Io's epoch a day later, which no check of the values sees): refused, the
# checksums beside it left as they were.
printf '\x40' | dd of="$work/Satellites.dat" bs=1 seek=55 conv=notrunc status=none
if "$tool" checksums "$work/Satellites.dat" 2>"$work/err"; then fail "a changed byte was given checksums"; fi
grep -q "table 1 (Io, planet 5, moon 1): the bytes of its entry" "$work/err" || fail "$(cat "$work/err")"
# The remedy named is the sound one: the tables made again from their source, or copied
# again; never the removal of the checksums, which would let the change be sealed.
grep -q "Make the tables again from their source (make_satellite_tables tables SHARED_MOONS_DIR DATA_DIR ELEMENTS_INC" \
  "$work/err" || fail "no sound remedy named: $(cat "$work/err")"
if grep -qi "remove" "$work/err"; then fail "the removal of the checksums is suggested: $(cat "$work/err")"; fi
cmp "$work/Satellites.crc" "$planets/Satellites.crc" || fail "the checksums of a changed file were replaced"

# A file the program refuses, without checksums: refused, none written.
rm "$work/Satellites.crc"
head -c 6768492 "$planets/Satellites.dat" >"$work/Satellites.dat"
if "$tool" checksums "$work/Satellites.dat" 2>"$work/err"; then fail "a file cut short was given checksums"; fi
grep -q "the program would refuse" "$work/err" || fail "$(cat "$work/err")"
test ! -e "$work/Satellites.crc" || fail "checksums were written for a file the program refuses"
echo "make_satellite_tables checksums: every case as expected"
