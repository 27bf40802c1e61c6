/*
 * Searches a range of planets for stars occulted by the planet or its moons, one planet at a time
 * and one day at a time. For each planet it reads the settings section, sets up a `Body` slot for
 * the planet and each masked moon that has an ephemeris, and sizes each body's day pieces,
 * refinement step and repeat window. `ForEachPlanetDay` hands `onDay` the planet's place at both
 * ends of each day. `onDay` builds each body's path from those places plus the moon offsets at
 * piece ends, scans the stars along it, and passes close candidates to `PlanetEvent` for
 * refinement and writing. The flags `writeFailed`, `outcome` and the abort flag are shared by the
 * nested lambdas and end every loop. The three public entry points differ only in the star source
 * and the coarse-limit and repeat-memory flags.
 */
#include "search/planet_search.h"

#include <algorithm>
#include <cmath>

#include "app/settings.h"
#include "common/text.h"
#include "components/astro_time.h"
#include "components/ephemerides.h"
#include "components/satellites.h"
#include "search/day_scan.h"
#include "search/planet_event.h"
#include "search/search_helpers.h"

namespace tarven {

namespace {

constexpr double kTwoPi = kSearchTwoPi;
// The moon loop stops below this count, so a moon numbered above 20 is never searched.
constexpr int kBodies = 21;  // the planet and up to 20 moons

// True when the text starts with a number (blanks, an optional sign, a digit or a point
// and a digit).
bool HoldsNumber(std::string_view text) {
  // Leading blanks go with `Trim`, and blanks are also skipped after a sign: "-.5" and "+ 3" pass,
  // while ".x" and "abc" do not.
  const std::string t = Trim(text);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && t[i] == '.') ++i;
  return i < t.size() && t[i] >= '0' && t[i] <= '9';
}

// A body of the planet in hand and what the search keeps for it.
struct Body {
  int16_t moon = 0;
  // The number of equal parts the day is split into for this body; `dRA` and `dDec` hold `pieces +
  // 1` ends.
  int pieces = 1;
  float stepHours = 1;
  float magLimit = 0;
  RepeatMemory repeat;
  std::vector<WrittenEvent> written;
  // The body's offset from the planet at the ends of the day's pieces (the last carried
  // to the next day as its first).
  std::vector<float> dRA, dDec;
  // Set after a day's offsets are computed, so that end 0 of the next day is copied from the last
  // end instead of recomputed.
  bool haveFirst = false;
};

bool MoonOffset(double jd, int planet, int moon, float& dRA, float& dDec) {
  std::string name;
  int16_t diameter = 0;
  float f1 = 0, f2 = 0, magnitude = 0, f4 = 0;
  const bool ok = SatelliteOffset(jd, 0, static_cast<int16_t>(planet), static_cast<int16_t>(moon), name, diameter,
                                  dRA, dDec, f1, f2, magnitude, f4);
  // A failed or non-finite offset becomes zero, so the path falls back to the planet's own place
  // at that time.
  if (!ok || !std::isfinite(dRA) || !std::isfinite(dDec)) dRA = dDec = 0;
  return ok;
}

}  // namespace

std::string DefaultMoonMask(int planet) {
  switch (planet) {
    // One "1" per moon; a planet with no case gets an empty mask, so no moon of it is searched.
    case 4: return "11";
    case 5: return "1111";
    case 6: return "11111111";
    case 7: return "11111";
    case 8: return "11";
    case 9: return "1";
    default: return "";
  }
}

PlanetSettings ReadPlanetSettings(int planet) {
  PlanetSettings s;
  const std::string section = PlanetName7(planet);
  const std::string limit = GetINIValue(section, "MagLimit");
  // A value that does not start with a number falls back to the default limit rather than to
  // whatever `Val` would make of it.
  s.magLimit = HoldsNumber(limit) ? static_cast<float>(Val(limit)) : kDefaultPlanetMagLimit;
  s.moons = Trim(GetINIValue(section, "Moons"));
  if (s.moons.empty()) s.moons = DefaultMoonMask(planet);
  return s;
}

bool MoonInMask(std::string_view moons, int moon) {
  // The digit for moon k is character k-1: with mask "11", moon 3 is out because the mask is too
  // short.
  return moon >= 1 && static_cast<size_t>(moon) <= moons.size() &&
         Val(moons.substr(static_cast<size_t>(moon) - 1, 1)) > 0;
}

int PiecesPerDay(int planet, int moon, double jd) {
  if (moon <= 0) return 1;
  double a[3], b[3];
  constexpr double kDays = 0.05;
  if (!SatelliteBarycentricOffset(jd, static_cast<int16_t>(planet), static_cast<int16_t>(moon), a) ||
      !SatelliteBarycentricOffset(jd + kDays, static_cast<int16_t>(planet), static_cast<int16_t>(moon), b))
    return 1;
  const double na = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double nb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  if (!(na > 0) || !(nb > 0)) return 1;
  // The clamp keeps rounding from pushing the cosine outside acos's domain.
  const double c = std::clamp((a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (na * nb), -1.0, 1.0);
  // This is the angle the moon's barycentric offset turns through in 0.05 day, scaled to degrees
  // per day. For example, 2.5 degrees gives 50 per day.
  const double arcPerDay = std::acos(c) / kDays * kSearchDegreesPerRadian;
  int pieces = 1;
  while (pieces < 256 && arcPerDay / pieces > 12) pieces *= 2;
  return pieces;
}

PlanetSearchResult RunPlanetSearch(const PlanetSearchRequest& rq, const StarSourceMaker& makeStars,
                                   SearchProgress* progress) {
  PlanetSearchResult result;
  SearchProgress silent;
  if (!progress) progress = &silent;
  using Outcome = PlanetSearchResult::Outcome;
  // Records the failure in the result, where the final check at the end gives it precedence over
  // the loop's outcome.
  auto failed = [&](std::string message) {
    result.outcome = Outcome::Failed;
    result.message = std::move(message);
    if (rq.showMessages) progress->Message(result.message, Icon::Error);
  };

  // 1. Dates; the stars (a missing or damaged catalogue is told before the event file is
  // touched); the event file.
  result.span = PlanetSearchSpan(rq.searchStartJD, rq.searchEndJD);
  if (rq.searchEndJD < rq.searchStartJD) {
    result.outcome = Outcome::EndBeforeStart;
    return result;
  }
  std::string error;
  std::unique_ptr<StarSource> stars;
  EventFileWriter out;
  if (!OpenSearchFiles(makeStars, rq.outputFile, true, stars, out, error)) {
    failed(error);
    return result;
  }
  std::atomic<bool> noAbort{false};
  // Without a caller's flag, the abort reference binds to a local that stays false.
  std::atomic<bool>& abort = rq.abort ? *rq.abort : noAbort;
  if (rq.clearAbortAtStart) abort = false;
  bool writeFailed = false;
  auto stopped = [&] { return writeFailed || abort.load(std::memory_order_relaxed); };

  Body bodies[kBodies];
  // This limit filters scan candidates before refinement; the allowance joins it only in the PPM
  // and one-off forms.
  const float coarse = 20 + (rq.allowanceInCoarseLimit ? rq.extraMissDistance : 0.0f);
  Outcome outcome = Outcome::Completed;
  DayPath path;

  // 2. The planets.
  for (int p = rq.firstPlanet; p <= rq.lastPlanet && outcome == Outcome::Completed; ++p) {
    // Planet 3 is skipped; the loop goes straight on to 4.
    if (p == 3) continue;
    if (PlanetName7(p).empty()) continue;
    const PlanetSettings settings = ReadPlanetSettings(p);
    int moonCount = SatelliteCount(static_cast<int16_t>(p));
    if (!rq.includeMoons) moonCount = 0;
    // With neither the planet nor the moons included, the whole planet loop ends.
    if (!rq.includePlanet && !rq.includeMoons) break;
    std::vector<int> searched;
    for (int k = 0; k <= moonCount && k < kBodies; ++k) {
      if (!(k == 0 ? rq.includePlanet : MoonInMask(settings.moons, k))) continue;
      // A moon without an ephemeris source at the start date is listed for the closing message and
      // gets no slot this planet.
      if (k > 0 && SatelliteSource(static_cast<int16_t>(p), static_cast<int16_t>(k), rq.searchStartJD) ==
                       SatelliteSourceKind::None) {
        result.passedOver.push_back(SatelliteName(static_cast<int16_t>(p), static_cast<int16_t>(k)));
        continue;
      }
      Body& b = bodies[k];
      b.moon = static_cast<int16_t>(k);
      b.pieces = PiecesPerDay(p, k, rq.searchStartJD);
      // The step drops below an hour only from 32 pieces on: 24/32 gives 0.75 hours.
      b.stepHours = std::min(1.0f, 24.0f / static_cast<float>(b.pieces));
      b.magLimit = settings.magLimit + (k > 0 ? 15 : 0);
      // Each planet's bodies start with an empty memory: a star refined for Jupiter's
      // moon 1 is no approach of Saturn's.
      b.repeat = RepeatMemory(b.pieces == 1 ? 1.5 : std::max(2.0 / b.pieces, 2.0 / 24));
      b.written.clear();
      b.dRA.assign(static_cast<size_t>(b.pieces) + 1, 0.0f);
      b.dDec.assign(b.dRA.size(), 0.0f);
      b.haveFirst = false;
      searched.push_back(k);
    }
    int finest = 1;
    // Pieces are powers of two, so `finest` is a multiple of every body's count and `finest /
    // pieces` is a whole step.
    for (int k : searched) finest = std::max(finest, bodies[k].pieces);

    progress->ClearFound();
    progress->SetEventsCaption("Events found for : " + PlanetName7(p));
    ++result.planetsSearched;

    auto onDay = [&](double jd, const PlanetDayPlace& at0, PlanetDayPlace& at1) {
      // A day with no valid distance at either end is skipped, but the day loop goes on.
      if (!(at0.dist > 0) || !(at1.dist > 0)) return true;
      // Shifts the end right ascension by whole turns to within pi of the start. For example, 6.2
      // and 0.05 become 6.2 and 0.05 + 2 pi, so the interpolation does not sweep backwards across
      // the day.
      at1.ra += kTwoPi * std::round((at0.ra - at1.ra) / kTwoPi);
      // The offsets of the bodies at the ends of their pieces, time by time (the planet's
      // place serves every moon at one time).
      for (int j = 0; j <= finest; ++j) {
        for (int k : searched) {
          Body& b = bodies[k];
          // Time j of `finest` maps to end i of a body when j is a multiple of its step: with
          // finest 8 and 2 pieces, j = 0, 4 and 8 give ends 0, 1 and 2.
          const int step = finest / b.pieces;
          if (j % step != 0) continue;
          const size_t i = static_cast<size_t>(j / step);
          if (i == 0 && b.haveFirst) {
            b.dRA[0] = b.dRA.back();
            b.dDec[0] = b.dDec.back();
            continue;
          }
          MoonOffset(jd + static_cast<double>(i) / b.pieces, p, k, b.dRA[i], b.dDec[i]);
        }
      }
      // This is Julian years from JD 2451545.
      const float T = static_cast<float>((jd - 2451545) / 365.25);
      for (int k : searched) {
        Body& b = bodies[k];
        b.haveFirst = true;
        if (stopped()) {
          outcome = Outcome::Aborted;
          break;
        }
        ++result.bodyDays;
        path.Resize(b.pieces);
        for (int i = 0; i <= b.pieces; ++i) {
          const double f = static_cast<double>(i) / b.pieces;
          const size_t n = static_cast<size_t>(i);
          path.ra[n] = at0.ra + (at1.ra - at0.ra) * f + b.dRA[n];
          path.dec[n] = at0.dec + (at1.dec - at0.dec) * f + b.dDec[n];
          // The distance is interpolated from the planet's alone; the moon offsets move only the
          // angles.
          path.dist[n] = at0.dist + (at1.dist - at0.dist) * f;
        }
        path.CarryRightAscensions();
        DayScan scan;
        scan.magLimit = b.magLimit;
        scan.T = T;
        // Every star within the miss distance of the events written (the refinement's last
        // limit: the planet's radius, a moon's being less, 1.3 and the allowance).
        scan.HoldOffsetsWithin(path, PlanetRadius(p) + 1.3 + rq.extraMissDistance);
        const double pieceHours = 24.0 / b.pieces;
        auto onCandidate = [&](const ScanCandidate& c) {
          if (writeFailed) return;
          // This is hours after 0h: the piece index plus the fraction along it, times the piece
          // length.
          const double hours = (c.piece + c.along) * pieceHours;
          float hourGuess = 0;
          if (b.pieces == 1) {
            // With one piece, `along` spans the day, and the guess is floored to a whole hour
            // within 25 hours of 0h.
            hourGuess = std::floor(c.along * 24);
            if (!(std::fabs(hourGuess) < 25)) return;
          } else {
            if (c.along < -0.1f || c.along >= 1.1f) return;
            // With several pieces, the guess is snapped down to the step grid. For example, with
            // step 0.75, piece 5 and along 0.4, hours are 4.05 and the guess is 3.75.
            hourGuess = static_cast<float>(std::floor(hours / b.stepHours) * b.stepHours);
          }
          if (!(std::fabs(c.miss) < coarse)) return;
          // The memory is checked against the scan's estimated time, but what it stores is the
          // refined time.
          if (rq.repeatMemory && b.repeat.Holds(c.star, jd + hours / 24)) return;
          const EventStar candidate = CandidateStar(c, *stars);
          EventBody body;
          body.planet = static_cast<int16_t>(p);
          body.moon = b.moon;
          body.stepHours = b.stepHours;
          body.extraMissDistance = rq.extraMissDistance;
          body.written = &b.written;
          body.span = &result.span;
          ++result.candidates;
          const PlanetEventResult ev = PlanetEvent(candidate, jd, hourGuess, body, &out, progress);
          if (ev.duplicate) ++result.duplicatesDropped;
          if (!ev.error.empty()) {
            failed(ev.error);
            // Setting `writeFailed` makes every later candidate return at once and ends the day
            // after the scan.
            writeFailed = true;
            return;
          }
          // A star is remembered once it passes the first two stages, even when it ends as no
          // event or as a duplicate.
          if (ev.refined && rq.repeatMemory) b.repeat.Remember(c.star, jd + ev.hoursTT / 24);
        };
        const ScanEnd end = ScanDayPath(*stars, path, scan, stopped, *progress, onCandidate, result.starsRead, error);
        if (writeFailed) {
          outcome = Outcome::Failed;
          break;
        }
        if (end == ScanEnd::Stopped) {
          outcome = Outcome::Aborted;
          break;
        }
        if (end == ScanEnd::Failed) {
          failed(error);
          outcome = Outcome::Failed;
          break;
        }
      }
      // Returning false ends the day loop for this planet and, through `outcome`, the planet loop.
      return outcome == Outcome::Completed;
    };
    if (!ForEachPlanetDay(p, rq.searchStartJD, rq.searchEndJD, false, *progress, stopped, onDay))
      outcome = Outcome::Aborted;
  }

  // A failure recorded by `failed` stays, even where the day loop's early end set `outcome` to
  // Aborted.
  if (result.outcome != Outcome::Failed) result.outcome = outcome;
  result.fileKept = CloseSearchFile(out, result.outcome == Outcome::Failed);
  result.eventsWritten = out.RecordsWritten();
  // A changed catalogue is reported only for a failed search.
  result.catalogueChanged = result.outcome == Outcome::Failed && stars->CatalogueChanged();
  if (const std::string damaged = DamagedStarsNotice(*stars); rq.showMessages && !damaged.empty())
    progress->Message(damaged, Icon::Warning);
  // The moons passed over are named only when the search ran to completion.
  if (outcome == Outcome::Completed && rq.showMessages && !result.passedOver.empty()) {
    std::string text = "No ephemeris is available for these moons; they were not searched:";
    for (const std::string& name : result.passedOver) text += "\n" + name;
    progress->Message(text, Icon::Information);
  }
  return result;
}

PlanetSearchResult SearchPlanetsTycho2(const PlanetSearchRequest& request, bool tycho2, bool ucac2,
                                       SearchProgress* progress) {
  // `tycho2` takes precedence; `ucac2` counts only when it is false, and with both false the third
  // catalogue is used.
  const StarCatalogueFiles files = tycho2 ? kTycho2Catalogue : ucac2 ? kUCAC2PlutoCatalogue : kGoffinCatalogue;
  return RunPlanetSearch(request, CatalogueStarSource(files), progress);
}

PlanetSearchResult SearchPlanetsPPM(const PlanetSearchRequest& request, SearchProgress* progress) {
  // The request is copied so that the caller's flags stay as given.
  PlanetSearchRequest rq = request;
  rq.allowanceInCoarseLimit = true;
  return RunPlanetSearch(rq, PPMStarSource(0.2f), progress);
}

PlanetSearchResult SearchPlanetsOneOff(const PlanetSearchRequest& request, const OneOffStar& star,
                                       SearchProgress* progress) {
  PlanetSearchRequest rq = request;
  rq.allowanceInCoarseLimit = true;
  rq.repeatMemory = false;
  return RunPlanetSearch(rq, OneOffStarSource(star), progress);
}

}  // namespace tarven
