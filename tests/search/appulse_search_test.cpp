// The appulse search: Venus and Regulus on 2028 October 2 against the sample Tycho-2
// catalogue and an independent computation (Venus from DE405 with light time iterated,
// Regulus from the catalogue with proper motion); on catalogues made for the test, the
// hours folded past 24 and below 0, the strict separation limit, the magnitude limit,
// an appulse found from two days listed once; the layout of the lines.
#include "search/appulse_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>

#include "common/files.h"
#include "common/text.h"
#include "components/astro_time.h"
#include "components/deltat.h"
#include "components/ephemerides.h"
#include "components/star_catalogue.h"
#include "search/planet_event.h"
#include "search/search_helpers.h"
#include "support/de405_reference.h"
#include "support/independent_event.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::TempProgramFolder;
constexpr double kDeg = kSearchDegreesPerRadian;

TEST(AppulseLines, LayoutOfTheListAndOfTheWindowsLine) {
  EXPECT_EQ(AppulseLine("Mars   ", "TYC 1234-00567-1", 7.2f, 3.4f, "2024 Mar 05", 13.4f, 45, " E"),
            "Mars    TYC 1234-00567-1    7.2  3.4'  on 2024 Mar 05  at 13.4hr UT,  Elong 45 E");
  EXPECT_EQ(AppulseFoundLine("TYC 1234-00567-1", 3.4f, "2024 Mar 05", 13.4f),
            "TYC 1234-00567-1    3.4'  on 2024 Mar 05  at 13.4hr UT");
  EXPECT_EQ(AppulseFoundLine("TYC 1234-00567-1", 3.4f, "2024 Mar 05", 13.4f).size(), 54u);
  // Leading zeros, a bright star, an identifier cut to 18, three-digit elongations.
  EXPECT_EQ(AppulseLine("Venus  ", "HIP  49669 and more text", -0.4f, 0.04f, "2028 Oct 02", 0.1f, 103.4f, " W"),
            "Venus   HIP  49669 and mor -0.4  0.0'  on 2028 Oct 02  at  0.1hr UT,  Elong 103 W");
  EXPECT_EQ(AppulseLine("Saturn ", "HIP 1", 0.5f, 9.96f, "2028 Oct 02", 9.5f, 5, " E"),
            "Saturn  HIP 1               0.5 10.0'  on 2028 Oct 02  at  9.5hr UT,  Elong  5 E");
}

TEST(Appulses, VenusAndRegulusOn2028October2) {
  TempProgramFolder folder;
  for (const char* f : {"starcats/Tycho2.dat", "starcats/Tycho2.inx", "DeltaT.dat", "DeltaTA.dat"})
    folder.CopyFromSample(f);
  SetPreferredEphemeris(&testing::SampleDE405());
  AppulseRequest rq;
  rq.firstPlanet = rq.lastPlanet = 2;
  rq.outputFile = (folder.path() / "appulses.txt").string();
  rq.magLimit = 4;
  rq.separationLimit = 10;
  rq.searchStartJD = JulianDayFromDate(2028, 9, 28);
  rq.searchEndJD = JulianDayFromDate(2028, 10, 6);
  rq.showMessages = false;
  const AppulseResult r = FindAppulses(rq);
  ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
  ASSERT_EQ(r.appulses.size(), 1u);
  const Appulse& a = r.appulses[0];
  EXPECT_EQ(a.identifier, "HIP  49669");
  const std::string list = folder.Read("appulses.txt");
  EXPECT_EQ(list.substr(0, 62), "Venus   HIP  49669          1.4  3.3'  on 2028 Oct 02  at 14.9");
  EXPECT_EQ(list.substr(list.size() - 2), "\r\n");

  // Independently: Venus's astrometric place from DE405, Regulus from the catalogue.
  StarRecord regulus;
  {
    StarCatalogue cat;
    ASSERT_TRUE(cat.Open(kTycho2Catalogue));
    std::vector<StarRecord> stars;
    cat.ReadRowSpan(StarRow(11.967), 150, 153, stars);
    for (const StarRecord& s : stars)
      if (StarIdentifierText(s) == "HIP  49669") regulus = s;
    ASSERT_EQ(StarIdentifierText(regulus), "HIP  49669");
  }
  auto separation = [&](double tt) {
    double v[3];
    testing::AstrometricFromDE405(2, tt, v);
    const double T = (tt - 2451545) / 365.25;
    const double ra = regulus.RADegrees() / kDeg + regulus.PMRA * T / 3600 / kDeg;
    const double dec = regulus.DecDegrees() / kDeg + regulus.PMDec * T / 3600 / kDeg;
    return testing::SeparationArcsec(std::atan2(v[1], v[0]), std::atan2(v[2], std::hypot(v[0], v[1])), ra, dec) / 60;
  };
  const double day = JulianDayFromDate(2028, 10, 2);
  double least = 0;
  const double tt = testing::Minimise(separation, day, day + 1, least);
  const double ut = (tt - day) * 24 - DeltaTSeconds(2028, 10, 15) / 3600;
  std::cout << "[ measured ] least separation " << least << "' at " << ut << " h UT; listed " << a.separation
            << "' at " << a.hourUT << " h\n";
  EXPECT_NEAR(a.separation, least, 0.02);
  EXPECT_NEAR(a.hourUT, ut, 0.02);
  EXPECT_EQ(a.dateJD, day);

  // Started at a day with a fraction (the search steps its days from that instant): the
  // same appulse, at its true date and hour.
  for (const float startDay : {28.25f, 28.5f, 28.75f}) {
    SCOPED_TRACE(startDay);
    std::filesystem::remove(rq.outputFile);
    rq.searchStartJD = JulianDayFromDate(2028, 9, startDay);
    const AppulseResult f = FindAppulses(rq);
    ASSERT_EQ(f.appulses.size(), 1u);
    EXPECT_EQ(f.appulses[0].dateJD, day);
    EXPECT_NEAR(f.appulses[0].hourUT, ut, 0.02);
    EXPECT_EQ(folder.Read("appulses.txt").substr(0, 62), list.substr(0, 62));
  }
  SetPreferredEphemeris(nullptr);
}

// Regulus (HIP 49669) as the Hipparcos catalogue gives it (new reduction; the row of
// /work/shared/data/stars/stars.csv): J2000 place at epoch J2000, proper motion in mas a
// year, that in right ascension with its cos(dec) factor.
struct HipparcosStar {
  double raDeg, decDeg, pmRAStar, pmDec;
};
constexpr HipparcosStar kRegulus = {152.0929610, 11.9672070, -248.73, 5.59};

// The least separation (arc-minutes) of a planet from a Hipparcos star within [from, to]
// (TT) and its UT hour from 0h of the date it falls on, computed independently: the
// planet's astrometric place from DE405 with light time iterated, the star moved by its
// proper motion.
struct IndependentAppulse {
  double separation, dateJD, hourUT;
};
IndependentAppulse LeastSeparation(int planet, const HipparcosStar& star, double from, double to) {
  auto separation = [&](double tt) {
    double v[3];
    testing::AstrometricFromDE405(planet, tt, v);
    const double years = (tt - 2451545) / 365.25;
    const double dec = (star.decDeg + star.pmDec * years / 3.6e6) / kDeg;
    const double ra = (star.raDeg + star.pmRAStar * years / 3.6e6 / std::cos(dec)) / kDeg;
    return testing::SeparationArcsec(std::atan2(v[1], v[0]), std::atan2(v[2], std::hypot(v[0], v[1])), ra, dec) / 60;
  };
  double least = 0;
  const double tt = testing::Minimise(separation, from, to, least);
  int y = 0, m = 0;
  float day = 0;
  DateFromJulianDay(tt, y, m, day);
  const double ut = tt - DeltaTSeconds(y, m, 15) / 86400;
  const double date = std::floor(ut - 0.5) + 0.5;
  return {least, date, (ut - date) * 24};
}

AppulseRequest SampleRequest(const TempProgramFolder& folder, int first, int last, double fromJD, double toJD,
                             float magLimit = 2, float separationLimit = 30) {
  AppulseRequest rq;
  rq.firstPlanet = static_cast<int16_t>(first);
  rq.lastPlanet = static_cast<int16_t>(last);
  rq.outputFile = (folder.path() / "appulses.txt").string();
  rq.magLimit = magLimit;
  rq.separationLimit = separationLimit;
  rq.searchStartJD = fromJD;
  rq.searchEndJD = toJD;
  rq.showMessages = false;
  return rq;
}

// One planet meets one star again years later: the second approach is listed as the
// first was. Venus passes Regulus 28.6' off on 2025 September 19 and 3.3' off on 2028
// October 2; a search from 2025 to 2031 lists both, where and when the independent
// computation puts them.
TEST(Appulses, EverySeparateApproachOfAPlanetToAStarIsListed) {
  TempProgramFolder folder;
  for (const char* f : {"starcats/Tycho2.dat", "starcats/Tycho2.inx", "DeltaT.dat", "DeltaTA.dat"})
    folder.CopyFromSample(f);
  SetPreferredEphemeris(&testing::SampleDE405());
  const AppulseResult r =
      FindAppulses(SampleRequest(folder, 2, 2, JulianDayFromDate(2025, 1, 1), JulianDayFromDate(2031, 1, 1)));
  ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
  std::vector<Appulse> regulus;
  for (const Appulse& a : r.appulses)
    if (a.identifier == "HIP  49669") regulus.push_back(a);
  ASSERT_EQ(regulus.size(), 2u);
  const double days[] = {JulianDayFromDate(2025, 9, 19), JulianDayFromDate(2028, 10, 2)};
  for (size_t i = 0; i < 2; ++i) {
    const IndependentAppulse least = LeastSeparation(2, kRegulus, days[i] - 1, days[i] + 2);
    std::cout << "[ measured ] Venus-Regulus " << DateTextFromJulianDay(least.dateJD, 0) << ": " << least.separation
              << "' at " << least.hourUT << " h UT; listed " << regulus[i].separation << "' at "
              << regulus[i].hourUT << " h\n";
    EXPECT_EQ(regulus[i].dateJD, least.dateJD);
    EXPECT_NEAR(regulus[i].separation, least.separation, 0.05);
    EXPECT_NEAR(regulus[i].hourUT, least.hourUT, 0.05);
  }
  SetPreferredEphemeris(nullptr);
}

// A search over six years lists what searches of its single years list, and each of those
// only once, for every planet: an appulse is listed whatever star was listed before it.
// (Appulses within a day of a year's boundary are left out of the comparison: a search
// lists those of its own days only.)
TEST(Appulses, ALongSearchListsEveryAppulseThatSearchesOfItsPartsList) {
  TempProgramFolder folder;
  for (const char* f : {"starcats/Tycho2.dat", "starcats/Tycho2.inx", "DeltaT.dat", "DeltaTA.dat"})
    folder.CopyFromSample(f);
  SetPreferredEphemeris(&testing::SampleDE405());
  // An appulse as its line gives it.
  auto key = [](const Appulse& a) {
    return PlanetName7(a.planet) + " " + a.identifier + FixedField(a.separation, 1, 5) + "' " +
           DateTextFromJulianDay(a.dateJD, 0) + FixedField(a.hourUT, 1, 5);
  };
  constexpr float kMag = 8, kSep = 30;
  std::vector<double> years;
  for (int y = 2025; y <= 2031; ++y) years.push_back(JulianDayFromDate(y, 1, 1));
  const AppulseResult whole = FindAppulses(SampleRequest(folder, 1, 9, years.front(), years.back() - 1, kMag, kSep));
  ASSERT_EQ(whole.outcome, AppulseResult::Outcome::Completed) << whole.message;
  std::map<std::string, int> listed;
  for (const Appulse& a : whole.appulses) ++listed[key(a)];
  auto nearABoundary = [&](const Appulse& a) {
    const double at = a.dateJD + a.hourUT / 24;
    for (double y : years)
      if (std::fabs(at - y) < 1) return true;
    return false;
  };
  std::map<std::string, int> inParts;
  int compared = 0;
  for (size_t i = 0; i + 1 < years.size(); ++i) {
    std::filesystem::remove(folder.path() / "appulses.txt");
    const AppulseResult part = FindAppulses(SampleRequest(folder, 1, 9, years[i], years[i + 1] - 1, kMag, kSep));
    ASSERT_EQ(part.outcome, AppulseResult::Outcome::Completed) << part.message;
    for (const Appulse& a : part.appulses) {
      if (nearABoundary(a)) continue;
      EXPECT_EQ(listed[key(a)], 1) << key(a);
      ++inParts[key(a)];
      ++compared;
    }
  }
  for (const Appulse& a : whole.appulses) {
    if (!nearABoundary(a)) {
      EXPECT_EQ(inParts[key(a)], 1) << key(a);
    }
  }
  std::cout << "[ measured ] " << whole.appulses.size() << " appulses listed in six years, " << compared
            << " compared with the searches of single years\n";
  EXPECT_GT(compared, 10);
  for (const auto& [what, times] : listed) EXPECT_EQ(times, 1) << what;
  SetPreferredEphemeris(nullptr);
}

// Stars put beside Venus's straight track of a day (the chord between its places at 0h
// of two days), at chosen hours and distances.
class SyntheticAppulses : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.CopyFromSample("DeltaT.dat");
    folder_.CopyFromSample("DeltaTA.dat");
    std::filesystem::create_directories(folder_.path() / "starcats");
  }
  struct Placed {
    double hoursTT;   // from 0h of kDay on the chord
    double across;    // arc-minutes
    int16_t magV = 300;
    int32_t number = 0;
  };
  void Write(const std::vector<Placed>& placed) {
    double ra0, dec0, d0, ra1, dec1, d1;
    PlanetEphemeris(kDay, 2, 0.00001f, 2, 0, ra0, dec0, d0);
    PlanetEphemeris(kDay + 1, 2, 0.00001f, 2, 0, ra1, dec1, d1);
    std::vector<StarRecord> stars;
    // Across the chord, to its left.
    const double east = (ra1 - ra0) * std::cos(dec0), north = dec1 - dec0, length = std::hypot(east, north);
    for (const Placed& p : placed) {
      const double f = p.hoursTT / 24, across = p.across / 60 / kDeg;
      StarRecord s;
      s.RA = StarRecord::EncodeRA((ra0 + (ra1 - ra0) * f - north / length * across / std::cos(dec0)) * kDeg);
      s.Dec = StarRecord::EncodeDec((dec0 + (dec1 - dec0) * f + east / length * across) * kDeg);
      s.MagV = p.magV;
      s.MagB = p.magV;
      s.Flags = 2;
      s.StarNumber = p.number;
      stars.push_back(s);
    }
    SortStarsForCatalogue(stars);
    std::string error;
    ASSERT_TRUE(WriteStarCatalogue(folder_.path() / "starcats" / "Tycho2.dat",
                                   folder_.path() / "starcats" / "Tycho2.inx", stars, &error))
        << error;
  }
  // A search of `days` dates from the date of `startJD` (kDay unless given; with its
  // fraction, if any).
  AppulseResult Run(float separationLimit, int days = 1, float magLimit = 4, double startJD = kDay) {
    std::filesystem::remove(folder_.path() / "a.txt");
    AppulseRequest rq;
    rq.firstPlanet = rq.lastPlanet = 2;
    rq.outputFile = (folder_.path() / "a.txt").string();
    rq.magLimit = magLimit;
    rq.separationLimit = separationLimit;
    rq.searchStartJD = startJD;
    rq.searchEndJD = std::floor(startJD - 0.5) + 0.5 + days - 1;
    rq.showMessages = false;
    return FindAppulses(rq);
  }
  static constexpr double kDay = 2461680.5;  // 2028 Jan 15
  TempProgramFolder folder_;
};

TEST_F(SyntheticAppulses, HoursFoldPastMidnightIntoTheNeighbouringDates) {
  const float dT = DeltaTSeconds(2028, 1, 15) / 3600;
  Write({{23.9 + dT, 1, 300, 1},     // listed on the day, 23.9 h
         {24.13 + dT, 1, 300, 2},    // next date, 0.1 h
         {-0.23 + dT, 1, 300, 3},    // previous date, 23.8 h
         {24.35, 1, 300, 4},         // more than 0.3 h after the day: not listed
         {-0.35, 1, 300, 5},
         {23.98 + dT, 1, 300, 6}});  // an hour that reads 24.0: 0.0 h of the next date
  const AppulseResult r = Run(10);
  ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
  const struct {
    const char* id;
    double dateJD;      // of the UT found
    double lineDateJD;  // of the date the line shows
    const char* hour;
  } kExpected[] = {{"HIP      1", kDay, kDay, "23.9"},
                   {"HIP      2", kDay + 1, kDay + 1, " 0.1"},
                   {"HIP      3", kDay - 1, kDay - 1, "23.8"},
                   {"HIP      6", kDay, kDay + 1, " 0.0"}};
  ASSERT_EQ(r.appulses.size(), std::size(kExpected));
  const std::vector<std::string> lines = SplitLines(folder_.Read("a.txt"));
  ASSERT_EQ(lines.size(), std::size(kExpected));
  for (const auto& e : kExpected) {
    bool found = false;
    for (size_t i = 0; i < r.appulses.size(); ++i) {
      if (r.appulses[i].identifier != e.id) continue;
      found = true;
      EXPECT_EQ(r.appulses[i].dateJD, e.dateJD) << e.id;
      EXPECT_EQ(lines[i].substr(42, 11), DateTextFromJulianDay(e.lineDateJD, 0)) << e.id;
      EXPECT_EQ(lines[i].substr(58, 4), e.hour) << e.id;
    }
    EXPECT_TRUE(found) << e.id;
  }
}

// Started at a day with a fraction (18h), the search covers the end date whole; the time
// it names runs from the start's instant to 0h after the end date, widened to the whole
// hour of an appulse found from the last day beyond it.
TEST_F(SyntheticAppulses, TheEndDateIsSearchedWholeWhateverTheStartsFraction) {
  const float dT = DeltaTSeconds(2028, 1, 15) / 3600;
  Write({{-32, 1, 300, 1},           // before the start, 2027 Sep 30 18h
         {12, 1, 300, 2},            // on the end date, Oct 2,
         {20 + dT, 1, 300, 3},       // and after 18h of it
         {24 + 2 + dT, 1, 300, 4}});  // the next date, 2h UT, found from the last day
  const AppulseResult r = Run(10, 3, 4, kDay - 2 + 0.75);
  ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
  EXPECT_EQ(r.span.fromJD, kDay - 2 + 0.75);
  EXPECT_EQ(SearchSpanText(r.span), "2027 Sep 30 18h to 2027 Oct 03 3h TT");
  ASSERT_EQ(r.appulses.size(), 3u);
  EXPECT_EQ(r.appulses[0].identifier, "HIP      2");
  EXPECT_EQ(r.appulses[1].identifier, "HIP      3");
  EXPECT_NEAR(r.appulses[1].hourUT, 20, 0.05);
  EXPECT_EQ(r.appulses[2].identifier, "HIP      4");
  for (const Appulse& a : r.appulses) {
    const double tt = a.dateJD + a.hourUT / 24 + DeltaTSeconds(2027, 10, 1) / 86400;
    EXPECT_TRUE(r.span.Holds(tt)) << a.identifier;
  }
}

TEST_F(SyntheticAppulses, SeparationLimitIsStrictMagnitudeLimitInclusive) {
  Write({{12, 2, 400, 1}, {13, 2, 401, 2}});
  const AppulseResult all = Run(10, 1, 4.01f);
  ASSERT_EQ(all.appulses.size(), 2u);
  const float s = all.appulses[0].separation;
  EXPECT_NEAR(s, 2, 0.1);
  EXPECT_EQ(Run(s).appulses.size(), 0u);  // a separation equal to the limit is not below it
  EXPECT_EQ(Run(std::nextafter(s, 100.0f)).appulses.size(), 1u);
  const AppulseResult four = Run(10, 1, 4);  // magnitude 4.00 is considered, 4.01 not
  ASSERT_EQ(four.appulses.size(), 1u);
  EXPECT_EQ(four.appulses[0].identifier, "HIP      1");
}

TEST_F(SyntheticAppulses, AnAppulseFoundFromTwoDaysIsListedOnce) {
  // Two stars just after midnight, each found from both days: the second listed after
  // the first, and each found again on the second day; each is listed once.
  const float dT = DeltaTSeconds(2028, 1, 15) / 3600;
  Write({{24.1 + dT, 1, 300, 1}, {24.2 + dT, -1, 300, 2}});
  const AppulseResult r = Run(10, 2);
  ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
  EXPECT_EQ(r.appulses.size(), 2u);
  EXPECT_EQ(r.duplicatesDropped, 2);
}

}  // namespace
}  // namespace tarven
