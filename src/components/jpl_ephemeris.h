#pragma once
// Reader of the JPL planetary and lunar ephemerides in JPL's binary (direct-access) layout:
// two header records (titles, constant names, the date span and record length, AU, the
// Earth/Moon mass ratio, the coefficient pointer table, the DE number; then the constant
// values), then records of Chebyshev coefficients, one per interval of equal length.
// Any DE number of that layout is read, in either byte order. A record is found from the
// date and read on its own; each thread keeps the few records it read last, so that
// several threads may ask for places at once.
//
// Body codes (JPL's): 1 Mercury, 2 Venus, 3 Earth, 4 Mars, 5 Jupiter, 6 Saturn, 7 Uranus,
// 8 Neptune, 9 Pluto (barycentres of their systems for 5 to 9), 10 Moon, 11 Sun,
// 12 solar-system barycentre, 13 Earth-Moon barycentre, 14 nutations (1980 IAU; dpsi,
// deps), 15 lunar librations (3 Euler angles).
// Time: Julian date on the ephemeris's own time scale (TDB for the DE series).
// Frame: that of the file (ICRF for DE405 and later); positions in AU, rates per day.
#include <cstdint>
#include <string>
#include <vector>

#include "common/record_file.h"

namespace tarven {

class JplEphemeris {
 public:
  JplEphemeris() = default;
  JplEphemeris(const JplEphemeris&) = delete;
  JplEphemeris& operator=(const JplEphemeris&) = delete;

  // Opens and checks a file: header plausible (span, record length, pointer table, AU,
  // mass ratio), file long enough for every record the header announces, first and last
  // records holding the announced dates. False, with the file closed, otherwise.
  bool Open(const fs::path& path);
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }

  // The dates covered (first record's start, last record's end) and the DE number.
  double StartJD() const { return start_; }
  double EndJD() const { return end_; }
  int DENumber() const { return deNumber_; }
  double AUInKm() const { return au_; }
  double EarthMoonMassRatio() const { return emrat_; }
  // A constant of the second header record by its name ("CLIGHT", "GMS"...); false when
  // the file has no such constant.
  bool Constant(const std::string& name, double& value) const;

  // State of `target` relative to `centre` (codes above) at jd, as JPL's PLEPH gives it:
  // pv[0..2] position (AU), pv[3..5] rate (AU per day) when `velocity` is true, else
  // zeros. For 14 (nutations) pv holds dpsi, deps and their rates (radians, centre
  // ignored); for 15 (librations) the three angles and their rates. False, with zeros,
  // when the file is not open, jd lies outside the covered span, a code is not known or
  // not in this file, or the record cannot be read or does not hold jd.
  bool State(double jd, int target, int centre, double pv[6], bool velocity = false);

 private:
  struct Item {
    int offset = 0;  // first word (1-based, counting the two dates) of the coefficients
    int coefficients = 0;
    int subintervals = 0;
  };
  const std::vector<double>* Record(double jd);
  // Interpolates item `item` (0-based: 0 Mercury ... 10 Sun, 11 nutations, 12
  // librations) with `components` components at jd, in the file's units.
  bool Interpolate(int item, int components, double jd, bool velocity, double* pos, double* vel);
  bool BarycentricState(int body, double jd, bool velocity, double pv[6]);

  RecordFile file_;
  bool swap_ = false;
  int numberOfCoefficients_ = 0;  // doubles per record
  double start_ = 0, end_ = 0, step_ = 0;
  int64_t records_ = 0;
  int deNumber_ = 0;
  double au_ = 0, emrat_ = 0;
  Item items_[13];
  std::vector<std::string> constantNames_;
  std::vector<double> constantValues_;
  // Tells this opening of a file from any other in the threads' record caches.
  uint64_t opening_ = 0;
};

}  // namespace tarven
