// Which planet coordinate blocks exist and the dates they cover.
#include "app/planet_coordinate_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>

#include "components/astro_time.h"
#include "components/planet_coordinates.h"
#include "support/de405_reference.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::TempProgramFolder;

// A file of the given length (the range checks look at names only).
void Block(const TempProgramFolder& folder, int block, size_t bytes = kPlanetCoordinateFileBytes) {
  // This writes NUL bytes under the block number followed by "0000", so block 245 becomes
  // planets/2450000.xyz.
  folder.Write("planets/" + std::to_string(block) + "0000.xyz", std::string(bytes, '\0'));
}

// The range runs from the lowest block times 10000 plus 0.5 to the highest block plus one, times
// 10000, plus 0.5. For example, {244, 246} gives 2440000.5 to 2470000.5. With no blocks, first is
// 4000000 and last is 10000, so first lies above last.
TEST(CheckXYZRange, RunsFromTheLowestBlockToTheHighest) {
  struct Case {
    const char* name;
    std::vector<int> blocks;
    double first, last;
  } cases[] = {
      {"none", {}, 4000000, 10000},
      {"one", {245}, 2450000.5, 2460000.5},
      {"a gap is not seen", {244, 246}, 2440000.5, 2470000.5},
      {"all offered", {239, 240, 241, 242, 243, 244, 245, 246, 247, 248}, 2390000.5, 2490000.5},
  };
  for (const Case& c : cases) {
    TempProgramFolder folder;
    // The folder is created here so that "none" tests an empty planets folder; a missing folder is
    // tested separately below.
    std::filesystem::create_directories(folder.path() / "planets");
    for (int b : c.blocks) Block(folder, b);
    double first = 0, last = 0;
    CheckXYZRange(first, last);
    EXPECT_EQ(first, c.first) << c.name;
    EXPECT_EQ(last, c.last) << c.name;
  }
}

// Only the short block 246 and the upper-case 2450000.XYZ count here, which gives blocks 245 and
// 246. A bad number, eight digits, the DE405 file and a folder named like a block are all ignored.
TEST(CheckXYZRange, CountsEveryBlockFileWhateverItsLengthAndNothingElse) {
  TempProgramFolder folder;
  Block(folder, 246, 119999);                       // short: still counts
  folder.Write("planets/2450000.XYZ", "");          // letter case aside
  folder.Write("planets/abc0000.xyz", "");          // not a block number
  folder.Write("planets/24500000.xyz", "");         // not the pattern
  folder.Write("planets/JPL DE405.dat", "");
  std::filesystem::create_directories(folder.path() / "planets/2300000.xyz");  // a folder
  double first = 0, last = 0;
  CheckXYZRange(first, last);
  EXPECT_EQ(first, 2450000.5);
  EXPECT_EQ(last, 2470000.5);
}

TEST(CheckXYZRange, NoPlanetsFolder) {
  TempProgramFolder folder;
  double first = 0, last = 0;
  CheckXYZRange(first, last);
  EXPECT_EQ(first, 4000000);
  EXPECT_EQ(last, 10000);
}

// The blocks from (date - 40 days) to (today + 40 days) must all exist.
TEST(CheckXYZFilesExist, NeedsEveryBlockWithFortyDaysToSpare) {
  // These are the start dates of blocks 245 and 246. In "a date after today", the span runs from
  // block245+5000-40 to block246+3000+40, which needs blocks 245 and 246.
  const double block245 = 2450000.5, block246 = 2460000.5;
  struct Case {
    const char* name;
    std::vector<int> blocks;
    double date, today;
    bool expected;
  } cases[] = {
      // Both dates deep inside block 245.
      {"one block", {245}, block245 + 100, block245 + 5000, true},
      // A date less than 40 days after the start of block 245, today less than 40 days
      // before its end: blocks 244 to 246.
      {"both margins", {244, 245, 246}, block245 + 39, block246 - 39, true},
      {"both margins, 244 missing", {245, 246}, block245 + 39, block246 - 39, false},
      {"both margins, 246 missing", {244, 245}, block245 + 39, block246 - 39, false},
      {"40 days and more inside", {245}, block245 + 40, block246 - 41, true},
      {"a gap", {244, 246}, block245 - 100, block246 + 100, false},
      {"a short file counts", {245}, block245 + 100, block245 + 200, true},
      {"none", {}, block245 + 100, block245 + 200, false},
      // A date after today: the span from today to the date.
      {"a date after today", {245, 246}, block246 + 3000, block245 + 5000, true},
      {"a date after today, 246 missing", {245}, block246 + 3000, block245 + 5000, false},
      {"not a date", {245}, std::nan(""), block245 + 200, false},
  };
  for (const Case& c : cases) {
    TempProgramFolder folder;
    // Only "a short file counts" writes 119999-byte files. The others write 120000 bytes, so the
    // result depends on existence alone.
    for (int b : c.blocks) Block(folder, b, std::string(c.name) == "a short file counts" ? 119999 : 120000);
    EXPECT_EQ(CheckXYZFilesExist(c.date, c.today), c.expected) << c.name;
  }
}

// TodayJD must fall at zero hours (a fraction of .5) and give the local calendar date. Writing the
// blocks on either side of today's block covers the forty days on each side, wherever today falls.
TEST(CheckXYZFilesExist, TodayIsTheSystemClocksDateAtZeroHours) {
  const double today = TodayJD();
  EXPECT_EQ(today - std::floor(today), 0.5);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  int y = 0, m = 0;
  float d = 0;
  DateFromJulianDay(today, y, m, d);
  EXPECT_EQ(y, local.tm_year + 1900);
  EXPECT_EQ(m, local.tm_mon + 1);
  EXPECT_EQ(d, local.tm_mday);
  TempProgramFolder folder;
  const int block = PlanetBlockOf(today);
  EXPECT_FALSE(CheckXYZFilesExist(today));
  for (int b = block - 1; b <= block + 1; ++b) Block(folder, b);
  EXPECT_TRUE(CheckXYZFilesExist(today));
}

TEST(PlanetBlockFileState, MissingValidOrInvalid) {
  TempProgramFolder folder;
  std::string bytes, why;
  // This builds a genuine block 245 from the sample DE405, and it puts the reason in why if the
  // build fails.
  ASSERT_TRUE(BuildPlanetCoordinateBlock(245, &testing::SampleDE405(), bytes, &why)) << why;
  folder.Write("planets/2450000.xyz", bytes);
  folder.Write("planets/2460000.xyz", bytes.substr(0, 119999));
  folder.Write("planets/2470000.xyz", std::string(120000, '\0'));
  folder.Write("planets/2480000.xyz", bytes);  // block 245's contents under block 248's name
  EXPECT_EQ(PlanetBlockFileState(244, &why), PlanetFileState::Missing);
  EXPECT_EQ(why, "The file planets/2440000.xyz does not exist.");
  EXPECT_EQ(PlanetBlockFileState(245), PlanetFileState::Valid);
  EXPECT_EQ(PlanetBlockFileState(246, &why), PlanetFileState::Invalid);
  EXPECT_NE(why.find("119999 bytes"), std::string::npos) << why;
  // The file is the right length but all zeros, and it is still invalid. Block 248 holds valid
  // bytes under the wrong name, so the contents must fit the block they are named for.
  EXPECT_EQ(PlanetBlockFileState(247), PlanetFileState::Invalid);
  EXPECT_EQ(PlanetBlockFileState(248), PlanetFileState::Invalid);
}

}  // namespace
}  // namespace tarven
