#!/usr/bin/env python3
"""Copies the world map outlines the event plot draws into the sample program folder.

    tools/make_map_data.py <shared coastlines folder> <program folder>

Reads the Natural Earth land rings and country borders at 1:50 million (land-50m.txt,
borders-50m.txt: "ring N" / "line N" headers, then N lines "longitude latitude"), checks
them (counts, closed rings, coordinates in range), drops the degenerate zero-area ring
that lies wholly on latitude -89.999 (a by-product of Antarctica's outline), and writes
them unchanged otherwise, in the same layout, to maps/ of the program folder.
"""
import os
import sys


def read(path, header):
    items = []
    with open(path) as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        if not lines[i].strip():
            i += 1
            continue
        word, count = lines[i].split()
        if word != header:
            raise SystemExit(f"{path}:{i + 1}: expected '{header} N'")
        n = int(count)
        pts = []
        for j in range(i + 1, i + 1 + n):
            lon, lat = (float(v) for v in lines[j].split())
            if not (-180 <= lon <= 180 and -90 <= lat <= 90):
                raise SystemExit(f"{path}:{j + 1}: coordinates out of range")
            pts.append((lines[j].split()[0], lines[j].split()[1]))
        items.append(pts)
        i += 1 + n
    return items


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    src, folder = sys.argv[1], sys.argv[2]
    out_dir = os.path.join(folder, "maps")
    os.makedirs(out_dir, exist_ok=True)

    rings = read(os.path.join(src, "land-50m.txt"), "ring")
    if len(rings) != 1421 or sum(len(r) for r in rings) != 60629:
        raise SystemExit("land-50m.txt: not the expected 1,421 rings of 60,629 points")
    for r in rings:
        if r[0] != r[-1]:
            raise SystemExit("land-50m.txt: a ring is not closed")
    kept = [r for r in rings if not all(float(p[1]) <= -89.99 for p in r)]
    if len(rings) - len(kept) != 1:
        raise SystemExit("land-50m.txt: expected exactly one degenerate polar ring")
    borders = read(os.path.join(src, "borders-50m.txt"), "line")
    if len(borders) != 362 or sum(len(b) for b in borders) != 19614:
        raise SystemExit("borders-50m.txt: not the expected 362 lines of 19,614 points")

    for name, header, items in (("land-50m.txt", "ring", kept), ("borders-50m.txt", "line", borders)):
        with open(os.path.join(out_dir, name), "w", newline="\n") as f:
            for pts in items:
                f.write(f"{header} {len(pts)}\n")
                for lon, lat in pts:
                    f.write(f"{lon} {lat}\n")
    print(f"{len(kept)} land rings ({sum(len(r) for r in kept)} points), "
          f"{len(borders)} border lines ({sum(len(b) for b in borders)} points)")


if __name__ == "__main__":
    main()
