#!/usr/bin/env python3
"""Converts the VSOP87B coefficient table (text, one term a line) into the compact
binary file that the planetary theory is built from.

Usage: tools/vsop87_to_binary.py vsop87b.txt data/planets/VSOP87B.dat

Input lines: "<planet> <L|B|R> <power> <A> <B> <C>", planets mercury..neptune.
Output (little-endian):
  8 bytes   "VSOP87B" and a zero byte
  144 x u32 term counts, planet-major (mercury, venus, earth, mars, jupiter, saturn,
            uranus, neptune), then variable (L, B, R), then power 0..5
  then the terms of every series in the same order, 3 doubles each: A, B, C
Within a series the terms are ordered by decreasing |A| (ties keep the source order),
so that an evaluator may stop at the first term below its truncation level. The values
are copied bit for bit (parsed by Python's float(), which rounds exactly as strtod does).
"""
import struct
import sys

PLANETS = ["mercury", "venus", "earth", "mars", "jupiter", "saturn", "uranus", "neptune"]
VARIABLES = ["L", "B", "R"]
POWERS = 6


def main(src, dst):
    series = {(p, v, a): [] for p in PLANETS for v in VARIABLES for a in range(POWERS)}
    count = 0
    with open(src, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            fields = line.split()
            if not fields:
                continue
            if len(fields) != 6:
                sys.exit(f"{src}:{number}: expected 6 fields")
            planet, variable, power = fields[0], fields[1], int(fields[2])
            key = (planet, variable, power)
            if key not in series:
                sys.exit(f"{src}:{number}: unknown series {key}")
            series[key].append(tuple(float(x) for x in fields[3:6]))
            count += 1
    out = bytearray(b"VSOP87B\0")
    keys = [(p, v, a) for p in PLANETS for v in VARIABLES for a in range(POWERS)]
    for k in keys:
        series[k].sort(key=lambda t: -abs(t[0]))  # stable: ties keep source order
        out += struct.pack("<I", len(series[k]))
    for k in keys:
        for a, b, c in series[k]:
            out += struct.pack("<3d", a, b, c)
    with open(dst, "wb") as f:
        f.write(out)
    print(f"{count} terms, {len(out)} bytes -> {dst}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
