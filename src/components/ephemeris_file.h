#pragma once
// The asteroid ephemeris file "\asteroid\asteroid.abc": before a search examines an
// asteroid, MakeEphemerisFile writes one EphemerisRecord for every 10 days of the search
// dates, holding the asteroid's osculating elements for that date and its geocentric
// place. The searches read the places day by day; the event refiner reads the elements
// of two neighbouring records. The file is rewritten for every asteroid.
//
// EphemerisRecord: 159 bytes of single-byte text, no line end after it; the file is the
// plain concatenation of its records (record k, from 1, at byte (k - 1) * 159; count =
// length / 159). Record k holds the date of the first record + 10 (k - 1) days.
//   0-127  the 17 fields of the element record (components/element_record.h) in the same
//          widths and order, with the mean anomaly and the epoch date of the record's date
//   128    a line feed (byte 10)
//   129    geocentric right ascension, hours: "00.00000000" (11)
//   140    geocentric declination, degrees: a blank or a minus sign, "00.0000000" (11)
//   151    geocentric distance, AU: "00.00000" cut to its first 8 characters (8)
// The place is the astrometric one referred to the mean equator and equinox of J2000, the
// frame of the star catalogues (see components/ephemerides.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "components/orbit_integration.h"

namespace tarven {

struct ElementRecord;

constexpr size_t kEphemerisRecordLength = 159;
inline constexpr const char* kEphemerisFile = "\\asteroid\\asteroid.abc";

struct EphemerisRecord {
  static constexpr size_t kRightAscension = 11, kDeclination = 11, kDistance = 8;

  std::string Number;              // 0, 6
  std::string Name;                // 6, 15
  std::string Equinox;             // 21, 8
  std::string MeanAnomaly;         // 29, 10: degrees at the record's date
  std::string EpochYear;           // 39, 4: the record's date
  std::string EpochMonth;          // 43, 2
  std::string EpochDay;            // 45, 8
  std::string ArgOfPerihelion;     // 53, 10: degrees
  std::string AscendingNode;       // 63, 10: degrees
  std::string Inclination;         // 73, 10: degrees
  std::string Eccentricity;        // 83, 10
  std::string SemiMajorAxis;       // 93, 10: AU
  std::string PerihelionDistance;  // 103, 10: AU
  std::string MagnitudeH;          // 113, 4
  std::string LogRCoefficient;     // 117, 4
  std::string SlopeG;              // 121, 4
  std::string Diameter;            // 125, 3: km
  char LineFeed = '\n';            // 128
  std::string RightAscension;      // 129, 11: hours
  std::string Declination;         // 140, 11: degrees
  std::string Distance;            // 151, 8: AU

  // Splits 159 bytes into the fields (a shorter text reads as if padded with blanks).
  static EphemerisRecord FromBytes(std::string_view bytes);
  // The 159 bytes: each field padded with blanks on the right or cut to its width.
  std::string ToBytes() const;
  // Fields 0-127 taken from an element record (its line end replaced by the line feed).
  static EphemerisRecord FromElementRecord(const ElementRecord& elements);

  // The record's date (Julian day of the date fields, the day with its fraction).
  double JulianDate() const;
  // The place in radians (right ascension hours x 15 / 57.2957795130825) and AU.
  double RightAscensionRadians() const;
  double DeclinationRadians() const;
  double DistanceAU() const;
};

// Field texts.
// Mean anomaly (and the other angles the integration writes): at least one integer
// digit, 8 decimals, or as many fewer as fit in 10 characters, rounded ("123.456790",
// "5.12345679").
std::string AngleField(double degrees);
// Right ascension: two integer digits at least, 8 decimals ("05.50000000").
std::string RightAscensionField(double hours);
// Declination: a blank or a minus sign, two integer digits, 7 decimals ("-05.5000000").
std::string DeclinationField(double degrees);
// Distance: two integer digits at least, 5 decimals, cut to 8 characters ("01.23457",
// "123.4560").
std::string DistanceField(double au);
// Eccentricity, a and q as the integration writes them: 8 decimals, or as many fewer as
// fit in 10 characters, rounded.
std::string ElementNumberField(double value);
// Sets the date fields to the calendar date of jd (year right-aligned in 4, month in 2,
// day with 5 decimals in 8).
void SetRecordDate(EphemerisRecord& record, double jd);

// Reads every record of an ephemeris file. A missing file gives none. False with a
// reason when the file cannot be read or its length is not a whole number of records.
bool ReadEphemerisFile(const fs::path& path, std::vector<EphemerisRecord>& records,
                       std::string* reason = nullptr);

// What MakeEphemerisFile reports: the outcome, and the values of the asteroid in hand
// that the event refiner reads (set as soon as the element record has been read).
struct EphemerisFileResult : Outcome {
  // Julian date of the element record's epoch; 0 for near-parabolic elements.
  double ElementEpochJD = 0;
  // 0, or for near-parabolic elements the Julian date of the record's epoch date, which
  // such a record holds as its perihelion date.
  double PerihelionJD = 0;
  // -1 when the eccentricity exceeds 0.95, else 0.
  int16_t NearParabolic = 0;
  // Records written.
  int Records = 0;
};

// MakeEphemerisFile: writes "\asteroid\asteroid.abc" under the program folder for record
// `recordNumber` of the element file `asteroidFile` (relative to the program folder), one
// record per 10 days from searchStartJD to searchEndJD (both included).
//   mainElementFile true: the orbit is integrated numerically through the planet
//           coordinate files (IntegrateOrbit): from the element epoch (for near-parabolic
//           elements from the perihelion date the record holds) to searchStartJD, then
//           over the search dates;
//   false: the elements are taken as a fixed two-body orbit and each place comes from
//           PositionFromElements.
// An element record that cannot give an orbit (no such record, e >= 1 for the
// integration, neither a nor q above 0, no epoch date), dates outside the planet
// coordinate files or a failing integration give a result that is not ok with the
// reason; the file then holds no record (so no earlier asteroid's records can be taken
// for this one's), and the search should pass over the asteroid. The file is a working
// file: it is written in place, without waiting for the disk.
EphemerisFileResult MakeEphemerisFile(int32_t recordNumber, const std::string& asteroidFile,
                                      bool mainElementFile, double searchStartJD,
                                      double searchEndJD);

// The number of records of an ephemeris from fromJD to toJD (both included), one every 10
// days.
size_t EphemerisRecordCount(double fromJD, double toJD);

// The ephemeris of one asteroid in memory: the records the file holds (each made when
// first asked for: a search needs only the few of its events' intervals), and the path
// of the orbit over their dates, which gives the asteroid's place at any time as well as
// the integration does (the main element file) or on the fixed two-body orbit (the user
// file). Used by one thread at a time.
class AsteroidEphemeris {
 public:
  size_t Count() const { return count_; }
  // The date of record k (from 0): the first date + 10 k days.
  double Date(size_t k) const { return start_ + 10.0 * static_cast<double>(k); }
  // Record k (from 0), made when first asked for; an empty record beyond the last.
  const EphemerisRecord& Record(size_t k) const;
  std::vector<EphemerisRecord> Records() const;
  // The fields every record shares (number, name, equinox, H, log R, G, diameter).
  const EphemerisRecord& Shared() const { return base_; }
  const BodyPath* Path() const { return path_.get(); }

  // The ephemeris of an integrated orbit, one record every 10 days from fromJD to toJD,
  // the texts as IntegrateOrbit takes them. Fails (empty) when the orbit is not an
  // ellipse at a record's date.
  Outcome Integrated(std::shared_ptr<const IntegratedPath> path, double fromJD, double toJD,
                     const std::string& identifier, const std::string& equinox, const std::string& magnitudes,
                     const std::string& diameter);

 private:
  friend EphemerisFileResult MakeEphemerisOf(const ElementRecord*, int32_t, const std::string&, bool, double, double,
                                             AsteroidEphemeris&);

  EphemerisRecord base_;
  double start_ = 0;
  size_t count_ = 0;
  std::shared_ptr<const BodyPath> path_;
  float H_ = 0, G_ = 0, logR_ = 0;
  std::vector<OrbitalElements> elements_;  // integrated: the osculating elements of each date
  bool twoBody_ = false;                   // the user file's fixed orbit
  double meanAnomaly_ = 0, meanMotion_ = 0, epoch_ = 0;
  mutable std::vector<std::unique_ptr<EphemerisRecord>> made_;
};

// MakeEphemeris: the ephemeris MakeEphemerisFile writes, made in memory only (nothing is
// written, so several asteroids may be made at once on different threads). On failure
// `out` holds no record.
EphemerisFileResult MakeEphemeris(int32_t recordNumber, const std::string& asteroidFile, bool mainElementFile,
                                  double searchStartJD, double searchEndJD, AsteroidEphemeris& out);
// The same of an element record already read: `record`, record `recordNumber` of the
// element file `asteroidFile` as it was read (nullptr: the file holds no such record). A
// search reads the file once as it begins, so that a file changed while it runs (the
// element editor's Save, Sort or Delete, a rebuild of the main file) does not put other
// asteroids under the record numbers of the range it searches.
EphemerisFileResult MakeEphemerisOf(const ElementRecord* record, int32_t recordNumber, const std::string& asteroidFile,
                                    bool mainElementFile, double searchStartJD, double searchEndJD,
                                    AsteroidEphemeris& out);

// The records of an integrated orbit's path (IntegrateOrbit's mode -1).
Outcome RecordsOfPath(std::shared_ptr<const IntegratedPath> path, double fromJD, double toJD,
                      const std::string& identifier, const std::string& equinox, const std::string& magnitudes,
                      const std::string& diameter, std::vector<EphemerisRecord>& records);

// The bytes of an ephemeris file holding `records`.
std::string EphemerisBytes(const std::vector<EphemerisRecord>& records);

}  // namespace tarven
