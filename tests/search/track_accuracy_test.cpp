// The events the search finds for stars put exactly on an asteroid's track, against the
// truth computed here: the asteroid's orbit integrated by this test's own code from the
// same element record (support/reference_orbit.h: barycentric, every body from DE405),
// seen from the DE405 Earth. The stars sit at several times across one 10-day interval
// of the ephemeris, at known distances from the track, for (319) Leona at opposition in
// December 2023 and the near-Earth asteroid (1036) Ganymed near its closest approach in
// October 2024 (0.37 AU). Places taken from elements moved straight along the interval
// missed such events by up to 26 s and 270 km; every event must now be found within 2 s
// and 5 km of the true time and distance of closest approach.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>

#include "app/jpl.h"
#include "common/files.h"
#include "common/text.h"
#include "components/astro_time.h"
#include "components/deltat.h"
#include "components/element_record.h"
#include "components/star_catalogue.h"
#include "search/asteroid_search.h"
#include "search/event_record.h"
#include "search/search_helpers.h"
#include "support/independent_event.h"
#include "support/reference_orbit.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::ReferenceOrbit;
using testing::TempProgramFolder;
using testing::Vec3;

constexpr double kDeg = 57.2957795130825;
constexpr double kKmPerAU = 149597870.7;
constexpr double kEarthRadiusKm = 6378;

double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 Unit(const Vec3& a) {
  const double n = std::sqrt(Dot(a, a));
  return {a[0] / n, a[1] / n, a[2] / n};
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

struct Placed {
  double days;      // into the interval
  double offsetEr;  // from the track, Earth radii, across its motion
};

struct Case {
  const char* name;
  int record;                // of the sample main element file
  SearchDateBoxes dates;     // the search
  double intervalStart;      // the date of an ephemeris record (10-day grid), TT
};

class TrackAccuracy : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempProgramFolder;
    for (const char* f : {"asteroid/Asteroid.dat", "planets/2450000.xyz", "planets/2460000.xyz",
                          "planets/JPL DE405.dat", "DeltaT.dat", "DeltaTA.dat"})
      folder_->CopyFromSample(f);
    std::filesystem::create_directories(folder_->path() / "starcats");
    OpenEphemeris();  // as the program does at start-up
  }
  static void TearDownTestSuite() {
    CloseEphemeris();
    delete folder_;
  }
  void SetUp() override { SetProgramFolder(folder_->path()); }
  static TempProgramFolder* folder_;
};
TempProgramFolder* TrackAccuracy::folder_ = nullptr;

TEST_P(TrackAccuracy, EveryStarOnTheTrackGivesItsEventWithinTwoSecondsAndFiveKilometres) {
  const Case& c = GetParam();
  std::vector<ElementRecord> elements;
  ASSERT_TRUE(ReadElementFile(folder_->path() / "asteroid" / "Asteroid.dat", elements));
  const ElementValues v = elements[static_cast<size_t>(c.record - 1)].Values();
  const double epoch = JulianDayFromDate(static_cast<int>(v.EpochYear), static_cast<int>(v.EpochMonth),
                                         static_cast<float>(v.EpochDay));
  ReferenceOrbit orbit(epoch, v.MeanAnomaly / kDeg, v.SemiMajorAxis, v.Eccentricity, v.Inclination / kDeg,
                       v.AscendingNode / kDeg, v.ArgOfPerihelion / kDeg);

  // The stars: each on the true track at its moment, moved across the direction of motion.
  const Placed placed[] = {{0.6, 0.0}, {2.3, 0.45}, {4.8, -0.8}, {5.05, 0.2}, {7.4, -0.3}, {9.3, 0.9}};
  std::vector<StarRecord> stars;
  for (size_t i = 0; i < std::size(placed); ++i) {
    const double t = c.intervalStart + placed[i].days;
    const Vec3 g = orbit.Geocentric(t);
    const Vec3 u = Unit(g), before = Unit(orbit.Geocentric(t - 0.01)), after = Unit(orbit.Geocentric(t + 0.01));
    const Vec3 across = Unit(Cross(u, Vec3{after[0] - before[0], after[1] - before[1], after[2] - before[2]}));
    const double angle = placed[i].offsetEr * kEarthRadiusKm / (std::sqrt(Dot(g, g)) * kKmPerAU);
    const Vec3 s = Unit({u[0] + angle * across[0], u[1] + angle * across[1], u[2] + angle * across[2]});
    StarRecord star;
    star.RA = StarRecord::EncodeRA(std::atan2(s[1], s[0]) * kDeg + (s[1] < 0 ? 360 : 0));
    star.Dec = StarRecord::EncodeDec(std::asin(s[2]) * kDeg);
    star.MagV = 1000;
    star.MagB = 1060;
    star.Flags = 8;
    star.StarNumber = static_cast<int32_t>(101 + i);
    stars.push_back(star);
  }
  std::vector<StarRecord> sorted = stars;
  SortStarsForCatalogue(sorted);
  std::string error;
  ASSERT_TRUE(WriteStarCatalogue(folder_->path() / "starcats" / "Tycho2.dat",
                                 folder_->path() / "starcats" / "Tycho2.inx", sorted, &error))
      << error;

  AsteroidSearchRequest rq;
  rq.outputFile = (folder_->path() / ("PRDEVENT." + std::to_string(c.record))).string();
  rq.append = false;
  rq.firstAsteroid = rq.lastAsteroid = c.record;
  rq.minDiameter = 0;
  rq.searchMagLimit = 14;
  rq.asteroidFile = "\\asteroid\\Asteroid.dat";
  rq.mainAsteroidFile = true;
  const SearchDates dates = GetDates(c.dates, true);
  ASSERT_TRUE(dates.ok) << dates.message;
  rq.searchStartJD = dates.startJD;
  rq.searchEndJD = dates.endJD;
  const AsteroidSearchResult result = SearchAsteroidsTycho2(rq);
  ASSERT_EQ(result.outcome, AsteroidSearchResult::Outcome::Completed) << result.message;

  const std::string bytes = ReadFile(rq.outputFile).value_or("");
  ASSERT_EQ(bytes.size(), std::size(placed) * kEventRecordLength) << "every star gives one event";
  double worstSeconds = 0, worstKm = 0;
  for (size_t i = 0; i < bytes.size() / kEventRecordLength; ++i) {
    EventRecord r;
    ASSERT_TRUE(DecodeEventRecord(std::string_view(bytes).substr(i * kEventRecordLength, kEventRecordLength), r));
    const int n = static_cast<int>(Val(r.starID.substr(9, 5))) - 101;
    ASSERT_TRUE(n >= 0 && n < static_cast<int>(std::size(placed))) << r.starID;
    const StarRecord& star = stars[static_cast<size_t>(n)];
    const Vec3 s = Unit({std::cos(star.DecDegrees() / kDeg) * std::cos(star.RADegrees() / kDeg),
                         std::cos(star.DecDegrees() / kDeg) * std::sin(star.RADegrees() / kDeg),
                         std::sin(star.DecDegrees() / kDeg)});
    // The truth: the closest approach of the asteroid to the line through the Earth's
    // centre towards the star.
    auto axisKm = [&](double tt) {
      const Vec3 g = orbit.Geocentric(tt);
      const double along = Dot(g, s);
      return std::sqrt(std::max(0.0, Dot(g, g) - along * along)) * kKmPerAU;
    };
    const double placedAt = c.intervalStart + placed[n].days;
    double trueKm = 0;
    const double trueTT = testing::Minimise(axisKm, placedAt - 0.1, placedAt + 0.1, trueKm);
    // The record: its UT date and T0, Delta T of the month of its elements' date.
    const int months = static_cast<int>(std::string("JanFebMarAprMayJunJulAugSepOctNovDec").find(r.dateText.substr(5, 3)) / 3);
    const double D = JulianDayFromDate(static_cast<int>(Val(r.dateText.substr(0, 4))), months + 1,
                                       static_cast<float>(Val(r.dateText.substr(9, 2))));
    const double deltaT = DeltaTSeconds(static_cast<int>(Val(r.epochYear)), static_cast<int>(Val(r.epochMonth)), 15);
    const double recordTT = D + (r.T0 + deltaT / 3600) / 24;
    const double recordKm = std::hypot(static_cast<double>(r.X0), static_cast<double>(r.Y0)) * kEarthRadiusKm;
    EXPECT_NEAR((recordTT - trueTT) * 86400, 0, 2.0) << r.name << r.starID;
    EXPECT_NEAR(recordKm, trueKm, 5.0) << r.name << r.starID;
    EXPECT_NEAR(trueKm, std::fabs(placed[n].offsetEr) * kEarthRadiusKm, 0.02 * kEarthRadiusKm);
    worstSeconds = std::max(worstSeconds, std::fabs(recordTT - trueTT) * 86400);
    worstKm = std::max(worstKm, std::fabs(recordKm - trueKm));
  }
  std::cout << "[ measured ] " << Trim(elements[static_cast<size_t>(c.record - 1)].Name)
            << ": every event within " << worstSeconds << " s and " << worstKm << " km of the truth\n";
}

INSTANTIATE_TEST_SUITE_P(
    MainBeltAndNearEarth, TrackAccuracy,
    ::testing::Values(
        // (319) Leona, 2023 Dec 11 to 21.
        Case{"Leona", 308, {"2023", "12", "1", "2023", "12", "31"}, 2460290.5},
        // (1036) Ganymed, 2024 Oct 7 to 17, the closest approach on Oct 13.
        Case{"Ganymed", 883, {"2024", "9", "25", "2024", "10", "25"}, 2460590.5}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarven
