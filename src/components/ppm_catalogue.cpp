/*
 * Maps declinations to PPM zone file names, packs and unpacks the 14-byte star records, opens a
 * zone's star and index files with checks, and writes whole zones. PPMZoneList turns a declination
 * range into zone names through PPMZoneFile and PPM7ZoneFile. PPMZone::Open checks that both files
 * exist, watches the star file, takes the base number from the header, then ReadIndex checks the
 * 361 index records against the stars before the zone counts as open. IndexRecord and ReadStars
 * need a successful Open, and Close resets all three members. WritePPMZone builds the index with
 * the same millisecond measure, RAMilliseconds, that ReadIndex checks it by.
 */
#include "components/ppm_catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/text.h"
#include "components/star_catalogue.h"

namespace tarven {

namespace {

constexpr double kDegreesPerRadian = 57.2957795130825;
// Proper-motion codes are stored as two base-100 bytes (high * 100 + low) less this offset; the
// largest the decoding can give, with both bytes 255, is 7827.
constexpr int kPMCodeOffset = 17928;
constexpr int kPMCodeMax = 100 * 255 + 255 - kPMCodeOffset;  // 7827

// The tens digit of a declination as the zone names spell it: the third character of the
// number text of c (a blank before positive numbers, seven significant digits).
char TensDigit(float c) {
  // " %.7g" writes a blank and then the digits. Callers pass d + 100 or 100 - d, so the integer
  // part always has three digits: 145.3 prints " 145.3", and buf[2] is '4', the tens digit of
  // 45.3.
  char buf[32];
  std::snprintf(buf, sizeof buf, " %.7g", static_cast<double>(c));
  return buf[2];
}

// The right ascension of a star record in whole milliseconds of time (the marker of
// "ppm400" aside), as the records are ordered and indexed.
constexpr int64_t kMillisecondsPerDegree = 240000;
// Hours * 3,600,000 + minutes * 60,000 + a big-endian milliseconds-within-minute pair. The top bit
// of byte 0 (the ppm400 marker) is masked off. For example, {0x85, 30, 0x75, 0x30} gives
// 18,000,000 + 1,800,000 + 30,000 = 19,830,000. One degree is 240,000 ms (4 minutes of time).
int64_t RAMilliseconds(const PPMStarRecord& s) {
  return int64_t{s.Bytes[0] & 127} * 3600000 + int64_t{s.Bytes[1] & 127} * 60000 + s.Bytes[2] * 256 + s.Bytes[3];
}

std::string StarsFile(std::string_view zone) { return std::string(zone) + ".dat"; }
std::string IndexFile(std::string_view zone) { return std::string(zone) + ".inx"; }

}  // namespace

std::string PPMZoneFile(float d) {
  // 45.3 + 100 = 145.3 gives '4', so the result is "ppm40".
  if (d > 0) return std::string("\\starcats\\ppm") + TensDigit(d + 100.0f) + "0";
  // Zero itself falls in ppm-00N; exactly -2.2 goes to ppm-00S.
  if (d > -10) return d <= -2.2f ? "\\starcats\\ppm-00S" : "\\starcats\\ppm-00N";
  // -23.5 gives 123.5, whose tens digit '2' makes "ppm-20".
  return std::string("\\starcats\\ppm-") + TensDigit(100.0f - d) + "0";
}

std::string PPM7ZoneFile(float d) {
  if (d > 0 && d < 10) return "\\starcats\\ppm700";
  // Exactly 0 has no supplement zone, unlike any negative value: -5 gives 105, so "ppm7-00".
  if (d >= 10 || d == 0) return "";
  return std::string("\\starcats\\ppm7-") + TensDigit(100.0f - d) + "0";
}

std::vector<std::string> PPMZoneList(float decMin, float decMax, float margin) {
  float low = decMin - margin;
  float high = decMax + margin;
  // Beyond a pole no zone exists; the polar zone holds the stars there.
  low = std::clamp(low, -89.99f, 89.99f);
  // Without the clamp, 90 would give 190 and tens digit '9', naming a "ppm90" zone; 89.99 keeps it
  // in ppm80.
  high = std::clamp(high, -89.99f, 89.99f);
  // Only the two widened ends are looked up; a second name is added only when it differs, so a
  // range inside one zone yields one main zone.
  const std::string z1 = PPMZoneFile(low), z2 = PPMZoneFile(high);
  const std::string z3 = PPM7ZoneFile(low), z4 = PPM7ZoneFile(high);
  std::vector<std::string> list{z1};
  if (z2 != z1) list.push_back(z2);
  if (!z3.empty()) list.push_back(z3);
  // When z3 is empty and z4 is not, z4 is still added.
  if (!z4.empty() && z4 != z3) list.push_back(z4);
  // ppm400 is always last, whatever the range.
  list.push_back(kPPM400Zone);
  return list;
}

// ---- Star records --------------------------------------------------------------------

PPMStarRecord PPMStarRecord::FromBytes(const unsigned char* p) {
  PPMStarRecord r;
  // Exactly 14 bytes are copied; p must point at a whole record.
  std::copy(p, p + kPPMStarRecordLength, r.Bytes.begin());
  return r;
}

std::optional<PPMStarRecord> PPMStarRecord::Encode(double raHours, double decDegrees, double pmRA, double pmDec,
                                                   double magnitude, bool marker) {
  PPMStarRecord r;
  auto& b = r.Bytes;
  constexpr int64_t kDayMs = 24LL * 3600000;
  int64_t ms = std::llround(raHours * 3600000.0);
  // Wraps the rounded time into 0 up to one day: -1 hour becomes 82,800,000 ms (23 h), and 24
  // hours becomes 0.
  ms = ((ms % kDayMs) + kDayMs) % kDayMs;
  b[0] = static_cast<uint8_t>(ms / 3600000) | (marker ? 0x80 : 0);
  b[1] = static_cast<uint8_t>(ms % 3600000 / 60000);
  // The milliseconds within the minute, at most 59,999, split big-endian: 59,999 gives 234 and 95.
  const int milli = static_cast<int>(ms % 60000);
  b[2] = static_cast<uint8_t>(milli / 256);
  b[3] = static_cast<uint8_t>(milli % 256);

  const int64_t pmRACode = std::llround(pmRA * 10000.0);
  const int64_t pmDecCode = std::llround(pmDec * 1000.0);
  if (pmRACode < -kPMCodeOffset || pmRACode > kPMCodeMax) return std::nullopt;
  if (pmDecCode < -kPMCodeOffset || pmDecCode > kPMCodeMax) return std::nullopt;
  // For example, pmRA -0.0123 s/yr gives code -123, plus 17,928 = 17,805, so bytes 178 and 5. The
  // range checks above make every sum non-negative.
  b[4] = static_cast<uint8_t>((pmRACode + kPMCodeOffset) / 100);
  b[5] = static_cast<uint8_t>((pmRACode + kPMCodeOffset) % 100);
  b[10] = static_cast<uint8_t>((pmDecCode + kPMCodeOffset) / 100);
  b[11] = static_cast<uint8_t>((pmDecCode + kPMCodeOffset) % 100);

  if (std::fabs(decDegrees) > 90) return std::nullopt;
  const int64_t hundredths = std::llround(std::fabs(decDegrees) * 360000.0);
  // A value that rounds to 0 is stored as north, so -0.000001 encodes as +0 (byte 128).
  const bool negative = decDegrees < 0 && hundredths > 0;
  const int whole = static_cast<int>(hundredths / 360000);
  // North stores 128 + degrees, south 127 - degrees. For -12.5°: hundredths = 4,500,000, whole =
  // 12, byte 115, minutes byte 30, seconds bytes 128 and 128.
  b[6] = static_cast<uint8_t>(negative ? 127 - whole : 128 + whole);
  b[7] = static_cast<uint8_t>(hundredths % 360000 / 6000);
  b[8] = static_cast<uint8_t>(128 + hundredths % 6000 / 100);
  b[9] = static_cast<uint8_t>(128 + hundredths % 100);

  const int64_t magCode = std::llround((magnitude + 10.0) * 10.0);
  // Codes 0..255 cover magnitudes -10 to 15.5.
  if (magCode < 0 || magCode > 255) return std::nullopt;
  b[12] = static_cast<uint8_t>(magCode);
  b[13] = 0;
  return r;
}

double PPMStarRecord::RAHours() const {
  return (Bytes[0] & 127) + (Bytes[1] & 127) / 60.0 + (Bytes[2] * 256 + Bytes[3]) / (3600.0 * 1000.0);
}

double PPMStarRecord::RARadians() const { return RAHours() * 15 / kDegreesPerRadian; }

double PPMStarRecord::DecDegrees() const {
  const double d = std::abs(Bytes[6] - 128) + (Bytes[7] & 127) / 60.0 +
                   ((Bytes[8] - 128) + (Bytes[9] - 128) / 100.0) / 3600.0;
  // South bytes give |127 - whole - 128| = whole + 1, hence 1 - d. Byte 115 with 30 minutes: d =
  // 13.5, so the result is -12.5.
  return Bytes[6] >= 128 ? d : 1 - d;
}

double PPMStarRecord::DecRadians() const { return DecDegrees() / kDegreesPerRadian; }

float PPMStarRecord::Magnitude() const { return static_cast<float>(Bytes[12] / 10.0 - 10); }

namespace {
// Decoded as 80 / 10 - 10.
constexpr int kBrightestMagCode = 80;  // -2.0 mag
}  // namespace

bool PPMStarRecord::IsSound() const {
  const double ra = RAHours(), dec = DecDegrees();
  // A masked byte 0 can reach 127 hours and byte 6 about 128 degrees, so these ranges catch
  // damaged bytes.
  return ra <= 24 && dec >= -90 && dec <= 90 && Bytes[12] >= kBrightestMagCode;
}

std::string DamagedPPMStarRecord(const fs::path& file, int64_t record, const PPMStarRecord& star) {
  // The magnitude range is -2 to 15.5, the same bounds IsSound applies through the code.
  const RecordField fields[] = {
      {"RA (hours)", star.RAHours(), 0, 24},
      {"Dec (degrees)", star.DecDegrees(), -90, 90},
      {"magnitude", star.Magnitude(), kBrightestMagCode / 10.0 - 10, 255 / 10.0 - 10},
  };
  return DamagedRecordField(file, record, fields);
}

// The inverse of Encode: bytes 178 and 5 give 17,805 - 17,928 = -123.
int PPMStarRecord::PMRACode() const { return 100 * Bytes[4] + Bytes[5] - kPMCodeOffset; }

int PPMStarRecord::PMDecCode() const { return 100 * Bytes[10] + Bytes[11] - kPMCodeOffset; }

float PPMStarRecord::PMRAIncrement(float years) const {
  // Code × years gives units of 0.0001 s of time. Dividing by 36,000,000 gives hours, × 15 gives
  // degrees, then radians. Code 10,000 over 10 years: 10 s → 0.041667° → 7.27e-4 rad.
  return static_cast<float>(PMRACode() * double{years} / (3600.0 * 10000.0) * 15 / kDegreesPerRadian);
}

float PPMStarRecord::PMDecIncrement(float years) const {
  // Code in 0.001"/yr. Code 1000 over 10 years: 10" → 0.0027778° → 4.85e-5 rad.
  return static_cast<float>(PMDecCode() * double{years} / (3600.0 * 1000.0) / kDegreesPerRadian);
}

// ---- Zones ---------------------------------------------------------------------------

bool PPMZone::Open(std::string_view zone) {
  return Open(ResolvePath(StarsFile(zone)), ResolvePath(IndexFile(zone)));
}

bool PPMZone::Open(const fs::path& starsFile, const fs::path& indexFile) {
  // Closing first means a failed open never leaves the previous zone's file, index or base behind.
  Close();
  // Both files there (the index is checked against the star file as it is watched).
  const FileStamp indexStamp = StampOf(indexFile), starsStamp = StampOf(starsFile);
  // The index is checked first, so when both files are missing the index is the one named.
  for (const auto& [p, stamp] : {std::pair{indexFile, indexStamp}, std::pair{starsFile, starsStamp}}) {
    if (!stamp.exists) {
      error_ = "The PPM zone file " + DisplayName(p) + " was not found.";
      return false;
    }
  }
  const std::string again = std::string(" ") + kInstallCatalogueAgain;
  // The watch is set up at opening, so every later read of the star file can detect a change since
  // then.
  if (!stars_.Open(starsFile, kPPMStarRecordLength) || !stars_.WatchForChanges()) {
    error_ = "The PPM zone file " + DisplayName(starsFile) + " cannot be opened.";
    Close();
    return false;
  }
  // At least the header record is needed, because record 1 is read next.
  if (!stars_.WholeRecords() || stars_.RecordCount() < 1) {
    error_ = "The PPM zone file " + DisplayName(starsFile) + " is damaged: its length (" +
             std::to_string(stars_.FileLength()) + " bytes) is not a header and whole 14-byte star records." + again;
    Close();
    return false;
  }
  // The header: two numbers separated by a comma or blanks; the first is the base number.
  std::string header(kPPMStarRecordLength, '\0');
  if (!stars_.Read(1, header.data())) {
    error_ = CannotRead();
    Close();
    return false;
  }
  // A header such as "12345,5000  \r\n" is cut to "12345,5000  ".
  header = header.substr(0, header.find_first_of("\r\n"));
  // Takes the text after leading blanks up to a comma, blank or tab, giving "12345". An all-blank
  // header yields an empty string and is rejected below.
  std::string first = Trim(header.substr(0, header.find_first_of(", \t", header.find_first_not_of(" \t"))));
  if (first.empty() || first.find_first_not_of("0123456789+-") != std::string::npos) {
    error_ = "The PPM zone file " + DisplayName(starsFile) + " is damaged: its first record holds no base number." +
             again;
    Close();
    return false;
  }
  // The stars are numbered base + record - 2: the numbers must stay within 32 bits.
  const auto base = WholeNumberIn(first, 0, static_cast<int>(std::numeric_limits<int32_t>::max() - stars_.RecordCount()));
  if (!base) {
    error_ = "The PPM zone file " + DisplayName(starsFile) + " is damaged: its base number " + first +
             " is out of range." + again;
    Close();
    return false;
  }
  // The index is read only once the star file is open, because its check reads the stars and keys
  // on the stamp taken when the watch began.
  if (!ReadIndex(indexFile, stars_.WatchedState().stamp)) {
    Close();
    return false;
  }
  // base_ is set only after every check has passed.
  base_ = *base;
  return true;
}

bool PPMZone::ReadIndex(const fs::path& indexFile, const FileStamp& starsStamp) {
  // The time is taken before the index's state, for the cached result that is kept.
  const double readAt = FileClockNow();
  const FileState state = StateOf(indexFile);
  // A settled earlier result for this index state and star stamp is used without reading either
  // file.
  if (auto settled = FindSettledIndex(indexFile, state, stars_.Path(), starsStamp)) {
    index_ = std::move(settled);
    return true;
  }
  const std::string again = std::string(" ") + kInstallCatalogueAgain;
  RecordFile f;
  if (!f.Open(indexFile, kPPMIndexRecordLength)) {
    error_ = "The PPM zone index " + DisplayName(indexFile) + " cannot be opened.";
    return false;
  }
  // The length must be exactly 361 × 8 = 2888 bytes.
  if (f.FileLength() != kPPMIndexRecords * kPPMIndexRecordLength) {
    error_ = "The PPM zone index " + DisplayName(indexFile) + " is damaged or truncated: it is " +
             std::to_string(f.FileLength()) + " bytes long instead of " +
             std::to_string(kPPMIndexRecords * kPPMIndexRecordLength) + " bytes (361 records of 8 bytes)." + again;
    return false;
  }
  std::string bytes(kPPMIndexRecords * kPPMIndexRecordLength, '\0');
  if (!f.ReadSpan(1, kPPMIndexRecords, bytes.data())) {
    error_ = "The PPM zone index " + DisplayName(indexFile) + " cannot be read.";
    return false;
  }
  f.Close();
  // An index already checked, with the same bytes and the same star stamp, skips the record checks
  // below.
  if (auto checked = FindCheckedIndex(indexFile, bytes, state, readAt, stars_.Path(), starsStamp)) {
    index_ = std::move(checked);
    return true;
  }
  // Each record's first 6 bytes: a whole number from 2, the first star record (record 1
  // is the header), to one past the last star, and none before the record ahead of it. No
  // index holds a record of 0 or 1: an empty zone's records all hold 2.
  const int64_t count = RecordCount();
  constexpr double kFirstStarRecord = 2;
  // One past the last record, capped to int32. A file of 5001 records (header plus 5000 stars)
  // allows 2..5002.
  const double highest = static_cast<double>(std::min<int64_t>(count + 1, std::numeric_limits<int32_t>::max()));
  auto entries = std::make_shared<std::vector<int32_t>>();
  int32_t lastValue = 0;
  int lastRecord = 0;
  for (int j = 1; j <= kPPMIndexRecords; ++j) {
    const std::string_view field = std::string_view(bytes).substr(static_cast<size_t>(j - 1) * kPPMIndexRecordLength, 6);
    const std::string where = DisplayName(indexFile) + ", record " + std::to_string(j);
    const auto v = NumberFieldIn(field, kFirstStarRecord, highest, false);
    if (!v || *v != std::floor(*v)) {
      const std::string fault = !v ? NumberFieldFault(field, kFirstStarRecord, highest, false)
                                   : "is not a whole number";
      error_ = DamagedFieldMessage(where, "star record number", field, fault) + again;
      return false;
    }
    const auto value = static_cast<int32_t>(*v);
    // Equal values are allowed: degrees without stars point to the same record.
    if (value < lastValue) {
      error_ = "The PPM zone index " + DisplayName(indexFile) + " is damaged: record " + std::to_string(j) +
               " points to star record " + std::to_string(value) + ", before record " + std::to_string(lastValue) +
               " of index record " + std::to_string(lastRecord) + " ahead of it: an index never runs backwards." +
               again;
      return false;
    }
    // lastRecord stays at the first index record holding the current highest value, which the
    // message names.
    if (value > lastValue) {
      lastValue = value;
      lastRecord = j;
    }
    entries->push_back(value);
  }
  // Each record points to the first star at or beyond its degree (one past the last where
  // none is): the star it points to lies there or later, the star before it earlier. A
  // record that points elsewhere would have the stars between left out, or read with
  // another degree's. Damaged stars are not judged here: the readers that meet them name
  // them. The star file of a zone is small: read at once.
  std::string records(static_cast<size_t>(count) * kPPMStarRecordLength, '\0');
  if (!stars_.ReadSpan(1, count, records.data())) {
    error_ = CannotRead();
    return false;
  }
  // A record outside 2..count, including the one-past-the-end pointer, or an unsound record counts
  // as no star, so neither test below applies to it.
  const auto sound = [&](int64_t record) -> std::optional<PPMStarRecord> {
    if (record < 2 || record > count) return std::nullopt;
    const auto star = PPMStarRecord::FromBytes(reinterpret_cast<const unsigned char*>(records.data()) +
                                               static_cast<size_t>(record - 1) * kPPMStarRecordLength);
    if (!star.IsSound()) return std::nullopt;
    return star;
  };
  for (int j = 1; j <= kPPMIndexRecords; ++j) {
    const int32_t value = (*entries)[static_cast<size_t>(j - 1)];
    // Record j covers degree j - 1: j = 91 starts at 90°, which is 21,600,000 ms (6 h).
    const int64_t from = int64_t{j - 1} * kMillisecondsPerDegree;
    const auto at = sound(value), before = sound(int64_t{value} - 1);
    const bool atEarlier = at && RAMilliseconds(*at) < from;
    // Suppose j = 91 points to record 100. The index is damaged if star 100 lies at 5h59m, before
    // the degree, or if star 99 lies at or after 6h, so it would be skipped.
    if (!atEarlier && !(before && RAMilliseconds(*before) >= from)) continue;
    const std::string place = "a star at " +
                              FormatFixed(RAMilliseconds(atEarlier ? *at : *before) / double{kMillisecondsPerDegree}, 4) +
                              " degrees of right ascension";
    const std::string starsOfIt = "the stars of that record (from " + std::to_string(j - 1) + " degrees on)";
    error_ = "The PPM zone index " + DisplayName(indexFile) + " is damaged: record " + std::to_string(j) +
             " points to star record " + std::to_string(value) + " of " + DisplayName(stars_.Path());
    error_ += atEarlier ? ", " + place + ", which lies before " + starsOfIt + "."
                        : ", but star record " + std::to_string(value - 1) + " before it holds " + place + ", one of " +
                              starsOfIt + ", which would be left out.";
    error_ += again;
    return false;
  }
  index_ = entries;
  // index_ takes its copy of the pointer before entries is moved into the kept result.
  KeepCheckedIndex(indexFile, std::move(bytes), state, readAt, stars_.Path(), starsStamp, std::move(entries));
  return true;
}

std::string PPMZone::CannotRead() const {
  return CannotReadMessage("The PPM zone file", stars_);
}

void PPMZone::Close() {
  stars_.Close();
  index_.reset();
  base_ = 0;
}

std::optional<int32_t> PPMZone::IndexRecord(int j) const {
  if (!index_) {
    error_ = "The PPM zone " + DisplayName(stars_.Path()) + " is not open.";
    return std::nullopt;
  }
  // An index number outside 1..361 reads as 0, not nullopt, even though the zone is open.
  if (j < 1 || j > kPPMIndexRecords) return 0;
  return (*index_)[static_cast<size_t>(j - 1)];
}

bool PPMZone::ReadStars(int64_t first, int64_t last, PPMStarSpan& out) const {
  out.Stars.clear();
  // Clamping keeps the header out: first 0 and last 1 become 2 and 1, so the function returns an
  // empty span and true.
  first = std::max<int64_t>(first, 2);
  last = std::min(last, RecordCount());
  // First holds the clamped start even when no star is read.
  out.First = first;
  if (last < first) return true;
  const int64_t n = last - first + 1;
  std::vector<unsigned char> buf(static_cast<size_t>(n) * kPPMStarRecordLength);
  if (!stars_.ReadSpan(first, n, buf.data())) {
    error_ = CannotRead();
    return false;
  }
  out.Stars.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) out.Stars.push_back(PPMStarRecord::FromBytes(buf.data() + i * kPPMStarRecordLength));
  return true;
}

bool WritePPMZone(const fs::path& starsFile, const fs::path& indexFile, int32_t baseNumber,
                  const std::vector<PPMStarRecord>& stars, std::string* error) {
  // Equal right ascensions are allowed; only a decrease is refused.
  for (size_t i = 1; i < stars.size(); ++i)
    if (RAMilliseconds(stars[i]) < RAMilliseconds(stars[i - 1])) {
      if (error) *error = "The stars of a PPM zone must be in order of right ascension.";
      return false;
    }
  std::string header = std::to_string(baseNumber) + "," + std::to_string(stars.size());
  // The header keeps two bytes for CR LF. For example, "123456,5000" (11 characters) is padded to
  // 12, making a 14-byte record.
  if (header.size() > kPPMStarRecordLength - 2) {
    if (error) *error = "The PPM zone header does not fit its record.";
    return false;
  }
  header = LeftField(header, kPPMStarRecordLength - 2) + "\r\n";
  std::string dat = header;
  for (const auto& s : stars) dat.append(reinterpret_cast<const char*>(s.Bytes.data()), kPPMStarRecordLength);

  std::string inx;
  size_t q = 0;
  // The loop writes 361 lines of 8 bytes each (6 digits plus CR LF). k = 360 is 86,400,000 ms,
  // below which every star lies, so the last line holds one past the last star.
  for (int k = 0; k <= 360; ++k) {
    // Degrees of right ascension = ms * 15 / 3,600,000: at least k when ms >= k * 240,000.
    while (q < stars.size() && RAMilliseconds(stars[q]) < int64_t{k} * kMillisecondsPerDegree) ++q;
    // q + 2 turns a star's position in the vector into its record number, since record 1 is the
    // header.
    inx += RightField(std::to_string(q + 2), 6) + "\r\n";
  }
  // The star file is written first; if that write fails, the index is not written.
  return WriteFileAtomically(starsFile, dat, error) && WriteFileAtomically(indexFile, inx, error);
}

}  // namespace tarven
