// A search over the sample program folder (real elements of 20 asteroids, the sample
// Tycho-2 catalogue, the planet coordinate files) for the first quarter of 2025, and the
// events it writes, checked three ways:
// - a handful pinned (asteroid, star, date, time to the minute) from this fixed run;
// - each record's shadow elements against the offsets BesselXY gives from the record's
//   own orbit at nearby times (the closest approach within 0.01 Earth radii);
// - each event against an independent computation: the asteroid's orbit integrated by
//   the tests' own code from the element file's record (support/reference_orbit.h), the
//   Earth from JPL's DE405, the star from the catalogue with proper motion and parallax,
//   light time in the barycentric frame; the time and distance of closest approach must
//   agree, the display's track must follow that orbit, and the centre line that the
//   display computes from the record (the shadow on the axes of the event date) must lie
//   under the shadow axis as ERFA's Earth rotation and the WGS84 ellipsoid place the
//   sites;
// - the same search on several threads writes the same file, byte for byte.
#include <erfa.h>
#include <gtest/gtest.h>

#include "app/jpl.h"

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "components/astro_coordinates.h"
#include "components/astro_time.h"
#include "components/deltat.h"
#include "components/ephemerides.h"
#include "display/component_ephemerides.h"
#include "display/event_reader.h"
#include "components/fundamental_plane.h"
#include "components/element_record.h"
#include "components/star_catalogue.h"
#include "search/asteroid_search.h"
#include "components/ephemeris_file.h"
#include "search/event_record.h"
#include "search/search_helpers.h"
#include "support/de405_reference.h"
#include "support/independent_event.h"
#include "support/reference_orbit.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::TempProgramFolder;
using namespace testing;  // the independent computation

// Distance (km) between the component's heliocentric Earth and DE405's.
double EarthDifferenceKm(double tt) {
  double e[6];
  EXPECT_TRUE(testing::SampleDE405().State(tt, 3, 11, e));
  double x = 0, y = 0, z = 0;
  EarthHeliocentricXYZ(tt, 3, 0, x, y, z);
  return Norm(Vec{x, y, z} - Vec{e[0], e[1], e[2]}) * kKm;
}

// The asteroid's orbit integrated independently from its record of the sample element
// file (the elements the search integrated), one per asteroid.
ReferenceOrbit& IndependentOrbit(const EventRecord& r) {
  static std::map<std::string, std::unique_ptr<ReferenceOrbit>> orbits;
  auto& orbit = orbits[r.number];
  if (!orbit) {
    std::vector<ElementRecord> elements;
    EXPECT_TRUE(ReadElementFile(SampleData("asteroid/Asteroid.dat"), elements));
    for (const ElementRecord& e : elements) {
      if (Trim(e.Number) != Trim(r.number)) continue;
      const ElementValues v = e.Values();
      const double epoch = JulianDayFromDate(static_cast<int>(v.EpochYear), static_cast<int>(v.EpochMonth),
                                             static_cast<float>(v.EpochDay));
      orbit = std::make_unique<ReferenceOrbit>(epoch, v.MeanAnomaly / kDeg, v.SemiMajorAxis, v.Eccentricity,
                                               v.Inclination / kDeg, v.AscendingNode / kDeg, v.ArgOfPerihelion / kDeg);
    }
    EXPECT_TRUE(orbit) << r.number;
  }
  return *orbit;
}

// The asteroid of the record seen from `observer` (barycentric, AU) at tt.
Vec Seen(const EventRecord& r, double tt, Vec observer) {
  const Vec3 g = IndependentOrbit(r).SeenFrom(tt, {observer.x, observer.y, observer.z});
  return {g[0], g[1], g[2]};
}

// Distance (km) of the asteroid from the line through `site` (barycentric) along the star.
double AxisKm(const EventRecord& r, const StarRecord& star, double tt, Vec site) {
  const Vec g = Seen(r, tt, site);
  const Vec u = StarDirection(star, tt);
  return Norm(g - Dot(g, u) * u) * kKm;
}

class SampleSearch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempProgramFolder;
    for (const char* f : {"asteroid", "starcats/Tycho2.dat", "starcats/Tycho2.inx", "planets/2450000.xyz",
                          "planets/2460000.xyz", "planets/JPL DE405.dat", "DeltaT.dat", "DeltaTA.dat"})
      folder_->CopyFromSample(f);
    OpenEphemeris();  // as the program does at start-up
    ScriptedPrompts prompts;
    AsteroidSearchRequest rq;
    rq.outputFile = (folder_->path() / "PRDEVENT.TST").string();
    rq.firstAsteroid = 1;
    rq.lastAsteroid = 20;
    rq.minDiameter = 0;
    rq.searchMagLimit = 14;
    rq.asteroidFile = "\\asteroid\\Asteroid.dat";
    rq.mainAsteroidFile = true;
    const SearchDates dates = GetDates({"2025", "1", "1", "2025", "4", "1"}, true);
    rq.searchStartJD = dates.startJD;
    rq.searchEndJD = dates.endJD;
    result_ = new AsteroidSearchResult(SearchAsteroidsTycho2(rq, nullptr));
    prompts_ = new std::vector<ScriptedPrompts::Record>(prompts.records());
    const std::string bytes = ReadFile(rq.outputFile).value_or("");
    bytesLength_ = bytes.size();
    records_ = new std::vector<EventRecord>;
    problems_ = new std::vector<std::string>;
    for (size_t i = 0; i + kEventRecordLength <= bytes.size(); i += kEventRecordLength) {
      EventRecord r;
      std::string problem;
      if (!DecodeEventRecord(std::string_view(bytes).substr(i, kEventRecordLength), r, &problem))
        problems_->push_back(problem);
      records_->push_back(r);
    }
    eventFile_ = rq.outputFile;
    workingFile_ = ReadFile(ResolvePath(kEphemerisFile)).value_or("");
    request_ = rq;
  }
  static void TearDownTestSuite() {
    CloseEphemeris();
    delete records_;
    delete problems_;
    delete prompts_;
    delete result_;
    delete folder_;
  }
  void SetUp() override { SetProgramFolder(folder_->path()); }

  static TempProgramFolder* folder_;
  static AsteroidSearchResult* result_;
  static std::vector<EventRecord>* records_;
  static std::vector<std::string>* problems_;
  static std::vector<ScriptedPrompts::Record>* prompts_;
  static size_t bytesLength_;
  static std::string eventFile_;
  static std::string workingFile_;
  static AsteroidSearchRequest request_;
};
TempProgramFolder* SampleSearch::folder_ = nullptr;
AsteroidSearchResult* SampleSearch::result_ = nullptr;
std::vector<EventRecord>* SampleSearch::records_ = nullptr;
std::vector<std::string>* SampleSearch::problems_ = nullptr;
std::vector<ScriptedPrompts::Record>* SampleSearch::prompts_ = nullptr;
size_t SampleSearch::bytesLength_ = 0;
std::string SampleSearch::eventFile_;
std::string SampleSearch::workingFile_;
AsteroidSearchRequest SampleSearch::request_;

TEST_F(SampleSearch, WritesAValidEventFileWithoutAskingAnything) {
  EXPECT_EQ(result_->outcome, AsteroidSearchResult::Outcome::Completed) << result_->message;
  EXPECT_EQ(result_->asteroidsSearched, 20);
  EXPECT_TRUE(result_->passedOver.empty());
  EXPECT_GT(result_->candidates, result_->eventsWritten);
  ASSERT_GE(result_->eventsWritten, 10);
  EXPECT_EQ(bytesLength_, static_cast<size_t>(result_->eventsWritten) * kEventRecordLength);
  EXPECT_TRUE(problems_->empty()) << (*problems_)[0];
  // The main element file's orbits are integrated: no save question, no message.
  EXPECT_TRUE(prompts_->empty());
  for (const EventRecord& r : *records_) {
    EXPECT_EQ(r.form, EventForm::Asteroid);
    EXPECT_FALSE(Trim(r.semiMajorAxis).empty());
    EXPECT_GE(r.T0, 0);
    EXPECT_LT(r.T0, 24);
    EXPECT_LE(std::hypot(r.X0, r.Y0), 1.3 + 1e-4) << r.name << " " << r.starID;
  }
}

// The same search on several threads writes the same event file, byte for byte, and leaves
// the last asteroid's records in the working file.
TEST_F(SampleSearch, SeveralThreadsWriteTheSameFileByteForByte) {
  ASSERT_GT(bytesLength_, 0u);
  ASSERT_EQ(workingFile_.size() % kEphemerisRecordLength, 0u);
  EXPECT_EQ(Trim(EphemerisRecord::FromBytes(workingFile_).Name), "Massalia");  // record 20
  const std::string oneThread = ReadFile(eventFile_).value_or("");
  for (int threads : {3, 8}) {
    AsteroidSearchRequest rq = request_;
    rq.threads = threads;
    rq.outputFile = (folder_->path() / ("PRDEVENT." + std::to_string(threads))).string();
    rq.append = false;
    WriteFileAtomically(ResolvePath(kEphemerisFile), "");
    const AsteroidSearchResult r = SearchAsteroidsTycho2(rq);
    EXPECT_EQ(r.outcome, AsteroidSearchResult::Outcome::Completed) << threads;
    EXPECT_EQ(r.candidates, result_->candidates) << threads;
    EXPECT_TRUE(ReadFile(rq.outputFile).value_or("") == oneThread) << threads << " threads";
    EXPECT_TRUE(ReadFile(ResolvePath(kEphemerisFile)).value_or("") == workingFile_) << threads << " threads";
  }
}

TEST_F(SampleSearch, FindsThePinnedEvents) {
  struct Pin {
    const char* object;
    const char* star;
    const char* date;
    int hour;
    double minutes;
  } pins[] = {
      {"Pallas", "TYC 0000-32510-4", "2025 Feb 02", 10, 34.4},
      {"Parthenope", "HIP  13748", "2024 Dec 22", 21, 13.1},
      {"Victoria", "TYC 0000-74238-3", "2025 Feb 26", 18, 26.9},
      {"Hygiea", "TYC 0000-89546-4", "2025 Mar 14", 20, 56.7},
      {"Fortuna", "TYC 0000-91158-4", "2025 Mar 10", 13, 48.0},
      {"Psyche", "TYC 0000-33108-4", "2025 Apr 05", 2, 16.6},
  };
  for (const Pin& pin : pins) {
    const EventRecord* found = nullptr;
    for (const EventRecord& r : *records_)
      if (Trim(r.name) == pin.object && r.starID == pin.star) found = &r;
    ASSERT_NE(found, nullptr) << pin.object << " " << pin.star;
    EXPECT_EQ(found->dateText, pin.date) << pin.object;
    const double minutes = found->utHour * 60 + found->utMinutes, want = pin.hour * 60 + pin.minutes;
    EXPECT_NEAR(minutes, want, 0.5) << pin.object;
  }
}

// The time the status line names holds every event written: the days of the asteroids'
// ephemerides (2024 Dec 06 0h to 2025 Apr 05 0h TT) widened to the whole hour of (16)
// Psyche passing TYC 0000-33108-4 on 2025 April 5 at 2h 16.6m UT, found from the last day
// but after it.
TEST_F(SampleSearch, EveryEventLiesWithinTheTimeSearched) {
  EXPECT_EQ(SearchSpanText(result_->span), "2024 Dec 06 0h to 2025 Apr 05 3h TT");
  const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  for (const EventRecord& r : *records_) {
    const int y = static_cast<int>(Val(r.dateText.substr(0, 4)));
    const int m = static_cast<int>(months.find(r.dateText.substr(5, 3)) / 3 + 1);
    const double tt = JulianDayFromDate(y, m, static_cast<float>(Val(r.dateText.substr(9, 2)))) + r.T0 / 24 +
                      DeltaTSeconds(y, m, 15) / 86400.0;
    EXPECT_TRUE(result_->span.Holds(tt)) << r.name << " " << r.dateText << " " << r.T0;
  }
}

// The closest approach of the record's shadow path X(t), Y(t) against the minimum of the
// offsets BesselXY gives from the independent orbit's places at times around T0, with the
// record's star place.
TEST_F(SampleSearch, ShadowElementsAgreeWithTheOffsetsAtNearbyTimes) {
  for (const EventRecord& r : *records_) {
    auto pathDistance = [&](double t) {
      const double x = r.X0 + r.X1 * t + r.X2 * t * t, y = r.Y0 + r.Y1 * t + r.Y2 * t * t;
      return std::hypot(x, y);
    };
    double fromElements = 0;
    const double tMin = Minimise(pathDistance, -1, 1, fromElements);
    EXPECT_NEAR(tMin, 0, 0.01) << "T0 is the time of closest approach";

    const double D = JulianDayFromDate(static_cast<int>(Val(r.dateText.substr(0, 4))),
                                       1 + static_cast<int>(std::string("JanFebMarAprMayJunJulAugSepOctNovDec")
                                                                .find(r.dateText.substr(5, 3)) / 3),
                                       static_cast<float>(Val(r.dateText.substr(9, 2))));
    const double deltaT = DeltaTSeconds(static_cast<int>(Val(r.epochYear)), static_cast<int>(Val(r.epochMonth)), 15);
    const double tt0 = D + (r.T0 + deltaT / 3600) / 24;
    const double starRA = r.starRAHours * 15 / kDeg, starDec = r.starDecDegrees / kDeg;
    auto offsetDistance = [&](double hours) {
      const Vec g = Seen(r, tt0 + hours / 24, EarthAt(tt0 + hours / 24).earthBary);
      const double delta = Norm(g), ra = std::atan2(g.y, g.x), dec = std::asin(g.z / delta);
      float x, y;
      BesselXY(ra, starRA, dec, starDec, delta, x, y);
      return std::hypot(static_cast<double>(x), static_cast<double>(y));
    };
    double fromOffsets = 0;
    Minimise(offsetDistance, -0.5, 0.5, fromOffsets);
    EXPECT_NEAR(fromElements, fromOffsets, 0.01) << r.name << " " << r.starID;
  }
}

TEST_F(SampleSearch, EventsAgreeWithAnIndependentComputation) {
  double worstSeconds = 0, worstKm = 0, earthKm = 0;
  for (const EventRecord& r : *records_) {
    const StarRecord star = FindStar(r);
    double a = 0, b = 0;
    eraCal2jd(static_cast<int>(Val(r.dateText.substr(0, 4))),
              1 + static_cast<int>(std::string("JanFebMarAprMayJunJulAugSepOctNovDec").find(r.dateText.substr(5, 3)) / 3),
              static_cast<int>(Val(r.dateText.substr(9, 2))), &a, &b);
    const double D = a + b;
    const double deltaT = DeltaTSeconds(static_cast<int>(Val(r.epochYear)), static_cast<int>(Val(r.epochMonth)), 15);
    const double tt0 = D + (r.T0 + deltaT / 3600) / 24;

    // Closest approach of the shadow axis to the Earth's centre.
    auto geocentric = [&](double tt) { return AxisKm(r, star, tt, EarthAt(tt).earthBary); };
    double minKm = 0;
    const double ttMin = Minimise(geocentric, tt0 - 0.05, tt0 + 0.05, minKm);
    const double recordKm =
        std::hypot(static_cast<double>(r.X0), static_cast<double>(r.Y0)) * kEarthRadiusAUTest * kKm;
    EXPECT_NEAR((ttMin - tt0) * 86400, 0, 2.0) << r.name << " " << r.starID;
    EXPECT_NEAR(minKm, recordKm, 3.0) << r.name << " " << r.starID;
    worstSeconds = std::max(worstSeconds, std::fabs(ttMin - tt0) * 86400);
    worstKm = std::max(worstKm, std::fabs(minKm - recordKm));
    earthKm = std::max(earthKm, EarthDifferenceKm(tt0));
  }
  std::cout << "[ measured ] independent check: time of closest approach within " << worstSeconds
            << " s, its distance within " << worstKm << " km (the component's Earth differs from DE405's by up to "
            << earthKm << " km at these dates)\n";
}

// The display's track of each event (twelve days around it, from the record's elements)
// follows the asteroid's orbit as the independent integration has it. Elements moved
// straight along their 10-day changes strayed by up to some 300 km.
TEST_F(SampleSearch, TheDisplaysTrackFollowsTheOrbit) {
  EventFile file;
  std::string error;
  ASSERT_TRUE(file.Open(eventFile_, &error)) << error;
  ReadEventOptions options;
  options.ephemerides = &DisplayEphemerides();
  double worstKm = 0;
  for (int64_t n = 1; n <= file.RecordCount(); ++n) {
    CurrentEvent ev;
    ASSERT_EQ(ReadEvent(file, n, SelectionCriteria{}, options, ev).outcome, ReadOutcome::Accepted);
    ASSERT_TRUE(ev.HasTrack);
    const EventRecord& r = (*records_)[static_cast<size_t>(n - 1)];
    for (int d = -9; d <= 2; ++d) {
      const Vec g = Seen(r, ev.EventJD + d, EarthAt(ev.EventJD + d).earthBary);
      const double km = eraSeps(ev.TrackRA[d + 9], ev.TrackDec[d + 9], std::atan2(g.y, g.x), std::asin(g.z / Norm(g))) *
                        Norm(g) * kKm;
      EXPECT_LT(km, 10.0) << r.name << " day " << d;
      worstKm = std::max(worstKm, km);
    }
  }
  std::cout << "[ measured ] the display's tracks within " << worstKm << " km of the independent orbit\n";
}

// The display lays the record's shadow on the Earth with the star's declination of date
// and the sub-star longitude of date: every centre-line point it finds must lie under
// the shadow axis at some moment near that time.
TEST_F(SampleSearch, TheDisplaysCentreLineLiesUnderTheShadowAxis) {
  EventFile file;
  std::string error;
  ASSERT_TRUE(file.Open(eventFile_, &error)) << error;
  double worstKm = 0;
  int points = 0;
  for (int64_t n = 1; n <= file.RecordCount(); ++n) {
    CurrentEvent ev;
    ReadEventResult read = ReadEvent(file, n, SelectionCriteria{}, ReadEventOptions{}, ev);
    ASSERT_EQ(read.outcome, ReadOutcome::Accepted) << read.message;
    const EventRecord& r = (*records_)[static_cast<size_t>(n - 1)];
    const StarRecord star = FindStar(r);
    ShadowAxis axis{ev.X0, ev.Y0, ev.X1, ev.Y1, ev.X2, ev.Y2, ev.StarDecOfDate, ev.SubStarLongitude};
    const double deltaT = DeltaTSeconds(static_cast<int>(Val(r.epochYear)), static_cast<int>(Val(r.epochMonth)), 15);
    const double tt0 = ev.EventJD + (r.T0 + deltaT / 3600) / 24;
    for (double T = -1; T <= 1; T += 0.01) {
      double lat = 0, lon = 0;
      if (!CentreLinePoint(axis, T, lat, lon)) continue;
      // The site on the WGS84 ellipsoid, turned into the celestial frame by ERFA.
      auto site = [&](double tt) { return SiteAt(lon, lat, 0, tt, deltaT); };
      double km = 0;
      const double at = tt0 + T / 24;
      Minimise([&](double tt) { return AxisKm(r, star, tt, site(tt)); }, at - 0.003, at + 0.003, km);
      EXPECT_LT(km, 3.0) << r.name << " " << r.starID << " T " << T;
      worstKm = std::max(worstKm, km);
      ++points;
    }
  }
  EXPECT_GT(points, 50);
  std::cout << "[ measured ] " << points << " centre-line points of the display within " << worstKm
            << " km of the shadow axis\n";
}

}  // namespace
}  // namespace tarven
