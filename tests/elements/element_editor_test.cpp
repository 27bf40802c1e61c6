// The element file editor's operations: a record in the boxes and back, the main file kept
// in order of number, deleting, sorting and copying records, and the import of one object
// from an element update file, on records of the sample element files.
#include <gtest/gtest.h>

#include <cmath>

#include "common/files.h"
#include "common/text.h"
#include "elements/element_editor.h"
#include "support/temp_folder.h"

using namespace tarven;
using tarven::testing::SampleData;
using tarven::testing::TempProgramFolder;

namespace {

std::vector<ElementRecord> SampleRecords(const char* file) {
  std::vector<ElementRecord> records;
  EXPECT_TRUE(ReadElementFile(SampleData(file), records));
  return records;
}

// Records of the sample main file with the given numbers, in the order given.
std::vector<ElementRecord> MainRecords(std::initializer_list<int> numbers) {
  std::vector<ElementRecord> all = SampleRecords("asteroid/Asteroid.dat"), out;
  for (int n : numbers)
    for (const ElementRecord& r : all)
      if (Val(r.Number) == n) out.push_back(r);
  return out;
}

std::vector<std::string> Numbers(const fs::path& path) {
  std::vector<ElementRecord> records;
  EXPECT_TRUE(ReadElementFile(path, records));
  std::vector<std::string> out;
  for (const auto& r : records) out.push_back(Trim(r.Number) + " " + Trim(r.Name));
  return out;
}

}  // namespace

TEST(ElementBoxes, ShowingARecordCompletesABlankAOrQWithoutChangingIt) {
  ElementRecord r = MainRecords({1})[0];
  r.EpochDay = " 9.5    ";
  r.Eccentricity = "0.25";
  r.SemiMajorAxis = "";
  r.PerihelionDistance = "1.5";
  const ElementBoxes b = BoxesOfRecord(r);
  EXPECT_EQ(b.Name, "     1Ceres          ");
  EXPECT_EQ(b.Day, "9.5");
  EXPECT_EQ(b.A, "2.00000000");
  EXPECT_EQ(b.Q, "1.5");
  EXPECT_EQ(b.MA, r.MeanAnomaly);
  EXPECT_EQ(b.Dia, "939");
}

TEST(ElementBoxes, SavingBuildsTheRecordFromTheBoxes) {
  struct {
    const char* name;  // the name box
    const char *e, *a, *q, *dia;
    const char *number, *recordName, *recordE, *recordA, *recordQ, *recordDia;
  } cases[] = {
      // q completed from e and a; both written in the 8-decimal form.
      {"   433Eros", "0.1", "2.5", "", "5", "   433", "Eros           ", "0.10000000", "2.5       ", "2.25000000",
       "  5"},
      // A four-digit number typed from the first column: the split is at column 7.
      {"1036Ganymed", "0.5", "", "1", " 31 ", "1036Ga", "nymed          ", "0.50000000", "2.00000000",
       "1         ", " 31"},
      // Ten AU or more keeps seven decimals in ten characters.
      {"     0C/2020 F3", "0.3", "", "14", "", "     0", "C/2020 F3      ", "0.30000000", "20.0000000",
       "14        ", "   "},
  };
  for (const auto& c : cases) {
    ElementBoxes b = BoxesOfRecord(MainRecords({1})[0]);
    b.Name = c.name;
    b.E = c.e;
    b.A = c.a;
    b.Q = c.q;
    b.Dia = c.dia;
    b.Equinox = " 2000 ";
    const ElementRecord r = RecordOfBoxes(b);
    EXPECT_EQ(r.Number, c.number) << c.name;
    EXPECT_EQ(r.Name, c.recordName) << c.name;
    EXPECT_EQ(LeftField(r.Eccentricity, 10), c.recordE) << c.name;
    EXPECT_EQ(LeftField(r.SemiMajorAxis, 10), c.recordA) << c.name;
    EXPECT_EQ(LeftField(r.PerihelionDistance, 10), c.recordQ) << c.name;
    EXPECT_EQ(r.Diameter, c.recordDia) << c.name;
    EXPECT_EQ(LeftField(r.Equinox, 8), "2000    ");
    EXPECT_EQ(r.LineEnd, '\r');
    EXPECT_EQ(b.E, c.recordE);  // the box is rewritten too
    EXPECT_EQ(r.ToBytes().size(), kElementRecordLength);
  }
}

// Edit and OK with no change: every field keeps its text (right-aligned numbers stay
// right-aligned, an eccentricity of nine decimals keeps them); only a blank a or q that the
// boxes completed is written, completed, and the line end is the editor's CR.
TEST(ElementBoxes, SavingWithoutAChangeKeepsTheRecordsText) {
  std::vector<ElementRecord> records = SampleRecords("asteroid/Asteroid.dat");
  for (const ElementRecord& r : SampleRecords("asteroid/UserAsteroid.dat")) records.push_back(r);
  ElementRecord odd = records[0];
  odd.Eccentricity = ".078635769";  // nine decimals
  odd.Diameter = "45 ";               // left-aligned, as the IAA rebuild writes it
  odd.EpochMonth = " 8";
  odd.MagnitudeH = " 3.3";
  records.push_back(odd);
  for (const ElementRecord& r : records) {
    SCOPED_TRACE(r.Number + r.Name);
    ElementBoxes boxes = BoxesOfRecord(r);
    ASSERT_EQ(ElementBoxesProblem(boxes, &r).message, "");
    const ElementRecord saved = RecordOfBoxes(boxes, &r);
    EXPECT_EQ(saved.ToBytes().substr(0, kElementRecordLength - 1), r.ToBytes().substr(0, kElementRecordLength - 1));
    EXPECT_EQ(saved.LineEnd, '\r');
  }
  // The sample's Ceres, whose argument of perihelion stands right-aligned after the day.
  const ElementRecord& ceres = records[0];
  ASSERT_NE(ceres.ToBytes().find("20220809.00000 73.531625"), std::string::npos);
  ElementBoxes boxes = BoxesOfRecord(ceres);
  EXPECT_NE(RecordOfBoxes(boxes, &ceres).ToBytes().find("20220809.00000 73.531625"), std::string::npos);

  // A blank a shown completed is written completed; a changed box takes the editor's form.
  ElementRecord blankA = ceres;
  blankA.SemiMajorAxis = "          ";
  boxes = BoxesOfRecord(blankA);
  boxes.Peri = "73.5";
  const ElementRecord saved = RecordOfBoxes(boxes, &blankA);
  EXPECT_EQ(saved.SemiMajorAxis, boxes.A);
  EXPECT_NEAR(Val(saved.SemiMajorAxis), Val(ceres.PerihelionDistance) / (1 - Val(ceres.Eccentricity)), 1e-8);
  EXPECT_EQ(saved.ArgOfPerihelion, "73.5      ");
  EXPECT_EQ(saved.Eccentricity, ceres.Eccentricity);
  EXPECT_EQ(saved.AscendingNode, ceres.AscendingNode);
}

// A box that is no number or lies outside its field's range keeps the record from being
// saved: the readers' rules, so that the editor writes nothing a search would refuse.
TEST(ElementBoxes, ABoxOutsideItsFieldsRangeIsNamed) {
  const ElementBoxes ceres = BoxesOfRecord(MainRecords({1})[0]);
  EXPECT_EQ(ElementBoxesProblem(ceres).message, "");
  struct {
    std::string ElementBoxes::*box;
    const char* text;
    const char* says;     // "" when the boxes can be saved
    const char* control;  // the editor's box named
  } cases[] = {
      {&ElementBoxes::Month, "13", "the epoch month field holds \"13\", which lies outside 1 to 12.", "txtMonth"},
      {&ElementBoxes::Dia, "-5", "the diameter field holds \"-5\", which lies outside 0 to 999.", "txtDia"},
      {&ElementBoxes::Year, "abcd", "the epoch year field holds \"abcd\", which is not a number.", "txtYear"},
      {&ElementBoxes::Day, "", "the epoch day field holds \"\", which is not a number.", "txtDay"},
      {&ElementBoxes::Node, "360.5", "the ascending node field holds \"360.5\", which lies outside 0 to 360.",
       "txtNode"},
      {&ElementBoxes::I, "-3", "the inclination field holds \"-3\", which lies outside 0 to 180.", "txtI"},
      // The e box would be rewritten as 0 in the 8-decimal form.
      {&ElementBoxes::E, "nan", "the eccentricity field holds \"nan\", which is not a number.", "txtE"},
      {&ElementBoxes::A, "0", "the semi-major axis field holds \"0\", which is not above 0.", "txtA"},
      {&ElementBoxes::H, "x", "the magnitude H field holds \"x\", which is not a number.", "txtH"},
      {&ElementBoxes::G, "0.15a", "the slope G field holds \"0.15a\", which is not a number.", "txtG"},
      // A text the field's width would cut to a sound number is named as typed.
      {&ElementBoxes::MA, "123.4567890nan", "the mean anomaly field holds \"123.4567890nan\", which is not a number.",
       "txtMA"},
      {&ElementBoxes::Dia, " 939 ", "", ""},
      {&ElementBoxes::Q, "", "", ""},  // completed from e and a
  };
  for (const auto& c : cases) {
    ElementBoxes b = ceres;
    b.*c.box = c.text;
    const BoxProblem problem = ElementBoxesProblem(b);
    if (*c.says == 0)
      EXPECT_EQ(problem.message, "") << c.text;
    else
      EXPECT_EQ(problem.message, "The elements typed: " + std::string(c.says) + "\n\nNothing was written.") << c.text;
    EXPECT_EQ(problem.box, c.control) << c.text;
  }
  // Neither a nor q: the orbit has no size.
  ElementBoxes sizeless = ceres;
  sizeless.A = sizeless.Q = " ";
  EXPECT_NE(ElementBoxesProblem(sizeless).message.find("is blank, as is the perihelion distance"), std::string::npos);
}

TEST(ElementEdits, TheMainFileStaysInOrderOfNumber) {
  TempProgramFolder folder;
  fs::create_directories(folder.path() / "asteroid");
  const fs::path main = ResolvePath(kMainElementFile);
  ASSERT_TRUE(WriteElementFile(main, MainRecords({1, 2, 4, 10, 704})));
  ElementRecord juno = MainRecords({3})[0];
  // Added: goes to its place, not to the end.
  ElementFileChange c = WriteElementRecord(main, 6, juno, true);
  ASSERT_TRUE(c.ok) << c.message;
  EXPECT_EQ(c.position, 3);
  EXPECT_EQ(Numbers(main), (std::vector<std::string>{"1 Ceres", "2 Pallas", "3 Juno", "4 Vesta", "10 Hygiea",
                                                     "704 Interamnia"}));
  // An edit that keeps the number keeps the place; one that changes it moves the record.
  ElementRecord vesta = MainRecords({4})[0];
  vesta.Diameter = "526";
  c = WriteElementRecord(main, 4, vesta, true);
  EXPECT_EQ(c.position, 4);
  vesta.Number = "  1000";
  c = WriteElementRecord(main, 4, vesta, true);
  EXPECT_EQ(c.position, 6);
  EXPECT_EQ(Numbers(main), (std::vector<std::string>{"1 Ceres", "2 Pallas", "3 Juno", "10 Hygiea", "704 Interamnia",
                                                     "1000 Vesta"}));
  // The same object added again goes after its twin.
  c = WriteElementRecord(main, 7, juno, true);
  EXPECT_EQ(c.position, 4);

  // The user file keeps positions: an addition is appended.
  const fs::path user = ResolvePath(kUserElementFile);
  ASSERT_TRUE(WriteElementFile(user, MainRecords({704, 1})));
  c = WriteElementRecord(user, 3, juno, false);
  EXPECT_EQ(c.position, 3);
  EXPECT_EQ(Numbers(user), (std::vector<std::string>{"704 Interamnia", "1 Ceres", "3 Juno"}));
  EXPECT_FALSE(WriteElementRecord(user, 5, juno, false).ok);  // beyond count + 1
}

TEST(ElementEdits, RefusedChangesLeaveTheFileAsItWas) {
  TempProgramFolder folder;
  const fs::path user = ResolvePath(kUserElementFile);
  // A damaged file (not a whole number of records) is never written over.
  const std::string damaged = MainRecords({1})[0].ToBytes() + "xyz";
  folder.Write("asteroid/UserAsteroid.dat", damaged);
  const ElementRecord juno = MainRecords({3})[0];
  for (const ElementFileChange& c :
       {WriteElementRecord(user, 2, juno, false), DeleteElementRecords(user, {true}), SortElementFile(user),
        AppendElementRecords(user, {juno})}) {
    EXPECT_FALSE(c.ok);
    EXPECT_NE(c.message.find("damaged"), std::string::npos) << c.message;
  }
  EXPECT_EQ(folder.Read("asteroid/UserAsteroid.dat"), damaged);

  // A full file takes no more records.
  ASSERT_TRUE(WriteElementFile(user, std::vector<ElementRecord>(kMaxElementRecords, juno)));
  const auto before = fs::file_size(user);
  ElementFileChange c = WriteElementRecord(user, kMaxElementRecords + 1, juno, false);
  EXPECT_FALSE(c.ok);
  EXPECT_NE(c.message.find("cannot hold more than 32767"), std::string::npos);
  EXPECT_FALSE(AppendElementRecords(user, {juno}).ok);
  EXPECT_EQ(fs::file_size(user), before);
}

TEST(ElementEdits, DeleteSortAndCopy) {
  TempProgramFolder folder;
  fs::create_directories(folder.path() / "asteroid");
  const fs::path user = ResolvePath(kUserElementFile);
  std::vector<ElementRecord> records = MainRecords({1036, 511, 4, 704});
  ElementRecord comet = records[0];
  comet.Number = "      ";
  comet.Name = "c/2020 f3      ";
  ElementRecord zero = records[0];
  zero.Number = "     0";
  zero.Name = "Apophis        ";
  records.push_back(comet);
  records.push_back(zero);
  ASSERT_TRUE(WriteElementFile(user, records));
  const std::string before = *ReadFile(user);

  // Deleting nothing rewrites the same records; a stale asteroid.new is removed unread.
  folder.Write("asteroid/asteroid.new", MainRecords({2})[0].ToBytes());
  ASSERT_TRUE(DeleteElementRecords(user, {}).ok);
  EXPECT_EQ(*ReadFile(user), before);
  EXPECT_FALSE(fs::exists(folder.path() / "asteroid/asteroid.new"));
  ASSERT_TRUE(DeleteElementRecords(user, {false, true, false, true}).ok);
  EXPECT_EQ(Numbers(user), (std::vector<std::string>{"1036 Ganymed", "4 Vesta", " c/2020 f3", "0 Apophis"}));

  // Sorting: blank and zero numbers first, then by number (right-aligned texts: 511
  // before 1036).
  ASSERT_TRUE(WriteElementFile(user, records));
  ASSERT_TRUE(SortElementFile(user).ok);
  EXPECT_EQ(Numbers(user), (std::vector<std::string>{" c/2020 f3", "0 Apophis", "4 Vesta", "511 Davida", "704 Interamnia",
                                                     "1036 Ganymed"}));
  // Names differing only in case compare equal and keep their order.
  std::vector<ElementRecord> twins = {comet, comet};
  twins[0].Name = "C/2020 F3  b   ";
  twins[1].Name = "c/2020 f3  A   ";
  SortElementRecords(twins);
  EXPECT_EQ(twins[0].Name, "c/2020 f3  A   ");

  // Copying appends, even an object the file holds already.
  ASSERT_TRUE(AppendElementRecords(user, MainRecords({4})).ok);
  EXPECT_EQ(Numbers(user).back(), "4 Vesta");
  EXPECT_EQ(Numbers(user).size(), 7u);
}

// ---- Element update files ------------------------------------------------------------------

TEST(ElementUpdate, ReadingStopsAtTheFirstEpoch) {
  const std::string kep =
      " KEP    3.0578938962       0.155792632656      17.305067340     280.274880589      94.663509484     "
      "322.297850991";
  struct {
    std::string text;
    ElementUpdate::Outcome outcome;
    bool magnitude;
  } cases[] = {
      {"refsys  = ECLM J2000\n! Orbital elements of\n704\n" + kep + "\n MAG   6.280 -0.020\n MJD 59800.0 TDT\n",
       ElementUpdate::Outcome::Read, true},
      // The magnitude line after the epoch is not seen.
      {kep + "\n MJD 59800.0 TDT\n MAG   6.280 -0.020\n", ElementUpdate::Outcome::Read, false},
      {"refsys  = ECLM B1950\n" + kep + "\n MJD 59800.0 TDT\n", ElementUpdate::Outcome::NotJ2000, false},
      {kep + "\n MJD 59800.0 UTC\n", ElementUpdate::Outcome::WrongTimeScale, false},
      {kep + "\n", ElementUpdate::Outcome::NoEpoch, false},
      {"", ElementUpdate::Outcome::NoEpoch, false},
      {" MJD 59800.0 TDT\n" + kep + "\n", ElementUpdate::Outcome::NoElements, false},
      // A number the six characters of the number field cannot hold is never cut.
      {"! Orbital elements of\n1234567\n" + kep + "\n MJD 59800.0 TDT\n", ElementUpdate::Outcome::NumberTooLong, false},
      {"! Orbital elements of\n0704\n" + kep + "\n MJD 59800.0 TDT\n", ElementUpdate::Outcome::Read, false},
  };
  for (const auto& c : cases) {
    const ElementUpdate u = ReadElementUpdate(c.text);
    EXPECT_EQ(u.outcome, c.outcome) << c.text;
    EXPECT_EQ(!u.magnitudeLine.empty(), c.magnitude) << c.text;
    if (c.outcome == ElementUpdate::Outcome::Read) {
      EXPECT_DOUBLE_EQ(u.epochJD, 2459800.5);
    }
    EXPECT_EQ(ElementUpdateMessage(c.outcome, "x.oel").empty(), c.outcome == ElementUpdate::Outcome::Read);
  }
  EXPECT_EQ(ElementUpdateMessage(ElementUpdate::Outcome::NotJ2000, ""),
            "Orbital elements are not on the J2000 equinox.\n\nNo elements will be entered.");
  EXPECT_EQ(ElementUpdateMessage(ElementUpdate::Outcome::WrongTimeScale, ""),
            "Elements in file are on the wrong time scale\nThe elements must be on TDT - Terrestrial Dynamical Time");
}

// An epoch or an element of an update file that is no number is named, never read as 0
// (an epoch of MJD 0 would be entered as 1858 November 17).
TEST(ElementUpdate, DamagedNumbersAreNamed) {
  const std::string kep =
      " KEP    3.0578938962       0.155792632656      17.305067340     280.274880589      94.663509484     "
      "322.297850991";
  const ElementUpdate epoch = ReadElementUpdate(kep + "\n MJD nan TDT\n");
  EXPECT_EQ(epoch.outcome, ElementUpdate::Outcome::DamagedEpoch);
  EXPECT_EQ(ElementUpdateMessage(epoch, "x.oel"),
            "x.oel, line 2: the MJD epoch field holds \"nan\", which is not a number.\n\nNo elements will be entered.");
  EXPECT_EQ(ReadElementUpdate(kep + "\n MJD 9e99 TDT\n").outcome, ElementUpdate::Outcome::DamagedEpoch);
  EXPECT_EQ(ReadElementUpdate(kep + "\n MJD 59800 TDT\n").outcome, ElementUpdate::Outcome::Read);

  const std::vector<ElementRecord> main = SampleRecords("asteroid/Asteroid.dat");
  struct {
    std::string text;
    const char* says;  // "" when the record can be entered
  } cases[] = {
      {"", ""},  // set below
      {"! Orbital elements of\n704\n" + kep + "\n MJD 59800 TDT\n", ""},
      {"! Orbital elements of\n704\n" + std::string(kep).replace(27, 14, "           nan") + "\n MJD 59800 TDT\n",
       "the eccentricity field holds \"nan\", which is not a number."},
      {"! Orbital elements of\n704\n" + std::string(kep).replace(45, 14, "        1000.0") + "\n MJD 59800 TDT\n",
       "the inclination field holds \"1000.0\", which lies outside 0 to 180."},
      // An object the main file lacks takes H and G from the magnitude line: blank or 0
      // gives the defaults, a field of letters is named.
      {"! Orbital elements of\n99942\n" + kep + "\n MAG       abc    0.150\n MJD 59800 TDT\n",
       "the magnitude H field holds \"abc\", which is not a number."},
      {"! Orbital elements of\n99942\n" + kep + "\n MAG       0.000    0.000\n MJD 59800 TDT\n", ""},
      // A line cut short, or with an element left blank: the element is missing, never 0.
      {"! Orbital elements of\n704\n" + kep.substr(0, 41) + "\n MJD 59800 TDT\n",
       "the inclination field holds \"\", which is missing: the \" KEP\" line ends at column 41, before columns "
       "46-59."},
      {"! Orbital elements of\n704\n" + kep.substr(0, 98) + "\n MJD 59800 TDT\n",
       "the mean anomaly field holds \"\", which is missing: the \" KEP\" line ends at column 95, before columns "
       "100-113."},
      {"! Orbital elements of\n704\n" + std::string(kep).replace(63, 14, std::string(14, ' ')) +
           "\n MJD 59800 TDT\n",
       "the ascending node field holds \"\", which is blank in the \" KEP\" line."},
      {"! Orbital elements of\n704\n KEP\n MJD 59800 TDT\n",
       "the semi-major axis field holds \"\", which is missing: the \" KEP\" line ends at column 4, before columns "
       "7-20."},
  };
  // The whole columns, not the ten characters the fields keep: letters after them.
  cases[0].text = "! Orbital elements of\n704\n" + std::string(kep).replace(27, 14, "0.15579263xyz ") +
                  "\n MJD 59800 TDT\n";
  cases[0].says = "the eccentricity field holds \"0.15579263xyz\", which is not a number.";
  for (const auto& c : cases) {
    const ElementUpdate u = ReadElementUpdate(c.text);
    ASSERT_EQ(u.outcome, ElementUpdate::Outcome::Read) << c.text;
    bool found = false;
    const ElementRecord record = ImportedElementRecord(u, main, &found);
    const std::string problem = ImportedRecordProblem(u, record, "x.oel", found);
    if (*c.says == 0)
      EXPECT_EQ(problem, "") << c.text;
    else
      EXPECT_EQ(problem, "The elements read from x.oel: " + std::string(c.says) + "\n\nNo elements will be entered.");
  }
}

// The perihelion distance of an import is computed from the whole columns of e and a,
// not from the ten characters the record's fields keep: Ceres with the JPL elements to
// 10 and 12 decimals gives JPL's q, 2.549063862 AU, as 2.54906386 (2.54906388 from the
// cut fields, some 3 km further out).
TEST(ElementUpdate, ThePerihelionDistanceComesFromTheWholeColumns) {
  std::string kep(113, ' ');
  kep.replace(0, 4, " KEP");
  auto put = [&](size_t lastColumn, const std::string& text) { kep.replace(lastColumn - text.size(), text.size(), text); };
  put(20, "2.7666190447");      // a  2.766619044655007
  put(41, "0.078635756919");    // e  0.07863575691875528
  put(59, "10.586795122");      // i
  put(77, "80.266436112");      // node
  put(95, "73.531625226");      // peri
  put(113, "334.327169897");    // M
  const ElementUpdate u = ReadElementUpdate("! Orbital elements of\n1\n" + kep + "\n MJD 59800 TDT\n");
  ASSERT_EQ(u.outcome, ElementUpdate::Outcome::Read);
  const ElementRecord r = ImportedElementRecord(u, SampleRecords("asteroid/Asteroid.dat"));
  EXPECT_EQ(r.SemiMajorAxis, "2.76661904");
  EXPECT_EQ(r.Eccentricity, "0.07863575");
  EXPECT_EQ(r.PerihelionDistance, "2.54906386");
  EXPECT_NEAR(Val(r.PerihelionDistance), 2.549063861972717, 5e-9);
  EXPECT_EQ(ImportedRecordProblem(u, r, "ceres.oel", true), "");
}

// The sample update files against their source rows (JPL SBDB): (704) Interamnia, held by
// the main file, and 1993 RP, which is not.
// What a text editor leaves of an update file reads alike: CR LF, the last line without its
// line end, a byte-order mark (before a "refsys" line too), lines without end blanks.
TEST(ElementUpdate, WhatATextEditorLeavesIsRead) {
  const std::vector<ElementRecord> main = SampleRecords("asteroid/Asteroid.dat");
  const std::string text = *ReadFile(SampleData("sources/704.oel"));
  const ElementRecord expected = ImportedElementRecord(ReadElementUpdate(text), main);
  std::string crlf, trimmed;
  for (const std::string& line : SplitLines(text)) {
    crlf += line + "\r\n";
    trimmed += TrimRight(line) + "\n";
  }
  for (const std::string& variant : {crlf, crlf.substr(0, crlf.size() - 2), "\xEF\xBB\xBF" + text, trimmed}) {
    const ElementUpdate u = ReadElementUpdate(variant);
    ASSERT_EQ(u.outcome, ElementUpdate::Outcome::Read);
    EXPECT_EQ(ImportedElementRecord(u, main).ToBytes(), expected.ToBytes());
  }
  EXPECT_EQ(ReadElementUpdate("\xEF\xBB\xBFrefsys  = ECLM B1950\n" + text).outcome, ElementUpdate::Outcome::NotJ2000);
}

// The " KEP" and " MAG" lines hold their numbers in fixed columns. A text editor that put
// tabs for blanks (as "unexpand -a" does, tab stops every 8 columns) moves the numbers after
// a tab out of them: the line and the tab are named, never a field that holds the digits of
// another ("92632656" as the eccentricity) or a value moved from its sign (a slope G of
// -0.020 read as 0.020). A tab after the last number read moves nothing.
TEST(ElementUpdate, ATabInTheColumnsOfTheElementsIsNamed) {
  const std::vector<ElementRecord> main = SampleRecords("asteroid/Asteroid.dat");
  const std::string text = *ReadFile(SampleData("sources/704.oel"));
  const std::string kep = " KEP    3.0578938962       0.155792632656      17.305067340     280.274880589      "
                          "94.663509484     322.297850991";
  const std::string mag = " MAG       6.280   -0.020";
  ASSERT_NE(text.find(kep + "\n" + mag + "\n"), std::string::npos);
  auto with = [&](const std::string& kepLine, const std::string& magLine, const std::string& designation) {
    std::string t = text;
    t.replace(t.find(kep), kep.size() + 1 + mag.size(), kepLine + "\n" + magLine);
    t.replace(t.find("\n704\n") + 1, 3, designation);
    return t;
  };
  const std::string tabbedKep = " KEP\t3.0578938962\t   0.155792632656      17.305067340\t280.274880589\t   94.663509484\t"
                                "    322.297850991";
  const std::string tabbedMag = " MAG\t   6.280   -0.020";
  const std::string end = ": the fields after it are out of their columns, as a text editor leaves them when it "
                          "puts tabs for blanks.\n\nNo elements will be entered.";
  const struct {
    const char* what;
    std::string text;
    std::string says;  // "" when the record is entered
  } cases[] = {
      {"the element line tabbed", with(tabbedKep, tabbedMag, "704"),
       "704.oel, line 8 (the \" KEP\" line) holds a tab at column 5" + end},
      // An object the main file lacks takes H and G from the magnitude line.
      {"the magnitude line tabbed, object not in the main file", with(kep, tabbedMag, "99942"),
       "704.oel, line 9 (the \" MAG\" line) holds a tab at column 5" + end},
      // One the main file holds keeps its H and G: its magnitude line is not read.
      {"the magnitude line tabbed, object in the main file", with(kep, tabbedMag, "704"), ""},
      {"a tab after the last column read", with(kep + "\t! from the orbit program", mag + "\t", "99942"), ""},
      {"a tab with only blanks after it", with(kep + "   \t  ", mag, "704"), ""},
      // A tab for the one blank before a tab stop (column 8) is one column wide.
      {"a tab in column 8", with(std::string(kep).replace(7, 1, "\t"), mag, "99942"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ElementUpdate u = ReadElementUpdate(c.text);
    ASSERT_EQ(u.outcome, ElementUpdate::Outcome::Read);
    bool found = false;
    const ElementRecord record = ImportedElementRecord(u, main, &found);
    EXPECT_EQ(ImportedRecordProblem(u, record, "704.oel", found), c.says);
  }
}

TEST(ElementUpdate, ImportedRecordsOfTheSampleFiles) {
  const std::vector<ElementRecord> main = SampleRecords("asteroid/Asteroid.dat");

  ElementUpdate u = ReadElementUpdate(*ReadFile(SampleData("sources/704.oel")));
  ASSERT_EQ(u.outcome, ElementUpdate::Outcome::Read);
  bool found = false;
  ElementRecord r = ImportedElementRecord(u, main, &found);
  EXPECT_TRUE(found);
  const ElementRecord inMain = MainRecords({704})[0];
  EXPECT_EQ(r.Number, inMain.Number);
  EXPECT_EQ(r.Name, inMain.Name);
  EXPECT_EQ(r.MagnitudeH, inMain.MagnitudeH);
  EXPECT_EQ(r.SlopeG, inMain.SlopeG);
  EXPECT_EQ(r.Diameter, inMain.Diameter);
  EXPECT_EQ(r.LineEnd, inMain.LineEnd);
  // Source: a 3.057893896240924, e 0.1557926326560873, i 17.30506733981838, node
  // 280.2748805888231, peri 94.66350948383779, M 322.2978509909431, epoch MJD 59800.
  EXPECT_EQ(r.SemiMajorAxis, "3.05789389");
  EXPECT_EQ(r.Eccentricity, "0.15579263");
  EXPECT_EQ(r.Inclination, "17.3050673");
  EXPECT_EQ(r.AscendingNode, "280.274880");
  EXPECT_EQ(r.ArgOfPerihelion, "94.6635094");
  EXPECT_EQ(r.MeanAnomaly, "322.297850");
  EXPECT_EQ(r.EpochYear, "2022");
  EXPECT_EQ(r.EpochMonth, " 8");
  EXPECT_EQ(r.EpochDay, "       9");
  EXPECT_NEAR(Val(r.PerihelionDistance), 2.581496555762571, 2e-8);

  u = ReadElementUpdate(*ReadFile(SampleData("sources/1993_RP.oel")));
  r = ImportedElementRecord(u, main, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(r.Number, "     0");
  EXPECT_EQ(r.Name, "1993 rp        ");
  EXPECT_EQ(r.Equinox, "2000    ");
  EXPECT_EQ(r.MagnitudeH, "9.42");  // source H 9.4207
  EXPECT_EQ(r.SlopeG, "0.15");
  EXPECT_EQ(r.LogRCoefficient, "5   ");
  EXPECT_EQ(r.Diameter, " 10");
  EXPECT_EQ(r.SemiMajorAxis, "39.3818015");  // source 39.38180159095245
  EXPECT_EQ(r.EpochYear + r.EpochMonth + r.EpochDay, "1993 9      16");  // MJD 49246
  EXPECT_NEAR(Val(r.PerihelionDistance), 34.90824346628531, 1e-6);

  // A designation that begins with a year is not taken for the numbered object of that
  // number.
  std::vector<ElementRecord> withGuacolda = main;
  withGuacolda.push_back(main[0]);
  withGuacolda.back().Number = "  1993";
  withGuacolda.back().Name = "Guacolda       ";
  u.designationLine = "1993RP";
  r = ImportedElementRecord(u, withGuacolda, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(r.Number, "     0");
  EXPECT_EQ(r.Name, "1993rp         ");

  // Without a magnitude line: H 12.0 and G 0.15; a numbered object not in the main file.
  u.magnitudeLine.clear();
  u.designationLine = "99942";
  r = ImportedElementRecord(u, main, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(r.Number, " 99942");
  EXPECT_EQ(r.Name, std::string(15, ' '));
  EXPECT_EQ(r.MagnitudeH, "12.0");
  EXPECT_EQ(r.SlopeG, "0.15");
}

TEST(ElementUpdate, RecordsOfTheSameObject) {
  std::vector<ElementRecord> file = MainRecords({704, 1, 704});
  ElementRecord a = file[1], b = file[1];
  a.Number = "     0";
  a.Name = "1993 rp        ";
  b.Number = "     0";
  b.Name = "2001 qr322     ";
  file.push_back(a);
  file.push_back(b);
  EXPECT_EQ(SameObjectRecords(file, MainRecords({704})[0]), (std::vector<int64_t>{1, 3}));
  // Unnumbered objects are told apart by their names.
  ElementRecord rp = a;
  rp.Name = "1993 RP        ";
  EXPECT_EQ(SameObjectRecords(file, rp), (std::vector<int64_t>{4}));
  rp.Name = "2020 ab        ";
  EXPECT_TRUE(SameObjectRecords(file, rp).empty());

  EXPECT_EQ(OverwriteQuestion(file[0]),
            "Elements for 704 Interamnia exist, for the epoch 2022 Aug 09.00000\n\nDo you want to overwrite these "
            "elements?");
}
