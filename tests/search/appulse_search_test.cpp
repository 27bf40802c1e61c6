// The appulse search: Venus and Regulus on 2028 October 2 against the sample Tycho-2
// catalogue and an independent computation (Venus from DE405 with light time iterated,
// Regulus from the catalogue with proper motion); on catalogues made for the test, the
// hours folded past 24 and below 0, the strict separation limit, the magnitude limit,
// an appulse found from two days listed once; the layout of the lines.
#include "search/appulse_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <array>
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

// A program folder with the sample catalogue and Delta T files (the Delta T files alone for
// a test that writes its own catalogue), and the sample DE405 file open as the program has
// it while the folder lives.
class SampleFolder : public TempProgramFolder {
 public:
  explicit SampleFolder(bool withCatalogue = true) {
    if (withCatalogue)
      for (const char* f : {"starcats/Tycho2.dat", "starcats/Tycho2.inx"}) CopyFromSample(f);
    for (const char* f : {"DeltaT.dat", "DeltaTA.dat"}) CopyFromSample(f);
    SetPreferredEphemeris(&testing::SampleDE405());
  }
  ~SampleFolder() { SetPreferredEphemeris(nullptr); }
};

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
  // A separation of 100' or more (a limit of degrees) whole, in the columns it needs, with
  // a blank before it.
  EXPECT_EQ(AppulseLine("Uranus ", "HIP  51624", 3.2f, 5717.21f, "2025 Sep 06", 13.6f, 98, " W"),
            "Uranus  HIP  51624          3.2 5717.2'  on 2025 Sep 06  at 13.6hr UT,  Elong 98 W");
  EXPECT_EQ(AppulseLine("Mars   ", "TYC 1234-00567-1", 7.2f, 123.44f, "2024 Mar 05", 13.4f, 45, " E"),
            "Mars    TYC 1234-00567-1    7.2 123.4'  on 2024 Mar 05  at 13.4hr UT,  Elong 45 E");
  EXPECT_EQ(AppulseFoundLine("TYC 1234-00567-1 B", 10799.96f, "2025 Sep 06", 13.6f),
            "TYC 1234-00567-1 B 10800.0'  on 2025 Sep 06  at 13.6hr UT");
  EXPECT_EQ(AppulseFoundLine("TYC 1234-00567-1 B", 99.94f, "2025 Sep 06", 13.6f),
            "TYC 1234-00567-1 B 99.9'  on 2025 Sep 06  at 13.6hr UT");
}

TEST(Appulses, VenusAndRegulusOn2028October2) {
  SampleFolder folder;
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
double Separation(int planet, const HipparcosStar& star, double tt) {
  double v[3];
  testing::AstrometricFromDE405(planet, tt, v);
  const double years = (tt - 2451545) / 365.25;
  const double dec = (star.decDeg + star.pmDec * years / 3.6e6) / kDeg;
  const double ra = (star.raDeg + star.pmRAStar * years / 3.6e6 / std::cos(dec)) / kDeg;
  return testing::SeparationArcsec(std::atan2(v[1], v[0]), std::atan2(v[2], std::hypot(v[0], v[1])), ra, dec) / 60;
}
IndependentAppulse LeastSeparation(int planet, const HipparcosStar& star, double from, double to) {
  auto separation = [&](double tt) { return Separation(planet, star, tt); };
  double least = 0;
  const double tt = testing::Minimise(separation, from, to, least);
  int y = 0, m = 0;
  float day = 0;
  DateFromJulianDay(tt, y, m, day);
  const double ut = tt - DeltaTSeconds(y, m, 15) / 86400;
  const double date = std::floor(ut - 0.5) + 0.5;
  return {least, date, (ut - date) * 24};
}

// A listed appulse where the independent computation puts it: on its date, at its
// separation and hour within the tolerances.
void ExpectAt(const Appulse& listed, const IndependentAppulse& truth, double separation = 0.02, double hour = 0.02) {
  EXPECT_EQ(listed.dateJD, truth.dateJD);
  EXPECT_NEAR(listed.separation, truth.separation, separation);
  EXPECT_NEAR(listed.hourUT, truth.hourUT, hour);
}

// The appulses of `star` among those listed.
std::vector<Appulse> Of(const AppulseResult& r, const std::string& identifier) {
  std::vector<Appulse> found;
  for (const Appulse& a : r.appulses)
    if (a.identifier == identifier) found.push_back(a);
  return found;
}

// The time of a listed appulse (UT, Julian date), and appulses in the order of their times.
double TimeOf(const Appulse& a) { return a.dateJD + a.hourUT / 24; }
std::vector<Appulse> ByTime(std::vector<Appulse> appulses) {
  std::sort(appulses.begin(), appulses.end(),
            [](const Appulse& a, const Appulse& b) { return TimeOf(a) < TimeOf(b); });
  return appulses;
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
  SampleFolder folder;
  const AppulseResult r =
      FindAppulses(SampleRequest(folder, 2, 2, JulianDayFromDate(2025, 1, 1), JulianDayFromDate(2031, 1, 1)));
  ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
  const std::vector<Appulse> regulus = Of(r, "HIP  49669");
  ASSERT_EQ(regulus.size(), 2u);
  const double days[] = {JulianDayFromDate(2025, 9, 19), JulianDayFromDate(2028, 10, 2)};
  for (size_t i = 0; i < 2; ++i) {
    const IndependentAppulse least = LeastSeparation(2, kRegulus, days[i] - 1, days[i] + 2);
    std::cout << "[ measured ] Venus-Regulus " << DateTextFromJulianDay(least.dateJD, 0) << ": " << least.separation
              << "' at " << least.hourUT << " h UT; listed " << regulus[i].separation << "' at "
              << regulus[i].hourUT << " h\n";
    ExpectAt(regulus[i], least, 0.05, 0.05);
  }
}

// Hipparcos stars of the appulses below (/work/shared/data/stars/stars.csv).
constexpr HipparcosStar kHip12153 = {39.1579859, 12.4476390, 280.60, -85.60};  // Saturn, 2028
constexpr HipparcosStar kHip49637 = {151.9761275, 9.9975068, -81.46, -64.74};  // Mercury, 2030
constexpr HipparcosStar kHip91004 = {278.4728559, -24.0322828, -2.10, -7.18};  // Mercury, 2025

// The greatest separation (arc-minutes) of a planet from a star within [from, to] (TT).
double GreatestSeparation(int planet, const HipparcosStar& star, double from, double to) {
  double least = 0;
  testing::Minimise([&](double tt) { return -Separation(planet, star, tt); }, from, to, least);
  return -least;
}

// Saturn stands still among the stars of Aries in 2028 August: it passes HIP 12153 14.4'
// off on August 9, turns, and passes it again 7.2' off on September 7. In between the
// separation is at its greatest, 16.2', on August 20, where the planet's motion is square
// to the star's direction as it is at a least separation: the day's straight track took
// it for an appulse. Only the two least separations are listed, at the date, hour and
// separation the independent computation gives them, whatever the start's fraction; the
// straight tracks of these slow days had put them 0.2 to 0.4 hour early.
TEST(Appulses, OnlyLeastSeparationsAreListedAboutAStationaryPoint) {
  SampleFolder folder;
  const double aug9 = JulianDayFromDate(2028, 8, 9), sep7 = JulianDayFromDate(2028, 9, 7);
  const double aug20 = JulianDayFromDate(2028, 8, 20);
  const IndependentAppulse least[] = {LeastSeparation(6, kHip12153, aug9 - 1, aug9 + 2),
                                      LeastSeparation(6, kHip12153, sep7 - 1, sep7 + 2)};
  const double greatest = GreatestSeparation(6, kHip12153, aug20 - 2, aug20 + 2);
  std::cout << "[ measured ] Saturn-HIP 12153: least " << least[0].separation << "' and " << least[1].separation
            << "', greatest " << greatest << "' between\n";
  EXPECT_NEAR(greatest, 16.2, 0.02);
  const double starts[] = {JulianDayFromDate(2028, 1, 1), JulianDayFromDate(2028, 8, 1),
                           JulianDayFromDate(2028, 8, 1.25f), JulianDayFromDate(2028, 8, 1.5f),
                           JulianDayFromDate(2028, 8, 1.75f)};
  for (const double start : starts) {
    SCOPED_TRACE(DateTextFromJulianDay(start, 0) + " " + FixedField((start - std::floor(start - 0.5) - 0.5) * 24, 0, 2) + "h");
    std::filesystem::remove(folder.path() / "appulses.txt");
    const AppulseResult r =
        FindAppulses(SampleRequest(folder, 6, 6, start, JulianDayFromDate(2029, 1, 1), 6.0f, 20));
    ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
    const std::vector<Appulse> listed = Of(r, "HIP  12153");
    ASSERT_EQ(listed.size(), 2u);
    for (size_t i = 0; i < 2; ++i) ExpectAt(listed[i], least[i]);
    EXPECT_EQ(folder.Read("appulses.txt").find("2028 Aug 20"), std::string::npos);
  }
}

// Mercury passes HIP 49637 15.98' off on 2030 September 8. The star lies inside the box
// of the star test (the separation limit and the track's margin about the day's path),
// but in the whole degree of right ascension west of those of the day's path, which the
// day's window did not read: it was never listed, whatever the start's fraction.
TEST(Appulses, EveryStarInsideTheBoxIsTested) {
  SampleFolder folder;
  const double sep8 = JulianDayFromDate(2030, 9, 8);
  const IndependentAppulse least = LeastSeparation(1, kHip49637, sep8 - 1, sep8 + 1);
  EXPECT_NEAR(least.separation, 15.98, 0.01);
  for (const float startDay : {1.0f, 1.25f, 1.5f, 1.75f}) {
    SCOPED_TRACE(startDay);
    std::filesystem::remove(folder.path() / "appulses.txt");
    const AppulseResult r = FindAppulses(
        SampleRequest(folder, 1, 1, JulianDayFromDate(2030, 9, startDay), JulianDayFromDate(2030, 9, 16), 5.0f, 30));
    ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
    const std::vector<Appulse> listed = Of(r, "HIP  49637");
    ASSERT_EQ(listed.size(), 1u);
    ExpectAt(listed[0], least);
  }
}

// Hipparcos stars of the least separations where the planet turns round
// (/work/shared/data/stars/stars.csv; of HIP 1397 its component A, B is fainter than 10).
constexpr HipparcosStar kHip1397 = {4.3698869, 0.3212327, 20.40, 106.50};       // Neptune, 2026
constexpr HipparcosStar kHip68808 = {211.3083875, -16.3359857, 3.47, 0.63};     // Mercury, 2027
constexpr HipparcosStar kHip99229 = {302.1495550, -23.5905392, -52.14, -105.97};  // Pluto, 2024

// Where a planet turns round, the least separation may come while the day's straight
// track, short and pointing away, passes closest to the star days from the day: Neptune
// passes HIP 1397 6.98' off on 2026 July 8, where the track of that day comes closest 85
// hours before its start and those of the days either side 1438 hours after and 606
// hours before theirs; Mercury passes HIP 68808 15.5' off on 2027 October 7, Pluto
// HIP 99229 6.56' off on 2024 October 11. Each is listed once, at the date, hour and
// separation of the independent computation, whatever the start's fraction.
TEST(Appulses, LeastSeparationsWhereThePlanetTurnsRoundAreListed) {
  SampleFolder folder;
  const struct Case {
    int planet;
    float magLimit, separationLimit;
    int date[3];
    const char* star;
    HipparcosStar hipparcos;
    double separation;  // arc-minutes, as the independent computation gives it
  } cases[] = {{8, 8.0f, 10, {2026, 7, 8}, "HIP   1397", kHip1397, 6.98},
               {1, 7.0f, 20, {2027, 10, 7}, "HIP  68808", kHip68808, 15.51},
               {9, 8.0f, 10, {2024, 10, 11}, "HIP  99229", kHip99229, 6.56}};
  for (const Case& c : cases) {
    const double day = JulianDayFromDate(c.date[0], c.date[1], static_cast<float>(c.date[2]));
    const IndependentAppulse truth = LeastSeparation(c.planet, c.hipparcos, day - 1, day + 2);
    EXPECT_NEAR(truth.separation, c.separation, 0.01) << c.star;
    for (const float fraction : {0.0f, 0.25f, 0.5f, 0.75f}) {
      SCOPED_TRACE(PlanetName7(c.planet) + " " + c.star + " from + " + FixedField(fraction, 2, 4));
      std::filesystem::remove(folder.path() / "appulses.txt");
      const AppulseResult r = FindAppulses(
          SampleRequest(folder, c.planet, c.planet, day - 20 + fraction, day + 20, c.magLimit, c.separationLimit));
      ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
      const std::vector<Appulse> listed = Of(r, c.star);
      ASSERT_EQ(listed.size(), 1u);
      ExpectAt(listed[0], truth);
    }
  }
}

// A star of a catalogue made for a test, at a J2000 place without proper motion.
void WriteOneStarCatalogue(const TempProgramFolder& folder, const HipparcosStar& star, int32_t number) {
  StarRecord s;
  s.RA = StarRecord::EncodeRA(star.raDeg);
  s.Dec = StarRecord::EncodeDec(star.decDeg);
  s.MagV = s.MagB = 500;
  s.Flags = 2;
  s.StarNumber = number;
  std::vector<StarRecord> stars{s};
  std::string error;
  std::filesystem::create_directories(folder.path() / "starcats");
  ASSERT_TRUE(WriteStarCatalogue(folder.path() / "starcats" / "Tycho2.dat", folder.path() / "starcats" / "Tycho2.inx",
                                 stars, &error))
      << error;
}

// Mercury, turning round in 2027 October, passes a star 1.38' off, draws away to 1.39'
// four hours later and passes it again 0.11' off 18 hours after that. Both least
// separations are listed, whatever the start's fraction: from days that hold one each,
// and from a day that holds both (a start at 3.6 or 4.8 hours).
TEST(Appulses, TwoLeastSeparationsOfAStarWithinADayAreBothListed) {
  SampleFolder folder(false);
  constexpr HipparcosStar kStar = {211.0275664, -16.3347661, 0, 0};
  WriteOneStarCatalogue(folder, kStar, 1);
  const double first = 2461685.7223, greatest = 2461685.8792, second = 2461686.6243;  // TT
  const IndependentAppulse truth[] = {LeastSeparation(1, kStar, first - 0.5, greatest),
                                      LeastSeparation(1, kStar, greatest, second + 0.5)};
  EXPECT_NEAR(truth[0].separation, 1.384, 0.001);
  EXPECT_NEAR(truth[1].separation, 0.111, 0.001);
  EXPECT_NEAR(GreatestSeparation(1, kStar, first, second), 1.394, 0.001);
  for (const float fraction : {0.0f, 0.15f, 0.2f, 0.3f, 0.6f}) {
    SCOPED_TRACE(fraction);
    std::filesystem::remove(folder.path() / "appulses.txt");
    const AppulseResult r = FindAppulses(SampleRequest(folder, 1, 1, JulianDayFromDate(2027, 9, 27 + fraction),
                                                       JulianDayFromDate(2027, 10, 16), 6.0f, 30));
    ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
    ASSERT_EQ(r.appulses.size(), 2u);
    const std::vector<Appulse> listed = ByTime(r.appulses);
    for (size_t i = 0; i < 2; ++i) ExpectAt(listed[i], truth[i]);
  }
}

// The same two least separations where the star is a double (a second record of its number
// 2.9" east or north of it, as HIP 21251's): the planet draws away from both components
// between its two passes, so each pass is an appulse of its own, found from one day or from
// two, whichever component the scan meets first, at the component it passes closer. Mercury
// turning round passes the first least separations slowly: that of the companion east lies
// 1.37 h after the star's, and the hour of either is defined to a few hundredths.
TEST(Appulses, TwoLeastSeparationsOfADoubleStarWithinADayAreBothListed) {
  SampleFolder folder(false);
  constexpr HipparcosStar kStar = {211.0275664, -16.3347661, 0, 0};
  const double apart = 2.9 / 3600;
  const double first = 2461685.7223, greatest = 2461685.8792, second = 2461686.6243;  // TT
  for (const HipparcosStar companion : {HipparcosStar{kStar.raDeg + apart / std::cos(kStar.decDeg / kDeg), kStar.decDeg, 0, 0},
                                        HipparcosStar{kStar.raDeg, kStar.decDeg + apart, 0, 0}}) {
    // Each pass at the component passed closer, as the independent computation has them.
    std::vector<IndependentAppulse> truth;
    for (const auto& [from, to] : {std::pair{first - 0.5, greatest}, std::pair{greatest, second + 0.5}}) {
      const IndependentAppulse ofStar = LeastSeparation(1, kStar, from, to), ofCompanion = LeastSeparation(1, companion, from, to);
      std::cout << "[ measured ] " << FixedField(ofStar.separation, 4, 7) << "' at " << FixedField(ofStar.hourUT, 3, 6)
                << " h, the companion " << FixedField(ofCompanion.separation, 4, 7) << "' at "
                << FixedField(ofCompanion.hourUT, 3, 6) << " h\n";
      truth.push_back(ofStar.separation < ofCompanion.separation ? ofStar : ofCompanion);
    }
    std::vector<StarRecord> stars;
    for (const HipparcosStar& component : {kStar, companion}) {
      StarRecord s;
      s.RA = StarRecord::EncodeRA(component.raDeg);
      s.Dec = StarRecord::EncodeDec(component.decDeg);
      s.MagV = s.MagB = 500;
      s.Flags = 2;
      s.StarNumber = 1;
      stars.push_back(s);
    }
    SortStarsForCatalogue(stars);
    std::string error;
    std::filesystem::create_directories(folder.path() / "starcats");
    ASSERT_TRUE(WriteStarCatalogue(folder.path() / "starcats" / "Tycho2.dat",
                                   folder.path() / "starcats" / "Tycho2.inx", stars, &error))
        << error;
    for (const float fraction : {0.0f, 0.15f, 0.2f, 0.3f, 0.6f}) {
      SCOPED_TRACE("the companion at " + FixedField(companion.raDeg, 7, 11) + " " + FixedField(companion.decDeg, 7, 11) +
                   ", from + " + FixedField(fraction, 2, 4));
      std::filesystem::remove(folder.path() / "appulses.txt");
      const AppulseResult r = FindAppulses(SampleRequest(folder, 1, 1, JulianDayFromDate(2027, 9, 27 + fraction),
                                                         JulianDayFromDate(2027, 10, 16), 6.0f, 30));
      ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
      ASSERT_EQ(r.appulses.size(), 2u);
      const std::vector<Appulse> listed = ByTime(r.appulses);
      for (size_t i = 0; i < 2; ++i) ExpectAt(listed[i], truth[i], 0.005, 0.1);
    }
  }
}

// The components of a double star that carry one number (HIP 25695 and HIP 72489, A and
// B about 2" apart; stars.csv) are one star of the list, as they are to every search: a
// planet's approach to them is one appulse, listed with the component it passes closer
// (its separation and magnitude), whichever the scan meets first. Mercury passes HIP 25695
// A (5.8) 7.93' and B (6.7) 7.99' off on 2026 May 28, HIP 72489 A (5.6) 3.58' and B (6.6)
// 3.55' off on 2026 November 25.
TEST(Appulses, ADoubleStarsComponentsOfOneNumberAreOneAppulseAtTheCloserOne) {
  SampleFolder folder;
  const struct Case {
    const char* star;
    HipparcosStar a, b;
    const char* magnitudeOfTheCloser;
    int date[3];
  } cases[] = {{"HIP  25695", {82.3187476, 25.1502132, 7.60, -39.80}, {82.3180580, 25.1490740, 7.60, -39.80}, "  5.8",
                {2026, 5, 28}},
               {"HIP  72489", {222.3293695, -14.1490468, -72.60, -26.20}, {222.3293963, -14.1485145, -72.60, -26.20},
                "  6.6", {2026, 11, 25}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.star);
    const double day = JulianDayFromDate(c.date[0], c.date[1], static_cast<float>(c.date[2]));
    const IndependentAppulse a = LeastSeparation(1, c.a, day - 1, day + 2);
    const IndependentAppulse b = LeastSeparation(1, c.b, day - 1, day + 2);
    const IndependentAppulse& closer = a.separation < b.separation ? a : b;
    std::filesystem::remove(folder.path() / "appulses.txt");
    const AppulseResult r = FindAppulses(SampleRequest(folder, 1, 1, day - 10, day + 10, 8.0f, 10));
    ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
    const std::vector<Appulse> listed = Of(r, c.star);
    ASSERT_EQ(listed.size(), 1u);
    ExpectAt(listed[0], closer, 0.005);
    const std::vector<std::string> lines = SplitLines(folder.Read("appulses.txt"));
    for (const std::string& line : lines) {
      if (line.find(c.star) != std::string::npos) {
        EXPECT_EQ(line.substr(26, 5), c.magnitudeOfTheCloser);
      }
    }
  }
}

// The components of HIP 21251 (A 6.95 and B 6.90, 2.9" apart, one proper motion; stars.csv)
// are one star also where a slow planet passes them so far off that its least separations
// from the two lie more than an hour apart: Uranus, slow about its stationary point of 2027
// August, passes them 227.5' off on August 28 and, turning round, 227.7' off on September
// 30, each time the least separation from one component more than an hour after the other.
// Each approach was listed twice, once at each component. Each is one appulse, at the
// component the planet passes closer, where the independent computation puts it; the two,
// a month apart, are two; whatever the start's fraction, even one between the two least
// separations of an approach, it is listed once by the search of the closer's time.
TEST(Appulses, ADoubleStarsComponentsAreOneAppulseWhereASlowPlanetPassesThemHoursApart) {
  SampleFolder folder(false);
  const HipparcosStar a = {68.3876858, 18.0167188, 5.30, -18.90}, b = {68.3868395, 18.0168151, 5.30, -18.90};
  std::vector<StarRecord> stars;
  for (const auto& [star, magnitude] : {std::pair{a, int16_t{695}}, std::pair{b, int16_t{690}}}) {
    StarRecord s;
    s.RA = StarRecord::EncodeRA(star.raDeg);
    s.Dec = StarRecord::EncodeDec(star.decDeg);
    s.PMRA = static_cast<float>(star.pmRAStar / 1000 / std::cos(star.decDeg / kDeg));
    s.PMDec = static_cast<float>(star.pmDec / 1000);
    s.MagV = s.MagB = magnitude;
    s.Flags = 2;
    s.StarNumber = 21251;
    stars.push_back(s);
  }
  SortStarsForCatalogue(stars);
  std::string error;
  std::filesystem::create_directories(folder.path() / "starcats");
  ASSERT_TRUE(WriteStarCatalogue(folder.path() / "starcats" / "Tycho2.dat", folder.path() / "starcats" / "Tycho2.inx",
                                 stars, &error))
      << error;
  // The two approaches: each component's least separation, and the closer.
  std::vector<IndependentAppulse> closer;
  for (const double day : {JulianDayFromDate(2027, 8, 28), JulianDayFromDate(2027, 9, 30)}) {
    const IndependentAppulse ofA = LeastSeparation(7, a, day - 1, day + 2), ofB = LeastSeparation(7, b, day - 1, day + 2);
    const double apart = std::fabs(ofA.dateJD + ofA.hourUT / 24 - ofB.dateJD - ofB.hourUT / 24) * 24;
    std::cout << "[ measured ] " << DateTextFromJulianDay(day, 0) << ": A " << FixedField(ofA.separation, 4, 9)
              << "', B " << FixedField(ofB.separation, 4, 9) << "', " << FixedField(apart, 2, 5) << " h apart\n";
    EXPECT_GT(apart, 1);
    closer.push_back(ofA.separation < ofB.separation ? ofA : ofB);
  }
  const double from = JulianDayFromDate(2027, 8, 20), to = JulianDayFromDate(2027, 10, 8);
  for (const double fraction : {0.0, 0.3}) {
    SCOPED_TRACE(fraction);
    std::filesystem::remove(folder.path() / "appulses.txt");
    const AppulseResult r = FindAppulses(SampleRequest(folder, 7, 7, from + fraction, to, 8.0f, 240));
    ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
    ASSERT_EQ(r.appulses.size(), 2u);
    for (size_t i = 0; i < 2; ++i) ExpectAt(r.appulses[i], closer[i], 0.005, 0.05);
  }
  // A search that begins just before or just after the closer's least separation of the
  // first approach, the other's lying on the other side of its start: the approach is the
  // closer's, and listed only by the search whose time holds that.
  const double closerTT = closer[0].dateJD + (closer[0].hourUT + DeltaTSecondsOfMonth(closer[0].dateJD) / 3600) / 24;
  for (const double start : {closerTT - 0.3 / 24, closerTT + 0.3 / 24}) {
    SCOPED_TRACE("from " + FixedField((start - closerTT) * 24, 1, 4) + " h of the closer's least separation");
    std::filesystem::remove(folder.path() / "appulses.txt");
    const AppulseResult r = FindAppulses(SampleRequest(folder, 7, 7, start, to, 8.0f, 240));
    ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
    ASSERT_EQ(r.appulses.size(), start < closerTT ? 2u : 1u);
    ExpectAt(r.appulses.front(), closer[start < closerTT ? 0 : 1], 0.005, 0.05);
  }
}

// Every least separation below a limit, as a brute force finds them: the hourly
// separations of each planet (its astrometric place from DE405, reduced independently of
// the program's ephemeris) from every star of the sample catalogue not fainter than the
// magnitude limit (moved by its proper motion), each local least refined on those places.
// The components of a double star of one number are one star, at the closer.
class BruteForce {
 public:
  BruteForce(const std::vector<int>& planets, double from, double to, float magLimit, float separationLimit)
      : to_(to), limit_(separationLimit) {
    {
      StarCatalogue cat;
      EXPECT_TRUE(cat.Open(kTycho2Catalogue)) << cat.error();
      std::vector<StarRecord> all;
      EXPECT_TRUE(cat.ReadStars(1, cat.RecordCount(), all));
      for (const StarRecord& s : all)
        if (IsSoundStar(s) && s.MagV / 100.0f <= magLimit) stars_.push_back(s);
    }
    std::vector<Least> truth;  // below the limit and a hundredth of a minute beyond it
    const double first = from - 2;
    const int hours = static_cast<int>(std::lround((to + 2 - first) * 24));
    for (const int planet : planets) {
      std::vector<std::array<double, 3>> place(static_cast<size_t>(hours) + 1);
      for (int h = 0; h <= hours; ++h) {
        double* v = place[static_cast<size_t>(h)].data();
        testing::AstrometricFromDE405(planet, first + h / 24.0, v);
        const double r = std::hypot(v[0], v[1], v[2]);
        for (int i = 0; i < 3; ++i) v[i] /= r;
      }
      // A planet moves less than 2.5 degrees a day: within a day of a 0h place, its hourly
      // places lie within 1.25 degrees of it.
      const double near = std::cos(std::min(180.0, separationLimit / 60.0 + 1.5) / kDeg);
      for (const StarRecord& s : stars_) {
        double u[3];
        StarAt(s, (from + to) / 2, u);
        std::vector<int> hoursNear;
        for (int h = 0; h <= hours; h += 24) {
          const double* v = place[static_cast<size_t>(h)].data();
          if (near <= -1 || v[0] * u[0] + v[1] * u[1] + v[2] * u[2] > near)
            for (int k = std::max(1, h - 36); k <= std::min(hours - 1, h + 36); ++k)
              if (hoursNear.empty() || k > hoursNear.back()) hoursNear.push_back(k);
        }
        auto arcmin = [&](int h) {
          double w[3];
          StarAt(s, first + h / 24.0, w);
          return testing::SeparationArcsec(place[static_cast<size_t>(h)].data(), w) / 60;
        };
        for (const int h : hoursNear) {
          const double here = arcmin(h);
          if (!(here <= arcmin(h - 1) && here < arcmin(h + 1))) continue;
          double least = 0;
          const double tt = testing::Minimise([&](double t) { return Separation(planet, s, t); },
                                              first + (h - 1) / 24.0, first + (h + 1) / 24.0, least);
          if (least < separationLimit + 0.01 && from <= tt && tt < to)
            truth.push_back({planet, StarIdentifierText(s), tt, least, &s});
        }
      }
    }
    // The components of one number: one star, at the closer. The least separations of two
    // components are one approach within the hour, or within a day and a half where the
    // planet draws away from neither between them.
    std::vector<std::vector<Least>> approaches;
    for (const Least& m : truth) {
      auto same = std::find_if(approaches.begin(), approaches.end(), [&](const std::vector<Least>& a) {
        const bool ofThisComponent = std::any_of(a.begin(), a.end(), [&](const Least& o) { return o.star == m.star; });
        return std::any_of(a.begin(), a.end(), [&](const Least& o) {
          const double apart = std::fabs(o.tt - m.tt);
          return o.planet == m.planet && o.identifier == m.identifier &&
                 (apart < 1.0 / 24 || (!ofThisComponent && apart < 1.5 && Undrawn(m.planet, *o.star, *m.star, o.tt, m.tt)));
        });
      });
      if (same == approaches.end()) approaches.push_back({m});
      else same->push_back(m);
    }
    for (const std::vector<Least>& a : approaches)
      minima_.push_back(*std::min_element(a.begin(), a.end(), [](const Least& x, const Least& y) { return x.arcmin < y.arcmin; }));
  }

  // The appulses listed by searches from `start` to the end: every least separation below
  // the limit once, at its separation and time (within 0.03 hour: where the planet turns
  // round it passes a far star's least separation slowly; or, where it passes one so
  // slowly that the hour of the least is all but undefined, within an hour at which the
  // separation is that least to 0.005'), and nothing else (no greatest separation). The
  // number of least separations due. One within 0.005' of the limit, or 0.001 day of the
  // ends, may be listed or not.
  size_t Compare(const std::vector<Appulse>& listed, double start) const {
    std::vector<int> matched(listed.size(), 0);
    std::vector<double> listedTT;
    for (const Appulse& a : listed)
      listedTT.push_back(a.dateJD + (a.hourUT + DeltaTSecondsOfMonth(a.dateJD) / 3600.0) / 24);
    size_t expected = 0, borderline = 0;
    for (const Least& m : minima_) {
      if (m.tt < start) continue;
      const bool due = m.arcmin < limit_ - 0.005 && m.tt > start + 0.001 && m.tt < to_ - 0.001;
      int found = 0;
      for (size_t i = 0; i < listed.size(); ++i) {
        const Appulse& a = listed[i];
        if (a.planet != m.planet || a.identifier != m.identifier) continue;
        const double apart = std::fabs(listedTT[i] - m.tt);
        if (apart > 0.03 / 24 && (apart > 1.0 / 24 || Separation(m.planet, *m.star, listedTT[i]) > m.arcmin + 0.005))
          continue;
        ++found;
        ++matched[i];
        EXPECT_NEAR(a.separation, m.arcmin, 0.02) << PlanetName7(m.planet) << " " << m.identifier;
      }
      if (due) {
        ++expected;
        EXPECT_EQ(found, 1) << PlanetName7(m.planet) << " " << m.identifier << " " << m.arcmin << "' at TT JD "
                            << FixedField(m.tt, 4, 12);
      } else if (found == 1) {
        ++borderline;
        std::cout << "[ measured ] listed at the border: " << PlanetName7(m.planet) << " " << m.identifier << " "
                  << FixedField(m.arcmin, 4, 9) << "' at TT JD " << FixedField(m.tt, 4, 12) << "\n";
      }
    }
    for (size_t i = 0; i < listed.size(); ++i)
      EXPECT_EQ(matched[i], 1) << PlanetName7(listed[i].planet) << " " << listed[i].identifier << " "
                               << listed[i].separation << "' on " << DateTextFromJulianDay(listed[i].dateJD, 0)
                               << " at " << listed[i].hourUT << " h UT";
    EXPECT_EQ(listed.size(), expected + borderline);
    return expected;
  }

  // The least separation of a planet from a star due, and the farthest due.
  bool Holds(int planet, const std::string& identifier, double arcmin) const {
    return std::any_of(minima_.begin(), minima_.end(), [&](const Least& m) {
      return m.planet == planet && m.identifier == identifier && std::fabs(m.arcmin - arcmin) < 0.01;
    });
  }
  double Farthest() const {
    double farthest = 0;
    for (const Least& m : minima_)
      if (m.arcmin < limit_) farthest = std::max(farthest, m.arcmin);
    return farthest;
  }

 private:
  struct Least {
    int planet;
    std::string identifier;
    double tt, arcmin;
    const StarRecord* star;
  };
  static void StarAt(const StarRecord& s, double tt, double u[3]) {
    const double T = (tt - 2451545) / 365.25;
    const double ra = s.RADegrees() / kDeg + s.PMRA * T / 3600 / kDeg;
    const double dec = s.DecDegrees() / kDeg + s.PMDec * T / 3600 / kDeg;
    u[0] = std::cos(dec) * std::cos(ra), u[1] = std::cos(dec) * std::sin(ra), u[2] = std::sin(dec);
  }
  static double Separation(int planet, const StarRecord& s, double tt) {
    double v[3], w[3];
    testing::AstrometricFromDE405(planet, tt, v);
    StarAt(s, tt, w);
    return testing::SeparationArcsec(v, w) / 60;
  }
  // Whether from t1 to t2 the planet draws away from neither star: the separation from each
  // at every whole hour between lies within the greater of those at t1 and t2.
  static bool Undrawn(int planet, const StarRecord& a, const StarRecord& b, double t1, double t2) {
    if (t2 < t1) std::swap(t1, t2);
    for (const StarRecord* s : {&a, &b}) {
      const double farther = std::max(Separation(planet, *s, t1), Separation(planet, *s, t2)) + 0.0005;
      for (double h = std::floor((t1 - 0.5) * 24) + 1; h / 24 + 0.5 < t2; ++h)
        if (Separation(planet, *s, h / 24 + 0.5) > farther) return false;
    }
    return true;
  }
  double to_;
  float limit_;
  std::vector<StarRecord> stars_;
  std::vector<Least> minima_;
};

// A year of every planet, with the stationary points of each, searched whole from several
// start fractions and by searches of ten days each, against the brute force: at 60', and
// at 100', which the box of the star test once reached in part only (it was capped at
// 0.02 radian, 68.75' and less in right ascension): Mars passes HIP 34567 66.06' off on
// 2025 February 25, and that and 646 other least separations of the year between 66' and
// 100' were not listed.
TEST(Appulses, EveryLeastSeparationBelowTheLimitIsListedOnceAsABruteForceFindsThem) {
  SampleFolder folder;
  constexpr float kMag = 8;
  const double from = JulianDayFromDate(2025, 1, 1), to = JulianDayFromDate(2026, 1, 1);
  for (const float limit : {60.0f, 100.0f}) {
    SCOPED_TRACE(FixedField(limit, 0, 3) + "'");
    const BruteForce truth({1, 2, 4, 5, 6, 7, 8, 9}, from, to, kMag, limit);
    if (limit > 60) {
      EXPECT_TRUE(truth.Holds(4, "HIP  34567", 66.06));
    }
    size_t due = 0;
    for (const float fraction : {0.0f, 0.3f, 0.6f, 0.85f}) {
      SCOPED_TRACE("one search from + " + FixedField(fraction, 2, 4));
      std::filesystem::remove(folder.path() / "appulses.txt");
      const AppulseResult r = FindAppulses(SampleRequest(folder, 1, 9, from + fraction, to - 1, kMag, limit));
      ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
      due = truth.Compare(r.appulses, from + fraction);
    }
    {
      SCOPED_TRACE("searches of ten days from + 0.6");
      std::vector<Appulse> listed;
      for (double start = from + 0.6; start < to; start = std::floor(start - 0.5) + 10.5) {
        const AppulseResult r = FindAppulses(
            SampleRequest(folder, 1, 9, start, std::min(to - 1, std::floor(start - 0.5) + 9.5), kMag, limit));
        ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
        listed.insert(listed.end(), r.appulses.begin(), r.appulses.end());
      }
      truth.Compare(listed, from + 0.6);
    }
    std::cout << "[ measured ] " << due << " least separations below " << limit
              << "' from 2025 January 1 + 0.85 to the year's end\n";
  }
}

// Limits of degrees, to the whole sky that the search window accepts (180 degrees): the
// box of the star test reaches round the sky and over a pole, the plane across a star no
// longer keeps the day's track within its margin, least separations lie beyond a right
// angle (their sine alone would take 95 degrees for 85), and Uranus, standing all but
// still on 2025 September 6, gives a star 95 degrees away no straight approach on that
// day. Mercury and Uranus over the weeks about their stationary points of 2025, the stars
// to magnitude 3.5: every least separation below the limit once, as the brute force finds
// it, and the lines hold every digit of a separation of 100' or more, a blank before it.
TEST(Appulses, EveryLeastSeparationBelowALimitOfDegreesIsListedOnce) {
  SampleFolder folder;
  const struct Case {
    int planet;
    int from[3], to[3];
    float magLimit;
  } cases[] = {{1, {2025, 3, 1}, {2025, 4, 15}, 3.5f}, {7, {2025, 8, 25}, {2025, 9, 18}, 5}};
  for (const float limit : {600.0f, 3000.0f, 6000.0f, 10800.0f}) {
    for (const Case& c : cases) {
      const double from = JulianDayFromDate(c.from[0], c.from[1], static_cast<float>(c.from[2]));
      const double to = JulianDayFromDate(c.to[0], c.to[1], static_cast<float>(c.to[2]));
      SCOPED_TRACE(PlanetName7(c.planet) + " " + FixedField(limit, 0, 5) + "'");
      const BruteForce truth({c.planet}, from, to, c.magLimit, limit);
      std::filesystem::remove(folder.path() / "appulses.txt");
      const AppulseResult r =
          FindAppulses(SampleRequest(folder, c.planet, c.planet, from, to - 1, c.magLimit, limit));
      ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
      EXPECT_GT(truth.Compare(r.appulses, from), 0u);
      if (limit > 1000) {
        EXPECT_GT(truth.Farthest(), 1000);
      }
      // Each line as the layout gives it, its separation whole.
      const std::vector<std::string> lines = SplitLines(folder.Read("appulses.txt"));
      ASSERT_EQ(lines.size(), r.appulses.size());
      for (size_t i = 0; i < lines.size(); ++i) {
        const std::string separation = FormatFixed(r.appulses[i].separation, 1);
        const std::string field = std::string(separation.size() < 5 ? 5 - separation.size() : 1, ' ') + separation;
        EXPECT_EQ(lines[i].substr(31, field.size() + 1), field + "'") << lines[i];
      }
    }
  }
}

// Two searches, the second from the day after the first one's end date, appended to one
// list: together they list what one search over both spans lists, each appulse once,
// whatever the first one's start fraction. Each lists the appulses of its own time, from
// its start to the end of its end date (the time it names), and no other: Regulus, 3.3'
// from Venus on 2028 October 2 at 14.9 h, was listed by a search ending October 1 too,
// from its last day; HIP 91004, 14.6' from Mercury on 2025 January 14 at 0.1 h, by a
// search ending January 13.
TEST(Appulses, ConsecutiveSearchesListEveryAppulseOnce) {
  SampleFolder folder;
  const struct Case {
    int planet;
    float magLimit, separationLimit;
    int start[3], seam[3], end[3];  // the first search's start, the second one's start and end
    const char* star;               // the appulse after the seam
    HipparcosStar hipparcos;
  } cases[] = {{2, 1.5f, 10, {2028, 9, 25}, {2028, 10, 2}, {2028, 10, 10}, "HIP  49669", kRegulus},
               {1, 6.0f, 60, {2025, 1, 5}, {2025, 1, 14}, {2025, 1, 20}, "HIP  91004", kHip91004}};
  auto jd = [](const int (&date)[3], float fraction = 0) {
    return JulianDayFromDate(date[0], date[1], static_cast<float>(date[2]) + fraction);
  };
  for (const Case& c : cases) {
    const double seam = jd(c.seam), end = jd(c.end);
    const IndependentAppulse truth = LeastSeparation(c.planet, c.hipparcos, seam - 0.5, seam + 1);
    for (const float fraction : {0.0f, 0.25f, 0.5f, 0.75f}) {
      SCOPED_TRACE(PlanetName7(c.planet) + " from " + DateTextFromJulianDay(jd(c.start), 0) + " + " +
                   FixedField(fraction, 2, 4));
      const double start = jd(c.start, fraction);
      AppulseRequest rq = SampleRequest(folder, c.planet, c.planet, start, seam - 1, c.magLimit, c.separationLimit);
      std::filesystem::remove(rq.outputFile);
      const AppulseResult first = FindAppulses(rq);
      EXPECT_EQ(first.span.fromJD, start);
      EXPECT_EQ(first.span.toJD, seam);
      rq.searchStartJD = seam;
      rq.searchEndJD = end;
      const AppulseResult second = FindAppulses(rq);
      const std::string appended = folder.Read("appulses.txt");
      rq.outputFile = (folder.path() / "whole.txt").string();
      std::filesystem::remove(rq.outputFile);
      rq.searchStartJD = start;
      const AppulseResult whole = FindAppulses(rq);
      for (const AppulseResult* r : {&first, &second, &whole})
        ASSERT_EQ(r->outcome, AppulseResult::Outcome::Completed) << r->message;

      // The appulse after the seam: by the second search alone, as the independent
      // computation has it.
      EXPECT_TRUE(Of(first, c.star).empty());
      const std::vector<Appulse> listed = Of(second, c.star);
      ASSERT_EQ(listed.size(), 1u);
      ExpectAt(listed[0], truth);
      // The two together, against the whole: the same appulses, each once (in the order
      // of their times: the days of the second search begin at other hours).
      std::vector<Appulse> parts = first.appulses;
      parts.insert(parts.end(), second.appulses.begin(), second.appulses.end());
      EXPECT_EQ(SplitLines(appended).size(), parts.size());
      ASSERT_EQ(parts.size(), whole.appulses.size());
      EXPECT_GE(parts.size(), 1u);
      parts = ByTime(parts);
      const std::vector<Appulse> all = ByTime(whole.appulses);
      for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].identifier, all[i].identifier);
        EXPECT_NEAR(TimeOf(parts[i]), TimeOf(all[i]), 0.001 / 24) << parts[i].identifier;
        EXPECT_NEAR(parts[i].separation, all[i].separation, 0.001) << parts[i].identifier;
      }
    }
  }
}

// A search over six years lists what the searches of its single years list, and each of
// those only once, for every planet: an appulse is listed whatever star was listed before
// it, and each search lists the appulses of its own days, so that the searches of the
// years together list every appulse of the six years once, those at the years' seams too.
TEST(Appulses, ALongSearchListsEveryAppulseThatSearchesOfItsPartsList) {
  SampleFolder folder;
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
  std::map<std::string, int> inParts;
  size_t compared = 0;
  for (size_t i = 0; i + 1 < years.size(); ++i) {
    std::filesystem::remove(folder.path() / "appulses.txt");
    const AppulseResult part = FindAppulses(SampleRequest(folder, 1, 9, years[i], years[i + 1] - 1, kMag, kSep));
    ASSERT_EQ(part.outcome, AppulseResult::Outcome::Completed) << part.message;
    for (const Appulse& a : part.appulses) {
      EXPECT_EQ(listed[key(a)], 1) << key(a);
      ++inParts[key(a)];
      ++compared;
    }
  }
  for (const Appulse& a : whole.appulses) EXPECT_EQ(inParts[key(a)], 1) << key(a);
  std::cout << "[ measured ] " << whole.appulses.size() << " appulses listed in six years, " << compared
            << " by the searches of single years\n";
  EXPECT_EQ(compared, whole.appulses.size());
  EXPECT_GT(compared, 10u);
  for (const auto& [what, times] : listed) EXPECT_EQ(times, 1) << what;
}

// Stars put beside Venus's path at chosen hours and distances: each across the path from
// the planet's place of its hour, so that the separation is least then.
class SyntheticAppulses : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.CopyFromSample("DeltaT.dat");
    folder_.CopyFromSample("DeltaTA.dat");
    std::filesystem::create_directories(folder_.path() / "starcats");
  }
  struct Placed {
    double hoursTT;   // from 0h of kDay
    double across;    // arc-minutes, to the left of the path
    int16_t magV = 300;
    int32_t number = 0;
    double properMotion = 0;  // along the path, arcseconds a year on the sky (the place is that of kDay)
  };
  static void VenusAt(double jd, double& ra, double& dec) {
    double distance = 0;
    PlanetEphemeris(jd, 2, 0.00001f, 2, 0, ra, dec, distance);
  }
  void Write(const std::vector<Placed>& placed) {
    std::vector<StarRecord> stars;
    for (const Placed& p : placed) {
      const double jd = kDay + p.hoursTT / 24, across = p.across / 60 / kDeg;
      double ra, dec, ra0, dec0, ra1, dec1;
      VenusAt(jd, ra, dec);
      VenusAt(jd - 0.5 / 24, ra0, dec0);
      VenusAt(jd + 0.5 / 24, ra1, dec1);
      const double east = (ra1 - ra0) * std::cos(dec), north = dec1 - dec0, length = std::hypot(east, north);
      // The place of the catalogue's epoch, J2000: that of kDay less the proper motion.
      const double years = (kDay - 2451545) / 365.25, moved = p.properMotion * years / 3600 / kDeg;
      StarRecord s;
      s.RA = StarRecord::EncodeRA((ra - (north / length * across + east / length * moved) / std::cos(dec)) * kDeg);
      s.Dec = StarRecord::EncodeDec((dec + east / length * across - north / length * moved) * kDeg);
      s.PMRA = static_cast<float>(p.properMotion * east / length / std::cos(dec));
      s.PMDec = static_cast<float>(p.properMotion * north / length);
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
  // fraction, if any), the end day with `endFraction`.
  AppulseResult Run(float separationLimit, int days = 1, float magLimit = 4, double startJD = kDay,
                    double endFraction = 0) {
    std::filesystem::remove(folder_.path() / "a.txt");
    AppulseRequest rq;
    rq.firstPlanet = rq.lastPlanet = 2;
    rq.outputFile = (folder_.path() / "a.txt").string();
    rq.magLimit = magLimit;
    rq.separationLimit = separationLimit;
    rq.searchStartJD = startJD;
    rq.searchEndJD = std::floor(startJD - 0.5) + 0.5 + days - 1 + endFraction;
    rq.showMessages = false;
    return FindAppulses(rq);
  }
  static constexpr double kDay = 2461680.5;  // 2027 Oct 2
  const float dT = DeltaTSecondsOfMonth(kDay) / 3600;  // hours
  TempProgramFolder folder_;
};

TEST_F(SyntheticAppulses, HoursFoldPastMidnightIntoTheNeighbouringDates) {
  Write({{23.9 + dT, 1, 300, 1},     // on the day, 23.9 h UT
         {24.13 + dT, 1, 300, 2},    // next date, 0.1 h
         {-0.23 + dT, 1, 300, 3},    // previous date, 23.8 h
         {23.98 + dT, 1, 300, 6}});  // an hour that reads 24.0: 0.0 h of the next date
  const AppulseResult r = Run(10, 3, 4, kDay - 1);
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

// Started at a day with a fraction (18h), the search covers the end date whole and lists
// the appulses of that time only, from the start's instant to 0h after the end date: the
// time it names. Those before the start or after the end date, which its first and last
// days find too, are left to the searches of their own time. An end day with a fraction
// (0.6 of a day), which the window takes, ends that time at 0h after its date as well,
// not a day after that instant: the search of the next date lists those of its first hours.
TEST_F(SyntheticAppulses, TheEndDateIsSearchedWholeAndOnlyTheAppulsesOfTheTimeSearchedAreListed) {
  Write({{-30.5, 1, 300, 1},        // before the start, 2027 Sep 30 18h
         {-29.7, 1, 300, 2},        // just after it
         {12, 1, 300, 3},           // on the end date, Oct 2,
         {20 + dT, 1, 300, 4},      // after 18h of it
         {23.8, 1, 300, 5},         // and just before its end
         {24.2, 1, 300, 6},         // just after
         {24 + 2 + dT, 1, 300, 7}});  // the next date, 2h UT
  for (const double endFraction : {0.0, 0.6}) {
    SCOPED_TRACE("the end day + " + FixedField(endFraction, 1, 3));
    const AppulseResult r = Run(10, 3, 4, kDay - 2 + 0.75, endFraction);
    ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
    EXPECT_EQ(r.span.fromJD, kDay - 2 + 0.75);
    EXPECT_EQ(SearchSpanText(r.span), "2027 Sep 30 18h to 2027 Oct 03 0h TT");
    std::vector<std::string> listed;
    for (const Appulse& a : r.appulses) {
      listed.push_back(a.identifier);
      EXPECT_TRUE(r.span.Holds(a.dateJD + (a.hourUT + dT) / 24)) << a.identifier;
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"HIP      2", "HIP      3", "HIP      4", "HIP      5"}));
    ASSERT_EQ(r.appulses.size(), 4u);
    EXPECT_NEAR(r.appulses[2].hourUT, 20, 0.01);
  }
}

// The two components of a double star (one number) passed 0.6 h apart, on either side of
// 0h, where one search ends and the next begins: the approach is the closer component's,
// listed once, by the search whose time holds the closer's least separation, whichever
// component the scan meets first. Venus runs east and a little south; the component 17'
// off lies north of -8 degrees, in the catalogue's row before that of the one 15' off, and
// the scan meets it first. Where it is passed after 0h and the closer before, the search
// from 0h takes it, in its time, for the approach, then the closer, before its start: the
// approach was listed at the closer's time, outside the time of that search, and by the
// search before it again.
TEST_F(SyntheticAppulses, ADoubleStarAcrossTheSeamOfTwoSearchesIsListedOnceByTheSearchOfTheCloser) {
  for (const bool closerAfter0h : {true, false}) {
    SCOPED_TRACE(closerAfter0h ? "the closer after 0h" : "the closer before 0h");
    const double closer = 15, farther = 17;
    Write({{23.7 + dT, closerAfter0h ? farther : closer, 300, 7}, {24.3 + dT, closerAfter0h ? closer : farther, 300, 7}});
    const AppulseResult first = Run(30, 1), second = Run(30, 1, 4, kDay + 1);
    ASSERT_EQ(first.outcome, AppulseResult::Outcome::Completed) << first.message;
    ASSERT_EQ(second.outcome, AppulseResult::Outcome::Completed) << second.message;
    EXPECT_EQ(first.appulses.size(), closerAfter0h ? 0u : 1u);
    EXPECT_EQ(second.appulses.size(), closerAfter0h ? 1u : 0u);
    for (const AppulseResult* r : {&first, &second}) {
      for (const Appulse& a : r->appulses) {
        EXPECT_EQ(a.identifier, "HIP      7");
        EXPECT_NEAR(a.separation, closer, 0.01);
        EXPECT_NEAR(TimeOf(a) + dT / 24, kDay + (closerAfter0h ? 24.3 : 23.7) / 24 + dT / 24, 0.02 / 24);
        EXPECT_TRUE(r->span.Holds(TimeOf(a) + dT / 24));
      }
    }
  }
}

TEST_F(SyntheticAppulses, SeparationLimitIsStrictMagnitudeLimitInclusive) {
  Write({{12, 2, 400, 1}, {13, 2, 401, 2}});
  const AppulseResult all = Run(10, 1, 4.01f);
  ASSERT_EQ(all.appulses.size(), 2u);
  const float s = all.appulses[0].separation;
  EXPECT_NEAR(s, 2, 0.01);
  EXPECT_EQ(Run(s).appulses.size(), 0u);  // a separation equal to the limit is not below it
  EXPECT_EQ(Run(std::nextafter(s, 100.0f)).appulses.size(), 1u);
  const AppulseResult four = Run(10, 1, 4);  // magnitude 4.00 is considered, 4.01 not
  ASSERT_EQ(four.appulses.size(), 1u);
  EXPECT_EQ(four.appulses[0].identifier, "HIP      1");
}

// A star of the fastest proper motion a catalogue holds (20" a year on the sky), along
// Venus's path: 9.3' from its catalogue place by 2027 October 2, where Venus passes it 1'
// off an hour after 0h. Its catalogue place lies outside the box of the star test of the
// day (the separation limit, 2', and the track's margin about the day's path), and the
// search of that day did not list it.
TEST_F(SyntheticAppulses, AStarMovedIntoTheBoxByItsProperMotionIsListed) {
  Write({{1, 1, 300, 1, 19.9}, {12, 1, 300, 2, 0}});
  const AppulseResult r = Run(2);
  ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
  std::vector<std::string> listed;
  for (const Appulse& a : r.appulses) listed.push_back(a.identifier);
  EXPECT_EQ(listed, (std::vector<std::string>{"HIP      1", "HIP      2"}));
  for (const Appulse& a : r.appulses) EXPECT_NEAR(a.separation, 1, 0.01) << a.identifier;
}

TEST_F(SyntheticAppulses, AnAppulseFoundFromSeveralDaysIsListedOnce) {
  // A star passed just after midnight, found from the day before and its own day, and
  // one just before the next midnight, found from its own day and the day after: each is
  // listed once, on its own day (the second passed over the day after).
  Write({{24.2 + dT, 1, 300, 1}, {47.8 + dT, -1, 300, 2}});
  const AppulseResult r = Run(10, 3);
  ASSERT_EQ(r.outcome, AppulseResult::Outcome::Completed) << r.message;
  ASSERT_EQ(r.appulses.size(), 2u);
  for (const Appulse& a : r.appulses) EXPECT_EQ(a.dateJD, kDay + 1) << a.identifier;
  EXPECT_EQ(r.duplicatesDropped, 1);
}

}  // namespace
}  // namespace tarven

