#include "search/asteroid_search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <limits>

#include "app/planet_coordinate_files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "components/astro_time.h"
#include "common/files.h"
#include "search/asteroid_range.h"
#include "search/day_scan.h"
#include "components/element_record.h"
#include "components/ephemeris_file.h"
#include "search/ordered_parallel.h"
#include "search/search_helpers.h"

namespace tarven {

namespace {

constexpr double kTwoPi = kSearchTwoPi;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

}  // namespace

std::string PlanetFilesWarning(double firstDate, double lastDate) {
  return "To integrate the asteroid's orbit, coordinates of the planets are required.\n"
         "The coordinates currently available cover the period\n"
         "         " +
         DateTextFromJulianDay(firstDate, 0) + "     to     " + DateTextFromJulianDay(lastDate, 0) +
         "\n\nPlease check the dates. If needed, compute planetary coordinates from\n"
         "the option 'Compute Planetary Coordinates' in the Main Menu";
}

SearchSpan AsteroidSearchSpan(double searchStartJD, double searchEndJD) {
  const size_t records = EphemerisRecordCount(searchStartJD, searchEndJD);
  return {searchStartJD, searchStartJD + (records >= 3 ? 10.0 * static_cast<double>(records - 2) : 0.0)};
}

std::string SearchSummary(const AsteroidSearchResult& r, const std::string& outputFile) {
  return SearchSummary(r.outcome, r.eventsWritten, r.fileKept ? outputFile : "", "event", &r.span,
                       r.catalogueChanged);
}

std::string SearchSummary(AsteroidSearchResult::Outcome outcome, int written, const std::string& outputFile,
                          const std::string& what, const SearchSpan* span, bool catalogueChanged) {
  using Outcome = AsteroidSearchResult::Outcome;
  const std::string name = fs::path(outputFile).filename().string();
  const std::string events = outputFile.empty() ? std::string("no file was written.")
                                                : std::to_string(written) + " " + what + (written == 1 ? "" : "s") +
                                                      " written to " + name + ".";
  switch (outcome) {
    case Outcome::Completed:
      return "Search completed: " + events + (span ? " Searched " + SearchSpanText(*span) + "." : "");
    case Outcome::Aborted:
      return "Search aborted: " + events;
    case Outcome::Failed:
      if (catalogueChanged) return "Search stopped: the star catalogue has changed since the search began. " + events;
      return "Search stopped by an error: " + events;
    case Outcome::EndBeforeStart:
      return "No search: the end date lies before the start date.";
    case Outcome::OutsidePlanetFiles:
      return "No search: the planet coordinate files do not cover the dates.";
  }
  return "";
}

// ---- One asteroid ----------------------------------------------------------------------------

namespace {

// What a worker hands over for one element record.
struct AsteroidWork {
  enum class Kind { NotStarted, BelowDiameter, PassedOver, Searched };
  Kind kind = Kind::NotStarted;
  int32_t recordNumber = 0;
  std::string passedOver;             // why no ephemeris could be made
  std::string caption;                // "Events found for : ..."
  std::shared_ptr<AsteroidEphemeris> ephemeris;  // for the working file (none when passed over)
  struct Event {
    AsteroidEventResult result;
    int64_t candidatesBefore = 0;     // candidates of this asteroid handed over before it
  };
  std::vector<Event> events;          // to be written, in the order found
  int64_t candidates = 0, starsRead = 0, days = 0;
  int duplicates = 0;
  bool aborted = false;               // stopped part-way (or before it began)
  std::string failure;                // a file could not be read: the search stops
  double ephemerisSeconds = 0, scanSeconds = 0, refineSeconds = 0;
};

// The asteroid's places on the days searched, from the path of its orbit: day d (0h TT of
// the first record's date + d) at index d + 1, with a day more on either side for the
// hourly places. Right ascensions run on without a jump at 0h (below 0 or above 2 pi).
struct DailyPlaces {
  std::vector<double> jd, ra, dec, dist;
  void Make(double firstJD, int days, const BodyPath& path, const EphemerisRecord& base) {
    const float H = static_cast<float>(Val(base.MagnitudeH)), logR = static_cast<float>(Val(base.LogRCoefficient)),
                G = static_cast<float>(Val(base.SlopeG));
    const size_t n = static_cast<size_t>(days) + 3;
    jd.resize(n);
    ra.resize(n);
    dec.resize(n);
    dist.resize(n);
    for (size_t i = 0; i < n; ++i) {
      jd[i] = firstJD + static_cast<double>(i) - 1;
      double r = 0;
      float magnitude = 0, phase = 0;
      if (!PositionFromPath(jd[i], path, H, G, logR, 0.00001f, ra[i], dec[i], r, dist[i], magnitude, phase))
        dist[i] = 0;
      if (i > 0) ra[i] += kTwoPi * std::round((ra[i - 1] - ra[i]) / kTwoPi);
    }
  }
  // The quantity q (0 right ascension, 1 declination, 2 distance) at day tau (fractional,
  // counted from day 0): the parabola through the three daily places nearest to it.
  double At(int q, double tau) const {
    const std::vector<double>& f = q == 0 ? ra : q == 1 ? dec : dist;
    const double x = tau + 1;  // index
    const double last = static_cast<double>(f.size()) - 3;
    const double i0 = std::clamp(std::round(x) - 1, 0.0, last);
    const size_t i = static_cast<size_t>(i0);
    const double u = x - i0;
    return f[i] * (u - 1) * (u - 2) / 2 - f[i + 1] * u * (u - 2) + f[i + 2] * u * (u - 1) / 2;
  }
};

// The date, star and star-file captions change for every day and star a worker scans.
// With several workers each change would queue on the window's lock, which costs more
// than the scan itself; a worker passes them on at most every 20 ms instead (the window
// shows them no oftener). Everything else goes straight through.
class WorkerCaptions : public SearchProgress {
 public:
  explicit WorkerCaptions(SearchProgress& to) : to_(to) {}
  void SetEventsCaption(const std::string& text) override { to_.SetEventsCaption(text); }
  void SetDateCaption(const std::string& text) override {
    if (Due(0)) to_.SetDateCaption(text);
  }
  void SetCurrentStar(const std::string& text) override {
    if (Due(1)) to_.SetCurrentStar(text);
  }
  void SetCurrentFile(const std::string& text) override {
    if (Due(2)) to_.SetCurrentFile(text);
  }
  void ClearFound() override { to_.ClearFound(); }
  void AddFound(const std::string& line) override { to_.AddFound(line); }
  void EventWritten(const AsteroidEventResult& e) override { to_.EventWritten(e); }
  void ShowProgressBar(bool shown) override { to_.ShowProgressBar(shown); }
  void SetProgressRange(int min, int max) override { to_.SetProgressRange(min, max); }
  void SetProgressValue(int value) override { to_.SetProgressValue(value); }
  void Message(const std::string& text, Icon icon) override { to_.Message(text, icon); }
  Answer Question(const std::string& text, Icon icon, Buttons buttons, Answer defaultAnswer) override {
    return to_.Question(text, icon, buttons, defaultAnswer);
  }
  Answer QuestionAboutEvent(const std::string& dateText, const std::string& text, Icon icon, Buttons buttons,
                            Answer defaultAnswer) override {
    return to_.QuestionAboutEvent(dateText, text, icon, buttons, defaultAnswer);
  }

 private:
  // Per thread and caption: the clock is read at every 16th change only.
  static bool Due(int caption) {
    thread_local unsigned calls[3] = {};
    thread_local std::chrono::steady_clock::time_point next[3] = {};
    if (calls[caption]++ % 16 != 0) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now < next[caption]) return false;
    next[caption] = now + std::chrono::milliseconds(20);
    return true;
  }
  SearchProgress& to_;
};

// `elements`: the records of the element file from record `firstKept` on, as the file held
// them when the search began.
AsteroidWork SearchOneAsteroid(int32_t recNum, const AsteroidSearchRequest& rq, int64_t firstKept,
                               const std::vector<ElementRecord>& elements, StarSource& stars,
                               const std::atomic<bool>& abort, const std::atomic<bool>& cancelled,
                               SearchProgress& progress) {
  AsteroidWork work;
  work.recordNumber = recNum;
  auto stopped = [&] { return abort.load(std::memory_order_relaxed) || cancelled.load(std::memory_order_relaxed); };
  if (stopped()) {
    work.aborted = true;
    return work;
  }
  // The record as the element file held it when the search began.
  const int64_t kept = int64_t{recNum} - firstKept;
  const ElementRecord* record =
      kept >= 0 && static_cast<uint64_t>(kept) < elements.size() ? &elements[static_cast<size_t>(kept)] : nullptr;
  if ((record ? AsteroidDiameter(*record) : 0) < rq.minDiameter) {
    work.kind = AsteroidWork::Kind::BelowDiameter;
    return work;
  }

  // The ephemeris, in memory.
  const auto ephemerisStart = Clock::now();
  auto eph = std::make_shared<AsteroidEphemeris>();
  const EphemerisFileResult made =
      MakeEphemerisOf(record, recNum, rq.asteroidFile, rq.mainAsteroidFile, rq.searchStartJD, rq.searchEndJD, *eph);
  work.kind = AsteroidWork::Kind::PassedOver;
  work.ephemeris = eph;
  if (!made) {
    work.passedOver = made.reason;
    work.ephemerisSeconds = Seconds(ephemerisStart);
    return work;
  }
  const int N = static_cast<int>(eph->Count());
  if (N < 3 || !eph->Path()) {
    work.passedOver = "Record " + std::to_string(recNum) + ": the ephemeris file holds too few places.";
    work.ephemerisSeconds = Seconds(ephemerisStart);
    return work;
  }
  work.kind = AsteroidWork::Kind::Searched;
  work.caption = "Events found for : " + Trim(eph->Shared().Number) + "  " + Trim(eph->Shared().Name);
  // The days searched: from the date of record 1 to that of record N - 1 (AsteroidSearchSpan).
  const int days = 10 * (N - 2);
  DailyPlaces daily;
  daily.Make(eph->Date(0), days, *eph->Path(), eph->Shared());
  work.ephemerisSeconds = Seconds(ephemerisStart);

  const auto scanStart = Clock::now();
  std::vector<WrittenEvent> refined;
  EventAsteroid asteroid;
  asteroid.ephemeris = eph.get();
  asteroid.elementEpochJD = made.ElementEpochJD;
  asteroid.perihelionJD = made.PerihelionJD;
  asteroid.nearParabolic = made.NearParabolic != 0;
  asteroid.mainAsteroidFile = rq.mainAsteroidFile;
  asteroid.extraMissDistance = rq.extraMissDistance;
  asteroid.written = &refined;
  RepeatMemory repeat;
  bool starRefined = false;
  DayPath dayPath;
  dayPath.Resize(1);
  DayScan scan;
  scan.magLimit = rq.searchMagLimit;

  for (int d = 0; d < days && !work.aborted && !(rq.untilRefined && starRefined); ++d) {
    const size_t K = static_cast<size_t>(d) + 1;  // index of day d in the daily places
    const double dayJD = daily.jd[K];
    const int m = 3 + d / 10;  // the day lies between ephemeris records m - 2 and m - 1 (from 1)
    progress.SetDateCaption(DateTextFromJulianDay(dayJD, 0));
    scan.T = static_cast<float>((dayJD - 2451545) / 365.25);
    if (stopped()) {
      work.aborted = true;
      break;
    }
    ++work.days;
    if (!(daily.dist[K] > 0) || !(daily.dist[K + 1] > 0)) continue;
    for (size_t i = 0; i < 2; ++i) {
      dayPath.ra[i] = daily.ra[K + i];
      dayPath.dec[i] = daily.dec[K + i];
      dayPath.dist[i] = daily.dist[K + i];
    }
    // Every star within the miss distance of the events written (the refinement's last
    // limit: 1.3 and the allowance).
    scan.HoldOffsetsWithin(dayPath, 1.3 + rq.extraMissDistance);

    auto onCandidate = [&](const ScanCandidate& c) {
      // The hour of closest approach on the day's straight track, then the hourly track
      // through that hour.
      const float t = std::floor(c.along * 24);
      const double tau1 = d + t / 24.0, tau2 = d + (t + 1) / 24.0;
      const double dist1 = daily.At(2, tau1), dist2 = daily.At(2, tau2);
      if (!(dist1 > 0) || !(dist2 > 0)) return;
      float x0, y0, x1, y1, miss = 0, along = 0;
      BesselXY(daily.At(0, tau1), c.ra, daily.At(1, tau1), c.dec, dist1, x0, y0);
      BesselXY(daily.At(0, tau2), c.ra, daily.At(1, tau2), c.dec, dist2, x1, y1);
      if (!StraightPathApproach(x0, y0, x1, y1, miss, along)) return;
      // The coarse limit; an approach of a star refined already, found again from another
      // day, is not refined again.
      if (!(std::fabs(miss) < 20 + rq.extraMissDistance)) return;
      const double approachJD = dayJD + c.along;
      if (repeat.Holds(c.star, approachJD)) return;
      // Refinement.
      const EventStar candidate = CandidateStar(c, stars);
      const auto refineStart = Clock::now();
      AsteroidEventResult ev = RefineAsteroidEvent(candidate, dayJD, m, asteroid);
      work.refineSeconds += Seconds(refineStart);
      const bool wasRefined = ev.refined;
      if (ev.duplicate) ++work.duplicates;
      if (ev.ToWrite()) {
        refined.push_back({candidate.identifier, candidate.ra, ev.utJD});
        work.events.push_back({std::move(ev), work.candidates});
      }
      // Counted; a refined star is remembered with its approach.
      ++work.candidates;
      if (wasRefined) {
        repeat.Remember(c.star, approachJD);
        starRefined = true;
      }
    };
    std::string error;
    const ScanEnd end = ScanDayPath(stars, dayPath, scan, stopped, progress, onCandidate, work.starsRead, error);
    if (end == ScanEnd::Stopped) work.aborted = true;
    if (end == ScanEnd::Failed) {
      work.failure = error;
      break;
    }
  }
  work.scanSeconds = Seconds(scanStart);
  return work;
}

}  // namespace

// ---- The search loop ---------------------------------------------------------------------------

AsteroidSearchResult::Outcome CheckSearchDates(const AsteroidSearchRequest& rq, std::string& message) {
  using Outcome = AsteroidSearchResult::Outcome;
  if (rq.searchEndJD < rq.searchStartJD) return Outcome::EndBeforeStart;
  double firstDate = 0, lastDate = 0;
  CheckXYZRange(firstDate, lastDate);
  if (rq.searchStartJD < firstDate || rq.searchEndJD > lastDate) {
    message = PlanetFilesWarning(firstDate, lastDate);
    return Outcome::OutsidePlanetFiles;
  }
  return Outcome::Completed;
}

AsteroidSearchResult RunAsteroidSearch(const AsteroidSearchRequest& rq, const StarSourceMaker& makeStars,
                                       SearchProgress* progress) {
  AsteroidSearchResult result;
  SearchProgress silent;
  if (!progress) progress = &silent;
  using Outcome = AsteroidSearchResult::Outcome;
  auto failed = [&](std::string message) {
    result.outcome = Outcome::Failed;
    result.message = std::move(message);
    if (rq.showMessages) progress->Message(result.message, Icon::Error);
  };

  // The element file first: a damaged one is not searched as if it held no records. Its
  // records are searched as it holds them now: the element editor may change the file
  // while the search runs, and its records would then be other asteroids.
  std::vector<ElementRecord> elements;
  if (std::string problem; !ReadSoundElementFile(ResolvePath(rq.asteroidFile), elements, &problem)) {
    failed(std::move(problem));
    return result;
  }
  // Only the records of the range are kept (a record takes some four times its line).
  const int64_t firstKept = std::max<int64_t>(rq.firstAsteroid, 1);
  {
    const int64_t size = static_cast<int64_t>(elements.size());
    const int64_t from = std::min<int64_t>(firstKept - 1, size), to = std::clamp<int64_t>(rq.lastAsteroid, from, size);
    elements = std::vector<ElementRecord>(std::make_move_iterator(elements.begin() + from),
                                          std::make_move_iterator(elements.begin() + to));
  }

  // 1. Dates; 2. the planet coordinate files must cover them.
  result.span = AsteroidSearchSpan(rq.searchStartJD, rq.searchEndJD);
  result.outcome = CheckSearchDates(rq, result.message);
  if (result.outcome != Outcome::Completed) {
    if (result.outcome == Outcome::OutsidePlanetFiles && rq.showMessages)
      progress->Message(result.message, Icon::Warning);
    return result;
  }

  // 3. The stars (a missing or damaged catalogue is told before the event file is
  // touched), then the event file.
  std::string error;
  std::unique_ptr<StarSource> firstSource;
  EventFileWriter out;
  if (!OpenSearchFiles(makeStars, rq.outputFile, rq.append, firstSource, out, error)) {
    failed(error);
    return result;
  }
  std::atomic<bool> noAbort{false};
  std::atomic<bool>& abort = rq.abort ? *rq.abort : noAbort;
  if (rq.clearAbortAtStart) abort = false;

  // 4. Progress bar over the records.
  progress->ShowProgressBar(true);
  progress->SetProgressRange(rq.firstAsteroid, rq.lastAsteroid + 1);

  // 5. Every element record of the range, on the workers; the events written here, in
  // the order of the records.
  const int64_t count = std::max<int64_t>(0, int64_t{rq.lastAsteroid} - rq.firstAsteroid + 1);
  const int workers = static_cast<int>(std::clamp<int64_t>(WorkerCount(rq.threads), 1, std::max<int64_t>(count, 1)));
  std::vector<std::unique_ptr<StarSource>> sources(static_cast<size_t>(workers));
  sources[0] = std::move(firstSource);
  std::atomic<bool> cancelled{false};
  Outcome outcome = Outcome::Completed;
  std::shared_ptr<AsteroidEphemeris> lastEphemeris;
  bool anyEphemeris = false;

  WorkerCaptions throttled(*progress);
  SearchProgress& workerProgress = workers > 1 ? static_cast<SearchProgress&>(throttled) : *progress;
  auto produce = [&](int64_t i, int worker) {
    std::unique_ptr<StarSource>& source = sources[static_cast<size_t>(worker)];
    if (!source) {
      std::string why;
      source = makeStars(why);
      if (!source) {
        AsteroidWork w;
        w.recordNumber = static_cast<int32_t>(rq.firstAsteroid + i);
        w.failure = why;
        return w;
      }
    }
    return SearchOneAsteroid(static_cast<int32_t>(rq.firstAsteroid + i), rq, firstKept, elements, *source, abort,
                             cancelled, workerProgress);
  };
  // Counts the candidates up to `total`, closing and reopening the event file at every
  // hundredth.
  auto countCandidates = [&](int64_t total) {
    while (result.candidates < total) {
      ++result.candidates;
      if (rq.reopenInterval > 0 && result.candidates % rq.reopenInterval == 0 && !out.Reopen()) {
        failed(out.error());
        return false;
      }
    }
    return true;
  };
  auto consume = [&](int64_t, AsteroidWork& w) {
    progress->SetProgressValue(w.recordNumber);
    result.ephemerisSeconds += w.ephemerisSeconds;
    result.scanSeconds += w.scanSeconds;
    result.refineSeconds += w.refineSeconds;
    result.starsRead += w.starsRead;
    result.daysScanned += w.days;
    result.duplicatesDropped += w.duplicates;
    switch (w.kind) {
      case AsteroidWork::Kind::NotStarted:
        break;
      case AsteroidWork::Kind::BelowDiameter:
        ++result.asteroidsBelowDiameter;
        break;
      case AsteroidWork::Kind::PassedOver:
        result.passedOver.push_back(w.passedOver);
        lastEphemeris = std::move(w.ephemeris);
        anyEphemeris = true;
        break;
      case AsteroidWork::Kind::Searched: {
        ++result.asteroidsSearched;
        lastEphemeris = std::move(w.ephemeris);
        anyEphemeris = true;
        progress->SetEventsCaption(w.caption);
        progress->ClearFound();
        const int64_t base = result.candidates;
        for (AsteroidWork::Event& e : w.events) {
          if (abort) {
            outcome = Outcome::Aborted;
            return false;
          }
          if (!countCandidates(base + e.candidatesBefore)) {
            outcome = Outcome::Failed;
            return false;
          }
          WriteAsteroidEvent(e.result, &out, progress);
          if (!e.result.error.empty()) {
            failed(e.result.error);
            outcome = Outcome::Failed;
            return false;
          }
          result.span.Cover(e.result.refinedJD);
        }
        if (!countCandidates(base + w.candidates)) {
          outcome = Outcome::Failed;
          return false;
        }
        break;
      }
    }
    if (!w.failure.empty()) {
      failed(w.failure);
      outcome = Outcome::Failed;
      return false;
    }
    if (w.aborted) {
      outcome = Outcome::Aborted;
      return false;
    }
    return true;
  };
  OrderedParallel<AsteroidWork>(count, workers, cancelled, produce, consume);

  // 6. The working file holds the last asteroid's records; every file is closed.
  const std::vector<EphemerisRecord> lastRecords = lastEphemeris ? lastEphemeris->Records() : std::vector<EphemerisRecord>{};
  if (anyEphemeris && !WriteScratchFile(ResolvePath(kEphemerisFile), EphemerisBytes(lastRecords), &error) &&
      outcome == Outcome::Completed) {
    failed(error);
    outcome = Outcome::Failed;
  }
  if (result.outcome != Outcome::Failed) result.outcome = outcome;
  result.fileKept = CloseSearchFile(out, result.outcome == Outcome::Failed);
  progress->ShowProgressBar(false);
  result.reopens = out.Reopens();
  result.eventsWritten = out.RecordsWritten();
  result.damagedStars = DamagedStarsNotice(*sources[0]);
  result.catalogueChanged = result.outcome == Outcome::Failed && sources[0]->CatalogueChanged();
  if (rq.showMessages && !result.damagedStars.empty()) progress->Message(result.damagedStars, Icon::Warning);
  if (outcome == Outcome::Completed && rq.showMessages && !result.passedOver.empty()) {
    std::string text = std::to_string(result.passedOver.size()) +
                       (result.passedOver.size() == 1 ? " asteroid was" : " asteroids were") +
                       " passed over, as no ephemeris could be made for them:";
    const size_t shown = std::min<size_t>(result.passedOver.size(), 10);
    for (size_t i = 0; i < shown; ++i) text += "\n" + result.passedOver[i];
    if (shown < result.passedOver.size()) text += "\n...";
    progress->Message(text, Icon::Warning);
  }
  return result;
}

AsteroidSearchResult SearchAsteroidsTycho2(const AsteroidSearchRequest& request, SearchProgress* progress) {
  // A missing catalogue is told after the checks of the dates, as every missing file is.
  return RunAsteroidSearch(request, Tycho2StarSource(request.tycho2), progress);
}

AsteroidSearchResult SearchAsteroidsPPM(const AsteroidSearchRequest& request, SearchProgress* progress) {
  AsteroidSearchRequest rq = request;
  rq.reopenInterval = 0;
  return RunAsteroidSearch(rq, PPMStarSource(0.7f), progress);
}

AsteroidSearchResult SearchAsteroidsOneOff(const AsteroidSearchRequest& request, const OneOffStar& star,
                                           SearchProgress* progress) {
  AsteroidSearchRequest rq = request;
  rq.reopenInterval = 0;
  rq.searchMagLimit = std::numeric_limits<float>::infinity();
  rq.untilRefined = true;
  return RunAsteroidSearch(rq, OneOffStarSource(star), progress);
}

}  // namespace tarven
