#pragma once
// The current event: the values the display decodes from one event record and derives
// from it. `ReadEvent` (event_reader.h) overwrites them with every record it reads; they
// are valid only after a call that accepted the record, until the next call.
//
// Types follow the values' precision in the program: float where a value is kept in
// single precision, double where in double precision.
#include <cstdint>
#include <string>

namespace tarven {

struct CurrentEvent {
  // Date and time.
  int16_t EventYear = 0;
  int16_t EventMonth = 0;         // 1-12; letters that are no month abbreviation give 1
  float EventDay = 0;
  std::string EventDateText;      // "yyyy Mmm dd " (12 characters)
  double EventJD = 0;             // Julian day of 0h UT of the event date
  std::string EventUTText;        // the UT text as stored (12 characters)

  // Object and star.
  std::string ObjectLabel;        // number field (7) + name field (15), untrimmed
  float StarMv = 0;
  std::string StarRAText;         // "hh mm ss.sss" as stored
  std::string StarDecText;        // sign, "dd mm ss.ss" as stored
  std::string StarID;             // trimmed
  float StarMp = 90;              // 90 when the record holds 0 (no second magnitude)
  float ObjectMag = 0;
  int32_t ObjectDiameter = 0;     // km
  float MaxDuration = 0;          // seconds
  float ObjectDistance = 0;       // AU
  float HourlyDRA = 0;            // seconds of time per hour
  float HourlyDDec = 0;           // arcseconds per hour
  float MagnitudeDrop = 0;

  // Places of the star and the Sun.
  float SubStarLongitude = 0;     // degrees east at T0, corrected to the equinox of date
  float StarDecDeg = 0;           // the record's declination, degrees
  float SubSolarLongitude = 0;    // degrees east at T0
  float SunDec = 0;               // degrees
  float SunElongation = 0;        // degrees, 0-180
  double StarRA2000 = 0, StarDec2000 = 0;      // radians
  double StarRAOfDate = 0, StarDecOfDate = 0;  // radians

  // Shadow elements (Earth radii, hours from T0) with the path offsets added to X0, Y0.
  float T0 = 0, X0 = 0, Y0 = 0, X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  float PathProjection = 1;       // ground km = fundamental-plane km / PathProjection
  float ShadowSpeed = 0;          // Earth radii per hour
  float RadiiPerKm = 0;

  // Kind of object.
  bool IsPlanet = false;          // a major planet
  bool IsPlanetMoon = false;      // a planet's moon
  float PlanetDigit = 0;          // planets and moons, set unless summary-only
  int16_t MoonNumber = 0;         // moons: the satellite component's number, set unless summary-only

  // Orbital elements (asteroids whose record carries them; radians for angles).
  bool HasElements = false;
  double ElemMA = 0;
  int16_t ElemEpochYear = 0, ElemEpochMonth = 0;
  float ElemEpochDay = 0;
  double EpochJD = 0;
  double ElemPeri = 0, ElemNode = 0, ElemI = 0, ElemE = 0, ElemQ = 0;
  float ElemH = 0, ElemLogR = 0, ElemG = 0;
  double RateMA = 0;
  float RatePeri = 0, RateNode = 0, RateI = 0, RateE = 0, RateQ = 0;

  // Planet physical data (degrees).
  float BrightLimbPA = 0, PlanetPhase = 0, SubEarthLatitude = 0, PolePA = 0;

  // The observer's site of the selection window.
  float SiteXi = 0, SiteEta = 0, SiteZeta = 0;
  float SiteDX = 0, SiteDY = 0;
  float SiteClosestTime = 0;      // degrees of rotation (hours x 15) from T0
  float SiteDistance = 0;         // Earth radii
  float SiteSeparation = 0;       // arcseconds
  float SunZeta = 0;              // sine of the Sun's altitude (only with the site test)

  // For the windows that show the event.
  int16_t PlanetNumber = 0;
  int16_t SatelliteYear = 0, SatelliteMonth = 0, SatelliteDay = 0;
  float SatelliteHour = 0;
  bool PlotSatellitesEnabled = true;  // the plot's satellite menu
  bool HasTrack = false;              // TrackRA/TrackDec hold this object's places
  double TrackRA[13] = {};            // radians, EventJD + d for d = -9..+2 at d + 9
  double TrackDec[13] = {};
  bool PlotDrawn = false;
};

}  // namespace tarven
