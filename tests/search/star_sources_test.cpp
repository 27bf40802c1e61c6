// The star sources of the searches: the PPM zones a day reads and the stars they hand
// over (the spans of right ascension, 0h, the ppm400 marker, a missing zone), the one-off
// star (its place moved to the day and carried to the window's side of 0h, its
// identifier), and the same real event found through each source over the sample data:
// (426) Hippo occults HD 44901 (HIP 30640) on 2026 December 23, in the sample Tycho-2
// catalogue, the sample PPM zones and the first line of the sample one-off list.
#include "search/star_sources.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <iostream>
#include <limits>
#include <map>

#include "app/jpl.h"
#include "common/files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "components/element_record.h"
#include "search/asteroid_search.h"
#include "search/day_scan.h"
#include "search/event_record.h"
#include "components/ppm_catalogue.h"
#include "search/search_helpers.h"
#include "support/damaged_catalogue.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::TempProgramFolder;

constexpr double kDeg = 57.2957795130825;
constexpr double kTwoPi = 6.28318530717958;

DayWindow Window(double raLoDeg, double raHiDeg, double decLoDeg, double decHiDeg, float years = 0) {
  return {raLoDeg / kDeg, raHiDeg / kDeg, decLoDeg / kDeg, decHiDeg / kDeg, years};
}

std::vector<ScanStar> Scan(StarSource& source, const DayWindow& w, std::string* error = nullptr) {
  std::vector<ScanStar> stars;
  int64_t read = 0;
  std::string why;
  const bool ok = source.ScanWindow(w, [&](const ScanStar& s) { stars.push_back(s); return true; }, read, why);
  if (error) *error = ok ? "" : why;
  return stars;
}

// ---------------------------------------------------------------------------------------
// PPM zones.

TEST(PPMStarSource, TheZonesOfADayAsTheWindowShowsThem) {
  std::string error;
  auto source = PPMStarSource(0.7f)(error);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->FilesCaption(Window(10, 11, -0.5, 0.5)), "ppm-00N  ppm00  ppm7-00  ppm700  ppm400  ");
  EXPECT_EQ(source->FilesCaption(Window(10, 11, 44.6, 44.9)), "ppm40  ppm400  ");
  EXPECT_EQ(source->FilesCaption(Window(10, 11, -2.0, -1.9)), "ppm-00S  ppm-00N  ppm7-00  ppm400  ");
}

class PPMZoneFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_.path() / "starcats");
    // ppm40: stars near 10 degrees, one with the marker (which counts only in ppm400), two
    // far from the window, and two on either side of 0h.
    Zone("ppm40", 400001,
         {Star(0.005, 44.70), Star(10.00, 44.70), Star(10.10, 44.75, true), Star(200.0, 44.70), Star(250.0, 44.70),
          Star(359.995, 44.70)});
    // ppm400: one star with the marker, one without.
    Zone("ppm400", 500001, {Star(10.02, 44.72), Star(10.05, 44.80, true)});
  }
  static PPMStarRecord Star(double raDeg, double decDeg, bool marker = false) {
    // 0.0100 s of time and 0.020" a year, magnitude 6.5.
    return *PPMStarRecord::Encode(raDeg / 15, decDeg, 0.01, 0.02, 6.5, marker);
  }
  void Zone(const std::string& name, int32_t base, const std::vector<PPMStarRecord>& stars) {
    std::string error;
    ASSERT_TRUE(WritePPMZone(folder_.path() / "starcats" / (name + ".dat"),
                             folder_.path() / "starcats" / (name + ".inx"), base, stars, &error))
        << error;
  }
  TempProgramFolder folder_;
};

TEST_F(PPMZoneFiles, StarsOfTheDaysSpansOfEachZone) {
  std::string error;
  auto source = PPMStarSource(0.7f)(error);
  const std::vector<ScanStar> stars = Scan(*source, Window(9.9, 10.2, 44.6, 44.9), &error);
  ASSERT_TRUE(error.empty()) << error;
  // In zone order, then catalogue order, from the first star at or beyond 9 degrees to the
  // first at or beyond 11 (the search tests their places): the marker counts only in
  // ppm400; the stars further on are not read.
  std::vector<int32_t> numbers;
  for (const ScanStar& s : stars) numbers.push_back(s.number);
  EXPECT_EQ(numbers, (std::vector<int32_t>{400002, 400003, 400004, 500001}));
  const ScanStar& s = stars.front();
  EXPECT_NEAR(s.ra * kDeg, 10.0, 1e-6);
  EXPECT_NEAR(s.dec * kDeg, 44.7, 1e-6);
  EXPECT_FLOAT_EQ(s.pmRA, 0.15f);   // 0.0100 s of time a year, as arcseconds of the coordinate
  EXPECT_FLOAT_EQ(s.pmDec, 0.02f);
  EXPECT_FLOAT_EQ(s.magV, 6.5f);
  EXPECT_FLOAT_EQ(s.magP, 90);
  EXPECT_FLOAT_EQ(s.parallax, 0);
  EXPECT_EQ(source->Identifier(s), "PPM 400002");
  ScanStar big = s;
  big.number = 1234567;
  EXPECT_EQ(source->Identifier(big), "PPM1234567");
}

TEST_F(PPMZoneFiles, ADayAcross0hReadsBothEnds) {
  std::string error;
  auto source = PPMStarSource(0.7f)(error);
  // The window carried across 0h: the star just after 0h is carried by 2 pi.
  const std::vector<ScanStar> stars = Scan(*source, Window(359.99, 360.01, 44.6, 44.9), &error);
  ASSERT_TRUE(error.empty()) << error;
  std::map<int32_t, double> ra;
  for (const ScanStar& s : stars) ra[s.number] = s.ra * kDeg;
  ASSERT_TRUE(ra.count(400001) && ra.count(400006));
  EXPECT_NEAR(ra[400001], 360.005, 1e-6);
  EXPECT_NEAR(ra[400006], 359.995, 1e-6);
}

TEST_F(PPMZoneFiles, AMissingZoneIsNamed) {
  std::string error;
  auto source = PPMStarSource(0.7f)(error);
  Scan(*source, Window(9.9, 10.2, 54.6, 54.9), &error);
  EXPECT_NE(error.find("ppm50"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------------------
// The box of a day: every star that the star test of the day scan takes is read.

// A day's path and the margins of its box (radians); stars are placed just inside and
// just outside each side of the box.
struct BoxCase {
  const char* what;
  double raLoDeg, raHiDeg, decLoDeg, decHiDeg;  // the path, right ascensions carried
  double raMargin, decMargin;
};

// Stars 1-4 just inside the right ascension and declination sides of the box, star 5 at
// the start of the whole degree of right ascension that holds its east side (so that star
// 2 is not the first star of its degree), stars 11-14 just outside each side.
std::vector<std::pair<int32_t, std::pair<double, double>>> BoxStars(const BoxCase& c, double epsilon) {
  const double raLo = c.raLoDeg / kDeg, raHi = c.raHiDeg / kDeg, decLo = c.decLoDeg / kDeg, decHi = c.decHiDeg / kDeg;
  const double raMid = (raLo + raHi) / 2, decMid = (decLo + decHi) / 2;
  const double east = raHi + c.raMargin;
  const double eastDegree = std::max(c.raHiDeg, std::floor(east * kDeg)) + 1e-5;
  std::vector<std::pair<int32_t, std::pair<double, double>>> stars = {
      {1, {raLo - c.raMargin + epsilon, decMid}},  {2, {east - epsilon, decMid}},
      {3, {raMid, decLo - c.decMargin + epsilon}}, {4, {raMid, decHi + c.decMargin - epsilon}},
      {5, {eastDegree / kDeg, decMid}},
      {11, {raLo - c.raMargin - epsilon, decMid}}, {12, {east + epsilon, decMid}},
      {13, {raMid, decLo - c.decMargin - epsilon}}, {14, {raMid, decHi + c.decMargin + epsilon}}};
  // Right ascensions of the catalogue, 0 to 2 pi.
  for (auto& [number, place] : stars) place.first -= kTwoPi * std::floor(place.first / kTwoPi);
  return stars;
}

// The numbers of the stars the day scan hands over as candidates for the path of `c`.
std::vector<int32_t> Candidates(StarSource& source, const BoxCase& c) {
  DayPath path;
  path.Resize(1);
  path.arcminutes = true;
  path.ra = {c.raLoDeg / kDeg, c.raHiDeg / kDeg};
  path.dec = {c.decLoDeg / kDeg, c.decHiDeg / kDeg};
  DayScan scan;
  scan.raMargin = c.raMargin;
  scan.decMargin = c.decMargin;
  SearchProgress progress;
  std::vector<int32_t> numbers;
  int64_t read = 0;
  std::string error;
  const ScanEnd end = ScanDayPath(
      source, path, scan, [] { return false; }, progress,
      [&](const ScanCandidate& candidate) { numbers.push_back(candidate.star.number); }, read, error);
  EXPECT_EQ(end, ScanEnd::Completed) << error;
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// The planet and asteroid searches take a box 0.001 radian (0.057 degree) wider than the
// day's path in right ascension and 0.002 radian in declination, the appulse search the
// separation limit and the track's margin on every side, up to 0.02 radian (1.15
// degrees), its widest here: the window once read the rows and the whole degrees of right
// ascension of the path widened by 0.02 degree and half a degree only, so that a star
// inside the box but in the next degree or row was never tested. Across 0h, the first
// star of a row, read at the end of the row before by its pass of the other side of 0h,
// was not read again by its own pass.
TEST(CatalogueStarSource, EveryStarInsideTheBoxOfADayIsRead) {
  const BoxCase cases[] = {
      {"planet, both sides across whole degrees", 10.03, 10.98, 20.3, 20.6, 0.001, 0.002},
      {"planet, carried across 0h", 359.97, 360.02, 20.3, 20.6, 0.001, 0.002},
      {"appulse", 10.5, 11.2, 20.4, 20.6, 0.02, 0.02},
      {"appulse, carried across 0h", 359.5, 360.4, 20.4, 20.6, 0.02, 0.02},
      {"appulse, the box's east side beyond 0h", 358.0, 359.5, -30.6, -30.4, 0.02, 0.02},
      {"appulse, the box's west side before 0h", 0.5, 1.5, 5.2, 5.5, 0.02, 0.02},
      {"planet, the box's west side before 0h", 0.03, 0.5, 20.3, 20.6, 0.001, 0.002},
      {"planet, the box's east side beyond 0h", 359.0, 359.97, 20.3, 20.6, 0.001, 0.002},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempProgramFolder folder;
    std::filesystem::create_directories(folder.path() / "starcats");
    std::vector<StarRecord> stars;
    for (const auto& [number, place] : BoxStars(c, 1e-6)) {
      StarRecord s;
      s.RA = StarRecord::EncodeRA(place.first * kDeg);
      s.Dec = StarRecord::EncodeDec(place.second * kDeg);
      s.MagV = s.MagB = 500;
      s.Flags = 2;
      s.StarNumber = number;
      stars.push_back(s);
    }
    SortStarsForCatalogue(stars);
    std::string error;
    ASSERT_TRUE(WriteStarCatalogue(folder.path() / "starcats" / "Tycho2.dat",
                                   folder.path() / "starcats" / "Tycho2.inx", stars, &error))
        << error;
    auto source = CatalogueStarSource(kTycho2Catalogue)(error);
    ASSERT_TRUE(source) << error;
    EXPECT_EQ(Candidates(*source, c), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  }
}

// An appulse search of a wide limit takes a box of degrees, up to one that reaches round
// the sky, over a pole, or nearly round it, leaving a gap of a few degrees: every star of
// the sky inside the box, by its declination and by its right ascension carried by whole
// turns, is handed over once, and none of the gap or outside the declinations. The
// window once read the whole degrees of right ascension from the box's west side to its
// east one taken round 360 degrees: for a box round the sky that is one or two degrees,
// and for one whose west and east sides fall in the same whole degree none.
TEST(CatalogueStarSource, EveryStarOfABoxRoundTheSkyIsHandedOverOnce) {
  const BoxCase cases[] = {
      {"round the sky", 100.0, 101.0, 20.3, 20.6, kTwoPi / 2, 0.5},
      {"round the sky but a gap of 2.4 degrees", 10.0, 11.0, 20.3, 20.6, 178.3 / kDeg, 0.3},
      {"round the sky but a gap of 1.98 degrees, its sides in one whole degree", 10.0, 12.0, 20.3, 20.6,
       178.01 / kDeg, 0.3},
      {"carried across 0h, a gap of 2.6 degrees", 359.5, 360.5, -30.6, -30.4, 178.2 / kDeg, 0.3},
      {"355 degrees wide, across 0h", 100.0, 101.0, 5.2, 5.5, 177.0 / kDeg, 0.2},
      {"over the north pole", 200.0, 200.4, 80.0, 81.0, kTwoPi / 2, 0.2},
      {"over the south pole", 30.0, 30.2, -85.0, -84.0, kTwoPi / 2, 0.1},
  };
  // Stars over the whole sky: every 3 degrees of right ascension and beside 0h, and every
  // degree about the gaps of the cases, at declinations from pole to pole.
  std::vector<StarRecord> stars;
  std::vector<std::pair<double, double>> places;  // degrees, by star number - 1
  std::vector<double> ras = {0.01, 359.99};
  for (int k = 0; k < 360; k += 3) ras.push_back(k + 0.5);
  for (double ra = 187.0; ra <= 194.0; ra += 0.5) ras.push_back(ra);
  for (double ra = 277.0; ra <= 284.0; ra += 0.5) ras.push_back(ra);
  for (double ra = 179.0; ra <= 184.0; ra += 0.5) ras.push_back(ra);
  for (const double dec : {-89.8, -75.0, -60.0, -31.0, -2.0, 5.3, 20.5, 45.0, 70.0, 88.0, 89.9})
    for (const double ra : ras) {
      StarRecord s;
      s.RA = StarRecord::EncodeRA(ra);
      s.Dec = StarRecord::EncodeDec(dec);
      s.MagV = s.MagB = 500;
      s.Flags = 2;
      s.StarNumber = static_cast<int32_t>(places.size() + 1);
      places.push_back({ra, dec});
      stars.push_back(s);
    }
  SortStarsForCatalogue(stars);
  TempProgramFolder folder;
  std::filesystem::create_directories(folder.path() / "starcats");
  std::string error;
  ASSERT_TRUE(WriteStarCatalogue(folder.path() / "starcats" / "Tycho2.dat", folder.path() / "starcats" / "Tycho2.inx",
                                 stars, &error))
      << error;
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto source = CatalogueStarSource(kTycho2Catalogue)(error);
    ASSERT_TRUE(source) << error;
    // The day's window as the search gives it: its west side in 0 to 360 degrees.
    BoxCase day = c;
    const double turns = 360 * std::floor(c.raLoDeg / 360);
    day.raLoDeg -= turns;
    day.raHiDeg -= turns;
    std::vector<int32_t> expected;
    for (size_t i = 0; i < places.size(); ++i) {
      const double ra = places[i].first / kDeg, dec = places[i].second / kDeg;
      const double west = day.raLoDeg / kDeg - c.raMargin, east = day.raHiDeg / kDeg + c.raMargin;
      const double carried = ra + kTwoPi * std::ceil((west - ra) / kTwoPi);  // the first turn past the west side
      if (carried > west && carried < east && dec > c.decLoDeg / kDeg - c.decMargin &&
          dec < c.decHiDeg / kDeg + c.decMargin)
        expected.push_back(static_cast<int32_t>(i + 1));
    }
    EXPECT_GT(expected.size(), 20u);
    EXPECT_LT(expected.size(), places.size());
    EXPECT_EQ(Candidates(*source, day), expected);
  }
}

// A source keeps the stars of a day's rows for the next day, which reads mostly the same
// records: each window of a search's run of days (sliding east and west, jumping, growing
// and shrinking, across 0h, another magnitude limit, a scan stopped part way) hands over
// the same stars, in the same order and with the same places, as a source that reads it
// first. A window sliding west reads the records before those kept, to the one just
// before them; one across 0h, as the day scan gives it (its west side from 0 to 360
// degrees), reads the stars of a row's start with 2 pi added while it lies before 0h and
// as they are once it lies after, those of the row's end as they are and then with 2 pi
// taken off: the stars kept are those of a pass of the same offset.
TEST(CatalogueStarSource, ADayHandsOverWhatAFirstReadingOfItsWindowDoes) {
  TempProgramFolder folder;
  for (const char* f : {"starcats/Tycho2.dat", "starcats/Tycho2.inx"}) folder.CopyFromSample(f);
  struct Day {
    double raLo, raHi, decLo, decHi, margin;
    float magLimit;
    size_t stopAfter = 0;  // the scan stopped after so many stars (0: not stopped)
  };
  std::vector<Day> days;
  for (int i = 0; i < 8; ++i) days.push_back({80 + 0.4 * i, 80.6 + 0.4 * i, 20.2 + 0.1 * i, 20.4 + 0.1 * i, 0.01, 9});
  days.push_back({81.0, 81.5, 20.5, 20.6, 0.001, 9});       // narrower, inside the last
  days.push_back({79.0, 84.0, 19.0, 22.5, 0.02, 9});        // wider than any before
  days.push_back({79.5, 83.0, 19.5, 22.0, 0.02, 9, 40});    // stopped part way
  days.push_back({79.5, 83.0, 19.5, 22.0, 0.02, 9});        // the same day again, whole
  days.push_back({79.5, 83.0, 19.5, 22.0, 0.02, 7.5});      // another magnitude limit
  days.push_back({200.0, 201.0, -40.0, -39.5, 0.02, 9});    // elsewhere in the sky
  for (int i = 0; i < 4; ++i) days.push_back({359.4 + 0.3 * i, 359.9 + 0.3 * i, 1.0, 1.3, 0.02, 9});  // across 0h
  // Across 0h as the day scan gives the windows, every star kept (magnitude 99).
  for (int i = 0; i < 5; ++i) {
    const double west = 359.4 + 0.3 * i;
    days.push_back({west >= 360 ? west - 360 : west, west + 0.5 - (west >= 360 ? 360 : 0), 1.0, 1.3, 0.02, 99});
  }
  // Sliding west, every star kept.
  for (int i = 0; i < 6; ++i)
    days.push_back({150 - 0.4 * i, 150.6 - 0.4 * i, -20.2 - 0.1 * i, -20.0 - 0.1 * i, 0.01, 99});
  std::string error;
  const StarSourceMaker maker = CatalogueStarSource(kTycho2Catalogue);
  auto kept = maker(error);
  ASSERT_TRUE(kept) << error;
  auto text = [](const ScanStar& s) {
    return std::to_string(s.number) + "/" + std::to_string(s.flags) + " " + FormatFixed(s.ra, 12) + " " +
           FormatFixed(s.dec, 12) + " " + FormatFixed(s.magV, 2) + " " + FormatFixed(s.offset, 6);
  };
  size_t total = 0;
  for (size_t d = 0; d < days.size(); ++d) {
    SCOPED_TRACE("day " + std::to_string(d));
    const Day& day = days[d];
    DayWindow w = Window(day.raLo, day.raHi, day.decLo, day.decHi);
    w.raMargin = w.decMargin = day.margin;
    w.magLimit = day.magLimit;
    auto scan = [&](StarSource& source, int64_t& read) {
      std::vector<std::string> seen;
      std::string why;
      EXPECT_TRUE(source.ScanWindow(
          w,
          [&](const ScanStar& s) {
            seen.push_back(text(s));
            return day.stopAfter == 0 || seen.size() < day.stopAfter;
          },
          read, why))
          << why;
      return seen;
    };
    auto fresh = maker(error);
    ASSERT_TRUE(fresh) << error;
    int64_t keptRead = 0, freshRead = 0;
    const std::vector<std::string> expected = scan(*fresh, freshRead), got = scan(*kept, keptRead);
    EXPECT_EQ(got, expected);
    if (day.stopAfter == 0) {
      EXPECT_EQ(keptRead, freshRead);
    }
    total += expected.size();
  }
  EXPECT_GT(total, 500u);  // the windows hold stars
}

// The same for the PPM zones, whose zones cover the box's declinations with their own
// margin: every star of the right ascensions of the box is read.
TEST_F(PPMZoneFiles, EveryStarInsideTheBoxOfADayIsRead) {
  const BoxCase cases[] = {
      {"both sides across whole degrees", 10.03, 10.98, 44.6, 44.8, 0.001, 0.002},
      {"carried across 0h", 359.97, 360.02, 44.6, 44.8, 0.001, 0.002},
      {"the box's west side before 0h", 0.03, 0.5, 44.6, 44.8, 0.001, 0.002},
      {"the box's east side beyond 0h", 359.0, 359.97, 44.6, 44.8, 0.001, 0.002},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The zone's stars in order of right ascension, numbered from its base on.
    std::vector<std::pair<int32_t, std::pair<double, double>>> placed = BoxStars(c, 1e-6);
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
    std::vector<PPMStarRecord> zone;
    std::map<int32_t, int32_t> caseNumber;  // PPM number -> the star's number above
    for (const auto& [number, place] : placed) {
      caseNumber[400001 + static_cast<int32_t>(zone.size())] = number;
      zone.push_back(Star(place.first * kDeg, place.second * kDeg));
    }
    Zone("ppm40", 400001, zone);
    Zone("ppm400", 500001, {});
    std::string error;
    auto source = PPMStarSource(0.2f)(error);
    ASSERT_TRUE(source) << error;
    std::vector<int32_t> found;
    for (int32_t n : Candidates(*source, c)) found.push_back(caseNumber[n]);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  }
}

// ---------------------------------------------------------------------------------------
// The one-off star.

TEST(OneOffStarSource, IdentifierIsTrimmedAndFilledToTen) {
  EXPECT_EQ(OneOffIdentifier("ABC"), "ABC       ");
  EXPECT_EQ(OneOffIdentifier("  HD 4490  "), "HD 4490   ");
  EXPECT_EQ(OneOffIdentifier("ABCDEFGHIJKL"), "ABCDEFGHIJKL");
}

TEST(OneOffStarSource, ThePlaceOfTheDayOnTheWindowsSideOf0h) {
  OneOffStar star;
  star.ID = "Test star";
  star.RA = 0.05;
  star.Dec = 0.1;
  star.PMDec = static_cast<float>(1 / 3600.0 / kDeg);  // 1" a year
  star.Parallax = 1e-7f;
  star.Mv = 16.5f;
  std::string error;
  auto source = OneOffStarSource(star)(error);
  // A window carried across 0h: the star is carried with it.
  std::vector<ScanStar> stars = Scan(*source, {6.27, 6.33, 0.09, 0.11, 20});
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_DOUBLE_EQ(stars[0].ra, 0.05 + kTwoPi);
  EXPECT_DOUBLE_EQ(stars[0].offset, kTwoPi);
  EXPECT_NEAR((stars[0].dec - 0.1) * kDeg * 3600, 20, 1e-4);  // moved to the day
  EXPECT_FLOAT_EQ(stars[0].pmDec, 0);                          // and not again
  EXPECT_FLOAT_EQ(stars[0].parallax, 1e-7f);
  EXPECT_FLOAT_EQ(stars[0].magV, 16.5f);
  EXPECT_EQ(source->Identifier(stars[0]), "Test star ");
  // A star just before 0h and a window just after it: taken back by 2 pi.
  star.RA = 6.28;
  auto before = OneOffStarSource(star)(error);
  stars = Scan(*before, {0.0001, 0.003, 0.09, 0.11, 0});
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_DOUBLE_EQ(stars[0].offset, -kTwoPi);
  EXPECT_DOUBLE_EQ(stars[0].ra, 6.28 - kTwoPi);
}

// ---------------------------------------------------------------------------------------
// A catalogue written anew in place while a search reads it.

// `stars` as a catalogue file holds them.
std::string CatalogueBytes(const std::vector<StarRecord>& stars) {
  std::string bytes(stars.size() * kStarRecordLength, '\0');
  for (size_t i = 0; i < stars.size(); ++i)
    stars[i].ToBytes(reinterpret_cast<unsigned char*>(bytes.data()) + i * kStarRecordLength);
  return bytes;
}

// `count` Hipparcos stars of row 69 (declination 20.5 degrees), 0.05 degree of right
// ascension apart from 0.025 degree on, numbered from `first`: in catalogue order.
std::vector<StarRecord> RowOfStars(int32_t first, int count) {
  std::vector<StarRecord> stars;
  for (int i = 0; i < count; ++i) {
    StarRecord s;
    s.RA = StarRecord::EncodeRA(0.025 + 0.05 * i);
    s.Dec = StarRecord::EncodeDec(20.5);
    s.MagV = s.MagB = 500;
    s.Flags = 2;
    s.StarNumber = first + i;
    stars.push_back(s);
  }
  return stars;
}

// Writes `bytes` over the file at `path` as a copy over it does: the same file cut to
// nothing and written again in place.
void CopyOver(const std::filesystem::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// A search's source reads the catalogue day by day. A catalogue copied over it in place
// between two days (other stars of its length, a shorter file, one star changed) was read
// under the index checked at the opening without a word: the next day handed over the
// other stars; and a shorter file killed the program (the mapping reached past its end).
// Every star handed over is the catalogue's as the search began: the next day fails,
// naming the file as changed since the search began, and nothing kills the process (each
// day after the copy runs in a child process, whose end the test reads).
TEST(CatalogueStarSource, ACatalogueCopiedOverItWhileASearchReadsItIsNamedNeverReadAsAnother) {
  std::vector<StarRecord> oneChanged = RowOfStars(1, 6000);
  oneChanged[3005].StarNumber = 99999;  // read by the second day only
  const struct {
    const char* what;
    std::vector<StarRecord> stars;
  } cases[] = {
      {"other stars, the same length", RowOfStars(10001, 6000)},
      {"shorter", RowOfStars(1, 10)},
      {"one star changed", oneChanged},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempProgramFolder folder;
    std::filesystem::create_directories(folder.path() / "starcats");
    const std::filesystem::path file = folder.path() / "starcats" / "Tycho2.dat";
    std::string error;
    ASSERT_TRUE(WriteStarCatalogue(file, folder.path() / "starcats" / "Tycho2.inx", RowOfStars(1, 6000), &error))
        << error;
    auto source = CatalogueStarSource(kTycho2Catalogue)(error);
    ASSERT_TRUE(source) << error;
    const std::vector<ScanStar> firstDay = Scan(*source, Window(10, 11, 20.3, 20.6));
    EXPECT_TRUE(std::any_of(firstDay.begin(), firstDay.end(), [](const ScanStar& s) { return s.number == 181; }));
    EXPECT_FALSE(source->CatalogueChanged());
    CopyOver(file, CatalogueBytes(c.stars));
    // The next day reads records 2,961 to 3,041, beyond the end of the shorter files.
    EXPECT_EXIT(
        {
          std::string why;
          const std::vector<ScanStar> stars = Scan(*source, Window(149, 151, 20.3, 20.6), &why);
          const bool named = why.find("Tycho2.dat has changed since the search began") != std::string::npos;
          // Stars of the day before the failing read may be handed over: the catalogue's own.
          const bool asOpened = std::all_of(stars.begin(), stars.end(),
                                            [](const ScanStar& s) { return s.number >= 1 && s.number <= 6000; });
          std::fprintf(stderr, "%zu stars handed over; %s", stars.size(), why.c_str());
          std::exit(asOpened && named && source->CatalogueChanged() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

// ---------------------------------------------------------------------------------------
// One real event through the three sources.

class Recorder : public SearchProgress {
 public:
  void EventWritten(const AsteroidEventResult& r) override { events.push_back(r); }
  void SetCurrentFile(const std::string& text) override { files.push_back(text); }
  void Message(const std::string& text, Icon) override { messages.push_back(text); }
  std::vector<AsteroidEventResult> events;
  std::vector<std::string> files;
  std::vector<std::string> messages;
};

// The sample program folder and the search of (426) Hippo over December 2026.
AsteroidSearchRequest HippoSearch(const TempProgramFolder& folder) {
  for (const char* f : {"asteroid/Asteroid.dat", "starcats", "planets/2450000.xyz", "planets/2460000.xyz",
                        "planets/JPL DE405.dat",
                        "DeltaT.dat", "DeltaTA.dat"})
    folder.CopyFromSample(f);
  std::vector<ElementRecord> elements;
  EXPECT_TRUE(ReadElementFile(folder.path() / "asteroid" / "Asteroid.dat", elements));
  int32_t hippo = 0;
  for (size_t i = 0; i < elements.size(); ++i)
    if (Trim(elements[i].Number) == "426") hippo = static_cast<int32_t>(i + 1);
  EXPECT_GT(hippo, 0);
  AsteroidSearchRequest rq;
  rq.append = false;
  rq.firstAsteroid = rq.lastAsteroid = hippo;
  rq.minDiameter = 0;
  rq.searchMagLimit = 8;
  rq.asteroidFile = kMainElementFile;
  const SearchDates dates = GetDates({"2026", "12", "1", "2027", "1", "1"}, true);
  rq.searchStartJD = dates.startJD;
  rq.searchEndJD = dates.endJD;
  return rq;
}

// The event of HD 44901 on 2026 December 23 among those a search wrote.
const AsteroidEventResult* HippoEvent(const Recorder& r, const std::string& prefix) {
  for (const AsteroidEventResult& e : r.events)
    if (e.record.starID.rfind(prefix, 0) == 0 && e.record.dateText == "2026 Dec 23") return &e;
  return nullptr;
}

TEST(SampleStarSources, OneEventFromTheTycho2CataloguePPMAndTheOneOffStar) {
  TempProgramFolder folder;
  AsteroidSearchRequest rq = HippoSearch(folder);
  OpenEphemeris();
  const std::string oneOffText = ReadFile(folder.path() / "starcats" / "SpecialForAsteroids.dat").value_or("");
  const OneOffStar star = DecodeOneOffStar(oneOffText.substr(0, oneOffText.find('\r')));

  Recorder tycho, ppm, oneOff;
  rq.outputFile = (folder.path() / "TYCHO.DAT").string();
  ASSERT_EQ(SearchAsteroidsTycho2(rq, &tycho).outcome, AsteroidSearchResult::Outcome::Completed);
  rq.outputFile = (folder.path() / "PPM.DAT").string();
  ASSERT_EQ(SearchAsteroidsPPM(rq, &ppm).outcome, AsteroidSearchResult::Outcome::Completed);
  rq.outputFile = (folder.path() / "ONEOFF.DAT").string();
  const AsteroidSearchResult one = SearchAsteroidsOneOff(rq, star, &oneOff);
  ASSERT_EQ(one.outcome, AsteroidSearchResult::Outcome::Completed);
  CloseEphemeris();

  const AsteroidEventResult* t = HippoEvent(tycho, "HIP  30640");
  const AsteroidEventResult* p = HippoEvent(ppm, "PPM");
  const AsteroidEventResult* o = HippoEvent(oneOff, "HD 44901 HIP 30640");
  ASSERT_TRUE(t && p && o);
  const double ppmSeconds = (p->utJD - t->utJD) * 86400, oneOffSeconds = (o->utJD - t->utJD) * 86400;
  EXPECT_LT(std::fabs(ppmSeconds), 0.1);
  EXPECT_LT(std::fabs(oneOffSeconds), 0.1);
  // The same path on the Earth: the shadow's place at T0 within a few km.
  EXPECT_NEAR(p->record.X0, t->record.X0, 0.002);
  EXPECT_NEAR(p->record.Y0, t->record.Y0, 0.002);
  EXPECT_NEAR(o->record.Y0, t->record.Y0, 0.002);
  std::cout << "[ measured ] HD 44901 by (426) Hippo: PPM " << ppmSeconds << " s, one-off " << oneOffSeconds
            << " s from the Tycho-2 search\n";
  // What each source hands over: PPM without parallax and with second magnitude 90.
  EXPECT_DOUBLE_EQ(p->record.starMp, 90);
  EXPECT_NEAR(p->record.starMv, 7.1, 0.05);
  EXPECT_NEAR(o->record.starMv, 7.07, 0.005);
  // The PPM zones of its days, shown as the window shows them; the one-off search
  // handed the star over once, and wrote its one event.
  EXPECT_NE(std::find(ppm.files.begin(), ppm.files.end(), "ppm40  ppm400  "), ppm.files.end());
  EXPECT_TRUE(tycho.files.empty() && oneOff.files.empty());
  EXPECT_EQ(one.eventsWritten, 1);
  EXPECT_EQ(one.candidates, 1);
  // Sound catalogues: nothing to tell.
  EXPECT_TRUE(tycho.messages.empty() && ppm.messages.empty() && oneOff.messages.empty());
}

// The same search on damaged copies of the catalogues. A star record that no star can
// have (HD 44901's own, with a proper motion that is no number, or every byte 0xFF) is
// left out, and the search tells it once, before its end, naming the file and record: the
// event is missing, but not in silence. A zone index record that is no whole number stops
// the search before it begins (it once read "    3x" as 3 and found nothing).
TEST(SampleStarSources, DamagedStarRecordsAreLeftOutAndToldOnce) {
  TempProgramFolder folder;
  AsteroidSearchRequest rq = HippoSearch(folder);
  OpenEphemeris();

  // Tycho-2: record 105636 is HIP 30640; its PMRA made a number that is none.
  constexpr int64_t kHD44901 = 105636;
  folder.Patch("starcats/Tycho2.dat", testing::StarFieldOffset(kHD44901, 4),
               testing::FloatBytes(std::numeric_limits<float>::quiet_NaN()));
  Recorder tycho;
  rq.outputFile = (folder.path() / "TYCHO.DAT").string();
  const AsteroidSearchResult t = SearchAsteroidsTycho2(rq, &tycho);
  EXPECT_EQ(t.outcome, AsteroidSearchResult::Outcome::Completed);
  EXPECT_FALSE(HippoEvent(tycho, "HIP  30640"));
  ASSERT_EQ(tycho.messages.size(), 1u);
  EXPECT_EQ(tycho.messages[0], t.damagedStars);
  EXPECT_EQ(tycho.messages[0].rfind("1 damaged star record was left out of the search:\n", 0), 0u) << tycho.messages[0];
  for (const char* part : {"Tycho2.dat, record 105636: the PMRA (arcseconds a year) field holds \"nan\"",
                           "Install the star catalogue again."})
    EXPECT_NE(tycho.messages[0].find(part), std::string::npos) << tycho.messages[0];

  // PPM: the record of HD 44901 in ppm40, every byte 0xFF.
  Recorder ppm;
  rq.outputFile = (folder.path() / "PPM.DAT").string();
  ASSERT_EQ(SearchAsteroidsPPM(rq, &ppm).outcome, AsteroidSearchResult::Outcome::Completed);
  const AsteroidEventResult* sound = HippoEvent(ppm, "PPM");
  ASSERT_TRUE(sound);
  PPMZone zone;
  ASSERT_TRUE(zone.Open("\\starcats\\ppm40")) << zone.error();
  const int64_t record = static_cast<int64_t>(Val(sound->record.starID.substr(3))) - zone.BaseNumber() + 2;
  const int32_t degree = static_cast<int32_t>(std::floor(sound->record.starRAHours * 15));
  zone.Close();
  folder.Patch("starcats/ppm40.dat", static_cast<uint64_t>(record - 1) * kPPMStarRecordLength,
               std::string(kPPMStarRecordLength, '\xFF'));
  Recorder damaged;
  ASSERT_EQ(SearchAsteroidsPPM(rq, &damaged).outcome, AsteroidSearchResult::Outcome::Completed);
  EXPECT_FALSE(HippoEvent(damaged, "PPM"));
  ASSERT_EQ(damaged.messages.size(), 1u);
  EXPECT_NE(damaged.messages[0].find("ppm40.dat, record " + std::to_string(record) +
                                     ": the RA (hours) field holds \"129.1348708\""),
            std::string::npos)
      << damaged.messages[0];

  // The index record of the star's degree of right ascension, "    3x".
  folder.CopyFromSample("starcats/ppm40.dat");
  folder.Patch("starcats/ppm40.inx", static_cast<uint64_t>(degree) * kPPMIndexRecordLength, "    3x");
  Recorder index;
  const AsteroidSearchResult i = SearchAsteroidsPPM(rq, &index);
  CloseEphemeris();
  EXPECT_EQ(i.outcome, AsteroidSearchResult::Outcome::Failed);
  EXPECT_EQ(i.eventsWritten, 0);
  ASSERT_EQ(index.messages.size(), 1u);
  EXPECT_NE(index.messages[0].find("ppm40.inx, record " + std::to_string(degree + 1) +
                                   ": the star record number field holds \"    3x\", which is not a number."),
            std::string::npos)
      << index.messages[0];
}

// One byte of a zone index changed, so that the entry of Aldebaran's degree points to the
// entry after it: the window of a day across that degree once got a few of its stars,
// Aldebaran not among them, and the search went on without a word. The index is refused
// when the search opens it: the search stops before it begins, naming the entry, and no
// event file is made. The same for the subset along Pluto's path.
TEST(SampleStarSources, AZoneIndexEntryPastStarsOfItsDegreeStopsTheSearchBeforeItBegins) {
  using namespace tarven::testing;
  TempProgramFolder folder;
  AsteroidSearchRequest rq = HippoSearch(folder);
  std::string error;
  const auto sound = CatalogueStarSource(kTycho2Catalogue)(error);
  ASSERT_TRUE(sound) << error;
  const DayWindow across68Degrees = Window(68.5, 69.5, 16.0, 17.0);
  int inWindow = 0;
  bool aldebaran = false;
  for (const ScanStar& s : Scan(*sound, across68Degrees)) {
    if (s.ra > across68Degrees.raLo && s.ra < across68Degrees.raHi && s.dec > across68Degrees.decLo &&
        s.dec < across68Degrees.decHi)
      ++inWindow;
    aldebaran = aldebaran || (s.flags == 2 && s.number == kAldebaranHip);
  }
  EXPECT_GE(inWindow, 8);
  EXPECT_TRUE(aldebaran);

  // The entry raised past the stars of its degree, set to 0, or in a block of zeros (the
  // window once got none of its stars, and the search went on without a word).
  const struct {
    const char* what;
    FilePatch patch;
    const char* named;
  } damage[] = {
      {"raised", ZoneIndexEntryRaised(),
       "Tycho2.inx is damaged: entry 26422 (row 73, 68 degrees) points to record 213105 of "},
      {"zeroed", ZoneIndexEntryZeroed(), "Tycho2.inx is damaged: entry 26422 (row 73, 68 degrees) points to record 0, "},
      {"a zeroed block", ZoneIndexBlockZeroed(),
       "Tycho2.inx is damaged: entry 25601 (row 70, 330 degrees) points to record 0, "},
  };
  OpenEphemeris();
  for (const auto& d : damage) {
    SCOPED_TRACE(d.what);
    folder.CopyFromSample("starcats/Tycho2.inx");
    folder.Patch(d.patch.file, d.patch.offset, d.patch.bytes);
    error.clear();
    EXPECT_FALSE(CatalogueStarSource(kTycho2Catalogue)(error));
    EXPECT_NE(error.find(d.named), std::string::npos) << error;
    Recorder recorder;
    rq.outputFile = (folder.path() / "TYCHO.DAT").string();
    const AsteroidSearchResult r = SearchAsteroidsTycho2(rq, &recorder);
    EXPECT_EQ(r.outcome, AsteroidSearchResult::Outcome::Failed);
    EXPECT_NE(r.message.find(d.named), std::string::npos) << r.message;
    EXPECT_EQ(r.eventsWritten, 0);
    EXPECT_FALSE(std::filesystem::exists(rq.outputFile));
  }
  CloseEphemeris();

  const FilePatch pluto = PlutoZoneIndexEntryRaised();
  folder.Patch(pluto.file, pluto.offset, pluto.bytes);
  error.clear();
  EXPECT_FALSE(CatalogueStarSource(kUCAC2PlutoCatalogue)(error));
  EXPECT_NE(error.find("UCAC2 for Pluto.inx is damaged: entry 40735 (row 112, 302 degrees)"), std::string::npos)
      << error;
}

}  // namespace
}  // namespace tarven
