/*
 * Implements the day scan that the searches share, and the helpers around it. The helpers take a
 * planet's daily places, remember star approaches, widen margins for near bodies, open and close
 * the search files and walk the planet days. A search opens its star source and event file with
 * OpenSearchFiles, walks its days, builds a DayPath for each and calls ScanDayPath, then ends with
 * CloseSearchFile. ScanDayPath's visit callback filters each catalogue star by magnitude and
 * window, moves it by proper motion, and hands one candidate per matching piece to the caller.
 * RepeatMemory is kept across days, so an approach seen from two neighbouring days is taken once.
 */
#include "search/day_scan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "components/astro_time.h"
#include "search/search_helpers.h"

namespace tarven {

namespace {

constexpr double kDeg = kSearchDegreesPerRadian;
constexpr double kTwoPi = kSearchTwoPi;

}  // namespace

PlanetDayPlace PlanetDayPlaceAt(double jd, int planet, bool physical) {
  PlanetDayPlace p;
  // Mode 2 with accuracy 0.00001; the argument -1 asks for the physical outputs and 0 leaves them
  // out, and ok records whether the place could be computed.
  p.ok = PlanetEphemeris(jd, static_cast<float>(planet), 0.00001f, 2, physical ? -1 : 0, p.ra, p.dec, p.dist,
                         p.physical);
  return p;
}

bool RepeatMemory::Holds(const ScanStar& s, double approachJD) const {
  const auto found = approaches_.find(KeyOf(s));
  // Held only when the star's key is known and the new approach lies within the tolerance of the
  // remembered one: with 1.5, a remembered 100.3 holds 101.5 (1.2 apart) but not 102.0 (1.7).
  return found != approaches_.end() && std::fabs(approachJD - found->second) <= tolerance_;
}

// Overwrites the earlier time, so later tests compare against the latest approach only.
void RepeatMemory::Remember(const ScanStar& s, double approachJD) { approaches_[KeyOf(s)] = approachJD; }

void DayScan::HoldOffsetsWithin(const DayPath& path, double earthRadii) {
  // Starts from the default margins each call, so a near day's wide margins are not carried into
  // the next day.
  const DayScan defaults;
  raMargin = defaults.raMargin;
  decMargin = defaults.decMargin;
  double nearest = std::numeric_limits<double>::infinity(), farthest = 0;
  for (size_t i = 0; i < path.dist.size() && i < path.dec.size(); ++i) {
    nearest = std::min(nearest, path.dist[i]);
    farthest = std::max(farthest, std::fabs(path.dec[i]));
  }
  // A non-positive or NaN distance or radius, or a non-finite declination, leaves the default
  // margins.
  if (!(nearest > 0) || !(earthRadii > 0) || !std::isfinite(farthest)) return;
  const double sine = earthRadii * kEarthRadiusAU / nearest;
  // A sine of 1 or more means the body lies within that many radii, so the margin becomes a
  // quarter turn; a sine of 0.5 gives about 0.524 radians.
  const double angle = sine < 1 ? std::asin(sine) : kSearchPi / 2;
  // The path's bending: half of the margins of the planet and asteroid searches.
  const double dec = angle + 0.001;
  decMargin = std::max(decMargin, dec);
  const double c = std::cos(farthest + dec);
  // An arc of `angle` spans angle / cos(δ) of right ascension at declination δ, so the sine at 60°
  // (cos 0.5) with angle 0.01 gives 0.0205. When the cosine is not above 0, the box reaches a pole
  // and the full pi is used.
  raMargin = std::max(raMargin, c > 0 ? std::min(kSearchPi, angle / c + 0.0005) : kSearchPi);
}

void DayPath::CarryRightAscensions() {
  // Each value is moved by whole turns to within pi of the already carried one before it: with ra0
  // 6.2 and ra1 0.1, (6.1 / 2pi) rounds to 1, so ra1 becomes about 6.383.
  for (size_t i = 1; i < ra.size(); ++i) ra[i] += kTwoPi * std::round((ra[i - 1] - ra[i]) / kTwoPi);
}

// Takes the day place from the candidate, not the catalogue place, and asks the source for the
// identifier.
EventStar CandidateStar(const ScanCandidate& c, const StarSource& stars) {
  EventStar star;
  star.ra = c.ra;
  star.dec = c.dec;
  star.parallax = c.star.parallax;
  star.identifier = stars.Identifier(c.star);
  star.magV = c.star.magV;
  star.magP = c.star.magP;
  return star;
}

bool ForEachPlanetDay(int planet, double startJD, double endJD, bool physical, SearchProgress& progress,
                      const std::function<bool()>& stopped,
                      const std::function<bool(double jd, const PlanetDayPlace& at0, PlanetDayPlace& at1)>& day,
                      const std::function<PlanetDayPlace(double jd)>& placeOf) {
  auto place = [&](double jd, bool withPhysical) {
    return placeOf ? placeOf(jd) : PlanetDayPlaceAt(jd, planet, withPhysical);
  };
  // The first day's start place is taken without physical outputs; later at0 values are the
  // previous at1, which have them when asked.
  PlanetDayPlace at0 = place(startJD, false);
  // With start 2451544.5 and end 2451546.5, until is 2451547.5, so the days 44.5, 45.5 and 46.5
  // are run and the end date is included.
  const double until = PlanetSearchSpan(startJD, endJD).toJD;
  for (double jd = startJD; jd < until; jd += 1) {
    PlanetDayPlace at1 = place(jd + 1, physical);
    progress.SetDateCaption(DateTextFromJulianDay(jd, 0));
    // Stopping returns false, while `day` ending the loop returns true.
    if (stopped()) return false;
    // A failed place skips the day but is still carried on as at0, so the following day is skipped
    // too.
    if (at0.ok && at1.ok && !day(jd, at0, at1)) break;
    at0 = at1;
  }
  return true;
}

SearchSpan PlanetSearchSpan(double startJD, double endJD) {
  // An end before the start, or a NaN, gives an empty span, so no day is run.
  if (!(endJD >= startJD)) return {startJD, startJD};
  // Julian days begin at noon, so floor(end - 0.5) + 0.5 is 0h of the end date: an end of
  // 2451546.7 gives 2451547.5.
  return {startJD, std::floor(endJD - 0.5) + 1.5};  // 0h of the day after the end date
}

bool OpenSearchFiles(const StarSourceMaker& makeStars, const std::string& outputFile, bool append,
                     std::unique_ptr<StarSource>& stars, EventFileWriter& out, std::string& error) {
  // Checked first, so the event file is not touched without a catalogue.
  if (!makeStars) {
    error = "No star catalogue was given to search.";
    return false;
  }
  stars = makeStars(error);
  if (!stars) return false;
  if (!out.Open(outputFile, append)) {
    error = out.error();
    return false;
  }
  return true;
}

bool CloseSearchFile(EventFileWriter& out, bool failed) {
  out.Close();
  // Returns false when the writer reports it was never opened.
  if (!out.Opened()) return false;
  std::error_code ec;
  // The file is removed only when this opening made it, the search failed and no record was
  // written; a removal that does not happen leaves the file, and true is returned.
  if (out.Created() && failed && out.RecordsWritten() == 0) return !fs::remove(out.path(), ec);
  return true;
}

ScanEnd ScanDayPath(StarSource& stars, const DayPath& path, const DayScan& scan, const std::function<bool()>& stopped,
                    SearchProgress& progress, const std::function<void(const ScanCandidate&)>& onCandidate,
                    int64_t& starsRead, std::string& error) {
  const int pieces = path.Pieces();
  // A path with no pieces reads no stars.
  if (pieces < 1) return ScanEnd::Completed;
  // The day's window; a whole 2 pi taken off so that it begins in 0..2 pi.
  double raLo = path.ra[0], raHi = path.ra[0], decLo = path.dec[0], decHi = path.dec[0];
  for (int i = 1; i <= pieces; ++i) {
    raLo = std::min(raLo, path.ra[static_cast<size_t>(i)]);
    raHi = std::max(raHi, path.ra[static_cast<size_t>(i)]);
    decLo = std::min(decLo, path.dec[static_cast<size_t>(i)]);
    decHi = std::max(decHi, path.dec[static_cast<size_t>(i)]);
  }
  // A NaN place ends the day without reading the catalogue.
  if (!std::isfinite(raLo) || !std::isfinite(raHi) || !std::isfinite(decLo) || !std::isfinite(decHi))
    return ScanEnd::Completed;
  // For example, a raLo of -0.3 takes a shift of -2pi, so raLo becomes about 5.98; raHi may then
  // exceed 2pi.
  const double shift = kTwoPi * std::floor(raLo / kTwoPi);
  raLo -= shift;
  raHi -= shift;
  const double am = scan.raMargin, dm = scan.decMargin;
  // The margins of the catalogue place: those of a star moving its farthest too.
  const bool moving = scan.raMotion > 0 || scan.decMotion > 0;
  const double cam = am + std::max(0.0, scan.raMotion), cdm = dm + std::max(0.0, scan.decMotion);
  const DayWindow window{raLo, raHi, decLo, decHi, scan.T, cam, cdm, scan.magLimit};
  // A box that reaches round the sky is read in whole rows (RowScanDegrees): each star is
  // carried by whole turns to the side of 0h where the box holds it, if any.
  const bool roundTheSky = BoxRoundTheSky(raLo, raHi, cam);
  // Puts ra in [from, from + 2pi): with from -0.1, 6.2 becomes about -0.083.
  auto carried = [](double ra, double from) { return ra - kTwoPi * std::floor((ra - from) / kTwoPi); };
  const std::string files = stars.FilesCaption(window);
  if (!files.empty()) progress.SetCurrentFile(files);

  const bool showNumbers = stars.ShowsStarNumbers();
  ScanEnd end = ScanEnd::Completed;
  auto visit = [&](const ScanStar& star) {
    // 1-2. Magnitude, the day's window on the catalogue place.
    if (star.magV > scan.magLimit) return true;
    double alpha = roundTheSky ? carried(star.ra, raLo - cam) : star.ra;
    double delta = star.dec;
    // The catalogue place is kept for the per-piece window tests below, before any proper motion.
    const double catalogueRA = alpha;
    if (!(raLo - cam < alpha && alpha < raHi + cam)) return true;
    if (!(decLo - cdm < delta && delta < decHi + cdm)) return true;
    // 3. Progress and stop.
    if (showNumbers) progress.SetCurrentStar(std::to_string(star.number));
    if (stopped()) {
      end = ScanEnd::Stopped;
      return false;
    }
    // 4. Proper motion to the day.
    alpha += static_cast<float>(star.pmRA * scan.T / 3600 / kDeg);
    delta += static_cast<float>(star.pmDec * scan.T / 3600 / kDeg);
    if (roundTheSky) alpha = carried(alpha, raLo - am);
    // Only a search with motion widens the window, so only then is the moved star retested against
    // the bare margins.
    if (moving && (!(raLo - am < alpha && alpha < raHi + am) || !(decLo - dm < delta && delta < decHi + dm)))
      return true;
    // 5. Each piece whose window holds the star: the straight track between its ends.
    for (int i = 0; i < pieces; ++i) {
      const size_t a = static_cast<size_t>(i), b = a + 1;
      // A single piece's window is the day's, which has already been tested.
      if (pieces > 1) {
        const double lo = std::min(path.ra[a], path.ra[b]) - shift, hi = std::max(path.ra[a], path.ra[b]) - shift;
        const double dlo = std::min(path.dec[a], path.dec[b]), dhi = std::max(path.dec[a], path.dec[b]);
        if (!(lo - am < catalogueRA && catalogueRA < hi + am)) continue;
        if (!(dlo - dm < star.dec && star.dec < dhi + dm)) continue;
      }
      float x0, y0, x1, y1;
      if (path.arcminutes) {
        OffsetArcmin(path.ra[a] - shift, alpha, path.dec[a], delta, x0, y0);
        OffsetArcmin(path.ra[b] - shift, alpha, path.dec[b], delta, x1, y1);
      } else {
        // BesselXY needs a positive distance at both ends, so a piece without one is passed over.
        if (!(path.dist[a] > 0) || !(path.dist[b] > 0)) continue;
        BesselXY(path.ra[a] - shift, alpha, path.dec[a], delta, path.dist[a], x0, y0);
        BesselXY(path.ra[b] - shift, alpha, path.dec[b], delta, path.dist[b], x1, y1);
      }
      float miss = 0, along = 0;
      // No relative motion, or so little that the track passes closest ages away.
      if (!StraightPathApproach(x0, y0, x1, y1, miss, along) || !(std::fabs(along) < 1e6f)) {
        if (!scan.everyStar) continue;
        miss = along = std::numeric_limits<float>::quiet_NaN();
      }
      const double ra =
          roundTheSky ? (alpha < 0 ? alpha + kTwoPi : alpha) : star.offset < 0 ? alpha - star.offset : alpha;
      // One candidate per matching piece, so a star can give several in one day.
      onCandidate(ScanCandidate{star, ra, delta, i, miss, along});
    }
    return true;
  };
  // A read failure returns Failed even after a stop; otherwise `end` carries Stopped when the
  // visit ended the scan.
  if (!stars.ScanWindow(window, visit, starsRead, error)) return ScanEnd::Failed;
  return end;
}

}  // namespace tarven
