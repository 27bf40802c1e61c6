#pragma once
// The event record: one predicted occultation, 440 bytes of single-byte text in nine
// fixed-length lines, each followed by CR LF. An event file is the plain concatenation of
// its records (record n, from 1, at byte (n - 1) x 440). The search writes the records;
// the display, the summaries and the astrometric updates read them field by field.
//
// Line lengths without CR LF: 12, 22, 12, 59, 46, 34, 62, 104, 71; the lines start at
// bytes 0, 14, 38, 52, 113, 161, 197, 261 and 367 of the record.
//
// Two forms share the layout: the asteroid form (line 8 holds the orbital elements copied
// as stored in the ephemeris record, line 9 their rates per 10 days) and the planet form
// (line 8 holds "P", the planet digit and four physical values for a major planet, or
// "P", the planet digit, "M" and the two-digit moon number for a moon; line 9 blank).
#include <string>
#include <string_view>

namespace tarven {

inline constexpr size_t kEventRecordLength = 440;
inline constexpr int kEventLineCount = 9;
inline constexpr size_t kEventLineLength[kEventLineCount] = {12, 22, 12, 59, 46, 34, 62, 104, 71};
inline constexpr size_t kEventLineStart[kEventLineCount] = {0, 14, 38, 52, 113, 161, 197, 261, 367};

enum class EventForm { Asteroid, Planet, Moon };

struct EventRecord {
  EventForm form = EventForm::Asteroid;

  // Line 1: the event's UT date, 11 characters "yyyy Mmm dd" as the date text of the
  // astronomy component gives it (written after one blank).
  std::string dateText;

  // Line 2: the asteroid's 6-character number field as stored (blank for planets and
  // moons), a blank, and the 15-character name (asteroid name as stored, planet name,
  // moon name).
  std::string number;
  std::string name;

  // Line 3: UT of the event, hour and minutes with one decimal.
  int utHour = 0;
  double utMinutes = 0;

  // Line 4: the star.
  double starMv = 0;          // visual magnitude
  double starRAHours = 0;     // right ascension, hours (J2000 place moved by proper motion)
  double starDecDegrees = 0;  // declination, degrees
  std::string starID;         // 20 characters; the first three name the catalogue
  double starMp = 0;          // second magnitude (0 = none)

  // Line 5: the occulting body.
  double objectMag = 0;
  std::string diameterField;  // asteroid: the 3-character diameter field as stored (km)
  double diameterKm = 0;      // planet and moon: written as a whole number; read for all
  double maxDuration = 0;     // seconds
  double distance = 0;        // geocentric distance, AU
  double hourlyDRA = 0;       // seconds of time per hour
  double hourlyDDec = 0;      // arcseconds per hour

  // Line 6: degrees.
  double subStarLongitude = 0;   // east longitude of the sub-star point at T0 (not folded)
  double objectDec = 0;          // declination of the occulting body
  double subSolarLongitude = 0;  // east longitude of the sub-solar point at T0 (not folded)
  double sunDec = 0;             // declination of the Sun

  // Line 7: the shadow elements: T0 in UT hours; X(t) = X0 + X1 t + X2 t^2 and Y(t)
  // likewise, Earth radii, t in hours from T0.
  double T0 = 0, X0 = 0, Y0 = 0, X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;

  // Line 8, asteroid form: the element fields exactly as stored in the ephemeris record
  // (widths 8, 10, 4, 2, 8, 10, 10, 10, 10, 10, 10, 4, 4, 4). The ephemeris record always
  // holds the mean anomaly and its date; a blank semi-major axis (an orbit the element
  // file gives by its perihelion distance alone) leaves the event without a track. An
  // old record without elements, converted, has them all blank.
  std::string equinox, meanAnomaly, epochYear, epochMonth, epochDay, argPerihelion,
      ascendingNode, inclination, eccentricity, semiMajorAxis, perihelionDistance, magnitudeH,
      logRCoefficient, slopeG;
  // Line 9, asteroid form: changes per 10 days of the mean anomaly, argument of
  // perihelion, node, inclination (degrees), eccentricity, semi-major axis and
  // perihelion distance (AU).
  double rateMA = 0, ratePeri = 0, rateNode = 0, rateI = 0, rateE = 0, rateA = 0, rateQ = 0;

  // Line 8, planet and moon forms.
  int planetDigit = 0;       // 1 Mercury, 2 Venus, 4 Mars, 5 Jupiter ... 9 Pluto
  double brightLimbPA = 0;   // planet: degrees
  double phaseValue = 0;     // planet: 180 minus the phase angle, degrees
  double earthLatitude = 0;  // planet: planetocentric latitude of the Earth, degrees
  double polePA = 0;         // planet: position angle of the north pole, degrees
  int moonNumber = 0;        // moon
};

// The 440 bytes of `record`: the nine lines with their fields in place, each number in
// fixed-point form right-aligned in its width (with fewer decimals when it is wider, never
// cut to its last characters), texts left-aligned and cut or padded to their widths.
std::string EncodeEventRecord(const EventRecord& record);

// The first line (1-9) of a 440-byte record that does not end in CR LF where the layout
// puts its end, 0 when all nine do (records of the older layouts fail here).
int FirstMisplacedLineEnd(std::string_view record);

// Line `line` (1-9), columns `firstCol`..`lastCol` (from 1) of a 440-byte record.
std::string_view EventField(std::string_view record, int line, int firstCol, int lastCol);

// What is wrong with a record, as DecodeEventRecord judges it, without decoding it: "" when
// it is sound, else the first fault.
std::string EventRecordProblem(std::string_view bytes);

// Reads a record by position as the display, the summaries and the astrometric updates
// read it: numbers through the leading-number parser (blanks give 0), the star's place
// from its sexagesimal texts, the planet values from the columns the display reads, the
// form from the object code (line 8: "P" with a blank third character is a planet, an
// "M" third character a moon). Always fills `out` as far as it can. Returns false, with
// a description of the first fault in `problem`, when the text is not 440 bytes, a line
// does not end in CR LF, a numeric field that a reader uses holds something other than a
// number (a blank field is a valid 0), a field kept as a whole number (the year, the
// day, the diameter, the elements' epoch year and month) lies outside its range, or a
// field kept as a floating-point number is not finite or lies far outside its physical
// range (angles, times and magnitudes; the sub-star and sub-solar longitudes within three
// turns either way, T0 within two days).
bool DecodeEventRecord(std::string_view bytes, EventRecord& out, std::string* problem = nullptr);

}  // namespace tarven
