#!/usr/bin/env python3
"""Writes the damaged files of the observation tests from sound ones.

Historical files from the sample program folder's data/asteroid/Observations.dat (five
events, 56 lines of 149 characters and CR LF); report files from current.OBS.
Run from this folder: python3 make_damaged_fixtures.py
"""

RECORD = 151

sample = open("../../../data/asteroid/Observations.dat", "rb").read()
lines = [sample[i:i + RECORD] for i in range(0, len(sample), RECORD)]
assert len(lines) == 56 and all(l.endswith(b"\r\n") for l in lines)

# The blocks: each event's lines up to and including its blank line.
blocks, block = [], []
for l in lines:
    block.append(l)
    if l.strip() == b"":
        blocks.append(block)
        block = []
assert len(blocks) == 5 and not block

# The first event (11 Parthenope, 2024 Dec 22, the earliest) moved to the end without its
# closing blank line: 55 whole lines, 8,305 bytes, ending in CR LF. A re-sort by date that
# took the file as it stands would join it to the next event.
unclosed = b"".join(b"".join(b) for b in blocks[1:]) + b"".join(blocks[0][:-1])
assert len(unclosed) == 8305
open("unclosed_Observations.dat", "wb").write(unclosed)

# Line 10 one character short, line 12 one character long: the length is still 56 whole
# lines (8,456 bytes), but lines 10 and 11 end one byte early.
out = list(lines)
out[9] = out[9][:148] + b"\r\n"
out[11] = out[11][:149] + b" \r\n"
out_of_step = b"".join(out)
assert len(out_of_step) == len(sample)
open("out_of_step_Observations.dat", "wb").write(out_of_step)

report = open("current.OBS", "rb").read()
assert len(report) == 1057

# Junk before the first header line, in UTF-8.
open("junk_before_header.OBS", "wb").write("Ж€中 ".encode("utf-8") + report)

# The report cut after 531 bytes: three header lines and 78 characters of the first
# observer line, without a line end.
open("cut.OBS", "wb").write(report[:531])
