#include "search/star_sources.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "common/text.h"
#include "components/ppm_catalogue.h"
#include "search/search_helpers.h"

namespace tarven {

namespace {

constexpr double kDeg = kSearchDegreesPerRadian;
constexpr double kTwoPi = kSearchTwoPi;
// A star on a whole degree of right ascension or declination may be filed on either side
// of it: the degrees and rows about the sides of a day's box are taken this much wider.
constexpr double kHair = 1e-9;

// The entry of a pass bound among the four a row or zone gives.
int32_t BoundEntry(RowPass::Bound b, int32_t e0, int32_t e1, int32_t e2, int32_t e3) {
  switch (b) {
    case RowPass::Bound::E0: return e0;
    case RowPass::Bound::E1: return e1;
    case RowPass::Bound::E2: return e2;
    default: return e3;
  }
}

// The damaged records of the files a search reads, shared by the sources of its threads:
// a record is noted once however often the days read it.
class DamagedRecordList {
 public:
  template <typename Describe>
  void Note(const fs::path& file, int64_t record, Describe describe) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto key = std::make_pair(file.string(), record);
    if (lines_.find(key) == lines_.end()) lines_.emplace(std::move(key), describe());
  }
  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> lines;
    for (const auto& [key, line] : lines_) lines.push_back(line);
    return lines;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int64_t>, std::string> lines_;  // in file and record order
};

}  // namespace

std::string DamagedStarsNotice(const StarSource& stars) {
  return DamagedStarsMessage(stars.DamagedRecords(), "the search");
}

bool BoxRoundTheSky(double raLo, double raHi, double margin) {
  return !((raHi - raLo + 2 * margin) * kDeg < 357);
}

void RowScanDegrees(double raLo, double raHi, int& k0, int& k1, double margin) {
  if (BoxRoundTheSky(raLo, raHi, margin)) {
    k0 = 0;
    k1 = 360;
    return;
  }
  k0 = static_cast<int>(std::floor(std::min(raLo * kDeg - 0.02, (raLo - margin) * kDeg - kHair)));
  if (k0 < 0) k0 += 360;
  k1 = static_cast<int>(std::max(std::floor(raHi * kDeg + 0.99), std::floor((raHi + margin) * kDeg + kHair) + 1));
  if (k1 > 360) k1 -= 360;
}

int ChooseRowPasses(int k0, int k1, int32_t e1, int32_t e2, double raHi, RowPass (&passes)[2]) {
  using B = RowPass::Bound;
  if (k0 > 360) {
    passes[0] = {B::E0, B::E2, kTwoPi};
    return 1;
  }
  if (e1 < e2 || (e1 == e2 && k0 <= k1)) {
    passes[0] = {B::E1, B::E2, 0};
    return 1;
  }
  if (raHi >= kTwoPi) {
    passes[0] = {B::E0, B::E2, kTwoPi};
    passes[1] = {B::E1, B::E3, 0};
  } else {
    passes[0] = {B::E0, B::E2, 0};
    passes[1] = {B::E1, B::E3, -kTwoPi};
  }
  return 2;
}

// ---- Tycho-2-format catalogues -------------------------------------------------------------

namespace {

// The catalogue's records in chunks, each read from the file when a thread of the search
// first needs it and kept for every thread until the search ends: a part of the sky that
// several asteroids, or several days, pass over is read once. What is kept is at most the
// catalogue, and only the parts the search's paths cross.
class CatalogueChunks {
 public:
  static constexpr int64_t kChunkRecords = 256;  // 6,912 bytes

  explicit CatalogueChunks(int64_t records)
      : slots_(static_cast<size_t>(std::max<int64_t>(0, records + kChunkRecords - 1) / kChunkRecords)) {}
  CatalogueChunks(const CatalogueChunks&) = delete;
  CatalogueChunks& operator=(const CatalogueChunks&) = delete;
  ~CatalogueChunks() {
    for (auto& slot : slots_) delete[] slot.load();
  }

  // The records of chunk `number` (of those the catalogue held when the chunks were made),
  // read when no thread has read them yet; nullptr, with the reader's message, when they
  // cannot be read.
  const unsigned char* Get(const StarCatalogue& catalogue, int64_t number, std::string& error) {
    std::atomic<unsigned char*>& slot = slots_.at(static_cast<size_t>(number));
    if (unsigned char* kept = slot.load(std::memory_order_acquire)) return kept;
    const int64_t first = number * kChunkRecords + 1;
    const int64_t count = std::min(kChunkRecords, catalogue.RecordCount() - first + 1);
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[static_cast<size_t>(count) * kStarRecordLength]);
    if (!catalogue.ReadRecordBytes(first, count, bytes.get(), error)) return nullptr;
    unsigned char* none = nullptr;
    if (slot.compare_exchange_strong(none, bytes.get(), std::memory_order_acq_rel)) return bytes.release();
    return none;  // another thread read the same chunk meanwhile
  }

 private:
  std::vector<std::atomic<unsigned char*>> slots_;
};

class CatalogueSource : public StarSource {
 public:
  // Reads the catalogue `catalogue`, opened once for the search and read by every thread's
  // source at once.
  CatalogueSource(std::shared_ptr<const StarCatalogue> catalogue, std::shared_ptr<CatalogueChunks> chunks,
                  std::shared_ptr<DamagedRecordList> damaged)
      : chunks_(std::move(chunks)),
        index_(catalogue->Index()),
        catalogue_(std::move(catalogue)),
        damaged_(std::move(damaged)) {}

  bool ScanWindow(const DayWindow& w, const std::function<bool(const ScanStar&)>& visit, int64_t& starsRead,
                  std::string& error) override {
    // Rows of the zone index the day's declinations cross, half a degree wider on either
    // side, and every row the box of the star test reaches (a path near a pole takes the
    // first or last row).
    const int rowFirst = std::clamp(std::min(static_cast<int>(RoundHalfEven(90 - w.decHi * kDeg - 1)),
                                             StarRow((w.decHi + w.decMargin) * kDeg + kHair)),
                                    0, kStarIndexRows - 1);
    const int rowLast = std::clamp(std::max(static_cast<int>(RoundHalfEven(90 - w.decLo * kDeg)),
                                            StarRow((w.decLo - w.decMargin) * kDeg - kHair)),
                                   0, kStarIndexRows - 1);
    int k0 = 0, k1 = 0;
    RowScanDegrees(w.raLo, w.raHi, k0, k1, w.raMargin);
    // A pass ends with the record its last index entry names, which may be the first of
    // the next row, read again by that row's pass: the passes of one offset read their
    // records in ascending order, each once. A record read by a pass of another offset
    // (the first star of a row, read at the end of the row before in a pass across 0h)
    // is read again with the offset of its own pass.
    int32_t lastRead[3] = {0, 0, 0};  // by offset: -2 pi, 0, 2 pi
    auto offsetIndex = [](double offset) { return offset < 0 ? 0 : offset > 0 ? 2 : 1; };
    // The stars of each row's passes are kept for the next day, whose window mostly reads
    // the same records again: a pass takes from them the records both read, and reads
    // only the others.
    if (w.magLimit != keptMagLimit_) kept_.clear();
    keptMagLimit_ = w.magLimit;
    std::map<std::pair<int, int>, KeptPass> keep;
    const StarCatalogue& catalogue = *catalogue_;
    for (int r = rowFirst; r <= rowLast; ++r) {
      const int64_t b = int64_t{r} * kStarIndexRowLength + 1;
      auto entry = [&](int64_t number) { return StarCatalogue::IndexEntryFrom(*index_, number); };
      const int32_t e0 = entry(b), e2 = entry(b + k1), e3 = entry(b + 360);
      const int32_t e1 = k0 <= 360 ? entry(b + k0) : 0;
      RowPass passes[2];
      const int passCount = ChooseRowPasses(k0, k1, e1, e2, w.raHi + w.raMargin, passes);
      for (int p = 0; p < passCount; ++p) {
        const double h = passes[p].offset;
        int32_t& last = lastRead[offsetIndex(h)];
        const int32_t firstRecord = std::max<int32_t>({BoundEntry(passes[p].from, e0, e1, e2, e3), 1, last + 1});
        const int32_t lastRecord = BoundEntry(passes[p].to, e0, e1, e2, e3);
        if (lastRecord < firstRecord) continue;
        last = lastRecord;
        const std::pair<int, int> key{r, offsetIndex(h)};
        KeptPass pass;
        pass.first = firstRecord;
        pass.last = std::min<int64_t>(lastRecord, catalogue.RecordCount());
        const auto before = kept_.find(key);
        const KeptPass* old = before != kept_.end() ? &before->second : nullptr;
        if (old) pass.stars.reserve(old->stars.size());
        // The records from..to, those kept where the day before read them too.
        auto take = [&](int64_t from, int64_t to) {
          if (to < from) return true;
          if (old && from <= old->last && to >= old->first) {
            if (from < old->first && !Read(catalogue, from, old->first - 1, h, pass.stars, error)) return false;
            auto lo = std::lower_bound(old->stars.begin(), old->stars.end(), std::max<int64_t>(from, old->first),
                                       [](const KeptStar& k, int64_t record) { return k.record < record; });
            for (; lo != old->stars.end() && lo->record <= to; ++lo) pass.stars.push_back(*lo);
            return to <= old->last || Read(catalogue, old->last + 1, to, h, pass.stars, error);
          }
          return Read(catalogue, from, to, h, pass.stars, error);
        };
        if (!take(firstRecord, pass.last)) return false;
        starsRead += std::max<int64_t>(0, pass.last - pass.first + 1);
        for (const KeptStar& k : pass.stars)
          if (!visit(k.star)) {
            kept_.clear();
            return true;
          }
        keep[key] = std::move(pass);
      }
    }
    kept_ = std::move(keep);
    return true;
  }

  std::string Identifier(const ScanStar& star) const override { return StarIdentifierText(star.flags, star.number); }
  std::vector<std::string> DamagedRecords() const override { return damaged_->Lines(); }
  bool CatalogueChanged() const override { return catalogue_->changed(); }

 private:
  struct KeptStar {
    int64_t record;
    ScanStar star;
  };
  struct KeptPass {
    int64_t first = 0, last = -1;
    std::vector<KeptStar> stars;  // the sound stars within the magnitude limit, by record
  };
  // Reads records from..to of a pass (offset h), noting the damaged ones, and appends its
  // sound stars within the magnitude limit.
  bool Read(const StarCatalogue& catalogue, int64_t from, int64_t to, double h, std::vector<KeptStar>& into,
            std::string& error) {
    from = std::max<int64_t>(from, 1);
    to = std::min(to, catalogue.RecordCount());
    for (int64_t record = from; record <= to;) {
      const unsigned char* chunk = Chunk(catalogue, (record - 1) / kChunkRecords, error);
      if (!chunk) return false;
      const int64_t chunkFirst = (record - 1) / kChunkRecords * kChunkRecords + 1;
      const int64_t end = std::min(to, chunkFirst + kChunkRecords - 1);
      for (; record <= end; ++record) {
        const StarRecord star =
            StarRecord::FromBytes(chunk + static_cast<size_t>(record - chunkFirst) * kStarRecordLength);
        if (!IsSoundStar(star)) {
          damaged_->Note(catalogue.StarsPath(), record,
                         [&] { return DamagedStarRecord(catalogue.StarsPath(), record, star); });
          continue;
        }
        const float magV = static_cast<float>(star.MagV / 100.0);
        if (magV > keptMagLimit_) continue;
        ScanStar s;
        s.ra = (star.RA / 10000000.0 + 180) / kDeg + h;
        s.dec = star.Dec / 10000000.0 / kDeg;
        s.offset = h;
        s.pmRA = star.PMRA;
        s.pmDec = star.PMDec;
        s.parallax = static_cast<float>(star.Parallax / 10000.0 / 3600 / kDeg);
        s.magV = magV;
        s.magP = static_cast<float>(star.MagB / 100.0);
        s.number = star.StarNumber;
        s.flags = star.Flags;
        into.push_back({record, s});
      }
    }
    return true;
  }
  // The records of chunk `number` (records number x kChunkRecords + 1 on); nullptr, with
  // the message, when the file cannot be read or has changed since the search began.
  const unsigned char* Chunk(const StarCatalogue& catalogue, int64_t number, std::string& error) {
    const unsigned char* chunk = chunks_->Get(catalogue, number, error);
    if (!chunk && catalogue.changed()) error = CatalogueChangedMessage(catalogue.StarsPath(), catalogue.change());
    return chunk;
  }
  static constexpr int64_t kChunkRecords = CatalogueChunks::kChunkRecords;
  std::shared_ptr<CatalogueChunks> chunks_;

  std::shared_ptr<const std::vector<int32_t>> index_;
  std::shared_ptr<const StarCatalogue> catalogue_;
  std::shared_ptr<DamagedRecordList> damaged_;
  // The passes of the day before, by row and offset, for the magnitude limit they were read with.
  std::map<std::pair<int, int>, KeptPass> kept_;
  float keptMagLimit_ = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace

std::string CatalogueChangedMessage(const fs::path& file, const std::string& change) {
  return "The star catalogue file " + DisplayName(file) + " has changed since the search began: " + change +
         ". The search stopped; what it wrote before is kept. Search again when the catalogue is complete.";
}

StarSourceMaker CatalogueStarSource(const StarCatalogueFiles& files) {
  // The zone index is looked up four times per row and day: it is read once. The catalogue
  // is opened once for every thread: every star the search reads is the file's as the
  // search began, or the search stops.
  auto catalogue = std::make_shared<StarCatalogue>();
  if (!catalogue->Open(files)) {
    // Told when the search asks for its stars (after its own checks).
    return [error = catalogue->error()](std::string& why) -> std::unique_ptr<StarSource> {
      why = error;
      return nullptr;
    };
  }
  auto damaged = std::make_shared<DamagedRecordList>();
  auto chunks = std::make_shared<CatalogueChunks>(catalogue->RecordCount());
  return [catalogue, chunks, damaged](std::string&) -> std::unique_ptr<StarSource> {
    return std::make_unique<CatalogueSource>(catalogue, chunks, damaged);
  };
}

StarSourceMaker Tycho2StarSource(bool tycho2) {
  return CatalogueStarSource(tycho2 ? kTycho2Catalogue : kGoffinCatalogue);
}

// ---- PPM zone files ------------------------------------------------------------------------

namespace {

// A zone read whole, once for a search, and shared by the sources of its threads: a
// zone's files are small (PPM holds some 470,000 stars in 6.6 MB), and a search looks at
// the same few zones day after day.
struct PPMZoneData {
  int32_t base = 0;                  // PPM number of record 2
  std::vector<int32_t> index;        // index records 1..361
  std::vector<PPMStarRecord> stars;  // records 2..
  std::vector<bool> damaged;         // stars left out (empty when every star is sound)
};

class PPMZoneCache {
 public:
  // The zones' damaged star records, noted as each zone is read.
  DamagedRecordList damaged;

  std::shared_ptr<const PPMZoneData> Get(const std::string& name, std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = zones_.find(name);
    if (found != zones_.end()) return found->second;
    PPMZone zone;
    auto data = std::make_shared<PPMZoneData>();
    PPMStarSpan span;
    if (!zone.Open(name)) {
      error = zone.error();
      return nullptr;
    }
    for (int j = 1; j <= kPPMIndexRecords; ++j) data->index.push_back(zone.IndexRecord(j).value_or(0));
    if (!zone.ReadStars(2, zone.RecordCount(), span)) {
      error = zone.error();
      return nullptr;
    }
    data->base = zone.BaseNumber();
    data->stars = std::move(span.Stars);
    for (size_t i = 0; i < data->stars.size(); ++i) {
      if (data->stars[i].IsSound()) continue;
      if (data->damaged.empty()) data->damaged.resize(data->stars.size());
      data->damaged[i] = true;
      const int64_t record = static_cast<int64_t>(i) + 2;
      damaged.Note(zone.StarsPath(), record,
                   [&] { return DamagedPPMStarRecord(zone.StarsPath(), record, data->stars[i]); });
    }
    return zones_.emplace(name, std::move(data)).first->second;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const PPMZoneData>> zones_;
};

class PPMSource : public StarSource {
 public:
  PPMSource(float margin, std::shared_ptr<PPMZoneCache> zones) : margin_(margin), zones_(std::move(zones)) {}

  // The zones of the day's declinations, widened by the source's margin or, where it is
  // wider, by the box of the star test.
  std::vector<std::string> Zones(const DayWindow& w) const {
    const float margin = std::max(margin_, static_cast<float>(w.decMargin * kDeg));
    return PPMZoneList(static_cast<float>(w.decLo * kDeg), static_cast<float>(w.decHi * kDeg), margin);
  }

  std::string FilesCaption(const DayWindow& w) const override {
    std::string caption;
    for (const std::string& zone : Zones(w)) {
      const size_t at = zone.find("ppm");
      caption += (at == std::string::npos ? zone : zone.substr(at)) + "  ";
    }
    return caption;
  }

  bool ScanWindow(const DayWindow& w, const std::function<bool(const ScanStar&)>& visit, int64_t& starsRead,
                  std::string& error) override {
    int k0 = 0, k1 = 0;
    RowScanDegrees(w.raLo, w.raHi, k0, k1, w.raMargin);
    for (const std::string& name : Zones(w)) {
      const std::shared_ptr<const PPMZoneData> zone = zones_->Get(name, error);
      if (!zone) return false;
      // Index record k + 1 belongs to degree k.
      auto entry = [&](int j) { return zone->index[static_cast<size_t>(j - 1)]; };
      const int32_t e0 = entry(1), e2 = entry(k1 + 1), e3 = entry(kPPMIndexRecords);
      const int32_t e1 = k0 <= 360 ? entry(k0 + 1) : 0;
      const bool ppm400 = name == kPPM400Zone;
      RowPass passes[2];
      const int passCount = ChooseRowPasses(k0, k1, e1, e2, w.raHi + w.raMargin, passes);
      for (int p = 0; p < passCount; ++p) {
        const double h = passes[p].offset;
        // Records first..last, both included; record r is stars[r - 2] (the header is no
        // star, and a record past the end is not made up).
        const int64_t first = std::max<int64_t>(BoundEntry(passes[p].from, e0, e1, e2, e3), 2);
        const int64_t last = std::min<int64_t>(BoundEntry(passes[p].to, e0, e1, e2, e3),
                                               static_cast<int64_t>(zone->stars.size()) + 1);
        for (int64_t r = first; r <= last; ++r) {
          ++starsRead;
          const size_t i = static_cast<size_t>(r - 2);
          if (!zone->damaged.empty() && zone->damaged[i]) continue;
          const PPMStarRecord& star = zone->stars[i];
          if (ppm400 && star.Ppm400Marker()) continue;
          if (star.Magnitude() > w.magLimit) continue;
          ScanStar s;
          s.ra = star.RARadians() + h;
          s.dec = star.DecRadians();
          s.offset = h;
          // The record's units: 0.0001 s of time and 0.001" per year.
          s.pmRA = static_cast<float>(star.PMRACode() * 15 / 10000.0);
          s.pmDec = static_cast<float>(star.PMDecCode() / 1000.0);
          s.parallax = 0;
          s.magV = star.Magnitude();
          s.magP = 90;
          s.number = static_cast<int32_t>(zone->base + r - 2);
          s.flags = 0;
          if (!visit(s)) return true;
        }
      }
    }
    return true;
  }

  std::string Identifier(const ScanStar& star) const override {
    return "PPM" + RightField(std::to_string(star.number), 7);
  }
  std::vector<std::string> DamagedRecords() const override { return zones_->damaged.Lines(); }

 private:
  float margin_;
  std::shared_ptr<PPMZoneCache> zones_;
};

}  // namespace

StarSourceMaker PPMStarSource(float marginDegrees) {
  auto zones = std::make_shared<PPMZoneCache>();
  return [marginDegrees, zones](std::string&) -> std::unique_ptr<StarSource> {
    return std::make_unique<PPMSource>(marginDegrees, zones);
  };
}

// ---- The one-off star ----------------------------------------------------------------------

std::string OneOffIdentifier(const std::string& id) {
  const std::string t = Trim(id);
  return t.size() < 10 ? t + std::string(10 - t.size(), ' ') : t;
}

namespace {

class OneOffSource : public StarSource {
 public:
  explicit OneOffSource(const OneOffStar& star) : star_(star), identifier_(OneOffIdentifier(star.ID)) {}

  bool ScanWindow(const DayWindow& w, const std::function<bool(const ScanStar&)>& visit, int64_t& starsRead,
                  std::string&) override {
    // The place of the day; carried by 2 pi to the side of 0h the window is on.
    ScanStar s;
    s.ra = star_.RA + star_.PMRA * w.years;
    s.dec = star_.Dec + star_.PMDec * w.years;
    const double middle = (w.raLo + w.raHi) / 2;
    s.offset = kTwoPi * std::round((middle - s.ra) / kTwoPi);
    s.ra += s.offset;
    s.parallax = star_.Parallax;
    s.magV = star_.Mv;
    s.magP = star_.Mp;
    // One star: once refined for an asteroid it is not handed over again for it.
    s.number = 1;
    s.flags = 0xFF;
    ++starsRead;
    visit(s);
    return true;
  }

  std::string Identifier(const ScanStar&) const override { return identifier_; }
  bool ShowsStarNumbers() const override { return false; }

 private:
  OneOffStar star_;
  std::string identifier_;
};

}  // namespace

StarSourceMaker OneOffStarSource(const OneOffStar& star) {
  return [star](std::string&) -> std::unique_ptr<StarSource> { return std::make_unique<OneOffSource>(star); };
}

}  // namespace tarven
