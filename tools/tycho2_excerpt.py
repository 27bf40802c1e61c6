#!/usr/bin/env python3
"""Copies a small excerpt of the Tycho-2 Catalogue, unchanged, into a test fixture.

    tools/tycho2_excerpt.py <folder with ReadMe, index.dat and tyc2.dat.00 .. tyc2.dat.19>

The folder is the unpacked tycho2_2.orig.tar.xz of Debian's source package `tycho2`
(Høg et al. 2000, CDS I/259). Written to tests/data/observations/:

- tycho2_excerpt.dat: every line of tyc2.dat of GSC regions 360 and 5266, and the lines
  of other regions that lie in the area a region lookup reads for them (the region's
  declination bands, its right-ascension span widened by 1 degree on each side) and
  whose running number (TYC2) is also one of the two regions' own, in file order; the
  lines are copied byte for byte.
- tycho2_regions.dat: for each of the two regions, its number in 4 characters, a blank
  and its line of index.dat unchanged (the bounds of the region's stars).
"""
import math
import os
import sys

REGIONS = (360, 5266)


def main():
    src = sys.argv[1]
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "observations")
    index = open(os.path.join(src, "index.dat")).read().splitlines()
    boxes = []
    region_lines = []
    for r in REGIONS:
        line = index[r - 1]
        ra_min, ra_max, de_min, de_max = (float(line[a:b]) for a, b in ((15, 21), (22, 28), (29, 35), (36, 42)))
        region_lines.append("%4d %s" % (r, line))
        north = math.floor(de_max - 0.01)
        south = math.floor(de_min + 0.01)
        boxes.append((r, max(ra_min - 1, 0), min(ra_max + 1, 360), south, north + 1))
    lines = []
    for part in range(20):
        lines += open(os.path.join(src, "tyc2.dat.%02d" % part), newline="").readlines()
    numbers = {int(line[5:10]) for line in lines if int(line[0:4]) in REGIONS}
    kept = []
    for line in lines:
        if int(line[0:4]) in REGIONS:
            kept.append(line)
            continue
        if int(line[5:10]) not in numbers:
            continue
        ra = float(line[15:27].strip() or line[152:164])
        de = float(line[28:40].strip() or line[165:177])
        if any(a <= ra <= b and s <= de < n for _, a, b, s, n in boxes):
            kept.append(line)
    with open(os.path.join(out, "tycho2_excerpt.dat"), "w", newline="") as f:
        f.writelines(kept)
    with open(os.path.join(out, "tycho2_regions.dat"), "w", newline="") as f:
        f.write("\r\n".join(region_lines) + "\r\n")
    print(len(kept), "stars")


if __name__ == "__main__":
    main()
