#include "components/star_catalogue.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

#include "common/text.h"

namespace tarven {

namespace {

constexpr int64_t kUnitsPerDegree = 10000000;

std::string IndexLengthWrong(const fs::path& path, uint64_t length) {
  return "The index file " + DisplayName(path) + " is damaged or truncated: it is " + std::to_string(length) +
         " bytes long instead of " + std::to_string(kStarIndexEntries * kStarIndexEntryLength) + " bytes (" +
         std::to_string(kStarIndexEntries) + " entries of 4 bytes). " + kInstallCatalogueAgain;
}

// Entry `entry` (from 1) of a zone index as the message names it.
std::string ZoneIndexEntryName(int64_t entry) {
  const int64_t row = (entry - 1) / kStarIndexRowLength, k = (entry - 1) % kStarIndexRowLength;
  return "entry " + std::to_string(entry) + " (row " + std::to_string(row) + ", " + std::to_string(k) + " degrees)";
}

std::string PointsPastEnd(const fs::path& index, int64_t entry, int64_t value, const std::string& catalogue,
                          int64_t records) {
  return "The index file " + DisplayName(index) + " is damaged: " + ZoneIndexEntryName(entry) +
         " points to record " + std::to_string(value) + ", outside the star catalogue " + catalogue + " (" +
         std::to_string(records) + " records). " + kInstallCatalogueAgain;
}

std::string RunsBackwards(const fs::path& index, int64_t entry, int64_t value, int64_t before, int64_t beforeValue) {
  return "The index file " + DisplayName(index) + " is damaged: " + ZoneIndexEntryName(entry) +
         " points to record " + std::to_string(value) + ", before record " + std::to_string(beforeValue) + " of " +
         ZoneIndexEntryName(before) + " ahead of it: an index never runs backwards. " + kInstallCatalogueAgain;
}

// Opens a fixed-record file for reading (`watched`, for one read in pieces while it stays
// open: RecordFile::WatchForChanges). Returns false with `missing` set when it does not
// exist, or with a damaged-file message when its length is not whole records.
bool OpenRecords(RecordFile& f, const fs::path& path, size_t length, const char* what, bool& missing,
                 std::string& error, bool watched = false) {
  missing = false;
  if (!f.Open(path, length) || (watched && !f.WatchForChanges())) {
    f.Close();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
      missing = true;
      error.clear();
      return false;
    }
    error = std::string("The ") + what + " " + DisplayName(path) + " cannot be opened.";
    return false;
  }
  if (f.OpenedState().stamp.size % static_cast<long long>(length) != 0) {
    error = std::string("The ") + what + " " + DisplayName(path) + " is damaged: its length (" +
            std::to_string(f.FileLength()) + " bytes) is not a whole number of " + std::to_string(length) +
            "-byte records. " + kInstallCatalogueAgain;
    f.Close();
    return false;
  }
  return true;
}

int64_t RAUnitsFrom0(const StarRecord& s) { return int64_t{s.RA} + 180 * kUnitsPerDegree; }

// True when `star` lies before the stars that entry (row, k) begins: in an earlier row, or
// in that row below k degrees of right ascension. The order of the records and of the
// index entries (BuildStarZoneIndex) is this one.
bool BeforeZone(const StarRecord& star, int64_t row, int64_t k) {
  const int starRow = StarRowOf(star);
  return starRow < row || (starRow == row && RAUnitsFrom0(star) < k * kUnitsPerDegree);
}

std::string ZoneDamage(const fs::path& index, int64_t entry, int64_t value, const fs::path& stars, int64_t record,
                       const StarRecord& star) {
  const int64_t row = (entry - 1) / kStarIndexRowLength, k = (entry - 1) % kStarIndexRowLength;
  const std::string place = "a star of row " + std::to_string(StarRowOf(star)) + " at " +
                            FormatFixed(static_cast<double>(RAUnitsFrom0(star)) / kUnitsPerDegree, 4) +
                            " degrees of right ascension";
  const std::string zone = " (row " + std::to_string(row) + " from " + std::to_string(k) + " degrees on)";
  std::string text = "The index file " + DisplayName(index) + " is damaged: " + ZoneIndexEntryName(entry) +
                     " points to record " + std::to_string(value) + " of " + DisplayName(stars);
  if (record == value)
    text += ", " + place + ", which lies before the stars of that entry" + zone + ".";
  else
    text += ", but record " + std::to_string(record) + " before it holds " + place +
            ", one of the stars of that entry" + zone + ", which would be left out.";
  return text + " " + kInstallCatalogueAgain;
}

// The checked indexes kept for FindCheckedIndex: every zone index of the program folder
// (three catalogues and some thirty PPM zones), and a few more; the one kept last at the end.
struct CheckedIndex {
  fs::path index, data;
  std::string indexBytes;
  FileState state;  // the index file's before its bytes were read
  double readAt = 0;
  FileStamp dataStamp;
  std::shared_ptr<const std::vector<int32_t>> entries;
};
constexpr size_t kCheckedIndexesKept = 40;
struct CheckedIndexes {
  std::mutex mutex;
  std::vector<CheckedIndex> kept;
};
CheckedIndexes& Checked() {
  static CheckedIndexes checked;
  return checked;
}

}  // namespace

std::shared_ptr<const std::vector<int32_t>> FindSettledIndex(const fs::path& index, const FileState& state,
                                                             const fs::path& data, const FileStamp& dataStamp) {
  if (!state.stamp.exists) return nullptr;
  CheckedIndexes& checked = Checked();
  std::lock_guard<std::mutex> lock(checked.mutex);
  for (const CheckedIndex& c : checked.kept)
    if (c.state == state && c.dataStamp == dataStamp && c.index == index && c.data == data &&
        ChangesShowAfter(state, c.readAt))
      return c.entries;
  return nullptr;
}

std::shared_ptr<const std::vector<int32_t>> FindCheckedIndex(const fs::path& index, std::string_view indexBytes,
                                                             const FileState& state, double readAt,
                                                             const fs::path& data, const FileStamp& dataStamp) {
  CheckedIndexes& checked = Checked();
  std::lock_guard<std::mutex> lock(checked.mutex);
  for (CheckedIndex& c : checked.kept)
    if (c.dataStamp == dataStamp && c.index == index && c.data == data && c.indexBytes == indexBytes) {
      c.state = state;  // the same bytes under another stamp: served from it from now on
      c.readAt = readAt;
      return c.entries;
    }
  return nullptr;
}

void KeepCheckedIndex(const fs::path& index, std::string indexBytes, const FileState& state, double readAt,
                      const fs::path& data, const FileStamp& dataStamp,
                      std::shared_ptr<const std::vector<int32_t>> entries) {
  CheckedIndexes& checked = Checked();
  std::lock_guard<std::mutex> lock(checked.mutex);
  std::erase_if(checked.kept, [&](const CheckedIndex& c) { return c.index == index && c.data == data; });
  if (checked.kept.size() >= kCheckedIndexesKept) checked.kept.erase(checked.kept.begin());
  checked.kept.push_back({index, data, std::move(indexBytes), state, readAt, dataStamp, std::move(entries)});
}

namespace {

int FloorDegrees(int32_t units) {
  // floor(units / 10^7) in whole numbers, exactly.
  int64_t u = units;
  return static_cast<int>(u >= 0 ? u / kUnitsPerDegree : -((-u + kUnitsPerDegree - 1) / kUnitsPerDegree));
}

}  // namespace

StarKind KindOfStar(uint8_t flags) {
  if (flags == kUCAC2Flag) return StarKind::UCAC2;
  if (flags >= 1 && flags <= 6) return StarKind::OtherCatalogue;
  if (flags >= 8) return StarKind::Tycho2;
  return StarKind::Unused;
}

void StarRecord::ToBytes(unsigned char* p) const {
  PutInt32LE(p, RA);
  PutFloatLE(p + 4, PMRA);
  PutInt32LE(p + 8, Dec);
  PutFloatLE(p + 12, PMDec);
  PutInt16LE(p + 16, Parallax);
  PutInt16LE(p + 18, MagV);
  PutInt16LE(p + 20, MagB);
  p[22] = Flags;
  PutInt32LE(p + 23, StarNumber);
}

int32_t StarRecord::EncodeRA(double raDegrees) {
  int64_t units = std::llround((raDegrees - 180.0) * kUnitsPerDegree);
  if (units >= 180 * kUnitsPerDegree) units -= 360 * kUnitsPerDegree;
  if (units < -180 * kUnitsPerDegree) units += 360 * kUnitsPerDegree;
  return static_cast<int32_t>(units);
}

int32_t StarRecord::EncodeDec(double decDegrees) {
  return static_cast<int32_t>(std::llround(decDegrees * kUnitsPerDegree));
}

bool operator==(const StarRecord& a, const StarRecord& b) {
  return a.RA == b.RA && a.PMRA == b.PMRA && a.Dec == b.Dec && a.PMDec == b.PMDec && a.Parallax == b.Parallax &&
         a.MagV == b.MagV && a.MagB == b.MagB && a.Flags == b.Flags && a.StarNumber == b.StarNumber;
}

// ---- What a star record can hold -----------------------------------------------------

bool StarPMRAWithinLimit(const StarRecord& s) {
  // |PMRA| cos(Dec) on the sky; false for a motion that is no number.
  const double c = std::cos(s.Dec / double{kUnitsPerDegree} / 57.2957795130825);
  return std::fabs(double{s.PMRA}) * c <= kStarProperMotionLimit;
}

std::string DamagedRecordField(const fs::path& file, int64_t record, std::span<const RecordField> fields) {
  const std::string where = DisplayName(file) + ", record " + std::to_string(record);
  for (const RecordField& f : fields) {
    if (f.value >= f.lo && f.value <= f.hi) continue;  // false for NaN
    const std::string text = ShortNumberText(f.value);
    return DamagedFieldMessage(where, f.name, text, NumberFieldFault(text, f.lo, f.hi));
  }
  return where + " is damaged.";
}

std::string DamagedStarRecord(const fs::path& file, int64_t record, const StarRecord& s) {
  const double dec = s.Dec / double{kUnitsPerDegree};
  const double cosDec = std::cos(std::clamp(dec, -90.0, 90.0) / 57.2957795130825);
  const double pmRALimit = kStarProperMotionLimit / std::max(cosDec, 1e-9);
  const StarIdentifierRule& id = kStarIdentifierRules[s.Flags];
  const RecordField fields[] = {
      {"RA (degrees)", s.RADegrees(), 0, 360},
      {"Dec (degrees)", dec, -90, 90},
      {"PMRA (arcseconds a year)", s.PMRA, -pmRALimit, pmRALimit},
      {"PMDec (arcseconds a year)", s.PMDec, -kStarProperMotionLimit, kStarProperMotionLimit},
      {"Parallax (arcseconds)", s.Parallax / 10000.0, kLowestStarParallax / 10000.0, kHighestStarParallax / 10000.0},
      {"MagV", s.MagV / 100.0, kBrightestStarMagnitude / 100.0, kFaintestStarMagnitude / 100.0},
      {"MagB", s.MagB / 100.0, kBrightestStarMagnitude / 100.0, kFaintestStarMagnitude / 100.0},
      {"StarNumber", static_cast<double>(s.StarNumber), static_cast<double>(id.lo), static_cast<double>(id.hi)},
  };
  // The place, motions and magnitudes first; then the kind of star, then its number.
  const std::span<const RecordField> measured(fields, std::size(fields) - 1);
  const bool measuredSound = std::all_of(measured.begin(), measured.end(),
                                         [](const RecordField& f) { return f.value >= f.lo && f.value <= f.hi; });
  if (measuredSound && !id.defined)
    return DamagedFieldMessage(DisplayName(file) + ", record " + std::to_string(record), "Flags",
                               std::to_string(s.Flags),
                               "is no kind of star the catalogue defines (1 to 6, 130, or from 8 with bit 3 set for "
                               "a Tycho-2 star)");
  return DamagedRecordField(file, record, measuredSound ? std::span<const RecordField>(fields) : measured);
}

std::string DamagedStarsMessage(const std::vector<std::string>& records, std::string_view what) {
  if (records.empty()) return {};
  const size_t n = records.size();
  return std::to_string(n) + (n == 1 ? " damaged star record was" : " damaged star records were") + " left out of " +
         std::string(what) + ":" + ListedLines(records) + "\n" + kInstallCatalogueAgain;
}

int StarRow(double decDegrees) { return 89 - static_cast<int>(std::floor(decDegrees)); }

int StarRowOf(const StarRecord& star) {
  int row = 89 - FloorDegrees(star.Dec);
  return std::clamp(row, 0, kStarIndexRows - 1);
}

// ---- StarCatalogue -------------------------------------------------------------------

bool StarCatalogue::Fail(std::string message) const {
  error_ = std::move(message);
  return false;
}

bool StarCatalogue::Open(const fs::path& stars, const fs::path& index) {
  Close();
  if (!OpenRecords(stars_, stars, kStarRecordLength, "star catalogue file", missing_, error_, true)) {
    if (missing_) error_ = "The star catalogue file " + DisplayName(stars) + " was not found.";
    return false;
  }
  // The catalogue as its index is checked against, taken before it is read: a file
  // replaced meanwhile is checked again at the next opening.
  const FileStamp starsStamp = index.empty() ? FileStamp{} : stars_.WatchedState().stamp;
  count_ = stars_.RecordCount();
  if (!index.empty() && !ReadZoneIndex(index, starsStamp)) {
    Close();
    return false;
  }
  return true;
}

bool StarCatalogue::ReadZoneIndex(const fs::path& index, const FileStamp& starsStamp) {
  const double readAt = FileClockNow();
  const FileState state = StateOf(index);
  if (!state.stamp.exists) {
    missing_ = true;
    return Fail("The index file " + DisplayName(index) + " was not found.");
  }
  if (auto settled = FindSettledIndex(index, state, stars_.Path(), starsStamp)) {
    index_ = std::move(settled);
    return true;
  }
  RecordFile f;
  if (!f.Open(index, kStarIndexEntryLength)) return Fail("The index file " + DisplayName(index) + " cannot be opened.");
  const uint64_t want = static_cast<uint64_t>(kStarIndexEntries) * kStarIndexEntryLength;
  if (f.FileLength() != want) return Fail(IndexLengthWrong(index, f.FileLength()));
  std::string bytes(static_cast<size_t>(want), '\0');
  if (!f.ReadSpan(1, kStarIndexEntries, bytes.data()))
    return Fail("The index file " + DisplayName(index) + " cannot be read.");
  f.Close();
  if (auto checked = FindCheckedIndex(index, bytes, state, readAt, stars_.Path(), starsStamp)) {
    index_ = std::move(checked);
    return true;
  }
  auto entries = std::make_shared<std::vector<int32_t>>(static_cast<size_t>(kStarIndexEntries));
  // Every entry a record of the catalogue or one past its last, and none before the entry
  // ahead of it: the rows follow each other and the degrees of a row ascend. No index holds
  // an entry of 0: the first record is record 1, and an empty row's entries hold the first
  // record of the next row. Zeros there are bytes overwritten: read as record 1 they would
  // end a span before its stars.
  const int64_t count = RecordCount();
  int64_t last = 0;  // the entry that holds the highest record so far, and its value
  int32_t lastValue = 0;
  for (int64_t i = 0; i < kStarIndexEntries; ++i) {
    const int32_t v = GetInt32LE(reinterpret_cast<const unsigned char*>(bytes.data()) + i * kStarIndexEntryLength);
    (*entries)[static_cast<size_t>(i)] = v;
    if (v < 1 || v > count + 1) return Fail(PointsPastEnd(index, i + 1, v, DisplayName(stars_.Path()), count));
    if (v < lastValue) return Fail(RunsBackwards(index, i + 1, v, last, lastValue));
    if (v > lastValue) {
      last = i + 1;
      lastValue = v;
    }
  }
  // Each entry begins the stars of its row from its degree on (where the row has none, the
  // first of a later row): the record it points to lies there or later, the record before
  // it earlier. An entry that points elsewhere would have its stars left out, or read with
  // those of another zone. A damaged record is not judged here: the readers that meet it
  // name it. The entries ascend: the records are read in spans of some thousands, each
  // serving the entries that point into it.
  constexpr int64_t kSpan = 4096;
  std::vector<unsigned char> span(static_cast<size_t>(kSpan) * kStarRecordLength);
  int64_t spanFirst = 0, spanLast = -1;  // the records in `span`
  const auto sound = [&](int64_t n) -> std::optional<StarRecord> {
    if (n < 1 || n > count) return std::nullopt;
    const StarRecord star =
        StarRecord::FromBytes(span.data() + static_cast<size_t>(n - spanFirst) * kStarRecordLength);
    if (!IsSoundStar(star)) return std::nullopt;
    return star;
  };
  int32_t held = 0;  // the value whose records `at` and `before` hold
  std::optional<StarRecord> at, before;
  for (int64_t i = 0; i < kStarIndexEntries; ++i) {
    const int32_t v = (*entries)[static_cast<size_t>(i)];
    if (v != held) {
      if (v - 1 < spanFirst || v > spanLast) {
        spanFirst = v - 1;
        spanLast = spanFirst + kSpan - 1;
        if (!stars_.ReadSpan(spanFirst, kSpan, span.data())) return Fail(CannotRead());
      }
      before = sound(int64_t{v} - 1);
      at = sound(v);
      held = v;
    }
    const int64_t row = i / kStarIndexRowLength, k = i % kStarIndexRowLength;
    if (at && BeforeZone(*at, row, k))
      return Fail(ZoneDamage(index, i + 1, v, stars_.Path(), v, *at));
    if (before && !BeforeZone(*before, row, k))
      return Fail(ZoneDamage(index, i + 1, v, stars_.Path(), int64_t{v} - 1, *before));
  }
  index_ = entries;
  KeepCheckedIndex(index, std::move(bytes), state, readAt, stars_.Path(), starsStamp, std::move(entries));
  return true;
}

bool StarCatalogue::Open(const StarCatalogueFiles& files, bool withIndex) {
  return Open(ResolvePath(files.Stars), withIndex ? ResolvePath(files.Index) : fs::path{});
}

void StarCatalogue::Close() {
  count_ = 0;
  stars_.Close();
  index_.reset();
}

std::optional<int32_t> StarCatalogue::StarIndexEntryAt(int64_t number) const {
  if (!index_) {
    Fail("The star catalogue " + DisplayName(stars_.Path()) + " was opened without its index.");
    return std::nullopt;
  }
  return IndexEntryFrom(*index_, number);
}

std::string CannotReadMessage(std::string_view what, const RecordFile& file) {
  return std::string(what) + " " + DisplayName(file.Path()) +
         (file.ChangedSinceWatched() ? " has changed since it was opened: " + file.WatchedChange() +
                                           ". Try again when it is complete."
                                     : std::string(" cannot be read."));
}

std::string StarCatalogue::CannotRead() const { return CannotReadMessage("The star catalogue file", stars_); }

std::optional<StarRecord> StarCatalogue::ReadStar(int64_t n) const {
  unsigned char b[kStarRecordLength];
  if (!stars_.Read(n, b)) {
    Fail(CannotRead());
    return std::nullopt;
  }
  return StarRecord::FromBytes(b);
}

bool StarCatalogue::ReadRecordBytes(int64_t first, int64_t count, unsigned char* out, std::string& error) const {
  if (stars_.ReadSpan(first, count, out)) return true;
  error = CannotRead();
  return false;
}

bool StarCatalogue::ReadStars(int64_t first, int64_t last, std::vector<StarRecord>& out) const {
  out.clear();
  if (first < 1) first = 1;
  last = std::min(last, RecordCount());
  if (last < first) return true;
  const int64_t n = last - first + 1;
  std::vector<unsigned char> buf(static_cast<size_t>(n) * kStarRecordLength);
  if (!stars_.ReadSpan(first, n, buf.data())) return Fail(CannotRead());
  out.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) out.push_back(StarRecord::FromBytes(buf.data() + i * kStarRecordLength));
  return true;
}

bool StarCatalogue::ReadSoundStars(int64_t first, int64_t last, std::vector<StarRecord>& out,
                                   std::vector<std::string>& damaged) const {
  if (!ReadStars(first, last, out)) return false;
  const int64_t from = std::max<int64_t>(first, 1);
  size_t kept = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (IsSoundStar(out[i]))
      out[kept++] = out[i];
    else
      damaged.push_back(DamagedStarRecord(stars_.Path(), from + static_cast<int64_t>(i), out[i]));
  }
  out.resize(kept);
  return true;
}

bool StarCatalogue::ReadRowSpan(int row, int k0, int k1, std::vector<StarRecord>& out) const {
  out.clear();
  auto start = StarIndexEntry(row, k0);
  if (!start) return false;
  auto end = StarIndexEntry(row, k1);
  if (!end) return false;
  return ReadStars(*start, *end, out);
}

// ---- Number and region indexes -------------------------------------------------------

std::optional<int32_t> HipparcosRecord(const fs::path& indexFile, int32_t hip, int64_t catalogueRecords,
                                       std::string& error) {
  RecordFile f;
  bool missing = false;
  if (!OpenRecords(f, indexFile, kHipparcosIndexEntryLength, "Hipparcos index file", missing, error))
    return std::nullopt;
  if (hip < 1) return 0;
  unsigned char b[4];
  if (!f.Read(hip, b)) {
    error = "The Hipparcos index file " + DisplayName(indexFile) + " cannot be read.";
    return std::nullopt;
  }
  const int32_t r = GetInt32LE(b);
  if (r < 1) return 0;  // the catalogue holds no such star
  if (r > catalogueRecords) {
    error = "The Hipparcos index file " + DisplayName(indexFile) + " is damaged: HIP " + std::to_string(hip) +
            " points to record " + std::to_string(r) + ", outside the star catalogue (" +
            std::to_string(catalogueRecords) + " records). " + kInstallCatalogueAgain;
    return std::nullopt;
  }
  return r;
}

namespace {

NumberedStar Failed(std::string message) {
  NumberedStar r;
  r.outcome = NumberedStar::Outcome::Failed;
  r.message = std::move(message);
  return r;
}

// A number index that could not be read: missing (nothing found, nothing to say) or
// damaged (`error`).
NumberedStar IndexUnread(const std::string& error) {
  if (!error.empty()) return Failed(error);
  NumberedStar r;
  r.outcome = NumberedStar::Outcome::IndexMissing;
  return r;
}

// The star of `record` found for a number: sound, or the lookup fails naming it.
NumberedStar FoundStar(const StarCatalogue& catalogue, int64_t record, const StarRecord& star) {
  if (!IsSoundStar(star))
    return Failed(DamagedStarRecord(catalogue.StarsPath(), record, star) + "\n" + kInstallCatalogueAgain);
  NumberedStar r;
  r.outcome = NumberedStar::Outcome::Found;
  r.star = star;
  r.record = record;
  return r;
}

}  // namespace

NumberedStar FindHipparcosStar(const StarCatalogue& catalogue, const fs::path& indexFile, int32_t hip) {
  std::string error;
  const auto record = HipparcosRecord(indexFile, hip, catalogue.RecordCount(), error);
  if (!record) return IndexUnread(error);
  if (*record < 1) return {};
  const auto star = catalogue.ReadStar(*record);
  if (!star) return Failed(catalogue.error());
  // A Hipparcos record must be the star asked for: one of another number is damage, not a
  // star to show in its place. A record of another kind (the star under its Tycho-2 or
  // other identifier) carries no Hipparcos number to compare.
  if (star->Flags == 2 && star->StarNumber != hip)
    return Failed("The Hipparcos index file " + DisplayName(indexFile) + " is damaged: HIP " + std::to_string(hip) +
                  " points to record " + std::to_string(*record) + " of " + DisplayName(catalogue.StarsPath()) +
                  ", which holds HIP " + std::to_string(star->StarNumber) + ". " + kInstallCatalogueAgain);
  return FoundStar(catalogue, *record, *star);
}

GscFieldRecord GscFieldRecord::FromBytes(const unsigned char* p) {
  return {GetFloatLE(p), GetFloatLE(p + 4), GetFloatLE(p + 8), GetFloatLE(p + 12)};
}

void GscFieldRecord::ToBytes(unsigned char* p) const {
  PutFloatLE(p, RAMin);
  PutFloatLE(p + 4, RAMax);
  PutFloatLE(p + 8, DecNorth);
  PutFloatLE(p + 12, DecSouth);
}

std::optional<GscFieldRecord> ReadGscField(const fs::path& file, int region, std::string& error) {
  RecordFile f;
  bool missing = false;
  if (!OpenRecords(f, file, kGscFieldRecordLength, "region file", missing, error)) return std::nullopt;
  unsigned char b[kGscFieldRecordLength];
  if (!f.Read(region, b)) {
    error = "The region file " + DisplayName(file) + " cannot be read.";
    return std::nullopt;
  }
  return GscFieldRecord::FromBytes(b);
}

std::optional<std::vector<RecordRange>> TychoRegionRanges(const fs::path& gscFieldsFile,
                                                          const StarCatalogue& catalogue, int region,
                                                          std::string& error) {
  auto field = ReadGscField(gscFieldsFile, region, error);
  if (!field) return std::nullopt;
  // Declinations outside the sphere (or no numbers at all) would give rows far outside
  // the index, right ascensions outside the circle entry numbers far past it.
  // Bounds that run backwards span nothing, and so do equal ones: no region lacks an
  // extent (a zeroed record would search no band, and find none of its stars).
  auto within = [](float v, float lo, float hi) { return v >= lo && v <= hi; };  // false for NaN
  if (!within(field->DecNorth, -90, 90) || !within(field->DecSouth, -90, field->DecNorth) ||
      !within(field->RAMin, 0, 360) || !within(field->RAMax, field->RAMin, 360) ||
      field->DecSouth == field->DecNorth || field->RAMax == field->RAMin) {
    auto shown = [](float v) { return std::isfinite(v) ? FormatFixed(v, 2) : std::string("(no number)"); };
    error = "The region file " + DisplayName(gscFieldsFile) + " is damaged: region " + std::to_string(region) +
            " spans right ascension " + shown(field->RAMin) + " to " + shown(field->RAMax) + " and declination " +
            shown(field->DecSouth) + " to " + shown(field->DecNorth) + " degrees, which is no part of the sky. " +
            kInstallCatalogueAgain;
    return std::nullopt;
  }
  std::vector<RecordRange> ranges;
  const int north = static_cast<int>(std::floor(field->DecNorth - 0.01));
  const int south = static_cast<int>(std::floor(field->DecSouth + 0.01));
  for (int b = north; b >= south; --b) {
    const int row = 89 - b;
    const double base = static_cast<double>(row) * kStarIndexRowLength + 1;
    const auto startNumber = static_cast<int64_t>(RoundHalfEven(base + (field->RAMin - 1)));
    const auto endNumber = static_cast<int64_t>(RoundHalfEven(base + (field->RAMax + 1)));
    auto start = catalogue.StarIndexEntryAt(startNumber);
    auto end = start ? catalogue.StarIndexEntryAt(endNumber) : std::nullopt;
    if (!start || !end) {
      error = catalogue.error();
      return std::nullopt;
    }
    ranges.push_back({*start, *end});
  }
  return ranges;
}

UCAC2IndexRecord UCAC2IndexRecord::FromBytes(const unsigned char* p) {
  return {GetInt32LE(p), GetInt32LE(p + 4), GetInt32LE(p + 8)};
}

void UCAC2IndexRecord::ToBytes(unsigned char* p) const {
  PutInt32LE(p, Key);
  PutInt32LE(p + 4, FirstRecord);
  PutInt32LE(p + 8, LastRecord);
}

std::optional<RecordRange> UCAC2RecordRange(const fs::path& indexFile, int32_t n, int64_t catalogueRecords,
                                            std::string& error) {
  RecordFile f;
  bool missing = false;
  // Read in pieces: each the file's as it was opened, or the lookup fails.
  if (!OpenRecords(f, indexFile, kUCAC2IndexRecordLength, "UCAC2 index file", missing, error, true))
    return std::nullopt;
  RecordRange held{1, 1};
  const int64_t count = f.RecordCount();
  auto damaged = [&](int64_t record, const std::string& what) {
    error = "The UCAC2 index file " + DisplayName(indexFile) + " is damaged: record " + std::to_string(record) + " " +
            what + ". " + kInstallCatalogueAgain;
    return std::nullopt;
  };
  int32_t lastKey = std::numeric_limits<int32_t>::min();
  constexpr int64_t kChunk = 4096;
  std::vector<unsigned char> buf(kChunk * kUCAC2IndexRecordLength);
  for (int64_t first = 1; first <= count; first += kChunk) {
    const int64_t m = std::min(kChunk, count - first + 1);
    if (!f.ReadSpan(first, m, buf.data())) {
      error = CannotReadMessage("The UCAC2 index file", f);
      return std::nullopt;
    }
    for (int64_t i = 0; i < m; ++i) {
      const auto rec = UCAC2IndexRecord::FromBytes(buf.data() + i * kUCAC2IndexRecordLength);
      if (rec.Key < lastKey)
        return damaged(first + i, "holds key " + std::to_string(rec.Key) + ", below the key " +
                                      std::to_string(lastKey) + " before it: the keys run backwards");
      lastKey = rec.Key;
      if (rec.Key >= n) return held;
      if (rec.FirstRecord != held.First) {
        const std::string names = "names catalogue records " + std::to_string(rec.FirstRecord) + " to " +
                                  std::to_string(rec.LastRecord);
        if (rec.FirstRecord < 1 || rec.LastRecord > catalogueRecords)
          return damaged(first + i, names + ", outside the star catalogue (" + std::to_string(catalogueRecords) +
                                        " records)");
        if (rec.LastRecord < rec.FirstRecord) return damaged(first + i, names + ", a range that runs backwards");
        held = {rec.FirstRecord, rec.LastRecord};
      }
    }
  }
  return held;
}

NumberedStar FindUCAC2Star(const StarCatalogue& catalogue, const fs::path& indexFile, int32_t n) {
  std::string error;
  const auto range = UCAC2RecordRange(indexFile, n, catalogue.RecordCount(), error);
  if (!range) return IndexUnread(error);
  std::vector<StarRecord> stars;
  if (!catalogue.ReadStars(range->First, range->Last, stars)) return Failed(catalogue.error());
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i].Flags == kUCAC2Flag && stars[i].StarNumber == n)
      return FoundStar(catalogue, std::max<int64_t>(range->First, 1) + static_cast<int64_t>(i), stars[i]);
  return {};
}

// ---- Writers -------------------------------------------------------------------------

namespace {
bool CatalogueOrder(const StarRecord& a, const StarRecord& b) {
  const int ra = StarRowOf(a), rb = StarRowOf(b);
  if (ra != rb) return ra < rb;
  return a.RA < b.RA;
}
}  // namespace

void SortStarsForCatalogue(std::vector<StarRecord>& stars) {
  std::stable_sort(stars.begin(), stars.end(), CatalogueOrder);
}

std::vector<int32_t> BuildStarZoneIndex(const std::vector<StarRecord>& sortedStars) {
  std::vector<int32_t> index(static_cast<size_t>(kStarIndexEntries));
  size_t p = 0;  // 0-based position of the next record
  for (int row = 0; row < kStarIndexRows; ++row) {
    size_t rowEnd = p;
    while (rowEnd < sortedStars.size() && StarRowOf(sortedStars[rowEnd]) == row) ++rowEnd;
    size_t q = p;
    for (int k = 0; k < kStarIndexRowLength; ++k) {
      while (q < rowEnd && RAUnitsFrom0(sortedStars[q]) < int64_t{k} * kUnitsPerDegree) ++q;
      index[static_cast<size_t>(row) * kStarIndexRowLength + k] = static_cast<int32_t>(q + 1);
    }
    p = rowEnd;
  }
  return index;
}

bool WriteStarCatalogue(const fs::path& starsFile, const fs::path& indexFile,
                        const std::vector<StarRecord>& sortedStars, std::string* error) {
  if (!std::is_sorted(sortedStars.begin(), sortedStars.end(), CatalogueOrder)) {
    if (error) *error = "The stars are not in catalogue order.";
    return false;
  }
  std::string bytes(sortedStars.size() * kStarRecordLength, '\0');
  for (size_t i = 0; i < sortedStars.size(); ++i)
    sortedStars[i].ToBytes(reinterpret_cast<unsigned char*>(bytes.data()) + i * kStarRecordLength);
  if (!WriteFileAtomically(starsFile, bytes, error)) return false;
  return WriteInt32File(indexFile, BuildStarZoneIndex(sortedStars), error);
}

bool WriteInt32File(const fs::path& file, const std::vector<int32_t>& values, std::string* error) {
  std::string bytes(values.size() * 4, '\0');
  for (size_t i = 0; i < values.size(); ++i)
    PutInt32LE(reinterpret_cast<unsigned char*>(bytes.data()) + i * 4, values[i]);
  return WriteFileAtomically(file, bytes, error);
}

}  // namespace tarven
