// The events the search finds for stars put exactly on an asteroid's track, against the
// truth computed here: the asteroid's orbit integrated by this test's own code from the
// same element record (support/reference_orbit.h: barycentric, every body from DE405),
// seen from the DE405 Earth. The stars sit at several times across one 10-day interval
// of the ephemeris, at known distances from the track, for (319) Leona at opposition in
// December 2023 and the near-Earth asteroid (1036) Ganymed near its closest approach in
// October 2024 (0.37 AU). Places taken from elements moved straight along the interval
// missed such events by up to 26 s and 270 km; every event must now be found within 2 s
// and 5 km of the true time and distance of closest approach. The record keeps T0 to 4
// decimals of an hour (0.36 s): its shadow elements must describe the track at that T0,
// so that the track decoded from the record passes closest at the time refined.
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

// The case by its name in test listings.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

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

// The stars: each on the true track at its moment, moved across the direction of motion.
constexpr Placed kPlaced[] = {{0.6, 0.0}, {2.3, 0.45}, {4.8, -0.8}, {5.05, 0.2}, {7.4, -0.3}, {9.3, 0.9}};

// The events the search writes and, for each, the refiner's result.
class WrittenEvents : public SearchProgress {
 public:
  void EventWritten(const AsteroidEventResult& r) override { results.push_back(r); }
  std::vector<AsteroidEventResult> results;
};

// The record's UT date as a Julian date.
double RecordDate(const EventRecord& r) {
  const int months = static_cast<int>(std::string("JanFebMarAprMayJunJulAugSepOctNovDec").find(r.dateText.substr(5, 3)) / 3);
  return JulianDayFromDate(static_cast<int>(Val(r.dateText.substr(0, 4))), months + 1,
                           static_cast<float>(Val(r.dateText.substr(9, 2))));
}

ReferenceOrbit OrbitOfRecord(const ElementRecord& e) {
  const ElementValues v = e.Values();
  const double epoch = JulianDayFromDate(static_cast<int>(v.EpochYear), static_cast<int>(v.EpochMonth),
                                         static_cast<float>(v.EpochDay));
  return ReferenceOrbit(epoch, v.MeanAnomaly / kDeg, v.SemiMajorAxis, v.Eccentricity, v.Inclination / kDeg,
                        v.AscendingNode / kDeg, v.ArgOfPerihelion / kDeg);
}

// Puts the stars of kPlaced on the asteroid's track as the only stars of the Tycho-2
// catalogue and searches the case's dates; the stars, and the event file's bytes.
std::string SearchStarsOnTheTrack(const Case& c, const fs::path& folder, std::vector<StarRecord>& stars,
                                  SearchProgress* progress = nullptr) {
  std::vector<ElementRecord> elements;
  EXPECT_TRUE(ReadElementFile(folder / "asteroid" / "Asteroid.dat", elements));
  ReferenceOrbit orbit = OrbitOfRecord(elements[static_cast<size_t>(c.record - 1)]);
  const auto& placed = kPlaced;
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
  EXPECT_TRUE(WriteStarCatalogue(folder / "starcats" / "Tycho2.dat", folder / "starcats" / "Tycho2.inx", sorted,
                                 &error))
      << error;

  AsteroidSearchRequest rq;
  rq.outputFile = (folder / ("PRDEVENT." + std::to_string(c.record))).string();
  rq.append = false;
  rq.firstAsteroid = rq.lastAsteroid = c.record;
  rq.minDiameter = 0;
  rq.searchMagLimit = 14;
  rq.asteroidFile = "\\asteroid\\Asteroid.dat";
  rq.mainAsteroidFile = true;
  const SearchDates dates = GetDates(c.dates, true);
  EXPECT_TRUE(dates.ok) << dates.message;
  rq.searchStartJD = dates.startJD;
  rq.searchEndJD = dates.endJD;
  const AsteroidSearchResult result = SearchAsteroidsTycho2(rq, progress);
  EXPECT_EQ(result.outcome, AsteroidSearchResult::Outcome::Completed) << result.message;
  return ReadFile(rq.outputFile).value_or("");
}

// The time (hours from T0) at which the track of a record's shadow elements passes
// closest to the Earth's centre, and its distance there (Earth radii).
double RecordClosestHours(const EventRecord& r, double& distance) {
  auto at = [&](double t) {
    const double x = r.X0 + r.X1 * t + r.X2 * t * t, y = r.Y0 + r.Y1 * t + r.Y2 * t * t;
    return std::hypot(x, y);
  };
  return testing::Minimise(at, -0.01, 0.01, distance);
}

TEST_P(TrackAccuracy, EveryStarOnTheTrackGivesItsEventWithinTwoSecondsAndFiveKilometres) {
  const Case& c = GetParam();
  std::vector<ElementRecord> elements;
  ASSERT_TRUE(ReadElementFile(folder_->path() / "asteroid" / "Asteroid.dat", elements));
  ReferenceOrbit orbit = OrbitOfRecord(elements[static_cast<size_t>(c.record - 1)]);
  const auto& placed = kPlaced;
  std::vector<StarRecord> stars;
  const std::string bytes = SearchStarsOnTheTrack(c, folder_->path(), stars);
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
    const double D = RecordDate(r);
    const double deltaT = DeltaTSeconds(static_cast<int>(Val(r.epochYear)), static_cast<int>(Val(r.epochMonth)), 15);
    // Where the record's track passes closest to the Earth's centre.
    double closestEr = 0;
    const double closest = RecordClosestHours(r, closestEr);
    const double recordTT = D + (r.T0 + closest + deltaT / 3600) / 24;
    const double recordKm = closestEr * kEarthRadiusKm;
    EXPECT_NEAR((recordTT - trueTT) * 86400, 0, 2.0) << r.name << r.starID;
    EXPECT_NEAR(recordKm, trueKm, 5.0) << r.name << r.starID;
    EXPECT_NEAR(trueKm, std::fabs(placed[n].offsetEr) * kEarthRadiusKm, 0.02 * kEarthRadiusKm);
    worstSeconds = std::max(worstSeconds, std::fabs(recordTT - trueTT) * 86400);
    worstKm = std::max(worstKm, std::fabs(recordKm - trueKm));
  }
  std::cout << "[ measured ] " << Trim(elements[static_cast<size_t>(c.record - 1)].Name)
            << ": every event within " << worstSeconds << " s and " << worstKm << " km of the truth\n";
}

// The track decoded from each record (its shadow elements, moved from its T0) passes
// closest to the Earth's centre at the closest approach the refiner found, to 0.05 s,
// although T0 itself keeps only 4 decimals of an hour; the elements at T0 are not those
// of another instant.
TEST_P(TrackAccuracy, TheRecordsTrackPassesClosestAtTheRefinedTime) {
  const Case& c = GetParam();
  std::vector<StarRecord> stars;
  WrittenEvents written;
  const std::string bytes = SearchStarsOnTheTrack(c, folder_->path(), stars, &written);
  ASSERT_EQ(bytes.size(), std::size(kPlaced) * kEventRecordLength);
  ASSERT_EQ(written.results.size(), std::size(kPlaced));
  double worst = 0;
  for (size_t i = 0; i < written.results.size(); ++i) {
    const AsteroidEventResult& refined = written.results[i];
    EventRecord r;
    ASSERT_TRUE(DecodeEventRecord(std::string_view(bytes).substr(i * kEventRecordLength, kEventRecordLength), r));
    ASSERT_EQ(r.starID, refined.record.starID);
    double distance = 0;
    const double closest = RecordClosestHours(r, distance);
    const double deltaT = DeltaTSeconds(static_cast<int>(Val(r.epochYear)), static_cast<int>(Val(r.epochMonth)), 15);
    const double closestTT = RecordDate(r) + (r.T0 + closest + deltaT / 3600) / 24;
    const double seconds = (closestTT - refined.refinedJD) * 86400;
    EXPECT_NEAR(seconds, 0, 0.05) << r.name << r.starID << " T0 " << r.T0;
    worst = std::max(worst, std::fabs(seconds));
  }
  std::cout << "[ measured ] " << c.name << ": the records' tracks pass closest within " << worst
            << " s of the refined times\n";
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
