#include "search/appulse_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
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

namespace {

// The planet's place at jd (TT) as seen from the star's direction: x towards increasing
// right ascension, y towards the north, on the plane across the star (the sines of the
// separation's parts, as OffsetArcmin takes them), and the separation in arc-minutes.
struct SeenFromStar {
  double x = 0, y = 0, arcmin = 0;
};
bool PlaceFromStar(const PlanetPlaceAt& placeAt, double jd, double starRA, double starDec, SeenFromStar& seen) {
  double ra = 0, dec = 0;
  if (!placeAt(jd, ra, dec)) return false;
  const double dRA = ra - starRA;
  seen.x = std::cos(dec) * std::sin(dRA);
  seen.y = std::sin(dec) * std::cos(starDec) - std::cos(dec) * std::sin(starDec) * std::cos(dRA);
  const double z = std::sin(dec) * std::sin(starDec) + std::cos(dec) * std::cos(starDec) * std::cos(dRA);
  seen.arcmin = std::atan2(std::hypot(seen.x, seen.y), z) * kSearchDegreesPerRadian * 60;
  return std::isfinite(seen.arcmin);
}

// The planet's places of the search (with the outputs the list lines take), each taken
// once: those of 0h of the search's days, and of 0h of the dates about an approach. Its
// place at any time from the four dates about it: a cubic in each coordinate of the
// geocentric vector, within 0.3" of the ephemeris for Mercury in its fastest loops.
class PlanetPlaces {
 public:
  explicit PlanetPlaces(int planet) : planet_(planet) {}
  const PlanetDayPlace& Of(double jd) { return Taken(jd).place; }
  bool At(double jd, double& ra, double& dec) {
    const double days = jd - 0.5;
    if (!(std::fabs(days) < 1e9)) return false;
    const double n = std::floor(days), t = days - n;
    // Lagrange weights of the dates n - 1, n, n + 1, n + 2.
    const double w[4] = {-t * (t - 1) * (t - 2) / 6, (t + 1) * (t - 1) * (t - 2) / 2, -(t + 1) * t * (t - 2) / 2,
                         (t + 1) * t * (t - 1) / 6};
    double v[3] = {0, 0, 0};
    for (int k = 0; k < 4; ++k) {
      const Place& node = Taken(n - 1 + k + 0.5);
      if (!node.usable) return false;
      for (int i = 0; i < 3; ++i) v[i] += w[k] * node.vector[i];
    }
    ra = std::atan2(v[1], v[0]);
    dec = std::atan2(v[2], std::hypot(v[0], v[1]));
    return std::isfinite(ra) && std::isfinite(dec);
  }

 private:
  struct Place {
    PlanetDayPlace place;
    bool usable = false;
    double vector[3] = {0, 0, 0};  // geocentric, AU
  };
  const Place& Taken(double jd) {
    if (last_ && last_->first == jd) return last_->second;
    auto found = places_.find(jd);
    if (found == places_.end()) {
      Place p;
      p.place = PlanetDayPlaceAt(jd, planet_, true);
      p.usable = p.place.ok && p.place.dist > 0;
      const double c = std::cos(p.place.dec) * p.place.dist;
      p.vector[0] = c * std::cos(p.place.ra);
      p.vector[1] = c * std::sin(p.place.ra);
      p.vector[2] = p.place.dist * std::sin(p.place.dec);
      found = places_.emplace(jd, std::move(p)).first;
    }
    last_ = &*found;
    return found->second;
  }
  int planet_;
  std::map<double, Place> places_;
  const std::pair<const double, Place>* last_ = nullptr;
};

}  // namespace

LeastSeparation LeastSeparationNear(const PlanetPlaceAt& placeAt, double starRA, double starDec, double fromJD,
                                    double reachDays) {
  LeastSeparation least;
  // Whole hours of the dynamical time scale, counted from 0h of JD 0.5: a walk from any
  // time about an approach ends at the same hour, and so at the same least separation.
  auto jdOf = [](int64_t hour) { return static_cast<double>(hour) / 24 + 0.5; };
  const double first = std::round((fromJD - 0.5) * 24);
  if (!(std::fabs(first) < 1e15)) return least;
  const int64_t start = static_cast<int64_t>(first), reach = static_cast<int64_t>(std::ceil(reachDays * 24));
  int64_t hour = start;
  SeenFromStar before, here, after;
  if (!PlaceFromStar(placeAt, jdOf(hour - 1), starRA, starDec, before) ||
      !PlaceFromStar(placeAt, jdOf(hour), starRA, starDec, here) ||
      !PlaceFromStar(placeAt, jdOf(hour + 1), starRA, starDec, after))
    return least;
  // Downhill, an hour at a step, to the hour whose separation is not above that of either
  // neighbour (from a greatest separation, to the side of the lesser).
  if (before.arcmin < here.arcmin || after.arcmin < here.arcmin) {
    const int step = before.arcmin < after.arcmin ? -1 : 1;
    SeenFromStar& behind = step < 0 ? after : before;
    SeenFromStar& ahead = step < 0 ? before : after;
    while (ahead.arcmin < here.arcmin) {
      hour += step;
      if (std::llabs(hour - start) > reach) return least;
      behind = here;
      here = ahead;
      if (!PlaceFromStar(placeAt, jdOf(hour + step), starRA, starDec, ahead)) return least;
    }
  }
  // The track through the three hours, a parabola in each offset (the planet's path turns
  // little in two hours), and its least distance from the star within the hour either side.
  const double x1 = (after.x - before.x) / 2, x2 = (after.x + before.x) / 2 - here.x;
  const double y1 = (after.y - before.y) / 2, y2 = (after.y + before.y) / 2 - here.y;
  auto squared = [&](double t) {
    const double x = here.x + (x1 + x2 * t) * t, y = here.y + (y1 + y2 * t) * t;
    return x * x + y * y;
  };
  const double g = (std::sqrt(5.0) - 1) / 2;
  double a = -1, b = 1, c = b - g * (b - a), d = a + g * (b - a);
  double fc = squared(c), fd = squared(d);
  for (int i = 0; i < 40; ++i) {  // to 1e-8 of the two hours
    if (fc < fd) {
      b = d, d = c, fd = fc, c = b - g * (b - a), fc = squared(c);
    } else {
      a = c, c = d, fc = fd, d = a + g * (b - a), fd = squared(d);
    }
  }
  const double t = (a + b) / 2;
  least.jd = jdOf(hour) + t / 24;
  least.arcmin = std::asin(std::min(1.0, std::sqrt(squared(t)))) * kSearchDegreesPerRadian * 60;
  least.found = std::isfinite(least.arcmin);
  return least;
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

  for (int p = rq.firstPlanet; p <= rq.lastPlanet && outcome == Outcome::Completed; ++p) {
    const std::string name = PlanetName7(p);
    if (p == 3 || name.empty()) continue;
    progress->ClearFound();
    progress->SetEventsCaption("Appulses for : " + name);
    // The least separations of each star found for the planet (a star is its number and
    // flags, as the catalogue's records of one star and the components of a double star
    // carry them), each taken once, whatever day or component finds it again, and listed
    // once: at the end of the scan of its own day (a later component may be the closer),
    // or of the day it is found on when that day is past.
    struct Followed {
      LeastSeparation least;
      std::string identifier;
      float magV = 0;
      bool listed = false;
    };
    std::map<std::pair<int32_t, uint8_t>, std::deque<Followed>> followed;  // a deque keeps them in place
    std::vector<Followed*> due, waiting;  // to list at the end of this day's scan; on a later day
    PlanetPlaces places(p);
    const PlanetPlaceAt placeAt = [&places](double jd, double& ra, double& dec) { return places.At(jd, ra, dec); };
    // The search day (its start) that holds an instant: the days run from the start on.
    auto dayOf = [&](double at) { return rq.searchStartJD + std::floor(at - rq.searchStartJD); };
    auto sameDay = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
    // Delta T of the month of a date (DeltaTSecondsOfMonth), taken once a month.
    int deltaTYear = 0, deltaTMonth = 0;
    float deltaTSeconds = 0;
    auto deltaTOfMonth = [&](double jd) {
      int year = 0, month = 0;
      float dayOfMonth = 0;
      DateFromJulianDay(jd, year, month, dayOfMonth);
      if (year != deltaTYear || month != deltaTMonth) {
        deltaTYear = year;
        deltaTMonth = month;
        deltaTSeconds = DeltaTSeconds(year, month, 15);
      }
      return deltaTSeconds;
    };
    // Lists an appulse, with the planet's elongation at the end of its day.
    auto list = [&](Followed& f, double day, const PlanetDayPlace& dayEnd) {
      f.listed = true;
      const float separation = static_cast<float>(f.least.arcmin);
      const float hoursTT = static_cast<float>((f.least.jd - day) * 24);
      const EventUT ut = EventUniversalTime(day, hoursTT, deltaTOfMonth(day));
      // The hour is shown with one decimal: one that reads 24.0 is 0.0 of the next date.
      double shownDate = ut.dateJD;
      float shownHour = ut.T0;
      if (Val(FormatFixed(shownHour, 1)) >= 24) {
        shownDate += 1;
        shownHour = 0;
      }
      const std::string date = DateTextFromJulianDay(shownDate, 0);
      progress->AddFound(AppulseFoundLine(f.identifier, separation, date, shownHour));
      const std::string line = AppulseLine(name, f.identifier, f.magV, separation, date, shownHour,
                                           static_cast<float>(dayEnd.physical.elongation * kSearchDegreesPerRadian),
                                           dayEnd.physical.elongationSide);
      if (!out.Append(line + "\r\n")) {
        failed(out.error());
        writeFailed = true;
        return;
      }
      result.appulses.push_back({p, f.identifier, separation, ut.dateJD, ut.T0});
    };
    auto onDay = [&](double jd, const PlanetDayPlace& at0, PlanetDayPlace& at1) {
      path.ra[0] = at0.ra;
      path.ra[1] = at1.ra;
      path.dec[0] = at0.dec;
      path.dec[1] = at1.dec;
      path.CarryRightAscensions();
      // The box of the star test: the stars within the separation limit and the track's
      // margin of the day's path (in right ascension that angle at the box's declination
      // farthest from the equator), never more than 0.02 radian on any side.
      const double reach = (rq.separationLimit + kAppulseTrackMargin) / 60 / kSearchDegreesPerRadian;
      const double farthest = std::max(std::fabs(path.dec[0]), std::fabs(path.dec[1])) + reach;
      scan.decMargin = std::min(0.02, reach);
      scan.raMargin = std::cos(farthest) > 0 ? std::min(0.02, reach / std::cos(farthest)) : 0.02;
      scan.T = static_cast<float>((jd - 2451545) / 365.25);
      auto onCandidate = [&](const ScanCandidate& c) {
        if (writeFailed) return;
        // The day's straight track is only a guide: it takes a greatest separation for a
        // least one (the motion is square to the star's direction at both), and where the
        // planet turns round it is short and points away, so that the line through it
        // passes closest to the star days from the day. Where the track's nearest point
        // to the star, within the day, lies near the limit, the planet's true places are
        // followed from that time to the least separation.
        const float along = std::clamp(c.along, 0.0f, 1.0f);
        double nearest = std::fabs(c.miss);
        if (along != c.along) {  // an end of the day's track
          SeenFromStar end;
          if (!PlaceFromStar(placeAt, jd + along, c.ra, c.dec, end)) return;
          nearest = end.arcmin;
        }
        if (!(nearest < rq.separationLimit + kAppulseTrackMargin)) return;
        // Every start is followed: two least separations of a star may lie within a day.
        const LeastSeparation least = LeastSeparationNear(placeAt, c.ra, c.dec, jd + along, kAppulseReachDays);
        if (!least.found) return;  // it lies beyond the reach: a nearer day finds it
        std::deque<Followed>& approaches = followed[{c.star.number, c.star.flags}];
        // A walk from any time about one approach ends at the same hour; those of the
        // components of a double star within the hour.
        auto f = std::find_if(approaches.begin(), approaches.end(),
                              [&](const Followed& a) { return std::fabs(a.least.jd - least.jd) < 1.0 / 24; });
        if (f != approaches.end() && f->listed) {  // listed already, found again from another day
          ++result.duplicatesDropped;
          return;
        }
        if (f == approaches.end()) {
          approaches.push_back({least, stars->Identifier(c.star), c.star.magV, false});
          f = std::prev(approaches.end());
        } else if (least.arcmin < f->least.arcmin) {  // the closer component
          *f = {least, stars->Identifier(c.star), c.star.magV, false};
        }
        // None below the limit, or one outside the time searched.
        if (!(static_cast<float>(f->least.arcmin) < rq.separationLimit) || !result.span.Holds(f->least.jd)) return;
        std::vector<Followed*>& pending = dayOf(f->least.jd) > jd + 1e-6 ? waiting : due;
        if (std::find(pending.begin(), pending.end(), &*f) == pending.end()) pending.push_back(&*f);
      };
      const ScanEnd end = ScanDayPath(*stars, path, scan, stopped, *progress, onCandidate, result.starsRead, error);
      // The appulses of the day (a closer component may have moved one to the next), then
      // those found from a day before it that its own track passed over.
      auto listDue = [&](Followed* f) {
        const double day = dayOf(f->least.jd);
        if (writeFailed || f->listed || !result.span.Holds(f->least.jd)) return true;
        if (day > jd + 1e-6) return false;
        list(*f, day, sameDay(day, jd) ? at1 : places.Of(day + 1));
        return true;
      };
      for (Followed* f : due)
        if (!listDue(f) && std::find(waiting.begin(), waiting.end(), f) == waiting.end()) waiting.push_back(f);
      due.clear();
      if (end == ScanEnd::Completed)
        for (Followed* f : waiting) listDue(f);
      std::erase_if(waiting, [](const Followed* f) { return f->listed; });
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
    if (!ForEachPlanetDay(p, rq.searchStartJD, rq.searchEndJD, true, *progress, stopped, onDay,
                          [&places](double jd) { return places.Of(jd); }))
      outcome = Outcome::Aborted;
  }
  if (result.outcome != Outcome::Failed) result.outcome = outcome;
  result.fileKept = CloseSearchFile(out, result.outcome == Outcome::Failed);
  result.appulsesListed = out.RecordsWritten();
  if (const std::string damaged = DamagedStarsNotice(*stars); rq.showMessages && !damaged.empty())
    progress->Message(damaged, Icon::Warning);
  return result;
}

AppulseResult FindAppulses(const AppulseRequest& request, SearchProgress* progress) {
  return RunAppulseSearch(request, Tycho2StarSource(request.tycho2), progress);
}

}  // namespace tarven
