#!/usr/bin/env python3
"""Builds the sample program folder's Delta T tables DeltaT.dat and DeltaTA.dat from the
published Delta T and leap-second tables, in the layout the Delta T editor writes (one
field per line, CR LF line ends).

Input folder (CSV files with a header line):
  deltat_yearly.csv            year,deltaT_s,source   Delta T on January 1.0 of each year
  deltat_historic.csv          year,deltaT_s          Delta T every half year to 1984.5
  deltat_observed_monthly.csv  year,month,deltaT_s    Delta T on the 1st of each month
  leap_seconds.csv             utc_date,mjd,ntp_seconds,tai_minus_utc_s

DeltaT.dat: every year of deltat_yearly.csv, latest first: the year, then Delta T rounded
to 0.001 s (trailing zeros dropped).

DeltaTA.dat: earliest first, an entry at every leap second (TAI - UTC changes) and at
January 1 of every year from 1972 to the last January with an observed Delta T, each with
the date as "yyyy.0", "yyyy.25", "yyyy.5" or "yyyy.75" (January, April, July, October 1),
TAI - UTC, and dUT1 = UT1 - UTC = 32.184 + (TAI - UTC) - Delta T on that date, rounded to
0.01 s. Delta T on the date comes from the monthly table, or before it begins (1973 Feb)
from the half-yearly one.

Usage: tools/make_deltat_tables.py SOURCE_FOLDER OUTPUT_FOLDER
"""
import csv
import os
import sys


def read(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def number_text(value, decimals):
    text = f"{value:.{decimals}f}"
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    if text in ("-0", ""):
        text = "0"
    return text


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    src, out = sys.argv[1], sys.argv[2]

    yearly = [(int(r["year"]), float(r["deltaT_s"])) for r in read(os.path.join(src, "deltat_yearly.csv"))]
    historic = {float(r["year"]): float(r["deltaT_s"]) for r in read(os.path.join(src, "deltat_historic.csv"))}
    monthly = {(int(r["year"]), int(r["month"])): float(r["deltaT_s"])
               for r in read(os.path.join(src, "deltat_observed_monthly.csv"))}
    leaps = []
    for r in read(os.path.join(src, "leap_seconds.csv")):
        y, m, d = (int(x) for x in r["utc_date"].split("-"))
        if d != 1 or m not in (1, 4, 7, 10):
            sys.exit(f"leap second not on a quarter day: {r['utc_date']}")
        leaps.append(((y, m), int(r["tai_minus_utc_s"])))

    def delta_t(y, m):
        if (y, m) in monthly:
            return monthly[(y, m)]
        key = y + (0.5 if m == 7 else 0.0)
        if m in (1, 7) and key in historic:
            return historic[key]
        return None

    def tai_minus_utc(y, m):
        value = None
        for (ly, lm), dat in leaps:
            if (ly, lm) <= (y, m):
                value = dat
        return value

    dates = {date for date, _ in leaps}
    last_year = max(y for (y, m) in monthly if m == 1)
    dates.update((y, 1) for y in range(leaps[0][0][0], last_year + 1))
    entries = []
    for (y, m) in sorted(dates):
        dt = delta_t(y, m)
        if dt is None:
            sys.exit(f"no Delta T for {y}-{m:02d}")
        dat = tai_minus_utc(y, m)
        dut1 = 32.184 + dat - dt
        if abs(dut1) >= 0.9:
            sys.exit(f"|UT1 - UTC| = {dut1:.3f} s on {y}-{m:02d}: the tables disagree")
        fraction = {1: ".0", 4: ".25", 7: ".5", 10: ".75"}[m]
        entries.append((f"{y}{fraction}", str(dat), number_text(round(dut1, 2), 2)))

    with open(os.path.join(out, "DeltaT.dat"), "w", newline="") as f:
        for y, dt in sorted(yearly, reverse=True):
            f.write(f"{y}\r\n{number_text(dt, 3)}\r\n")
    with open(os.path.join(out, "DeltaTA.dat"), "w", newline="") as f:
        for year, dat, dut1 in entries:
            f.write(f"{year}\r\n{dat}\r\n{dut1}\r\n")
    print(f"wrote DeltaT.dat ({len(yearly)} years) and DeltaTA.dat ({len(entries)} entries) in {out}")


if __name__ == "__main__":
    main()
