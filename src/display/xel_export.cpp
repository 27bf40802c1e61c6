#include "display/xel_export.h"

#include <cmath>

#include "common/text.h"
#include "components/astro_utilities.h"
#include "components/satellites.h"
#include "display/event_plot.h"
#include "display/event_reader.h"

namespace tarven {

namespace {

constexpr double kDeg = 57.2957795130825;
constexpr double kPi = 3.14159265358979323846;

// A number of the block: fixed decimals, right-justified in `width`, clamped when too wide.
std::string Num(double value, int decimals, size_t width) { return ClampedFixedField(value, decimals, width); }
// A single-precision value rounded from its shortest decimal text.
double Shortest(float value) { return Val(ExactDecimal(value)); }

struct Place {
  double ra = 0, dec = 0, r = 0, delta = 0;
  double magnitude = 0, phaseDegrees = 0;
};

// The place of the event's object at the universal time `jd`.
bool ObjectPlace(const CurrentEvent& ev, double jd, double jdTT, Place& p, std::string& reason) {
  if (ev.IsPlanet || ev.IsPlanetMoon) {
    double ra, dec, r;
    if (!PlanetEphemeris(jdTT, ev.PlanetDigit, 0.000001f, 4, 0, ra, dec, r)) {
      reason = "no ephemeris of planet " + FormatFixed(ev.PlanetDigit, 0);
      return false;
    }
    PlanetPhysical physical;
    if (!PlanetEphemeris(jdTT, ev.PlanetDigit, 0.000001f, 2, -1, p.ra, p.dec, p.delta, physical)) {
      reason = "no ephemeris of planet " + FormatFixed(ev.PlanetDigit, 0);
      return false;
    }
    p.r = r;
    p.magnitude = physical.magnitude;
    p.phaseDegrees = physical.phaseAngle;
    if (ev.IsPlanetMoon) {
      // The moon: the planet's place with the moon's offsets, and the moon's magnitude;
      // the distances and the phase angle stay the planet's.
      SatellitePlace moon;
      if (!SatellitePosition(jdTT, -1, static_cast<int16_t>(RoundHalfEven(ev.PlanetDigit)), ev.MoonNumber, moon)) {
        reason = "no places are known of moon " + std::to_string(ev.MoonNumber) + " of planet " +
                 FormatFixed(ev.PlanetDigit, 0);
        return false;
      }
      p.ra = std::fmod(p.ra + moon.dRA + 4 * kPi, 2 * kPi);
      p.dec += moon.dDec;
      p.magnitude = moon.magnitude;
    }
    return true;
  }
  if (!ev.HasElements) {
    reason = "the event record carries no orbital elements of the object";
    return false;
  }
  // The elements moved along their rates to the twentieth of a day before the date.
  const double t = std::floor(20 * (jd - ev.EpochJD)) / 200;
  float magnitude = 0, phase = 0;
  if (!PositionFromElements(jdTT, 0, 0, 0, 0, 0, ev.EpochJD + 10 * t, ev.ElemMA + ev.RateMA * t,
                            ev.ElemQ + ev.RateQ * t, ev.ElemE + ev.RateE * t, ev.ElemI + ev.RateI * t,
                            ev.ElemNode + ev.RateNode * t, ev.ElemPeri + ev.RatePeri * t, ev.ElemH, ev.ElemG,
                            ev.ElemLogR, 0, p.ra, p.dec, p.r, p.delta, magnitude, phase)) {
    reason = "the orbital elements of the event record give no place";
    return false;
  }
  p.magnitude = magnitude;
  p.phaseDegrees = phase * kDeg;
  return true;
}

}  // namespace

XELBlock WriteXELEvent(const CurrentEvent& ev) {
  XELBlock block;
  // The ephemeris first: a block is written whole or not at all.
  const double deltaT = DeltaTSeconds(ev.EventYear, ev.EventMonth, 15) / 86400.0;
  std::string lines;
  for (int d = -2; d <= 3; ++d) {
    const double jd = ev.EventJD + d;
    Place p;
    if (!ObjectPlace(ev, jd, jd + deltaT, p, block.reason)) return block;
    lines += Num(jd, 1, 9) + "  " + FormatHoursOfDay(p.ra * kDeg / 15, 2, 3) + " " +
             FormatSexagesimalSignFirst(p.dec * kDeg, 3, 2) + Num(p.r, 7, 11) + Num(p.delta, 7, 11) + Num(p.magnitude, 2, 6) +
             Num(p.phaseDegrees, 2, 6) + "\r\n";
  }

  double moonDistance = 0;
  float moonIllumination = 0;
  MoonCircumstances(ev, moonDistance, moonIllumination);

  // Line 1: the object.
  std::string text = LeftField(ev.ObjectLabel + std::string(17, ' '), 21) + Num(Shortest(ev.ElemH), 2, 6) +
                     Num(Shortest(ev.ElemG), 2, 5) + Num(ev.ObjectDiameter, 0, 4) + std::string(11, ' ') + "\r\n";

  // Line 2: the star.
  text += ev.StarID + std::string(5, ' ') + LeftField(ev.StarRAText, 12) + " " + LeftField(ev.StarDecText, 12) +
          Num(ev.StarMv, 2, 6) + Num(ev.StarMp, 2, 6) + " " + LeftField(ev.StarID, 3) + "  \r\n";

  // Line 3: date, time and circumstances; minutes that round to 60 go into the hour.
  int year = ev.EventYear, month = ev.EventMonth;
  double day = RoundHalfEven(ev.EventDay);
  double hours = std::floor(static_cast<double>(ev.T0));
  double minutes = (static_cast<double>(ev.T0) - hours) * 60;
  if (Val(FormatFixed(minutes, 2)) >= 60) {
    minutes = 0;
    hours += 1;
  }
  if (hours >= 24 || hours < 0) {
    // A time beyond the day moves the date with it.
    const double days = std::floor(hours / 24);
    hours -= 24 * days;
    float newDay = 0;
    DateFromJulianDay(JulianDayFromDate(year, month, static_cast<float>(day)) + days, year, month, newDay);
    day = std::floor(newDay);
  }
  text += Num(year, 0, 4) + Num(month, 0, 3) + Num(day, 0, 3) + Num(hours, 0, 3) + Num(minutes, 2, 6) +
          Num(std::sqrt(static_cast<double>(ev.X0) * ev.X0 + static_cast<double>(ev.Y0) * ev.Y0), 2, 6) +
          Num(ev.MaxDuration, 1, 6) + Num(Shortest(ev.MagnitudeDrop), 1, 5) + Num(ev.SunElongation, 0, 4) +
          Num(moonDistance, 0, 4) + Num(moonIllumination, 0, 4) + "\r\n";

  block.text = text + lines;
  block.written = true;
  return block;
}

}  // namespace tarven
