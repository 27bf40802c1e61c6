// The asteroid range of a search: the single-asteroid look-up by number or by the
// beginning of a name, select-all, and the count of records that reach the minimum
// diameter, on a small element file numbered 1, 2, 3, 5; and an element file damaged by
// bytes appended, which every one of them and the search refuse with the reader's message
// instead of taking it as empty; and an element file one record of which holds a damaged
// field, refused the same way with the record and the field named.
#include "search/asteroid_range.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/files.h"
#include "components/element_record.h"
#include "search/asteroid_search.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::TempProgramFolder;

const char* const kFile = "\\asteroid\\UserAsteroid.dat";

// Elements every field of which is sound (those of (1) Ceres); the tests set the number,
// the name and the diameter.
ElementRecord SoundElements() {
  return ElementRecord::FromBytes(
      "     1Ceres          2000    334.32717020220809.00000 73.531625 80.266436 10.5867950.078635762.766619042."
      "549063863.335   0.12939\n");
}

void WriteRecords(const TempProgramFolder& folder, std::vector<std::pair<std::string, std::string>> objects,
                  std::vector<std::string> diameters = {}) {
  std::vector<ElementRecord> records;
  for (size_t i = 0; i < objects.size(); ++i) {
    ElementRecord r = SoundElements();
    r.Number = objects[i].first;
    r.Name = objects[i].second;
    r.Diameter = i < diameters.size() ? diameters[i] : "";
    records.push_back(r);
  }
  std::filesystem::create_directories(folder.path() / "asteroid");
  ASSERT_TRUE(WriteElementFile(folder.path() / "asteroid" / "UserAsteroid.dat", records));
}

TEST(FindAsteroid, ByNumberOrByTheBeginningOfAName) {
  TempProgramFolder folder;
  WriteRecords(folder, {{"     1", "Ceres          "},
                        {"     2", "Pallas         "},
                        {"     3", "Cerberus       "},
                        {"     5", "Astraea        "}});
  struct Case {
    const char* entry;
    int record;  // 0: not found
  } cases[] = {
      {"ceres", 1}, {"CERES", 1}, {"cer", 1},   // the first record beginning so, any case
      {"cerb", 3},  {"   ", 1},                 // blanks only: the first record
      {"0", 0},     {"-7", 0},                  // taken as names: no name begins so
      {"5", 4},     {"2pallas", 2},             // digits then letters: the number
      {"2.5", 2},                               // rounded half to even
  };
  for (const Case& c : cases) {
    const FindAsteroidResult r = FindAsteroid(c.entry, kFile);
    EXPECT_EQ(r.found, c.record != 0) << c.entry;
    EXPECT_EQ(r.record, c.record) << c.entry;
  }
  const FindAsteroidResult ceres = FindAsteroid("ceres", kFile);
  EXPECT_EQ(ceres.label, "     1  Ceres");
  EXPECT_EQ(FindAsteroid("-7", kFile).message, "No asteroid commencing with -7 in file.");
}

TEST(FindAsteroid, ANumberNotInTheFileNamesItsNeighbours) {
  TempProgramFolder folder;
  WriteRecords(folder, {{"     1", "Ceres"}, {"     2", "Pallas"}, {"     3", "Juno"}, {"     5", "Astraea"}});
  const FindAsteroidResult four = FindAsteroid("4", kFile);
  EXPECT_FALSE(four.found);
  EXPECT_TRUE(four.replaceEntry);
  EXPECT_EQ(four.entry, "3");
  EXPECT_EQ(four.message,
            "Asteroid no.4 not in file.\n\nPreceding asteroid number is no. 3\nNext asteroid number is no. 5");
  // Past the end: both numbers are the last record's, and the entry becomes it.
  const FindAsteroidResult nine = FindAsteroid("9", kFile);
  EXPECT_EQ(nine.entry, "5");
  EXPECT_EQ(nine.message,
            "Asteroid no.9 not in file.\n\nPreceding asteroid number is no. 5\nNext asteroid number is no. 5");
  // A file whose first number is already larger: the name message.
  WriteRecords(folder, {{"    10", "Hygiea"}, {"    11", "Parthenope"}});
  const FindAsteroidResult one = FindAsteroid("1", kFile);
  EXPECT_FALSE(one.replaceEntry);
  EXPECT_EQ(one.message, "No asteroid commencing with 1 in file.");
}

TEST(AsteroidRange, SelectAllAndTheDiameterCount) {
  TempProgramFolder folder;
  EXPECT_EQ(SelectAllAsteroids(kFile).firstLabel, "No elements in the file");  // missing file
  WriteRecords(folder, {}, {});
  const AsteroidRange empty = SelectAllAsteroids(kFile);
  EXPECT_EQ(empty.firstLabel, "No elements in the file");
  EXPECT_EQ(empty.lastLabel, "No elements in the file");
  EXPECT_EQ(empty.first, 1);
  EXPECT_EQ(empty.last, 0);

  WriteRecords(folder, {{"     1", "Ceres"}, {"     2", "Pallas"}, {"", "2010 AB"}, {"    15", "Eunomia"}},
               {"939", " 24", " 23", "   "});
  const AsteroidRange all = SelectAllAsteroids(kFile);
  EXPECT_EQ(all.first, 1);
  EXPECT_EQ(all.last, 4);
  EXPECT_EQ(all.firstLabel, "     1  Ceres");
  EXPECT_EQ(all.lastLabel, "    15  Eunomia");
  EXPECT_EQ(CountQualifyingAsteroids(kFile, 24), 2);  // 24 counts, 23 and blank do not
  EXPECT_EQ(CountQualifyingAsteroids(kFile, 0), 4);   // 0 counts every record
  EXPECT_EQ(DiameterLabel(24, 2), "24 km   (2 Asteroids) ");
}

TEST(AsteroidRange, AChosenRangeIsFoundAgainInAChangedFile) {
  // The search window chose (2) Pallas to (15) Eunomia; then the editor changed the file.
  // The range follows the two asteroids to their new records while both are still there
  // in that order; otherwise it is the whole file, with a message saying so.
  TempProgramFolder folder;
  const std::string first = "     2  Pallas", last = "    15  Eunomia";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> objects;
    bool kept;
    int from, to;
    const char* says;  // part of the message when the range was reset
  } cases[] = {
      {"unchanged", {{"     1", "Ceres"}, {"     2", "Pallas"}, {"     3", "Juno"}, {"    15", "Eunomia"}}, true, 2, 4, ""},
      {"a record inserted before and one inside",
       {{"     1", "Ceres"}, {"     1", "Ceres"}, {"     2", "Pallas"}, {"     4", "Vesta"}, {"     5", "Astraea"},
        {"    15", "Eunomia"}},
       true, 3, 6, ""},
      {"records deleted around them", {{"     2", "Pallas"}, {"    15", "Eunomia"}}, true, 1, 2, ""},
      {"the first deleted", {{"     1", "Ceres"}, {"     3", "Juno"}, {"    15", "Eunomia"}}, false, 1, 3,
       "no longer holds 2 Pallas"},
      {"the last renamed", {{"     1", "Ceres"}, {"     2", "Pallas"}, {"    15", "Eunomia II"}}, false, 1, 3,
       "no longer holds 15 Eunomia"},
      {"the two in the other order", {{"    15", "Eunomia"}, {"     2", "Pallas"}}, false, 1, 2,
       "no longer holds 2 Pallas to 15 Eunomia"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRecords(folder, c.objects);
    const KeptAsteroidRange k = FindAsteroidRangeAgain(kFile, first, last);
    EXPECT_EQ(k.kept, c.kept);
    EXPECT_EQ(k.range.first, c.from);
    EXPECT_EQ(k.range.last, c.to);
    EXPECT_TRUE(k.range.problem.empty());
    if (c.kept) {
      EXPECT_EQ(k.range.firstLabel, first);
      EXPECT_EQ(k.range.lastLabel, last);
      EXPECT_TRUE(k.message.empty());
    } else {
      EXPECT_EQ(k.range.firstLabel, SelectAllAsteroids(kFile).firstLabel);
      EXPECT_NE(k.message.find(c.says), std::string::npos) << k.message;
      EXPECT_NE(k.message.find("all asteroids"), std::string::npos) << k.message;
    }
  }
  // A file that cannot be used keeps nothing and hands back the reader's message.
  const fs::path path = folder.path() / "asteroid" / "UserAsteroid.dat";
  ASSERT_TRUE(WriteFileAtomically(path, ReadFile(path).value_or("") + "x"));
  const KeptAsteroidRange damaged = FindAsteroidRangeAgain(kFile, first, last);
  EXPECT_FALSE(damaged.kept);
  EXPECT_EQ(damaged.range.problem, ElementFileProblem(kFile));
  EXPECT_FALSE(damaged.range.problem.empty());
}

TEST(AsteroidRange, ADamagedElementFileIsRefusedNotTakenAsEmpty) {
  TempProgramFolder folder;
  WriteRecords(folder, {{"     1", "Ceres"}, {"     2", "Pallas"}}, {"939", "513"});
  const fs::path path = folder.path() / "asteroid" / "UserAsteroid.dat";
  const std::string good = ReadFile(path).value_or("");
  ASSERT_EQ(good.size(), 2 * kElementRecordLength);
  ASSERT_TRUE(WriteFileAtomically(path, good + std::string(50, 'x')));
  const std::string expected = "The element file " + DisplayName(path) +
                               " is damaged: its length (308 bytes) is not a whole number of 129-byte records.";

  const AsteroidRange range = SelectAllAsteroids(kFile);
  EXPECT_EQ(range.problem, expected);
  EXPECT_EQ(range.firstLabel, kUnusableElementFileLabel);
  EXPECT_EQ(range.lastLabel, kUnusableElementFileLabel);
  EXPECT_EQ(range.last, 0);
  std::string problem;
  EXPECT_EQ(CountQualifyingAsteroids(kFile, 0, &problem), 0);
  EXPECT_EQ(problem, expected);
  EXPECT_EQ(DiameterLabel(24, 0, false), "24 km   (element file not usable) ");
  for (const char* entry : {"2", "pallas", "7"}) {
    const FindAsteroidResult found = FindAsteroid(entry, kFile);
    EXPECT_FALSE(found.found) << entry;
    EXPECT_TRUE(found.unusable) << entry;
    EXPECT_FALSE(found.replaceEntry) << entry;
    EXPECT_EQ(found.message, expected) << entry;
  }
  EXPECT_EQ(ElementFileProblem(kFile), expected);

  // The search stops with the message before it opens anything: no event file, no
  // events counted as a completed search.
  AsteroidSearchRequest rq;
  rq.asteroidFile = kFile;
  rq.mainAsteroidFile = false;
  rq.firstAsteroid = 1;
  rq.lastAsteroid = 2;
  rq.outputFile = (folder.path() / "PRDEVENT.DMG").string();
  rq.searchStartJD = 2460000.5;
  rq.searchEndJD = 2460040.5;
  rq.showMessages = false;
  for (const auto& search : {SearchAsteroidsTycho2, SearchAsteroidsPPM}) {
    const AsteroidSearchResult r = search(rq, nullptr);
    EXPECT_EQ(r.outcome, AsteroidSearchResult::Outcome::Failed);
    EXPECT_EQ(r.message, expected);
    EXPECT_FALSE(fs::exists(rq.outputFile));
  }

  // Repaired, it is read again.
  ASSERT_TRUE(WriteFileAtomically(path, good));
  EXPECT_TRUE(SelectAllAsteroids(kFile).problem.empty());
  EXPECT_EQ(SelectAllAsteroids(kFile).last, 2);
  EXPECT_TRUE(FindAsteroid("2", kFile).found);
  EXPECT_EQ(ElementFileProblem(kFile), "");
}

// A record whose field is no number or lies outside its range is named, with its field,
// by every look-up, count and search of the file: none takes the field as 0 or leaves the
// record out without a word.
TEST(AsteroidRange, ARecordWithADamagedFieldIsNamedByEveryUseOfTheFile) {
  TempProgramFolder folder;
  const fs::path path = folder.path() / "asteroid" / "UserAsteroid.dat";
  struct Case {
    std::string ElementRecord::*field;
    const char* text;
    const char* says;
  } cases[] = {
      {&ElementRecord::EpochYear, "abcd", "the epoch year field holds \"abcd\", which is not a number."},
      {&ElementRecord::Eccentricity, "nan", "the eccentricity field holds \"nan\", which is not a number."},
      {&ElementRecord::AscendingNode, "400", "the ascending node field holds \"400\", which lies outside 0 to 360."},
      {&ElementRecord::Diameter, "-5", "the diameter field holds \"-5\", which lies outside 0 to 999."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteRecords(folder, {{"     1", "Ceres"}, {"   426", "Hippo"}, {"   704", "Interamnia"}}, {"939", "127", "306"});
    std::vector<ElementRecord> records;
    ASSERT_TRUE(ReadElementFile(path, records));
    records[1].*c.field = c.text;
    ASSERT_TRUE(WriteElementFile(path, records));
    const std::string expected = "The element file " + DisplayName(path) + ", record 2 (426 Hippo): " + c.says;

    EXPECT_EQ(ElementFileProblem(kFile), expected);
    const AsteroidRange range = SelectAllAsteroids(kFile);
    EXPECT_EQ(range.problem, expected);
    EXPECT_EQ(range.last, 0);
    std::string problem;
    EXPECT_EQ(CountQualifyingAsteroids(kFile, 0, &problem), 0);
    EXPECT_EQ(problem, expected);
    for (const char* entry : {"426", "1", "interamnia"}) {
      const FindAsteroidResult found = FindAsteroid(entry, kFile);
      EXPECT_FALSE(found.found) << entry;
      EXPECT_TRUE(found.unusable) << entry;
      EXPECT_EQ(found.message, expected) << entry;
    }
    AsteroidSearchRequest rq;
    rq.asteroidFile = kFile;
    rq.mainAsteroidFile = false;
    rq.firstAsteroid = 1;
    rq.lastAsteroid = 3;
    rq.outputFile = (folder.path() / "PRDEVENT.DMG").string();
    rq.searchStartJD = 2460000.5;
    rq.searchEndJD = 2460040.5;
    rq.showMessages = false;
    const AsteroidSearchResult r = SearchAsteroidsTycho2(rq, nullptr);
    EXPECT_EQ(r.outcome, AsteroidSearchResult::Outcome::Failed);
    EXPECT_EQ(r.message, expected);
    EXPECT_FALSE(fs::exists(rq.outputFile));
  }
}

}  // namespace
}  // namespace tarven
