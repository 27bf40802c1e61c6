#pragma once
// The file of Chebyshev tables of the moons' offsets (\planets\Satellites.dat), written by
// tools/make_satellite_tables and read by the satellite component.
//
// Layout (little-endian): the 8 bytes "TVSAT02" and a zero; int32 number of tables; per
// table a 1008-byte entry: int16 planet, int16 moon, int32 degree, int32 intervals, int32
// reserved (0), double start JD (TT), double interval length (days), int64 byte offset of
// its coefficients from the start of the file, then the 121 doubles of the moon's mean
// elements (SatelliteElements in the order of its fields, the terms row by row). Coefficients: per interval,
// for x, y and z in turn, degree + 1 float32 Chebyshev coefficients (km) over the
// interval mapped onto -1..1 of the offset of the moon from its system's barycentre (ICRF
// axes) less the offset on those mean elements. An interval whose first coefficient is
// not a finite number has no data (the mean elements serve); the others hold no
// coefficient of exactly 0.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/satellites.h"

namespace tarven {

struct SatelliteTable {
  int16_t planet = 0, moon = 0;
  int32_t degree = 0, intervals = 0;
  double start = 0, length = 0;
  SatelliteElements base;           // the series hold the difference from these
  std::vector<float> coefficients;  // intervals * 3 * (degree + 1)
};

std::string EncodeSatelliteTables(const std::vector<SatelliteTable>& tables);
// False (and no tables) for a file that is short, malformed or inconsistent, or that holds
// a value no table can have: `why` then says what is wrong and where, naming the table where
// one is concerned ("the file is empty", "table 3 (Ganymede, planet 5, moon 3): the start
// date field holds "nan", which is not a number."). Where two fields disagree, the one the
// rest of the file does not bear out is named: a start date that differs from those of the
// other tables, a table count that differs from the entries the first table's coefficients
// follow, an interval count or degree whose coefficients end short of or past the next
// table's (or the file's end) where that table's own offset agrees with its neighbours. The values a
// table can have: planet 4 to 9 and one of its moons; degree 0 to 200; 1 to 10,000,000
// intervals of at most kSatelliteIntervalLimit days; dates (start, end) within 0 to
// kSatelliteDateLimit; mean elements within +-kSatelliteElementLimit (the semi-major axis
// not negative, the eccentricity from 0 to below 1); the coefficients of an interval with
// data within +-kSatelliteCoefficientLimit km and none exactly 0 (a series fitted to a
// moon's motion has none; zeros there are bytes overwritten), and together keeping the
// moon within kSatelliteSeriesLimit times its semi-major axis of its mean-element place
// over the whole interval (the sum of the sizes of each axis's coefficients; the shipped
// series stay within 0.13 of it, Hyperion's, and within 0.012 for every other moon). And
// what the tables' writer makes of them: every table begins at one date, at 0h; an
// interval spans half a period of the moon by its mean motion, or 1, 2, 4, 8 or 16, or 400
// days; an interval without data holds no number (all its coefficients NaN); the series of
// neighbouring intervals with data meet within kSatelliteSeamLimit; the coefficients of the
// tables follow their entries and one another, in table order, to the end of the file.
inline constexpr double kSatelliteDateLimit = 1e7;          // JD
inline constexpr double kSatelliteIntervalLimit = 1e5;      // days
inline constexpr double kSatelliteElementLimit = 1e9;       // km, JD, radians
inline constexpr double kSatelliteCoefficientLimit = 1e8;   // km
inline constexpr double kSatelliteSeriesLimit = 0.5;        // of the semi-major axis
// Sound tables meet themselves: the series of two neighbouring intervals with data give the
// moon's place at their common date within this (km; the shipped tables within 5.6 km,
// Umbriel's, and their places within 10 km of the ephemerides they were fitted to). A
// coefficient changed by more than that and the seam's own gap moves the moon by as much
// at both ends of its interval: a coefficient changed by more than the tables' accuracy
// is found at the seams of any interval with a neighbour with data. The tables' writer
// holds what it writes within this too (WidestSatelliteSeam), raising a table's degree
// where a seam is wider, and writes no file that this reader would refuse.
inline constexpr double kSatelliteSeamLimit = 7.0;
inline constexpr double kSatelliteLongestInterval = 400;    // days
bool DecodeSatelliteTables(std::string_view bytes, std::vector<SatelliteTable>& tables, std::string* why = nullptr);
// How a message names table `index` (from 1) of a file: "table 1 (Io, planet 5, moon 1)", or
// by its numbers alone where they name no moon ("table 1 (planet 517, moon 1)").
std::string SatelliteTableName(size_t index, int16_t planet, int16_t moon);

// The widest seam of a table: the distance (km) between the moon's places that the series
// of two neighbouring intervals with data give at their common date, and the later of the
// two intervals (from 1); a gap of 0 and interval 0 for a table without such a pair. The
// reader refuses a table with a seam wider than kSatelliteSeamLimit.
struct SatelliteSeam {
  double gap = 0;        // km
  int64_t interval = 0;  // from 1
};
SatelliteSeam WidestSatelliteSeam(const SatelliteTable& table);
// The checksums of a file of tables, kept beside it (\planets\Satellites.crc) and written with
// it by its only writer, tools/make_satellite_tables: a CRC-32C (common/crc32c.h) of the
// header and of each table's entry and coefficients, with where they lie. They name the
// table a changed byte belongs to, and its moon: a CRC-32C catches every change of one to
// three bits in a table and every change of a run of up to 32 bits. Held in a file of
// their own, so that the tables keep every byte as their writer made them.
//
// The file (text, one record a line, "\n" or "\r\n" after each):
//   TVSATCRC1 CRC-32C checksums of the moons' tables beside this file
//   bytes 13536984
//   header 0 12 1a2b3c4d
//   table 1 5 1 entry 12 1008 5e6f7a8b coefficients 18156 1291056 9c0d1e2f
//   ...
//   sum 3a4b5c6d
// bytes: the length of the file of tables; header: where its header lies (byte 0, 12
// bytes) and its check; table: its number from 1, planet, moon, where its entry lies and its
// check, where its coefficients lie and their check (in hexadecimal, lower case); sum: the
// CRC-32C of the lines above it (each with "\n"), which tells a damaged checksum file from a
// damaged table file. The header, the entries one after the other and the coefficients one
// after the other cover the whole file, each byte once.
struct SatelliteChecksums {
  uint64_t length = 0;
  uint32_t header = 0;
  struct Table {
    int16_t planet = 0, moon = 0;
    uint64_t entryAt = 0, coefficientsAt = 0, coefficientsLength = 0;
    uint32_t entry = 0, coefficients = 0;
  };
  std::vector<Table> tables;
};
inline constexpr const char* kSatelliteChecksumsExtension = ".crc";
// The checksums of `bytes`, a file of tables DecodeSatelliteTables reads (false, with `why`,
// for one it refuses).
bool MakeSatelliteChecksums(std::string_view bytes, SatelliteChecksums& sums, std::string* why = nullptr);
std::string EncodeSatelliteChecksums(const SatelliteChecksums& sums);
// False (with `why`: the line and what is wrong with it) for a text that is not such a
// file, or one whose lines are damaged.
bool DecodeSatelliteChecksums(std::string_view text, SatelliteChecksums& sums, std::string* why = nullptr);
// "" when `bytes` are the bytes the checksums were made of; else the first place where they
// differ, as a message names it: the length, the header, or a table by its number and moon
// (from the checksums, which hold whatever the damaged bytes say) and whether its entry or
// its coefficients differ. The header and the entries are checked before the coefficients.
// `checksumsName` names the checksum file in the message ("Satellites.crc").
std::string SatelliteChecksumsMismatch(std::string_view bytes, const SatelliteChecksums& sums,
                                       std::string_view checksumsName);

// Every check the satellite component makes of a file of tables as it loads it
// (components/satellites.cpp): `checksums` is the text of the checksum file beside it
// (nullopt when there is none), named `checksumsName` in the messages. In order: every byte
// against sound checksums (the table a changed byte belongs to named with its moon), the
// decoding (DecodeSatelliteTables), what keeps decoded tables from being the program's (a
// table for each moon it has tables for, each moon's mean elements by Kepler's law and
// their epoch where the tables' writer puts it), and last checksums that are missing or
// damaged: the tables' only writer writes them with every file, so a file without sound
// checksums is refused (told after what the decoding finds wrong with the file itself).
// True with the tables when nothing is wrong; false with `why` and no tables otherwise.
bool CheckSatelliteTables(std::string_view bytes, const std::optional<std::string>& checksums,
                          std::string_view checksumsName, std::vector<SatelliteTable>& tables, std::string& why);

// The offset at jd (km): the series plus the offset on the base elements; false outside the table or in an interval without data.
bool EvaluateSatelliteTable(const SatelliteTable& table, double jd, double xyz[3]);

}  // namespace tarven
