#include "search/appulse_search.h"

#include <cmath>
#include <vector>

#include "common/text.h"
#include "components/astro_time.h"
#include "components/deltat.h"
#include "components/ephemerides.h"
#include "search/day_scan.h"
#include "search/planet_event.h"
#include "search/search_helpers.h"

namespace tarven {

std::string AppulseLine(std::string_view planetName, std::string_view identifier, float magnitude,
                        float separation, std::string_view dateText, float hour, float elongationDegrees,
                        std::string_view elongationText) {
  const double elongation = std::round(elongationDegrees);
  return LeftField(planetName, 7) + " " + LeftField(identifier, 18) + FixedField(magnitude, 1, 5) +
         FixedField(separation, 1, 5) + "'  on " + std::string(dateText) + "  at " + FixedField(hour, 1, 4) +
         "hr UT,  Elong " + FixedField(elongation, 0, elongation >= 99.5 ? 3 : 2) + std::string(elongationText);
}

std::string AppulseFoundLine(std::string_view identifier, float separation, std::string_view dateText, float hour) {
  return LeftField(identifier, 18) + FixedField(separation, 1, 5) + "'  on " + std::string(dateText) + "  at " +
         FixedField(hour, 1, 4) + "hr UT";
}

AppulseResult RunAppulseSearch(const AppulseRequest& rq, const StarSourceMaker& makeStars, SearchProgress* progress) {
  AppulseResult result;
  SearchProgress silent;
  if (!progress) progress = &silent;
  using Outcome = AppulseResult::Outcome;
  auto failed = [&](std::string message) {
    result.outcome = Outcome::Failed;
    result.message = std::move(message);
    if (rq.showMessages) progress->Message(result.message, Icon::Error);
  };
  result.span = PlanetSearchSpan(rq.searchStartJD, rq.searchEndJD);
  if (rq.searchEndJD < rq.searchStartJD) {
    result.outcome = Outcome::EndBeforeStart;
    return result;
  }
  // The appulse list, appended to line by line (a line is written whole or not at all).
  std::string error;
  std::unique_ptr<StarSource> stars;
  EventFileWriter out;
  if (!OpenSearchFiles(makeStars, rq.outputFile, true, stars, out, error)) {
    failed(error);
    return result;
  }
  std::atomic<bool> noAbort{false};
  std::atomic<bool>& abort = rq.abort ? *rq.abort : noAbort;
  if (rq.clearAbortAtStart) abort = false;
  bool writeFailed = false;
  auto stopped = [&] { return writeFailed || abort.load(std::memory_order_relaxed); };

  Outcome outcome = Outcome::Completed;
  DayPath path;
  path.Resize(1);
  path.arcminutes = true;
  DayScan scan;
  scan.magLimit = rq.magLimit;
  scan.raMargin = scan.decMargin = 0.02;

  for (int p = rq.firstPlanet; p <= rq.lastPlanet && outcome == Outcome::Completed; ++p) {
    const std::string name = PlanetName7(p);
    if (p == 3 || name.empty()) continue;
    progress->ClearFound();
    progress->SetEventsCaption("Appulses for : " + name);
    RepeatMemory repeat;  // the stars listed for the planet, with their approaches
    auto onDay = [&](double jd, const PlanetDayPlace& at0, PlanetDayPlace& at1) {
      path.ra[0] = at0.ra;
      path.ra[1] = at1.ra;
      path.dec[0] = at0.dec;
      path.dec[1] = at1.dec;
      path.CarryRightAscensions();
      scan.T = static_cast<float>((jd - 2451545) / 365.25);
      const float deltaT = DeltaTSecondsOfMonth(jd);
      auto onCandidate = [&](const ScanCandidate& c) {
        if (writeFailed) return;
        const float separation = std::fabs(c.miss);
        const float hours = c.along * 24;
        if (!(separation < rq.separationLimit) || !(-0.3f < hours && hours < 24.3f)) return;
        // One listed already, found again from another day, is passed over.
        const double approachJD = jd + hours / 24.0;
        if (repeat.Holds(c.star, approachJD)) {
          ++result.duplicatesDropped;
          return;
        }
        const EventUT ut = EventUniversalTime(jd, hours, deltaT);
        // The hour is shown with one decimal: one that reads 24.0 is 0.0 of the next date.
        double shownDate = ut.dateJD;
        float shownHour = ut.T0;
        if (Val(FormatFixed(shownHour, 1)) >= 24) {
          shownDate += 1;
          shownHour = 0;
        }
        const std::string date = DateTextFromJulianDay(shownDate, 0);
        const std::string identifier = stars->Identifier(c.star);
        progress->AddFound(AppulseFoundLine(identifier, separation, date, shownHour));
        const std::string line = AppulseLine(name, identifier, c.star.magV, separation, date, shownHour,
                                             static_cast<float>(at1.physical.elongation * kSearchDegreesPerRadian),
                                             at1.physical.elongationSide);
        if (!out.Append(line + "\r\n")) {
          failed(out.error());
          writeFailed = true;
          return;
        }
        result.appulses.push_back({p, identifier, separation, ut.dateJD, ut.T0});
        result.span.Cover(approachJD);
        repeat.Remember(c.star, approachJD);
      };
      const ScanEnd end = ScanDayPath(*stars, path, scan, stopped, *progress, onCandidate, result.starsRead, error);
      if (writeFailed) {
        outcome = Outcome::Failed;
      } else if (end == ScanEnd::Stopped) {
        outcome = Outcome::Aborted;
      } else if (end == ScanEnd::Failed) {
        failed(error);
        outcome = Outcome::Failed;
      }
      return outcome == Outcome::Completed;
    };
    if (!ForEachPlanetDay(p, rq.searchStartJD, rq.searchEndJD, true, *progress, stopped, onDay))
      outcome = Outcome::Aborted;
  }
  if (result.outcome != Outcome::Failed) result.outcome = outcome;
  CloseSearchFile(out, result.outcome == Outcome::Failed);
  result.appulsesListed = out.RecordsWritten();
  if (const std::string damaged = DamagedStarsNotice(*stars); rq.showMessages && !damaged.empty())
    progress->Message(damaged, Icon::Warning);
  return result;
}

AppulseResult FindAppulses(const AppulseRequest& request, SearchProgress* progress) {
  return RunAppulseSearch(request, Tycho2StarSource(request.tycho2), progress);
}

}  // namespace tarven
