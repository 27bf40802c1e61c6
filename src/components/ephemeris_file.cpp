/*
 * Turns one asteroid's element record into an ephemeris of one EphemerisRecord every 10 days over
 * the search dates, and reads and writes those 159-byte records. MakeEphemeris reads the record
 * and MakeEphemerisOf checks and completes the elements. It then either integrates the orbit and
 * keeps each date's osculating elements (through AsteroidEphemeris::Integrated), or sets up a
 * fixed TwoBodyPath. No record is formatted until Record(k) asks for it; Record computes the
 * place, fills the fields and caches the result in made_. MakeEphemerisFile writes the records
 * through EphemerisBytes, so every record is made there.
 */
#include "components/ephemeris_file.h"

#include <array>
#include <cmath>

#include "common/record_file.h"
#include "common/text.h"
#include "components/astro_time.h"
#include "components/ephemerides.h"
#include "components/element_record.h"

namespace tarven {

namespace {

// 180 / pi, the divisor the header quotes for RightAscensionRadians, so fields written and read
// back use one conversion.
constexpr double kDegreesPerRadian = 57.2957795130825;

// The element fields (the element record's length less its line end), the line feed and the three
// place fields must add up to 159, so changing a width in either header stops the build here
// rather than shifting every later field in the file.
static_assert(kElementRecordLength - 1 + 1 + EphemerisRecord::kRightAscension +
                  EphemerisRecord::kDeclination + EphemerisRecord::kDistance ==
              kEphemerisRecordLength);

// value with fixed decimals and at least `digits` integer digits (zeros in front), the
// minus sign first.
std::string ZeroPadded(double value, int digits, int decimals) {
  std::string s = FormatFixed(value, decimals);
  const bool negative = !s.empty() && s[0] == '-';
  // The sign is taken off before padding so the zeros go between it and the digits:
  // ZeroPadded(-5.5, 2, 7) gives "5.5000000", then "05.5000000", then "-05.5000000".
  if (negative) s.erase(0, 1);
  const size_t point = s.find('.');
  const size_t integerDigits = point == std::string::npos ? s.size() : point;
  // Only pads: an integer part wider than `digits` is left whole.
  if (integerDigits < static_cast<size_t>(digits)) s.insert(0, digits - integerDigits, '0');
  return negative ? "-" + s : s;
}

// `value` with `decimals` decimals, or as many fewer as the width needs, rounded; a value
// too wide even without decimals (the semi-major axis of an orbit near a parabola) as a
// whole number with an exponent, never cut to its first `width` characters.
std::string RoundedToWidth(double value, int decimals, size_t width) {
  // Tries the most decimals first. For 123.45678912 in width 10, 8 decimals give 12 characters and
  // 7 give 11, so the 6-decimal "123.456789" is returned.
  for (int d = decimals; d >= 0; --d) {
    std::string s = FormatFixed(value, d);
    if (s.size() <= width) return s;
  }
  // Reached only when even the whole-number text is wider than `width`, e.g. 1e10 with its 11
  // digits.
  return Trim(TableNumberField(value, 0, width, true));
}

}  // namespace

// ---- Record ----------------------------------------------------------------------------

EphemerisRecord EphemerisRecord::FromBytes(std::string_view bytes) {
  EphemerisRecord r;
  // Input beyond 159 bytes is ignored, and shorter input is padded with blanks, so every substr
  // below stays inside the string.
  std::string padded(bytes.substr(0, kEphemerisRecordLength));
  if (padded.size() < kEphemerisRecordLength) padded.resize(kEphemerisRecordLength, ' ');
  size_t pos = SplitElementFields(r, padded);
  // pos is where the element fields ended; the byte there is kept as read and not checked to be a
  // line feed.
  r.LineFeed = padded[pos++];
  r.RightAscension = padded.substr(pos, kRightAscension);
  pos += kRightAscension;
  r.Declination = padded.substr(pos, kDeclination);
  pos += kDeclination;
  r.Distance = padded.substr(pos, kDistance);
  return r;
}

std::string EphemerisRecord::ToBytes() const {
  std::string out;
  out.reserve(kEphemerisRecordLength);
  out += JoinElementFields(*this);
  out += LineFeed;
  // Each place field is padded with blanks or cut to its fixed width.
  out += LeftField(RightAscension, kRightAscension);
  out += LeftField(Declination, kDeclination);
  out += LeftField(Distance, kDistance);
  return out;
}

EphemerisRecord EphemerisRecord::FromElementRecord(const ElementRecord& e) {
  EphemerisRecord r;
  auto to = ElementFieldPointers(r);
  auto from = ElementFieldPointers(e);
  // The two pointer arrays list the fields in the same order, so field i is copied and padded to
  // kElementFieldWidths[i]. LineFeed keeps its default, and the place fields stay empty until
  // Record fills them.
  for (size_t i = 0; i < to.size(); ++i) *to[i] = LeftField(*from[i], kElementFieldWidths[i]);
  return r;
}

double EphemerisRecord::JulianDate() const {
  return JulianDayFromDate(static_cast<int>(RoundHalfEven(Val(EpochYear))),
                           static_cast<int>(RoundHalfEven(Val(EpochMonth))),
                           static_cast<float>(Val(EpochDay)));
}
double EphemerisRecord::RightAscensionRadians() const {
  // Hours times 15 give degrees: "06.00000000" gives 90 degrees, which is pi / 2.
  return Val(RightAscension) * 15 / kDegreesPerRadian;
}
double EphemerisRecord::DeclinationRadians() const { return Val(Declination) / kDegreesPerRadian; }
double EphemerisRecord::DistanceAU() const { return Val(Distance); }

std::string AngleField(double degrees) { return RoundedToWidth(degrees, 8, 10); }
std::string RightAscensionField(double hours) { return ZeroPadded(hours, 2, 8); }
std::string DeclinationField(double degrees) {
  std::string s = ZeroPadded(degrees, 2, 7);
  // A blank stands in for the sign of a non-negative value, so 5.5 gives " 05.5000000", 11
  // characters like the negative form.
  return s[0] == '-' ? s : " " + s;
}
// 1.234567 gives "01.23457" (8 characters); 123.456 gives "123.45600", which LeftField cuts to
// "123.4560".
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
  // Cleared first, so every false return leaves the vector empty.
  records.clear();
  std::error_code ec;
  // A path whose existence cannot be checked sets ec and counts as missing, giving true with no
  // records.
  if (!fs::exists(path, ec)) return true;
  const auto bytes = ReadFile(path);
  if (!bytes) {
    if (reason) *reason = "The ephemeris file " + DisplayName(path) + " cannot be read.";
    return false;
  }
  // The length is checked before any record is parsed.
  if (bytes->size() % kEphemerisRecordLength != 0) {
    if (reason)
      *reason = "The ephemeris file " + DisplayName(path) + " is damaged: its length (" +
                std::to_string(bytes->size()) + " bytes) is not a whole number of records.";
    return false;
  }
  for (size_t pos = 0; pos < bytes->size(); pos += kEphemerisRecordLength) {
    records.push_back(EphemerisRecord::FromBytes(std::string_view(*bytes).substr(pos, kEphemerisRecordLength)));
    // The first record with a bad epoch year or month discards every record read so far;
    // records.size() is its 1-based number.
    const std::string problem = ElementEpochProblem(records.back().EpochYear, records.back().EpochMonth);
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
  // One subtraction of whole turns, so any finite value ends in a single step: 725 gives ceil(365
  // / 360) = 2, so 725 - 720 = 5. Exactly 360 is left as it is.
  if (x > 360) x -= 360 * std::ceil((x - 360) / 360);
  // -30 gives ceil(30 / 360) = 1, so 330; -720 gives 0.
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
  // Written even when making failed: the ephemeris is then empty, so the file is emptied. A write
  // error replaces the result only when making succeeded, so a failed make keeps its own reason.
  if (!WriteScratchFile(ResolvePath(kEphemerisFile), EphemerisBytes(ephemeris.Records()), &error) && result) {
    result.ok = false;
    result.reason = error;
    result.Records = 0;
  }
  return result;
}

size_t EphemerisRecordCount(double fromJD, double toJD) {
  // Both ends are included: 30 days gives floor(3) + 1 = 4 records. The 1e-9 keeps a quotient such
  // as 2.9999999999 from losing a record. An end 15 days before the start gives floor(-1.5) + 1 =
  // -1, and a NaN fails count > 0; both give 0.
  const double count = std::floor((toJD - fromJD) / 10 + 1e-9) + 1;
  return count > 0 ? static_cast<size_t>(count) : 0;
}

EphemerisFileResult MakeEphemeris(int32_t recordNumber, const std::string& asteroidFile, bool mainElementFile,
                                  double searchStartJD, double searchEndJD, AsteroidEphemeris& out) {
  // 1. The element record.
  ElementFile file;
  if (!file.Open(ResolvePath(asteroidFile))) {
    out = AsteroidEphemeris{};
    EphemerisFileResult result;
    result.ok = false;
    result.reason = file.error();
    result.Records = 0;
    return result;
  }
  const auto record = file.Read(recordNumber);
  // The file is closed before computing; a record that cannot be read is passed on as nullptr, so
  // MakeEphemerisOf names it.
  file.Close();
  return MakeEphemerisOf(record ? &*record : nullptr, recordNumber, asteroidFile, mainElementFile, searchStartJD,
                         searchEndJD, out);
}

EphemerisFileResult MakeEphemerisOf(const ElementRecord* record, int32_t recordNumber, const std::string& asteroidFile,
                                    bool mainElementFile, double searchStartJD, double searchEndJD,
                                    AsteroidEphemeris& out) {
  EphemerisFileResult result;
  // Emptied at the start and again in `fail`, so no failure leaves records or a path from this or
  // an earlier asteroid.
  out = AsteroidEphemeris{};
  auto fail = [&](std::string why) {
    result.ok = false;
    result.reason = std::move(why);
    result.Records = 0;
    out = AsteroidEphemeris{};
    return result;
  };
  if (!record) return fail("Record " + std::to_string(recordNumber) + " is not in the element file " +
                           DisplayName(ResolvePath(asteroidFile)) + ".");
  const std::string who = "Asteroid " + Trim(record->Number) + " " + Trim(record->Name) + ": ";
  // Every numeric field checked as it is read: a damaged one is named, never taken as 0.
  if (std::string problem = ElementRecordProblem(ResolvePath(asteroidFile), recordNumber, *record);
      !problem.empty())
    return fail(std::move(problem));

  // 2. Epoch, angles, numbers and texts.
  ElementRecord completed = *record;
  // Works on a copy, so the caller's record keeps its blank fields.
  CompleteSemiMajorAxisOrPerihelion(completed);
  const ElementValues v = completed.Values();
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
  // Set before the checks below: `fail` resets only ok, reason and Records, so the epoch and
  // perihelion dates reach the caller even when the elements are rejected.
  if (e > 0.95) {
    result.PerihelionJD = result.ElementEpochJD;
    result.ElementEpochJD = 0;
    result.NearParabolic = -1;
  }

  if (Trim(record->EpochYear).empty() && Trim(record->EpochMonth).empty())
    return fail(who + "the element record has no epoch date.");
  // !(e >= 0) rejects NaN as well as negative values; isfinite rejects infinity.
  if (!(e >= 0) || !std::isfinite(e)) return fail(who + "the eccentricity is not valid.");
  if (!(q > 0) && !(a > 0))
    return fail(who + "the element record gives neither the semi-major axis nor the perihelion distance.");
  // Only an ellipse can trade a for q: a = 2.5 and e = 0.2 give q = 2.0. For e >= 1 with q
  // missing, q stays not above 0 and the next check fails.
  if (!(q > 0) && e < 1) q = a * (1 - e);
  if (!(a > 0) && e < 1) a = q / (1 - e);
  if (!(q > 0)) return fail(who + "the perihelion distance is not above 0.");
  // The negated comparison also rejects NaN dates.
  if (!(searchEndJD >= searchStartJD)) return fail("The search ends before it starts.");
  if (searchEndJD - searchStartJD > 366000) return fail("The search would span more than 1000 years.");

  // Number (6) then name (15); Integrated splits the text at 6 to recover them, and the magnitudes
  // text at 4 and 8, so these widths must stay in step with those.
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
    // The same working copies are handed to IntegrateOrbit and then to IntegrateEphemeris.
    double mm = M, aa = a, ee = e, ii = incl, nn = node, ww = peri;
    // Near-parabolic elements: the mean anomaly is 0 at the perihelion date.
    double from = result.NearParabolic ? result.PerihelionJD : result.ElementEpochJD;
    if (result.NearParabolic) mm = 0;
    // No first integration when the orbit's date already is the search start.
    if (from != searchStartJD) {
      Outcome step = IntegrateOrbit(searchStartJD, from, mm, aa, ee, ii, nn, ww, 0, identifier,
                                    record->Equinox, magnitudes, record->Diameter);
      if (!step) return fail(who + step.reason);
    }
    auto path = std::make_shared<IntegratedPath>();
    // IntegrateEphemeris fills the new path; Integrated runs only if it succeeded and takes
    // ownership of the path.
    Outcome made = IntegrateEphemeris(searchEndJD, searchStartJD, mm, aa, ee, ii, nn, ww, *path);
    if (made) made = out.Integrated(std::move(path), searchStartJD, searchEndJD, identifier, record->Equinox,
                                    magnitudes, record->Diameter);
    if (!made) return fail(who + made.reason);
    result.Records = static_cast<int>(out.Count());
    return result;
  }

  // 5. User element file: a fixed two-body orbit. The fields as stored, but a semi-major
  // axis or perihelion distance the record left blank is written as derived (the event
  // refiner reads q from the records).
  out.base_ = EphemerisRecord::FromElementRecord(completed);
  out.start_ = searchStartJD;
  out.count_ = EphemerisRecordCount(searchStartJD, searchEndJD);
  out.H_ = static_cast<float>(v.MagnitudeH);
  out.G_ = static_cast<float>(v.SlopeG);
  out.logR_ = static_cast<float>(v.LogRCoefficient);
  // PerihelionJD is 0 except for near-parabolic elements, where ElementEpochJD is 0 instead;
  // HeliocentricFromElements uses the perihelion date whenever it is not 0.
  out.path_ = std::make_shared<TwoBodyPath>(result.PerihelionJD, result.ElementEpochJD, M, q, e, incl, node, peri);
  out.twoBody_ = true;
  out.meanAnomaly_ = M;
  out.epoch_ = result.ElementEpochJD;
  // Gaussian constant k (radians per day) times a^-1.5 with a = q / (1 - e): a = 1 AU gives 0.0172
  // rad/day, about 0.9856 degrees a day. For e of 0.99 and above it stays 0.
  if (e < 0.99) out.meanMotion_ = 0.01720209895 * std::pow(q / (1 - e), -1.5);
  double xyz[3];
  // One trial place at the first date, so elements that give no place fail here and not in a later
  // Record call.
  if (!out.path_->Heliocentric(searchStartJD, xyz)) return fail(who + "no place can be computed from these elements.");
  out.made_.resize(out.count_);
  result.Records = static_cast<int>(out.count_);
  return result;
}

// ---- The ephemeris in memory --------------------------------------------------------------

Outcome AsteroidEphemeris::Integrated(std::shared_ptr<const IntegratedPath> path, double fromJD, double toJD,
                                      const std::string& identifier, const std::string& equinox,
                                      const std::string& magnitudes, const std::string& diameter) {
  *this = AsteroidEphemeris{};
  base_.Number = LeftField(identifier, 6);
  base_.Name = identifier.size() > 6 ? LeftField(identifier.substr(6), 15) : std::string(15, ' ');
  base_.Equinox = equinox;
  base_.MagnitudeH = LeftField(magnitudes, 4);
  base_.LogRCoefficient = magnitudes.size() > 4 ? LeftField(magnitudes.substr(4), 4) : "    ";
  base_.SlopeG = magnitudes.size() > 8 ? LeftField(magnitudes.substr(8), 4) : "    ";
  base_.Diameter = diameter;
  H_ = static_cast<float>(Val(base_.MagnitudeH));
  logR_ = static_cast<float>(Val(base_.LogRCoefficient));
  G_ = static_cast<float>(Val(base_.SlopeG));
  start_ = fromJD;
  count_ = EphemerisRecordCount(fromJD, toJD);
  // The osculating elements of every record's date (the formatting waits until a record
  // is asked for).
  elements_.resize(count_);
  // Every date's elements are computed now. The first date whose state or elements cannot be had
  // empties the ephemeris and is named in the reason.
  for (size_t k = 0; k < count_; ++k) {
    OrbitState s;
    if (!path->State(Date(k), s) || !ElementsFromState(s, elements_[k])) {
      const std::string date = DateTextFromJulianDay(Date(k), 0);
      *this = AsteroidEphemeris{};
      return Outcome::Failure("The orbit is no longer an ellipse on " + date + ".");
    }
  }
  // The path is kept only after every date has succeeded.
  path_ = std::move(path);
  made_.resize(count_);
  return Outcome::Success();
}

const EphemerisRecord& AsteroidEphemeris::Record(size_t k) const {
  static const EphemerisRecord none;
  // An index past the end gets one shared, empty record.
  if (k >= count_) return none;
  if (made_.size() < count_) made_.resize(count_);
  if (made_[k]) return *made_[k];
  // Starts from the shared fields in base_; the date, elements and place are then written over it.
  auto r = std::make_unique<EphemerisRecord>(base_);
  const double t = Date(k);
  SetRecordDate(*r, t);
  double ra = 0, dec = 0, distance = 0, delta = 0;
  float magnitude = 0, phase = 0;
  if (twoBody_) {
    // The tolerance, below the default truncation, is raised to it by PositionFromPath (see
    // ephemerides.h). `distance` receives r, which no field uses.
    PositionFromPath(t, *path_, H_, G_, logR_, 0.00001f, ra, dec, distance, delta, magnitude, phase);
    // The mean anomaly of the date (0 for e of 0.99 and more).
    r->MeanAnomaly = AngleField(meanMotion_ > 0 ? FoldDegrees((meanAnomaly_ + meanMotion_ * (t - epoch_)) * kDegreesPerRadian) : 0);
  } else {
    // The place: the osculating orbit of the date, carried back over the light time.
    const OrbitalElements& el = elements_[k];
    // perihelionJD 0 and epoch t place the orbit by the date's own mean anomaly, geocentric, so
    // light time is applied on that day's osculating orbit.
    PositionFromElements(t, 0, 0, 0, 0, 0, t, el.meanAnomaly, el.PerihelionDistance(), el.eccentricity,
                         el.inclination, el.node, el.perihelionArgument, H_, G_, logR_, 0.00001f, ra, dec, distance,
                         delta, magnitude, phase);
    r->MeanAnomaly = AngleField(el.meanAnomaly * kDegreesPerRadian);
    r->ArgOfPerihelion = AngleField(el.perihelionArgument * kDegreesPerRadian);
    r->AscendingNode = AngleField(el.node * kDegreesPerRadian);
    r->Inclination = AngleField(el.inclination * kDegreesPerRadian);
    r->Eccentricity = ElementNumberField(el.eccentricity);
    r->SemiMajorAxis = ElementNumberField(el.semiMajorAxis);
    r->PerihelionDistance = ElementNumberField(el.PerihelionDistance());
  }
  // Radians to degrees, then degrees to hours (15 degrees an hour).
  r->RightAscension = RightAscensionField(ra * kDegreesPerRadian / 15);
  r->Declination = DeclinationField(dec * kDegreesPerRadian);
  // The field holds delta, the distance from the Earth, not r.
  r->Distance = DistanceField(delta);
  made_[k] = std::move(r);
  return *made_[k];
}

std::vector<EphemerisRecord> AsteroidEphemeris::Records() const {
  std::vector<EphemerisRecord> out;
  out.reserve(count_);
  // Makes every record that has not yet been made.
  for (size_t k = 0; k < count_; ++k) out.push_back(Record(k));
  return out;
}

Outcome RecordsOfPath(std::shared_ptr<const IntegratedPath> path, double fromJD, double toJD,
                      const std::string& identifier, const std::string& equinox, const std::string& magnitudes,
                      const std::string& diameter, std::vector<EphemerisRecord>& records) {
  AsteroidEphemeris ephemeris;
  Outcome made = ephemeris.Integrated(std::move(path), fromJD, toJD, identifier, equinox, magnitudes, diameter);
  // On failure the caller gets no records.
  records = made ? ephemeris.Records() : std::vector<EphemerisRecord>{};
  return made;
}

}  // namespace tarven
