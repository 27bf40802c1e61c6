#include "components/satellite_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/crc32c.h"
#include "common/text.h"

namespace tarven {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'S', 'A', 'T', '0', '2', 0};

// The fields of SatelliteElements in their order.
std::vector<double*> ElementFields(SatelliteElements& e) {
  std::vector<double*> fields = {&e.epoch, &e.poleRA,   &e.poleDec,  &e.a,      &e.e,
                                 &e.inclination, &e.node, &e.nodeRate, &e.peri, &e.periRate,
                                 &e.lambda, &e.n,      &e.nDot};
  for (auto& term : e.terms)
    for (double& v : term) fields.push_back(&v);
  for (auto& term : e.eccentricityTerms)
    for (double& v : term) fields.push_back(&v);
  for (auto& term : e.inclinationTerms)
    for (double& v : term) fields.push_back(&v);
  return fields;
}

constexpr size_t kElementFields =
    13 + 3 * (kSatelliteLongitudeTerms + kSatelliteEccentricityTerms + kSatelliteInclinationTerms);
constexpr size_t kEntrySize = 40 + 8 * kElementFields;
static_assert(sizeof(SatelliteElements) == 8 * kElementFields);

template <typename T>
void Put(std::string& out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));  // the build's targets are little-endian
  out.append(bytes, sizeof(T));
}

template <typename T>
T Get(std::string_view bytes, size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof(T));
  return value;
}

}  // namespace

std::string EncodeSatelliteTables(const std::vector<SatelliteTable>& tables) {
  std::string out(kMagic, sizeof kMagic);
  Put<int32_t>(out, static_cast<int32_t>(tables.size()));
  int64_t offset = static_cast<int64_t>(sizeof kMagic + 4 + kEntrySize * tables.size());
  for (const SatelliteTable& t : tables) {
    Put<int16_t>(out, t.planet);
    Put<int16_t>(out, t.moon);
    Put<int32_t>(out, t.degree);
    Put<int32_t>(out, t.intervals);
    Put<int32_t>(out, 0);
    Put<double>(out, t.start);
    Put<double>(out, t.length);
    Put<int64_t>(out, offset);
    SatelliteElements base = t.base;
    for (double* v : ElementFields(base)) Put<double>(out, *v);
    offset += static_cast<int64_t>(t.coefficients.size() * sizeof(float));
  }
  for (const SatelliteTable& t : tables)
    for (float c : t.coefficients) Put<float>(out, c);
  return out;
}

namespace {

// One pass over the coefficients of an interval's series (`terms` for each axis in turn):
// the moon's offset at the interval's start (x = -1: the sum of the coefficients with
// alternate signs) and end (x = +1: their sum), and the sum of the sizes of each axis's
// coefficients, which bounds that axis's part of the series over the whole interval (no
// Chebyshev polynomial leaves -1..1 there), as the length of the vector of the three.
void SeriesEnds(const float* c, size_t terms, double start[3], double end[3], double& reach) {
  reach = 0;
  for (size_t k = 0; k < 3; ++k) {
    double axis = 0, even = 0, odd = 0;
    const float* ck = c + k * terms;
    for (size_t m = 0; m + 1 < terms; m += 2) {
      axis += std::fabs(ck[m]) + std::fabs(ck[m + 1]);
      even += ck[m];
      odd += ck[m + 1];
    }
    if (terms % 2) {
      axis += std::fabs(ck[terms - 1]);
      even += ck[terms - 1];
    }
    reach += axis * axis;
    end[k] = even + odd;
    start[k] = even - odd;
  }
  reach = std::sqrt(reach);
}

}  // namespace

SatelliteSeam WidestSatelliteSeam(const SatelliteTable& table) {
  SatelliteSeam widest;
  const size_t terms = static_cast<size_t>(table.degree) + 1, perInterval = 3 * terms;
  if (table.degree < 0 || table.intervals < 1 || table.coefficients.size() < perInterval * table.intervals)
    return widest;
  double endBefore[3] = {0, 0, 0};
  bool before = false;
  for (size_t j = 0; j < static_cast<size_t>(table.intervals); ++j) {
    const float* c = table.coefficients.data() + j * perInterval;
    if (std::isnan(c[0])) {
      before = false;
      continue;
    }
    double start[3], end[3], reach;
    SeriesEnds(c, terms, start, end, reach);
    const double apart = std::hypot(start[0] - endBefore[0], start[1] - endBefore[1], start[2] - endBefore[2]);
    if (before && !(apart <= widest.gap)) widest = {apart, static_cast<int64_t>(j) + 1};
    std::copy(end, end + 3, endBefore);
    before = true;
  }
  return widest;
}

std::string SatelliteTableName(size_t index, int16_t planet, int16_t moon) {
  const std::string numbers = "planet " + std::to_string(planet) + ", moon " + std::to_string(moon);
  std::string name = moon >= 1 ? SatelliteName(planet, moon) : std::string();
  name = name.substr(0, name.find(' '));
  return "table " + std::to_string(index) + " (" + (name.empty() ? numbers : name + ", " + numbers) + ")";
}

bool DecodeSatelliteTables(std::string_view bytes, std::vector<SatelliteTable>& tables, std::string* why) {
  tables.clear();
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (bytes.empty()) return fail("the file is empty");
  if (bytes.size() < sizeof kMagic + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return fail("the file is not a file of moon tables of this program (it does not begin with \"TVSAT02\")");
  const int32_t count = Get<int32_t>(bytes, sizeof kMagic);
  if (count < 0 || count > 1000)
    return fail(DamagedFieldMessage("the header", "table count", std::to_string(count), "lies outside 0 to 1000"));
  const uint64_t headers = sizeof kMagic + 4 + static_cast<uint64_t>(kEntrySize) * count;
  if (bytes.size() < headers)
    return fail("the file is cut short: it holds " + std::to_string(bytes.size()) + " bytes, the entries of its " +
                std::to_string(count) + " tables alone take " + std::to_string(headers));
  // The fields of entry k as they stand, for telling which of two fields that disagree the
  // rest of the file bears out.
  auto entryAt = [&](int32_t k) { return sizeof kMagic + 4 + kEntrySize * static_cast<size_t>(k); };
  auto startOf = [&](int32_t k) { return Get<double>(bytes, entryAt(k) + 16); };
  auto offsetOf = [&](int32_t k) { return Get<int64_t>(bytes, entryAt(k) + 32); };
  auto nameOf = [&](int32_t k) {
    return SatelliteTableName(static_cast<size_t>(k) + 1, Get<int16_t>(bytes, entryAt(k)),
                              Get<int16_t>(bytes, entryAt(k) + 2));
  };
  // The date every table begins at: the first table's, unless the next two agree on another.
  double commonStart = count > 0 ? startOf(0) : 0;
  if (count >= 3 && startOf(1) != commonStart && startOf(2) == startOf(1)) commonStart = startOf(1);
  std::vector<SatelliteTable> read;
  uint64_t nextOffset = headers;  // where the next table's coefficients begin
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = entryAt(i);
    SatelliteTable t;
    t.planet = Get<int16_t>(bytes, at);
    t.moon = Get<int16_t>(bytes, at + 2);
    t.degree = Get<int32_t>(bytes, at + 4);
    t.intervals = Get<int32_t>(bytes, at + 8);
    t.start = Get<double>(bytes, at + 16);
    t.length = Get<double>(bytes, at + 24);
    const int64_t offset = Get<int64_t>(bytes, at + 32);
    const std::string where = nameOf(i);
    auto damaged = [&](const char* field, double value, const std::string& fault) {
      return fail(DamagedFieldMessage(where, field, ShortNumberText(value), fault));
    };
    auto within = [&](const char* field, double value, double lo, double hi) {
      if (value >= lo && value <= hi) return true;
      damaged(field, value,
              std::isnan(value) ? "is not a number" : "lies outside " + ShortNumberText(lo) + " to " + ShortNumberText(hi));
      return false;
    };
    if (!within("planet", t.planet, 4, 9) || !within("moon", t.moon, 1, SatelliteCount(t.planet)) ||
        !within("degree", t.degree, 0, 200) || !within("interval count", t.intervals, 1, 10000000) ||
        !within("start date", t.start, 0, kSatelliteDateLimit) ||
        !within("interval length", t.length, 0, kSatelliteIntervalLimit) ||
        !within("end date", t.start + t.length * t.intervals, 0, kSatelliteDateLimit))
      return false;
    if (!(t.length > 0)) return damaged("interval length", t.length, "is not above 0");
    // Every table begins at one date, 0h of a day: the start of the ephemerides they were
    // fitted to.
    if (t.start - 0.5 != std::floor(t.start - 0.5))
      return damaged("start date", t.start, "is not 0h of a day, where every table begins");
    if (t.start != commonStart)
      return damaged("start date", t.start,
                     "differs from the start of the other tables (" + ShortNumberText(commonStart) +
                         "), where every table begins");
    size_t field = at + 40;
    int k = 0;
    for (double* v : ElementFields(t.base)) {
      *v = Get<double>(bytes, field);
      field += 8;
      const std::string name = "mean element " + std::to_string(++k);
      if (!within(name.c_str(), *v, -kSatelliteElementLimit, kSatelliteElementLimit)) return false;
    }
    if (!within("semi-major axis", t.base.a, 0, kSatelliteElementLimit) ||
        !within("eccentricity", t.base.e, 0, std::nextafter(1.0, 0.0)))
      return false;
    // An interval spans a whole number of the moon's periods by its mean motion (half a
    // period to 16), or 400 days: a length or a mean motion changed would put the series'
    // dates off theirs.
    {
      const double periods = t.length * std::fabs(t.base.n) / (2 * 3.14159265358979323846);
      bool whole = t.length == kSatelliteLongestInterval;
      for (double p = 0.5; p <= 16; p *= 2) whole = whole || std::fabs(periods - p) <= 1e-9 * p;
      if (!whole)
        return damaged("interval length", t.length,
                       "spans " + ShortNumberText(periods) +
                           " of the moon's periods by its mean motion, where an interval spans half a period, 1, 2, "
                           "4, 8 or 16, or 400 days");
    }
    const uint64_t n = static_cast<uint64_t>(t.intervals) * 3 * (t.degree + 1);
    if (offset < 0 || static_cast<uint64_t>(offset) > bytes.size() ||
        n > (bytes.size() - static_cast<uint64_t>(offset)) / sizeof(float))
      return fail(where + ": its coefficients (" + std::to_string(n * sizeof(float)) + " bytes from byte " +
                  std::to_string(offset) + ") lie beyond the end of the file (" + std::to_string(bytes.size()) +
                  " bytes): the file is cut short or damaged");
    const uint64_t size = n * sizeof(float);
    if (static_cast<uint64_t>(offset) != nextOffset) {
      const std::string begins = ": its coefficients begin at byte " + std::to_string(offset) + ", where ";
      if (i == 0) {
        // Where the first table's coefficients begin at the end of a whole number of entries
        // other than the count, the count was changed: the entries that count reads past the
        // real ones are coefficients.
        const uint64_t entries = (static_cast<uint64_t>(offset) - (sizeof kMagic + 4)) / kEntrySize;
        // (and the second table's coefficients, or the file's end, follow the first's).
        const auto follows = [&] {
          return entries >= 2 ? static_cast<uint64_t>(offsetOf(1)) : static_cast<uint64_t>(bytes.size());
        };
        if (static_cast<uint64_t>(offset) > sizeof kMagic + 4 &&
            (static_cast<uint64_t>(offset) - (sizeof kMagic + 4)) % kEntrySize == 0 && entries <= 1000 &&
            follows() == static_cast<uint64_t>(offset) + size)
          return fail(DamagedFieldMessage("the header", "table count", std::to_string(count),
                                          "does not agree with the entries: the coefficients of " + where +
                                              " begin at byte " + std::to_string(offset) + ", after the entries of " +
                                              std::to_string(entries) + " tables: the table count was changed"));
        return fail(where + begins + "the entries end at byte " + std::to_string(nextOffset) +
                    ": its coefficients' offset was changed");
      }
      // Either this table's offset or the size of the table before it was changed: the next
      // table's offset (the end of the file after the last table) bears out one of them.
      const uint64_t after = i + 1 < count ? static_cast<uint64_t>(offsetOf(i + 1)) : bytes.size();
      if (after == nextOffset + size)
        return fail(where + begins + "those of the table before it end at byte " + std::to_string(nextOffset) +
                    ": its coefficients' offset was changed");
      const SatelliteTable& before = read.back();
      const std::string beforeEnds = nameOf(i - 1) + ": its coefficients (" + std::to_string(before.intervals) +
                                     " intervals of degree " + std::to_string(before.degree) + ", " +
                                     std::to_string(before.coefficients.size() * sizeof(float)) + " bytes from byte " +
                                     std::to_string(offsetOf(i - 1)) + ") end at byte " +
                                     std::to_string(nextOffset) + ", where those of " + where + " begin at byte " +
                                     std::to_string(offset);
      if (after == static_cast<uint64_t>(offset) + size)
        return fail(beforeEnds + ": its interval count or degree was changed");
      return fail(beforeEnds + ": the file is damaged");
    }
    nextOffset += size;
    t.coefficients.resize(n);
    std::memcpy(t.coefficients.data(), bytes.data() + offset, n * sizeof(float));
    // An interval whose first coefficient is not a number has no data; every coefficient of
    // the others must be one of a moon's offset. The series are fitted to a moon's motion
    // less that of its mean elements: none of their coefficients comes out exactly 0, so a
    // zero there is bytes overwritten (zeros read as a series would put the moon on its mean
    // elements, hundreds of km from its place, without a word).
    //
    // Nor does a series move the moon far from its mean-element place: the mean elements
    // follow the moon to within a few thousand km, a small part of its orbit's size. The
    // sum of the sizes of an axis's coefficients bounds that axis's part of the series over
    // the whole interval (no Chebyshev polynomial leaves -1..1 there); a series that may put
    // the moon more than kSatelliteSeriesLimit of its semi-major axis off its mean-element
    // place is a coefficient overwritten, as one flipped bit of an exponent makes it.
    const size_t terms = static_cast<size_t>(t.degree) + 1, perInterval = 3 * terms;
    const double seriesLimit = kSatelliteSeriesLimit * t.base.a;
    // The place at the end of the interval before (x = +1: the sum of the coefficients),
    // to meet the place at the start of the next (x = -1: their sum with alternate signs).
    double endBefore[3] = {0, 0, 0};
    bool before = false;
    for (size_t j = 0; j < static_cast<size_t>(t.intervals); ++j) {
      const float* c = t.coefficients.data() + j * perInterval;
      if (std::isnan(c[0])) {
        // An interval without data holds no number at all.
        for (size_t m = 1; m < perInterval; ++m)
          if (!std::isnan(c[m])) {
            const std::string name = "coefficient " + std::to_string(m + 1) + " of interval " + std::to_string(j + 1);
            return damaged(name.c_str(), c[m], "is a number in an interval without data (its first coefficient is none)");
          }
        before = false;
        continue;
      }
      for (size_t m = 0; m < perInterval; ++m)
        if (!(std::fabs(c[m]) <= kSatelliteCoefficientLimit) || c[m] == 0) {
          const std::string name = "coefficient " + std::to_string(m + 1) + " of interval " + std::to_string(j + 1);
          return damaged(name.c_str(), c[m],
                         std::isnan(c[m]) ? "is not a number"
                         : c[m] == 0      ? "no series fitted to a moon's motion holds: its bytes were overwritten"
                                          : "lies outside -" + ShortNumberText(kSatelliteCoefficientLimit) + " to " +
                                                ShortNumberText(kSatelliteCoefficientLimit));
        }
      // In one pass: the sum of the sizes of each axis's coefficients, and the series at
      // the interval's start and end (as the tables' writer measures its seams,
      // WidestSatelliteSeam).
      double reach = 0;  // km
      double start[3], end[3];
      SeriesEnds(c, terms, start, end, reach);
      if (!(reach <= seriesLimit))
        return fail(where + ": the coefficients of interval " + std::to_string(j + 1) + " may put the moon " +
                    ShortNumberText(std::round(reach)) + " km from the place of its mean elements, more than " +
                    ShortNumberText(kSatelliteSeriesLimit) + " of its orbit's semi-major axis (" +
                    ShortNumberText(std::round(seriesLimit)) + " km): a coefficient was overwritten");
      if (before) {
        const double apart = std::hypot(start[0] - endBefore[0], start[1] - endBefore[1], start[2] - endBefore[2]);
        if (!(apart <= kSatelliteSeamLimit))
          return fail(where + ": the series of intervals " + std::to_string(j) + " and " + std::to_string(j + 1) +
                      " put the moon " + ShortNumberText(std::round(apart * 10) / 10) +
                      " km apart at their common date (JD " + ShortNumberText(t.start + t.length * j) +
                      "), where sound series meet within " + ShortNumberText(kSatelliteSeamLimit) +
                      " km: a coefficient was changed");
      }
      std::copy(end, end + 3, endBefore);
      before = true;
    }
    read.push_back(std::move(t));
  }
  if (nextOffset != bytes.size()) {
    if (count == 0)
      return fail(DamagedFieldMessage("the header", "table count", "0",
                                      "leaves the " + std::to_string(bytes.size() - nextOffset) +
                                          " bytes after it unread: the table count was changed"));
    return fail(nameOf(count - 1) + ", the last: its coefficients end at byte " + std::to_string(nextOffset) +
                ", and the file holds " + std::to_string(bytes.size() - nextOffset) +
                " bytes after them: its interval count or degree, or the table count, was changed, or the file is "
                "damaged");
  }
  tables = std::move(read);
  return true;
}

// ---- Checksums --------------------------------------------------------------------

namespace {

constexpr std::string_view kChecksumsMark = "TVSATCRC1";
constexpr size_t kHeaderSize = sizeof kMagic + 4;

std::string Hex(uint32_t v) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", v);
  return text;
}

// The words of a line, split at blanks.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    const size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

bool Whole(std::string_view word, uint64_t& v) {
  if (word.empty() || word.size() > 15) return false;
  v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

bool Check(std::string_view word, uint32_t& v) {
  if (word.size() != 8) return false;
  v = 0;
  for (char c : word) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    v = v << 4 | static_cast<uint32_t>(d);
  }
  return true;
}

}  // namespace

bool MakeSatelliteChecksums(std::string_view bytes, SatelliteChecksums& sums, std::string* why) {
  sums = SatelliteChecksums();
  std::vector<SatelliteTable> tables;
  if (!DecodeSatelliteTables(bytes, tables, why)) return false;
  sums.length = bytes.size();
  sums.header = Crc32c(bytes.substr(0, kHeaderSize));
  uint64_t coefficientsAt = kHeaderSize + kEntrySize * tables.size();
  for (size_t i = 0; i < tables.size(); ++i) {
    SatelliteChecksums::Table t;
    t.planet = tables[i].planet;
    t.moon = tables[i].moon;
    t.entryAt = kHeaderSize + kEntrySize * i;
    t.entry = Crc32c(bytes.substr(t.entryAt, kEntrySize));
    t.coefficientsAt = coefficientsAt;
    t.coefficientsLength = tables[i].coefficients.size() * sizeof(float);
    t.coefficients = Crc32c(bytes.substr(t.coefficientsAt, t.coefficientsLength));
    coefficientsAt += t.coefficientsLength;
    sums.tables.push_back(t);
  }
  return true;
}

std::string EncodeSatelliteChecksums(const SatelliteChecksums& sums) {
  std::string out = std::string(kChecksumsMark) + " CRC-32C checksums of the moons' tables beside this file\n";
  out += "bytes " + std::to_string(sums.length) + "\n";
  out += "header 0 " + std::to_string(kHeaderSize) + " " + Hex(sums.header) + "\n";
  for (size_t i = 0; i < sums.tables.size(); ++i) {
    const SatelliteChecksums::Table& t = sums.tables[i];
    out += "table " + std::to_string(i + 1) + " " + std::to_string(t.planet) + " " + std::to_string(t.moon) +
           " entry " + std::to_string(t.entryAt) + " " + std::to_string(kEntrySize) + " " + Hex(t.entry) +
           " coefficients " + std::to_string(t.coefficientsAt) + " " + std::to_string(t.coefficientsLength) + " " +
           Hex(t.coefficients) + "\n";
  }
  out += "sum " + Hex(Crc32c(out)) + "\n";
  return out;
}

bool DecodeSatelliteChecksums(std::string_view text, SatelliteChecksums& sums, std::string* why) {
  sums = SatelliteChecksums();
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    sums = SatelliteChecksums();
    return false;
  };
  if (text.empty()) return fail("it is empty");
  // The lines without their ends (LF, or CR LF where a copy turned them so).
  const std::vector<std::string> lines = SplitLines(text);
  std::vector<std::string_view> w = Words(lines[0]);
  if (w.empty() || w[0] != kChecksumsMark)
    return fail("it is not a checksum file of this program's moon tables (it does not begin with \"" +
                std::string(kChecksumsMark) + "\")");
  auto line = [&](size_t k, const std::string& form) {
    return fail("its line " + std::to_string(k + 1) + " is not of the form \"" + form + "\"");
  };
  uint64_t v = 0;
  if (lines.size() < 2 || (w = Words(lines[1])).size() != 2 || w[0] != "bytes" || !Whole(w[1], sums.length))
    return line(1, "bytes <length of the file>");
  if (lines.size() < 3 || (w = Words(lines[2])).size() != 4 || w[0] != "header" || w[1] != "0" ||
      !Whole(w[2], v) || v != kHeaderSize || !Check(w[3], sums.header))
    return line(2, "header 0 12 <check>");
  size_t k = 3;
  for (; k < lines.size() && !(w = Words(lines[k])).empty() && w[0] == "table"; ++k) {
    const std::string form = "table " + std::to_string(k - 2) +
                             " <planet> <moon> entry <byte> 1008 <check> coefficients <byte> <bytes> <check>";
    SatelliteChecksums::Table t;
    uint64_t number = 0, planet = 0, moon = 0, entryLength = 0;
    if (w.size() != 12 || !Whole(w[1], number) || number != k - 2 || !Whole(w[2], planet) || planet < 4 || planet > 9 ||
        !Whole(w[3], moon) || moon < 1 || moon > static_cast<uint64_t>(SatelliteCount(static_cast<int16_t>(planet))) ||
        w[4] != "entry" || !Whole(w[5], t.entryAt) || t.entryAt != kHeaderSize + kEntrySize * (k - 3) ||
        !Whole(w[6], entryLength) || entryLength != kEntrySize || !Check(w[7], t.entry) || w[8] != "coefficients" ||
        !Whole(w[9], t.coefficientsAt) || !Whole(w[10], t.coefficientsLength) ||
        t.coefficientsLength % sizeof(float) != 0 || !Check(w[11], t.coefficients))
      return line(k, form);
    t.planet = static_cast<int16_t>(planet);
    t.moon = static_cast<int16_t>(moon);
    if (sums.tables.size() == 1000) return fail("it holds more than 1000 tables");
    sums.tables.push_back(t);
  }
  uint32_t sum = 0;
  if (k >= lines.size() || (w = Words(lines[k])).size() != 2 || w[0] != "sum" || !Check(w[1], sum))
    return line(k, sums.tables.empty() ? "table 1 ..." : "sum <check>");
  for (size_t after = k + 1; after < lines.size(); ++after)
    if (!Trim(lines[after]).empty()) return fail("it holds more after its line " + std::to_string(k + 1) + " (\"sum\")");
  std::string above;
  for (size_t j = 0; j < k; ++j) (above += lines[j]) += '\n';
  if (Crc32c(above) != sum)
    return fail("its lines are not those its writer wrote: their CRC-32C is " + Hex(Crc32c(above)) +
                ", where its line " + std::to_string(k + 1) + " holds " + Hex(sum));
  // The header, the entries one after the other and the coefficients one after the other
  // cover the whole file, each byte once.
  uint64_t next = kHeaderSize + kEntrySize * sums.tables.size();
  for (size_t j = 0; j < sums.tables.size(); ++j) {
    if (sums.tables[j].coefficientsAt != next)
      return fail("its table " + std::to_string(j + 1) + "'s coefficients begin at byte " +
                  std::to_string(sums.tables[j].coefficientsAt) + ", where those before end at byte " +
                  std::to_string(next));
    next += sums.tables[j].coefficientsLength;
  }
  if (next != sums.length)
    return fail("its tables end at byte " + std::to_string(next) + ", where it gives the file " +
                std::to_string(sums.length) + " bytes");
  return true;
}

std::string SatelliteChecksumsMismatch(std::string_view bytes, const SatelliteChecksums& sums,
                                       std::string_view checksumsName) {
  const std::string wrote = "the tables' writer wrote";
  const std::string name(checksumsName);
  // The part of the file from `at`, `length` bytes: "" when its check is `check`.
  auto differs = [&](const std::string& what, uint64_t at, uint64_t length, uint32_t check, const char* kind) {
    const std::string part = what + " (" + std::to_string(length) + " bytes from byte " + std::to_string(at) + ")";
    if (at + length > bytes.size())
      return part + " reach past the end of the file, which holds " + std::to_string(bytes.size()) +
             " bytes, where " + wrote + " " + std::to_string(sums.length) + ": the file was cut short";
    const uint32_t found = Crc32c(bytes.substr(at, length));
    if (found == check) return std::string();
    return part + " are not what " + wrote + ": their CRC-32C is " + Hex(found) + ", where " + name + " holds " +
           Hex(check) + ": " + kind + " was changed or damaged, or " + name + " is another file's";
  };
  std::string fault = differs("the header: its bytes", 0, kHeaderSize, sums.header, "the header");
  if (!fault.empty()) return fault;
  for (size_t i = 0; i < sums.tables.size(); ++i) {
    const SatelliteChecksums::Table& t = sums.tables[i];
    fault = differs(SatelliteTableName(i + 1, t.planet, t.moon) + ": the bytes of its entry", t.entryAt, kEntrySize,
                    t.entry, "the table");
    if (!fault.empty()) return fault;
  }
  for (size_t i = 0; i < sums.tables.size(); ++i) {
    const SatelliteChecksums::Table& t = sums.tables[i];
    fault = differs(SatelliteTableName(i + 1, t.planet, t.moon) + ": the bytes of its coefficients",
                    t.coefficientsAt, t.coefficientsLength, t.coefficients, "the table");
    if (!fault.empty()) return fault;
  }
  if (bytes.size() != sums.length)
    return "the file holds " + std::to_string(bytes.size()) + " bytes, where " + wrote + " " +
           std::to_string(sums.length) + " (" + name + "): the " + std::to_string(bytes.size() - sums.length) +
           " bytes after the coefficients of its last table were added";
  return "";
}

bool EvaluateSatelliteTable(const SatelliteTable& table, double jd, double xyz[3]) {
  xyz[0] = xyz[1] = xyz[2] = 0;
  if (!std::isfinite(jd) || table.intervals <= 0) return false;
  const double position = (jd - table.start) / table.length;
  // The end of the last interval belongs to it, also where rounding puts it a hair past.
  if (!(position >= 0) || position > table.intervals + 1e-9) return false;
  int64_t index = static_cast<int64_t>(std::floor(position));
  if (index >= table.intervals) index = table.intervals - 1;
  const double x = std::min(1.0, 2 * (position - static_cast<double>(index)) - 1);
  const int n = table.degree + 1;
  const float* c = table.coefficients.data() + index * 3 * n;
  if (!std::isfinite(c[0])) return false;
  for (int k = 0; k < 3; ++k) {
    // Clenshaw's recurrence.
    double b1 = 0, b2 = 0;
    for (int j = n - 1; j >= 1; --j) {
      const double b = 2 * x * b1 - b2 + c[k * n + j];
      b2 = b1;
      b1 = b;
    }
    xyz[k] = x * b1 - b2 + c[k * n];
  }
  double base[3];
  ElementsOffset(table.base, jd, base);
  for (int k = 0; k < 3; ++k) xyz[k] += base[k];
  return std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]);
}

}  // namespace tarven
