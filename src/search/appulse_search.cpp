#include "search/appulse_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <vector>

#include "common/text.h"
#include "components/astro_coordinates.h"
#include "components/astro_time.h"
#include "components/deltat.h"
#include "components/ephemerides.h"
#include "search/day_scan.h"
#include "search/planet_event.h"
#include "search/search_helpers.h"

namespace tarven {

namespace {
// The separation in its 5 columns, one decimal, with a blank before it: one of 100' or
// more (a limit of degrees) takes the columns it needs, never run into the number before
// it nor cut to its last digits.
std::string SeparationField(float separation) {
  const std::string text = FormatFixed(separation, 1);
  return RightField(text, std::max<size_t>(5, text.size() + 1));
}
}  // namespace

std::string AppulseLine(std::string_view planetName, std::string_view identifier, float magnitude,
                        float separation, std::string_view dateText, float hour, float elongationDegrees,
                        std::string_view elongationText) {
  const double elongation = std::round(elongationDegrees);
  return LeftField(planetName, 7) + " " + LeftField(identifier, 18) + FixedField(magnitude, 1, 5) +
         SeparationField(separation) + "'  on " + std::string(dateText) + "  at " + FixedField(hour, 1, 4) +
         "hr UT,  Elong " + FixedField(elongation, 0, elongation >= 99.5 ? 3 : 2) + std::string(elongationText);
}

std::string AppulseFoundLine(std::string_view identifier, float separation, std::string_view dateText, float hour) {
  return LeftField(identifier, 18) + SeparationField(separation) + "'  on " + std::string(dateText) + "  at " +
         FixedField(hour, 1, 4) + "hr UT";
}

namespace {

// The axes of the plane across a star: east (towards increasing right ascension), north,
// and the star's direction.
struct StarAxes {
  double east[3], north[3], star[3];
  StarAxes(double ra, double dec) {
    const double sa = std::sin(ra), ca = std::cos(ra), sd = std::sin(dec), cd = std::cos(dec);
    east[0] = -sa, east[1] = ca, east[2] = 0;
    north[0] = -sd * ca, north[1] = -sd * sa, north[2] = cd;
    star[0] = cd * ca, star[1] = cd * sa, star[2] = sd;
  }
};

constexpr double kCosine45Degrees = 0.70710678118654752;
// Arc-minutes: the farthest a planet's place lies from the point of the day's straight
// track of the same time (kAppulseTrackMargin).
constexpr double kPlanetFromTrack = 1.49;

// The planet's place (its direction u, a unit vector) as seen from the star's direction:
// x towards increasing right ascension, y towards the north, on the plane across the star
// (the sines of the separation's parts, as OffsetArcmin takes them), z along the star's
// direction (the cosine).
struct SeenFromStar {
  double x = 0, y = 0, z = 0;
  SeenFromStar(const double u[3], const StarAxes& axes)
      : x(u[0] * axes.east[0] + u[1] * axes.east[1] + u[2] * axes.east[2]),
        y(u[0] * axes.north[0] + u[1] * axes.north[1] + u[2] * axes.north[2]),
        z(u[0] * axes.star[0] + u[1] * axes.star[1] + u[2] * axes.star[2]) {}
  // A measure that grows with the separation, from 0 to 2: the square of its sine, and 2
  // less that beyond a right angle.
  double Farness() const {
    const double squared = x * x + y * y;
    return z >= 0 ? squared : 2 - squared;
  }
};

// The least separation about the whole hour `here` (at hourJD) from its place and those of
// the hours either side: on the track through them, a parabola in each offset (the
// planet's path turns little in two hours), its least distance from the star within the
// hour either side, where the derivative of the squared distance, a cubic, is zero
// (Newton's steps from the least of the straight track through the hour). A planet more
// than 45 degrees from the star: where the parabola of the cosine of the separation (z)
// is greatest, the separation from its sine and cosine there (the sine alone cannot tell
// an angle beyond a right angle, and tells little near one).
LeastSeparation LeastAbout(const SeenFromStar& before, const SeenFromStar& here, const SeenFromStar& after,
                           double hourJD) {
  const double x1 = (after.x - before.x) / 2, x2 = (after.x + before.x) / 2 - here.x;
  const double y1 = (after.y - before.y) / 2, y2 = (after.y + before.y) / 2 - here.y;
  LeastSeparation least;
  if (!(here.z >= kCosine45Degrees)) {
    const double z1 = (after.z - before.z) / 2, z2 = (after.z + before.z) / 2 - here.z;
    const double t = z2 < 0 ? std::clamp(-z1 / (2 * z2), -1.0, 1.0) : 0;
    const double x = here.x + (x1 + x2 * t) * t, y = here.y + (y1 + y2 * t) * t, z = here.z + (z1 + z2 * t) * t;
    least.jd = hourJD + t / 24;
    least.arcmin = std::atan2(std::hypot(x, y), z) * kSearchDegreesPerRadian * 60;
    least.found = std::isfinite(least.arcmin);
    return least;
  }
  auto squared = [&](double t) {
    const double x = here.x + (x1 + x2 * t) * t, y = here.y + (y1 + y2 * t) * t;
    return x * x + y * y;
  };
  const double speed = x1 * x1 + y1 * y1;
  double t = speed > 0 ? std::clamp(-(here.x * x1 + here.y * y1) / speed, -1.0, 1.0) : 0;
  for (int i = 0; i < 8; ++i) {
    const double x = here.x + (x1 + x2 * t) * t, y = here.y + (y1 + y2 * t) * t;
    const double dx = x1 + 2 * x2 * t, dy = y1 + 2 * y2 * t;
    const double slope = x * dx + y * dy, curvature = dx * dx + dy * dy + 2 * (x * x2 + y * y2);
    if (!(curvature > 0)) break;
    const double next = std::clamp(t - slope / curvature, -1.0, 1.0);
    const bool settled = std::fabs(next - t) < 1e-10;
    t = next;
    if (settled) break;
  }
  // Where the track bends away (no least within the hours), the least of the three hours.
  if (!(squared(t) <= squared(0))) t = 0;
  least.jd = hourJD + t / 24;
  least.arcmin = std::asin(std::min(1.0, std::sqrt(squared(t)))) * kSearchDegreesPerRadian * 60;
  least.found = std::isfinite(least.arcmin);
  return least;
}

// The planet's places of the search (with the outputs the list lines take), each taken
// once: those of 0h of the search's days, and of 0h of the dates about an approach. Its
// place at any time from the four dates about it: a cubic in each coordinate of the
// geocentric vector, within 0.3" of the ephemeris for Mercury in its fastest loops.
class PlanetPlaces {
 public:
  explicit PlanetPlaces(int planet) : planet_(planet) {}
  const PlanetDayPlace& Of(double jd) { return Taken(jd).place; }
  // The planet's direction (a unit vector) at a whole hour of the dynamical time scale
  // (HourlyPlaces::JD).
  bool AtHour(int64_t hour, double u[3]) {
    static const std::array<std::array<double, 4>, 24> weights = [] {
      std::array<std::array<double, 4>, 24> of{};
      for (int h = 0; h < 24; ++h) Weights(h / 24.0, of[static_cast<size_t>(h)].data());
      return of;
    }();
    const int64_t date = hour >= 0 ? hour / 24 : -((-hour + 23) / 24);
    return Interpolated(static_cast<double>(date), weights[static_cast<size_t>(hour - date * 24)].data(), u);
  }
  // The planet's direction at any time (Julian date TT).
  bool At(double jd, double u[3]) {
    const double date = std::floor(jd - 0.5);
    double w[4];
    Weights(jd - 0.5 - date, w);
    return Interpolated(date, w, u);
  }

 private:
  // Lagrange weights of the dates n - 1, n, n + 1, n + 2 at the fraction t of date n.
  static void Weights(double t, double w[4]) {
    w[0] = -t * (t - 1) * (t - 2) / 6;
    w[1] = (t + 1) * (t - 1) * (t - 2) / 2;
    w[2] = -(t + 1) * t * (t - 2) / 2;
    w[3] = (t + 1) * t * (t - 1) / 6;
  }
  bool Interpolated(double n, const double w[4], double u[3]) {
    if (n != nodesOf_) {  // the four dates about it, kept for the next place
      for (int k = 0; k < 4; ++k) nodes_[k] = &Node(static_cast<int64_t>(n) - 1 + k);
      nodesOf_ = n;
    }
    double v[3] = {0, 0, 0};
    for (int k = 0; k < 4; ++k) {
      if (!nodes_[k]->usable) return false;
      for (int i = 0; i < 3; ++i) v[i] += w[k] * nodes_[k]->vector[i];
    }
    const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(r > 0) || !std::isfinite(r)) return false;
    for (int i = 0; i < 3; ++i) u[i] = v[i] / r;
    return true;
  }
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
  // The place of 0h of the date that begins at JD date + 0.5.
  const Place& Node(int64_t date) {
    if (byDate_.empty()) firstDate_ = date;
    if (date < firstDate_) {
      byDate_.insert(byDate_.begin(), static_cast<size_t>(firstDate_ - date), nullptr);
      firstDate_ = date;
    }
    const size_t i = static_cast<size_t>(date - firstDate_);
    if (i >= byDate_.size()) byDate_.resize(i + 1, nullptr);
    if (!byDate_[i]) byDate_[i] = &Taken(static_cast<double>(date) + 0.5);
    return *byDate_[i];
  }
  int planet_;
  std::map<double, Place> places_;    // a map keeps them in place
  std::vector<const Place*> byDate_;  // the 0h places taken, by date from firstDate_ on
  int64_t firstDate_ = 0;
  const std::pair<const double, Place>* last_ = nullptr;
  double nodesOf_ = std::numeric_limits<double>::quiet_NaN();  // the date n of nodes_
  const Place* nodes_[4] = {};
};

// The least separation of one component of a star found for the planet: the component by
// its catalogue place (`ra0`, `dec0`: the same record, whatever day reads it, within the
// rounding of a turn taken off), its place moved to the day of the scan that found it
// (radians), and the time of the least (TT).
struct ComponentLeast {
  double ra0, dec0, ra, dec, jd;
  bool SameComponent(const ComponentLeast& o) const {
    return std::fabs(std::remainder(ra0 - o.ra0, kSearchTwoPi)) < 1e-9 && std::fabs(dec0 - o.dec0) < 1e-9;
  }
};

// The farthest apart in time the least separations of two components of one star are taken
// as one approach of the planet (the approaches of one star closer than this are one to the
// occultation searches, RepeatMemory).
constexpr double kComponentsApproachDays = 1.5;
// Arc-minutes the separations, at whole hours from places that are smooth in time, are
// allowed beyond the farther end (rounding).
constexpr double kApproachSeparationSlack = 0.0005;

// The planet's separation (arc-minutes) at time jd from a place (radians); false where its
// place cannot be had.
bool SeparationAt(PlanetPlaces& places, double jd, double ra, double dec, double& arcmin) {
  double u[3];
  if (!places.At(jd, u)) return false;
  const double s[3] = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
  const double cross[3] = {u[1] * s[2] - u[2] * s[1], u[2] * s[0] - u[0] * s[2], u[0] * s[1] - u[1] * s[0]};
  arcmin = std::atan2(std::hypot(cross[0], cross[1], cross[2]), u[0] * s[0] + u[1] * s[1] + u[2] * s[2]) *
           kSearchDegreesPerRadian * 60;
  return true;
}

// Whether the least separations of two components of one star are one approach of the planet
// to it: from the one to the other the planet draws away from neither component, so that the
// other's least lies within the approach the one's begins (where the planet turns round and
// passes a star twice within a day, it draws away between the two). Each component's
// separation at every whole hour between the two times is no greater than at the farther of
// them.
bool OneApproach(PlanetPlaces& places, const ComponentLeast& a, const ComponentLeast& b) {
  const double from = std::min(a.jd, b.jd), to = std::max(a.jd, b.jd);
  for (const ComponentLeast* k : {&a, &b}) {
    double atFrom = 0, atTo = 0;
    if (!SeparationAt(places, from, k->ra, k->dec, atFrom) || !SeparationAt(places, to, k->ra, k->dec, atTo))
      return false;
    const double farther = std::max(atFrom, atTo) + kApproachSeparationSlack;
    for (double hour = std::floor((from - 0.5) * 24) + 1; HourlyPlaces::JD(static_cast<int64_t>(hour)) < to; ++hour) {
      double between = 0;
      if (!SeparationAt(places, HourlyPlaces::JD(static_cast<int64_t>(hour)), k->ra, k->dec, between) ||
          !(between <= farther))
        return false;
    }
  }
  return true;
}

}  // namespace

double HourlyPlaces::JD(int64_t hour) { return static_cast<double>(hour) / 24 + 0.5; }

void LeastSeparationsOn(const HourlyPlaces& track, double starRA, double starDec, int64_t fromHour, int64_t toHour,
                        std::vector<LeastSeparation>& out) {
  out.clear();
  const int64_t count = static_cast<int64_t>(std::min(track.direction.size(), track.usable.size()));
  // The hours from the one before fromHour to the one after toHour, as indexes of the track.
  const int64_t first = std::max<int64_t>(0, fromHour - 1 - track.firstHour);
  const int64_t last = std::min<int64_t>(count - 1, toHour + 1 - track.firstHour);
  if (last - first < 2) return;
  const StarAxes axes(starRA, starDec);
  auto seen = [&](int64_t i) { return SeenFromStar(track.direction[static_cast<size_t>(i)].data(), axes); };
  // The farness of the hours i - 2, i - 1 and i, and the usable hours in a row up to i.
  double before = 0, here = 0, after = 0;
  int usableRun = 0;
  for (int64_t i = first; i <= last; ++i) {
    if (!track.usable[static_cast<size_t>(i)]) {
      usableRun = 0;
      continue;
    }
    before = here;
    here = after;
    after = seen(i).Farness();
    if (++usableRun < 3 || !(here <= before && here <= after)) continue;
    const double hourJD = HourlyPlaces::JD(track.firstHour + i - 1);
    const LeastSeparation least = LeastAbout(seen(i - 2), seen(i - 1), seen(i), hourJD);
    if (least.found) out.push_back(least);
  }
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
  scan.everyStar = true;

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
      std::vector<ComponentLeast> components;  // the least separation of each component found for it
    };
    std::map<std::pair<int32_t, uint8_t>, std::deque<Followed>> followed;  // a deque keeps them in place
    std::vector<Followed*> due, waiting;  // to list at the end of this day's scan; on a later day
    PlanetPlaces places(p);
    HourlyPlaces dayHours;  // the planet's places at the whole hours of the day in hand
    std::vector<uint8_t> dayHoursTaken;
    std::vector<LeastSeparation> minima;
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
      // margin of the day's path, whatever the limit (in right ascension that angle at the
      // box's declination farthest from the equator; round the sky where the box reaches
      // a pole or half way round). A star is read where the fastest star of a catalogue
      // could have moved into it from its catalogue place by the day, and tested in it at
      // its place of the day.
      scan.T = static_cast<float>((jd - 2451545) / 365.25);
      const double reach = (rq.separationLimit + kAppulseTrackMargin) / 60 / kSearchDegreesPerRadian;
      const double moved = kStarProperMotionLimit * std::fabs(scan.T) / 3600 / kSearchDegreesPerRadian;
      const double farthest = std::max(std::fabs(path.dec[0]), std::fabs(path.dec[1])) + reach + moved;
      scan.decMargin = reach;
      scan.raMargin = std::cos(farthest) > 0 ? std::min(kSearchPi, reach / std::cos(farthest)) : kSearchPi;
      scan.decMotion = moved;
      scan.raMotion = std::cos(farthest) > 0 ? std::min(kSearchPi, moved / std::cos(farthest)) : kSearchPi;
      // The length of the day's track (arc-minutes), and the planet's places at the whole
      // hours from two before the day to two after it, each taken when a star first needs it.
      const double dayTrack = AngularSeparation(at0.ra, at1.ra, at0.dec, at1.dec) * kSearchDegreesPerRadian * 60;
      // The straight track guides (below) while the plane across a star keeps the planet
      // within the track's margin of it: beside the planet's own 1.49', the plane shortens
      // a distance of the limit by up to the cosine of the farthest the day takes the
      // planet from such a star, and bends the day's track by its length squared times the
      // sine of that distance, over 8 (arc-minutes, a few hundredths at the limits of
      // some tens of minutes). Where it could do more (limits of some degrees), every star
      // of the box is followed over the whole day.
      const double reachArcmin = rq.separationLimit + kAppulseTrackMargin;
      const double farthestFromStar = (reachArcmin + dayTrack) / 60 / kSearchDegreesPerRadian;
      const double bending = dayTrack * dayTrack * std::sin(std::min(kSearchPi / 2, farthestFromStar)) /
                             (8 * 60 * kSearchDegreesPerRadian);
      const bool guided = farthestFromStar < kSearchPi / 2 &&
                          reachArcmin * (1 / std::cos(farthestFromStar) - 1) + bending <
                              kAppulseTrackMargin - kPlanetFromTrack;
      dayHours.firstHour = static_cast<int64_t>(std::floor((jd - 0.5) * 24)) - 2;
      const size_t hours = static_cast<size_t>(std::ceil((jd + 1 - 0.5) * 24) + 2 - dayHours.firstHour + 1);
      dayHours.direction.resize(hours);
      dayHours.usable.resize(hours);
      dayHoursTaken.assign(hours, false);
      auto onCandidate = [&](const ScanCandidate& c) {
        if (writeFailed) return;
        // The day's straight track is only a guide: it takes a greatest separation for a
        // least one (the motion is square to the star's direction at both), and where the
        // planet turns round it is short and points away, so that the line through it
        // passes closest to the star days from the day. A star whose distance from the
        // day's piece of the track (the point across from it, or the nearer end, that many
        // days beyond the point) lies within the limit and the track's margin is followed
        // on the planet's places over the day.
        // A star the track gives no approach to (the planet all but still against it), or
        // where the track does not guide, is followed over the whole day.
        const bool tracked = guided && std::isfinite(c.along);
        const double beyond = c.along - std::clamp(c.along, 0.0f, 1.0f);
        if (tracked && !(std::hypot(c.miss, dayTrack * beyond) < reachArcmin)) return;
        // Every least separation of the day and of the hours either side (two may lie
        // within a day where the planet turns round). The planet can be below the limit
        // only while the track's point of the time lies within that distance of the star:
        // the hours about those (the track's length across the star's plane is the day's
        // to 1 %).
        int64_t fromHour = dayHours.firstHour + 1;
        int64_t toHour = dayHours.firstHour + static_cast<int64_t>(hours) - 2;
        const double days =
            dayTrack > 0 ? std::sqrt(reachArcmin * reachArcmin - c.miss * c.miss) / dayTrack * 1.01 : 2;
        if (tracked && days < 2) {
          const double closest = (jd + c.along - 0.5) * 24;
          fromHour = std::max(fromHour, static_cast<int64_t>(std::floor(closest - days * 24)) - 1);
          toHour = std::min(toHour, static_cast<int64_t>(std::ceil(closest + days * 24)) + 1);
        }
        for (int64_t h = fromHour - 1; h <= toHour + 1; ++h) {
          const size_t i = static_cast<size_t>(h - dayHours.firstHour);
          if (dayHoursTaken[i]) continue;
          dayHours.usable[i] = places.AtHour(h, dayHours.direction[i].data());
          dayHoursTaken[i] = true;
        }
        LeastSeparationsOn(dayHours, c.ra, c.dec, fromHour, toHour, minima);
        for (const LeastSeparation& least : minima) {
          std::deque<Followed>& approaches = followed[{c.star.number, c.star.flags}];
          const ComponentLeast found{c.star.ra - c.star.offset, c.star.dec, c.ra, c.dec, least.jd};
          // One least separation is found at the same hour from every day; those of the
          // components of a double star within the hour, or in one approach of the planet
          // to the star further apart (a slow planet's flat least separation).
          auto f = std::find_if(approaches.begin(), approaches.end(), [&](const Followed& a) {
            return std::any_of(a.components.begin(), a.components.end(),
                               [&](const ComponentLeast& k) { return std::fabs(k.jd - least.jd) < 1.0 / 24; });
          });
          if (f == approaches.end()) {
            double nearest = kComponentsApproachDays;
            for (auto a = approaches.begin(); a != approaches.end(); ++a) {
              if (std::any_of(a->components.begin(), a->components.end(),
                              [&](const ComponentLeast& k) { return k.SameComponent(found); }))
                continue;
              for (const ComponentLeast& k : a->components)
                if (std::fabs(k.jd - least.jd) < nearest && OneApproach(places, k, found)) {
                  nearest = std::fabs(k.jd - least.jd);
                  f = a;
                }
            }
          }
          if (f != approaches.end() && f->listed) {  // listed already, found again from another day
            ++result.duplicatesDropped;
            continue;
          }
          if (f == approaches.end()) {
            approaches.push_back({least, stars->Identifier(c.star), c.star.magV, false, {}});
            f = std::prev(approaches.end());
          } else if (least.arcmin < f->least.arcmin) {  // the closer component
            f->least = least;
            f->identifier = stars->Identifier(c.star);
            f->magV = c.star.magV;
          }
          if (std::none_of(f->components.begin(), f->components.end(),
                           [&](const ComponentLeast& k) { return k.SameComponent(found); }))
            f->components.push_back(found);
          // None below the limit, or one outside the time searched.
          if (!(static_cast<float>(f->least.arcmin) < rq.separationLimit) || !result.span.Holds(f->least.jd))
            continue;
          std::vector<Followed*>& pending = dayOf(f->least.jd) > jd + 1e-6 ? waiting : due;
          if (std::find(pending.begin(), pending.end(), &*f) == pending.end()) pending.push_back(&*f);
        }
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
  result.catalogueChanged = result.outcome == Outcome::Failed && stars->CatalogueChanged();
  if (const std::string damaged = DamagedStarsNotice(*stars); rq.showMessages && !damaged.empty())
    progress->Message(damaged, Icon::Warning);
  return result;
}

AppulseResult FindAppulses(const AppulseRequest& request, SearchProgress* progress) {
  return RunAppulseSearch(request, Tycho2StarSource(request.tycho2), progress);
}

}  // namespace tarven
