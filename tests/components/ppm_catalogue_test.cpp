// PPM zone files: the zone names and the zone list of a search day, the packed star
// record, damaged zone files, and the bundled PPM-format zones.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "common/text.h"
#include "components/ppm_catalogue.h"
#include "support/failing_reads.h"
#include "support/temp_folder.h"

using namespace tarven;
using tarven::testing::TempProgramFolder;

namespace {

constexpr double kDegreesPerRadian = 57.2957795130825;

PPMStarRecord Packed(std::initializer_list<int> bytes) {
  unsigned char b[kPPMStarRecordLength] = {};
  size_t i = 0;
  for (int v : bytes) b[i++] = static_cast<unsigned char>(v);
  return PPMStarRecord::FromBytes(b);
}

std::string Joined(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& z : list) out += z.substr(z.find("ppm")) + " ";
  return out;
}

}  // namespace

TEST(PPMZones, NamesOfTheMainAndSupplementZones) {
  struct {
    float dec;
    const char* main;
    const char* supplement;
  } cases[] = {
      {45.3f, "\\starcats\\ppm40", ""},
      {5.0f, "\\starcats\\ppm00", "\\starcats\\ppm700"},
      {10.0f, "\\starcats\\ppm10", ""},
      {15.0f, "\\starcats\\ppm10", ""},
      {0.0f, "\\starcats\\ppm-00N", ""},
      {-0.5f, "\\starcats\\ppm-00N", "\\starcats\\ppm7-00"},
      {-2.2f, "\\starcats\\ppm-00S", "\\starcats\\ppm7-00"},
      {-2.1f, "\\starcats\\ppm-00N", "\\starcats\\ppm7-00"},
      {-9.9f, "\\starcats\\ppm-00S", "\\starcats\\ppm7-00"},
      {-10.0f, "\\starcats\\ppm-10", "\\starcats\\ppm7-10"},
      {-15.0f, "\\starcats\\ppm-10", "\\starcats\\ppm7-10"},
      {-45.0f, "\\starcats\\ppm-40", "\\starcats\\ppm7-40"},
      {89.5f, "\\starcats\\ppm80", ""},
      {-89.5f, "\\starcats\\ppm-80", "\\starcats\\ppm7-80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PPMZoneFile(c.dec), c.main) << c.dec;
    EXPECT_EQ(PPM7ZoneFile(c.dec), c.supplement) << c.dec;
  }
}

TEST(PPMZones, ZoneListOfASearchDay) {
  struct {
    float low, high, margin;
    const char* list;
  } cases[] = {
      {44.6f, 44.9f, 0.7f, "ppm40 ppm400 "},
      {-0.5f, 0.5f, 0.7f, "ppm-00N ppm00 ppm7-00 ppm700 ppm400 "},
      {-2.0f, -1.9f, 0.7f, "ppm-00S ppm-00N ppm7-00 ppm400 "},
      {9.5f, 10.5f, 0.2f, "ppm00 ppm10 ppm700 ppm400 "},
      {19.5f, 20.5f, 0.7f, "ppm10 ppm20 ppm400 "},
      {-0.5f, -0.2f, 0.2f, "ppm-00N ppm7-00 ppm400 "},
      // A path whose widened lower end is exactly 0: the supplement of the upper end is
      // still read, and no empty zone name appears.
      {0.7f, 1.5f, 0.7f, "ppm-00N ppm00 ppm700 ppm400 "},
      // Within the margin of a pole: the polar zones.
      {89.5f, 89.8f, 0.7f, "ppm80 ppm400 "},
      {-89.8f, -89.5f, 0.7f, "ppm-80 ppm7-80 ppm400 "},
  };
  for (const auto& c : cases) EXPECT_EQ(Joined(PPMZoneList(c.low, c.high, c.margin)), c.list) << c.low;
}

TEST(PPMStarRecord, DecodesThePackedBytes) {
  // 5 h 30 min 15.250 s; proper motion bytes 179, 28 = 0; -0 deg 30' 00.00"; mag code 190.
  const PPMStarRecord south = Packed({5, 30, 59, 146, 179, 28, 127, 30, 128, 128, 179, 28, 190});
  EXPECT_DOUBLE_EQ(south.RAHours(), 5 + 30.0 / 60 + 15250.0 / 3600000);
  EXPECT_DOUBLE_EQ(south.DecDegrees(), -0.5);
  EXPECT_EQ(south.PMRACode(), 0);
  EXPECT_EQ(south.PMDecCode(), 0);
  EXPECT_FLOAT_EQ(south.Magnitude(), 9.0f);
  EXPECT_FALSE(south.Ppm400Marker());

  const PPMStarRecord north = Packed({133, 30, 59, 146, 179, 28, 128, 30, 128, 128, 179, 28, 190});
  EXPECT_DOUBLE_EQ(north.DecDegrees(), 0.5);
  EXPECT_DOUBLE_EQ(north.RAHours(), south.RAHours());  // bit 7 of the hours is not part of them
  EXPECT_TRUE(north.Ppm400Marker());
  EXPECT_DOUBLE_EQ(north.RARadians(), north.RAHours() * 15 / kDegreesPerRadian);

  // -12 deg 34' 56.78": degrees byte 127 - 12; seconds and hundredths offset by 128.
  const PPMStarRecord s = Packed({0, 0, 0, 0, 0, 0, 115, 34, 128 + 56, 128 + 78, 0, 0, 0});
  EXPECT_NEAR(s.DecDegrees(), -(12 + 34.0 / 60 + 56.78 / 3600), 1e-12);
  EXPECT_EQ(s.PMRACode(), -17928);  // the lowest code
  EXPECT_FLOAT_EQ(s.Magnitude(), -10.0f);
  // Proper motion codes: 100 x high + low - 17928; increments per year in radians.
  const PPMStarRecord pm = Packed({0, 0, 0, 0, 184, 28, 128, 0, 128, 128, 174, 28, 0});
  EXPECT_EQ(pm.PMRACode(), 500);   // 0.05 s of time per year
  EXPECT_EQ(pm.PMDecCode(), -500); // -0.5" per year
  EXPECT_FLOAT_EQ(pm.PMRAIncrement(10.0f), static_cast<float>(500 * 10.0 / 36000000 * 15 / kDegreesPerRadian));
  EXPECT_FLOAT_EQ(pm.PMDecIncrement(10.0f), static_cast<float>(-500 * 10.0 / 3600000 / kDegreesPerRadian));
  // Fourteen zero bytes decode south of the pole, where no search looks.
  EXPECT_LT(Packed({}).DecDegrees(), -90);
}

TEST(PPMStarRecord, EncodingRoundsToTheRecordsUnits) {
  auto r = PPMStarRecord::Encode(23.9999999999, -12.5827167, -0.0380, 1.5, 9.04);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Bytes[0], 0);  // 24 h is 0 h
  EXPECT_NEAR(r->DecDegrees(), -12.5827167, 0.005 / 3600);
  EXPECT_EQ(r->PMRACode(), -380);
  EXPECT_EQ(r->PMDecCode(), 1500);
  EXPECT_FLOAT_EQ(r->Magnitude(), 9.0f);
  EXPECT_FALSE(PPMStarRecord::Encode(1, 1, 0.8, 0, 5));    // beyond 7827 units
  EXPECT_FALSE(PPMStarRecord::Encode(1, 1, 0, -18.0, 5));  // below -17928 units
  EXPECT_FALSE(PPMStarRecord::Encode(1, 1, 0, 0, 16));     // magnitude code beyond 255
}

namespace {

// A zone of three stars at 0.5, 10.2 and 10.8 degrees of right ascension, base 12345.
struct SmallZone {
  TempProgramFolder folder;
  std::filesystem::path dat, inx;
  SmallZone() {
    std::vector<PPMStarRecord> stars;
    for (double ra : {0.5, 10.2, 10.8}) stars.push_back(*PPMStarRecord::Encode(ra / 15, 45, 0, 0, 8));
    std::filesystem::create_directories(folder.path() / "starcats");
    dat = folder.path() / "starcats" / "ppm40.dat";
    inx = folder.path() / "starcats" / "ppm40.inx";
    std::string error;
    EXPECT_TRUE(WritePPMZone(dat, inx, 12345, stars, &error)) << error;
  }
};

}  // namespace

TEST(PPMZone, IndexRecordsHeaderAndSpans) {
  SmallZone z;
  // The files as the format lays them out: a text header, then 14-byte stars; the index of
  // 361 records of 8 bytes with the record number in the first 6.
  std::ifstream in(z.inx, std::ios::binary);
  std::string inx((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(inx.size(), 361u * 8);
  EXPECT_EQ(inx.substr(0, 6), "     2");
  EXPECT_EQ(inx.substr(8 * 1, 6), "     3");   // record 2: degree 1
  EXPECT_EQ(inx.substr(8 * 10, 6), "     3");  // degree 10
  EXPECT_EQ(inx.substr(8 * 11, 6), "     5");  // degree 11
  EXPECT_EQ(inx.substr(8 * 360, 6), "     5"); // record 361: one past the last star
  EXPECT_EQ(std::filesystem::file_size(z.dat), 4u * 14);

  PPMZone zone;
  ASSERT_TRUE(zone.Open("\\starcats\\PPM40")) << zone.error();  // letter case does not matter
  EXPECT_EQ(zone.BaseNumber(), 12345);
  EXPECT_EQ(zone.PPMNumber(2), 12345);
  EXPECT_EQ(zone.PPMNumber(4), 12347);
  EXPECT_EQ(*zone.IndexRecord(11), 3);
  EXPECT_EQ(*zone.IndexRecord(12), 5);
  EXPECT_EQ(*zone.IndexRecord(400), 0);  // past the end of the index
  PPMStarSpan span;
  ASSERT_TRUE(zone.ReadStars(*zone.IndexRecord(11), *zone.IndexRecord(361), span));
  EXPECT_EQ(span.First, 3);
  ASSERT_EQ(span.Stars.size(), 2u);  // record 5 lies past the end: not made up
  EXPECT_NEAR(span.Stars[0].RAHours() * 15, 10.2, 1e-6);
  ASSERT_TRUE(zone.ReadStars(0, 2, span));
  EXPECT_EQ(span.First, 2);  // the header is never read as a star
  ASSERT_EQ(span.Stars.size(), 1u);
}

// A zone's star file copied over in place while the zone is open (a chart reads its spans):
// other stars of its length, or a shorter file, were read as the zone's. Every read after
// the copy fails naming the file as changed, and no star of the other file is given.
TEST(PPMZone, AStarFileCopiedOverWhileTheZoneIsOpenIsNamedNeverReadAsAnother) {
  for (const bool shorter : {false, true}) {
    SCOPED_TRACE(shorter ? "shorter" : "other stars, the same length");
    SmallZone z;
    PPMZone zone;
    ASSERT_TRUE(zone.Open("\\starcats\\ppm40")) << zone.error();
    std::string other = ReadFile(z.dat).value();
    for (size_t i = 14; i < other.size(); ++i) other[i] = static_cast<char>(other[i] ^ 0x01);
    if (shorter) other.resize(2 * kPPMStarRecordLength);
    {
      std::ofstream out(z.dat, std::ios::binary | std::ios::trunc);
      out << other;
    }
    PPMStarSpan span;
    EXPECT_FALSE(zone.ReadStars(2, 4, span));
    EXPECT_TRUE(span.Stars.empty());
    EXPECT_NE(zone.error().find("ppm40.dat has changed since it was opened"), std::string::npos) << zone.error();
  }
}

// A zone whose star file the system cannot read (a read error of a failing disk) is told as
// a file that cannot be read: its header was taken as the bytes the file holds and the zone
// named damaged, its header holding no base number, with the advice to install the
// catalogue again. The zone's 401 records (5,614 bytes) are read whole as the file is
// watched, its header alone (14 bytes) or with the block that holds it (4,096 bytes)
// after: those reads fail.
TEST(PPMZone, AStarFileThatCannotBeReadIsToldSoNotAsDamaged) {
  TempProgramFolder folder;
  std::vector<PPMStarRecord> stars;
  for (int i = 0; i < 400; ++i) stars.push_back(*PPMStarRecord::Encode((i * 0.9) / 15, 45, 0, 0, 8));
  std::filesystem::create_directories(folder.path() / "starcats");
  std::string error;
  ASSERT_TRUE(WritePPMZone(folder.path() / "starcats" / "ppm40.dat", folder.path() / "starcats" / "ppm40.inx", 12345,
                           stars, &error))
      << error;
  ASSERT_EQ(std::filesystem::file_size(folder.path() / "starcats" / "ppm40.dat"), 5614u);
  auto open = [] {
    PPMZone zone;
    return zone.Open("\\starcats\\ppm40") ? std::string("opened") : zone.error();
  };
  EXPECT_EQ(open(), "opened");
  const std::optional<std::string> told = tarven::testing::WithFailingReads({14, 4096}, open);
  if (!told) GTEST_SKIP() << "this system takes no seccomp filter to make a read fail";
  EXPECT_NE(told->find("ppm40.dat cannot be read."), std::string::npos) << *told;
  EXPECT_EQ(told->find("damaged"), std::string::npos) << *told;
}

TEST(PPMZone, DamagedOrMissingZoneFilesAreNamed) {
  {
    SmallZone z;
    std::filesystem::resize_file(z.inx, 360 * 8);
    PPMZone zone;
    EXPECT_FALSE(zone.Open(z.dat, z.inx));
    EXPECT_NE(zone.error().find(z.inx.string()), std::string::npos) << zone.error();
  }
  {
    SmallZone z;
    std::ofstream(z.dat, std::ios::app | std::ios::binary) << "xyz";
    PPMZone zone;
    EXPECT_FALSE(zone.Open(z.dat, z.inx));
    EXPECT_NE(zone.error().find(z.dat.string()), std::string::npos) << zone.error();
  }
  // Index records are whole numbers of records of the star file, never running backwards,
  // or the zone is refused when it is opened, naming the index record, the text it holds
  // and what to do (a leading number was once read out of "    3x").
  const struct {
    std::string_view text;  // written over index record 12 (degree 11)
    const char* fault;      // "" when sound
  } entries[] = {
      {"     5", ""},
      {"5     ", ""},
      {"    +5", ""},
      // Record 1 is the header: no index record holds less than 2, the first star.
      {"     0", "record 12: the star record number field holds \"     0\", which lies outside 2 to 5."},
      {"     1", "holds \"     1\", which lies outside 2 to 5"},
      {"    99", "record 12: the star record number field holds \"    99\", which lies outside 2 to 5."},
      {"  9e99", "lies outside 2 to 5"},
      {"-1e30 ", "lies outside 2 to 5"},
      {"   -3 ", "holds \"   -3\", which lies outside 2 to 5"},
      {std::string_view("\0\0\0\0\0\0", 6), "which is not a number"},
      {"    3x", "holds \"    3x\", which is not a number"},
      {"ab12cd", "holds \"ab12cd\", which is not a number"},
      {"      ", "holds \"\", which is not a number"},
      {"   4.5", "holds \"   4.5\", which is not a whole number"},
      {"     2", "record 12 points to star record 2, before record 3 of index record 2"},
  };
  for (const auto& k : entries) {
    SCOPED_TRACE(std::string(k.text));
    SmallZone z;
    std::fstream f(z.inx, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(8 * 11);
    f.write(k.text.data(), 6);
    f.close();
    PPMZone zone;
    const bool opened = zone.Open(z.dat, z.inx);
    EXPECT_EQ(opened, !*k.fault) << zone.error();
    if (opened) continue;
    EXPECT_NE(zone.error().find(k.fault), std::string::npos) << zone.error();
    EXPECT_NE(zone.error().find(z.inx.string()), std::string::npos) << zone.error();
    EXPECT_NE(zone.error().find("Install the star catalogue again."), std::string::npos) << zone.error();
  }
  // Headers without a usable base number: none, or one whose star numbers would not fit
  // 32 bits (once cast as it stood).
  for (const char* header : {"header line \r\n", "999999999999\r\n", "-5,100      \r\n", "2147483647,1\r\n"}) {
    SCOPED_TRACE(header);
    SmallZone z;
    std::fstream f(z.dat, std::ios::in | std::ios::out | std::ios::binary);
    f.write(header, 14);
    f.close();
    PPMZone zone;
    EXPECT_FALSE(zone.Open(z.dat, z.inx));
    EXPECT_NE(zone.error().find("base number"), std::string::npos) << zone.error();
    EXPECT_NE(zone.error().find(z.dat.string()), std::string::npos) << zone.error();
  }
  {
    SmallZone z;
    PPMZone zone;
    EXPECT_FALSE(zone.Open("\\starcats\\ppm-10"));
    EXPECT_NE(zone.error().find("ppm-10"), std::string::npos) << zone.error();
  }
}

// Each index record points to the first star at or beyond its degree: raised past a star
// of its degree (which every span starting there would leave out), or lowered to a star
// before it, the zone is refused naming the record, the star and what to do. Stars: record
// 2 at 0.5 degrees, 3 at 10.2, 4 at 10.8; index records 2 to 11 (degrees 1 to 10) hold 3,
// the rest 5.
TEST(PPMZone, EachIndexRecordPointsToTheFirstStarAtOrBeyondItsDegree) {
  const struct {
    int record;
    const char* text;
    const char* fault;  // after "points to star record <n> of <star file>"; "" when sound
  } cases[] = {
      {11, "     4",
       ", but star record 3 before it holds a star at 10.2000 degrees of right ascension, one of the stars of that "
       "record (from 10 degrees on), which would be left out."},
      {12, "     4",
       ", a star at 10.8000 degrees of right ascension, which lies before the stars of that record (from 11 degrees "
       "on)."},
      {1, "     3", ", but star record 2 before it holds a star at 0.5000 degrees of right ascension"},
      {2, "     2", ", a star at 0.5000 degrees of right ascension, which lies before"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.record) + " \"" + k.text + "\"");
    SmallZone z;
    std::fstream f(z.inx, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(8 * (k.record - 1));
    f.write(k.text, 6);
    f.close();
    PPMZone zone;
    const bool opened = zone.Open(z.dat, z.inx);
    EXPECT_EQ(opened, !*k.fault) << zone.error();
    if (opened) continue;
    const std::string named = "The PPM zone index " + z.inx.string() + " is damaged: record " +
                              std::to_string(k.record) + " points to star record " + Trim(k.text) + " of " +
                              z.dat.string() + k.fault;
    EXPECT_EQ(zone.error().rfind(named, 0), 0u) << zone.error();
    EXPECT_NE(zone.error().find(" Install the star catalogue again."), std::string::npos) << zone.error();
  }
}

// A star record holds a place on the sky and a magnitude a star can have, or it is damage
// named by its first damaged field.
TEST(PPMStarRecord, WhatAStarCanHold) {
  const struct {
    const char* what;
    PPMStarRecord star;
    const char* message;  // "" when sound
  } cases[] = {
      {"a star of the sample", Packed({5, 30, 0, 0, 179, 28, 128 + 44, 45, 128, 128, 179, 28, 190}), ""},
      {"just before 24 hours", Packed({23, 59, 234, 95, 179, 28, 127, 0, 128, 128, 179, 28, 190}), ""},
      {"the south pole", Packed({0, 0, 0, 0, 179, 28, 127 - 90, 0, 128, 128, 179, 28, 190}), ""},
      {"every byte 0xFF", Packed({255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}),
       "ppm40.dat, record 57: the RA (hours) field holds \"129.1348708\", which lies outside 0 to 24."},
      {"beyond the pole", Packed({5, 30, 0, 0, 179, 28, 128 + 91, 0, 128, 128, 179, 28, 190}),
       "the Dec (degrees) field holds \"91\", which lies outside -90 to 90."},
      {"brighter than any star", Packed({5, 30, 0, 0, 179, 28, 128 + 44, 45, 128, 128, 179, 28, 0}),
       "the magnitude field holds \"-10\", which lies outside -2 to 15.5."},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(k.star.IsSound(), !*k.message);
    if (*k.message) {
      const std::string m = DamagedPPMStarRecord("/x/starcats/ppm40.dat", 57, k.star);
      EXPECT_NE(m.find(k.message), std::string::npos) << m;
    }
  }
}

// ---- The bundled PPM-format zones ------------------------------------------------------

TEST(SamplePPMZones, EachZoneHoldsItsDeclinationsInOrderWithDerivedNumbers) {
  using tarven::testing::SampleData;
  auto open = [](PPMZone& zone, const std::string& name) {
    const std::string file = "starcats/" + name.substr(name.rfind('\\') + 1);
    return zone.Open(SampleData(file + ".dat"), SampleData(file + ".inx"));
  };
  std::vector<std::string> zones = {"\\starcats\\ppm400", "\\starcats\\ppm700"};
  for (int n = 0; n <= 8; ++n) {
    zones.push_back("\\starcats\\ppm" + std::to_string(n) + "0");
    zones.push_back(n == 0 ? "\\starcats\\ppm-00N" : "\\starcats\\ppm-" + std::to_string(n) + "0");
    zones.push_back("\\starcats\\ppm7-" + std::to_string(n) + "0");
  }
  zones.push_back("\\starcats\\ppm-00S");
  int64_t total = 0;
  int32_t lowest = INT32_MAX;
  for (const auto& name : zones) {
    SCOPED_TRACE(name);
    PPMZone zone;
    ASSERT_TRUE(open(zone, name)) << zone.error();
    lowest = std::min(lowest, zone.BaseNumber());
    const bool supplement = name.find("ppm7-") != std::string::npos || name == "\\starcats\\ppm700";
    const bool bright = name == kPPM400Zone;
    PPMStarSpan span;
    ASSERT_EQ(*zone.IndexRecord(1), 2);
    ASSERT_EQ(*zone.IndexRecord(361), zone.RecordCount() + 1);
    for (int j = 1; j <= 360; ++j) {
      ASSERT_TRUE(zone.ReadStars(*zone.IndexRecord(j), *zone.IndexRecord(j + 1) - 1, span));
      for (const auto& s : span.Stars) {
        ASSERT_EQ(static_cast<int>(std::floor(s.RAHours() * 15)), j - 1);
        const float dec = static_cast<float>(s.DecDegrees());
        if (!bright) {
          ASSERT_EQ(supplement ? PPM7ZoneFile(dec) : PPMZoneFile(dec), name) << dec;
        }
        ASSERT_FALSE(s.Ppm400Marker());
      }
      total += static_cast<int64_t>(span.Stars.size());
    }
  }
  EXPECT_GT(total, 30000);
  // Numbers of ours start above every number of the published catalogue.
  EXPECT_EQ(lowest, 900001);

  // Sirius among the bright stars, at its published J2000 place (ICRS, Hipparcos 2007):
  // 6 h 45 min 8.91728 s, -16 deg 42' 58.0171", proper motion -546.01 (with cos dec) and
  // -1223.07 mas/yr, V -1.46.
  PPMZone bright;
  ASSERT_TRUE(open(bright, kPPM400Zone));
  PPMStarSpan all;
  ASSERT_TRUE(bright.ReadStars(2, bright.RecordCount(), all));
  ASSERT_EQ(all.Stars.size(), 48u);  // the stars brighter than V 2.0 of the source
  const double ra = (6 + 45.0 / 60 + 8.91728 / 3600) * 15, dec = -(16 + 42.0 / 60 + 58.0171 / 3600);
  const PPMStarRecord* sirius = nullptr;
  for (const auto& s : all.Stars)
    if (std::fabs(s.RAHours() * 15 - ra) < 0.01 && std::fabs(s.DecDegrees() - dec) < 0.01) sirius = &s;
  ASSERT_TRUE(sirius);
  const double cosDec = std::cos(dec / kDegreesPerRadian);
  EXPECT_NEAR((sirius->RAHours() * 15 - ra) * 3600 * cosDec, 0, 0.03);  // 1 ms of time is 15 mas
  EXPECT_NEAR((sirius->DecDegrees() - dec) * 3600, 0, 0.02);
  EXPECT_NEAR(sirius->PMRACode() * 0.0001 * 15 * cosDec * 1000, -546.01, 1.5);
  EXPECT_NEAR(sirius->PMDecCode(), -1223.07, 0.5);
  EXPECT_NEAR(sirius->Magnitude(), -1.46, 0.1);
}
