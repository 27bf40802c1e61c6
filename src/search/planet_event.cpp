#include "search/planet_event.h"

#include <cmath>

#include "common/text.h"
#include "components/astro_coordinates.h"
#include "components/astro_time.h"
#include "components/deltat.h"
#include "components/ephemerides.h"
#include "components/satellites.h"
#include "search/search_helpers.h"

namespace tarven {

namespace {

constexpr double kDeg = kSearchDegreesPerRadian;

struct PlanetEntry {
  int number;
  const char* name;
  float radius;  // Earth radii
};

constexpr PlanetEntry kPlanets[] = {
    {1, "Mercury", 0.3824f}, {2, "Venus  ", 0.959841f}, {4, "Mars   ", 0.5326f},  {5, "Jupiter", 11.1942f},
    {6, "Saturn ", 9.40713f}, {7, "Uranus ", 3.9823f},   {8, "Neptune", 3.8099f}, {9, "Pluto  ", 0.185f},
};

const PlanetEntry* FindPlanet(int planet) {
  for (const PlanetEntry& p : kPlanets)
    if (p.number == planet) return &p;
  return nullptr;
}

// The body at jd: the planet's place plus the offset of the body (the moon, or the
// planet's centre) from it.
struct BodyPlace {
  bool ok = false;
  double ra = 0, dec = 0;     // radians
  double distance = 0;        // the body's geocentric distance, AU
  double planetDistance = 0;  // the planet's (its system's barycentre), AU
  std::string name;           // the moon's name
  int16_t diameter = 0;       // the moon's diameter, km
  float magnitude = 0;        // the moon's magnitude
};

BodyPlace PlaceOf(double jd, const EventBody& body, float tolerance) {
  BodyPlace p;
  double ra = 0, dec = 0, distance = 0;
  if (!PlanetEphemeris(jd, static_cast<float>(body.planet), tolerance, 2, 0, ra, dec, distance) || !(distance > 0))
    return p;
  float dRA = 0, dDec = 0, fromPlanet = 0, front = 0, moonDistance = 0;
  const bool offset = SatelliteOffset(jd, -1, body.planet, body.moon, p.name, p.diameter, dRA, dDec, fromPlanet,
                                      front, p.magnitude, moonDistance);
  if (body.moon > 0 && !offset) return p;  // a moon without a source
  p.ok = true;
  p.ra = ra + dRA;
  p.dec = dec + dDec;
  p.planetDistance = distance;
  p.distance = body.moon > 0 && moonDistance > 0 ? moonDistance : distance;
  return p;
}

void OffsetsOf(const BodyPlace& p, double starRA, double starDec, float& x, float& y) {
  BesselXY(p.ra, starRA, p.dec, starDec, p.distance, x, y);
}

// The straight track through the body's places at ta and ta + h hours: the miss
// distance and the time of closest approach (hours from 0h of the day).
struct Approach {
  bool ok = false;
  float miss = 0;
  float tc = 0;
};

Approach ApproachBetween(double starRA, double starDec, double dayJD, float ta, float h,
                         const EventBody& body, float tolerance, float* radius = nullptr) {
  Approach a;
  const BodyPlace p0 = PlaceOf(dayJD + ta / 24.0, body, tolerance);
  const BodyPlace p1 = PlaceOf(dayJD + (ta + h) / 24.0, body, tolerance);
  if (!p0.ok || !p1.ok) return a;
  if (radius) *radius = body.moon > 0 ? static_cast<float>(p0.diameter) / 2 / 6378 : PlanetRadius(body.planet);
  float x0, y0, x1, y1, along = 0;
  OffsetsOf(p0, starRA, starDec, x0, y0);
  OffsetsOf(p1, starRA, starDec, x1, y1);
  if (!StraightPathApproach(x0, y0, x1, y1, a.miss, along) || !(std::fabs(along) < 1e6f)) return a;
  a.tc = ta + along * h;
  a.ok = std::isfinite(a.tc);
  return a;
}

bool WithinDay(float t) { return t >= -25 && t <= 25; }

}  // namespace

std::string PlanetName7(int planet) {
  const PlanetEntry* p = FindPlanet(planet);
  return p ? p->name : "";
}

float PlanetRadius(int planet) {
  const PlanetEntry* p = FindPlanet(planet);
  return p ? p->radius : 0;
}

std::string PlanetFoundLine(std::string_view starIdentifier, std::string_view dateText, int hour, double minutes,
                            std::string_view moonName) {
  return AsteroidFoundLine(starIdentifier, dateText, hour, minutes) + " : " + std::string(moonName);
}

PlanetEventResult RefinePlanetEvent(const EventStar& star, double dayJD, float hourGuess, const EventBody& body) {
  PlanetEventResult result;
  if (!FindPlanet(body.planet)) return result;
  const float E = body.extraMissDistance;
  const float h = body.stepHours > 0 && body.stepHours < 1 ? body.stepHours : 1.0f;

  // Stage 1: from the search's hour, the new time on the grid of the step.
  float R = 0;
  Approach ap = ApproachBetween(star.ra, star.dec, dayJD, hourGuess, h, body, 0.00001f, &R);
  if (!ap.ok) return result;
  result.miss = ap.miss;
  const float t1 = std::floor(ap.tc / h) * h;
  if (!(R + 8 + E >= std::fabs(ap.miss)) || !WithinDay(t1)) return result;
  result.stage = 1;

  // Stage 2.
  ap = ApproachBetween(star.ra, star.dec, dayJD, t1, h, body, 0);
  if (!ap.ok) return result;
  result.miss = ap.miss;
  const float t2 = ap.tc;
  if (!(R + 5 + E >= std::fabs(ap.miss)) || !WithinDay(t2)) return result;
  result.stage = 2;

  // Stage 3, a quarter of the step.
  ap = ApproachBetween(star.ra, star.dec, dayJD, t2, h / 4, body, 0);
  if (!ap.ok) return result;
  result.refined = true;
  result.miss = ap.miss;
  float t3 = ap.tc;
  result.hoursTT = t3;
  if (!(R + 1.3f + E >= std::fabs(ap.miss)) || !WithinDay(t3)) return result;

  // The star as seen from the Earth: its annual parallax. The shift in right ascension
  // is that of the coordinate (the arc divided by cos dec).
  double starRA = star.ra, starDec = star.dec;
  if (star.parallax != 0) {
    double X = 0, Y = 0, Z = 0;
    EarthHeliocentricXYZ(dayJD + t3 / 24.0, 3, 0.0001f, X, Y, Z);
    CorrectForParallax(starRA, starDec, star.parallax, X, Y, Z);
  }
  // The time once more, from a short chord about it, with the star as seen.
  {
    const float k = 0.05f * h;
    const Approach close = ApproachBetween(starRA, starDec, dayJD, t3 - k, 2 * k, body, 0);
    if (!close.ok) return result;
    t3 = close.tc;
  }
  result.hoursTT = t3;

  // Universal time and the date of the event. The record keeps T0 to 4 decimals of an
  // hour: every place below is taken at that instant, so that the record describes one
  // geometry at the T0 written.
  const RecordTime recordTime = EventRecordTime(dayJD, t3, DeltaTSecondsOfMonth(dayJD));
  const EventUT& ut = recordTime.ut;
  const double D = ut.dateJD;
  const float T0 = ut.T0;

  // Places at T0 and a quarter of an hour either side; the planet's physical data.
  const double jd0 = dayJD + recordTime.hoursTT / 24.0;
  const BodyPlace pc = PlaceOf(jd0, body, 0);
  const BodyPlace pp = PlaceOf(jd0 + 0.25 / 24, body, 0);
  const BodyPlace pm = PlaceOf(jd0 - 0.25 / 24, body, 0);
  if (!pc.ok || !pp.ok || !pm.ok) return result;
  double pra = 0, pdec = 0, pdist = 0;
  PlanetPhysical physical;
  PlanetEphemeris(jd0, static_cast<float>(body.planet), 0, 2, -1, pra, pdec, pdist, physical);

  // Shadow elements on the axes of the event date.
  auto ofDate = [&](double& ra, double& dec) { PrecessToDate(ra, dec, 0, 0, 2000.0f, D); };
  double sRA = starRA, sDec = starDec;
  ofDate(sRA, sDec);
  auto offsetsOfDate = [&](const BodyPlace& p, float& x, float& y) {
    double ra = p.ra, dec = p.dec;
    ofDate(ra, dec);
    BesselXY(ra, sRA, dec, sDec, p.distance, x, y);
  };
  float xc, yc, xp, yp, xm, ym;
  offsetsOfDate(pc, xc, yc);
  offsetsOfDate(pp, xp, yp);
  offsetsOfDate(pm, xm, ym);
  const float X1 = (xp - xm) / 2 * 4, Y1 = (yp - ym) / 2 * 4;
  const float X2 = (xp + xm - 2 * xc) / 2 * 4 * 4, Y2 = (yp + ym - 2 * yc) / 2 * 4 * 4;
  const float v = std::sqrt(X1 * X1 + Y1 * Y1);
  if (!(v > 0) || !std::isfinite(v)) return result;

  // Hourly motion of the body (J2000).
  double dA = pp.ra - pc.ra;
  if (std::fabs(dA) > 3.1415927f) dA -= std::copysign(kSearchTwoPi, dA);
  const double hourlyRA = dA * 4 * 3600 * kDeg / 15;
  const double hourlyDec = (pp.dec - pc.dec) * 4 * 3600 * kDeg;

  // Sidereal time, sub-star and sub-solar points.
  const double gst = ReduceDegrees(SiderealTime0h(D) + T0 * 360.98568 / 24);
  double sunRA = 0, sunDec = 0;
  SunPosition(D + T0 / 24.0, 3, sunRA, sunDec);

  EventRecord& rec = result.record;
  const bool moon = body.moon > 0;
  rec.form = moon ? EventForm::Moon : EventForm::Planet;
  rec.dateText = DateTextFromJulianDay(D, 0);
  rec.number.clear();
  rec.name = moon ? pm.name : PlanetName7(body.planet);
  rec.utHour = ut.hour;
  rec.utMinutes = ut.minutes;
  SetRecordStar(rec, star);
  rec.objectMag = moon && body.planet != 9 ? pm.magnitude : physical.magnitude;
  if (moon) {
    rec.diameterKm = pm.diameter;
    rec.maxDuration = pm.diameter / v * 3600 / 6378;
  } else {
    rec.diameterKm = R * 6378 * 2;
    rec.maxDuration = R / v * 7200;
  }
  rec.distance = pc.planetDistance;
  rec.hourlyDRA = hourlyRA;
  rec.hourlyDDec = hourlyDec;
  rec.subStarLongitude = star.ra * kDeg - gst;
  rec.objectDec = pc.dec * kDeg;
  rec.subSolarLongitude = sunRA * kDeg - gst;
  rec.sunDec = sunDec * kDeg;
  rec.T0 = T0;
  rec.X0 = xc;
  rec.Y0 = yc;
  rec.X1 = X1;
  rec.Y1 = Y1;
  rec.X2 = X2;
  rec.Y2 = Y2;
  rec.planetDigit = body.planet;
  rec.moonNumber = body.moon;
  if (!moon) {
    rec.brightLimbPA = physical.brightLimbAngle;
    rec.phaseValue = 180 - physical.phaseAngle;
    rec.earthLatitude = physical.earthLatitude;
    rec.polePA = physical.poleAngle;
  }
  result.foundLine = PlanetFoundLine(star.identifier, rec.dateText, ut.hour, ut.minutes, moon ? rec.name : Trim(rec.name));
  result.stage = 3;
  result.utJD = D + T0 / 24.0;
  // The instant the record names (dynamical time) decides whose event it is.
  if (body.span && !body.span->Holds(jd0)) {
    result.outsideSpan = true;
    return result;
  }
  if (body.written && RepeatsWrittenEvent(*body.written, star.identifier, star.ra, result.utJD))
    result.duplicate = true;
  return result;
}

PlanetEventResult PlanetEvent(const EventStar& star, double dayJD, float hourGuess, const EventBody& body,
                              EventFileWriter* out, SearchProgress* progress) {
  PlanetEventResult result = RefinePlanetEvent(star, dayJD, hourGuess, body);
  if (!result.ToWrite()) return result;
  WriteEvent(result, out, progress);
  if (result.written && body.written) body.written->push_back({star.identifier, star.ra, result.utJD});
  return result;
}

}  // namespace tarven
