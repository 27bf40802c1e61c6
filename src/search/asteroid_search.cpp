#include "search/asteroid_search.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/planet_coordinate_files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "components/astro_time.h"
#include "elements/star_catalogue.h"
#include "search/ephemeris_file.h"
#include "search/search_helpers.h"

namespace tarven {

namespace {

constexpr double kDeg = kSearchDegreesPerRadian;
constexpr double kTwoPi = kSearchTwoPi;
constexpr double kPi = kSearchPi;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The samples of one ephemeris record: right ascension and declination (radians) and
// geocentric distance (AU).
struct Samples {
  double q[3] = {0, 0, 0};
};

Samples SamplesOf(const EphemerisRecord& r) {
  Samples s;
  s.q[0] = r.RightAscensionRadians();
  s.q[1] = r.DeclinationRadians();
  s.q[2] = r.DistanceAU();
  return s;
}

}  // namespace

std::string PlanetFilesWarning(double firstDate, double lastDate) {
  return "To integrate the asteroid's orbit, coordinates of the planets are required.\n"
         "The coordinates currently available cover the period\n"
         "         " +
         DateTextFromJulianDay(firstDate, 0) + "     to     " + DateTextFromJulianDay(lastDate, 0) +
         "\n\nPlease check the dates. If needed, compute planetary coordinates from\n"
         "the option 'Compute Planetary Coordinates' in the Main Menu";
}

void CarryAcrossZeroHours(double& s0, double& s1, double& s2) {
  if (s0 > kTwoPi) s0 -= kTwoPi;
  if (s1 > kTwoPi) s1 -= kTwoPi;
  if (std::fabs(s0 - s2) > kPi || std::fabs(s1 - s2) > kPi) {
    for (double* s : {&s0, &s1, &s2})
      if (*s < kPi) *s += kTwoPi;
  }
}

IntervalParabola FitInterval(double s0, double s1, double s2) {
  IntervalParabola p;
  p.s0 = s0;
  p.c2 = static_cast<float>((s2 - 2 * s1 + s0) / 200);
  p.c1 = static_cast<float>((s1 - s0) / 10 - 10.0 * p.c2);
  return p;
}

void RowScanDegrees(double raLo, double raHi, int& k0, int& k1) {
  k0 = static_cast<int>(std::floor(raLo * kDeg - 0.02));
  if (k0 < 0) k0 += 360;
  k1 = static_cast<int>(std::floor(raHi * kDeg + 0.99));
  if (k1 > 360) k1 -= 360;
}

int ChooseRowPasses(int k0, int k1, int32_t e1, int32_t e2, double raHi, RowPass (&passes)[2]) {
  using B = RowPass::Bound;
  if (k0 > 360) {
    passes[0] = {B::E0, B::E2, kTwoPi};
    return 1;
  }
  if (e1 < e2 || (e1 == e2 && k0 <= k1)) {
    passes[0] = {B::E1, B::E2, 0};
    return 1;
  }
  if (raHi >= kTwoPi) {
    passes[0] = {B::E0, B::E2, kTwoPi};
    passes[1] = {B::E1, B::E3, 0};
  } else {
    passes[0] = {B::E0, B::E2, 0};
    passes[1] = {B::E1, B::E3, -kTwoPi};
  }
  return 2;
}

AsteroidSearchResult SearchAsteroidsTycho2(const AsteroidSearchRequest& rq, SearchProgress* progress) {
  AsteroidSearchResult result;
  SearchProgress silent;
  if (!progress) progress = &silent;
  using Outcome = AsteroidSearchResult::Outcome;
  auto fail = [&](std::string message) {
    result.outcome = Outcome::Failed;
    result.message = std::move(message);
    if (rq.showMessages) Prompts().Message(result.message, "", Icon::Error);
    return result;
  };

  // 1. Dates.
  if (rq.searchEndJD < rq.searchStartJD) {
    result.outcome = Outcome::EndBeforeStart;
    return result;
  }
  // 2. The planet coordinate files must cover them.
  double firstDate = 0, lastDate = 0;
  CheckXYZRange(firstDate, lastDate);
  if (rq.searchStartJD < firstDate || rq.searchEndJD > lastDate) {
    result.outcome = Outcome::OutsidePlanetFiles;
    result.message = PlanetFilesWarning(firstDate, lastDate);
    if (rq.showMessages) Prompts().Message(result.message, "", Icon::Warning);
    return result;
  }

  // 3. The catalogue (a missing or damaged one is told before the event file is touched),
  // then the event file.
  StarCatalogue catalogue;
  if (!catalogue.Open(rq.tycho2 ? kTycho2Catalogue : kGoffinCatalogue)) return fail(catalogue.error());
  // The zone index is looked up four times per row and day: it is read once.
  std::vector<int32_t> index;
  if (!catalogue.ReadIndex(index)) return fail(catalogue.error());
  EventFileWriter out;
  if (!out.Open(rq.outputFile, rq.append)) return fail(out.error());
  std::atomic<bool> noAbort{false};
  std::atomic<bool>& abort = rq.abort ? *rq.abort : noAbort;
  abort = false;
  auto aborted = [&] {
    progress->ProcessEvents();
    return abort.load();
  };
  auto finish = [&](Outcome outcome) {
    out.Close();
    catalogue.Close();
    progress->ShowProgressBar(false);
    result.outcome = outcome;
    result.reopens = out.Reopens();
    result.eventsWritten = out.RecordsWritten();
    return result;
  };

  // 4. Progress bar over the records.
  progress->ShowProgressBar(true);
  progress->SetProgressRange(rq.firstAsteroid, rq.lastAsteroid + 1);

  const fs::path ephemerisPath = ResolvePath(kEphemerisFile);
  std::vector<EphemerisRecord> records;
  std::vector<StarRecord> stars;
  std::string failure;

  // 5. Every element record of the range.
  for (int32_t recNum = rq.firstAsteroid; recNum <= rq.lastAsteroid; ++recNum) {
    progress->SetProgressValue(recNum);
    if (aborted()) return finish(Outcome::Aborted);
    if (AsteroidDiameter(recNum, rq.asteroidFile) < rq.minDiameter) {
      ++result.asteroidsBelowDiameter;
      continue;
    }

    const auto ephemerisStart = Clock::now();
    const EphemerisFileResult eph =
        MakeEphemerisFile(recNum, rq.asteroidFile, rq.mainAsteroidFile, rq.searchStartJD, rq.searchEndJD);
    std::string why;
    if (eph && !ReadEphemerisFile(ephemerisPath, records, &why)) {
      result.ephemerisSeconds += Seconds(ephemerisStart);
      result.passedOver.push_back("Record " + std::to_string(recNum) + ": " + why);
      continue;
    }
    result.ephemerisSeconds += Seconds(ephemerisStart);
    if (!eph) {
      result.passedOver.push_back(eph.reason);
      continue;
    }
    const int N = static_cast<int>(records.size());
    if (N < 3) {
      result.passedOver.push_back("Record " + std::to_string(recNum) + ": the ephemeris file holds too few places.");
      continue;
    }
    ++result.asteroidsSearched;
    const auto scanStart = Clock::now();

    EventAsteroid asteroid;
    asteroid.records = &records;
    asteroid.elementEpochJD = eph.ElementEpochJD;
    asteroid.perihelionJD = eph.PerihelionJD;
    asteroid.nearParabolic = eph.NearParabolic != 0;
    asteroid.mainAsteroidFile = rq.mainAsteroidFile;
    asteroid.extraMissDistance = rq.extraMissDistance;
    std::vector<WrittenEvent> written;
    asteroid.written = &written;

    Samples s0 = SamplesOf(records[0]);
    progress->SetEventsCaption("Events found for : " + Trim(records[0].Number) + "  " + Trim(records[0].Name));
    Samples s1 = SamplesOf(records[1]);
    progress->ClearFound();
    int32_t repeatNumber = 0;
    uint8_t repeatFlags = 0;

    for (int m = 3; m <= N; ++m) {
      const EphemerisRecord& recM = records[static_cast<size_t>(m - 1)];
      Samples s2 = SamplesOf(recM);
      CarryAcrossZeroHours(s0.q[0], s1.q[0], s2.q[0]);
      IntervalParabola track[3];
      for (int q = 0; q < 3; ++q) track[q] = FitInterval(s0.q[q], s1.q[q], s2.q[q]);
      auto at = [&](int q, double tau) { return track[q].At(tau); };
      double dayJD[11], ra[11], dec[11], dist[11];
      const int year = static_cast<int>(RoundHalfEven(Val(recM.EpochYear)));
      const int month = static_cast<int>(RoundHalfEven(Val(recM.EpochMonth)));
      const double epochDay = Val(recM.EpochDay);
      for (int i = 0; i <= 10; ++i) {
        ra[i] = at(0, i);
        dec[i] = at(1, i);
        dist[i] = at(2, i);
        dayJD[i] = JulianDayFromDate(year, month, static_cast<float>(epochDay + i - 20));
      }

      for (int K = 0; K <= 9; ++K) {
        progress->SetDateCaption(DateTextFromJulianDay(dayJD[K], 0));
        const float T = static_cast<float>((dayJD[K] - 2451545) / 365.25);
        double raLo = ra[K], raHi = ra[K + 1], decLo = dec[K], decHi = dec[K + 1];
        if (raLo > raHi) SwapValues(raLo, raHi);
        if (decLo > decHi) SwapValues(decLo, decHi);
        int rowFirst = static_cast<int>(RoundHalfEven(90 - decHi * kDeg - 1));
        int rowLast = static_cast<int>(RoundHalfEven(90 - decLo * kDeg));
        // Rows outside the index (a path within half a degree of a pole) are its first
        // or last row.
        rowFirst = std::clamp(rowFirst, 0, kStarIndexRows - 1);
        rowLast = std::clamp(rowLast, 0, kStarIndexRows - 1);
        if (aborted()) {
          result.scanSeconds += Seconds(scanStart);
          return finish(Outcome::Aborted);
        }
        ++result.daysScanned;
        if (!(dist[K] > 0) || !(dist[K + 1] > 0)) continue;

        for (int r = rowFirst; r <= rowLast; ++r) {
          const int64_t b = int64_t{r} * kStarIndexRowLength + 1;
          int k0 = 0, k1 = 0;
          RowScanDegrees(raLo, raHi, k0, k1);
          auto entry = [&](int64_t number) { return StarCatalogue::IndexEntryFrom(index, number); };
          const int32_t e0 = entry(b), e2 = entry(b + k1), e3 = entry(b + 360);
          const int32_t e1 = k0 <= 360 ? entry(b + k0) : 0;
          RowPass passes[2];
          const int passCount = ChooseRowPasses(k0, k1, e1, e2, raHi, passes);
          auto bound = [&](RowPass::Bound x) {
            switch (x) {
              case RowPass::Bound::E0: return e0;
              case RowPass::Bound::E1: return e1;
              case RowPass::Bound::E2: return e2;
              default: return e3;
            }
          };
          for (int p = 0; p < passCount; ++p) {
            const double h = passes[p].offset;
            const int32_t firstRecord = std::max<int32_t>(bound(passes[p].from), 1);
            const int32_t lastRecord = bound(passes[p].to);
            if (!catalogue.ReadStars(firstRecord, lastRecord, stars)) {
              fail(catalogue.error());
              return finish(Outcome::Failed);
            }
            result.starsRead += static_cast<int64_t>(stars.size());
            for (const StarRecord& star : stars) {
              // 1. Repeat memory.
              if (star.StarNumber == repeatNumber && star.Flags == repeatFlags) continue;
              // 2. Window on the catalogue place, and the magnitude limit.
              double alpha = (star.RA / 10000000.0 + 180) / kDeg + h;
              double delta = star.Dec / 10000000.0 / kDeg;
              if (!(raLo - 0.001 < alpha && alpha < raHi + 0.001)) continue;
              if (!(decLo - 0.002 < delta && delta < decHi + 0.002)) continue;
              if (static_cast<float>(star.MagV / 100.0) > rq.searchMagLimit) continue;
              // 3. Progress and abort.
              progress->SetCurrentStar(std::to_string(star.StarNumber));
              if (aborted()) {
                result.scanSeconds += Seconds(scanStart);
                return finish(Outcome::Aborted);
              }
              // 4. Proper motion to the day.
              alpha += static_cast<float>(star.PMRA * T / 3600 / kDeg);
              delta += static_cast<float>(star.PMDec * T / 3600 / kDeg);
              // 5. The day's straight track: the hour of closest approach.
              float x0, y0, x1, y1;
              BesselXY(ra[K], alpha, dec[K], delta, dist[K], x0, y0);
              BesselXY(ra[K + 1], alpha, dec[K + 1], delta, dist[K + 1], x1, y1);
              float miss = 0, along = 0;
              if (!StraightPathApproach(x0, y0, x1, y1, miss, along)) continue;  // no relative motion
              const float t = std::floor(along * 24);
              if (!std::isfinite(t) || std::fabs(t) > 1e6f) continue;
              // 6. The hourly track through that hour.
              const float tau1 = static_cast<float>(K + t / 24), tau2 = static_cast<float>(K + (t + 1) / 24);
              const double dist1 = at(2, tau1), dist2 = at(2, tau2);
              if (!(dist1 > 0) || !(dist2 > 0)) continue;
              BesselXY(at(0, tau1), alpha, at(1, tau1), delta, dist1, x0, y0);
              BesselXY(at(0, tau2), alpha, at(1, tau2), delta, dist2, x1, y1);
              if (!StraightPathApproach(x0, y0, x1, y1, miss, along)) continue;
              // 7. The coarse limit.
              if (!(std::fabs(miss) < 20 + rq.extraMissDistance)) continue;
              // 8-9. Refinement. A star read in a pass that took it back by 2 pi is handed
              // over with its own right ascension.
              EventStar candidate;
              candidate.ra = h < 0 ? alpha - h : alpha;
              candidate.dec = delta;
              candidate.parallax = static_cast<float>(star.Parallax / 10000.0 / 3600 / kDeg);
              candidate.identifier = StarIdentifierText(star);
              candidate.magV = static_cast<float>(star.MagV / 100.0);
              candidate.magP = static_cast<float>(star.MagB / 100.0);
              const auto refineStart = Clock::now();
              const AsteroidEventResult ev = AsteroidEvent(candidate, dayJD[K], m, asteroid, &out, progress);
              result.refineSeconds += Seconds(refineStart);
              if (!ev.error.empty()) {
                out.Close();
                fail(ev.error);
                return finish(Outcome::Failed);
              }
              if (ev.duplicate) ++result.duplicatesDropped;
              // 10. Every 100th candidate closes and reopens the event file.
              ++result.candidates;
              if (result.candidates % 100 == 0 && !out.Reopen()) {
                fail(out.error());
                return finish(Outcome::Failed);
              }
              // 11. A refined star is not handed over again for this asteroid until
              // another is.
              if (ev.refined) {
                repeatNumber = star.StarNumber;
                repeatFlags = star.Flags;
              }
            }
          }
        }
      }
      s0 = s1;
      s1 = s2;
    }
    result.scanSeconds += Seconds(scanStart);
  }

  finish(Outcome::Completed);
  if (rq.showMessages && !result.passedOver.empty()) {
    std::string text = std::to_string(result.passedOver.size()) +
                       (result.passedOver.size() == 1 ? " asteroid was" : " asteroids were") +
                       " passed over, as no ephemeris could be made for them:";
    const size_t shown = std::min<size_t>(result.passedOver.size(), 10);
    for (size_t i = 0; i < shown; ++i) text += "\n" + result.passedOver[i];
    if (shown < result.passedOver.size()) text += "\n...";
    Prompts().Message(text, "", Icon::Warning);
  }
  return result;
}

}  // namespace tarven
