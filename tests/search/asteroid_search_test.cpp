// The asteroid search and the event refiner on catalogues made for the test: stars put on
// the two-body track of (1) Ceres and (4) Vesta of the sample user element file, at
// chosen times and distances from it. They show the 0h crossing (one- and two-pass row
// scans), the magnitude limit, the candidate count that closes and reopens the event
// file every 100 candidates over the whole run, the abort, the days searched, the runs
// that must open nothing, the save question near the element epoch, the enlarged miss
// distance, and a written record read back field by field.
#include "search/asteroid_search.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <set>

#include "common/files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "components/astro_time.h"
#include "components/deltat.h"
#include "components/ephemerides.h"
#include "components/element_record.h"
#include "components/star_catalogue.h"
#include "components/ephemeris_file.h"
#include "search/event_record.h"
#include "search/search_helpers.h"
#include "search/star_sources.h"
#include "support/decoded_events.h"
#include "support/failing_reads.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::TempProgramFolder;

constexpr double kDeg = 57.2957795130825;
constexpr double kTwoPi = 6.28318530717958;
const char* const kUserFile = "\\asteroid\\UserAsteroid.dat";

// ---------------------------------------------------------------------------------------
// The row scan.

TEST(RowScan, OneAndTwoPasses) {
  using B = RowPass::Bound;
  struct Case {
    double raLo, raHi;
    int32_t e1, e2;  // index entries at degrees k0 and k1
    int k0, k1, passes;
    B from0, to0;
    double offset0;
    B from1, to1;
    double offset1;
  } cases[] = {
      // An ordinary day: one pass between degree k0 and degree k1.
      {1.0, 1.01, 100, 140, 57, 58, 1, B::E1, B::E2, 0, B::E1, B::E2, 0},
      // A window from 6.27 to 6.30 crosses 0h (carried): two passes, the stars after 0h
      // carried by 2 pi.
      {6.27, 6.30, 900, 3, 359, 1, 2, B::E0, B::E2, kTwoPi, B::E1, B::E3, 0},
      // 6.31 to 6.33 lies wholly beyond 0h: k0 = 361, one pass from the row's start.
      {6.31, 6.33, 0, 5, 361, 3, 1, B::E0, B::E2, kTwoPi, B::E0, B::E2, 0},
      // A window beginning less than 0.02 degree after 0h without being carried: the
      // stars from 0h keep their places, those before it are taken back by 2 pi.
      {0.0002, 0.003, 900, 2, 359, 1, 2, B::E0, B::E2, 0, B::E1, B::E3, -kTwoPi},
      // No star between k0 and k1 (e1 = e2): one pass, not the whole row.
      {1.0, 1.01, 120, 120, 57, 58, 1, B::E1, B::E2, 0, B::E1, B::E2, 0},
  };
  for (const Case& c : cases) {
    int k0 = 0, k1 = 0;
    RowScanDegrees(c.raLo, c.raHi, k0, k1);
    EXPECT_EQ(k0, c.k0) << c.raLo;
    EXPECT_EQ(k1, c.k1) << c.raLo;
    RowPass passes[2];
    ASSERT_EQ(ChooseRowPasses(k0, k1, c.e1, c.e2, c.raHi, passes), c.passes) << c.raLo;
    EXPECT_EQ(passes[0].from, c.from0);
    EXPECT_EQ(passes[0].to, c.to0);
    EXPECT_DOUBLE_EQ(passes[0].offset, c.offset0);
    if (c.passes == 2) {
      EXPECT_EQ(passes[1].from, c.from1);
      EXPECT_EQ(passes[1].to, c.to1);
      EXPECT_DOUBLE_EQ(passes[1].offset, c.offset1);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Searches on catalogues made for the test.

struct TrackStar {
  int object;         // record of the user element file
  double tt;          // the moment the asteroid passes (TT)
  double offsetEr;    // northward offset of the star from the track, Earth radii
  int16_t magV = 1000;
  int32_t number = 0;
  int16_t parallax = 0;
  bool filler = false;  // a star of the same declination at 359.99 degrees, far from the track
};

class SyntheticSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.CopyFromSample("asteroid/UserAsteroid.dat");
    folder_.CopyFromSample("planets/2460000.xyz");
    folder_.CopyFromSample("DeltaT.dat");
    folder_.CopyFromSample("DeltaTA.dat");
    std::filesystem::create_directories(folder_.path() / "starcats");
    ReadElementFile(folder_.path() / "asteroid" / "UserAsteroid.dat", elements_);
  }

  // The asteroid's astrometric place at tt from its two-body elements.
  void Place(int object, double tt, double& ra, double& dec, double& delta) const {
    const ElementValues v = elements_[static_cast<size_t>(object - 1)].Values();
    const double epoch = JulianDayFromDate(static_cast<int>(v.EpochYear), static_cast<int>(v.EpochMonth),
                                           static_cast<float>(v.EpochDay));
    double r;
    float m, p;
    PositionFromElements(tt, 0, 0, 0, 0, 0, epoch, v.MeanAnomaly / kDeg, v.PerihelionDistance, v.Eccentricity,
                         v.Inclination / kDeg, v.AscendingNode / kDeg, v.ArgOfPerihelion / kDeg, 5, 0.15f, 5, 0,
                         ra, dec, r, delta, m, p);
  }

  StarRecord MakeStar(const TrackStar& s, int32_t number) const {
    double ra, dec, delta;
    Place(s.object, s.tt, ra, dec, delta);
    dec += s.offsetEr * 0.0000426345 / delta;
    if (s.filler) ra = 359.99 / kDeg;
    StarRecord star;
    star.RA = StarRecord::EncodeRA(ra * kDeg);
    star.Dec = StarRecord::EncodeDec(dec * kDeg);
    star.MagV = s.magV;
    star.MagB = static_cast<int16_t>(s.magV + 60);
    star.Parallax = s.parallax;
    star.Flags = 8;
    star.StarNumber = s.number ? s.number : number;
    return star;
  }

  void WriteCatalogue(const std::vector<TrackStar>& placed) {
    std::vector<StarRecord> stars;
    for (size_t i = 0; i < placed.size(); ++i) stars.push_back(MakeStar(placed[i], static_cast<int32_t>(i + 1)));
    SortStarsForCatalogue(stars);
    std::string error;
    ASSERT_TRUE(WriteStarCatalogue(folder_.path() / "starcats" / "Tycho2.dat",
                                   folder_.path() / "starcats" / "Tycho2.inx", stars, &error))
        << error;
  }

  AsteroidSearchRequest Request(int first, int last, SearchDateBoxes boxes) {
    AsteroidSearchRequest rq;
    rq.outputFile = (folder_.path() / "PRDEVENT.TST").string();
    rq.firstAsteroid = first;
    rq.lastAsteroid = last;
    rq.minDiameter = 0;
    rq.searchMagLimit = 14;
    rq.asteroidFile = kUserFile;
    rq.mainAsteroidFile = false;
    const SearchDates d = GetDates(boxes, true);
    rq.searchStartJD = d.startJD;
    rq.searchEndJD = d.endJD;
    rq.abort = &abort_;
    return rq;
  }

  std::vector<EventRecord> Events() const { return testing::DecodeEvents(folder_.Read("PRDEVENT.TST")); }

  // Every save question of the user file answered Yes.
  void AnswerYes(ScriptedPrompts& prompts, int n = 50) {
    for (int i = 0; i < n; ++i) prompts.AnswerNext(Answer::Yes);
  }

  // The time (TT) at which Ceres crosses 0h in May 2025.
  double CeresCrossesZeroHours() const {
    double a = JulianDayFromDate(2025, 5, 1), b = JulianDayFromDate(2025, 5, 12);
    for (int i = 0; i < 60; ++i) {
      const double m = (a + b) / 2;
      double ra, dec, delta;
      Place(1, m, ra, dec, delta);
      (ra > 3 ? a : b) = m;
    }
    return (a + b) / 2;
  }

  TempProgramFolder folder_;
  std::vector<ElementRecord> elements_;
  std::atomic<bool> abort_{false};
};

TEST_F(SyntheticSearch, StarsOnBothSidesOfZeroHoursAreFound) {
  const double t0 = CeresCrossesZeroHours();
  // From a day and a half before the crossing to a day and a half after it: days that
  // end before 0h, the day that crosses it, days wholly beyond it with their places
  // carried above 2 pi, and a star within minutes of 0h on either side.
  const std::vector<double> offsets = {-1.6, -0.7, -0.05, 0.004, 0.3, 1.4, 2.6};
  std::vector<TrackStar> stars;
  for (size_t i = 0; i < offsets.size(); ++i) stars.push_back({1, t0 + offsets[i], 0.2, 1000, 1000 + static_cast<int32_t>(i)});
  WriteCatalogue(stars);
  ScriptedPrompts prompts;
  AnswerYes(prompts);
  const AsteroidSearchResult r = SearchAsteroidsTycho2(Request(1, 1, {"2025", "4", "20", "2025", "5", "20"}));
  ASSERT_EQ(r.outcome, AsteroidSearchResult::Outcome::Completed) << r.message;
  const std::vector<EventRecord> events = Events();
  ASSERT_EQ(events.size(), offsets.size());
  for (size_t i = 0; i < offsets.size(); ++i) {
    const std::string id = StarIdentifierText(8, 1000 + static_cast<int32_t>(i));
    const EventRecord* e = nullptr;
    for (const EventRecord& ev : events)
      if (ev.starID == id) e = &ev;
    ASSERT_NE(e, nullptr) << "offset " << offsets[i];
    // The event's UT is the passing time less Delta T, within a minute.
    const double ut = t0 + offsets[i] - DeltaTSeconds(2025, 5, 15) / 86400.0;
    float day = 0;
    int y, m;
    DateFromJulianDay(ut, y, m, day);
    EXPECT_EQ(e->dateText, DateTextFromJulianDay(ut, 0));
    EXPECT_NEAR(e->utHour * 60 + e->utMinutes, (day - std::floor(day)) * 1440, 1.0) << offsets[i];
    // The star's right ascension is written below 24h.
    EXPECT_LT(e->starRAHours, 24);
    EXPECT_LT(std::hypot(e->X0, e->Y0), 0.25);
  }
}

// The one-off star's search writes the events within its Earth radii (ExtraMissDistance
// the number less 1, to 100), and reads every star they may hold: (4) Vesta, 1.23 AU away
// at its opposition of 2025 May, passes a star 90 Earth radii off 0.0031 radian from it,
// outside the box of 0.001 radian of right ascension and 0.002 of declination about its
// path that the day once took whatever the limit, and the search wrote nothing. Each
// star, up to 90 Earth radii off on either side, gives its event.
TEST_F(SyntheticSearch, TheOneOffStarsSearchWritesEveryEventWithinItsEarthRadii) {
  const double tt = JulianDayFromDate(2025, 5, 2) + 0.4;
  ScriptedPrompts prompts;
  AnswerYes(prompts);
  for (const double offset : {-90.0, -40.0, 2.0, 40.0, 90.0}) {
    SCOPED_TRACE(offset);
    std::filesystem::remove(folder_.path() / "PRDEVENT.TST");
    const StarRecord placed = MakeStar({2, tt, offset}, 1);
    OneOffStar star;
    star.ID = "VESTA TEST";
    star.RA = placed.RADegrees() / kDeg;
    star.Dec = placed.DecDegrees() / kDeg;
    star.Mv = 9;
    star.Mp = 9.5f;
    AsteroidSearchRequest rq = Request(2, 2, {"2025", "4", "28", "2025", "5", "6"});
    rq.extraMissDistance = 99;  // "Output elements for events within 100 Earth radii"
    const AsteroidSearchResult r = SearchAsteroidsOneOff(rq, star);
    ASSERT_EQ(r.outcome, AsteroidSearchResult::Outcome::Completed) << r.message;
    const std::vector<EventRecord> events = Events();
    EXPECT_EQ(events.size(), 1u);
    if (events.size() != 1) continue;
    // The star lies north of the asteroid, whose path runs a little across the parallel.
    const double miss = std::hypot(events[0].X0, events[0].Y0);
    std::cout << "[ measured ] " << offset << " Earth radii north: " << FixedField(miss, 3, 7) << "\n";
    EXPECT_NEAR(miss / std::fabs(offset), 0.9835, 0.001);
  }
}

TEST_F(SyntheticSearch, MagnitudeLimitIsInclusive) {
  const double t = JulianDayFromDate(2025, 1, 20) + 0.5;
  WriteCatalogue({{1, t, 0.1, 1400, 11}, {1, t + 3, 0.1, 1401, 12}, {1, t + 6, 0.1, 999, 13}});
  ScriptedPrompts prompts;
  AnswerYes(prompts);
  const AsteroidSearchResult r = SearchAsteroidsTycho2(Request(1, 1, {"2025", "1", "11", "2025", "2", "10"}));
  ASSERT_EQ(r.outcome, AsteroidSearchResult::Outcome::Completed);
  const std::vector<EventRecord> events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].starID, StarIdentifierText(8, 11));
  EXPECT_NEAR(events[0].starMv, 14.0, 1e-9);
  EXPECT_EQ(events[1].starID, StarIdentifierText(8, 13));
}

TEST_F(SyntheticSearch, ARefinedStarIsNotHandedOverAgainOnTheNextDay) {
  // A star the asteroid passes exactly at 0h lies at the end of one day's window and the
  // start of the next: the repeat memory keeps its second reading from the refiner. A
  // second such star takes the memory over and is kept from its second reading alike.
  const double day = JulianDayFromDate(2025, 1, 12);  // 0h
  const std::vector<TrackStar> atMidnight = {{1, day + 5, 0.2, 1000, 21}};
  const std::vector<TrackStar> twice = {{1, day + 5, 0.2, 1000, 21}, {1, day + 9, 0.2, 1000, 22}};
  for (const auto* stars : {&atMidnight, &twice}) {
    WriteCatalogue(*stars);
    std::filesystem::remove(folder_.path() / "PRDEVENT.TST");
    ScriptedPrompts prompts;
    AnswerYes(prompts);
    const AsteroidSearchResult r = SearchAsteroidsTycho2(Request(1, 1, {"2025", "1", "11", "2025", "2", "10"}));
    ASSERT_EQ(r.outcome, AsteroidSearchResult::Outcome::Completed) << r.message;
    EXPECT_EQ(r.candidates, static_cast<int64_t>(stars->size()));
    EXPECT_EQ(r.duplicatesDropped, 0);
    EXPECT_EQ(Events().size(), stars->size());
  }
}

// Candidates at 12 Earth radii from the track (handed to the refiner, dropped at its
// first stage), three a day at 6h, 12h and 18h, each inside one day's window only. Each
// has a companion far away at the end of its zone row: the span read for a row runs to
// the first star at or after its last degree, which in a row without later stars is the
// first star of the next row, read again with that row; the companions keep every
// candidate to one reading, so the count is known.
std::vector<TrackStar> Candidates(int object, double firstDay, int count, int32_t firstNumber) {
  std::vector<TrackStar> stars;
  for (int i = 0; i < count; ++i) {
    const double tt = firstDay + i / 3 + 0.25 * (1 + i % 3);
    stars.push_back({object, tt, 12.0, 1000, firstNumber + i});
    stars.push_back({object, tt, 12.0, 1000, 100000 + firstNumber + i, 0, true});
  }
  return stars;
}

TEST_F(SyntheticSearch, EveryHundredthCandidateReopensTheEventFile) {
  const double day = JulianDayFromDate(2025, 1, 12);  // 0h
  for (int count : {99, 100, 205}) {
    WriteCatalogue(Candidates(1, day, count, 1));
    const AsteroidSearchResult r = SearchAsteroidsTycho2(Request(1, 1, {"2025", "1", "11", "2025", "4", "1"}));
    ASSERT_EQ(r.outcome, AsteroidSearchResult::Outcome::Completed);
    EXPECT_EQ(r.candidates, count);
    EXPECT_EQ(r.reopens, count / 100) << count;
    EXPECT_EQ(r.eventsWritten, 0);
  }
}

TEST_F(SyntheticSearch, TheCandidateCountRunsOverEveryAsteroid) {
  // 60 candidates of Ceres and 40 of Vesta: the hundredth, Vesta's fortieth, reopens the
  // file; an occultation by Vesta after it is written to the reopened file.
  const double day = JulianDayFromDate(2025, 1, 12);
  std::vector<TrackStar> stars = Candidates(1, day, 60, 1);
  for (const TrackStar& s : Candidates(2, day, 40, 501)) stars.push_back(s);
  stars.push_back({2, day + 25.5, 0.1, 1000, 900});
  WriteCatalogue(stars);
  ScriptedPrompts prompts;
  AnswerYes(prompts);
  const AsteroidSearchResult r = SearchAsteroidsTycho2(Request(1, 2, {"2025", "1", "11", "2025", "2", "20"}));
  ASSERT_EQ(r.outcome, AsteroidSearchResult::Outcome::Completed);
  EXPECT_EQ(r.candidates, 101);
  EXPECT_EQ(r.reopens, 1);
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Trim(Events()[0].name), "Vesta");
}

TEST_F(SyntheticSearch, AbortKeepsTheRecordsWrittenAndStops) {
  const double t = JulianDayFromDate(2025, 1, 20) + 0.5;
  WriteCatalogue({{1, t, 0.1, 1000, 1}, {1, t + 4, 0.1, 1000, 2}, {2, t + 2, 0.1, 1000, 3}});
  ScriptedPrompts prompts;
  AnswerYes(prompts);
  // The abort button is pressed as the first event appears in the list.
  struct Window : SearchProgress {
    std::atomic<bool>* abort;
    std::vector<std::string> found;
    bool barShown = false;
    void AddFound(const std::string& line) override {
      found.push_back(line);
      *abort = true;
    }
    void ShowProgressBar(bool shown) override { barShown = shown; }
  } window;
  window.abort = &abort_;
  // On one thread, and with the asteroids searched at once on several: the workers stop,
  // and what was written is the beginning of what the whole run writes.
  for (int threads : {1, 4}) {
    window.found.clear();
    abort_ = true;  // a flag left set by an earlier run is cleared when the search starts
    AsteroidSearchRequest rq = Request(1, 2, {"2025", "1", "11", "2025", "2", "10"});
    rq.threads = threads;
    rq.append = false;
    const AsteroidSearchResult r = SearchAsteroidsTycho2(rq, &window);
    EXPECT_EQ(r.outcome, AsteroidSearchResult::Outcome::Aborted);
    EXPECT_EQ(window.found.size(), 1u);
    ASSERT_EQ(Events().size(), 1u);  // the record written stays, whole
    EXPECT_EQ(Events()[0].starID, StarIdentifierText(8, 1));
    EXPECT_EQ(r.asteroidsSearched, 1);
    EXPECT_FALSE(window.barShown);
  }
}

// A star every half degree of right ascension on every degree of declination (116,081
// stars in 3,134,187 bytes: 454 chunks of 256 records, which the threads of a search read
// as they first need them), numbered from `first`, in catalogue order.
std::vector<StarRecord> SkyOfStars(int32_t first) {
  std::vector<StarRecord> stars;
  for (double dec = -79.5; dec < 80; dec += 1) {
    for (double ra = 0.1; ra < 360; ra += 0.5) {
      StarRecord star;
      star.RA = StarRecord::EncodeRA(ra);
      star.Dec = StarRecord::EncodeDec(dec);
      star.MagV = 900;
      star.MagB = 960;
      star.Flags = 8;
      star.StarNumber = first + static_cast<int32_t>(stars.size());
      stars.push_back(star);
    }
  }
  SortStarsForCatalogue(stars);
  return stars;
}

// The catalogue copied over (other stars of its length) while several threads search the
// asteroids of the user file at once, as the second thread takes its source: each thread's
// next read of a part of the catalogue no thread has read fails, the search stops naming
// the catalogue as changed, and every event it wrote is of a star of the catalogue as the
// search began.
TEST_F(SyntheticSearch, ACatalogueCopiedOverWhileSeveralThreadsReadItStopsTheSearchNamingIt) {
  const std::vector<StarRecord> stars = SkyOfStars(1), others = SkyOfStars(500000001);
  const std::filesystem::path file = folder_.path() / "starcats" / "Tycho2.dat";
  std::string error;
  ASSERT_TRUE(WriteStarCatalogue(file, folder_.path() / "starcats" / "Tycho2.inx", stars, &error)) << error;
  std::string otherBytes(others.size() * kStarRecordLength, '\0');
  for (size_t i = 0; i < others.size(); ++i)
    others[i].ToBytes(reinterpret_cast<unsigned char*>(otherBytes.data()) + i * kStarRecordLength);

  const StarSourceMaker catalogue = CatalogueStarSource(kTycho2Catalogue);
  std::atomic<int> made{0};
  const StarSourceMaker copiedOverAsTheSecondThreadBegins = [&](std::string& why) {
    std::unique_ptr<StarSource> source = catalogue(why);
    if (made++ == 1) {
      const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd < 0 || ::write(fd, otherBytes.data(), otherBytes.size()) != static_cast<ssize_t>(otherBytes.size()))
        std::abort();
      ::close(fd);
    }
    return source;
  };
  ScriptedPrompts prompts;
  AnswerYes(prompts);
  AsteroidSearchRequest rq = Request(1, 6, {"2025", "1", "11", "2025", "2", "10"});
  rq.threads = 4;
  rq.append = false;
  const AsteroidSearchResult r = RunAsteroidSearch(rq, copiedOverAsTheSecondThreadBegins);
  EXPECT_GE(made.load(), 2);
  EXPECT_EQ(r.outcome, AsteroidSearchResult::Outcome::Failed);
  EXPECT_TRUE(r.catalogueChanged);
  EXPECT_NE(r.message.find("Tycho2.dat has changed since the search began"), std::string::npos) << r.message;
  std::set<std::string> asTheSearchBegan;
  for (const StarRecord& star : stars) asTheSearchBegan.insert(StarIdentifierText(star));
  for (const EventRecord& e : Events()) EXPECT_TRUE(asTheSearchBegan.count(e.starID)) << e.starID;
}

// Every read of a part of the catalogue fails, as a failing disk's reads do (EIO), while
// several threads search the asteroids of the user file at once: the threads' reads of
// the one file fail at once, and the search stops naming the catalogue as one that cannot
// be read, not as changed. A failed read writes nothing the threads share: each once wrote
// the file's error text, a data race that tools/test-thread-sanitized.sh runs this test to
// find. The catalogue is read whole, in pieces of 1 MB, as it is opened; its chunks are
// read as 6,912 bytes, or as the whole 4 KB blocks that hold them while its last change is
// recent: those reads fail.
TEST_F(SyntheticSearch, CatalogueReadsThatFailOnSeveralThreadsAtOnceStopTheSearchNamingIt) {
  std::string error;
  ASSERT_TRUE(WriteStarCatalogue(folder_.path() / "starcats" / "Tycho2.dat", folder_.path() / "starcats" / "Tycho2.inx",
                                 SkyOfStars(1), &error))
      << error;
  ScriptedPrompts prompts;
  AnswerYes(prompts);
  AsteroidSearchRequest rq = Request(1, 6, {"2025", "1", "11", "2025", "2", "10"});
  rq.threads = 4;
  rq.append = false;
  const std::optional<std::string> told = testing::WithFailingReads({6912, 4096, 8192, 12288}, [&] {
    const AsteroidSearchResult r = SearchAsteroidsTycho2(rq);
    return std::string(r.outcome == AsteroidSearchResult::Outcome::Failed ? "failed" : "not failed") +
           (r.catalogueChanged ? ", changed: " : ": ") + r.message;
  });
  if (!told) GTEST_SKIP() << "this system takes no seccomp filter to make a read fail";
  EXPECT_EQ(told->rfind("failed: The star catalogue file ", 0), 0u) << *told;
  EXPECT_NE(told->find("Tycho2.dat cannot be read."), std::string::npos) << *told;
}

TEST_F(SyntheticSearch, AOneMonthSearchCoversTheRecordsOfTheWidenedGrid) {
  WriteCatalogue({});
  const AsteroidSearchResult r = SearchAsteroidsTycho2(Request(1, 1, {"2025", "1", "1", "2025", "2", "1"}));
  ASSERT_EQ(r.outcome, AsteroidSearchResult::Outcome::Completed);
  // 2025 Jan 1 (JD 2460676.5) goes to the grid date 2460670.5, Feb 1 to 2460700.5; widened
  // by 20 days: 8 records 10 days apart, and the days from record 1 to record 7.
  std::vector<EphemerisRecord> records;
  ASSERT_TRUE(ReadEphemerisFile(ResolvePath(kEphemerisFile), records));
  ASSERT_EQ(records.size(), 8u);
  EXPECT_EQ(records.front().JulianDate(), 2460650.5);
  EXPECT_EQ(records.back().JulianDate(), 2460720.5);
  EXPECT_EQ(r.daysScanned, 60);
  // The time the status line names: those days, from 0h of record 1's date.
  EXPECT_EQ(r.span.fromJD, records.front().JulianDate());
  EXPECT_EQ(r.span.toJD, records[6].JulianDate());
  EXPECT_EQ(SearchSummary(r, "PRDEVENT.TST"),
            "Search completed: 0 events written to PRDEVENT.TST. Searched 2024 Dec 06 0h to 2025 Feb 04 0h TT.");
}

TEST_F(SyntheticSearch, RunsThatMustOpenNothing) {
  WriteCatalogue({});
  const fs::path out = folder_.path() / "PRDEVENT.TST";
  ScriptedPrompts prompts;
  // End before start: nothing opened, nothing shown.
  AsteroidSearchRequest rq = Request(1, 1, {"2025", "1", "1", "2025", "2", "1"});
  std::swap(rq.searchStartJD, rq.searchEndJD);
  EXPECT_EQ(SearchAsteroidsTycho2(rq).outcome, AsteroidSearchResult::Outcome::EndBeforeStart);
  EXPECT_TRUE(prompts.records().empty());
  EXPECT_FALSE(fs::exists(out));
  // Dates the planet coordinate files do not cover: the warning, and no file.
  rq = Request(1, 1, {"2021", "1", "1", "2021", "6", "1"});
  EXPECT_EQ(SearchAsteroidsTycho2(rq).outcome, AsteroidSearchResult::Outcome::OutsidePlanetFiles);
  ASSERT_EQ(prompts.records().size(), 1u);
  EXPECT_EQ(prompts.records()[0].icon, Icon::Warning);
  EXPECT_EQ(prompts.records()[0].text,
            "To integrate the asteroid's orbit, coordinates of the planets are required.\n"
            "The coordinates currently available cover the period\n"
            "         2023 Feb 25     to     2050 Jul 13\n\n"
            "Please check the dates. If needed, compute planetary coordinates from\n"
            "the option 'Compute Planetary Coordinates' in the Main Menu");
  EXPECT_FALSE(fs::exists(out));
  // Goffin's catalogue is not in the folder: an error naming it, and no file.
  // The status line says so: no file was written (it once said "0 events written to" the
  // file it never made).
  rq = Request(1, 1, {"2025", "1", "1", "2025", "2", "1"});
  rq.tycho2 = false;
  AsteroidSearchResult r = SearchAsteroidsTycho2(rq);
  EXPECT_EQ(r.outcome, AsteroidSearchResult::Outcome::Failed);
  EXPECT_NE(prompts.records().back().text.find("goffin.dat"), std::string::npos);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(r.fileKept);
  EXPECT_EQ(SearchSummary(r, out.string()), "Search stopped by an error: no file was written.");
  // The PPM zones are not in the folder: the search stops on its first day, at the first
  // zone it reads, naming it; it had not begun, and makes no file. A file that was there
  // is left as it was, nothing written to it.
  rq.tycho2 = true;
  r = SearchAsteroidsPPM(rq);
  EXPECT_EQ(r.outcome, AsteroidSearchResult::Outcome::Failed);
  EXPECT_NE(prompts.records().back().text.find("ppm"), std::string::npos) << prompts.records().back().text;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(SearchSummary(r, out.string()), "Search stopped by an error: no file was written.");
  ASSERT_TRUE(WriteFileAtomically(out, "kept"));
  r = SearchAsteroidsPPM(rq);
  EXPECT_EQ(r.outcome, AsteroidSearchResult::Outcome::Failed);
  EXPECT_EQ(ReadFile(out), std::optional<std::string>("kept"));
  EXPECT_TRUE(r.fileKept);
  EXPECT_EQ(SearchSummary(r, out.string()), "Search stopped by an error: 0 events written to PRDEVENT.TST.");
}

TEST_F(SyntheticSearch, MinimumDiameterPassesOverSmallAndBlankRecords) {
  // Record 1 of 20 km and record 2 with a blank diameter: skipped with 24, searched with 0.
  elements_[0].Diameter = " 20";
  elements_[1].Diameter = "   ";
  ASSERT_TRUE(WriteElementFile(folder_.path() / "asteroid" / "UserAsteroid.dat", elements_));
  WriteCatalogue({});
  AsteroidSearchRequest rq = Request(1, 2, {"2025", "1", "1", "2025", "2", "1"});
  rq.minDiameter = 24;
  AsteroidSearchResult r = SearchAsteroidsTycho2(rq);
  EXPECT_EQ(r.asteroidsSearched, 0);
  EXPECT_EQ(r.asteroidsBelowDiameter, 2);
  rq.minDiameter = 0;
  r = SearchAsteroidsTycho2(rq);
  EXPECT_EQ(r.asteroidsSearched, 2);
}

// The element editor may change the element file while a search runs on its worker (a
// record saved under another number, a sort): the search goes on with the records of its
// range as the file held them when it began, each searched once and judged by its own
// diameter (Ceres 939 km, Vesta 525 km).
TEST_F(SyntheticSearch, TheRecordsSearchedAreTheElementFilesAsTheSearchBegan) {
  const double t = JulianDayFromDate(2025, 1, 20) + 0.5;
  WriteCatalogue({{2, t, 0.1, 1000, 1}});  // an occultation by Vesta, record 2
  const fs::path file = folder_.path() / "asteroid" / "UserAsteroid.dat";
  // Once Ceres has been searched, the file holds Vesta first.
  struct Window : SearchProgress {
    fs::path file;
    std::vector<ElementRecord> rewritten;
    std::vector<std::string> captions;
    void SetEventsCaption(const std::string& caption) override {
      if (captions.empty()) {
        EXPECT_TRUE(WriteElementFile(file, rewritten));
      }
      captions.push_back(caption);
    }
  };
  for (const int minDiameter : {0, 600}) {
    SCOPED_TRACE(minDiameter);
    ASSERT_TRUE(WriteElementFile(file, elements_));
    ScriptedPrompts prompts;
    AnswerYes(prompts);
    Window window;
    window.file = file;
    window.rewritten = elements_;
    std::swap(window.rewritten[0], window.rewritten[1]);
    AsteroidSearchRequest rq = Request(1, 2, {"2025", "1", "11", "2025", "2", "10"});
    rq.minDiameter = minDiameter;
    rq.append = false;
    const AsteroidSearchResult r = SearchAsteroidsTycho2(rq, &window);
    ASSERT_EQ(r.outcome, AsteroidSearchResult::Outcome::Completed);
    if (minDiameter == 0) {
      EXPECT_EQ(window.captions,
                (std::vector<std::string>{"Events found for : 1  Ceres", "Events found for : 4  Vesta"}));
      ASSERT_EQ(Events().size(), 1u);
      EXPECT_EQ(Trim(Events()[0].name), "Vesta");
    } else {
      EXPECT_EQ(window.captions, std::vector<std::string>{"Events found for : 1  Ceres"});
      EXPECT_EQ(r.asteroidsBelowDiameter, 1);
      EXPECT_TRUE(Events().empty());
    }
  }
}

// ---------------------------------------------------------------------------------------
// The refiner on its own.

class Refiner : public SyntheticSearch {
 protected:
  // The ephemeris of Ceres around `tt`, and the refiner's arguments for a star there.
  AsteroidEventResult Refine(double tt, double offsetEr, float extra, EventFileWriter* out,
                             int16_t parallax = 0) {
    const double start = GridDate(tt) - 20;
    const EphemerisFileResult eph = MakeEphemeris(1, kUserFile, false, start, start + 60, ephemeris_);
    EXPECT_TRUE(eph.ok) << eph.reason;
    // The search hands a star over with the number m of the third record of the interval
    // that holds its day: record m - 2 starts the interval.
    const double dayJD = std::floor(tt - 0.5) + 0.5;
    const int m = static_cast<int>(std::floor((dayJD - start) / 10)) + 3;
    EventAsteroid asteroid;
    asteroid.ephemeris = &ephemeris_;
    asteroid.elementEpochJD = eph.ElementEpochJD;
    asteroid.perihelionJD = eph.PerihelionJD;
    asteroid.nearParabolic = eph.NearParabolic != 0;
    asteroid.mainAsteroidFile = false;
    asteroid.extraMissDistance = extra;
    const StarRecord s = MakeStar({1, tt, offsetEr, 1000, 77, parallax}, 77);
    EventStar star;
    star.ra = (s.RA / 1e7 + 180) / kDeg;
    star.dec = s.Dec / 1e7 / kDeg;
    star.parallax = static_cast<float>(parallax / 10000.0 / 3600 / kDeg);
    star.identifier = StarIdentifierText(s);
    star.magV = 10;
    star.magP = 10.6f;
    return AsteroidEvent(star, dayJD, m, asteroid, out, nullptr);
  }
  AsteroidEphemeris ephemeris_;
};

TEST_F(Refiner, SaveQuestionFarFromTheEpochOfUnintegratedElements) {
  const double epoch = JulianDayFromDate(2022, 8, 9);  // the sample user file's epoch
  const double deltaT = DeltaTSeconds(2022, 8, 15) / 86400.0;
  struct Case {
    double daysFromEpoch;
    Answer answer;
    bool asked, written;
  } cases[] = {{0.59, Answer::None, false, true},
               {0.61, Answer::No, true, false},
               {0.61, Answer::Yes, true, true},
               {-0.61, Answer::No, true, false}};
  for (const Case& c : cases) {
    ScriptedPrompts prompts;
    if (c.answer != Answer::None) prompts.AnswerNext(c.answer);
    const AsteroidEventResult r = Refine(epoch + c.daysFromEpoch + deltaT, 0.1, 0, nullptr);
    EXPECT_TRUE(r.refined);
    EXPECT_EQ(r.written, c.written) << c.daysFromEpoch;
    EXPECT_EQ(r.declined, !c.written) << c.daysFromEpoch;
    ASSERT_EQ(prompts.records().size(), c.asked ? 1u : 0u) << c.daysFromEpoch;
    if (c.asked) {
      const auto& q = prompts.records()[0];
      EXPECT_EQ(q.icon, Icon::Warning);
      EXPECT_EQ(q.buttons, Buttons::YesNo);
      EXPECT_EQ(q.defaultAnswer, Answer::No);
      // No line break inside a sentence: the message box wraps each to its own width
      // (a break after "the time of" tore the phrase, and the box wrapped the line again).
      EXPECT_EQ(q.text,
                "The orbital elements have not been integrated.\n\nThe time difference between the epoch of the "
                "elements, and the time of the event is 0.61 days.\n\nDo you want to save the prediction?");
      for (const std::string& line : SplitLines(q.text))
        EXPECT_TRUE(line.empty() || line.back() == '.' || line.back() == '?') << line;
    }
  }
}

TEST_F(Refiner, EnlargedMissDistanceWritesEventsUpToOnePointSixEarthRadii) {
  const double tt = JulianDayFromDate(2025, 1, 20) + 0.4;
  ScriptedPrompts prompts;
  AnswerYes(prompts);
  // 1.45 Earth radii north of the track (Ceres moves mostly in right ascension then).
  AsteroidEventResult r = Refine(tt, 1.45, 0, nullptr);
  EXPECT_TRUE(r.refined);  // passed the second stage...
  EXPECT_FALSE(r.written);  // ...but missed the Earth by more than 1.3 Earth radii
  EXPECT_GT(std::fabs(r.miss), 1.3);
  EXPECT_LT(std::fabs(r.miss), 1.6);
  r = Refine(tt, 1.45, 0.3f, nullptr);
  EXPECT_TRUE(r.written);
  // Far from the track: dropped at the first stage, not refined.
  r = Refine(tt, 12, 0, nullptr);
  EXPECT_FALSE(r.refined);
  EXPECT_EQ(r.stage, 0);
}

TEST_F(Refiner, AWrittenRecordReadsBackFieldByField) {
  const double tt = JulianDayFromDate(2025, 1, 20) + 0.4;
  ScriptedPrompts prompts;
  AnswerYes(prompts);
  EventFileWriter out;
  ASSERT_TRUE(out.Open(folder_.path() / "PRDEVENT.TST", true));
  const AsteroidEventResult r = Refine(tt, 0.3, 0, &out, 120);  // a star with parallax
  out.Close();
  ASSERT_TRUE(r.written);
  const std::vector<EventRecord> back = Events();
  ASSERT_EQ(back.size(), 1u);
  const EventRecord& a = r.record;
  const EventRecord& b = back[0];
  EXPECT_EQ(b.dateText, a.dateText);
  EXPECT_EQ(b.number, a.number);
  EXPECT_EQ(b.name, a.name);
  EXPECT_EQ(b.utHour, a.utHour);
  EXPECT_NEAR(b.utMinutes, a.utMinutes, 0.05);
  EXPECT_NEAR(b.starMv, a.starMv, 0.05);
  EXPECT_NEAR(b.starRAHours, a.starRAHours, 0.0006 / 3600);
  EXPECT_NEAR(b.starDecDegrees, a.starDecDegrees, 0.006 / 3600);
  EXPECT_EQ(b.starID, a.starID);
  EXPECT_NEAR(b.starMp, a.starMp, 0.05);
  EXPECT_NEAR(b.objectMag, a.objectMag, 0.05);
  EXPECT_EQ(b.diameterField, a.diameterField);
  EXPECT_NEAR(b.maxDuration, a.maxDuration, 0.05);
  EXPECT_NEAR(b.distance, a.distance, 0.0005);
  EXPECT_NEAR(b.hourlyDRA, a.hourlyDRA, 0.0005);
  EXPECT_NEAR(b.hourlyDDec, a.hourlyDDec, 0.005);
  EXPECT_NEAR(b.subStarLongitude, a.subStarLongitude, 0.0005);
  EXPECT_NEAR(b.objectDec, a.objectDec, 0.0005);
  EXPECT_NEAR(b.subSolarLongitude, a.subSolarLongitude, 0.005);
  EXPECT_NEAR(b.sunDec, a.sunDec, 0.005);
  for (auto [x, y] : {std::pair{b.T0, a.T0}}) EXPECT_NEAR(x, y, 0.00005);
  for (auto [x, y] : {std::pair{b.X0, a.X0}, {b.Y0, a.Y0}, {b.X1, a.X1}, {b.Y1, a.Y1}, {b.X2, a.X2}, {b.Y2, a.Y2}})
    EXPECT_NEAR(x, y, 0.000005);
  EXPECT_EQ(b.equinox, LeftField(a.equinox, 8));
  for (auto [x, y] : {std::pair{b.meanAnomaly, a.meanAnomaly}, {b.epochYear, a.epochYear},
                      {b.epochMonth, a.epochMonth}, {b.epochDay, a.epochDay}, {b.argPerihelion, a.argPerihelion},
                      {b.ascendingNode, a.ascendingNode}, {b.inclination, a.inclination},
                      {b.eccentricity, a.eccentricity}, {b.semiMajorAxis, a.semiMajorAxis},
                      {b.perihelionDistance, a.perihelionDistance}, {b.magnitudeH, a.magnitudeH},
                      {b.logRCoefficient, a.logRCoefficient}, {b.slopeG, a.slopeG}})
    EXPECT_EQ(x, y);
  for (auto [x, y] : {std::pair{b.rateMA, a.rateMA}, {b.ratePeri, a.ratePeri}, {b.rateNode, a.rateNode},
                      {b.rateI, a.rateI}})
    EXPECT_NEAR(x, y, 0.00000005);
  for (auto [x, y] : {std::pair{b.rateE, a.rateE}, {b.rateA, a.rateA}, {b.rateQ, a.rateQ}})
    EXPECT_NEAR(x, y, 0.000000005);
  // The record's fields agree with the search: the date and time are those of the star's
  // passing, the star's place the catalogue's, the duration the diameter over the speed.
  EXPECT_EQ(Trim(b.name), "Ceres");
  EXPECT_NEAR(b.maxDuration, Val(a.diameterField) / std::hypot(a.X1, a.Y1) * 3600 / 6378, 0.05);
}

}  // namespace
}  // namespace tarven
