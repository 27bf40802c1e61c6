// The observatory-code file: record layout and places, the editor's list lines and their
// way back into records, the values that do not fit the fields, the conversion from
// geodetic values, and the sample file against the published list of codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/observatory_codes.h"
#include "common/files.h"
#include "common/text.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

TEST(ObservatoryFile, CodeKIsRecordKPlusOneAndTheFileIsAlwaysWrittenWhole) {
  testing::TempProgramFolder folder;
  ObservatoryTable table{};
  table[0] = {0, 266, 332};
  table[691] = {24840, 362, 224};
  table[999] = {-464, 342, -253};
  const fs::path path = ResolvePath(kObservatoryFile);
  ASSERT_TRUE(WriteObservatoryTable(path, table));
  const std::string bytes = *ReadFile(path);
  ASSERT_EQ(bytes.size(), 6000u);
  // Little-endian 16-bit fields at offset 6k.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x00\x00\x0a\x01\x4c\x01", 6));
  EXPECT_EQ(bytes.substr(6 * 691, 6), std::string("\x08\x61\x6a\x01\xe0\x00", 6));
  EXPECT_EQ(bytes.substr(5994, 6), std::string("\x30\xfe\x56\x01\x03\xff", 6));

  std::string warning;
  EXPECT_EQ(ReadObservatoryFile(&warning), table);
  EXPECT_EQ(warning, "");
  // The site the astrometric update takes: degrees and AU.
  auto site = ReadObservatorySite(691);
  ASSERT_TRUE(site);
  EXPECT_DOUBLE_EQ(site->longitudeDegrees, 248.40);
  EXPECT_DOUBLE_EQ(site->rhoCosPhiAU, 362e-7);
  EXPECT_DOUBLE_EQ(site->rhoSinPhiAU, 224e-7);
  EXPECT_DOUBLE_EQ(ReadObservatorySite(999)->rhoSinPhiAU, -253e-7);
  EXPECT_FALSE(ReadObservatorySite(1000));
  EXPECT_FALSE(ReadObservatorySite(-1));
}

TEST(ObservatoryFile, MissingShortAndLongFiles) {
  testing::TempProgramFolder folder;
  std::string warning;
  EXPECT_EQ(ReadObservatoryFile(&warning), ObservatoryTable{});
  EXPECT_EQ(warning, "");  // a missing file is simply all zeros
  EXPECT_EQ(ReadObservatorySite(5)->longitudeDegrees, 0);

  // Two whole records and a part of one: the rest reads as zeros, with a warning.
  folder.Write("asteroid/observty.iau", std::string("\x01\x00\x02\x00\x03\x00\x04\x00\x05\x00\x06\x00\x07", 13));
  ObservatoryTable t = ReadObservatoryFile(&warning);
  EXPECT_EQ(t[0], (ObservatoryRecord{1, 2, 3}));
  EXPECT_EQ(t[1], (ObservatoryRecord{4, 5, 6}));
  EXPECT_EQ(t[2], ObservatoryRecord{});
  EXPECT_NE(warning.find("observty.iau is 13 bytes long instead of 6000"), std::string::npos) << warning;

  // A longer file: the first 1000 records are the codes.
  std::string longer(6012, '\0');
  longer[6000] = 9;
  folder.Write("asteroid/observty.iau", longer);
  warning.clear();
  EXPECT_EQ(ReadObservatoryFile(&warning), ObservatoryTable{});
  EXPECT_NE(warning.find("6012 bytes"), std::string::npos);
}

// A record that cannot be a site (a negative distance from the axis, a site far off the
// Earth, a longitude west of -180) is left out, as a code without a site, and named.
TEST(ObservatoryFile, RecordsThatCannotBeASiteAreLeftOutAndNamed) {
  testing::TempProgramFolder folder;
  ObservatoryTable table{};
  table[12] = {1000, -342, 253};      // Dxy -0.8022
  table[13] = {1000, 342, 5000};      // Dz 11.7275 Earth radii
  table[14] = {-20000, 342, 253};     // longitude -200
  table[15] = {32767, 430, -430};     // 327.67 degrees, at the limits of rho: a site
  ASSERT_TRUE(WriteObservatoryTable(ResolvePath(kObservatoryFile), table));
  std::string warning;
  const ObservatoryTable t = ReadObservatoryFile(&warning);
  for (int code : {12, 13, 14}) {
    EXPECT_EQ(t[code], ObservatoryRecord{}) << code;
    EXPECT_FALSE(ReadObservatorySite(code)) << code;
  }
  EXPECT_EQ(t[15], table[15]);
  EXPECT_TRUE(ReadObservatorySite(15));
  const std::string file = DisplayName(ResolvePath(kObservatoryFile));
  EXPECT_EQ(warning, "3 records of the observatory codes cannot be a site and are left out (read as no site for the "
                     "code until corrected in the editor):\n" +
                         file + ", record 13 (code 12): the Dxy field holds \"-0.8022\", which lies outside 0 to 1.01.\n" +
                         file + ", record 14 (code 13): the Dz field holds \"11.7275\", which lies outside -1.01 to 1.01.\n" +
                         file + ", record 15 (code 14): the longitude field holds \"-200.00\", which lies outside -180 to "
                                "360.");
  // The editor reads them as they stand, and its Save keeps them while their lines are
  // as they were made from them.
  const ObservatoryTable raw = ReadObservatoryRecords(ResolvePath(kObservatoryFile));
  EXPECT_EQ(raw, table);
  for (int code : {12, 13, 14, 15})
    EXPECT_EQ(ObservatoryRecordToSave(code, ObservatoryListLine(code, raw[code]), raw[code]), table[code]) << code;
  EXPECT_EQ(ObservatoryRecordToSave(14, ReplaceObservatoryValues(ObservatoryListLine(14, raw[14]), 160, 0.8022, 0.5934),
                                    raw[14]),
            (ObservatoryRecord{16000, 342, 253}));
  // Bytes that are no table at all: most records left out, the first ten named.
  std::string garbage(6000, '\0');
  uint32_t x = 12345;
  for (char& c : garbage) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
  folder.Write("asteroid/observty.iau", garbage);
  warning.clear();
  const ObservatoryTable g = ReadObservatoryFile(&warning);
  int kept = 0;
  for (const ObservatoryRecord& r : g) kept += r != ObservatoryRecord{};
  EXPECT_LT(kept, 50);
  EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 11) << warning;
  EXPECT_NE(warning.find(" more"), std::string::npos);
}

// The conversion's boxes: latitude 95 was converted as 85, longitude 400 as 40.
TEST(ObservatoryBoxes, TheConversionTakesOnlyASite) {
  struct {
    const char *longD, *longM, *longS, *latD, *latM, *latS, *height;
    const char* box;
    const char* message;
  } cases[] = {
      {"243", "08", "20", "33", "21", "22", "1706", "", ""},
      {"", "", "", "", "", "", "", "", ""},  // blank boxes read as 0
      {"-170", "30", "", "-90", "", "", "-400", "", ""},
      {"10", "", "", "95", "", "", "", "txtLatD", "The Latitude degrees box holds \"95\", which lies outside -90 to 90."},
      {"400", "", "", "10", "", "", "", "txtLongD", "The E. Longitude degrees box holds \"400\", which lies outside -180 to 360."},
      {"10", "75", "", "10", "", "", "", "txtLongM", "The E. Longitude minutes box holds \"75\", which lies outside 0 to 60."},
      {"10", "", "", "10", "-5", "", "", "txtLatM", "The Latitude minutes box holds \"-5\", which lies outside 0 to 60."},
      {"10", "", "abc", "10", "", "", "", "txtLongS", "The E. Longitude seconds box holds \"abc\", which is not a number."},
      {"10", "", "", "10", "", "nan", "", "txtLatS", "The Latitude seconds box holds \"nan\", which is not a number."},
      {"10", "", "", "10", "", "", "1e5", "txtH", "The Elevation  (m) box holds \"1e5\", which lies outside -1000 to 10000."},
      {"10", "", "", "90", "30", "", "", "txtLatD", "The Latitude boxes give 90.5 degrees, which lies outside -90 to 90."},
      {"360", "0", "36", "10", "", "", "", "txtLongD", "The E. Longitude boxes give 360.01 degrees, which lies outside -180 to 360."},
  };
  for (const auto& c : cases) {
    const ObservatoryBoxCheck check = CheckGeodeticBoxes(c.longD, c.longM, c.longS, c.latD, c.latM, c.latS, c.height);
    EXPECT_EQ(check.problem.box, c.box) << c.message;
    EXPECT_EQ(check.problem.message, c.message);
  }
}

TEST(ObservatoryBoxes, UpdateTakesOnlyASite) {
  struct {
    const char *longitude, *dxy, *dz;
    const char* box;
    const char* message;
  } cases[] = {
      {"   243.139", "  .8363", "  .5469", "", ""},
      {"350", ".6", "-.8", "", ""},  // folded to -10 by the record
      {"400", ".6", ".8", "txtLong", "The Longitude box holds \"400\", which lies outside -180 to 360."},
      {"", ".6", ".8", "txtLong", "The Longitude box holds \"\", which is not a number."},
      {"10", "-.6", ".8", "txtDxy", "The Dxy box holds \"-.6\", which lies outside 0 to 1.01."},
      {"10", ".6", "-12.5", "txtDz", "The Dz box holds \"-12.5\", which lies outside -1.01 to 1.01."},
      {"10", ".6", ".8x", "txtDz", "The Dz box holds \".8x\", which is not a number."},
  };
  for (const auto& c : cases) {
    const ObservatoryBoxCheck check = CheckObservatoryBoxes(c.longitude, c.dxy, c.dz);
    EXPECT_EQ(check.problem.box, c.box) << c.longitude;
    EXPECT_EQ(check.problem.message, c.message);
  }
  const ObservatoryBoxCheck sound = CheckObservatoryBoxes("350", ".6", "-.8");
  EXPECT_EQ(sound.longitude, 350);
  EXPECT_EQ(sound.dz, -0.8);
}

// A value typed into a box goes through the list line (three or four decimals) into the
// record's whole units (1/100 degree, 1e-7 AU): what Update takes, Save writes as a record
// the readers take, with the value typed to half a unit; a value whose units lie beyond
// what a site can mean is refused by its box. Dxy 1.01 lies within 1.01 as typed, but its
// 430.6 units were stored as 431, 1.0109 Earth radii, a record the readers leave out.
TEST(ObservatoryBoxes, WhatUpdateTakesSaveWritesAsARecordTheReadersTake) {
  testing::TempProgramFolder folder;
  const struct {
    const char *longitude, *dxy, *dz;
    const char* box;  // the box refused, "" when taken
  } cases[] = {
      {"360", "1.0097", "-1.0097", ""},    {"-180", "0", "0", ""},         {"359.996", "0.00011", "-0.00011", ""},
      {"10", "1.01", "0", "txtDxy"},       {"10", "1.00975", "0", "txtDxy"}, {"10", "0.5", "1.01", "txtDz"},
      {"10", "0.5", "-1.0098", "txtDz"},   {"10", "0.5", "-1.00974", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.longitude) + " " + c.dxy + " " + c.dz);
    const ObservatoryBoxCheck check = CheckObservatoryBoxes(c.longitude, c.dxy, c.dz);
    EXPECT_EQ(check.problem.box, c.box) << check.problem.message;
    if (*c.box) continue;
    const ObservatoryValueCheck values = CheckObservatoryValues(check.longitude, check.dxy, check.dz);
    ASSERT_TRUE(values.ok) << values.message;
    const std::string line = ReplaceObservatoryValues("123   248.400  .8491  .5254", values.longitude, check.dxy, check.dz);
    const std::optional<ObservatoryRecord> record = ObservatoryRecordToSave(123, line, ObservatoryRecord{});
    ASSERT_TRUE(record);
    ObservatoryTable table{};
    table[123] = *record;
    ASSERT_TRUE(WriteObservatoryTable(ResolvePath(kObservatoryFile), table));
    std::string warning;
    EXPECT_EQ(ReadObservatoryFile(&warning)[123], *record);
    EXPECT_EQ(warning, "");
    const std::optional<ObservatorySite> site = ReadObservatorySite(123);
    ASSERT_TRUE(site);
    // Half a unit, and the list line's four decimals.
    const double unit = 0.5 / kObservatoryUnitsPerEarthRadius + 0.00005 + 1e-12;
    EXPECT_NEAR(site->rhoCosPhiAU / kObservatoryUnitInAU / kObservatoryUnitsPerEarthRadius, Val(c.dxy), unit);
    EXPECT_NEAR(site->rhoSinPhiAU / kObservatoryUnitInAU / kObservatoryUnitsPerEarthRadius, Val(c.dz), unit);
  }
  EXPECT_EQ(CheckObservatoryBoxes("10", "1.01", "0").problem.message,
            "The Dxy box holds \"1.01\", which would be stored as 1.0109 (whole units of 1e-7 AU), outside 0 to 1.01.");
}

TEST(ObservatoryListLine, Columns) {
  struct {
    int code;
    ObservatoryRecord record;
    const char* line;
  } cases[] = {
      {0, {0, 266, 332}, "  0     0.000  .6239  .7787"},
      {691, {24840, 362, 224}, "691   248.400  .8491  .5254"},
      {212, {-464, 342, 253}, "212    -4.640  .8022  .5934"},
      {999, {-32768, 32767, -4263}, "999  -327.68076.8547-9.9988"},
      {45, {5, 0, -1}, " 45     0.050  .0000 -.0023"},
  };
  for (const auto& c : cases) {
    const std::string line = ObservatoryListLine(c.code, c.record);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(line.size(), kObservatoryLineLength);
    EXPECT_EQ(ObservatoryRecordOfLine(line), c.record) << line;
  }
  const ObservatoryLineValues v = ObservatoryLineNumbers("691   248.400  .8491  .5254");
  EXPECT_DOUBLE_EQ(v.longitude, 248.4);
  EXPECT_DOUBLE_EQ(v.dxy, 0.8491);
  EXPECT_DOUBLE_EQ(v.dz, 0.5254);
}

TEST(ObservatoryListLine, EveryStoredValueSurvivesTheLineUnchanged) {
  // Every longitude the field holds, and every Dxy and Dz the line column can show.
  for (int n = -32768; n <= 32767; ++n) {
    const ObservatoryRecord r{static_cast<int16_t>(n), static_cast<int16_t>(n < -4263 ? 0 : n),
                              static_cast<int16_t>(n < -4263 ? -n % 4263 : n)};
    const auto back = ObservatoryRecordOfLine(ObservatoryListLine(7, r));
    ASSERT_TRUE(back) << n;
    ASSERT_EQ(*back, r) << n;
  }
}

TEST(ObservatoryListLine, UpdateReplacesTheValuesAndKeepsTheCode) {
  EXPECT_EQ(ReplaceObservatoryValues("691   248.400  .8491  .5254", -10, 0.5, -0.25), "691   -10.000  .5000 -.2500");
  EXPECT_EQ(ReplaceObservatoryValues("  0     0.000  .6239  .7787", 0.0004, 1, 0), "  0     0.000 1.0000  .0000");
}

TEST(ObservatoryValues, LongitudesFoldedOrRefusedAndConstantsRefused) {
  struct {
    double longitude, dxy, dz;
    bool ok;
    double stored;  // longitude stored, degrees
    const char* message;
  } cases[] = {
      {327.67, 0.5, 0.5, true, 327.67, ""},
      {-327.68, 0.5, 0.5, true, -327.68, ""},
      {325, 0.5, 0.5, true, 325, ""},          // fits: stored as typed
      {350, 0.5, 0.5, true, -10, ""},          // beyond the field: one turn back
      {327.68, 0.5, 0.5, true, 327.68 - 360, ""},
      {-340, 0.5, 0.5, true, 20, ""},
      {700, 0.5, 0.5, false, 0, "The longitude 700.000 cannot be stored"},
      {10, 77, 0.5, false, 0, "The value 77.0000 of Dxy cannot be stored"},
      {10, 0.5, -10, false, 0, "The value -10.0000 of Dz cannot be stored"},
      {10, 76.85, -9.9999, true, 10, ""},
  };
  for (const auto& c : cases) {
    const ObservatoryValueCheck check = CheckObservatoryValues(c.longitude, c.dxy, c.dz);
    EXPECT_EQ(check.ok, c.ok) << c.longitude;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(check.longitude, c.stored);
    } else {
      EXPECT_EQ(check.message.find(c.message), 0u) << check.message;
      std::string message;
      EXPECT_FALSE(ObservatoryRecordOfValues(c.longitude, c.dxy, c.dz, &message));
      EXPECT_EQ(message, check.message);
    }
  }
  EXPECT_EQ(ObservatoryRecordOfValues(350, 0.5, -0.5)->Longitude, -1000);
}

TEST(ObservatoryConversion, GeodeticToGeocentric) {
  struct {
    const char *longD, *longM, *longS, *latD, *latM, *latS, *height;
    const char *longitude, *dxy, *dz;
  } cases[] = {
      // Palomar, J. Meeus, Astronomical Algorithms (2nd ed.), example 11.a: rho sin phi'
      // 0.546861, rho cos phi' 0.836339.
      {"243", "08", "20", "33", "21", "22", "1706", "   243.139", "  .8363", "  .5469"},
      {"350", "00", "00", "0", "0", "0", "0", "   -10.000", " 1.0000", "  .0000"},
      {"320", "00", "00", "0", "0", "0", "0", "   320.000", " 1.0000", "  .0000"},
      {"-0", "30", "", "-33", "21", "22", "1706", "    -0.500", "  .8363", " -.5469"},
      {"", "", "", "90", "", "", "", "     0.000", "  .0000", "  .9966"},
  };
  for (const auto& c : cases) {
    const GeocentricSite s = ConvertToGeocentric(c.longD, c.longM, c.longS, c.latD, c.latM, c.latS, c.height);
    EXPECT_EQ(ObservatoryLongitudeText(s.longitude), c.longitude) << c.longD;
    EXPECT_EQ(ObservatoryConstantText(s.rhoCosPhi), c.dxy) << c.latD;
    EXPECT_EQ(ObservatoryConstantText(s.rhoSinPhi), c.dz) << c.latD;
  }
  // The published constants to the sixth decimal (the ellipsoids differ further down).
  const GeocentricSite palomar = ConvertToGeocentric("243", "8", "20", "33", "21", "22", "1706");
  EXPECT_NEAR(palomar.rhoCosPhi, 0.836339, 2e-6);
  EXPECT_NEAR(palomar.rhoSinPhi, 0.546861, 2e-6);
}

TEST(ObservatoryConversion, DegreesOfThreeBoxes) {
  EXPECT_DOUBLE_EQ(DegreesOfBoxes("10", "30", "36"), 10.51);
  EXPECT_DOUBLE_EQ(DegreesOfBoxes("-10", "30", "36"), -10.51);
  EXPECT_DOUBLE_EQ(DegreesOfBoxes("- 0", "30", ""), -0.5);
  EXPECT_DOUBLE_EQ(DegreesOfBoxes("abc", "", ""), 0);
}

// The sample file, built from the published list of codes, against lines of that list
// (code, east longitude, rho cos phi', rho sin phi' as published).
TEST(ObservatorySample, RecordsAgreeWithThePublishedList) {
  testing::TempProgramFolder folder;
  folder.CopyFromSample("asteroid/observty.iau");
  std::string warning;
  const ObservatoryTable t = ReadObservatoryFile(&warning);
  EXPECT_EQ(warning, "");
  struct {
    int code;
    double longitude, rhoCos, rhoSin;
  } published[] = {
      {0, 0.0000, 0.62411, +0.77873},         // Greenwich
      {5, 2.23100, 0.659891, +0.748875},      // Meudon: numbers that run into each other
      {212, 355.35747, 0.803253, +0.593708},  // beyond 327.67: stored as longitude - 360
      {500, 0, 0, 0},                         // geocentric
      {675, 243.13746, 0.836357, +0.546831},  // Palomar Mountain
      {691, 248.39966, 0.849466, +0.526479},  // Kitt Peak
      {245, 0, 0, 0},                         // Spitzer: no coordinates
  };
  for (const auto& p : published) {
    const double longitude = p.longitude > 327.67 ? p.longitude - 360 : p.longitude;
    EXPECT_EQ(t[p.code].Longitude, std::lround(longitude * 100)) << p.code;
    EXPECT_EQ(t[p.code].Dxy, std::lround(p.rhoCos * 426.35)) << p.code;
    EXPECT_EQ(t[p.code].Dz, std::lround(p.rhoSin * 426.35)) << p.code;
  }
  // Southern sites have a negative Dz; every site with coordinates lies on the Earth.
  int sites = 0;
  for (const ObservatoryRecord& r : t) {
    if (r == ObservatoryRecord{}) continue;
    ++sites;
    const double rho = std::hypot(r.Dxy, r.Dz) / 426.35;
    EXPECT_GT(rho, 0.98);
    EXPECT_LT(rho, 1.01);
    EXPECT_GE(r.Dxy, 0);
  }
  EXPECT_GT(sites, 950);
}

}  // namespace
}  // namespace tarven
