/*
 * Reads, writes and makes the asteroid ephemeris file, whose fixed-length records each hold an
 * element record followed by a line feed and text fields for right ascension, declination and
 * distance. ReadEphemerisFile splits a file into records and rejects a partial record or a bad
 * epoch. MakeEphemeris reads one element record, checks and completes its elements, then
 * integrates the orbit (main element file) or steps a two-body path every 10 days, filling each
 * record's date, mean anomaly and place. MakeEphemerisFile writes those records to the scratch
 * file, leaving it empty on failure. The field formatters turn numbers into the fixed texts the
 * records hold.
 */
#include "search/ephemeris_file.h"

#include <array>
#include <cmath>

#include "common/record_file.h"
#include "common/text.h"
#include "components/astro_time.h"
#include "components/ephemerides.h"
#include "elements/element_record.h"

namespace tarven {

namespace {

constexpr double kDegreesPerRadian = 57.2957795130825;

// The element fields, the line-feed byte and the three place fields must add up to the record
// length, checked at compile time.
static_assert(kElementRecordLength - 1 + 1 + EphemerisRecord::kRightAscension +
                  EphemerisRecord::kDeclination + EphemerisRecord::kDistance ==
              kEphemerisRecordLength);

// value with fixed decimals and at least `digits` integer digits (zeros in front), the
// minus sign first.
std::string ZeroPadded(double value, int digits, int decimals) {
  // For example, -3.5 with 2 digits and 1 decimal: "-3.5" loses its sign, becomes "03.5" and then
  // "-03.5".
  std::string s = FormatFixed(value, decimals);
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) s.erase(0, 1);
  const size_t point = s.find('.');
  const size_t integerDigits = point == std::string::npos ? s.size() : point;
  if (integerDigits < static_cast<size_t>(digits)) s.insert(0, digits - integerDigits, '0');
  return negative ? "-" + s : s;
}

// `value` with `decimals` decimals, or as many fewer as the width needs, rounded (a value
// too wide even without decimals keeps its first `width` characters).
std::string RoundedToWidth(double value, int decimals, size_t width) {
  // Decimals are dropped one by one until the text fits: 12345.678901234 with 8 decimals and width
  // 10 first gives 14 characters, and 4 decimals gives "12345.6789".
  for (int d = decimals; d >= 0; --d) {
    std::string s = FormatFixed(value, d);
    if (s.size() <= width) return s;
  }
  return LeftField(FormatFixed(value, 0), width);
}

}  // namespace

// ---- Record ----------------------------------------------------------------------------

EphemerisRecord EphemerisRecord::FromBytes(std::string_view bytes) {
  EphemerisRecord r;
  std::string padded(bytes.substr(0, kEphemerisRecordLength));
  // A short input is padded with spaces so each field reads as blank instead of running past the
  // end; a longer one is cut to one record.
  if (padded.size() < kEphemerisRecordLength) padded.resize(kEphemerisRecordLength, ' ');
  // Returns the position just after the element fields, where the line feed sits.
  size_t pos = SplitElementFields(r, padded);
  r.LineFeed = padded[pos++];
  r.RightAscension = padded.substr(pos, kRightAscension);
  pos += kRightAscension;
  r.Declination = padded.substr(pos, kDeclination);
  pos += kDeclination;
  r.Distance = padded.substr(pos, kDistance);
  return r;
}

// Writes in the same order as FromBytes reads, each place field fitted to its width.
std::string EphemerisRecord::ToBytes() const {
  std::string out;
  out.reserve(kEphemerisRecordLength);
  out += JoinElementFields(*this);
  out += LineFeed;
  out += LeftField(RightAscension, kRightAscension);
  out += LeftField(Declination, kDeclination);
  out += LeftField(Distance, kDistance);
  return out;
}

EphemerisRecord EphemerisRecord::FromElementRecord(const ElementRecord& e) {
  EphemerisRecord r;
  auto to = ElementFieldPointers(r);
  auto from = ElementFieldPointers(e);
  // Both pointer lists come in the same field order, so each field is fitted to its own width from
  // kElementFieldWidths.
  for (size_t i = 0; i < to.size(); ++i) *to[i] = LeftField(*from[i], kElementFieldWidths[i]);
  return r;
}

double EphemerisRecord::JulianDate() const {
  // Year and month are rounded half to even from their texts; the day keeps its fraction.
  return JulianDayFromDate(static_cast<int>(RoundHalfEven(Val(EpochYear))),
                           static_cast<int>(RoundHalfEven(Val(EpochMonth))),
                           static_cast<float>(Val(EpochDay)));
}
double EphemerisRecord::RightAscensionRadians() const {
  // Stored in hours: "06.00000000" gives 90 degrees, about 1.5708 radians.
  return Val(RightAscension) * 15 / kDegreesPerRadian;
}
double EphemerisRecord::DeclinationRadians() const { return Val(Declination) / kDegreesPerRadian; }
double EphemerisRecord::DistanceAU() const { return Val(Distance); }

std::string AngleField(double degrees) { return RoundedToWidth(degrees, 8, 10); }
// For example, 5.25 hours gives "05.25000000".
std::string RightAscensionField(double hours) { return ZeroPadded(hours, 2, 8); }
std::string DeclinationField(double degrees) {
  std::string s = ZeroPadded(degrees, 2, 7);
  // A non-negative value gets a leading space so the sign column lines up: 12.5 gives "
  // 12.5000000".
  return s[0] == '-' ? s : " " + s;
}
// For example, 1.23456 AU gives "01.23456".
std::string DistanceField(double au) { return LeftField(ZeroPadded(au, 2, 5), 8); }
std::string ElementNumberField(double value) { return RoundedToWidth(value, 8, 10); }

void SetRecordDate(EphemerisRecord& record, double jd) {
  int year = 0, month = 0;
  float day = 0;
  DateFromJulianDay(jd, year, month, day);
  record.EpochYear = RightField(std::to_string(year), ElementRecord::kEpochYear);
  record.EpochMonth = RightField(std::to_string(month), ElementRecord::kEpochMonth);
  record.EpochDay = FixedField(day, 5, ElementRecord::kEpochDay);
}

bool ReadEphemerisFile(const fs::path& path, std::vector<EphemerisRecord>& records, std::string* reason) {
  records.clear();
  std::error_code ec;
  // A missing file is not an error: it gives no records and true.
  if (!fs::exists(path, ec)) return true;
  const auto bytes = ReadFile(path);
  if (!bytes) {
    if (reason) *reason = "The ephemeris file " + DisplayName(path) + " cannot be read.";
    return false;
  }
  // A length that is not a whole number of records, such as one and a half records, is rejected
  // before any record is read.
  if (bytes->size() % kEphemerisRecordLength != 0) {
    if (reason)
      *reason = "The ephemeris file " + DisplayName(path) + " is damaged: its length (" +
                std::to_string(bytes->size()) + " bytes) is not a whole number of records.";
    return false;
  }
  for (size_t pos = 0; pos < bytes->size(); pos += kEphemerisRecordLength) {
    records.push_back(EphemerisRecord::FromBytes(std::string_view(*bytes).substr(pos, kEphemerisRecordLength)));
    const std::string problem = ElementEpochProblem(records.back().EpochYear, records.back().EpochMonth);
    // On the first bad epoch every record read is cleared, so the caller never gets part of a
    // file; the record number counts from 1.
    if (!problem.empty()) {
      if (reason)
        *reason = "The ephemeris file " + DisplayName(path) + " is damaged: in record " +
                  std::to_string(records.size()) + " " + problem + ".";
      records.clear();
      return false;
    }
  }
  return true;
}

// ---- MakeEphemerisFile -------------------------------------------------------------------

namespace {

// Mean anomaly in degrees folded into 0..360 as the user-file records carry it: 360 added
// while below 0, subtracted while above 360 (done in one step, so that any value ends).
double FoldDegrees(double x) {
  if (!std::isfinite(x)) return 0;
  // For example, 725 folds to 5 and -30 to 330; 360 itself stays 360.
  if (x > 360) x -= 360 * std::ceil((x - 360) / 360);
  if (x < 0) x += 360 * std::ceil(-x / 360);
  return x;
}

}  // namespace

std::string EphemerisBytes(const std::vector<EphemerisRecord>& records) {
  std::string bytes;
  bytes.reserve(records.size() * kEphemerisRecordLength);
  for (const EphemerisRecord& r : records) bytes += r.ToBytes();
  return bytes;
}

EphemerisFileResult MakeEphemerisFile(int32_t recordNumber, const std::string& asteroidFile,
                                      bool mainElementFile, double searchStartJD, double searchEndJD) {
  AsteroidEphemeris ephemeris;
  EphemerisFileResult result =
      MakeEphemeris(recordNumber, asteroidFile, mainElementFile, searchStartJD, searchEndJD, ephemeris);
  // On failure the file is emptied: no records of an earlier asteroid may be taken for
  // this one's.
  std::string error;
  // The file is written even after a failure, then with no records. A write failure turns only a
  // successful result into a failure, so an earlier reason is kept.
  if (!WriteScratchFile(ResolvePath(kEphemerisFile), EphemerisBytes(ephemeris.records), &error) && result) {
    result.ok = false;
    result.reason = error;
    result.Records = 0;
  }
  return result;
}

EphemerisFileResult MakeEphemeris(int32_t recordNumber, const std::string& asteroidFile, bool mainElementFile,
                                  double searchStartJD, double searchEndJD, AsteroidEphemeris& out) {
  EphemerisFileResult result;
  out.records.clear();
  out.path.reset();
  // Clears the output as well, so a failure never leaves part of an ephemeris or a path.
  auto fail = [&](std::string why) {
    result.ok = false;
    result.reason = std::move(why);
    result.Records = 0;
    out.records.clear();
    out.path.reset();
    return result;
  };

  // 1. The element record.
  ElementFile file;
  if (!file.Open(ResolvePath(asteroidFile))) return fail(file.error());
  const auto record = file.Read(recordNumber);
  file.Close();
  if (!record) return fail("Record " + std::to_string(recordNumber) + " is not in the element file " +
                           DisplayName(ResolvePath(asteroidFile)) + ".");
  const std::string who = "Asteroid " + Trim(record->Number) + " " + Trim(record->Name) + ": ";
  if (const std::string problem = ElementEpochProblem(record->EpochYear, record->EpochMonth); !problem.empty())
    return fail(who + problem + " (record " + std::to_string(recordNumber) + " of the element file " +
                DisplayName(ResolvePath(asteroidFile)) + ").");

  // 2. Epoch, angles, numbers and texts.
  ElementRecord completed = *record;
  CompleteSemiMajorAxisOrPerihelion(completed);
  const ElementValues v = completed.Values();
  // The year and month are floored here, where JulianDate rounds them half to even.
  result.ElementEpochJD = JulianDayFromDate(static_cast<int>(std::floor(v.EpochYear)),
                                            static_cast<int>(std::floor(v.EpochMonth)),
                                            static_cast<float>(v.EpochDay));
  const double M = v.MeanAnomaly / kDegreesPerRadian;
  const double peri = v.ArgOfPerihelion / kDegreesPerRadian;
  const double node = v.AscendingNode / kDegreesPerRadian;
  const double incl = v.Inclination / kDegreesPerRadian;
  const double e = v.Eccentricity;
  double a = v.SemiMajorAxis;
  double q = v.PerihelionDistance;

  // 3. Near-parabolic elements hold the perihelion date as their epoch.
  result.NearParabolic = 0;
  result.PerihelionJD = 0;
  // Above eccentricity 0.95 the epoch is the perihelion date: ElementEpochJD becomes 0 and
  // NearParabolic -1.
  if (e > 0.95) {
    result.PerihelionJD = result.ElementEpochJD;
    result.ElementEpochJD = 0;
    result.NearParabolic = -1;
  }

  if (Trim(record->EpochYear).empty() && Trim(record->EpochMonth).empty())
    return fail(who + "the element record has no epoch date.");
  if (!(e >= 0) || !std::isfinite(e)) return fail(who + "the eccentricity is not valid.");
  if (!(q > 0) && !(a > 0))
    return fail(who + "the element record gives neither the semi-major axis nor the perihelion distance.");
  // Only an ellipse can derive the missing distance: a = 2.5 and e = 0.2 give q = 2.0; for e of 1
  // or more, q must be given.
  if (!(q > 0) && e < 1) q = a * (1 - e);
  if (!(a > 0) && e < 1) a = q / (1 - e);
  if (!(q > 0)) return fail(who + "the perihelion distance is not above 0.");
  if (!(searchEndJD >= searchStartJD)) return fail("The search ends before it starts.");
  // 366000 days is a little over 1000 years.
  if (searchEndJD - searchStartJD > 366000) return fail("The search would span more than 1000 years.");

  const std::string identifier = LeftField(record->Number, ElementRecord::kNumber) +
                                 LeftField(record->Name, ElementRecord::kName);
  const std::string magnitudes = LeftField(record->MagnitudeH, ElementRecord::kMagnitudeH) +
                                 LeftField(record->LogRCoefficient, ElementRecord::kLogRCoefficient) +
                                 LeftField(record->SlopeG, ElementRecord::kSlopeG);

  if (mainElementFile) {
    // 4. Integration: to the first search date, then over the search dates.
    if (e >= 1)
      return fail(who + "the orbit is not an ellipse (eccentricity " + FormatFixed(e, 4) +
                  "), so it cannot be integrated.");
    double mm = M, aa = a, ee = e, ii = incl, nn = node, ww = peri;
    // Near-parabolic elements: the mean anomaly is 0 at the perihelion date.
    double from = result.NearParabolic ? result.PerihelionJD : result.ElementEpochJD;
    if (result.NearParabolic) mm = 0;
    // The step to the start date is taken only when the elements' date differs from it.
    if (from != searchStartJD) {
      Outcome step = IntegrateOrbit(searchStartJD, from, mm, aa, ee, ii, nn, ww, 0, identifier,
                                    record->Equinox, magnitudes, record->Diameter);
      if (!step) return fail(who + step.reason);
    }
    auto path = std::make_shared<IntegratedPath>();
    Outcome made = IntegrateEphemeris(searchEndJD, searchStartJD, mm, aa, ee, ii, nn, ww, identifier,
                                      record->Equinox, magnitudes, record->Diameter, out.records, path.get());
    if (!made) return fail(who + made.reason);
    out.path = std::move(path);
    result.Records = static_cast<int>(out.records.size());
    return result;
  }

  // 5. User element file: a fixed two-body orbit.
  const float H = static_cast<float>(v.MagnitudeH), G = static_cast<float>(v.SlopeG),
              logR = static_cast<float>(v.LogRCoefficient);
  // The fields as stored, but a semi-major axis or perihelion distance the record left
  // blank is written as derived (the event refiner reads q from the records).
  const EphemerisRecord base = EphemerisRecord::FromElementRecord(completed);
  // One record every 10 days, counting the start: a span of 35 days gives 4 records. The 1e-9
  // keeps a span of 30 that was computed a hair short from losing its last record.
  const int count = static_cast<int>(std::floor((searchEndJD - searchStartJD) / 10 + 1e-9)) + 1;
  auto path = std::make_shared<TwoBodyPath>(result.PerihelionJD, result.ElementEpochJD, M, q, e, incl, node, peri);
  out.records.reserve(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    const double t = searchStartJD + 10.0 * k;
    EphemerisRecord r = base;
    SetRecordDate(r, t);
    double ra, dec, r_, delta;
    float magnitude, phase;
    // Any place that cannot be computed discards all the records made so far.
    if (!PositionFromPath(t, *path, H, G, logR, 0.00001f, ra, dec, r_, delta, magnitude, phase))
      return fail(who + "no place can be computed from these elements.");
    double meanAnomaly = 0;
    if (e < 0.99) {
      // The mean motion in radians per day is the Gaussian constant times a^-1.5, with a = q / (1
      // - e); for a = 1 that is about 0.0172, close to 0.9856 degrees per day.
      const double n = 0.01720209895 * std::pow(q / (1 - e), -1.5);
      meanAnomaly = FoldDegrees((M + n * (t - result.ElementEpochJD)) * kDegreesPerRadian);
    }
    r.MeanAnomaly = AngleField(meanAnomaly);
    // Radians are turned into hours for the right ascension field.
    r.RightAscension = RightAscensionField(ra * kDegreesPerRadian / 15);
    r.Declination = DeclinationField(dec * kDegreesPerRadian);
    r.Distance = DistanceField(delta);
    out.records.push_back(std::move(r));
  }
  out.path = std::move(path);
  result.Records = count;
  return result;
}

}  // namespace tarven
