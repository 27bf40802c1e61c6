/*
 * Reads JPL binary ephemerides. Open reads the header core, picks the byte order in which the
 * counts make sense, checks the span, AU, mass ratio and pointer table, and derives the record
 * length from them. It then loads the constants and proves the first and last data records. Record
 * maps a date to a data record and keeps it in one of four per-thread slots tagged with opening_,
 * so a later opening never reuses another opening's words. Interpolate evaluates one item's
 * Chebyshev series from such a record; BarycentricState and State combine items into a target's
 * state about a centre, in AU.
 */
#include "components/jpl_ephemeris.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

namespace tarven {

namespace {

// Byte offsets in the first header record.
constexpr size_t kTitleBytes = 3 * 84;
constexpr size_t kNamesOffset = kTitleBytes;                 // 400 names of 6 characters
constexpr size_t kSpanOffset = kNamesOffset + 400 * 6;       // start, end, step (3 doubles)
constexpr size_t kConstantCountOffset = kSpanOffset + 24;    // int32
constexpr size_t kAUOffset = kConstantCountOffset + 4;       // double, km
constexpr size_t kMassRatioOffset = kAUOffset + 8;           // double
constexpr size_t kPointerOffset = kMassRatioOffset + 8;      // 12 x 3 int32
constexpr size_t kDENumberOffset = kPointerOffset + 12 * 12; // int32
constexpr size_t kLibrationOffset = kDENumberOffset + 4;     // 3 int32
// Open first reads only this many bytes, because the real record length is not known until the
// pointer table has been read.
constexpr size_t kHeaderCoreBytes = kLibrationOffset + 12;   // 2856

constexpr int kItems = 13;
// Bounds no real ephemeris comes near (DE405: 1018 words a record, 915 records); a
// header beyond them is damaged.
constexpr int64_t kMaxWords = 100000;
constexpr double kMaxRecords = 1e8;
// The items are the 0-based slots of the pointer table. The Earth has no item of its own and is
// derived from the Earth-Moon barycentre (2) and the geocentric Moon (9).
constexpr int kNutationItem = 11;
constexpr int kLibrationItem = 12;
constexpr int kMoonItem = 9;
constexpr int kEarthMoonItem = 2;
constexpr int kSunItem = 10;

// The value is read through GetInt32LE and byte-reversed when the file has the other byte order;
// Open decides swap_ once.
uint32_t Load32(const unsigned char* p, bool swap) {
  uint32_t v = static_cast<uint32_t>(GetInt32LE(p));
  if (swap) v = __builtin_bswap32(v);
  return v;
}
int32_t LoadInt(const unsigned char* p, bool swap) { return static_cast<int32_t>(Load32(p, swap)); }
double LoadDouble(const unsigned char* p, bool swap) {
  uint64_t u;
  std::memcpy(&u, p, 8);  // the machine is little-endian, as GetDoubleLE assumes too
  if (swap) u = __builtin_bswap64(u);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

// The tolerance is relative for magnitudes above 1 and absolute below; for b = 2451000 it allows a
// difference of up to 2.451.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

// Numbering starts at 1, so no opening gets 0, the tag of a closed reader and of an emptied slot.
// The counter is atomic, so readers opened at the same moment get distinct numbers.
std::atomic<uint64_t> nextOpening{1};

// The records a thread read last, of whichever file.
struct ThreadRecord {
  // Opening 0 with index -1 marks an empty slot, which matches no open file.
  uint64_t opening = 0;
  int64_t index = -1;
  std::vector<double> words;
};
struct ThreadRecords {
  // The four slots are reused in turn through next. The buffer holds one record's raw bytes before
  // conversion and is reused from read to read.
  std::array<ThreadRecord, 4> slots;
  unsigned next = 0;
  std::vector<unsigned char> buffer;
};
ThreadRecords& RecordsOfThisThread() {
  // Each thread has its own cache, so no lock is taken. A pointer returned by Record stays valid
  // only until this thread's cache reuses that slot, which can be four cache misses later.
  thread_local ThreadRecords records;
  return records;
}

}  // namespace

void JplEphemeris::Close() {
  file_.Close();
  // Record refuses a closed file before it looks at the cache, so slots tagged with this opening
  // are never returned again; a later Open takes a new number.
  opening_ = 0;
  constantNames_.clear();
  constantValues_.clear();
  numberOfCoefficients_ = 0;
  records_ = 0;
  start_ = end_ = step_ = 0;
  deNumber_ = 0;
}

bool JplEphemeris::Open(const fs::path& path) {
  Close();
  RecordFile probe;
  // The probe's record length is the header core, so Read(1) returns exactly the bytes the checks
  // below need.
  if (!probe.Open(path, kHeaderCoreBytes)) return false;
  const uint64_t length = probe.FileLength();
  if (length < kHeaderCoreBytes) return false;
  std::vector<unsigned char> head(kHeaderCoreBytes);
  if (!probe.Read(1, head.data())) return false;
  probe.Close();
  const unsigned char* h = head.data();

  // Byte order: the one in which the constant count and the DE number make sense.
  auto plausible = [&](bool swap) {
    const int32_t ncon = LoadInt(h + kConstantCountOffset, swap);
    const int32_t de = LoadInt(h + kDENumberOffset, swap);
    // In the wrong byte order these counts turn absurd: a constant count of 400 stored big-endian
    // reads as a negative int32 on a little-endian machine.
    return ncon >= 0 && ncon <= 4000 && de > 0 && de < 100000;
  };
  if (plausible(false)) swap_ = false;
  else if (plausible(true)) swap_ = true;
  else return false;

  const double start = LoadDouble(h + kSpanOffset, swap_);
  const double end = LoadDouble(h + kSpanOffset + 8, swap_);
  const double step = LoadDouble(h + kSpanOffset + 16, swap_);
  const int32_t ncon = LoadInt(h + kConstantCountOffset, swap_);
  const double au = LoadDouble(h + kAUOffset, swap_);
  const double emrat = LoadDouble(h + kMassRatioOffset, swap_);
  const int32_t de = LoadInt(h + kDENumberOffset, swap_);
  if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(step) || !(start < end) ||
      !(step > 0) || step > 1e4)
    return false;
  const double count = (end - start) / step;
  if (!(count < kMaxRecords)) return false;
  const int64_t records = std::llround(count);
  // The span must hold a whole number of steps; for example start 2305424.5, end 2525008.5 and
  // step 32 give exactly 6862 records.
  if (records < 1 || std::fabs(count - static_cast<double>(records)) > 1e-6) return false;
  if (!(au > 1.4e8 && au < 1.6e8) || !(emrat > 50 && emrat < 150)) return false;

  // The coefficient pointer table and, from it, the record length (JPL's rule: the last
  // word any item uses). Every item must lie within a record of at most kMaxWords words;
  // the sums are formed in 64 bits, so that no offset of a damaged file can wrap round.
  int64_t words = 2;
  for (int i = 0; i < kItems; ++i) {
    // The thirteenth item (librations) is stored apart, after the DE number, not in the 12-entry
    // table.
    const unsigned char* p = i < 12 ? h + kPointerOffset + 12 * i : h + kLibrationOffset;
    Item item{LoadInt(p, swap_), LoadInt(p + 4, swap_), LoadInt(p + 8, swap_)};
    // An item with no coefficients or no subintervals is absent. It is zeroed, so that
    // Interpolate's test on coefficients finds it missing.
    if (item.coefficients == 0 || item.subintervals == 0) item = Item{};
    if (item.coefficients != 0) {
      if (item.offset < 3 || item.offset > kMaxWords || item.coefficients < 1 || item.coefficients > 100 ||
          item.subintervals < 1 || item.subintervals > 64)
        return false;
      const int64_t components = i == kNutationItem ? 2 : 3;
      // For example, offset 3, 14 coefficients, 4 subintervals and 3 components give a last word
      // of 3 - 1 + 168 = 170.
      const int64_t last = int64_t{item.offset} - 1 + components * item.coefficients * item.subintervals;
      if (last > kMaxWords) return false;
      words = std::max(words, last);
    }
    items_[i] = item;
  }
  if (items_[0].coefficients == 0) return false;  // no planet at all: not an ephemeris
  // Files with more than 400 constants name the others after the table and may add the
  // time-scale item (one component) there; its words belong to the record too.
  if (ncon > 400) {
    // Names beyond the first 400 take 6 bytes each after the core header; the three int32 after
    // them describe the extra item.
    const size_t extra = kHeaderCoreBytes + static_cast<size_t>(ncon - 400) * 6;
    std::vector<unsigned char> more(extra + 12);
    RecordFile again;
    // If this longer read fails, the file is still accepted, and the record length stays the one
    // from the table.
    if (again.Open(path, more.size()) && again.Read(1, more.data())) {
      const int32_t off = LoadInt(more.data() + extra, swap_);
      const int32_t n = LoadInt(more.data() + extra + 4, swap_);
      const int32_t sub = LoadInt(more.data() + extra + 8, swap_);
      const int64_t last = int64_t{off} - 1 + int64_t{n} * sub;
      if (off >= 3 && n >= 1 && n <= 100 && sub >= 1 && sub <= 64 && last > words && last <= kMaxWords)
        words = last;
    }
  }
  const size_t recordBytes = static_cast<size_t>(words) * 8;
  if (recordBytes < kHeaderCoreBytes) return false;
  // The file must hold both header records and every data record the span announces.
  if (length < static_cast<uint64_t>(records + 2) * recordBytes) return false;  // short

  // The file is reopened with the real record length, so that Read(k) addresses record k (1-based;
  // data records start at 3).
  if (!file_.Open(path, recordBytes)) return false;
  numberOfCoefficients_ = static_cast<int>(words);
  start_ = start;
  end_ = end;
  step_ = step;
  records_ = records;
  deNumber_ = de;
  au_ = au;
  emrat_ = emrat;
  opening_ = nextOpening++;

  // Constant names (first record) and values (second record).
  std::vector<unsigned char> second(recordBytes);
  // The second record holds the constant values; Close undoes every field set above.
  if (!file_.Read(2, second.data())) {
    Close();
    return false;
  }
  const int named = std::min<int>(ncon, 400);
  // Values are limited to one record's words and names to the 400 slots of the first record; only
  // constants that have both are kept.
  const int valued = static_cast<int>(std::min<int64_t>(ncon, words));
  for (int k = 0; k < std::min(named, valued); ++k) {
    std::string name(reinterpret_cast<const char*>(h + kNamesOffset + 6 * k), 6);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    constantNames_.push_back(name);
    constantValues_.push_back(LoadDouble(second.data() + 8 * k, swap_));
  }

  // The first and the last data records must hold the dates the header announces.
  const std::vector<double>* first = Record(start_);
  // Record(start_) reads the first data record. Comparing its two dates with the header catches a
  // wrong record length or misplaced data.
  if (!first || !Near((*first)[0], start_) || !Near((*first)[1], start_ + step_)) {
    Close();
    return false;
  }
  const std::vector<double>* last = Record(end_);
  // The index for end_ is one past the last record and is clamped to it, so this checks the last
  // record's dates.
  if (!last || !Near((*last)[0], end_ - step_) || !Near((*last)[1], end_)) {
    Close();
    return false;
  }
  return true;
}

bool JplEphemeris::Constant(const std::string& name, double& value) const {
  // The search is linear, and the first constant of a duplicated name wins.
  for (size_t k = 0; k < constantNames_.size(); ++k)
    if (constantNames_[k] == name) {
      value = constantValues_[k];
      return true;
    }
  return false;
}

const std::vector<double>* JplEphemeris::Record(double jd) {
  if (!file_.IsOpen() || !(jd >= start_ && jd <= end_)) return nullptr;
  // For example, start 2305424.5, step 32 and jd 2451545.0 give 146120.5 / 32 = 4566.27, so index
  // 4566, read as file record 4569.
  int64_t index = static_cast<int64_t>(std::floor((jd - start_) / step_));
  // jd = end_ would otherwise give an index one past the last record.
  if (index >= records_) index = records_ - 1;
  if (index < 0) index = 0;
  ThreadRecords& cache = RecordsOfThisThread();
  for (auto& c : cache.slots)
    if (c.opening == opening_ && c.index == index) return &c.words;
  ThreadRecord& slot = cache.slots[cache.next++ % cache.slots.size()];
  // The slot is untagged before it is refilled, so a failed read or a failed date check leaves it
  // matching nothing rather than holding half-replaced words.
  slot.opening = 0;
  slot.index = -1;
  cache.buffer.resize(static_cast<size_t>(numberOfCoefficients_) * 8);
  if (!file_.Read(index + 3, cache.buffer.data())) return nullptr;
  slot.words.resize(numberOfCoefficients_);
  for (int k = 0; k < numberOfCoefficients_; ++k)
    slot.words[k] = LoadDouble(cache.buffer.data() + 8 * k, swap_);
  // The record must cover the date (a damaged or shortened file fails here).
  const double lo = slot.words[0], hi = slot.words[1];
  // The date test allows 1e-9 days of rounding at either end of the record.
  if (!(hi > lo) || jd < lo - 1e-9 || jd > hi + 1e-9) return nullptr;
  slot.opening = opening_;
  slot.index = index;
  return &slot.words;
}

bool JplEphemeris::Interpolate(int item, int components, double jd, bool velocity, double* pos,
                               double* vel) {
  const Item& it = items_[item];
  if (it.coefficients == 0) return false;
  const std::vector<double>* record = Record(jd);
  if (!record) return false;
  const std::vector<double>& w = *record;
  const double span = w[1] - w[0];
  const double fraction = (jd - w[0]) / span;
  const int n = it.coefficients, sub = it.subintervals;
  // The clamp handles fraction = 1, a date at the record's end, which would otherwise give l =
  // sub.
  int l = static_cast<int>(std::floor(fraction * sub));
  l = std::clamp(l, 0, sub - 1);
  // tc is the time within subinterval l, scaled to -1..+1; for example sub = 4 and fraction 0.6
  // give l = 2 and tc = -0.2.
  const double tc = 2.0 * (fraction * sub - l) - 1.0;
  // Open refuses items with more than 100 coefficients, so these arrays always suffice.
  double t[100], dt[100];
  t[0] = 1;
  t[1] = tc;
  for (int k = 2; k < n; ++k) t[k] = 2 * tc * t[k - 1] - t[k - 2];
  if (velocity) {
    dt[0] = 0;
    dt[1] = 1;
    // The recurrence comes from differentiating T_k = 2 tc T_(k-1) - T_(k-2), which gives T'_k = 2
    // T_(k-1) + 2 tc T'_(k-1) - T'_(k-2).
    for (int k = 2; k < n; ++k) dt[k] = 2 * t[k - 1] + 2 * tc * dt[k - 1] - dt[k - 2];
  }
  // The base is 0-based: offset - 1, plus l subintervals of n × components words each. Component c
  // then starts c × n words further on.
  const size_t base = static_cast<size_t>(it.offset - 1) + static_cast<size_t>(l) * n * components;
  // By the chain rule, d tc / d jd = 2 sub / span, so the rates come out per day; for example span
  // 32 and sub 4 give 0.25.
  const double scale = 2.0 * sub / span;
  for (int c = 0; c < components; ++c) {
    const double* coefficients = w.data() + base + static_cast<size_t>(c) * n;
    double p = 0;
    for (int k = n - 1; k >= 0; --k) p += coefficients[k] * t[k];
    pos[c] = p;
    if (velocity) {
      double v = 0;
      for (int k = n - 1; k >= 1; --k) v += coefficients[k] * dt[k];
      vel[c] = v * scale;
    } else if (vel) {
      vel[c] = 0;
    }
  }
  return true;
}

// Barycentric state of a body code 1..13 in km and km per day.
bool JplEphemeris::BarycentricState(int body, double jd, bool velocity, double pv[6]) {
  // pv is cleared first, so code 12, the barycentre, yields zeros and any failure leaves zeros
  // behind.
  std::fill(pv, pv + 6, 0.0);
  if (body == 12) return true;
  // Codes 1 to 9, except 3, map to items 0 to 8.
  if (body >= 1 && body <= 9 && body != 3) return Interpolate(body - 1, 3, jd, velocity, pv, pv + 3);
  if (body == 11) return Interpolate(kSunItem, 3, jd, velocity, pv, pv + 3);
  if (body == 13) return Interpolate(kEarthMoonItem, 3, jd, velocity, pv, pv + 3);
  if (body == 3 || body == 10) {
    double emb[6], moon[6];
    if (!Interpolate(kEarthMoonItem, 3, jd, velocity, emb, emb + 3) ||
        !Interpolate(kMoonItem, 3, jd, velocity, moon, moon + 3))
      return false;
    // The Earth lies at -1/(1 + emrat) of the geocentric Moon vector from the Earth-Moon
    // barycentre, and the Moon at emrat/(1 + emrat) of it. With emrat 81.3, the Earth's share is
    // -0.01215.
    const double f = body == 3 ? -1.0 / (1.0 + emrat_) : emrat_ / (1.0 + emrat_);
    for (int k = 0; k < 6; ++k) pv[k] = emb[k] + f * moon[k];
    return true;
  }
  return false;
}

bool JplEphemeris::State(double jd, int target, int centre, double pv[6], bool velocity) {
  std::fill(pv, pv + 6, 0.0);
  if (!file_.IsOpen() || !(jd >= start_ && jd <= end_)) return false;
  // Nutations have two components, so their rates go into pv[2..3], not pv[3..5], and they return
  // before the conversion to AU.
  if (target == 14) {  // nutations: dpsi, deps, then their rates
    double p[2], v[2];
    if (!Interpolate(kNutationItem, 2, jd, velocity, p, v)) return false;
    pv[0] = p[0];
    pv[1] = p[1];
    if (velocity) {
      pv[2] = v[0];
      pv[3] = v[1];
    }
    return true;
  }
  if (target == 15) {  // librations: three angles, then their rates
    return Interpolate(kLibrationItem, 3, jd, velocity, pv, pv + 3);
  }
  if (target < 1 || target > 13 || centre > 13) return false;
  if (centre < 1) return false;
  // A body relative to itself yields zeros, and the call still succeeds.
  if (target == centre) return true;
  double km[6];
  if ((target == 10 && centre == 3) || (target == 3 && centre == 10)) {
    // The Moon's geocentric state straight from the file.
    if (!Interpolate(kMoonItem, 3, jd, velocity, km, km + 3)) return false;
    if (target == 3)
      for (double& x : km) x = -x;
  } else {
    double t[6], c[6];
    if (!BarycentricState(target, jd, velocity, t) || !BarycentricState(centre, jd, velocity, c))
      return false;
    for (int k = 0; k < 6; ++k) km[k] = t[k] - c[k];
  }
  // Kilometres and kilometres per day become AU and AU per day through the file's own AU.
  for (int k = 0; k < 3; ++k) pv[k] = km[k] / au_;
  if (velocity)
    for (int k = 3; k < 6; ++k) pv[k] = km[k] / au_;
  return true;
}

}  // namespace tarven
