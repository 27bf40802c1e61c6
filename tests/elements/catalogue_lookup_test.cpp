// The star lookups: real stars of the sample catalogue at their published places, position
// boxes (near the poles, across 0h) against an independent scan of the whole file, the
// Tycho-2 identifier and UCAC2 lookups on small catalogues built here, and the listing's
// columns and sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <tuple>

#include "common/files.h"
#include "common/text.h"
#include "elements/catalogue_lookup.h"
#include "support/damaged_catalogue.h"
#include "support/temp_folder.h"

using namespace tarven;
using tarven::testing::SampleData;
using tarven::testing::TempProgramFolder;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The committed sample program folder as the program folder (read only).
struct SampleProgramFolder {
  fs::path previous = ProgramFolder();
  SampleProgramFolder() { SetProgramFolder(SampleData("")); }
  ~SampleProgramFolder() { SetProgramFolder(previous); }
};

double Sexagesimal(double d, double m, double s) { return d + m / 60 + s / 3600; }

// The numbers of a listing line, read back from its columns.
struct ListedPlace {
  double ra = 0, dec = 0;  // degrees
};
ListedPlace ReadSexagesimalLine(const std::string& line) {
  auto num = [&](size_t from, size_t len) { return Val(line.substr(from, len)); };
  ListedPlace p;
  p.ra = Sexagesimal(num(14, 3), num(17, 3), num(20, 8)) * 15;
  const std::string dec = line.substr(36, 14);
  p.dec = Sexagesimal(std::fabs(Val(dec.substr(0, 5))), Val(dec.substr(5, 3)), Val(dec.substr(8)));
  if (dec.find('-') != std::string::npos) p.dec = -p.dec;
  return p;
}

double SeparationArcsec(double ra1, double dec1, double ra2, double dec2) {
  const double d = kPi / 180;
  const double c = std::sin(dec1 * d) * std::sin(dec2 * d) + std::cos(dec1 * d) * std::cos(dec2 * d) * std::cos((ra1 - ra2) * d);
  return std::acos(std::min(1.0, c)) / d * 3600;
}

}  // namespace

TEST(CatalogueLookup, HipparcosStarsAtTheirPublishedPlaces) {
  // ICRS J2000 places of the Hipparcos new reduction (van Leeuwen 2007).
  struct {
    const char* name;
    const char* hip;
    double ra, dec;
  } stars[] = {
      {"Aldebaran", "21421", Sexagesimal(4, 35, 55.23907) * 15, Sexagesimal(16, 30, 33.4885)},
      {"Betelgeuse", "27989", Sexagesimal(5, 55, 10.30536) * 15, Sexagesimal(7, 24, 25.4304)},
      {"Polaris", "11767", Sexagesimal(2, 31, 49.09456) * 15, Sexagesimal(89, 15, 50.7923)},
      {"Sirius", " 32349 ", Sexagesimal(6, 45, 8.91728) * 15, -Sexagesimal(16, 42, 58.0171)},
  };
  SampleProgramFolder sample;
  for (const auto& st : stars) {
    SCOPED_TRACE(st.name);
    const CatalogueLookup r = ListHipparcos(st.hip);
    ASSERT_EQ(r.outcome, CatalogueLookup::Outcome::Found) << r.message;
    ASSERT_EQ(r.stars.size(), 1u);
    // Both listing formats give the place within 0.1".
    const std::string sexagesimal = FormatOutLine(r.stars[0], ListingFormat::Sexagesimal);
    const ListedPlace p = ReadSexagesimalLine(sexagesimal);
    EXPECT_LT(SeparationArcsec(p.ra, p.dec, st.ra, st.dec), 0.1) << sexagesimal;
    const std::string decimal = FormatOutLine(r.stars[0], ListingFormat::Decimal);
    EXPECT_LT(SeparationArcsec(Val(decimal.substr(14, 12)), Val(decimal.substr(36, 13)), st.ra, st.dec), 0.1)
        << decimal;
    EXPECT_EQ(sexagesimal.substr(0, 6), "    H ");
    // The chart's centre is the star.
    EXPECT_TRUE(r.centreSet);
    EXPECT_LT(SeparationArcsec(r.centreRA * 180 / kPi, r.centreDec * 180 / kPi, st.ra, st.dec), 0.1);
  }
}

TEST(CatalogueLookup, NumbersWithoutAStarSaySoAndBadNumbersAreRefused) {
  SampleProgramFolder sample;
  struct {
    const char* text;
    CatalogueLookup::Outcome outcome;
  } cases[] = {
      {"1", CatalogueLookup::Outcome::Found},
      {"120417", CatalogueLookup::Outcome::NotFound},    // past the end of the index
      {"999999999", CatalogueLookup::Outcome::NotFound},
      {"0", CatalogueLookup::Outcome::BadInput},
      {"", CatalogueLookup::Outcome::BadInput},
      {"-5", CatalogueLookup::Outcome::BadInput},
      {"abc", CatalogueLookup::Outcome::BadInput},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CatalogueLookup r = ListHipparcos(c.text);
    EXPECT_EQ(r.outcome, c.outcome) << r.message;
    EXPECT_EQ(r.stars.empty(), c.outcome != CatalogueLookup::Outcome::Found);
    if (c.outcome == CatalogueLookup::Outcome::BadInput) {
      EXPECT_FALSE(r.message.empty());
    }
  }
  // A number the index holds no star for.
  std::string bytes = ReadFile(SampleData("starcats/Hipparcos Index.dat")).value();
  int32_t hip = 0;
  for (int32_t h = 1; h * 4 <= static_cast<int32_t>(bytes.size()); ++h) {
    int32_t v;
    std::memcpy(&v, bytes.data() + (h - 1) * 4, 4);
    if (v == 0) {
      hip = h;
      break;
    }
  }
  ASSERT_GT(hip, 0);
  EXPECT_EQ(ListHipparcos(std::to_string(hip)).outcome, CatalogueLookup::Outcome::NotFound);
}

namespace {

// Every star of a catalogue file, read with a decoder of its own.
struct ScannedStar {
  double ra, dec;
  int32_t number;
  bool operator<(const ScannedStar& o) const { return std::tie(ra, dec, number) < std::tie(o.ra, o.dec, o.number); }
  bool operator==(const ScannedStar& o) const { return ra == o.ra && dec == o.dec && number == o.number; }
};
std::vector<ScannedStar> ScanWholeFile(const fs::path& file) {
  const std::string bytes = ReadFile(file).value();
  std::vector<ScannedStar> out;
  for (size_t at = 0; at + 27 <= bytes.size(); at += 27) {
    int32_t ra, dec, number;
    std::memcpy(&ra, bytes.data() + at, 4);
    std::memcpy(&dec, bytes.data() + at + 8, 4);
    std::memcpy(&number, bytes.data() + at + 23, 4);
    out.push_back({ra / 1e7 + 180, dec / 1e7, number});
  }
  return out;
}

// The stars within r degrees of declination of the centre and within r / cos(dec) of right
// ascension (the short way round, the whole circle where that exceeds 180 degrees).
std::vector<ScannedStar> InBox(const std::vector<ScannedStar>& all, double ra, double dec, double r) {
  const double w = std::cos(dec * kPi / 180) * 180 <= r ? 180 : r / std::cos(dec * kPi / 180);
  std::vector<ScannedStar> out;
  for (const ScannedStar& s : all) {
    if (!(s.dec > dec - r && s.dec < dec + r)) continue;
    double d = std::fmod(s.ra - ra + 540, 360) - 180;
    if (w < 180 && !(std::fabs(d) < w)) continue;
    out.push_back(s);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(CatalogueLookup, PositionBoxesListExactlyTheStarsOfAnIndependentScan) {
  SampleProgramFolder sample;
  const std::vector<ScannedStar> all = ScanWholeFile(SampleData("starcats/Tycho2.dat"));
  const std::vector<ScannedStar> pluto = ScanWholeFile(SampleData("starcats/UCAC2 for Pluto.dat"));
  struct {
    const char* what;
    RegionQuery q;
    double r;
    size_t atLeast;
  } cases[] = {
      {"near the north pole", {"2", "31", "49", "89", "30"}, 1, 20},
      {"at the north pole", {"0", "0", "0", "90", "0"}, 1, 20},
      {"near the south pole", {"14", "0", "0", "-89", "45"}, 1, 20},
      {"across 0h, east of it", {"0", "2", "0", "5", "0"}, 1, 10},
      {"across 0h, west of it", {"23", "58", "30", "-12", "20"}, 1, 10},
      {"south of the equator by half a degree", {"6", "0", "0", "-0", "30"}, 1, 10},
      {"the subset along Pluto's path", {"20", "10", "0", "-22", "50", true}, 0.2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double ra, dec;
    RegionCentre(c.q, ra, dec);
    const std::vector<ScannedStar> want = InBox(c.q.plutoCatalogue ? pluto : all, ra, dec, c.r);
    ASSERT_GE(want.size(), c.atLeast);
    const CatalogueLookup r = ListRegion(c.q);
    ASSERT_EQ(r.outcome, CatalogueLookup::Outcome::Found) << r.message;
    std::vector<ScannedStar> got;
    for (const StarRecord& s : r.stars) got.push_back({s.RADegrees(), s.DecDegrees(), s.StarNumber});
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);
    EXPECT_FALSE(r.centreSet);  // a region lookup does not move the chart's centre
  }
}

namespace {
const RegionQuery kAroundAldebaran{"4", "35", "55", "16", "30"};
}  // namespace

// Damaged catalogue files, as a copy of the sample catalogue gets them: a star's record
// that no star can have, a Hipparcos index entry past the catalogue or naming another
// Hipparcos star, a zone index that runs backwards or whose entry points past stars of its
// degree. A lookup of the star by its number fails naming the file and record (it once
// listed a proper motion that is no number as 0.00000, a declination of 0x7fffffff as
// "214 44 54.113", a star for another's number, or "Not found"); a box leaves the damaged
// record out and names it; a damaged zone index is refused (the box round Aldebaran once
// lost most of its stars in silence, and with one byte of the index changed, Aldebaran
// and the stars before it in its degree). An entry below 1 is the index's mark of a star
// the catalogue lacks; an entry naming a record of another kind is the star as that
// record holds it.
TEST(CatalogueLookup, DamagedRecordsAndIndexesAreNamedNeverShown) {
  using namespace tarven::testing;
  const struct {
    const char* what;
    FilePatch patch;
    CatalogueLookup::Outcome hipparcos, region;
    const char* named;  // in the message of the failure, or the damaged line of the box
  } cases[] = {
      {"a proper motion that is no number", AldebaranMotionNoNumber(), CatalogueLookup::Outcome::Failed,
       CatalogueLookup::Outcome::Found, "Tycho2.dat, record 213104: the PMRA (arcseconds a year) field holds \"nan\""},
      {"an infinite proper motion", AldebaranField(12, FloatBytes(std::numeric_limits<float>::infinity())),
       CatalogueLookup::Outcome::Failed, CatalogueLookup::Outcome::Found,
       "record 213104: the PMDec (arcseconds a year) field holds \"inf\""},
      {"a declination of 0x7fffffff", AldebaranField(8, Int32Bytes(0x7fffffff)), CatalogueLookup::Outcome::Failed,
       CatalogueLookup::Outcome::Found,
       "record 213104: the Dec (degrees) field holds \"214.7483647\", which lies outside -90 to 90."},
      {"a Hipparcos entry of -1: no such star", AldebaranHipparcosEntry(-1), CatalogueLookup::Outcome::NotFound,
       CatalogueLookup::Outcome::Found, ""},
      {"a Hipparcos entry past the catalogue", AldebaranHipparcosEntry(700000), CatalogueLookup::Outcome::Failed,
       CatalogueLookup::Outcome::Found, "HIP 21421 points to record 700000, outside the star catalogue"},
      {"a Hipparcos entry naming another Hipparcos star", AldebaranHipparcosEntry(kHipparcosRecordAfterAldebaran),
       CatalogueLookup::Outcome::Failed, CatalogueLookup::Outcome::Found,
       "HIP 21421 points to record 213108 of "},
      {"index rows 72 to 74 set to record 500,000", ZoneIndexRowsRunningBackwards(), CatalogueLookup::Outcome::Found,
       CatalogueLookup::Outcome::Failed, "an index never runs backwards"},
      {"the index entry of Aldebaran's degree raised to the next", ZoneIndexEntryRaised(),
       CatalogueLookup::Outcome::Found, CatalogueLookup::Outcome::Failed,
       "entry 26422 (row 73, 68 degrees) points to record 213105 of "},
      {"the index entry of Aldebaran's degree set to 0", ZoneIndexEntryZeroed(), CatalogueLookup::Outcome::Found,
       CatalogueLookup::Outcome::Failed, "entry 26422 (row 73, 68 degrees) points to record 0, outside"},
      {"a 4 KB block of the index zeroed", ZoneIndexBlockZeroed(), CatalogueLookup::Outcome::Found,
       CatalogueLookup::Outcome::Failed, "entry 25601 (row 70, 330 degrees) points to record 0, outside"},
      {"Aldebaran's flags byte set to 0, a kind of star no record holds", AldebaranField(22, std::string(1, '\0')),
       CatalogueLookup::Outcome::Failed, CatalogueLookup::Outcome::Found,
       "record 213104: the Flags field holds \"0\", which is no kind of star the catalogue defines"},
      {"Aldebaran's flags byte with bit 3 clear", AldebaranField(22, std::string(1, '\x12')),
       CatalogueLookup::Outcome::Failed, CatalogueLookup::Outcome::Found,
       "record 213104: the Flags field holds \"18\", which is no kind of star"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    TempProgramFolder folder;
    for (const char* f : {"starcats/Tycho2.dat", "starcats/Tycho2.inx", "starcats/Hipparcos Index.dat"})
      folder.CopyFromSample(f);
    folder.Patch(k.patch.file, k.patch.offset, k.patch.bytes);

    const CatalogueLookup hip = ListHipparcos(std::to_string(kAldebaranHip));
    EXPECT_EQ(hip.outcome, k.hipparcos) << hip.message;
    if (k.hipparcos != CatalogueLookup::Outcome::Found) {
      EXPECT_TRUE(hip.stars.empty());
      EXPECT_FALSE(hip.centreSet);
    }
    if (k.hipparcos == CatalogueLookup::Outcome::Failed) {
      EXPECT_TRUE(hip.stars.empty());
      EXPECT_FALSE(hip.centreSet);  // no chart "in Scorpius"
      EXPECT_NE(hip.message.find(k.named), std::string::npos) << hip.message;
      EXPECT_NE(hip.message.find("Install the star catalogue again."), std::string::npos) << hip.message;
    }

    const CatalogueLookup box = ListRegion(kAroundAldebaran);
    EXPECT_EQ(box.outcome, k.region) << box.message;
    if (k.region == CatalogueLookup::Outcome::Failed) {
      EXPECT_NE(box.message.find(k.named), std::string::npos) << box.message;
      EXPECT_NE(box.message.find("Tycho2.inx"), std::string::npos) << box.message;
      continue;
    }
    const bool recordDamaged = std::string(k.patch.file) == "starcats/Tycho2.dat";
    EXPECT_GT(box.stars.size(), 10u);
    ASSERT_EQ(box.damaged.size(), recordDamaged ? 1u : 0u);
    if (recordDamaged) {
      EXPECT_NE(box.damaged[0].find(k.named), std::string::npos) << box.damaged[0];
    }
    bool listed = false;
    for (const StarRecord& s : box.stars) listed = listed || (s.Flags == 2 && s.StarNumber == kAldebaranHip);
    EXPECT_EQ(listed, !recordDamaged);
  }
}

// A Hipparcos entry naming a record of another kind (here a Tycho-2 record) gives the star
// that record holds: the format does not test its flags.
TEST(CatalogueLookup, AHipparcosEntryNamingARecordOfAnotherKindGivesThatStar) {
  using namespace tarven::testing;
  TempProgramFolder folder;
  for (const char* f : {"starcats/Tycho2.dat", "starcats/Hipparcos Index.dat"}) folder.CopyFromSample(f);
  const FilePatch patch = AldebaranHipparcosEntry(kTycho2RecordAfterAldebaran);
  folder.Patch(patch.file, patch.offset, patch.bytes);
  const CatalogueLookup hip = ListHipparcos(std::to_string(kAldebaranHip));
  ASSERT_EQ(hip.outcome, CatalogueLookup::Outcome::Found) << hip.message;
  ASSERT_EQ(hip.stars.size(), 1u);
  EXPECT_EQ(hip.stars[0].Kind(), StarKind::Tycho2);
  EXPECT_NEAR(hip.stars[0].RADegrees(), 69.1248918, 1e-7);
}

// The box along Pluto's path from its own catalogue, whose index entry of the box's degree
// was raised one byte past the six stars of that degree: refused, naming the index, never
// listed short.
TEST(CatalogueLookup, PlutoCatalogueZoneIndexDamageIsNamed) {
  using namespace tarven::testing;
  TempProgramFolder folder;
  for (const char* f : {"starcats/Tycho2.dat", "starcats/Tycho2.inx", "starcats/UCAC2 for Pluto.dat",
                        "starcats/UCAC2 for Pluto.inx"})
    folder.CopyFromSample(f);
  RegionQuery q{"20", "9", "20", "-22", "52", true};
  const CatalogueLookup sound = ListRegion(q);
  ASSERT_EQ(sound.outcome, CatalogueLookup::Outcome::Found) << sound.message;
  EXPECT_GE(sound.stars.size(), 3u);
  const FilePatch patch = PlutoZoneIndexEntryRaised();
  folder.Patch(patch.file, patch.offset, patch.bytes);
  const CatalogueLookup damaged = ListRegion(q);
  EXPECT_EQ(damaged.outcome, CatalogueLookup::Outcome::Failed);
  EXPECT_TRUE(damaged.stars.empty());
  for (const char* part : {"UCAC2 for Pluto.inx is damaged: entry 40735 (row 112, 302 degrees) points to record 365 of ",
                           "but record 364 before it holds a star of row 112 at 302.", "Install the star catalogue again."})
    EXPECT_NE(damaged.message.find(part), std::string::npos) << damaged.message;
}

TEST(CatalogueLookup, RegionBoxStaysFiniteAtThePoles) {
  struct {
    double dec;
    float halfWidth;
  } cases[] = {{0, 1.0f}, {60, 2.0f}, {89, 57.298688f}, {89.9, 180}, {90, 180}, {-90, 180}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dec);
    const RegionBox b = RegionBoxAbout(100, c.dec, 1);
    EXPECT_NEAR(b.halfWidthRA, c.halfWidth, 1e-3);
    EXPECT_LE(b.decHigh, 90.0f);
    EXPECT_GE(b.decLow, -90.0f);
  }
  // Minus zero degrees with thirty minutes is south of the equator.
  double ra, dec;
  RegionCentre({"1", "30", "", "-0", "30"}, ra, dec);
  EXPECT_DOUBLE_EQ(dec, -0.5);
  EXPECT_DOUBLE_EQ(ra, 22.5);
  // A place off the sky is refused with a message.
  EXPECT_EQ(ListRegion({"0", "0", "0", "91", "0"}).outcome, CatalogueLookup::Outcome::BadInput);
  EXPECT_EQ(ListRegion({"24", "0", "1", "0", "0"}).outcome, CatalogueLookup::Outcome::BadInput);
}

namespace {

StarRecord Star(double ra, double dec, uint8_t flags, int32_t number, int16_t magV = 950) {
  StarRecord s;
  s.RA = StarRecord::EncodeRA(ra);
  s.Dec = StarRecord::EncodeDec(dec);
  s.Flags = flags;
  s.StarNumber = number;
  s.MagV = magV;
  s.MagB = static_cast<int16_t>(magV + 60);
  return s;
}

// A small catalogue around region 12 (RA 10-14 degrees, Dec +20 to +22) with stars of
// every kind whose numbers fall in the region's range, and the indexes that find them.
void WriteRegionCatalogue(const TempProgramFolder& folder) {
  std::vector<StarRecord> stars = {
      Star(12.5, 21.0, 8, 1200345),         // TYC 0012-00345-1
      Star(11.0, 20.5, 8 + 2 + 128, 1200346),  // TYC 0012-00346-3 u
      Star(13.9, 21.9, 8 + 16, 1200001),    // TYC 0012-00001-1 *
      Star(12.0, 21.5, 2, 1200123),         // HIP 1200123: not a Tycho-2 star
      Star(12.1, 21.4, kUCAC2Flag, 1200456), // UCAC2 1200456: not one either
      Star(12.2, 21.3, 8, 1300002),         // TYC 0013-00002-1, another region
      Star(200.0, -30.0, kUCAC2Flag, 40001000),
      Star(201.0, -30.5, kUCAC2Flag, 40001001),
      Star(202.0, -31.0, 8, 40001002),      // a Tycho-2 record with that number
  };
  SortStarsForCatalogue(stars);
  folder.Write("starcats/.keep", "");
  ASSERT_TRUE(WriteStarCatalogue(folder.path() / "starcats/Tycho2.dat", folder.path() / "starcats/Tycho2.inx", stars));
  std::string gsc(13 * kGscFieldRecordLength, '\0');
  GscFieldRecord{10, 14, 22, 20}.ToBytes(reinterpret_cast<unsigned char*>(gsc.data()) + 11 * kGscFieldRecordLength);
  GscFieldRecord{10, 14, 22, 20}.ToBytes(reinterpret_cast<unsigned char*>(gsc.data()) + 12 * kGscFieldRecordLength);
  folder.Write("starcats/Gsc Fields.dat", gsc);
  // UCAC2 ranges: the records of the three stars near RA 200 lie together.
  int32_t first = 0;
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i].StarNumber == 40001000) first = static_cast<int32_t>(i) + 1;
  std::string index(2 * kUCAC2IndexRecordLength, '\0');
  UCAC2IndexRecord{1, 1, 1}.ToBytes(reinterpret_cast<unsigned char*>(index.data()));
  UCAC2IndexRecord{40000000, first, first + 2}.ToBytes(reinterpret_cast<unsigned char*>(index.data()) + 12);
  folder.Write("starcats/UCAC2 Index.dat", index);
}

std::vector<int32_t> Numbers(const CatalogueLookup& r) {
  std::vector<int32_t> n;
  for (const auto& s : r.stars) n.push_back(s.StarNumber);
  std::sort(n.begin(), n.end());
  return n;
}

}  // namespace

TEST(CatalogueLookup, Tycho2IdentifiersMatchOnlyTycho2Records) {
  TempProgramFolder folder;
  WriteRegionCatalogue(folder);
  struct {
    const char* zone;
    const char* number;
    CatalogueLookup::Outcome outcome;
    std::vector<int32_t> found;
  } cases[] = {
      {"12", "", CatalogueLookup::Outcome::Found, {1200001, 1200345, 1200346}},
      {"12", "0", CatalogueLookup::Outcome::Found, {1200001, 1200345, 1200346}},
      {"12", "345", CatalogueLookup::Outcome::Found, {1200345}},
      {" 12 ", "00346", CatalogueLookup::Outcome::Found, {1200346}},
      {"12", "123", CatalogueLookup::Outcome::NotFound, {}},  // the Hipparcos record's number
      {"12", "456", CatalogueLookup::Outcome::NotFound, {}},  // the UCAC2 record's number
      {"12", "999", CatalogueLookup::Outcome::NotFound, {}},
      {"0", "", CatalogueLookup::Outcome::BadInput, {}},
      {"9538", "1", CatalogueLookup::Outcome::BadInput, {}},
      {"12", "-4", CatalogueLookup::Outcome::BadInput, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + "-" + c.number);
    const CatalogueLookup r = ListTycho2(c.zone, c.number);
    EXPECT_EQ(r.outcome, c.outcome) << r.message;
    EXPECT_EQ(Numbers(r), c.found);
  }
  // The centre is the last star found.
  const CatalogueLookup one = ListTycho2("12", "345");
  EXPECT_NEAR(one.centreRA * 180 / kPi, 12.5, 1e-6);
  EXPECT_NEAR(one.centreDec * 180 / kPi, 21.0, 1e-6);
  // Without the region file nothing is found, and the answer says why.
  fs::remove(folder.path() / "starcats/Gsc Fields.dat");
  const CatalogueLookup missing = ListTycho2("12", "345");
  EXPECT_EQ(missing.outcome, CatalogueLookup::Outcome::NotFound);
  EXPECT_NE(missing.message.find("Gsc Fields.dat"), std::string::npos);
}

TEST(CatalogueLookup, UCAC2NumbersThroughTheirIndex) {
  TempProgramFolder folder;
  WriteRegionCatalogue(folder);
  struct {
    const char* number;
    CatalogueLookup::Outcome outcome;
    std::vector<int32_t> found;
  } cases[] = {
      {"40001001", CatalogueLookup::Outcome::Found, {40001001}},
      {"40001000", CatalogueLookup::Outcome::Found, {40001000}},
      {"40001002", CatalogueLookup::Outcome::NotFound, {}},  // a Tycho-2 record, not UCAC2
      {"1200456", CatalogueLookup::Outcome::NotFound, {}},   // below the keys: record 1 only
      {"0", CatalogueLookup::Outcome::BadInput, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const CatalogueLookup r = ListUCAC2(c.number);
    EXPECT_EQ(r.outcome, c.outcome) << r.message;
    EXPECT_EQ(Numbers(r), c.found);
  }
  fs::remove(folder.path() / "starcats/UCAC2 Index.dat");
  const CatalogueLookup missing = ListUCAC2("40001001");
  EXPECT_EQ(missing.outcome, CatalogueLookup::Outcome::NotFound);
  EXPECT_NE(missing.message.find("UCAC2 Index.dat"), std::string::npos);
}

// A box whose text the lookups read leniently showed another star than the one asked for:
// "12abc" was Hipparcos 12, "1.5" UCAC2 2, Tycho-2 "12"-"1.5" the star 12-2, "-30" minutes
// of declination moved the place north. Each is refused naming the box, nothing looked up.
TEST(CatalogueLookup, ABoxThatWouldBeReadAsAnotherNumberIsRefusedByName) {
  TempProgramFolder folder;
  WriteRegionCatalogue(folder);
  struct {
    const char* lookup;
    std::function<CatalogueLookup()> run;
    const char* box;
    const char* message;
  } cases[] = {
      {"Hipparcos 12abc", [] { return ListHipparcos("12abc"); }, "txtHipparcos",
       "The Hipparcos number box holds \"12abc\", which is not a number."},
      {"Hipparcos 1.5", [] { return ListHipparcos("1.5"); }, "txtHipparcos",
       "The Hipparcos number box holds \"1.5\", which is not a whole number."},
      {"Hipparcos 0", [] { return ListHipparcos("0"); }, "txtHipparcos",
       "The Hipparcos number box holds \"0\", which is below 1."},
      {"Hipparcos empty", [] { return ListHipparcos(" "); }, "txtHipparcos",
       "The Hipparcos number box is empty: type the star's Hipparcos number."},
      {"UCAC2 40001001x", [] { return ListUCAC2("40001001x"); }, "txtUCAC",
       "The UCAC2 number box holds \"40001001x\", which is not a number."},
      {"UCAC2 40001000.6", [] { return ListUCAC2("40001000.6"); }, "txtUCAC",
       "The UCAC2 number box holds \"40001000.6\", which is not a whole number."},
      {"UCAC2 -3", [] { return ListUCAC2("-3"); }, "txtUCAC",
       "The UCAC2 number box holds \"-3\", which is below 1."},
      {"UCAC2 empty", [] { return ListUCAC2(""); }, "txtUCAC",
       "The UCAC2 number box is empty: type the star's UCAC2 number."},
      {"region 12a", [] { return ListTycho2("12a", "345"); }, "txtZone",
       "The Tycho-2 region box holds \"12a\", which is not a number."},
      {"region 12.4", [] { return ListTycho2("12.4", "346"); }, "txtZone",
       "The Tycho-2 region box holds \"12.4\", which is not a whole number."},
      {"region 9538", [] { return ListTycho2("9538", "1"); }, "txtZone",
       "The Tycho-2 region box holds \"9538\", which lies outside 1 to 9537."},
      {"region empty", [] { return ListTycho2("", "345"); }, "txtZone",
       "The Tycho-2 region box is empty: type the region of the Tycho-2 identifier, a whole number from 1 to "
       "9537."},
      {"number 345x", [] { return ListTycho2("12", "345x"); }, "txtNum",
       "The Tycho-2 number box holds \"345x\", which is not a number.\nLeave it blank to list the whole region."},
      {"number 345.5", [] { return ListTycho2("12", "345.5"); }, "txtNum",
       "The Tycho-2 number box holds \"345.5\", which is not a whole number.\nLeave it blank to list the whole "
       "region."},
      {"number -4", [] { return ListTycho2("12", "-4"); }, "txtNum",
       "The Tycho-2 number box holds \"-4\", which lies outside 0 to 99999.\nLeave it blank to list the whole "
       "region."},
      {"RA hours 1h", [] { return ListRegion({"1h", "30", "", "20", ""}); }, "txtRAh",
       "The RA hours box holds \"1h\", which is not a number."},
      {"RA hours 25", [] { return ListRegion({"25", "", "", "20", ""}); }, "txtRAh",
       "The RA hours box holds \"25\", which lies outside 0 to 24."},
      {"RA minutes 75", [] { return ListRegion({"0", "75", "", "20", ""}); }, "txtRAm",
       "The RA minutes box holds \"75\", which lies outside 0 to 60."},
      {"RA seconds 5s", [] { return ListRegion({"0", "50", "5s", "20", ""}); }, "txtRAs",
       "The RA seconds box holds \"5s\", which is not a number."},
      {"Dec degrees 2O", [] { return ListRegion({"0", "50", "", "2O", ""}); }, "txtDecD",
       "The Dec degrees box holds \"2O\", which is not a number."},
      {"Dec minutes -30", [] { return ListRegion({"0", "50", "", "20", "-30"}); }, "txtDecM",
       "The Dec minutes box holds \"-30\", which lies outside 0 to 60."},
      {"RA beyond 24 hours", [] { return ListRegion({"24", "0", "1", "0", "0"}); }, "txtRAh",
       "The right ascension must lie from 0 to 24 hours."},
      {"Dec beyond the pole", [] { return ListRegion({"0", "0", "0", "90", "30"}); }, "txtDecD",
       "The declination must lie from -90 to +90 degrees."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lookup);
    const CatalogueLookup r = c.run();
    EXPECT_EQ(r.outcome, CatalogueLookup::Outcome::BadInput);
    EXPECT_EQ(r.box, c.box);
    EXPECT_EQ(r.message, c.message);
    EXPECT_TRUE(r.stars.empty());
  }
  // Sound boxes of the same lookups find their stars; a number beyond what a record holds
  // names no star.
  EXPECT_EQ(Numbers(ListTycho2("12", " 346")), std::vector<int32_t>{1200346});
  EXPECT_EQ(Numbers(ListUCAC2("40001001")), std::vector<int32_t>{40001001});
  EXPECT_EQ(ListUCAC2("9999999999").outcome, CatalogueLookup::Outcome::NotFound);
  EXPECT_EQ(RegionQueryProblem({"0", "50.5", "", "-0", "30"}).box, "");
}

TEST(StarListing, LinesInBothFormats) {
  StarRecord hip = Star(68.980161, 16.509301, 2, 21421, 87);
  hip.PMRA = 0.066f;
  hip.PMDec = -0.18894f;
  hip.Parallax = 489;
  hip.MagB = 240;
  StarRecord tyc = Star(359.99999999, -0.5, 8 + 2 + 128, 1200345);
  tyc.PMRA = -0.0123f;
  StarRecord ucac = Star(0.25, -89.75, kUCAC2Flag, 40001001, 1234);
  struct {
    const StarRecord* star;
    ListingFormat format;
    const char* line;
  } cases[] = {
      {&hip, ListingFormat::Sexagesimal,
       "    H  21421   4 35 55.2386  0.00440  16 30 33.484 -0.1889   0.87   2.40  0.0489\r\n"},
      {&hip, ListingFormat::Decimal,
       "    H  21421    68.9801610      66.0   16.5093010   -188.9   0.87   2.40  0.0489\r\n"},
      {&tyc, ListingFormat::Sexagesimal,
       "0012-00345-3u  0 00 00.0000 -0.00082  -0 30 00.000  0.0000   9.50  10.10\r\n"},
      {&ucac, ListingFormat::Decimal,
       " 2U 40001001     0.2500000       0.0  -89.7500000      0.0  12.34  12.94\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(FormatOutLine(*c.star, c.format), c.line);
  }
  EXPECT_EQ(ListingHeader(ListingFormat::Sexagesimal),
            "Star number    Right Asc.     P.M.    Declination    P.M.    Mag    Mag  Parallax\r\n"
            "               h  m   s       s/yr     o  '   \"      \"/yr     V      B     \"\r\n");
  EXPECT_EQ(ListingHeader(ListingFormat::Decimal).substr(83),
            "                  o           mas/yr     o          mas/yr    V      B     \"\r\n");
}

TEST(StarListing, SortsByStarNumberOrRightAscension) {
  const std::vector<std::string> two = {"0012-00346-1     2 00 00.0000\r\n", "0012-00345-1     1 00 00.0000\r\n"};
  std::vector<std::string> lines = two;
  SortListing(lines, 0);
  EXPECT_EQ(lines[0], two[1]);
  lines = two;
  SortListing(lines, 1);
  EXPECT_EQ(lines[0], two[1]);
  // Many lines in random order come out in the order of their keys.
  std::mt19937 rng(7);
  for (int count : {1, 3, 17, 250}) {
    for (int index : {0, 1}) {
      std::vector<std::string> l;
      for (int i = 0; i < count; ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%04u-%05u-1  %10.4f\r\n", static_cast<unsigned>(rng() % 9537),
                      static_cast<unsigned>(rng() % 99999), (rng() % 8640000) / 100.0);
        l.push_back(buf);
      }
      SortListing(l, index);
      EXPECT_TRUE(std::is_sorted(l.begin(), l.end(), [index](const std::string& a, const std::string& b) {
        return a.substr(index * 14) < b.substr(index * 14);
      })) << count << " lines by " << index;
    }
  }
}

TEST(CatalogueLookup, MissingFilesAreNamedAsPathsOfThisSystem) {
  TempProgramFolder empty;
  const struct {
    LookupKind kind;
    const char* names;
  } cases[] = {
      {LookupKind::Hipparcos, "Needs starcats/Tycho2.dat and starcats/Hipparcos Index.dat, which are"},
      {LookupKind::Tycho2, "Needs starcats/Tycho2.dat, starcats/Tycho2.inx and starcats/Gsc Fields.dat, which are"},
      {LookupKind::Region, "Needs starcats/Tycho2.dat and starcats/Tycho2.inx, which are"},
      {LookupKind::UCAC2, "Needs starcats/Tycho2.dat and starcats/UCAC2 Index.dat, which are"},
  };
  for (const auto& c : cases) {
    const std::string tip = MissingLookupFiles(c.kind);
    EXPECT_EQ(tip.rfind(c.names, 0), 0u) << tip;
    EXPECT_EQ(tip.find('\\'), std::string::npos) << tip;
  }
  // The lookups themselves say the same of a missing index.
  empty.Write("starcats/Tycho2.dat", std::string(27, '\0'));
  const CatalogueLookup r = ListHipparcos("5");
  EXPECT_NE(r.message.find("starcats/Hipparcos Index.dat"), std::string::npos) << r.message;
  EXPECT_EQ(r.message.find('\\'), std::string::npos) << r.message;
}
