// The Tycho-2-format catalogue readers on small hand-made files: the record layout, the
// rows and entries of the zone index, the number indexes, and damaged files.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <thread>
#include <tuple>

#include "common/record_file.h"
#include "components/star_catalogue.h"
#include "support/failing_reads.h"
#include "support/temp_folder.h"

using namespace tarven;
using tarven::testing::TempProgramFolder;

namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

std::string Int32(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  return Bytes({int(u & 255), int((u >> 8) & 255), int((u >> 16) & 255), int(u >> 24)});
}

std::string Float(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return Int32(static_cast<int32_t>(u));
}

std::string Int16(int v) { return Bytes({v & 255, (v >> 8) & 255}); }

StarRecord Star(double ra, double dec, int32_t number = 0) {
  StarRecord s;
  s.RA = StarRecord::EncodeRA(ra);
  s.Dec = StarRecord::EncodeDec(dec);
  s.Flags = 2;
  s.StarNumber = number;
  return s;
}

// Nine stars whose catalogue order and index entries are worked out by hand below.
struct SmallCatalogue {
  TempProgramFolder folder;
  std::filesystem::path dat, inx;
  SmallCatalogue() {
    std::vector<StarRecord> stars = {
        Star(10.2, 45.5, 2),      // A row 44
        Star(359.9, -0.5, 7),     // D row 90
        Star(200.0, 45.1, 4),     // C row 44
        Star(5.0, -1.0000001, 8), // F row 91
        Star(100.0, -89.5, 9),    // H row 179
        Star(10.7, 45.9, 3),      // B row 44
        Star(180.0, 0.0, 5),      // G row 89
        Star(0.0, -1.0, 6),       // E row 90
        Star(0.5, 89.5, 1),       // I row 0
    };
    SortStarsForCatalogue(stars);
    std::filesystem::create_directories(folder.path() / "starcats");
    dat = folder.path() / "starcats" / "Tycho2.dat";
    inx = folder.path() / "starcats" / "Tycho2.inx";
    std::string error;
    EXPECT_TRUE(WriteStarCatalogue(dat, inx, stars, &error)) << error;
  }
};

void Patch(const std::filesystem::path& file, size_t offset, const std::string& bytes) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every record of a catalogue file, in file order.
std::vector<StarRecord> AllStarsOf(const std::filesystem::path& dat) {
  StarCatalogue cat;
  std::vector<StarRecord> stars;
  EXPECT_TRUE(cat.Open(dat) && cat.ReadStars(1, cat.RecordCount(), stars)) << cat.error();
  return stars;
}

void Truncate(const std::filesystem::path& file, uintmax_t by) {
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - by);
}

}  // namespace

TEST(StarRecord, DecodesTheTwentySevenBytesInOrder) {
  const std::string bytes = Int32(-595000000) + Float(0.25f) + Int32(-5000000) + Float(-1.5f) + Int16(1234) +
                            Int16(873) + Int16(1050) + Bytes({138}) + Int32(12300345);
  ASSERT_EQ(bytes.size(), kStarRecordLength);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const StarRecord s = StarRecord::FromBytes(p);
  EXPECT_DOUBLE_EQ(s.RADegrees(), 120.5);
  EXPECT_EQ(s.PMRA, 0.25f);
  EXPECT_DOUBLE_EQ(s.DecDegrees(), -0.5);
  EXPECT_EQ(s.PMDec, -1.5f);
  EXPECT_EQ(s.Parallax, 1234);
  EXPECT_EQ(s.MagV, 873);
  EXPECT_EQ(s.MagB, 1050);
  EXPECT_EQ(s.Flags, 138);
  EXPECT_EQ(s.Tyc1(), 123);
  EXPECT_EQ(s.Tyc2(), 345);
  EXPECT_EQ(s.Tyc3(), 3);
  unsigned char back[kStarRecordLength];
  s.ToBytes(back);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), kStarRecordLength), bytes);
  // 0 and 360 degrees of right ascension span the whole signed range.
  EXPECT_EQ(StarRecord::EncodeRA(0.0), -1800000000);
  EXPECT_EQ(StarRecord::EncodeRA(359.99999999), -1800000000);  // rounds to 360: wraps to 0
  EXPECT_EQ(StarRecord::EncodeRA(180.0), 0);
}

TEST(StarRecord, KindOfStarByFlags) {
  struct {
    int flags;
    StarKind kind;
    int tyc3;
  } cases[] = {
      {130, StarKind::UCAC2, 0},
      {8 + 2 + 128, StarKind::Tycho2, 3},  // TYC3 = 3 with the "u" marker: 138, never 130
      {8, StarKind::Tycho2, 1},
      {8 + 16, StarKind::Tycho2, 1},
      {255, StarKind::Tycho2, 8},
      {1, StarKind::OtherCatalogue, 0},
      {2, StarKind::OtherCatalogue, 0},
      {6, StarKind::OtherCatalogue, 0},
      {0, StarKind::Unused, 0},
      {7, StarKind::Unused, 0},
  };
  for (const auto& c : cases) {
    StarRecord s;
    s.Flags = static_cast<uint8_t>(c.flags);
    EXPECT_EQ(s.Kind(), c.kind) << c.flags;
    if (c.kind == StarKind::Tycho2) {
      EXPECT_EQ(s.Tyc3(), c.tyc3) << c.flags;
    }
  }
}

TEST(StarZoneIndex, RowOfADeclination) {
  struct {
    double dec;
    int row;
  } cases[] = {{-0.5, 90}, {-1.0, 90}, {-1.0000001, 91}, {0.0, 89}, {0.5, 89}, {89.5, 0},
               {-89.5, 179}, {45.2, 44}, {-45.2, 135}, {-90.0, 179}};
  for (const auto& c : cases) {
    EXPECT_EQ(StarRow(c.dec), c.row) << c.dec;
    EXPECT_EQ(StarRowOf(Star(10, c.dec)), c.row) << c.dec;
  }
  EXPECT_EQ(StarRowOf(Star(10, 90.0)), 0);  // the pole itself is filed in row 0
  EXPECT_EQ(StarIndexEntryNumber(0, 0), 1);
  EXPECT_EQ(StarIndexEntryNumber(179, 360), 64980);
  EXPECT_EQ(StarIndexEntryNumber(90, -1), StarIndexEntryNumber(89, 360));
  EXPECT_EQ(StarIndexEntryNumber(90, 361), StarIndexEntryNumber(91, 0));
}

TEST(StarZoneIndex, EntriesHoldTheFirstRecordAtOrBeyondEachDegree) {
  SmallCatalogue c;
  StarCatalogue cat;
  ASSERT_TRUE(cat.Open(c.dat, c.inx)) << cat.error();
  ASSERT_EQ(cat.RecordCount(), 9);
  // Catalogue order: I (row 0), A B C (row 44), G (row 89), E D (row 90), F (row 91), H (row 179).
  const int32_t order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(cat.ReadStar(n)->StarNumber, order[n - 1]);
  struct {
    int row, k;
    int32_t entry;
  } cases[] = {
      {0, 0, 1},     {0, 1, 2},     {0, 360, 2},   {1, 0, 2},     {43, 200, 2},  {44, 0, 2},
      {44, 10, 2},   {44, 11, 4},   {44, 200, 4},  {44, 201, 5},  {44, 360, 5},  {89, 0, 5},
      {89, 180, 5},  {89, 181, 6},  {89, 360, 6},  {90, 0, 6},    {90, 1, 7},    {90, 359, 7},
      {90, 360, 8},  {91, 0, 8},    {91, 5, 8},    {91, 6, 9},    {178, 360, 9}, {179, 100, 9},
      {179, 101, 10}, {179, 360, 10},
  };
  for (const auto& e : cases) {
    auto v = cat.StarIndexEntry(e.row, e.k);
    ASSERT_TRUE(v) << cat.error();
    EXPECT_EQ(*v, e.entry) << "row " << e.row << " k " << e.k;
  }
}

TEST(StarZoneIndex, WideningByADegreeGivesTheSameRecords) {
  SmallCatalogue c;
  StarCatalogue cat;
  ASSERT_TRUE(cat.Open(c.dat, c.inx));
  for (int row = 0; row < kStarIndexRows; ++row) {
    EXPECT_EQ(*cat.StarIndexEntry(row, -1), *cat.StarIndexEntry(row, 0)) << row;
    EXPECT_EQ(*cat.StarIndexEntry(row, 361), *cat.StarIndexEntry(row, 360)) << row;
  }
  // Below the first entry: record 1; beyond the last: one past the last record, so the
  // southernmost row widened past 360 degrees still finds its stars.
  EXPECT_EQ(*cat.StarIndexEntryAt(0), 1);
  EXPECT_EQ(*cat.StarIndexEntryAt(-5), 1);
  EXPECT_EQ(*cat.StarIndexEntryAt(64981), 10);
  std::vector<StarRecord> span;
  ASSERT_TRUE(cat.ReadRowSpan(179, 99, 361, span));
  ASSERT_EQ(span.size(), 1u);  // H, and nothing made up past the end
  EXPECT_EQ(span[0].StarNumber, 9);
}

TEST(StarCatalogue, SpanReadsTheRecordsBetweenTwoEntriesInclusive) {
  SmallCatalogue c;
  StarCatalogue cat;
  ASSERT_TRUE(cat.Open(c.dat, c.inx));
  std::vector<StarRecord> span;
  ASSERT_TRUE(cat.ReadRowSpan(44, 10, 11, span));
  ASSERT_EQ(span.size(), 3u);  // A and B in 10..11 degrees, and C, the record ending the span
  EXPECT_EQ(span[0].StarNumber, 2);
  EXPECT_EQ(span[1].StarNumber, 3);
  EXPECT_EQ(span[2].StarNumber, 4);
  ASSERT_TRUE(cat.ReadStars(0, 1, span));  // a start of 0 reads as 1
  ASSERT_EQ(span.size(), 1u);
  EXPECT_EQ(span[0].StarNumber, 1);
  ASSERT_TRUE(cat.ReadStars(5, 4, span));
  EXPECT_TRUE(span.empty());
  // A single record past the end reads as zeros.
  auto beyond = cat.ReadStar(10);
  ASSERT_TRUE(beyond);
  EXPECT_EQ(*beyond, StarRecord{});
}

TEST(StarCatalogue, DamagedFilesAreNamedAndGiveNoStar) {
  {
    SmallCatalogue c;  // a catalogue that is not whole records
    std::ofstream(c.dat, std::ios::app | std::ios::binary) << "12345";
    StarCatalogue cat;
    EXPECT_FALSE(cat.Open(c.dat, c.inx));
    EXPECT_FALSE(cat.missing());
    EXPECT_NE(cat.error().find(c.dat.string()), std::string::npos) << cat.error();
    EXPECT_NE(cat.error().find("not a whole number of 27-byte records"), std::string::npos) << cat.error();
  }
  {
    SmallCatalogue c;  // a truncated index
    Truncate(c.inx, 4);
    StarCatalogue cat;
    EXPECT_FALSE(cat.Open(c.dat, c.inx));
    EXPECT_NE(cat.error().find(c.inx.string()), std::string::npos) << cat.error();
    EXPECT_NE(cat.error().find("truncated"), std::string::npos) << cat.error();
  }
  {
    SmallCatalogue c;  // the catalogue opened without its index has no entries
    StarCatalogue cat;
    ASSERT_TRUE(cat.Open(c.dat));
    EXPECT_FALSE(cat.StarIndexEntry(0, 0));
  }
  {
    SmallCatalogue c;  // missing files are told apart
    std::filesystem::remove(c.inx);
    StarCatalogue cat;
    EXPECT_FALSE(cat.Open(c.dat, c.inx));
    EXPECT_TRUE(cat.missing());
    EXPECT_FALSE(cat.Open(c.folder.path() / "starcats" / "goffin.dat"));
    EXPECT_TRUE(cat.missing());
    EXPECT_NE(cat.error().find("goffin.dat"), std::string::npos);
  }
}

// An index entry that points outside its catalogue, or runs backwards (before the
// record an entry ahead of it holds), is damage: the index is refused whole when it is
// opened, naming the file, the entry and what to do. An entry of 0 stands for record 1.
TEST(StarZoneIndex, EntriesOutsideTheCatalogueOrRunningBackwardsAreDamage) {
  const int64_t row44 = StarIndexEntryNumber(44, 0);
  const struct {
    const char* what;
    int64_t entry;  // from 1
    std::vector<int32_t> values;
    const char* named;  // in the message, besides the index file; "" when sound
  } cases[] = {
      {"past the end", StarIndexEntryNumber(44, 11), {50}, "points to record 50, outside"},
      {"before the start", 1, {-3}, "points to record -3, outside"},
      {"a row set to a record inside the file, too far on", row44, std::vector<int32_t>(361, 8),
       "entry 16246 (row 45, 0 degrees) points to record 5, before record 8 of entry 15885 (row 44, 0 degrees)"},
      {"a degree of a row before the one ahead of it", StarIndexEntryNumber(44, 201), {3},
       "entry 16086 (row 44, 201 degrees) points to record 3, before record 4"},
      // No index holds an entry of 0 (the first record is 1; an empty row's entries hold
      // the next row's first record): zeros are bytes overwritten, one entry or a block.
      {"an entry of 0", StarIndexEntryNumber(44, 100), {0}, "entry 15985 (row 44, 100 degrees) points to record 0, outside"},
      {"a block of 4 KB of zeros", StarIndexEntryNumber(44, 0), std::vector<int32_t>(1024, 0),
       "entry 15885 (row 44, 0 degrees) points to record 0, outside"},
      {"zeros at the start", 1, std::vector<int32_t>(1024, 0), "entry 1 (row 0, 0 degrees) points to record 0, outside"},
      {"zeros at the end", kStarIndexEntries - 1023, std::vector<int32_t>(1024, 0),
       "entry 63957 (row 177, 59 degrees) points to record 0, outside"},
      {"the last entry one past the last record", StarIndexEntryNumber(179, 360), {10}, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    SmallCatalogue c;
    std::string bytes;
    for (int32_t v : k.values) bytes += Int32(v);
    Patch(c.inx, static_cast<size_t>(k.entry - 1) * 4, bytes);
    StarCatalogue cat;
    const bool opened = cat.Open(c.dat, c.inx);
    if (!*k.named) {
      EXPECT_TRUE(opened) << cat.error();
      continue;
    }
    EXPECT_FALSE(opened);
    EXPECT_FALSE(cat.missing());
    EXPECT_NE(cat.error().find(c.inx.string()), std::string::npos) << cat.error();
    EXPECT_NE(cat.error().find(k.named), std::string::npos) << cat.error();
    EXPECT_NE(cat.error().find(kInstallCatalogueAgain), std::string::npos) << cat.error();
    EXPECT_EQ(cat.Index(), nullptr);
  }
}

// Each entry points to the first star of its row from its degree on (the first of a later
// row where there is none): the record it points to lies there or later, the one before it
// earlier. An entry raised or lowered past a star is damage, named with the record and the
// star it holds: the stars between would be left out of every span that starts there, or
// read with another zone's.
TEST(StarZoneIndex, EachEntryPointsToTheFirstStarOfItsRowFromItsDegreeOn) {
  // Records: 1 I (row 0, 0.5 deg), 2 A (row 44, 10.2), 3 B (row 44, 10.7), 4 C (row 44,
  // 200), 5 G (row 89, 180), 6 E (row 90, 0), 7 D (row 90, 359.9), 8 F (row 91, 5), 9 H.
  const struct {
    const char* what;
    int row, k;
    int32_t value;
    const char* named;  // "" when sound
  } cases[] = {
      {"raised to the next entry: B left out", 44, 10, 4, "entry 15895 (row 44, 10 degrees) points to record 4 of "},
      {"raised past one of the degree's two stars", 44, 10, 3,
       "but record 2 before it holds a star of row 44 at 10.2000 degrees of right ascension"},
      {"raised past the star at exactly the entry's degree", 91, 5, 9,
       "but record 8 before it holds a star of row 91 at 5.0000 degrees of right ascension, one of the stars of "
       "that entry (row 91 from 5 degrees on), which would be left out."},
      {"a row's first entry raised past its star at 0h", 90, 0, 7,
       "but record 6 before it holds a star of row 90 at 0.0000 degrees"},
      {"lowered to a star below its degree", 44, 11, 3, "entry 15896 (row 44, 11 degrees) points to record 3 of "},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    SmallCatalogue c;
    Patch(c.inx, static_cast<size_t>(StarIndexEntryNumber(k.row, k.k) - 1) * 4, Int32(k.value));
    StarCatalogue cat;
    const bool opened = cat.Open(c.dat, c.inx);
    if (!*k.named) {
      EXPECT_TRUE(opened) << cat.error();
      continue;
    }
    EXPECT_FALSE(opened);
    EXPECT_FALSE(cat.missing());
    EXPECT_EQ(cat.error().rfind("The index file " + c.inx.string() + " is damaged: ", 0), 0u) << cat.error();
    EXPECT_NE(cat.error().find(k.named), std::string::npos) << cat.error();
    EXPECT_NE(cat.error().find(c.dat.string()), std::string::npos) << cat.error();
    EXPECT_NE(cat.error().find(kInstallCatalogueAgain), std::string::npos) << cat.error();
  }
  {
    SmallCatalogue c;  // both wordings in whole
    Patch(c.inx, static_cast<size_t>(StarIndexEntryNumber(44, 10) - 1) * 4, Int32(4));
    StarCatalogue cat;
    EXPECT_FALSE(cat.Open(c.dat, c.inx));
    EXPECT_EQ(cat.error(), "The index file " + c.inx.string() + " is damaged: entry 15895 (row 44, 10 degrees) points "
                           "to record 4 of " + c.dat.string() + ", but record 3 before it holds a star of row 44 at "
                           "10.7000 degrees of right ascension, one of the stars of that entry (row 44 from 10 degrees "
                           "on), which would be left out. Install the star catalogue again.");
    Patch(c.inx, static_cast<size_t>(StarIndexEntryNumber(44, 10) - 1) * 4, Int32(2));
    Patch(c.inx, static_cast<size_t>(StarIndexEntryNumber(44, 11) - 1) * 4, Int32(3));
    EXPECT_FALSE(cat.Open(c.dat, c.inx));
    EXPECT_EQ(cat.error(), "The index file " + c.inx.string() + " is damaged: entry 15896 (row 44, 11 degrees) points "
                           "to record 3 of " + c.dat.string() + ", a star of row 44 at 10.7000 degrees of right "
                           "ascension, which lies before the stars of that entry (row 44 from 11 degrees on). Install "
                           "the star catalogue again.");
  }
  {
    // A damaged record is not judged by the index: the readers that meet it name it (B's
    // declination of 0x7fffffff would put it in row 0).
    SmallCatalogue c;
    Patch(c.dat, 2 * kStarRecordLength + 8, Int32(0x7fffffff));
    StarCatalogue cat;
    EXPECT_TRUE(cat.Open(c.dat, c.inx)) << cat.error();
  }
}

// The index is checked once while it holds the same bytes and its catalogue is unchanged,
// for every thread; a change to either (in place or by a new file) has it checked again.
// An index is known by its bytes: one rewritten in place within the same tick of the file
// system's clock, or given back its old time, is checked again.
TEST(StarZoneIndex, CheckedAgainWhenTheIndexOrTheCatalogueChanges) {
  SmallCatalogue c;
  const size_t entry = static_cast<size_t>(StarIndexEntryNumber(44, 10) - 1) * 4;
  {
    std::vector<std::thread> threads;
    std::vector<std::shared_ptr<const std::vector<int32_t>>> indexes(4);
    for (auto& index : indexes)
      threads.emplace_back([&c, &index] {
        StarCatalogue cat;
        if (cat.Open(c.dat, c.inx)) index = cat.Index();
      });
    for (std::thread& t : threads) t.join();
    for (const auto& index : indexes) {
      ASSERT_NE(index, nullptr);
      EXPECT_EQ(*index, BuildStarZoneIndex(AllStarsOf(c.dat)));
    }
  }
  StarCatalogue cat;
  const auto indexTime = std::filesystem::last_write_time(c.inx);
  Patch(c.inx, entry, Int32(4));  // in place, its old time put back
  std::filesystem::last_write_time(c.inx, indexTime);
  EXPECT_FALSE(cat.Open(c.dat, c.inx));
  Patch(c.inx, entry, Int32(2));
  std::filesystem::last_write_time(c.inx, indexTime);
  EXPECT_TRUE(cat.Open(c.dat, c.inx)) << cat.error();
  Patch(c.inx, entry, Int32(0));
  std::filesystem::last_write_time(c.inx, indexTime);
  EXPECT_FALSE(cat.Open(c.dat, c.inx));
  EXPECT_NE(cat.error().find("entry 15895 (row 44, 10 degrees) points to record 0, outside"), std::string::npos)
      << cat.error();
  Patch(c.inx, entry, Int32(2));
  EXPECT_TRUE(cat.Open(c.dat, c.inx)) << cat.error();
  // The catalogue changed under the index: B moved to 15 degrees, past the entry of 11
  // (its time a minute on, whatever the tick of the file system's clock).
  Patch(c.dat, 2 * kStarRecordLength, Int32(StarRecord::EncodeRA(15)));
  std::filesystem::last_write_time(c.dat, std::filesystem::last_write_time(c.dat) + std::chrono::minutes(1));
  EXPECT_FALSE(cat.Open(c.dat, c.inx));
  EXPECT_NE(cat.error().find("entry 15896 (row 44, 11 degrees) points to record 4 of "), std::string::npos)
      << cat.error();
  // A new index written over the old (a new file): checked as it stands.
  std::vector<StarRecord> stars = AllStarsOf(c.dat);
  std::string bytes;
  for (int32_t v : BuildStarZoneIndex(stars)) bytes += Int32(v);
  ASSERT_TRUE(WriteFileAtomically(c.inx, bytes));
  EXPECT_TRUE(cat.Open(c.dat, c.inx)) << cat.error();
}

// The kept index is served without reading its file only where the file cannot have been
// written since its bytes were read: the same state (inode, size, time, status-change
// time), that change older than the reading by more than a clock tick of any file system.
// A change within the tick of the reading (a write then leaves the state as it was) has the
// bytes read and compared.
TEST(StarZoneIndex, TheMemoryServesAnIndexUnreadOnlyWhereItsFileCannotHaveChanged) {
  SmallCatalogue c;
  const FileState state = StateOf(c.inx);
  ASSERT_TRUE(state.stamp.exists);
  const FileStamp data = StampOf(c.dat);
  auto entries = std::make_shared<const std::vector<int32_t>>(BuildStarZoneIndex(AllStarsOf(c.dat)));
  const double changed = static_cast<double>(state.changeSeconds);
  KeepCheckedIndex(c.inx, "bytes", state, changed + 1.5, c.dat, data, entries);
  EXPECT_EQ(FindSettledIndex(c.inx, state, c.dat, data), nullptr);  // read within the tick
  EXPECT_EQ(FindCheckedIndex(c.inx, "other bytes", state, changed + 1.5, c.dat, data), nullptr);
  EXPECT_EQ(FindCheckedIndex(c.inx, "bytes", state, changed + 10, c.dat, data), entries);  // read again later
  EXPECT_EQ(FindSettledIndex(c.inx, state, c.dat, data), entries);
  FileState other = state;
  other.changeNanoseconds += 1;  // written since, within the same second
  EXPECT_EQ(FindSettledIndex(c.inx, other, c.dat, data), nullptr);
  FileStamp otherData = data;
  otherData.seconds += 1;
  EXPECT_EQ(FindSettledIndex(c.inx, state, c.dat, otherData), nullptr);
}

// A record holds what a star can have, or it is damage, named by its first damaged field.
TEST(StarRecord, WhatAStarCanHold) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  auto star = [](auto change) {
    StarRecord s = Star(68.98, 16.5, 21421);
    s.PMRA = 0.066f;
    s.PMDec = -0.189f;
    s.Parallax = 489;
    s.MagV = 87;
    s.MagB = 240;
    change(s);
    return s;
  };
  const struct {
    const char* what;
    StarRecord s;
    const char* message;  // "" when sound
  } cases[] = {
      {"Aldebaran", star([](StarRecord&) {}), ""},
      {"at 0 and at 360 degrees", star([](StarRecord& s) { s.RA = -1800000000; }), ""},
      {"at the south pole", star([](StarRecord& s) { s.Dec = -900000000; }), ""},
      {"a fast star near the pole", star([](StarRecord& s) { s.Dec = 899990000; s.PMRA = 5000; }), ""},
      {"the fastest star", star([](StarRecord& s) { s.PMRA = -0.8f; s.PMDec = 10.3f; }), ""},
      {"no magnitude measured", star([](StarRecord& s) { s.MagB = 9999; }), ""},
      {"a parallax below 0 within its error", star([](StarRecord& s) { s.Parallax = -50; }), ""},
      {"proper motion in right ascension not a number", star([](StarRecord& s) { s.PMRA = nan; }),
       "the PMRA (arcseconds a year) field holds \"nan\", which is not a number."},
      {"infinite proper motion", star([](StarRecord& s) { s.PMDec = -inf; }),
       "the PMDec (arcseconds a year) field holds \"-inf\", which is not a number."},
      {"declination 0x7fffffff", star([](StarRecord& s) { s.Dec = 0x7fffffff; }),
       "the Dec (degrees) field holds \"214.7483647\", which lies outside -90 to 90."},
      {"right ascension past the circle", star([](StarRecord& s) { s.RA = 1800000001; }),
       "the RA (degrees) field holds \"360.0000001\", which lies outside 0 to 360."},
      {"faster than any star", star([](StarRecord& s) { s.PMRA = 25; }), "PMRA (arcseconds a year) field holds \"25\""},
      {"parallax of a star nearer than the nearest", star([](StarRecord& s) { s.Parallax = 10001; }),
       "the Parallax (arcseconds) field holds \"1.0001\", which lies outside -0.1 to 1."},
      {"magnitude beyond any mark", star([](StarRecord& s) { s.MagV = -32768; }),
       "the MagV field holds \"-327.68\", which lies outside -2 to 99.99."},
      {"second magnitude", star([](StarRecord& s) { s.MagB = 10000; }), "the MagB field holds \"100\""},
      // The kind of star and its identifier: only those the catalogue defines.
      {"a UCAC2 star", star([](StarRecord& s) { s.Flags = 130; s.StarNumber = 48330571; }), ""},
      {"a Tycho-2 star with the u marker", star([](StarRecord& s) { s.Flags = 138; s.StarNumber = 953712345; }), ""},
      {"a Tycho-2 star of region 0 (the sample's)", star([](StarRecord& s) { s.Flags = 8; s.StarNumber = 4567; }), ""},
      {"a star of TAC, numbered with a sign", star([](StarRecord& s) { s.Flags = 4; s.StarNumber = -1234567; }), ""},
      {"flags 0", star([](StarRecord& s) { s.Flags = 0; }),
       "the Flags field holds \"0\", which is no kind of star the catalogue defines (1 to 6, 130, or from 8 with "
       "bit 3 set for a Tycho-2 star)."},
      {"flags 7", star([](StarRecord& s) { s.Flags = 7; }), "the Flags field holds \"7\""},
      {"flags 131, bit 3 clear", star([](StarRecord& s) { s.Flags = 131; }), "the Flags field holds \"131\""},
      // The number 0 lies within the range of no kind: a flags value the catalogue does not
      // define is damage by itself, whatever number follows it.
      {"flags 0 and number 0", star([](StarRecord& s) { s.Flags = 0; s.StarNumber = 0; }),
       "the Flags field holds \"0\""},
      {"flags 7 and number 0", star([](StarRecord& s) { s.Flags = 7; s.StarNumber = 0; }),
       "the Flags field holds \"7\""},
      {"flags 16, bit 3 clear, and number 0", star([](StarRecord& s) { s.Flags = 16; s.StarNumber = 0; }),
       "the Flags field holds \"16\""},
      {"a place no star has before the flags", star([](StarRecord& s) { s.Flags = 0; s.Dec = 0x7fffffff; }),
       "the Dec (degrees) field holds"},
      {"Hipparcos number 0", star([](StarRecord& s) { s.StarNumber = 0; }),
       "the StarNumber field holds \"0\", which lies outside 1 to 120416."},
      {"a UCAC2 number of 9 digits", star([](StarRecord& s) { s.Flags = 130; s.StarNumber = 100000000; }),
       "the StarNumber field holds \"100000000\", which lies outside 1 to 99999999."},
      {"a Tycho-2 region past the last", star([](StarRecord& s) { s.Flags = 9; s.StarNumber = 953800000; }),
       "the StarNumber field holds \"953800000\", which lies outside 0 to 953799999."},
      {"a Tycho-2 number below 0", star([](StarRecord& s) { s.Flags = 9; s.StarNumber = -5; }),
       "the StarNumber field holds \"-5\""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(IsSoundStar(k.s), !*k.message);
    if (!*k.message) continue;
    const std::string m = DamagedStarRecord("/x/starcats/Tycho2.dat", 105636, k.s);
    EXPECT_NE(m.find("Tycho2.dat, record 105636: "), std::string::npos) << m;
    EXPECT_NE(m.find(k.message), std::string::npos) << m;
  }
  // Many damaged records in one message: how many, the first ten, what to do.
  std::vector<std::string> lines;
  for (int i = 1; i <= 12; ++i) lines.push_back("record " + std::to_string(i));
  const std::string all = DamagedStarsMessage(lines, "the search");
  EXPECT_EQ(all.rfind("12 damaged star records were left out of the search:\nrecord 1\n", 0), 0u) << all;
  EXPECT_NE(all.find("\n... and 2 more\nInstall the star catalogue again."), std::string::npos) << all;
  EXPECT_EQ(DamagedStarsMessage({"record 7"}, "the chart"),
            "1 damaged star record was left out of the chart:\nrecord 7\nInstall the star catalogue again.");
  EXPECT_EQ(DamagedStarsMessage({}, "the chart"), "");
}

// Several threads read parts of one open catalogue at once, as the threads of a search read
// its chunks, and every such read fails as a failing disk's reads do (EIO): each fails,
// telling that the file cannot be read (not that it changed), and none writes what the
// others share. Each failure once wrote the catalogue file's error text: a data race, which
// tools/test-thread-sanitized.sh runs this test to find. The threads begin their reads
// together; the catalogue (2,048 records, 55,296 bytes) is read whole as it is opened, its
// chunks of 256 records as 6,912 bytes, or as the whole 4 KB blocks that hold them while its
// last change is recent: those reads fail.
TEST(StarCatalogue, ReadsThatFailOnSeveralThreadsAtOnceEachTellTheFile) {
  TempProgramFolder folder;
  std::vector<StarRecord> stars;
  for (int i = 0; i < 2048; ++i) stars.push_back(Star(0.1 + i * 0.17, 10.5, i + 1));
  SortStarsForCatalogue(stars);
  std::filesystem::create_directories(folder.path() / "starcats");
  const std::filesystem::path dat = folder.path() / "starcats" / "Tycho2.dat";
  std::string error;
  ASSERT_TRUE(WriteStarCatalogue(dat, folder.path() / "starcats" / "Tycho2.inx", stars, &error)) << error;
  ASSERT_EQ(std::filesystem::file_size(dat), 55296u);
  constexpr int kThreads = 4;
  const std::optional<std::string> told = tarven::testing::WithFailingReads({6912, 4096, 8192, 12288}, [&] {
    StarCatalogue catalogue;
    if (!catalogue.Open(dat)) return "open: " + catalogue.error();
    std::vector<std::string> errors(kThreads);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        std::vector<unsigned char> chunk(256 * kStarRecordLength);
        ++ready;
        while (ready.load() < kThreads) {
        }
        if (catalogue.ReadRecordBytes(1 + 512 * t, 256, chunk.data(), errors[static_cast<size_t>(t)]))
          errors[static_cast<size_t>(t)] = "read";
      });
    for (std::thread& thread : threads) thread.join();
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    return all + (catalogue.changed() ? "changed" : "unchanged");
  });
  if (!told) GTEST_SKIP() << "this system takes no seccomp filter to make a read fail";
  std::string expected;
  for (int t = 0; t < kThreads; ++t) expected += "The star catalogue file " + DisplayName(dat) + " cannot be read.\n";
  EXPECT_EQ(*told, expected + "unchanged");
}

TEST(StarCatalogue, OpensTheNamedCataloguesUnderTheProgramFolderWithoutRegardToCase) {
  SmallCatalogue c;
  std::filesystem::rename(c.dat, c.dat.parent_path() / "TYCHO2.DAT");
  StarCatalogue cat;
  ASSERT_TRUE(cat.Open(kTycho2Catalogue)) << cat.error();
  EXPECT_EQ(cat.RecordCount(), 9);
}

TEST(HipparcosIndex, NumberToRecord) {
  TempProgramFolder folder;
  const auto index = folder.Write("starcats/Hipparcos Index.dat", Int32(0) + Int32(3) + Int32(99));
  struct {
    int32_t hip;
    int32_t record;
  } cases[] = {{1, 0}, {2, 3}, {4, 0}, {1000, 0}, {0, 0}, {-1, 0}};
  for (const auto& c : cases) {
    std::string error;
    auto r = HipparcosRecord(index, c.hip, 9, error);
    ASSERT_TRUE(r) << c.hip << " " << error;
    EXPECT_EQ(*r, c.record) << c.hip;
  }
  std::string error;
  EXPECT_FALSE(HipparcosRecord(index, 3, 9, error));  // points past the 9 records
  EXPECT_NE(error.find("Hipparcos Index.dat"), std::string::npos) << error;
  EXPECT_NE(error.find("HIP 3"), std::string::npos) << error;
  // Any entry below 1 marks a star the catalogue lacks, as 0 does.
  const auto negative = folder.Write("starcats/Hipparcos Index.dat", Int32(-1) + Int32(-5));
  for (int32_t hip : {1, 2}) {
    error.clear();
    const auto r = HipparcosRecord(negative, hip, 9, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(*r, 0);
  }

  error.clear();
  EXPECT_FALSE(HipparcosRecord(folder.path() / "starcats" / "none.dat", 2, 9, error));
  EXPECT_TRUE(error.empty());  // missing: nothing found, nothing to report
  const auto shortFile = folder.Write("starcats/short.dat", Int32(1) + "xy");
  EXPECT_FALSE(HipparcosRecord(shortFile, 1, 9, error));
  EXPECT_NE(error.find("short.dat"), std::string::npos);
}

// A lookup or a chart opens the catalogue and reads its index and spans: a catalogue copied
// over it in place meanwhile (cut and written anew: other stars of its length, or shorter)
// was read as the other file under the index checked at opening. Every read after the copy
// fails naming the file as changed, and no star of the other file is given.
TEST(StarCatalogue, ACatalogueCopiedOverWhileItIsOpenIsNamedNeverReadAsAnother) {
  for (const bool shorter : {false, true}) {
    SCOPED_TRACE(shorter ? "shorter" : "other stars, the same length");
    SmallCatalogue c;
    StarCatalogue cat;
    ASSERT_TRUE(cat.Open(c.dat, c.inx)) << cat.error();
    std::vector<StarRecord> stars;
    ASSERT_TRUE(cat.ReadStars(1, 9, stars));
    std::string other = ReadFile(c.dat).value();
    std::reverse(other.begin(), other.end());
    if (shorter) other.resize(2 * kStarRecordLength);
    {
      std::ofstream out(c.dat, std::ios::binary | std::ios::trunc);
      out << other;
    }
    EXPECT_FALSE(cat.ReadStars(1, 9, stars));
    EXPECT_TRUE(stars.empty());
    EXPECT_TRUE(cat.changed());
    EXPECT_NE(cat.error().find("Tycho2.dat has changed since it was opened"), std::string::npos) << cat.error();
    EXPECT_FALSE(cat.ReadStar(1));
    std::vector<std::string> damaged;
    EXPECT_FALSE(cat.ReadSoundStars(1, 9, stars, damaged));
    EXPECT_TRUE(damaged.empty());
    EXPECT_EQ(cat.RecordCount(), 9);  // as opened
  }
}

// The star a number index names must be sound and, when it is a Hipparcos record, the
// star asked for; a record of another kind is the star as its catalogue holds it (its
// flags are not tested).
TEST(HipparcosIndex, TheRecordFoundIsTheStarAskedFor) {
  SmallCatalogue c;  // HIP 1..9 in records 1..9 (flags 2)
  // HIP 1 -> record 1, HIP 2 -> record 3 (HIP 3), HIP 3 -> none, HIP 4 -> record 4, HIP 5
  // -> record 6 (made a Tycho-2 record), HIP 6 -> -1 (none).
  const auto index = c.folder.Write("starcats/Hipparcos Index.dat",
                                    Int32(1) + Int32(3) + Int32(0) + Int32(4) + Int32(6) + Int32(-1));
  Patch(c.dat, 3 * kStarRecordLength + 4, Float(std::numeric_limits<float>::quiet_NaN()));  // record 4's PMRA
  Patch(c.dat, 5 * kStarRecordLength + 22, Bytes({8 + 3}));                                 // record 6's flags
  StarCatalogue cat;
  ASSERT_TRUE(cat.Open(c.dat));
  const struct {
    int32_t hip;
    NumberedStar::Outcome outcome;
    const char* message;
    int32_t number;  // of the star found
  } cases[] = {
      {1, NumberedStar::Outcome::Found, "", 1},
      {2, NumberedStar::Outcome::Failed, "HIP 2 points to record 3 of ", 0},
      {3, NumberedStar::Outcome::NotFound, "", 0},
      {4, NumberedStar::Outcome::Failed, "Tycho2.dat, record 4: the PMRA (arcseconds a year) field holds \"nan\"", 0},
      {5, NumberedStar::Outcome::Found, "", 6},
      {6, NumberedStar::Outcome::NotFound, "", 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.hip);
    const NumberedStar found = FindHipparcosStar(cat, index, k.hip);
    EXPECT_EQ(found.outcome, k.outcome) << found.message;
    EXPECT_NE(found.message.find(k.message), std::string::npos) << found.message;
    if (k.outcome == NumberedStar::Outcome::Found) {
      EXPECT_EQ(found.star.StarNumber, k.number);
    }
    if (k.outcome == NumberedStar::Outcome::Failed) {
      EXPECT_NE(found.message.find(kInstallCatalogueAgain), std::string::npos) << found.message;
    }
  }
  EXPECT_NE(FindHipparcosStar(cat, index, 2).message.find("which holds HIP 3"), std::string::npos);
  EXPECT_EQ(FindHipparcosStar(cat, c.folder.path() / "starcats" / "none.dat", 1).outcome,
            NumberedStar::Outcome::IndexMissing);
}

TEST(UCAC2Index, RangeHeldBeforeTheFirstKeyNotBelowTheNumber) {
  TempProgramFolder folder;
  std::string bytes;
  for (auto [key, first, last] : {std::tuple{100, 11, 13}, {200, 14, 16}, {300, 14, 17}, {400, 18, 19}}) {
    UCAC2IndexRecord r{key, first, last};
    unsigned char b[kUCAC2IndexRecordLength];
    r.ToBytes(b);
    bytes.append(reinterpret_cast<char*>(b), sizeof b);
  }
  const auto index = folder.Write("starcats/UCAC2 Index.dat", bytes);
  struct {
    int32_t n;
    int64_t first, last;
  } cases[] = {
      {50, 1, 1},    // below the first key: only record 1 is examined
      {100, 1, 1},   // the first key is not below 100
      {150, 11, 13},
      {250, 14, 16},
      {350, 14, 16},  // a record whose first equals the held first changes nothing
      {999, 18, 19},  // above every key: the range after the last record
  };
  for (const auto& c : cases) {
    std::string error;
    auto r = UCAC2RecordRange(index, c.n, 19, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->First, c.first) << c.n;
    EXPECT_EQ(r->Last, c.last) << c.n;
  }
  std::string error;
  EXPECT_FALSE(UCAC2RecordRange(index, 999, 18, error));  // 19 is past an 18-record catalogue
  EXPECT_NE(error.find("UCAC2 Index.dat"), std::string::npos) << error;

  // Keys or a range that run backwards, and a range from record 0, are damage, named by
  // the index record.
  const struct {
    const char* what;
    std::vector<std::tuple<int, int, int>> records;
    const char* named;
  } damaged[] = {
      {"keys", {{100, 11, 13}, {90, 14, 16}, {300, 17, 18}}, "record 2 holds key 90, below the key 100"},
      {"a range", {{100, 11, 13}, {200, 16, 14}, {300, 17, 18}}, "record 2 names catalogue records 16 to 14"},
      // Record 0 is none: the records of a catalogue are counted from 1.
      {"a range from record 0", {{100, 0, 13}, {200, 14, 16}, {300, 17, 18}},
       "record 1 names catalogue records 0 to 13, outside the star catalogue (19 records)"},
  };
  for (const auto& k : damaged) {
    SCOPED_TRACE(k.what);
    std::string file;
    for (auto [key, first, last] : k.records) file += Int32(key) + Int32(first) + Int32(last);
    error.clear();
    EXPECT_FALSE(UCAC2RecordRange(folder.Write("starcats/UCAC2 Index.dat", file), 999, 19, error));
    EXPECT_NE(error.find(k.named), std::string::npos) << error;
    EXPECT_NE(error.find(kInstallCatalogueAgain), std::string::npos) << error;
  }
}

TEST(GscFields, RegionRangesRoundTheEntryNumbersHalfToEven) {
  SmallCatalogue c;
  std::string fields;
  auto add = [&](float raMin, float raMax, float north, float south) {
    GscFieldRecord r{raMin, raMax, north, south};
    unsigned char b[kGscFieldRecordLength];
    r.ToBytes(b);
    fields.append(reinterpret_cast<char*>(b), sizeof b);
  };
  add(10.0f, 12.0f, 46.0f, 45.0f);     // region 1: band 45, row 44, degrees 9..13
  add(11.5f, 12.0f, 46.0f, 45.0f);     // region 2: an entry number ending in .5
  add(0.0f, 360.0f, 90.0f, 89.0f);     // region 3: row 0, from entry 0 (record 1) to entry (1, 0)
  add(100.0f, 110.0f, -7.5f, -15.0f);  // region 4: bands -8 down to -15, rows 97..104
  const auto gsc = c.folder.Write("starcats/Gsc Fields.dat", fields);
  StarCatalogue cat;
  ASSERT_TRUE(cat.Open(c.dat, c.inx));
  std::string error;

  auto r1 = TychoRegionRanges(gsc, cat, 1, error);
  ASSERT_TRUE(r1) << error;
  ASSERT_EQ(r1->size(), 1u);
  EXPECT_EQ((*r1)[0].First, 2);  // entry (44, 9)
  EXPECT_EQ((*r1)[0].Last, 4);   // entry (44, 13)

  // 44 * 361 + 1 + 10.5 = 15895.5 rounds to 15896, entry (44, 11): past A and B.
  auto r2 = TychoRegionRanges(gsc, cat, 2, error);
  ASSERT_TRUE(r2) << error;
  EXPECT_EQ((*r2)[0].First, 4);

  auto r3 = TychoRegionRanges(gsc, cat, 3, error);
  ASSERT_TRUE(r3) << error;
  ASSERT_EQ(r3->size(), 1u);
  EXPECT_EQ((*r3)[0].First, 1);
  EXPECT_EQ((*r3)[0].Last, 2);

  auto r4 = TychoRegionRanges(gsc, cat, 4, error);
  ASSERT_TRUE(r4) << error;
  EXPECT_EQ(r4->size(), 8u);

  EXPECT_FALSE(TychoRegionRanges(c.folder.path() / "starcats" / "none.dat", cat, 1, error));
  EXPECT_TRUE(error.empty());
}

TEST(GscFields, ARegionOutsideTheSkyIsRefusedAsDamaged) {
  // Such a region once made the lookup loop through two billion bands. No region has no
  // extent: a zeroed record searched no band, and every star of its region was "not found"
  // without a word.
  SmallCatalogue c;
  StarCatalogue cat;
  ASSERT_TRUE(cat.Open(c.dat, c.inx));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    GscFieldRecord field;
  } cases[] = {
      {"north beyond the pole", {10, 12, 1e9f, 45}},
      {"south beyond the pole", {10, 12, 46, -2e9f}},
      {"north not a number", {10, 12, nan, 45}},
      {"south not a number", {10, 12, 46, nan}},
      {"right ascension past the circle", {10, 4e9f, 46, 45}},
      {"right ascension not a number", {nan, 12, 46, 45}},
      {"declinations that run backwards", {10, 12, 45, 46}},
      {"right ascensions that run backwards", {12, 10, 46, 45}},
      {"a record of zeros", {0, 0, 0, 0}},
      {"no extent in declination", {10, 12, 45, 45}},
      {"no extent in right ascension", {10, 10, 46, 45}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    unsigned char b[kGscFieldRecordLength];
    k.field.ToBytes(b);
    const auto gsc = c.folder.Write("starcats/Gsc Fields.dat", std::string(reinterpret_cast<char*>(b), sizeof b));
    std::string error;
    EXPECT_FALSE(TychoRegionRanges(gsc, cat, 1, error));
    EXPECT_NE(error.find("Gsc Fields.dat"), std::string::npos) << error;
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  }
}
