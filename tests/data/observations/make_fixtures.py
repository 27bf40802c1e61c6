#!/usr/bin/env python3
"""Writes the hand-made report files of the observation tests.

Every column is placed here straight from the report layout, independently of the
program's codec, and the third header line is computed by a separate implementation of
the closest-approach formulas, so the tests compare the program against this script.
Run from this folder: python3 make_fixtures.py
"""
import math


def R(text, w):
    text = str(text)
    return text[-w:] if len(text) >= w else " " * (w - len(text)) + text


def L(text, w):
    text = str(text)
    return text[:w] if len(text) >= w else text + " " * (w - len(text))


def N(v, d, w):
    return R(f"{v:.{d}f}", w)


def place(line, col, text):
    line = list(line)
    for i, c in enumerate(text):
        if col - 1 + i < len(line):
            line[col - 1 + i] = c
    return "".join(line)


# ---- The event -----------------------------------------------------------------------
H1 = ("*" + R("433", 6) + " " + L("Eros", 13) + "2023" + R("7", 2) + R("5", 2) + " "
      + "HIP" + L("12345", 10)
      + R("2", 2) + R("34", 2) + R("56.789", 7) + R("+12", 3) + R("34", 2) + R("56.78", 6)
      + R("12.34", 6) + R("-1.234", 8) + R("", 8) + R("3.456", 7) + R("", 7) + R("8.794", 7)
      + " " * 19 + "2023  7 10" + "  " + "2023  7  8")
assert len(H1) == 149, len(H1)

# Fit: centre 1.5, -2.0, axes 18 x 15 at PA 30, quality Good (3), uncertainties.
sigma = {0: "0.4", 1: "0.6", 2: "0.8", 3: "1.1", 4: "5.2"}
H2 = ("# " + R("10.5", 5) + " " + R("12.1", 5) + " " + R("16", 4) + " "
      + N(1.5, 1, 6) + N(-2.0, 1, 6) + N(18, 1, 6) + N(15, 1, 6) + N(30, 1, 6)
      + " " * 12 + "  " + "3" + " "
      + R(sigma[2], 6) + R(sigma[3], 6) + R(sigma[4], 6) + " " * 12 + R(sigma[0], 6) + R(sigma[1], 6)
      + " " * 12 + "1" + "11100" + "0")
H2 = L(H2, 149)
assert H2[63] == "3" and H2[119:126] == "1111000"

# Third line from an independent implementation of the closest approach.
T, GX, GY, NCHORDS, HR = 12.567891, 1234.5, -678.9, 3, 12.34
dec = math.radians(12 + 34 / 60 + 56.78 / 3600)
p = 8.794
vx = -1.234 * 15 * math.cos(dec) / p * 6378.16
vy = 3.456 / p * 6378.16
s = math.hypot(vx, vy)
t = T - HR
v = -(vx * GX + vy * GY) / s**2          # no second-order terms: ax = ay = 0
X1, Y1 = GX + vx * v, GY + vy * v
w = -(vx * X1 + vy * Y1) / s**2
d = (vy * X1 - vx * Y1) / s
pa = math.degrees(math.atan(-vy / vx)) + (180 if vx > 0 else 0) + (180 if d < 0 else 0)
pa = pa - 360 if pa > 360 else pa + 360 if pa < 0 else pa
sx, sy = 0.4, 0.6
sT = math.sqrt((sx * math.cos(math.radians(pa)))**2 + (sy * math.sin(math.radians(pa)))**2)
sS = math.sqrt((sx * math.sin(math.radians(pa)))**2 + (sy * math.cos(math.radians(pa)))**2)
day = f"{5 + (T + v + w) / 24:.7f}".lstrip("0")
H3 = "^" + " " * 148
H3 = place(H3, 4, N(T, 6, 9))
H3 = place(H3, 14, N(GX, 1, 8))
H3 = place(H3, 22, N(GY, 1, 8))
H3 = place(H3, 32, N(X1 + vx * w, 1, 8))
H3 = place(H3, 40, N(Y1 + vy * w, 1, 8))
H3 = place(H3, 48, N(d, 1, 8))
H3 = place(H3, 58, "T = 2023" + R(" 7", 3) + R(day, 11))
H3 = place(H3, 81, "Sep =" + N(abs(d) / 6378.168 * p, 4, 8))
H3 = place(H3, 95, "PA =" + N(pa, 3, 8))
H3 = place(H3, 108, "dSep =" + N(sS / 6.378168 * p, 1, 6))
H3 = place(H3, 121, "dUT = " + N(sT / s / 24, 7, 9))
H3 = place(H3, 137, L(f"N = {NCHORDS}", 10))
assert len(H3) == 149


# ---- Observer lines ------------------------------------------------------------------
def obs(num, name, lon, lat, alt, datum, aperture, codes, d, dflag, r, rflag, method, plot, shift, text,
        acc=("    ", "    "), pe=("    ", "    "), wt=(" ", " ")):
    line = (R(num, 3) + L(name, 37) + " " + lon + " " + lat + " " + R(alt, 4) + datum + R(aperture, 3) + codes
            + d + dflag + acc[0] + pe[0] + wt[0] + r + rflag + acc[1] + pe[1] + wt[1] + method + plot
            + R(shift, 5) + L(text, 30))
    assert len(line) == 149, (name, len(line))
    return line


NO_TIME = "  " + "  " + "  .  "
lines = [
    obs(1, "J. Smith, Ballarat, Australia", "+143" + "50" + "12.3", "-37" + "33" + "45. ", "435", " ", "20", "3113",
        "12" + "34" + "56.78", "D", "12" + "35" + " 2.5 ", "R", "3", " ", "", "video, good", acc=("0.05", "0.05")),
    obs(2, "A. Jones/B. Jones, Geelong", "+144" + "21" + " 7. ", "-38" + " 8" + "30.5", "20", "N", "", "    ",
        "12" + "34" + "50.1 ", "D", "12" + "35" + " 1.  ", "R", " ", "y", "-1.5", "", acc=("0.5 ", "1.0 "),
        pe=("0.3 ", "0.3 "), wt=("2", "3")),
    obs(3, "C. Brown, Colac", "+143" + "35" + " 0. ", "-38" + "20" + "10. ", "", "*", "", "    ",
        NO_TIME, "M", NO_TIME, "M", " ", " ", "", "no event seen"),
    obs(4, "D. Green, Warrnambool", "+142" + "29" + "  . ", "-38" + "23" + "  . ", "", "T", "", "    ",
        NO_TIME, "C", NO_TIME, "C", " ", "x", "", "clouded out"),
]

with open("current.OBS", "w", newline="") as f:
    for l in [H1, H2, H3] + lines:
        f.write(l + "\r\n")

# ---- The older layout: a 112-character first line, no third line, no columns 68-74 ----
older_h1 = H1[:112]
older_h2 = H2[:95] + " " * 11 + "111000"   # uncertainties of the centre and the switches
assert len(older_h2) == 112
older_lines = [l[:67] + l[74:142 + 7] for l in lines]
older_lines = [l[:142] for l in older_lines]
with open("older.OBS", "w", newline="") as f:
    for l in [older_h1, older_h2] + older_lines:
        f.write(l + "\r\n")

# ---- The oldest layout: one event line, then short observer lines ---------------------
event = (L("433 Eros", 20) + "2023" + R("7", 2) + R("5", 2) + L("  12345", 10)
         + R("2", 2) + R("34", 2) + R("56.789", 6) + R("+12", 3) + R("34", 2) + R("56.7", 5)
         + R("-1.234", 6) + R("3.456", 6) + R("8.794", 6))
assert len(event) == 76


def oldest(name, londm, lons, latdm, lats, alt, dhm, ds, rhm, rs):
    line = L(name, 16) + londm + R(lons, 4) + latdm + R(lats, 4) + R(alt, 4) + dhm + R(ds, 5) + rhm + R(rs, 5)
    assert len(line) == 57
    return line


old_lines = [
    oldest("J. Smith", "+14350", "12.3", "-3733", "45", "435", "1234", "56.78", "1235", "2.5"),
    oldest("A. Jones", "+14421", "7", "-38 8", "30.5", "20", "1234", "50.1", "1235", "1."),
]
with open("oldest.OBS", "w", newline="") as f:
    for l in [event] + old_lines:
        f.write(l + "\r\n")
