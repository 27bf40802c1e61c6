// The star lookups of the record window: real Hipparcos stars of the sample catalogue
// moved to an event's epoch against ERFA's eraPmpx, real Tycho-2 stars of an excerpt of
// the Tycho-2 Catalogue found by their identifiers, UCAC2 numbers through a small index,
// the messages for stars and files that are missing, the star boxes' texts and the
// magnitude drop.
#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>

#include "common/files.h"
#include "common/text.h"
#include "components/astro_utilities.h"
#include "components/star_catalogue.h"
#include "observations/star_lookup.h"
#include "support/damaged_catalogue.h"
#include "support/temp_folder.h"
#include "support/tycho2_excerpt.h"

namespace tarven {
namespace {

using Outcome = StarLookupResult::Outcome;
using testing::TempProgramFolder;

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kArcsecPerRadian = 206264.80624709636;

// The place of a star of J2000 place (degrees), proper motion (mas/yr, RA including
// cos dec) and parallax (mas) at 0 h of a date, seen from the Earth's heliocentric
// place (ERFA eraEpv00), by ERFA's rigorous space motion eraPmpx.
void ErfaPlace(double raDeg, double decDeg, double pmRA, double pmDec, double parallax, int y, int m, int d,
               double& raHours, double& decDegrees) {
  double jd1 = 0, jd2 = 0;
  ASSERT_EQ(eraCal2jd(y, m, d, &jd1, &jd2), 0);
  double h[2][3], b[2][3];
  eraEpv00(jd1, jd2, h, b);
  const double dec = decDeg / kDegreesPerRadian;
  const double pr = pmRA / 1000.0 / kArcsecPerRadian / std::cos(dec);
  const double pd = pmDec / 1000.0 / kArcsecPerRadian;
  const double years = (jd1 - ERFA_DJ00 + jd2) / ERFA_DJY;
  double p[3];
  eraPmpx(raDeg / kDegreesPerRadian, dec, pr, pd, parallax / 1000.0, 0.0, years, h[0], p);
  double ra = 0, de = 0;
  eraC2s(p, &ra, &de);
  raHours = eraAnp(ra) * kDegreesPerRadian / 15;
  decDegrees = de * kDegreesPerRadian;
}

// Separation of two places in arcseconds, per coordinate (right ascension times cos dec).
void ExpectWithin(double raHours, double decDegrees, double wantRA, double wantDec, double arcsec,
                  const std::string& what) {
  const double dRA = std::remainder(raHours - wantRA, 24.0) * 15 * 3600 * std::cos(wantDec / kDegreesPerRadian);
  EXPECT_NEAR(dRA, 0, arcsec) << what << " right ascension";
  EXPECT_NEAR((decDegrees - wantDec) * 3600, 0, arcsec) << what << " declination";
}

EventDateTexts Date(int y, int m, int d) { return {std::to_string(y), std::to_string(m), std::to_string(d)}; }

TEST(HipparcosLookup, RealStarsAtTheEventEpochAgreeWithErfa) {
  TempProgramFolder folder;
  folder.CopyFromSample("starcats/Tycho2.dat");
  folder.CopyFromSample("starcats/Hipparcos Index.dat");
  // Source rows of the sample catalogue (tests/data/elements/stars_sample.csv): place,
  // proper motion and parallax of the Hipparcos new reduction. Vega's parallax shift in
  // right ascension is that of the coordinate, 1/cos(38.8 deg) times the arc (0.04" here).
  struct Case {
    const char* name;
    int hip;
    double ra, dec, pmRA, pmDec, parallax;
    const char* starMag;  // the source's V + 0.02
  };
  const Case stars[] = {
      {"Regulus", 49669, 152.0929610, 11.9672070, -248.73, 5.59, 41.13, "1.37"},
      {"Aldebaran", 21421, 68.9801610, 16.5093010, 63.45, -188.94, 48.94, "0.87"},
      {"Vega", 91262, 279.2347350, 38.7836920, 200.94, 286.23, 130.23, "0.02"},
  };
  const int dates[][3] = {{2025, 3, 20}, {2031, 9, 14}, {1999, 12, 31}};
  for (const Case& c : stars) {
    for (const auto& d : dates) {
      const std::string what = std::string(c.name) + " " + std::to_string(d[0]) + "-" + std::to_string(d[1]);
      const auto r = LookUpHipparcos(std::to_string(c.hip), Date(d[0], d[1], d[2]));
      ASSERT_EQ(r.outcome, Outcome::Found) << what << r.message;
      double ra = 0, dec = 0;
      ErfaPlace(c.ra, c.dec, c.pmRA, c.pmDec, c.parallax, d[0], d[1], d[2], ra, dec);
      ExpectWithin(r.raHours, r.decDegrees, ra, dec, 0.01, what);
      // The boxes hold the place to 0.0001 s and 0.001".
      const double boxRA = Val(r.place.RAH) + Val(r.place.RAM) / 60 + Val(r.place.RAS) / 3600;
      const double boxDec = Val(r.place.DD) + Val(r.place.DM) / 60 + Val(r.place.DS) / 3600;
      ExpectWithin(boxRA, boxDec, ra, dec, 0.01, what + " boxes");
      EXPECT_EQ(r.place.StarMag, c.starMag) << what;
    }
  }
}

TEST(HipparcosLookup, NumbersWithoutAStarAndMissingFiles) {
  TempProgramFolder folder;
  folder.CopyFromSample("starcats/Tycho2.dat");
  folder.CopyFromSample("starcats/Hipparcos Index.dat");
  const auto date = Date(2025, 1, 1);
  EXPECT_EQ(LookUpHipparcos("", date).outcome, Outcome::Nothing);
  EXPECT_EQ(LookUpHipparcos("0", date).outcome, Outcome::Nothing);
  EXPECT_EQ(LookUpHipparcos("-5", date).outcome, Outcome::Nothing);
  // Past the end of the index (120,416 entries): no star.
  auto r = LookUpHipparcos("999999", date);
  EXPECT_EQ(r.outcome, Outcome::NotFound);
  EXPECT_EQ(r.message, "HIP 999999 not found\n\nCheck number, or enter coordinates manually");
  // A number within the index that has no star (its entry is 0).
  EXPECT_EQ(LookUpHipparcos("672", date).message, "HIP 672 not found\n\nCheck number, or enter coordinates manually");
  EXPECT_EQ(LookUpHipparcos("99999999999", date).outcome, Outcome::NotFound);

  std::filesystem::remove(folder.path() / "starcats" / "Hipparcos Index.dat");
  r = LookUpHipparcos("49669", date);
  EXPECT_EQ(r.outcome, Outcome::Failed);
  EXPECT_NE(r.message.find("Hipparcos Index.dat"), std::string::npos) << r.message;
  std::filesystem::remove(folder.path() / "starcats" / "Tycho2.dat");
  r = LookUpHipparcos("49669", date);
  EXPECT_EQ(r.outcome, Outcome::Failed);
  EXPECT_NE(r.message.find("Tycho2.dat"), std::string::npos) << r.message;
}

// The report's star taken from a damaged catalogue: the lookup fails naming the file and
// record (it once put the proper motion that is no number, or another star, into the
// boxes), and what to do. An entry below 1 is no damage: no such star.
TEST(HipparcosLookup, DamagedRecordsAndIndexEntriesFailNamingThem) {
  using namespace testing;
  const struct {
    const char* what;
    FilePatch patch;
    const char* named;
  } cases[] = {
      {"a proper motion that is no number", AldebaranMotionNoNumber(), "Tycho2.dat, record 213104: the PMRA"},
      {"an entry naming another Hipparcos star", AldebaranHipparcosEntry(kHipparcosRecordAfterAldebaran),
       "HIP 21421 points to record 213108 of "},
      {"an entry past the catalogue", AldebaranHipparcosEntry(700000), "HIP 21421 points to record 700000, outside"},
      {"a flags byte of 0, a kind of star no record holds", AldebaranField(22, std::string(1, '\0')),
       "Tycho2.dat, record 213104: the Flags field holds \"0\", which is no kind of star the catalogue defines"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    TempProgramFolder folder;
    folder.CopyFromSample("starcats/Tycho2.dat");
    folder.CopyFromSample("starcats/Hipparcos Index.dat");
    folder.Patch(k.patch.file, k.patch.offset, k.patch.bytes);
    const StarLookupResult r = LookUpHipparcos(std::to_string(kAldebaranHip), Date(2025, 1, 1));
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_NE(r.message.find(k.named), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("Install the star catalogue again."), std::string::npos) << r.message;
    EXPECT_TRUE(r.place.RAH.empty());
  }
  // An entry below 1 is the index's mark of a star the catalogue lacks.
  TempProgramFolder folder;
  folder.CopyFromSample("starcats/Tycho2.dat");
  folder.CopyFromSample("starcats/Hipparcos Index.dat");
  const FilePatch none = AldebaranHipparcosEntry(-1);
  folder.Patch(none.file, none.offset, none.bytes);
  EXPECT_EQ(LookUpHipparcos(std::to_string(kAldebaranHip), Date(2025, 1, 1)).outcome, Outcome::NotFound);
}

TEST(Tycho2Lookup, RealIdentifiersOfTheCatalogueExcerpt) {
  TempProgramFolder folder;
  testing::WriteTycho2Excerpt(folder);
  const auto stars = testing::Tycho2Excerpt();
  auto star = [&](int t1, int t2, int t3) {
    for (const auto& s : stars)
      if (s.tyc1 == t1 && s.tyc2 == t2 && s.tyc3 == t3) return s;
    ADD_FAILURE() << "no TYC " << t1 << "-" << t2 << "-" << t3 << " in the excerpt";
    return testing::Tycho2Star{};
  };
  struct Case {
    const char *t1, *t2, *t3;
    int want3;  // component found
    const char* note;
  };
  const Case cases[] = {
      {"360", "636", "1", 1, "HIP 77210, proper motion -248.5, +68.7 mas/yr"},
      {"360", "628", "1", 1, "first of a pair at one photocentre (HIP 77162 A)"},
      {"360", "628", "", 1, "a blank component is component 1"},
      {"360", "628", "0", 1, "so is component 0"},
      {"360", "628", "2", 2, "second of the pair (HIP 77162 B), fainter"},
      {"360", "958", "2", 2, "no mean position: the observed place, no motion"},
      {"5266", "406", "1", 1, "HIP 35 at 0h 00m 25s, in the third band of a southern region"},
      {"5266", "776", "1", 1, "HIP 26 at right ascension 0.08 deg, first band"},
      {"5266", "20", " 1", 1, "a region's first star, no mean position"},
  };
  for (const Case& c : cases) {
    const std::string what = std::string("TYC ") + c.t1 + "-" + c.t2 + "-" + c.t3 + " (" + c.note + ")";
    const auto r = LookUpTycho2(c.t1, c.t2, c.t3, Date(2026, 5, 17));
    ASSERT_EQ(r.outcome, Outcome::Found) << what << r.message;
    const auto s = star(static_cast<int>(Val(c.t1)), static_cast<int>(Val(c.t2)), c.want3);
    double ra = 0, dec = 0;
    ErfaPlace(s.ra, s.dec, s.pmRA, s.pmDec, 0, 2026, 5, 17, ra, dec);
    ExpectWithin(r.raHours, r.decDegrees, ra, dec, 0.01, what);
    EXPECT_EQ(Val(r.place.StarMag), std::round(s.vMag * 100) / 100) << what;
  }
  // The two stars of the pair differ by their magnitudes.
  EXPECT_NE(LookUpTycho2("360", "628", "1", Date(2026, 5, 17)).place.StarMag,
            LookUpTycho2("360", "628", "2", Date(2026, 5, 17)).place.StarMag);
}

TEST(Tycho2Lookup, IdentifiersNotInTheCatalogue) {
  TempProgramFolder folder;
  testing::WriteTycho2Excerpt(folder);
  const auto date = Date(2026, 5, 17);
  struct Case {
    const char *t1, *t2, *t3, *message;
  };
  const Case cases[] = {
      // TYC 355-776-1 lies inside the area read for region 360: only region 360's own
      // numbers count.
      {"360", "776", "1", "TYC 360-776-1"},
      {"360", "628", "3", "TYC 360-628-3"},
      {"360", "636", "2", "TYC 360-636-2"},
      {"360", "564", "1.5", "TYC 360-564-1.5"},
      // With a blank component the identifier ends in "-".
      {"360", "99999", "", "TYC 360-99999-"},
      // A running number of more than five digits would be another region's star.
      {"359", "100628", "1", "TYC 359-100628-1"},
      {"5266", "12345", "1", "TYC 5266-12345-1"},
  };
  for (const Case& c : cases) {
    const auto r = LookUpTycho2(c.t1, c.t2, c.t3, date);
    EXPECT_EQ(r.outcome, Outcome::NotFound) << c.message;
    EXPECT_EQ(r.message, std::string(c.message) + " not found\n\nCheck number, or enter coordinates manually");
  }
  for (const char* region : {"", "0", "-3", "9538", "0.4"})
    EXPECT_EQ(LookUpTycho2(region, "628", "1", date).outcome, Outcome::Nothing) << region;

  std::filesystem::remove(folder.path() / "starcats" / "Gsc Fields.dat");
  auto r = LookUpTycho2("360", "636", "1", date);
  EXPECT_EQ(r.outcome, Outcome::Failed);
  EXPECT_NE(r.message.find("Gsc Fields.dat"), std::string::npos) << r.message;
  std::filesystem::remove(folder.path() / "starcats" / "Tycho2.inx");
  r = LookUpTycho2("360", "636", "1", date);
  EXPECT_EQ(r.outcome, Outcome::Failed);
  EXPECT_NE(r.message.find("Tycho2.inx"), std::string::npos) << r.message;
}

TEST(Tycho2Lookup, OtherCataloguesNumbersAreNoTycho2Identifiers) {
  // Records of other catalogues whose numbers read as identifiers of region 360, each at
  // the place of a real star of the excerpt and so read with it: a UCAC2 star and a star
  // of the TYC catalogue (whose flags give component 4) and a star of another catalogue
  // (flags 1: component 2), ahead of the Tycho-2 stars in the file. (A Hipparcos number
  // never reads as one: the highest is 120416.)
  const auto stars = testing::Tycho2Excerpt();
  auto record = [&](int tyc2, uint8_t flags, int16_t magnitude) {
    StarRecord r;
    for (const auto& s : stars)
      if (s.tyc1 == 360 && s.tyc2 == tyc2 && s.tyc3 == 1) {
        r.RA = StarRecord::EncodeRA(s.ra);
        r.Dec = StarRecord::EncodeDec(s.dec);
      }
    EXPECT_NE(r.Dec, 0) << "no TYC 360-" << tyc2 << "-1 in the excerpt";
    r.Flags = flags;
    r.StarNumber = 36000000 + tyc2;
    r.MagV = r.MagB = magnitude;
    return r;
  };
  TempProgramFolder folder;
  testing::WriteTycho2Excerpt(folder, {record(636, kUCAC2Flag, 1234), record(958, 3, 1345), record(628, 1, 1456)});
  const auto date = Date(2026, 5, 17);
  struct Case {
    const char *t1, *t2, *t3;
    bool found;  // the excerpt's star, with its magnitude
  };
  const Case cases[] = {
      {"360", "636", "3", false},  // the UCAC2 record
      {"360", "958", "4", false},  // the TYC record
      {"360", "628", "2", true},   // the pair's second star, not the other catalogue's
      {"360", "636", "1", true},
      {"360", "958", "2", true},
  };
  for (const Case& c : cases) {
    const std::string what = std::string("TYC ") + c.t1 + "-" + c.t2 + "-" + c.t3;
    const auto r = LookUpTycho2(c.t1, c.t2, c.t3, date);
    EXPECT_EQ(r.outcome, c.found ? Outcome::Found : Outcome::NotFound) << what << " " << r.message;
    if (!c.found) continue;
    double want = 0;
    for (const auto& s : stars)
      if (s.tyc1 == 360 && s.tyc2 == Val(c.t2) && s.tyc3 == Val(c.t3)) want = std::round(s.vMag * 100) / 100;
    EXPECT_EQ(Val(r.place.StarMag), want) << what;
  }
}

TEST(UCAC2Lookup, NumbersThroughTheIndex) {
  TempProgramFolder folder;
  // Three UCAC2 stars and a Tycho-2 star of the same number, in catalogue order.
  std::vector<StarRecord> stars;
  auto add = [&](double ra, double dec, uint8_t flags, int32_t number, int16_t mag) {
    StarRecord s;
    s.RA = StarRecord::EncodeRA(ra);
    s.Dec = StarRecord::EncodeDec(dec);
    s.PMRA = 0.036f;  // 36 mas/yr of the coordinate
    s.Flags = flags;
    s.StarNumber = number;
    s.MagV = mag;
    stars.push_back(s);
  };
  add(100.0, 20.5, 9, 24000100, 1000);
  add(100.5, 20.5, kUCAC2Flag, 24000100, 1150);
  add(101.0, 20.5, kUCAC2Flag, 24000200, 1210);
  add(50.0, -30.5, kUCAC2Flag, 11000000, 1305);
  SortStarsForCatalogue(stars);
  const auto starcats = folder.path() / "starcats";
  std::filesystem::create_directories(starcats);
  ASSERT_TRUE(WriteStarCatalogue(starcats / "Tycho2.dat", starcats / "Tycho2.inx", stars));
  const auto date = Date(2030, 1, 1);
  EXPECT_EQ(LookUpUCAC2("24000100", date).outcome, Outcome::Nothing);  // no index file

  // Keys ascending; each record names the catalogue records of the numbers up to its key.
  std::string index;
  for (const UCAC2IndexRecord& r : {UCAC2IndexRecord{10000000, 4, 4}, UCAC2IndexRecord{20000000, 1, 3}}) {
    unsigned char b[kUCAC2IndexRecordLength];
    r.ToBytes(b);
    index.append(reinterpret_cast<char*>(b), sizeof b);
  }
  folder.Write("starcats/UCAC2 Index.dat", index);
  auto r = LookUpUCAC2("24000100", date);
  ASSERT_EQ(r.outcome, Outcome::Found) << r.message;
  EXPECT_EQ(r.place.StarMag, "11.5");  // the UCAC2 star, not the Tycho-2 star of that number
  EXPECT_NEAR(r.raHours * 15, 100.5 + 0.036 / 3600 * (EventEpoch(date) - 2000), 1e-7);
  EXPECT_EQ(LookUpUCAC2("24000200", date).place.StarMag, "12.1");
  EXPECT_EQ(LookUpUCAC2("11000000", date).place.StarMag, "13.05");
  EXPECT_EQ(LookUpUCAC2("5000000", date).outcome, Outcome::NotFound);  // range 1..1: a Tycho-2 star
  r = LookUpUCAC2("24000150", date);
  EXPECT_EQ(r.outcome, Outcome::NotFound);
  EXPECT_EQ(r.message, " 2UCAC 24000150 not found\n\nCheck number, or enter coordinates manually");
}

TEST(StarLookup, EpochIsTheJulianEpochOfTheDate) {
  // 2025 March 1 0h is JD 2460735.5: 2025.16222 Julian years, whereas year + (month - 1) / 12
  // + day / 365 would be 2025.16941 (2.6 days later).
  EXPECT_NEAR(EventEpoch(Date(2025, 3, 1)), 2000 + (2460735.5 - 2451545.0) / 365.25, 1e-9);
  EXPECT_NEAR(EventEpoch(Date(2000, 1, 1)), 2000 - 0.5 / 365.25, 1e-9);
}

TEST(StarLookup, BoxesOfThePlace) {
  struct Case {
    double raHours, decDegrees;
    int mag;
    const char *rah, *ram, *ras, *dd, *dm, *ds, *starMag;
  };
  const Case cases[] = {
      {10.13953, 11.96721, 873, "10", "08", "22.3080", " 11", "58", "01.956", "8.73"},
      {0.5, -0.5, 1050, " 0", "30", "00.0000", " -0", "30", "00.000", "10.5"},
      {23.99999999, -89.99, 800, "24", "00", "00.0000", "-89", "59", "24.000", "8"},
      // A star whose motion carries it past 24 hours keeps its hours; one carried below 0
      // hours is taken up by 24 hours, so that no sign is lost from the hours box.
      {24.001, 5, -144, "24", "00", "03.6000", "  5", "00", "00.000", "-1.44"},
      {-0.001, 5, 0, "23", "59", "56.4000", "  5", "00", "00.000", "0"},
  };
  for (const Case& c : cases) {
    const StarPlaceTexts t = StarPlaceBoxes(c.raHours, c.decDegrees, c.mag);
    EXPECT_EQ(t.RAH, c.rah) << c.raHours;
    EXPECT_EQ(t.RAM, c.ram) << c.raHours;
    EXPECT_EQ(t.RAS, c.ras) << c.raHours;
    EXPECT_EQ(t.DD, c.dd) << c.decDegrees;
    EXPECT_EQ(t.DM, c.dm) << c.decDegrees;
    EXPECT_EQ(t.DS, c.ds) << c.decDegrees;
    EXPECT_EQ(t.StarMag, c.starMag) << c.mag;
  }
}

TEST(MagnitudeDrop, HandComputedValues) {
  struct Case {
    const char *object, *star;
    const char* caption;  // nullptr: the label is hidden
  };
  const Case cases[] = {
      // 12 + 2.5 log10(10^-4.8 + 10^-4) = 12 - 9.8403
      {"12.0", "10.0", "Magnitude drop = 2.16"},
      // Equal magnitudes: 2.5 log10(2)
      {"9.3", "9.3", "Magnitude drop = 0.75"},
      // A bright star hardly dims: 8 + 2.5 log10(10^-3.2 + 10^0.576) = 9.4402
      {"8", "-1.44", "Magnitude drop = 9.44"},
      {"-2.5", "3", "Magnitude drop = 0.01"},
      {"0", "10", nullptr},
      {"12", "", nullptr},
      {"", "", nullptr},
  };
  for (const Case& c : cases) {
    const auto caption = MagnitudeDropCaption(c.object, c.star);
    if (c.caption) {
      ASSERT_TRUE(caption) << c.object << " " << c.star;
      EXPECT_EQ(*caption, c.caption);
    } else {
      EXPECT_FALSE(caption) << c.object << " " << c.star;
    }
  }
}

}  // namespace
}  // namespace tarven
