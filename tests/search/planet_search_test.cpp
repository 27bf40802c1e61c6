// The planet search and its event refinement.
// - Real events of the sample data: Saturn and Titan occulting 28 Sgr (HIP 92111) on 1989
//   July 3, Titan and HIP 107569 on 2022 July 9, found by the search against the sample
//   Tycho-2 catalogue, each against an independent computation written here: the
//   system's barycentre and the Earth from JPL's DE405, the body's offset from the moon
//   tables, light time iterated in the barycentric frame, the star from the catalogue
//   with proper motion and parallax.
// - Completeness: stars placed on the geocentric tracks of the fast inner moons Io,
//   Mimas and Miranda at random times are all found, each once.
// - The settings of a planet, the bodies searched, the repeat memory and the duplicate
//   check, the stages of the refinement and the record of a moon.
#include "search/planet_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <chrono>
#include <thread>

#include "app/settings.h"
#include "common/files.h"
#include "common/text.h"
#include "components/astro_time.h"
#include "components/deltat.h"
#include "components/ephemerides.h"
#include "components/satellites.h"
#include "components/star_catalogue.h"
#include "elements/one_off.h"
#include "search/event_record.h"
#include "search/planet_event.h"
#include "search/search_helpers.h"
#include "support/decoded_events.h"
#include "support/de405_reference.h"
#include "support/independent_event.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::TempProgramFolder;
using testing::Vec;

constexpr double kAU = 149597870.7;

std::vector<EventRecord> ReadEvents(const std::string& path) {
  return testing::DecodeEvents(ReadFile(path).value_or(""));
}

int MoonOf(const EventRecord& r) { return r.form == EventForm::Moon ? r.moonNumber : 0; }

// 28 Sgr (HIP 92111) as the one-off star `id`: the place and proper motion of its catalogue
// record, V 5.8 and photographic 7.3.
OneOffStar OneOff28Sgr(const StarRecord& star, const char* id) {
  OneOffStar oneOff;
  oneOff.ID = id;
  oneOff.RA = star.RADegrees() / kSearchDegreesPerRadian;
  oneOff.Dec = star.DecDegrees() / kSearchDegreesPerRadian;
  oneOff.PMRA = static_cast<float>(star.PMRA / 3600 / kSearchDegreesPerRadian);
  oneOff.PMDec = static_cast<float>(star.PMDec / 3600 / kSearchDegreesPerRadian);
  oneOff.Mv = 5.8f;
  oneOff.Mp = 7.3f;
  return oneOff;
}

// The event's time (TT, Julian date) and its least distance (Earth radii) from the
// record's shadow elements.
void ClosestFromRecord(const EventRecord& r, double& tt, double& distance) {
  double best = 1e9, bestT = 0;
  for (int i = -2000; i <= 2000; ++i) {
    const double t = i * 0.0001;  // hours from T0
    const double x = r.X0 + r.X1 * t + r.X2 * t * t, y = r.Y0 + r.Y1 * t + r.Y2 * t * t;
    if (std::hypot(x, y) < best) best = std::hypot(x, y), bestT = t;
  }
  distance = best;
  // The record's date and T0 are UT; back to TT with the program's Delta T of the month.
  const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const int m = static_cast<int>(months.find(r.dateText.substr(5, 3)) / 3 + 1);
  const int y = static_cast<int>(Val(r.dateText.substr(0, 4)));
  const double date = JulianDayFromDate(y, m, static_cast<float>(Val(r.dateText.substr(9, 2))));
  tt = date + (r.T0 + bestT) / 24 + DeltaTSeconds(y, m, 15) / 86400.0;
}

// The body (moon 0: the planet's centre) seen from the Earth's centre at tt, AU:
// independently of the program's astronomy but for the moon tables' offsets.
Vec Geocentric(int planet, int moon, double tt) {
  JplEphemeris& de = testing::SampleDE405();
  double earth[6], bary[6], offset[3];
  EXPECT_TRUE(de.State(tt, 3, 12, earth));
  double tau = 0;
  Vec g;
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(de.State(tt - tau, planet, 12, bary));
    EXPECT_TRUE(SatelliteBarycentricOffset(tt - tau, planet, moon, offset));
    g = Vec{bary[0] - earth[0], bary[1] - earth[1], bary[2] - earth[2]} +
        (1 / kAU) * Vec{offset[0], offset[1], offset[2]};
    tau = testing::Norm(g) * testing::kLightDayPerAU;
  }
  return g;
}

// The distance (Earth radii) of the body's shadow axis from the Earth's centre at tt.
double AxisDistance(int planet, int moon, const StarRecord& star, double tt) {
  const Vec g = Geocentric(planet, moon, tt);
  const Vec u = testing::StarDirection(star, tt);
  return testing::Norm(g - testing::Dot(g, u) * u) * kAU / 6378;
}

class RealEvents : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempProgramFolder;
    for (const char* f : {"starcats/Tycho2.dat", "starcats/Tycho2.inx", "DeltaT.dat", "DeltaTA.dat"})
      folder_->CopyFromSample(f);
    OpenSatelliteTables(testing::SampleData("planets/Satellites.dat"));
    SetPreferredEphemeris(&testing::SampleDE405());  // as the program with its DE405 file open
    PutINIValue("Saturn", "MagLimit", "8");
    PutINIValue("Saturn", "Moons", "000001");  // Titan
    events_ = new std::vector<EventRecord>;
    for (auto [y1, m1, d1, y2, m2, d2] : {std::array<int, 6>{1989, 7, 2, 1989, 7, 4}, {2022, 7, 8, 2022, 7, 10}}) {
      PlanetSearchRequest rq;
      rq.firstPlanet = rq.lastPlanet = 6;
      rq.outputFile = (folder_->path() / "SATURN.PLA").string();
      rq.searchStartJD = JulianDayFromDate(y1, m1, static_cast<float>(d1));
      rq.searchEndJD = JulianDayFromDate(y2, m2, static_cast<float>(d2));
      rq.showMessages = false;
      const PlanetSearchResult r = SearchPlanetsTycho2(rq, true, false);
      EXPECT_EQ(r.outcome, PlanetSearchResult::Outcome::Completed) << r.message;
    }
    *events_ = ReadEvents((folder_->path() / "SATURN.PLA").string());
  }
  static void TearDownTestSuite() {
    SetPreferredEphemeris(nullptr);
    ResetSatelliteTables();
    delete events_;
    delete folder_;
  }
  void SetUp() override { SetProgramFolder(folder_->path()); }

  static TempProgramFolder* folder_;
  static std::vector<EventRecord>* events_;
};
TempProgramFolder* RealEvents::folder_ = nullptr;
std::vector<EventRecord>* RealEvents::events_ = nullptr;

TEST_F(RealEvents, SaturnAndTitanOccultingStarsAgreeWithAnIndependentComputation) {
  const struct {
    const char* date;
    int moon;
    const char* star;
    double hourFrom, hourTo;  // UT
  } kEvents[] = {
      {"1989 Jul 03", 0, "HIP  92111", 7.4, 8.0},   // Saturn and 28 Sgr
      {"1989 Jul 03", 6, "HIP  92111", 22.5, 22.9},  // Titan and 28 Sgr (observed 22:39-22:45)
      {"2022 Jul 09", 6, "HIP 107569", 9.0, 10.5},   // Titan and HIP 107569
  };
  for (const auto& e : kEvents) {
    SCOPED_TRACE(std::string(e.date) + " " + e.star + " moon " + std::to_string(e.moon));
    const EventRecord* found = nullptr;
    for (const EventRecord& r : *events_)
      if (r.dateText == e.date && Trim(r.starID) == e.star && MoonOf(r) == e.moon) found = &r;
    ASSERT_NE(found, nullptr);
    EXPECT_GE(found->T0, e.hourFrom);
    EXPECT_LE(found->T0, e.hourTo);
    double tt = 0, distance = 0;
    ClosestFromRecord(*found, tt, distance);
    const StarRecord star = testing::FindStar(*found);
    double best = 0;
    const double truth = testing::Minimise(
        [&](double t) { return AxisDistance(6, e.moon, star, t); }, tt - 0.01, tt + 0.01, best);
    std::cout << "[ measured ] " << e.star << " moon " << e.moon << ": time " << (tt - truth) * 86400
              << " s, distance " << distance - best << " Earth radii from the independent computation (least "
              << best << ")\n";
    EXPECT_LT(std::fabs(tt - truth) * 86400, 10);
    EXPECT_LT(std::fabs(distance - best), 0.01);
  }
}


// A search started at a day with a fraction (the day box takes one; the planet searches
// step their days from that instant): the events are written at their true date and UT,
// those of the same search started at 0h, and agree with the independent computation.
TEST_F(RealEvents, AStartDayWithAFractionWritesTheEventsAtTheirTrueDateAndTime) {
  for (const float startDay : {2.25f, 2.5f, 2.75f}) {
    SCOPED_TRACE("1989 July " + std::to_string(startDay));
    const std::filesystem::path file = folder_->path() / "FRACTION.PLA";
    std::filesystem::remove(file);
    PlanetSearchRequest rq;
    rq.firstPlanet = rq.lastPlanet = 6;
    rq.outputFile = file.string();
    rq.searchStartJD = JulianDayFromDate(1989, 7, startDay);
    rq.searchEndJD = JulianDayFromDate(1989, 7, 4.0f);
    rq.showMessages = false;
    const PlanetSearchResult r = SearchPlanetsTycho2(rq, true, false);
    ASSERT_EQ(r.outcome, PlanetSearchResult::Outcome::Completed) << r.message;
    const std::vector<EventRecord> events = ReadEvents(file.string());
    ASSERT_EQ(events.size(), 2u);  // Saturn and Titan with 28 Sgr, both on July 3
    for (const EventRecord& e : events) {
      const EventRecord* whole = nullptr;
      for (const EventRecord& w : *events_)
        if (w.starID == e.starID && MoonOf(w) == MoonOf(e) && w.dateText.starts_with("1989")) whole = &w;
      ASSERT_NE(whole, nullptr) << e.starID;
      EXPECT_EQ(e.dateText, whole->dateText);
      EXPECT_EQ(e.utHour, whole->utHour);
      EXPECT_NEAR(e.T0, whole->T0, 1.0 / 3600);
      double tt = 0, distance = 0;
      ClosestFromRecord(e, tt, distance);
      const StarRecord star = testing::FindStar(e);
      double best = 0;
      const double truth = testing::Minimise(
          [&](double t) { return AxisDistance(6, MoonOf(e), star, t); }, tt - 0.01, tt + 0.01, best);
      EXPECT_LT(std::fabs(tt - truth) * 86400, 10);
    }
  }
}

TEST_F(RealEvents, ThePPMAndOneOffFormsFindTheSameEvents) {
  // 28 Sgr is in the sample PPM zones (to V 7.5) and may be given as the one-off star.
  for (const char* f : {"starcats"}) folder_->CopyFromSample(f);
  std::vector<EventRecord> tycho;
  for (const EventRecord& r : *events_)
    if (Trim(r.starID) == "HIP  92111") tycho.push_back(r);
  ASSERT_EQ(tycho.size(), 2u);
  const StarRecord star = testing::FindStar(tycho[0]);
  OneOffStar oneOff = OneOff28Sgr(star, " 28 Sgr ");
  oneOff.Parallax = static_cast<float>(star.Parallax / 10000.0 / 3600 / kSearchDegreesPerRadian);
  for (bool ppm : {true, false}) {
    SCOPED_TRACE(ppm ? "PPM" : "one-off");
    PlanetSearchRequest rq;
    rq.firstPlanet = rq.lastPlanet = 6;
    rq.outputFile = (folder_->path() / (ppm ? "PPM.PLA" : "ONEOFF.PLA")).string();
    rq.searchStartJD = JulianDayFromDate(1989, 7, 1);
    rq.searchEndJD = JulianDayFromDate(1989, 7, 5);
    rq.showMessages = false;
    struct Captions : SearchProgress {
      std::set<std::string> stars, files;
      void SetCurrentStar(const std::string& text) override { stars.insert(text); }
      void SetCurrentFile(const std::string& text) override { files.insert(text); }
    } progress;
    const PlanetSearchResult r = ppm ? SearchPlanetsPPM(rq, &progress) : SearchPlanetsOneOff(rq, oneOff, &progress);
    ASSERT_EQ(r.outcome, PlanetSearchResult::Outcome::Completed) << r.message;
    // The window shows the PPM numbers and zone files read; the one-off star has neither.
    EXPECT_EQ(progress.stars.empty(), !ppm);
    EXPECT_EQ(progress.files.empty(), !ppm);
    for (const std::string& f : progress.files) {
      EXPECT_TRUE(f.starts_with("ppm") && f.ends_with("ppm400  ")) << f;
    }
    std::vector<EventRecord> events;
    // (The PPM search finds fainter stars too: 28 Sgr is the one brighter than 6.)
    for (const EventRecord& e : ReadEvents(rq.outputFile))
      if (!ppm || e.starMv < 6) events.push_back(e);
    // Each once: the one-off star, with no repeat memory, is handed over on several days.
    ASSERT_EQ(events.size(), 2u);
    if (!ppm) {
      EXPECT_GE(r.duplicatesDropped, 1);
    }
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(MoonOf(events[i]), MoonOf(tycho[i]));
      EXPECT_EQ(events[i].dateText, tycho[i].dateText);
      // The PPM places are rounded to 1 ms of time (some 90 km at Saturn).
      EXPECT_NEAR(events[i].T0, tycho[i].T0, (ppm ? 10.0 : 0.5) / 3600);
      EXPECT_EQ(events[i].starID.substr(0, 3), ppm ? "PPM" : "28 ");
      EXPECT_NEAR(events[i].starMp, ppm ? 90 : 7.3, 0.01);
    }
  }
}

// Two searches, the second from the day after the first one's end date, write to one
// event file what one search over both spans writes, each event once, whatever the first
// one's start fraction, in the Tycho-2 and the one-off forms: each writes the events of its
// own time, from its start to the end of its end date (the time it names), and no other.
// Saturn's occultation of 28 Sgr on 1989 July 3 at 7h 39m UT was written by a search
// ending July 2 as well (refined from its last day), and by one starting July 4 (from its
// first).
TEST_F(RealEvents, ConsecutiveSearchesWriteEveryEventOnce) {
  PutINIValue("Saturn", "Moons", "11111111");
  const EventRecord* saturn = nullptr;
  for (const EventRecord& r : *events_)
    if (Trim(r.starID) == "HIP  92111" && MoonOf(r) == 0) saturn = &r;
  ASSERT_NE(saturn, nullptr);
  const StarRecord star = testing::FindStar(*saturn);
  const OneOffStar oneOff = OneOff28Sgr(star, "28 Sgr");
  auto search = [&](bool oneOffForm, double start, double end, const char* file) {
    PlanetSearchRequest rq;
    rq.firstPlanet = rq.lastPlanet = 6;
    rq.outputFile = (folder_->path() / file).string();
    rq.searchStartJD = start;
    rq.searchEndJD = end;
    rq.showMessages = false;
    const PlanetSearchResult r = oneOffForm ? SearchPlanetsOneOff(rq, oneOff) : SearchPlanetsTycho2(rq, true, false);
    EXPECT_EQ(r.outcome, PlanetSearchResult::Outcome::Completed) << r.message;
    return r;
  };
  auto byTime = [](std::vector<EventRecord> events) {
    std::sort(events.begin(), events.end(), [](const EventRecord& a, const EventRecord& b) {
      return std::make_pair(a.dateText, a.T0) < std::make_pair(b.dateText, b.T0);
    });
    return events;
  };
  const double july3 = JulianDayFromDate(1989, 7, 3), july5 = JulianDayFromDate(1989, 7, 5);
  for (const bool oneOffForm : {false, true}) {
    for (const float fraction : {0.0f, 0.25f, 0.5f, 0.75f}) {
      SCOPED_TRACE(std::string(oneOffForm ? "one-off" : "Tycho-2") + " from June " + FixedField(28 + fraction, 2, 5));
      const double start = JulianDayFromDate(1989, 6, 28 + fraction);
      std::filesystem::remove(folder_->path() / "SEAMS.PLA");
      std::filesystem::remove(folder_->path() / "WHOLE.PLA");
      const PlanetSearchResult first = search(oneOffForm, start, july3 - 1, "SEAMS.PLA");
      const PlanetSearchResult second = search(oneOffForm, july3, july5, "SEAMS.PLA");
      const PlanetSearchResult whole = search(oneOffForm, start, july5, "WHOLE.PLA");
      EXPECT_EQ(first.span.fromJD, start);
      EXPECT_EQ(first.span.toJD, july3);
      EXPECT_EQ(first.eventsWritten, 0);
      const std::vector<EventRecord> parts = byTime(ReadEvents((folder_->path() / "SEAMS.PLA").string()));
      const std::vector<EventRecord> all = byTime(ReadEvents((folder_->path() / "WHOLE.PLA").string()));
      EXPECT_EQ(static_cast<size_t>(second.eventsWritten), parts.size());
      ASSERT_EQ(parts.size(), all.size());
      ASSERT_GE(parts.size(), 2u);  // Saturn and Titan with 28 Sgr
      int saturns = 0;
      for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].starID, all[i].starID);
        EXPECT_EQ(MoonOf(parts[i]), MoonOf(all[i]));
        EXPECT_EQ(parts[i].dateText, all[i].dateText);
        EXPECT_NEAR(parts[i].T0, all[i].T0, 1.0 / 3600) << parts[i].starID;
        saturns += MoonOf(parts[i]) == 0 && parts[i].dateText == saturn->dateText &&
                   std::fabs(parts[i].T0 - saturn->T0) < 1.0 / 60;
      }
      EXPECT_EQ(saturns, 1);
    }
    // From July 4: the time it names begins then, and the event of July 3 is not its own.
    std::filesystem::remove(folder_->path() / "JULY4.PLA");
    const PlanetSearchResult july4 = search(oneOffForm, july3 + 1, july5, "JULY4.PLA");
    EXPECT_EQ(SearchSpanText(july4.span), "1989 Jul 04 0h to 1989 Jul 06 0h TT");
    for (const EventRecord& e : ReadEvents((folder_->path() / "JULY4.PLA").string()))
      EXPECT_NE(e.dateText, "1989 Jul 03") << e.starID << " " << e.T0;
  }
  PutINIValue("Saturn", "Moons", "000001");
}

// ---------------------------------------------------------------------------------------
// Searches on catalogues made for the test.

// The body's place as the search takes it (the planet plus the satellite component's
// offset), radians, at tt.
void BodyPlace(int planet, int moon, double tt, double& ra, double& dec, double& distance) {
  PlanetEphemeris(tt, static_cast<float>(planet), 0, 2, 0, ra, dec, distance);
  std::string name;
  int16_t diameter;
  float dRA = 0, dDec = 0, f1, f2, magnitude, f4;
  SatelliteOffset(tt, -1, planet, moon, name, diameter, dRA, dDec, f1, f2, magnitude, f4);
  ra += dRA;
  dec += dDec;
}

struct PlacedStar {
  int planet, moon;
  double tt;        // when the body passes it
  double offsetEr;  // northward offset from the body's place then, Earth radii
  int32_t number;
};

class SyntheticPlanetSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.CopyFromSample("DeltaT.dat");
    folder_.CopyFromSample("DeltaTA.dat");
    std::filesystem::create_directories(folder_.path() / "starcats");
    OpenSatelliteTables(testing::SampleData("planets/Satellites.dat"));
    SetPreferredEphemeris(&testing::SampleDE405());
  }
  void TearDown() override {
    SetPreferredEphemeris(nullptr);
    ResetSatelliteTables();
  }

  StarRecord MakeStar(const PlacedStar& s) const {
    double ra, dec, distance;
    BodyPlace(s.planet, s.moon, s.tt, ra, dec, distance);
    dec += s.offsetEr * kEarthRadiusAU / distance;
    StarRecord star;
    star.RA = StarRecord::EncodeRA(ra * kSearchDegreesPerRadian);
    star.Dec = StarRecord::EncodeDec(dec * kSearchDegreesPerRadian);
    star.MagV = 900;
    star.MagB = 950;
    star.Flags = 8;
    star.StarNumber = s.number;
    return star;
  }

  // Four stars each on the paths of Jupiter and Saturn from `start` on, and 3,000 stars of the
  // equator: in the catalogue's order, Jupiter's stars first in the file, then those of the
  // equator, then Saturn's.
  std::vector<StarRecord> JupiterEquatorAndSaturnStars(double start) const {
    std::vector<StarRecord> stars;
    for (int i = 0; i < 4; ++i) {
      stars.push_back(MakeStar({5, 0, start + 0.5 + i, 0.1, i + 1}));
      stars.push_back(MakeStar({6, 0, start + 0.5 + i, 0.1, i + 11}));
    }
    for (int i = 0; i < 3000; ++i) {
      StarRecord s;
      s.RA = StarRecord::EncodeRA(0.06 * i + 0.01);
      s.Dec = StarRecord::EncodeDec(0.5);
      s.MagV = s.MagB = 900;
      s.Flags = 8;
      s.StarNumber = 1000 + i;
      stars.push_back(s);
    }
    SortStarsForCatalogue(stars);
    return stars;
  }

  void WriteCatalogue(const std::vector<PlacedStar>& placed) {
    std::vector<StarRecord> stars;
    for (const PlacedStar& s : placed) stars.push_back(MakeStar(s));
    SortStarsForCatalogue(stars);
    std::string error;
    ASSERT_TRUE(WriteStarCatalogue(folder_.path() / "starcats" / "Tycho2.dat",
                                   folder_.path() / "starcats" / "Tycho2.inx", stars, &error))
        << error;
  }

  PlanetSearchRequest Request(int first, int last, double startJD, double endJD) const {
    PlanetSearchRequest rq;
    rq.firstPlanet = static_cast<int16_t>(first);
    rq.lastPlanet = static_cast<int16_t>(last);
    rq.outputFile = (folder_.path() / "PRDEVENT.PLA").string();
    rq.searchStartJD = startJD;
    rq.searchEndJD = endJD;
    rq.showMessages = false;
    rq.abort = &abort_;
    return rq;
  }

  std::vector<EventRecord> Events() const { return ReadEvents((folder_.path() / "PRDEVENT.PLA").string()); }

  // The record's T0 as TT, Julian date.
  static double EventTT(const EventRecord& r) {
    double tt = 0, distance = 0;
    ClosestFromRecord(r, tt, distance);
    return tt;
  }

  TempProgramFolder folder_;
  mutable std::atomic<bool> abort_{false};
};

TEST_F(SyntheticPlanetSearch, StarsOnTheTracksOfFastInnerMoonsAreAllFoundOnce) {
  // Io (period 1.77 days), Mimas (0.94) and Miranda (1.41) turn through 200 to 380
  // degrees of their orbits in a day: a straight track from one day's place to the next
  // would miss most of the stars they pass.
  const double start = JulianDayFromDate(2024, 3, 1), days = 12;
  std::mt19937 random(16);
  std::uniform_real_distribution<double> when(start + 0.3, start + days - 0.3), offset(-0.5, 0.5);
  std::vector<PlacedStar> placed;
  int32_t number = 1;
  for (auto [planet, moon] : {std::pair{5, 1}, {6, 1}, {7, 5}})
    for (int i = 0; i < 12; ++i) placed.push_back({planet, moon, when(random), offset(random), number++});
  WriteCatalogue(placed);
  PutINIValue("Jupiter", "Moons", "1");
  PutINIValue("Saturn", "Moons", "1");
  PutINIValue("Uranus", "Moons", "00001");
  PlanetSearchRequest rq = Request(5, 7, start, start + days);
  rq.includePlanet = false;
  const PlanetSearchResult result = SearchPlanetsTycho2(rq, true, false);
  ASSERT_EQ(result.outcome, PlanetSearchResult::Outcome::Completed) << result.message;
  const std::vector<EventRecord> events = Events();
  EXPECT_EQ(events.size(), placed.size());
  for (const PlacedStar& s : placed) {
    const std::string id = StarIdentifierText(8, s.number);
    int found = 0;
    for (const EventRecord& r : events) {
      if (Trim(r.starID) != Trim(id)) continue;
      ++found;
      EXPECT_EQ(r.planetDigit, s.planet) << id;
      EXPECT_EQ(MoonOf(r), s.moon) << id;
      EXPECT_LT(std::fabs(EventTT(r) - s.tt) * 86400, 120) << id;  // the star lies off the track's normal
    }
    EXPECT_EQ(found, 1) << SatelliteName(s.planet, s.moon) << " star " << id << " at JD " << s.tt;
  }
}


TEST_F(SyntheticPlanetSearch, AbortStopsTheSearchAndKeepsTheRecordsWritten) {
  const double start = JulianDayFromDate(2024, 3, 1);
  std::vector<PlacedStar> placed;
  for (int i = 0; i < 8; ++i) placed.push_back({5, 1, start + 0.5 + i, 0.1, i + 1});
  WriteCatalogue(placed);
  PutINIValue("Jupiter", "Moons", "1");
  // The abort is pressed when the second event is listed.
  struct AbortOnSecond : SearchProgress {
    std::atomic<bool>* abort = nullptr;
    int found = 0;
    std::string caption;
    void AddFound(const std::string&) override {
      if (++found == 2) *abort = true;
    }
    void SetEventsCaption(const std::string& text) override { caption = text; }
  } progress;
  progress.abort = &abort_;
  PlanetSearchRequest rq = Request(5, 5, start, start + 9);
  rq.includePlanet = false;
  const PlanetSearchResult r = SearchPlanetsTycho2(rq, true, false, &progress);
  EXPECT_EQ(r.outcome, PlanetSearchResult::Outcome::Aborted);
  EXPECT_EQ(r.eventsWritten, 2);
  EXPECT_EQ(Events().size(), 2u);
  EXPECT_EQ(progress.caption, "Events found for : Jupiter");
}

// A catalogue copied over in place while the search reads it, as a copy over it does (the
// same file cut and written anew): other stars of its length, or a shorter file. The search
// read Saturn's stars, after Jupiter's, from the other stars under the index checked when it
// began, without a word, or died of its mapping reaching past the shorter file's end. Every
// star read is the catalogue's as the search began: the search stops where it reads the
// catalogue after the copy, naming it, keeps the events it wrote, and its status line says
// why it stopped. Each search runs in a child process, whose end the test reads.
TEST_F(SyntheticPlanetSearch, ACatalogueCopiedOverWhileTheSearchReadsItStopsItNamingTheCatalogue) {
  const double start = JulianDayFromDate(2024, 3, 1);
  const std::vector<StarRecord> stars = JupiterEquatorAndSaturnStars(start);
  std::vector<StarRecord> renumbered = stars;
  for (StarRecord& s : renumbered) s.StarNumber += 100;
  const struct {
    const char* what;
    std::vector<StarRecord> stars;
  } cases[] = {{"other stars, the same length", renumbered},
               {"shorter", std::vector<StarRecord>(stars.begin(), stars.begin() + 10)}};
  const std::filesystem::path file = folder_.path() / "starcats" / "Tycho2.dat";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    ASSERT_TRUE(WriteStarCatalogue(file, folder_.path() / "starcats" / "Tycho2.inx", stars, &error)) << error;
    std::filesystem::remove(folder_.path() / "PRDEVENT.PLA");
    // Written over when Jupiter's first event is listed.
    struct CopyOnFirst : SearchProgress {
      std::filesystem::path file;
      std::string bytes;
      int found = 0;
      void AddFound(const std::string&) override {
        if (++found > 1) return;
        const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
        ::close(fd);
      }
    } progress;
    progress.file = file;
    progress.bytes.resize(c.stars.size() * kStarRecordLength);
    for (size_t i = 0; i < c.stars.size(); ++i)
      c.stars[i].ToBytes(reinterpret_cast<unsigned char*>(progress.bytes.data()) + i * kStarRecordLength);
    PlanetSearchRequest rq = Request(5, 6, start, start + 5);
    rq.includeMoons = false;
    EXPECT_EXIT(
        {
          const PlanetSearchResult r = SearchPlanetsTycho2(rq, true, false, &progress);
          std::string ids;
          for (const EventRecord& e : Events()) ids += Trim(e.starID) + ";";
          const std::string summary = SearchSummary(r.outcome, r.eventsWritten, r.fileKept ? rq.outputFile : "",
                                                    "event", &r.span, r.catalogueChanged);
          std::fprintf(stderr, "%s\n%s\n%s\n", r.message.c_str(), ids.c_str(), summary.c_str());
          const bool stopped = r.outcome == PlanetSearchResult::Outcome::Failed && r.catalogueChanged &&
                               r.message.find("Tycho2.dat has changed since the search began") != std::string::npos;
          const std::string jupiter = [] {
            std::string all;
            for (int i = 1; i <= 4; ++i) all += Trim(StarIdentifierText(8, i)) + ";";
            return all;
          }();
          std::exit(stopped && r.eventsWritten == 4 && ids == jupiter &&
                            summary ==
                                "Search stopped: the star catalogue has changed since the search began. 4 events "
                                "written to PRDEVENT.PLA."
                        ? 0
                        : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

// What changes a catalogue's status or time and leaves its bytes as they were, while the
// search reads it: new permissions, its time set to itself (a backup that puts the time back),
// a new time (touch), the same bytes copied over it, or renamed over it. The search read the
// bytes it began with and stopped, saying another file had been put in place: it goes on, and
// writes every event, as the search of an untouched catalogue does.
TEST_F(SyntheticPlanetSearch, ACatalogueWhoseBytesStayAsTheyWereDoesNotStopTheSearch) {
  const double start = JulianDayFromDate(2024, 3, 1);
  const std::vector<StarRecord> stars = JupiterEquatorAndSaturnStars(start);
  const auto setTime = [](const std::filesystem::path& path, timespec time) {
    struct timespec times[2] = {{0, UTIME_OMIT}, time};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) std::abort();
  };
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path&, const std::string&)> change;
  } cases[] = {
      {"nothing", [](const std::filesystem::path&, const std::string&) {}},
      {"chmod 600", [](const std::filesystem::path& p, const std::string&) {
         std::filesystem::permissions(p, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                      std::filesystem::perm_options::replace);
       }},
      {"its time set to itself", [&](const std::filesystem::path& p, const std::string&) {
         struct stat st {};
         if (::stat(p.c_str(), &st) != 0) std::abort();
         setTime(p, st.st_mtim);
       }},
      {"a new time", [&](const std::filesystem::path& p, const std::string&) { setTime(p, {2000000000, 0}); }},
      {"the same bytes copied over it", [](const std::filesystem::path& p, const std::string& bytes) {
         const int fd = ::open(p.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
         if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
         ::close(fd);
       }},
      {"the same bytes renamed over it", [](const std::filesystem::path& p, const std::string& bytes) {
         if (!WriteFileAtomically(p, bytes)) std::abort();
       }},
  };
  // Each case in a program folder of its own, its catalogue written first: searched at once
  // (its last change within the tick of the file system's clock), and once the tick lies
  // behind, where the catalogue's state tells every write.
  std::vector<std::filesystem::path> folders;
  for (size_t k = 0; k < 2 * std::size(cases); ++k) {
    folders.push_back(folder_.path() / ("case" + std::to_string(k)));
    std::filesystem::create_directories(folders.back() / "starcats");
    for (const char* f : {"DeltaT.dat", "DeltaTA.dat"})
      std::filesystem::copy_file(folder_.path() / f, folders.back() / f);
    std::string error;
    ASSERT_TRUE(WriteStarCatalogue(folders.back() / "starcats" / "Tycho2.dat",
                                   folders.back() / "starcats" / "Tycho2.inx", stars, &error))
        << error;
  }
  std::string expected;
  for (size_t k = 0; k < folders.size(); ++k) {
    const auto& c = cases[k % std::size(cases)];
    const bool settled = k >= std::size(cases);
    SCOPED_TRACE(std::string(c.what) + (settled ? ", the catalogue's state telling every write" : ", within the tick"));
    const std::filesystem::path file = folders[k] / "starcats" / "Tycho2.dat";
    if (settled)
      while (!ChangesShowAfter(StateOf(file), FileClockNow()))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SetProgramFolder(folders[k]);
    // Changed when Jupiter's first event is listed.
    struct ChangeOnFirst : SearchProgress {
      std::function<void()> change;
      int found = 0;
      void AddFound(const std::string&) override {
        if (++found == 1) change();
      }
    } progress;
    const std::string bytes = ReadFile(file).value();
    progress.change = [&] { c.change(file, bytes); };
    PlanetSearchRequest rq = Request(5, 6, start, start + 5);
    rq.includeMoons = false;
    rq.outputFile = (folders[k] / "PRDEVENT.PLA").string();
    const PlanetSearchResult r = SearchPlanetsTycho2(rq, true, false, &progress);
    EXPECT_EQ(r.outcome, PlanetSearchResult::Outcome::Completed) << r.message;
    EXPECT_FALSE(r.catalogueChanged);
    EXPECT_EQ(r.eventsWritten, 8);
    const std::string written = ReadFile(rq.outputFile).value_or("");
    if (expected.empty()) expected = written;
    EXPECT_EQ(written, expected);  // byte for byte the search of the untouched catalogue
  }
  SetProgramFolder(folder_.path());
}

// Started at 18h of a day, the search covers the end date whole (to 0h after it) and
// writes the events of that time only: one before the start, refined from its first day,
// or after the end date, refined from its last day, is left to the search of its own
// time; the time the search names is that time. An end day with a fraction, which the
// window takes, ends the time searched at 0h after its date as well, not a day after the
// instant: the search of the next date writes the events of its first hours.
TEST_F(SyntheticPlanetSearch, TheEndDateIsSearchedWholeAndOnlyTheEventsOfTheTimeSearchedAreWritten) {
  const double day = JulianDayFromDate(2024, 3, 1);  // 0h
  WriteCatalogue({{5, 0, day + 0.75 - 0.1, 0.1, 1},     // before the start, 2024 Mar 1 18h
                  {5, 0, day + 0.75 + 0.01, 0.1, 2},    // just after it
                  {5, 0, day + 2.5, 0.1, 3},            // within
                  {5, 0, day + 3 + 20.0 / 24, 0.1, 4},  // the end date, Mar 4, after 18h
                  {5, 0, day + 3.99, 0.1, 5},           // just before its end
                  {5, 0, day + 4.1, 0.1, 6}});          // the next date
  PutINIValue("Jupiter", "Moons", "0");
  for (const double endFraction : {0.0, 0.6}) {
    SCOPED_TRACE("the end day + " + FixedField(endFraction, 1, 3));
    std::filesystem::remove(folder_.path() / "PRDEVENT.PLA");
    const PlanetSearchRequest rq = Request(5, 5, day + 0.75, day + 3 + endFraction);
    const PlanetSearchResult r = SearchPlanetsTycho2(rq, true, false);
    ASSERT_EQ(r.outcome, PlanetSearchResult::Outcome::Completed) << r.message;
    EXPECT_EQ(SearchSpanText(r.span), "2024 Mar 01 18h to 2024 Mar 05 0h TT");
    const std::vector<EventRecord> events = Events();
    ASSERT_EQ(events.size(), 4u);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Trim(events[static_cast<size_t>(i)].starID), Trim(StarIdentifierText(8, i + 2)));
    for (const EventRecord& e : events) EXPECT_TRUE(r.span.Holds(EventTT(e))) << e.starID;
  }
}

// The one-off star's search writes the events within its Earth radii (ExtraMissDistance
// the number less 1, to 100), and reads every star they may hold: Mars, 0.64 AU away at
// its opposition of 2025 January, passes a star 60 Earth radii off 0.0040 radian from it,
// outside the box of 0.001 radian of right ascension and 0.002 of declination about its
// path that the day once took whatever the limit, and the search wrote nothing. Each
// star, up to 95 Earth radii off on either side, gives its event.
TEST_F(SyntheticPlanetSearch, TheOneOffStarsSearchWritesEveryEventWithinItsEarthRadii) {
  const double day = JulianDayFromDate(2025, 1, 16);
  for (const double offset : {-95.0, -60.0, -5.0, 5.0, 30.0, 60.0, 95.0}) {
    SCOPED_TRACE(offset);
    std::filesystem::remove(folder_.path() / "PRDEVENT.PLA");
    const StarRecord placed = MakeStar({4, 0, day + 0.4, offset, 1});
    OneOffStar star;
    star.ID = "MARS TEST";
    star.RA = placed.RADegrees() / kSearchDegreesPerRadian;
    star.Dec = placed.DecDegrees() / kSearchDegreesPerRadian;
    star.Mv = 6;
    star.Mp = 6.5f;
    PlanetSearchRequest rq = Request(4, 4, day - 1, day + 1);
    rq.includeMoons = false;
    rq.extraMissDistance = 99;  // "Output elements for events within 100 Earth radii"
    const PlanetSearchResult r = SearchPlanetsOneOff(rq, star);
    ASSERT_EQ(r.outcome, PlanetSearchResult::Outcome::Completed) << r.message;
    const std::vector<EventRecord> events = Events();
    EXPECT_EQ(events.size(), 1u);
    if (events.size() != 1) continue;
    double tt = 0, distance = 0;
    ClosestFromRecord(events[0], tt, distance);
    // The star lies north of the planet, whose path runs a little across the parallel: the
    // least distance and its time are those of a star 5 Earth radii off, in proportion.
    std::cout << "[ measured ] " << offset << " Earth radii north: " << FixedField(distance, 3, 7) << " at "
              << FixedField((tt - day - 0.4) * 24, 3, 6) << " h\n";
    EXPECT_NEAR(distance / std::fabs(offset), 0.9758, 0.001);
    EXPECT_NEAR((tt - day - 0.4) * 24 / offset, 0.04998, 0.001);
  }
}

// The PPM zones are not in the folder: the search stops on its first day, at the first
// zone it reads, naming it; it had not begun, and makes no event file. A file that was
// there is left as it was.
TEST_F(SyntheticPlanetSearch, ASearchStoppedOnItsFirstDayMakesNoEventFile) {
  const double day = JulianDayFromDate(2024, 3, 1);
  const std::filesystem::path out = folder_.path() / "PRDEVENT.PLA";
  PlanetSearchRequest rq = Request(5, 5, day, day + 3);
  rq.includeMoons = false;
  for (const bool there : {false, true}) {
    if (there) {
      ASSERT_TRUE(WriteFileAtomically(out, "kept"));
    }
    const PlanetSearchResult r = SearchPlanetsPPM(rq);
    EXPECT_EQ(r.outcome, PlanetSearchResult::Outcome::Failed);
    EXPECT_NE(r.message.find("ppm"), std::string::npos) << r.message;
    EXPECT_EQ(r.fileKept, there);
    if (there) {
      EXPECT_EQ(ReadFile(out), std::optional<std::string>("kept"));
    } else {
      EXPECT_FALSE(std::filesystem::exists(out));
    }
  }
}

TEST_F(SyntheticPlanetSearch, SearchAllStepsEveryPlanetButTheEarthInTurnInEachForm) {
  // One star on the track of Mars; every planet (its moons would pass the star too).
  const double start = JulianDayFromDate(2024, 3, 1);
  const PlacedStar mars{4, 0, start + 0.6, 0.1, 7};
  WriteCatalogue({mars});
  const StarRecord record = MakeStar(mars);
  OneOffStar star;
  star.ID = "MARS STAR";
  star.RA = record.RADegrees() / kSearchDegreesPerRadian;
  star.Dec = record.DecDegrees() / kSearchDegreesPerRadian;
  star.Mv = 9;
  star.Mp = 9.5f;
  // What the window is told, in order.
  struct Recorder : SearchProgress {
    std::vector<std::string> seen;
    void ClearFound() override { seen.push_back("(cleared)"); }
    void SetEventsCaption(const std::string& text) override { seen.push_back(text); }
    void AddFound(const std::string& line) override { seen.push_back(line.substr(0, 10)); }
  };
  for (bool oneOff : {false, true}) {
    SCOPED_TRACE(oneOff ? "one-off" : "Tycho-2");
    std::filesystem::remove(folder_.path() / "PRDEVENT.PLA");
    Recorder progress;
    PlanetSearchRequest rq = Request(1, 9, start, start + 1);
    rq.includeMoons = false;
    const PlanetSearchResult r =
        oneOff ? SearchPlanetsOneOff(rq, star, &progress) : SearchPlanetsTycho2(rq, true, false, &progress);
    ASSERT_EQ(r.outcome, PlanetSearchResult::Outcome::Completed) << r.message;
    EXPECT_EQ(r.planetsSearched, 8);
    std::vector<std::string> expected;
    for (const char* name : {"Mercury", "Venus  ", "Mars   ", "Jupiter", "Saturn ", "Uranus ", "Neptune", "Pluto  "}) {
      expected.push_back("(cleared)");
      expected.push_back(std::string("Events found for : ") + name);
      if (std::string(name) == "Mars   ") expected.push_back(oneOff ? "MARS STAR " : StarIdentifierText(8, 7).substr(0, 10));
    }
    EXPECT_EQ(progress.seen, expected);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].planetDigit, 4);
  }
}

TEST_F(SyntheticPlanetSearch, TheBodiesSearchedFollowTheCheckBoxesTheMaskAndTheLimit) {
  // One star on the track of Jupiter and of each Galilean moon (magnitude 9.0).
  const double start = JulianDayFromDate(2024, 3, 1);
  std::vector<PlacedStar> placed;
  for (int k = 0; k <= 4; ++k) placed.push_back({5, k, start + 0.7 + k, k == 0 ? 3.0 : 0.2, 100 + k});
  WriteCatalogue(placed);
  const struct {
    bool planet, moons;
    const char* mask;   // Moons of the Jupiter section (nullptr: absent)
    const char* limit;  // MagLimit (nullptr: absent)
    std::set<int> bodies;
  } kCases[] = {
      {true, true, "1111", "9", {0, 1, 2, 3, 4}},
      {true, false, "1111", "9", {0}},
      {false, true, "0101", "9", {2, 4}},
      {true, true, "1", "9", {0, 1}},          // a short mask leaves out the moons after it
      {false, true, nullptr, "9", {1, 2, 3, 4}},  // no mask: the main moons
      {false, true, "", "9", {1, 2, 3, 4}},
      {true, true, "0", "8.99", {}},             // the star is fainter than the planet's limit
      {true, true, "0", "", {0}},                // no usable limit: the default (12)
      {true, true, "0", "bright", {0}},
      {true, true, "2000", "-5", {1}},           // any digit above 0 includes; moons search 15 fainter
      {false, false, "1111", "9", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("mask ") + (c.mask ? c.mask : "(none)") + ", limit " + (c.limit ? c.limit : "(none)") +
                 (c.planet ? ", planet" : "") + (c.moons ? ", moons" : ""));
    std::filesystem::remove(folder_.path() / "tarven.ini");
    std::filesystem::remove(folder_.path() / "PRDEVENT.PLA");
    if (c.mask) PutINIValue("Jupiter", "Moons", c.mask);
    if (c.limit) PutINIValue("Jupiter", "MagLimit", c.limit);
    PlanetSearchRequest rq = Request(5, 5, start, start + 5);
    rq.includePlanet = c.planet;
    rq.includeMoons = c.moons;
    const PlanetSearchResult result = SearchPlanetsTycho2(rq, true, false);
    ASSERT_EQ(result.outcome, PlanetSearchResult::Outcome::Completed) << result.message;
    // (A star placed for one body may be occulted by another too: only each body's own
    // star is looked for; no pair is written twice.)
    std::set<int> bodies;
    std::set<std::pair<int, std::string>> pairs;
    for (const EventRecord& r : Events()) {
      EXPECT_TRUE(pairs.insert({MoonOf(r), Trim(r.starID)}).second) << "written twice: " << r.starID;
      if (Trim(r.starID) == Trim(StarIdentifierText(8, 100 + MoonOf(r)))) bodies.insert(MoonOf(r));
    }
    EXPECT_EQ(bodies, c.bodies);
  }
}

TEST(PlanetSettings, MagnitudeLimitAndMoonMaskTakeTheirDefaultsWhenEmpty) {
  TempProgramFolder folder;
  const struct {
    int planet;
    const char* limit;
    const char* moons;
    float expectedLimit;
    const char* expectedMoons;
  } kCases[] = {
      {5, "9.5", "1111000000000011", 9.5f, "1111000000000011"},
      {5, "", "", kDefaultPlanetMagLimit, "1111"},
      {6, nullptr, nullptr, kDefaultPlanetMagLimit, "11111111"},
      {7, "x", "", kDefaultPlanetMagLimit, "11111"},
      {9, " 0 ", "0", 0, "0"},  // a number is a number, 0 too
      {2, "-4.2", nullptr, -4.2f, ""},
  };
  for (const auto& c : kCases) {
    std::filesystem::remove(folder.path() / "tarven.ini");
    // The editor writes the sections without the blanks the searches ask for.
    const std::string section = Trim(PlanetName7(c.planet));
    if (c.limit) PutINIValue(section, "MagLimit", c.limit);
    if (c.moons) PutINIValue(section, "Moons", c.moons);
    const PlanetSettings s = ReadPlanetSettings(c.planet);
    EXPECT_FLOAT_EQ(s.magLimit, c.expectedLimit) << c.planet;
    EXPECT_EQ(s.moons, c.expectedMoons) << c.planet;
  }
}

TEST(PlanetSettings, AMoonIsInTheMaskWhenItsDigitIsAboveZero) {
  const struct {
    const char* mask;
    int moon;
    bool in;
  } kCases[] = {{"1111", 1, true}, {"1111", 4, true},  {"1111", 5, false}, {"0101", 1, false}, {"0101", 2, true},
                {"0x2", 2, false}, {"0x2", 3, true},   {"", 1, false},     {"1", 0, false},    {"-1", 2, true},
                {" 1", 1, false},  {"9", 1, true}};
  for (const auto& c : kCases) EXPECT_EQ(MoonInMask(c.mask, c.moon), c.in) << c.mask << " moon " << c.moon;
}


// ---------------------------------------------------------------------------------------
// The refinement of one candidate.

class Refinement : public SyntheticPlanetSearch {
 protected:
  // A star `offsetEr` from the body's track at tt, across it, handed over on the day of
  // tt at the hour before it.
  PlanetEventResult Refine(int planet, int moon, double tt, double offsetEr, float extra = 0) {
    double ra, dec, distance, ra1, dec1, d1;
    BodyPlace(planet, moon, tt, ra, dec, distance);
    BodyPlace(planet, moon, tt + 0.001, ra1, dec1, d1);
    const double east = (ra1 - ra) * std::cos(dec), north = dec1 - dec, length = std::hypot(east, north);
    const double across = offsetEr * kEarthRadiusAU / distance;
    EventStar star;
    star.ra = ra - north / length * across / std::cos(dec);
    star.dec = dec + east / length * across;
    star.identifier = "TEST";
    star.magV = 9;
    star.magP = 9.5f;
    const double day = std::floor(tt - 0.5) + 0.5;
    EventBody body;
    body.planet = static_cast<int16_t>(planet);
    body.moon = static_cast<int16_t>(moon);
    body.extraMissDistance = extra;
    return RefinePlanetEvent(star, day, static_cast<float>(std::floor((tt - day) * 24)), body);
  }
};

TEST_F(Refinement, StagesDropACandidateAtTheFirstLimitItFails) {
  // Titan (radius 0.40 Earth radii) on 2022 July 9.
  const double tt = JulianDayFromDate(2022, 7, 9) + 0.4;
  const struct {
    double offset;
    float extra;
    int stage;
    bool refined;
  } kCases[] = {
      {0.2, 0, 3, true},     // an occultation
      {1.68, 0, 3, true},    // within R + 1.3
      {1.72, 0, 2, true},    // past the last limit: refined, not written
      {1.72, 0.3f, 3, true}, // the enlarged miss distance takes it in
      {5.45, 0, 1, false},   // past R + 5
      {8.45, 0, 0, false},   // past R + 8
  };
  for (const auto& c : kCases) {
    const PlanetEventResult r = Refine(6, 6, tt, c.offset, c.extra);
    EXPECT_EQ(r.stage, c.stage) << c.offset;
    EXPECT_EQ(r.refined, c.refined) << c.offset;
    EXPECT_EQ(r.ToWrite(), c.stage == 3) << c.offset;
  }
}

TEST_F(Refinement, RecordsOfAMoonAndOfAPlanet) {
  const double tt = JulianDayFromDate(2022, 7, 9) + 0.4;
  const PlanetEventResult moon = Refine(6, 6, tt, 0.2);
  ASSERT_TRUE(moon.ToWrite());
  const std::string bytes = EncodeEventRecord(moon.record);
  EXPECT_EQ(EventField(bytes, 2, 1, 22), "       Titan          ");
  EXPECT_EQ(EventField(bytes, 8, 1, 104), "P6M06" + std::string(99, ' '));
  EXPECT_EQ(moon.foundLine.substr(moon.foundLine.size() - 12), "m UT : Titan");
  EXPECT_EQ(moon.record.diameterKm, 5150);  // the component's
  const double v = std::hypot(moon.record.X1, moon.record.Y1);
  EXPECT_NEAR(moon.record.maxDuration, 5150 / v * 3600 / 6378, 0.05);
  // The event time is the closest approach: X0, Y0 lie across the motion.
  EXPECT_NEAR((moon.record.X0 * moon.record.X1 + moon.record.Y0 * moon.record.Y1) / v, 0, 1e-3);

  const PlanetEventResult planet = Refine(6, 0, tt, 3);
  ASSERT_TRUE(planet.ToWrite());
  const std::string pb = EncodeEventRecord(planet.record);
  EXPECT_EQ(EventField(pb, 2, 1, 22), "       Saturn         ");
  EXPECT_EQ(EventField(pb, 8, 1, 2), "P6");
  EXPECT_EQ(EventField(pb, 8, 33, 104), std::string(72, ' '));
  // The planet named after the colon, as a moon is.
  EXPECT_EQ(planet.foundLine.substr(planet.foundLine.size() - 13), "m UT : Saturn");
  EXPECT_NEAR(planet.record.diameterKm, 9.40713 * 6378 * 2, 0.5);
  const double pv = std::hypot(planet.record.X1, planet.record.Y1);
  EXPECT_NEAR(planet.record.maxDuration, 9.40713 / pv * 7200, 0.5);
  // Saturn in July 2022, five weeks before opposition (phase angle 3.6 degrees), the
  // rings open 13 degrees to the north.
  EXPECT_NEAR(planet.record.phaseValue, 180 - 3.6, 0.5);
  EXPECT_NEAR(planet.record.earthLatitude, 13, 1.5);
  EXPECT_NEAR(planet.record.objectMag, 0.4, 0.3);
}

TEST_F(Refinement, TheRecordsTrackPassesClosestAtTheRefinedTime) {
  // The record keeps T0 to 4 decimals of an hour (0.36 s); its shadow elements must be
  // those of that T0, so that the track decoded from the written record, moved from T0,
  // passes closest at the time the refiner found.
  const double tt = JulianDayFromDate(2022, 7, 9) + 0.4;
  const struct {
    int planet, moon;
    double at, offset;
  } kCases[] = {{6, 0, tt, 3},           {6, 6, tt, 0.2},         {6, 6, tt + 0.1234, -0.3},
                {6, 6, tt + 0.2345, 0.5}, {6, 0, tt + 1.3456, -2}, {6, 6, tt + 2.4567, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(SatelliteName(c.planet, c.moon) + " at " + std::to_string(c.at));
    const PlanetEventResult r = Refine(c.planet, c.moon, c.at, c.offset);
    ASSERT_TRUE(r.ToWrite());
    EventRecord written;
    ASSERT_TRUE(DecodeEventRecord(EncodeEventRecord(r.record), written));
    auto distance = [&](double t) {
      return std::hypot(written.X0 + written.X1 * t + written.X2 * t * t,
                        written.Y0 + written.Y1 * t + written.Y2 * t * t);
    };
    double least = 0;
    const double fromT0 = testing::Minimise(distance, -0.05, 0.05, least);
    // The record's UT date and T0, back to TT with the refiner's Delta T.
    const double day = std::floor(c.at - 0.5) + 0.5;
    const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const int m = static_cast<int>(months.find(written.dateText.substr(5, 3)) / 3 + 1);
    const double date = JulianDayFromDate(static_cast<int>(Val(written.dateText.substr(0, 4))), m,
                                          static_cast<float>(Val(written.dateText.substr(9, 2))));
    const double closestTT = date + (written.T0 + fromT0) / 24 + DeltaTSecondsOfMonth(day) / 86400.0;
    EXPECT_NEAR((closestTT - (day + r.hoursTT / 24.0)) * 86400, 0, 0.05) << "T0 " << written.T0;
  }
}

TEST_F(Refinement, PlutoIsTheCentreOfItsBodyNotTheBarycentre) {
  // Pluto's centre lies some 2,100 km (a third of an Earth radius) from the barycentre
  // of Pluto and Charon, which the planet's place refers to.
  const double tt = JulianDayFromDate(2024, 6, 1) + 0.3;
  for (int moon : {0, 1}) {
    const PlanetEventResult r = Refine(9, moon, tt, 0);
    ASSERT_TRUE(r.ToWrite()) << moon;
    double closestTT = 0, distance = 0;
    ClosestFromRecord(r.record, closestTT, distance);
    EXPECT_LT(distance, 0.005) << moon;
  }
}


TEST(SampleSettings, AFirstPlanetSearchFindsEvents) {
  // The sample settings give every planet a magnitude limit and the main moons: a new
  // user's first search of Mercury (the window's first planet) or of Jupiter finds
  // occultations in the sample catalogue.
  TempProgramFolder folder;
  for (const char* f : {"tarven.ini", "starcats/Tycho2.dat", "starcats/Tycho2.inx", "DeltaT.dat", "DeltaTA.dat"})
    folder.CopyFromSample(f);
  OpenSatelliteTables(testing::SampleData("planets/Satellites.dat"));
  for (int planet : {1, 5}) {
    SCOPED_TRACE(planet);
    const PlanetSettings settings = ReadPlanetSettings(planet);
    EXPECT_EQ(settings.magLimit, 12);
    EXPECT_EQ(settings.moons, planet == 5 ? "1111000000000000" : "");
    PlanetSearchRequest rq;
    rq.firstPlanet = rq.lastPlanet = static_cast<int16_t>(planet);
    rq.outputFile = (folder.path() / ("FIRST" + std::to_string(planet) + ".PLA")).string();
    rq.searchStartJD = JulianDayFromDate(2026, 1, 1);
    rq.searchEndJD = JulianDayFromDate(2026, 12, 31);
    rq.showMessages = false;
    const PlanetSearchResult r = SearchPlanetsTycho2(rq, true, false);
    ASSERT_EQ(r.outcome, PlanetSearchResult::Outcome::Completed) << r.message;
    const std::vector<EventRecord> events = ReadEvents(rq.outputFile);
    EXPECT_GE(events.size(), 3u);
    // (Mercury passes some stars twice in its loops, weeks apart.)
    std::set<std::string> seen;
    for (const EventRecord& r : events) {
      EXPECT_EQ(r.planetDigit, planet);
      EXPECT_TRUE(seen.insert(r.starID + r.name + r.dateText).second) << "twice: " << r.starID << " " << r.name;
    }
  }
  ResetSatelliteTables();
}

}  // namespace
}  // namespace tarven
