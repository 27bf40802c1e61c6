/*
 * Computes the report's body (a planet, one of its moons, or an asteroid from the main element
 * file) an hour before, at and an hour after mid-time, and fills the report's boxes from those
 * three places. LookUpObject turns the date and hour into dynamical time, then takes either the
 * planet branch (planetary theory plus satellite offsets) or the asteroid branch (bisection of the
 * element file, orbit integration, two-body places). Both branches leave their places in a Places
 * value that MotionsFromPlaces turns into hourly motions and MotionText into box texts. Last, the
 * mid-time place is compared with the star boxes and a message is set when the two differ.
 */
#include "observations/object_lookup.h"

#include <cmath>

#include "app/planet_coordinate_files.h"
#include "common/files.h"
#include "common/text.h"
#include "components/astro_utilities.h"
#include "components/satellites.h"
#include "observations/report_text.h"

namespace tarven {

namespace {

constexpr double kDegreesPerRadian = 57.2957795130825;
constexpr double kTwoPi = 6.283185307179586;

using Result = ObjectLookupResult::Outcome;

// A result that carries only an outcome and its message, its fields left at their defaults, for
// the caller to show the text.
ObjectLookupResult Stop(Result outcome, std::string message) {
  ObjectLookupResult r;
  r.outcome = outcome;
  r.message = std::move(message);
  return r;
}

// The planet of an entry of the planet list: Mercury and Venus 1 and 2, Mars to Pluto
// the entry number + 1 (the Earth, 3, is not in the list).
int PlanetNumber(int entry) { return entry <= 2 ? entry : entry + 1; }

// Places of the body at the three times, radians, with distance and magnitude at mid-time.
struct Places {
  // Index 0 is an hour before mid-time, 1 mid-time, 2 an hour after.
  double ra[3] = {}, dec[3] = {};
  double distance = 0;
  float magnitude = 0;
};

// Gives the signed difference within -180..180, so a=359.9, b=0.1 gives -0.2, not 359.8.
double DegreesBetween(double a, double b) { return std::remainder(a - b, 360.0); }

}  // namespace

// Fits a parabola through the places at t=-1, 0, +1 hours: the rate is (f(+1)-f(-1))/2 and the
// square's coefficient is (f(+1)+f(-1)-2f(0))/2. Radians become degrees, then ×240 gives seconds
// of time (1 degree = 240 s), and ×3600 gives arcseconds.
HourlyMotions MotionsFromPlaces(const double ra[3], const double dec[3]) {
  // Differences in right ascension are taken the short way round.
  const double ahead = std::remainder(ra[2] - ra[1], kTwoPi);
  // With ra[1]=0.001 and ra[0]=6.282, this gives about -0.0022 rather than nearly 2π.
  const double behind = std::remainder(ra[0] - ra[1], kTwoPi);
  HourlyMotions m;
  m.dRA = static_cast<float>((ahead - behind) / 2 * kDegreesPerRadian * 240);
  m.dRA2 = static_cast<float>((ahead + behind) / 2 * kDegreesPerRadian * 240);
  m.dDec = static_cast<float>((dec[2] - dec[0]) / 2 * kDegreesPerRadian * 3600);
  m.dDec2 = static_cast<float>((dec[2] + dec[0] - 2 * dec[1]) / 2 * kDegreesPerRadian * 3600);
  return m;
}

// The "+" is added after the field is padded, so the cut drops its last column: 1.5 with 5
// decimals and width 8 is "+1.50000".
std::string MotionText(float value, int decimals, size_t width) {
  std::string text = LeftField(FormatFixed(value, decimals), width);
  if (value > 0) text = ("+" + text).substr(0, width);
  return text;
}

std::vector<std::string> MoonListNames(int planetEntry) {
  std::vector<std::string> names;
  // Entries 0 to 2 (blank, Mercury, Venus) and entries past 8 have no moon list.
  if (planetEntry < 3 || planetEntry > 8) return names;
  const auto planet = static_cast<int16_t>(PlanetNumber(planetEntry));
  for (int16_t k = 1; k <= SatelliteCount(planet); ++k) {
    std::string name = SatelliteName(planet, k);
    const size_t bracket = name.find('(');
    // A "(" at position 0 is kept, so no name is cut to nothing.
    if (bracket != std::string::npos && bracket >= 1) name.resize(bracket);
    names.push_back(name);
  }
  return names;
}

// Records are numbered from 1 and must be sorted by ascending asteroid number. True with `found`
// empty means the asteroid is absent; false means only that a read failed.
bool FindAsteroidRecord(const ElementFile& file, int32_t number, std::optional<ElementRecord>& found,
                        std::string* error, int64_t* recordNumber) {
  found.reset();
  // An empty file gives hi=0, so the loop is skipped and the call returns true with nothing found.
  int64_t lo = 1, hi = file.Count();
  while (lo <= hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    const auto record = file.Read(mid);
    if (!record) {
      if (error) *error = file.error();
      return false;
    }
    const double v = Val(record->Number);
    if (v == number) {
      found = record;
      if (recordNumber) *recordNumber = mid;
      return true;
    }
    if (v > number)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return true;
}

ObjectLookupResult LookUpObject(const ObjectLookupRequest& q) {
  const EventDate date = DateNumbers(q.date);
  // Mid-time in UT; the ephemerides count in dynamical time.
  const double jd0 = JulianDayFromDate(date.year, date.month, 0.0f) + date.day + Val(q.Hr) / 24.0;
  // ΔT is given in seconds and is converted to days.
  const double jdTT = jd0 + DeltaTSeconds(date.year, date.month, static_cast<int>(date.day)) / 86400.0;
  const double times[3] = {jdTT - 1.0 / 24, jdTT, jdTT + 1.0 / 24};

  const bool planetChosen = q.planetEntry >= 1 && q.planetEntry <= 8;
  const double asteroidNumber = RoundHalfEven(Val(q.AsteroidNo));
  // With neither a positive asteroid number nor a planet chosen, the result is the default outcome
  // Nothing, with no message.
  if (!(asteroidNumber > 0) && !planetChosen) return {};

  ObjectLookupResult r;
  Places p;
  // The planet form decides the branch even when an asteroid number is typed.
  if (q.planetForm) {
    if (!planetChosen) return Stop(Result::NoPlanet, "Choose the planet in the list first.");
    const int planet = PlanetNumber(q.planetEntry);
    const bool isMoon = q.moonEntry >= 1;
    for (int i = 0; i < 3; ++i) {
      PlanetPhysical physical;
      double distance = 0;
      // Distance and magnitude are kept only from the mid-time call.
      PlanetEphemeris(times[i], static_cast<float>(planet), 1e-8f, 2, i == 1 ? -1 : 0, p.ra[i], p.dec[i], distance,
                      physical);
      if (i == 1) {
        p.distance = distance;
        p.magnitude = physical.magnitude;
      }
      if (!isMoon) continue;
      // A moon: its offsets from the planet; at mid-time its magnitude and diameter.
      std::string name;
      int16_t diameter = 0;
      float dRA = 0, dDec = 0, fromPlanet = 0, front = 0, magnitude = 0, distanceAU = 0;
      if (!SatelliteOffset(times[i], -1, static_cast<int16_t>(planet), static_cast<int16_t>(q.moonEntry), name,
                           diameter, dRA, dDec, fromPlanet, front, magnitude, distanceAU))
        return Stop(Result::Unavailable, "The places of " + Trim(q.moonName.empty() ? "this moon" : q.moonName) +
                                             " cannot be computed: the program has no ephemeris of this moon.");
      // Adding 2π before fmod keeps the sum in 0..2π: 0.001 plus an offset of -0.002 becomes
      // 2π-0.001.
      p.ra[i] = std::fmod(p.ra[i] + dRA + kTwoPi, kTwoPi);
      p.dec[i] += dDec;
      if (i == 1) {
        p.magnitude = magnitude;
        r.fields.Dia = std::to_string(diameter);
      }
    }
    r.fields.Asteroid = isMoon ? q.moonName : q.planetName;
  } else {
    // Coverage is checked at the UT mid-time.
    if (!CheckXYZFilesExist(jd0))
      return Stop(Result::OutOfRange,
                  "The date of this event is outside the range of planet coordinates currently\n"
                  "available to the program to integrate the orbit of the asteroid.");
    const fs::path elementFile = ResolvePath(kMainElementFile);
    ElementFile file;
    if (!file.Open(elementFile)) return Stop(Result::Failed, file.error());
    std::optional<ElementRecord> record;
    std::string error;
    int64_t recordNumber = 0;
    // A number beyond the int32 range skips the search, leaving `read` false with an empty error,
    // so it ends as NotFound rather than Failed.
    const bool read = std::fabs(asteroidNumber) <= 2147483647.0 &&
                      FindAsteroidRecord(file, static_cast<int32_t>(asteroidNumber), record, &error, &recordNumber);
    file.Close();
    if (!read && !error.empty()) return Stop(Result::Failed, error);
    if (!record)
      return Stop(Result::NotFound,
                  "This asteroid is not contained in the current file of asteroid elements\n\n"
                  "You should recreate the file from the IAA or ASTORB files, specifying this asteroid\n"
                  "as a 'Special' asteroid");
    // Every numeric field checked as the searches check it: a damaged one is named, never
    // cast into a date or taken as the number its leading characters make.
    if (std::string problem = ElementRecordProblem(elementFile, recordNumber, *record); !problem.empty())
      return Stop(Result::Failed, std::move(problem));
    // A blank a or q is the one completed from the other, as the editor shows it and the
    // searches take it.
    ElementRecord completed = *record;
    // Only the copy is completed; the name and diameter still come from `record`.
    CompleteSemiMajorAxisOrPerihelion(completed);
    const ElementValues v = completed.Values();
    double epochJD = JulianDayFromDate(static_cast<int>(RoundHalfEven(v.EpochYear)),
                                       static_cast<int>(RoundHalfEven(v.EpochMonth)), static_cast<float>(v.EpochDay));
    double M = v.MeanAnomaly / kDegreesPerRadian, perihelion = v.PerihelionDistance, e = v.Eccentricity;
    double incl = v.Inclination / kDegreesPerRadian, node = v.AscendingNode / kDegreesPerRadian;
    double peri = v.ArgOfPerihelion / kDegreesPerRadian;
    // Elliptic orbits are integrated to mid-time under the planets' attraction; the
    // two-body orbit of the osculating elements serves for the hour either side.
    if (e < 1 && perihelion > 0) {
      // Integration takes the semi-major axis, derived here from q: q=2, e=0.2 gives a=2.5.
      double a = perihelion / (1 - e);
      const Outcome step = IntegrateOrbit(jdTT, epochJD, M, a, e, incl, node, peri, 0, "", "", "", "");
      if (!step)
        return Stop(Result::Failed, "The orbit of the asteroid cannot be integrated to the date of the event.\n" +
                                         step.reason);
      // Perihelion is rebuilt from a and e as they stand after the call, and the epoch becomes
      // mid-time. Orbits with e≥1 or q≤0 skip the integration and keep the file's epoch.
      perihelion = a * (1 - e);
      epochJD = jdTT;
    }
    for (int i = 0; i < 3; ++i) {
      double rSun = 0, delta = 0;
      float magnitude = 0, phase = 0;
      // A failure at any of the three times stops the lookup.
      if (!PositionFromElements(times[i], 0, 0, 0, 0, 0, epochJD, M, perihelion, e, incl, node, peri,
                                static_cast<float>(v.MagnitudeH), static_cast<float>(v.SlopeG),
                                static_cast<float>(v.LogRCoefficient), 1e-8f, p.ra[i], p.dec[i], rSun, delta,
                                magnitude, phase))
        return Stop(Result::Failed, "The elements of this asteroid in the element file are not valid.");
      if (i == 1) {
        p.distance = delta;
        p.magnitude = magnitude;
      }
    }
    r.fields.Asteroid = record->Name;
    r.fields.Dia = record->Diameter;
  }

  // The fields.
  r.outcome = Result::Filled;
  r.motions = MotionsFromPlaces(p.ra, p.dec);
  r.fields.DRA = MotionText(r.motions.dRA, 5, 8);
  r.fields.DRA2 = MotionText(r.motions.dRA2, 5, 8);
  r.fields.DDec = MotionText(r.motions.dDec, 4, 7);
  r.fields.DDec2 = MotionText(r.motions.dDec2, 4, 7);
  r.distance = p.distance;
  // The solar parallax at 1 AU is divided by the distance: 0.5 AU gives "17.5880". A zero distance
  // gives "0.0000" instead of dividing.
  r.fields.Parallax = p.distance > 0 ? FormatFixed(8.794 / p.distance, 4) : FormatFixed(0, 4);
  r.fields.AsterMag = FormatFixed(p.magnitude, 2);

  // The check against the star boxes, in degrees of each coordinate.
  r.raDegrees = p.ra[1] * kDegreesPerRadian;
  r.decDegrees = p.dec[1] * kDegreesPerRadian;
  // Star hours are converted to degrees with ×15.
  const double starRA = (Val(q.RAH) + Val(q.RAM) / 60 + Val(q.RAS) / 3600) * 15;
  double starDec = std::fabs(Val(q.DD)) + Val(q.DM) / 60 + Val(q.DS) / 3600;
  // The sign is read from the text, so "-0" degrees still gives a southern declination.
  if (Contains(q.DD, '-')) starDec = -starDec;
  // Only right ascension wraps; the declination difference is taken directly.
  const double dRA = DegreesBetween(starRA, r.raDegrees);
  const double dDec = starDec - r.decDegrees;
  // Either coordinate off by more than 0.01 degree counts as a mismatch; the outcome stays Filled.
  r.mismatch = std::fabs(dRA) > 0.01 || std::fabs(dDec) > 0.01;
  if (r.mismatch)
    r.message = "Star and Asteroid coordinates do not match for the date and nominal mid-time of the event\n\n"
                "Computed co-ordinates of the Asteroid are: " +
                FormatSexagesimal(r.raDegrees / 15, 2, 2) + "   " + FormatSexagesimal(r.decDegrees, 3, 1) +
                "\n\nDifferences [in degrees] are:  dRA " + FormatFixed(dRA, 4) + "   dDec " + FormatFixed(dDec, 4) +
                "\n\nCHECK star number, Asteroid number, Date, and Mid-time of the event, for errors";
  return r;
}

}  // namespace tarven
