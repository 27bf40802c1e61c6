// The Delta T table files: reading their field lists, the editor's line layout, the
// check of leap-second dates, and what Save writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "components/deltat_tables.h"
#include "common/files.h"
#include "common/text.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

// What the Delta T editor's Save writes from its list, whose lines are kept sorted as
// text: DeltaT.dat from the last line to the first (so a year 800 comes before 2023,
// 1574 after 1657), DeltaTA.dat from the first to the last; each field trimmed on a line
// of its own.
std::string ListSaveOrder(std::vector<std::string> lines, bool lastLineFirst) {
  std::sort(lines.begin(), lines.end());
  if (lastLineFirst) std::reverse(lines.begin(), lines.end());
  std::string out;
  for (const std::string& line : lines) {
    const size_t p = line.find(':');
    if (lastLineFirst) {
      out += Trim(line.substr(0, p)) + "\r\n" + Trim(line.substr(p + 1)) + "\r\n";
    } else {
      const auto f = SplitDeltaTALine(line);
      out += f->year + "\r\n" + f->taiMinusUtc + "\r\n" + f->dUT1 + "\r\n";
    }
  }
  return out;
}

TEST(ReadListFields, CommasLineEndsAndQuotes) {
  struct {
    const char* text;
    std::vector<std::string> fields;
  } cases[] = {
      {"2023\r\n69.2\r\n", {"2023", "69.2"}},
      {"2023,69.2\r\n2022 , 69.3\n", {"2023", "69.2", "2022", "69.3"}},
      {"\"2023\",69.2\r\n", {"2023", "69.2"}},
      {"\"a, b\" , 1\r\n", {"a, b", "1"}},
      {"\r\n\r\n2023\r\n\r\n69.2", {"2023", "69.2"}},  // blank lines give no field
      {"1999,\r\n", {"1999", ""}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadListFields(c.text), c.fields) << c.text;
}

TEST(ReadListFieldLines, EachFieldKeepsItsLine) {
  const auto f = ReadListFieldLines("2023\r\n69.2\r\n\r\n2022, 69.3\n\r2021\r");
  std::vector<std::pair<std::string, size_t>> got;
  for (const auto& x : f) got.emplace_back(x.text, x.line);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, size_t>>{
                     {"2023", 1}, {"69.2", 2}, {"2022", 4}, {"69.3", 4}, {"2021", 6}}));
}

// A table whose fields no longer stand in their places gives the values of other years:
// one damaged field refuses the whole file, with the line and the field named. What the
// fields hold tells it, not their order: a line more or less at the top puts a value in a
// year field.
TEST(DeltaTTextFault, DamagedTablesAreRefusedNamingLineAndField) {
  const std::string sample = *ReadFile(testing::SampleData("DeltaT.dat"));
  const std::string sampleA = *ReadFile(testing::SampleData("DeltaTA.dat"));
  EXPECT_EQ(DeltaTTextFault(sample, "DeltaT.dat"), "");
  EXPECT_EQ(DeltaTATextFault(sampleA, "DeltaTA.dat"), "");
  struct {
    const char* what;
    std::string text;
    const char* fault;
  } dt[] = {
      {"an extra year line at the top", "2024\r\n" + sample,
       "DeltaT.dat, line 3: the year field holds \"69.17\", which is not a whole year."},
      {"a line lost at the top", sample.substr(6),
       "DeltaT.dat, line 1: the year field holds \"69.17\", which is not a whole year."},
      {"a value line lost among whole values", "1668\r\n35\r\n1667\r\n1666\r\n36\r\n1665\r\n37\r\n1664\r\n38\r\n",
       "DeltaT.dat, line 9: the file ends within the entry of year \"38\", which needs 2 fields."},
      {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
       "DeltaT.dat, line 1: the year field holds \"?PNG\", which is not a number."},
      {"9e99", "2001\r\n9e99\r\n2000\r\n63.83\r\n",
       "DeltaT.dat, line 2: the Delta T field holds \"9e99\", which lies outside -100000 to 100000."},
      {"nan", "2001\r\nnan\r\n", "DeltaT.dat, line 2: the Delta T field holds \"nan\", which is not a number."},
      {"inf", "2001\r\ninf\r\n", "DeltaT.dat, line 2: the Delta T field holds \"inf\", which is not a number."},
      {"an empty value", "2001\r\n\"\"\r\n", "DeltaT.dat, line 2: the Delta T field holds \"\", which is not a number."},
      {"the file cut within an entry", "2001\r\n64.1\r\n2000\r\n",
       "DeltaT.dat, line 3: the file ends within the entry of year \"2000\", which needs 2 fields."},
  };
  for (const auto& c : dt) EXPECT_EQ(DeltaTTextFault(c.text, "DeltaT.dat"), c.fault) << c.what;
  // Years may run from the earliest (a table typed by hand), in the order of the editor's
  // list (sorted as text, written last line first) or come twice; commas separate too.
  EXPECT_EQ(DeltaTTextFault("1800,13.7\r\n1850,7\r\n", "DeltaT.dat"), "");
  EXPECT_EQ(DeltaTTextFault("800\r\n1570\r\n2023\r\n69.2\r\n2022\r\n69.3\r\n1657\r\n44\r\n", "DeltaT.dat"), "");
  EXPECT_EQ(DeltaTTextFault("2023\r\n69.2\r\n2023\r\n69.1\r\n", "DeltaT.dat"), "");
  EXPECT_EQ(DeltaTTextFault("", "DeltaT.dat"), "");

  struct {
    const char* what;
    std::string text;
    const char* fault;
  } dta[] = {
      {"an extra line at the top", "2024.0\r\n" + sampleA,
       "DeltaTA.dat, line 3: the dUT1 field holds \"10\", which lies outside -1 to 1."},
      {"nan", "1999.0\r\n32\r\nnan\r\n", "DeltaTA.dat, line 3: the dUT1 field holds \"nan\", which is not a number."},
      {"9e99", "1999.0\r\n9e99\r\n0.7\r\n",
       "DeltaTA.dat, line 2: the TAI-UTC field holds \"9e99\", which lies outside -100000 to 100000."},
      {"no quarter day", "1999.1\r\n32\r\n0.7\r\n",
       "DeltaTA.dat, line 1: the date field holds \"1999.1\", which is not a date of the form yyyy.0, yyyy.25, "
       "yyyy.5 or yyyy.75."},
      {"a line lost", sampleA.substr(8),
       "DeltaTA.dat, line 1: the date field holds \"10\", which is not a date of the form yyyy.0, yyyy.25, yyyy.5 or "
       "yyyy.75."},
      {"cut", "2017.0\r\n37\r\n", "DeltaTA.dat, line 2: the file ends within the entry of date \"2017.0\", which "
                                 "needs 3 fields."},
  };
  for (const auto& c : dta) EXPECT_EQ(DeltaTATextFault(c.text, "DeltaTA.dat"), c.fault) << c.what;
  EXPECT_EQ(DeltaTATextFault("2017.0\r\n37\r\n0.59\r\n2016.5\r\n36\r\n0.3\r\n2017.0\r\n37\r\n0.6\r\n", "DeltaTA.dat"),
            "");
}

// The entries a table uses: time order whatever the file's order, a year given again
// counted with its later entry; a year that is no number is never the same as another.
TEST(TableEntriesInTimeOrder, LaterEntryOfAYearCounts) {
  std::vector<size_t> dropped;
  EXPECT_EQ(TableEntriesInTimeOrder({"800", "2023", "2022", "1700", "1657", "1700", "2022.0"}, &dropped),
            (std::vector<size_t>{0, 4, 5, 6, 1}));
  EXPECT_EQ(dropped, (std::vector<size_t>{2, 3}));
  dropped.clear();
  EXPECT_EQ(TableEntriesInTimeOrder({"abc", "xyz", "5"}, &dropped), (std::vector<size_t>{2, 0, 1}));
  EXPECT_TRUE(dropped.empty());
}

// The editor's boxes: what a list line keeps must read back as the table reader accepts it.
TEST(DeltaTBoxes, OnlyWhatTheReaderAccepts) {
  struct {
    std::string (*check)(std::string_view);
    const char* text;
    bool ok;
  } cases[] = {
      {DeltaTYearFault, "2024", true},      {DeltaTYearFault, "2005.5", true},  // kept as "2005"
      {DeltaTYearFault, "-500", true},      {DeltaTYearFault, "99.75", true},   // kept as "99"
      {DeltaTYearFault, "-2000", true},     {DeltaTYearFault, "-9999", true},
      {DeltaTYearFault, "10000", false},
      {DeltaTYearFault, "1.5e3", true},     {DeltaTYearFault, "2005.5x", false},  // 1500; no number
      {DeltaTYearFault, "2005.5e0", false},
      {DeltaTYearFault, "", false},         {DeltaTYearFault, "+-", false},
      {DeltaTValueFault, "69.2", true},     {DeltaTValueFault, "-2.7", true},
      {DeltaTValueFault, "9e99", false},    {DeltaTValueFault, "1e6", false},
      {DeltaTValueFault, "", false},        {DeltaTValueFault, "1.2.3", false},
      {TaiMinusUtcFault, "37", true},       {TaiMinusUtcFault, "", false},
      {TaiMinusUtcFault, "37.25", true},  // kept whole by the line
      {DeltaTADateFault, "2017.25", true},  {DeltaTADateFault, "12345.0", false},
      {DUT1Fault, "-0.3", true},            {DUT1Fault, "1.5", false},
      {DUT1Fault, "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.check(c.text).empty(), c.ok) << '"' << c.text << '"';
  EXPECT_TRUE(SameTableYear("800", " 800."));
  EXPECT_FALSE(SameTableYear("2023", "2024"));
  EXPECT_FALSE(SameTableYear("", "0"));
  EXPECT_EQ(DeltaTYearOfBox(" 2005.5 "), "2005");
  EXPECT_EQ(DeltaTYearOfBox("-500.5"), "-500");
  EXPECT_EQ(DeltaTYearOfBox("+2000"), "+2000");
  EXPECT_EQ(DeltaTYearOfBox("2005."), "2005");
  EXPECT_EQ(DeltaTYearOfBox(" 1.5e3 "), "1.5e3");  // 1500, not year 1
}

TEST(SaveDeltaTTables, YearsOfEveryLengthInTimeOrder) {
  // The lists sort as text ("800" after "2023"); the files still run in time order.
  testing::TempProgramFolder folder;
  ASSERT_TRUE(SaveDeltaTTables({DeltaTLine("1657", "44"), DeltaTLine("2023", "69.2"), DeltaTLine("800", "1570")},
                               {DeltaTALine("2017.0", "37", "0.59"), DeltaTALine("999.5", "1", "0.00")}));
  EXPECT_EQ(folder.Read("deltat.dat"), "2023\r\n69.2\r\n1657\r\n44\r\n800\r\n1570\r\n");
  EXPECT_EQ(folder.Read("deltata.dat"), "999.5\r\n1\r\n0.00\r\n2017.0\r\n37\r\n0.59\r\n");
  EXPECT_EQ(DeltaTTextFault(folder.Read("deltat.dat"), "deltat.dat"), "");
  EXPECT_EQ(DeltaTATextFault(folder.Read("deltata.dat"), "deltata.dat"), "");
}

// A table the reader accepts, opened in the editor and saved with no change, gives the
// same values, whatever order the editor's list saved it in and whatever length its texts
// have (years of 5 characters, a TAI - UTC of 5, a date of 9, a dUT1 of 4 decimals).
TEST(DeltaTEditor, SaveWithNoChangeKeepsEveryValue) {
  const std::string sample = *ReadFile(testing::SampleData("DeltaT.dat"));
  const std::string sampleA = *ReadFile(testing::SampleData("DeltaTA.dat"));
  std::vector<std::string> lines = DeltaTEditorLines(sample, "DeltaT.dat");
  lines.push_back(DeltaTLine("800", "1570"));
  lines.push_back(DeltaTLine("1574", "130"));
  struct {
    const char* what;
    std::string deltaT, deltaTA;
  } cases[] = {
      {"the shipped tables", sample, sampleA},
      {"800 and 1574 added, in the order of the list's Save", ListSaveOrder(lines, true),
       ListSaveOrder(DeltaTAEditorLines(sampleA, "DeltaTA.dat"), false)},
      {"years and dates of every length",
       "-2000\r\n46000\r\n+2000\r\n63.829\r\n05555\r\n1\r\n-9999\r\n99999\r\n-999\r\n25000\r\n"
       "1\r\n1.9999944\r\n",
       "2016.0\r\n36\r\n-0.1234\r\n002017.25\r\n37.25\r\n0.4\r\n-9998.75\r\n-1\r\n1\r\n"},
      {"LF line ends, a last line without its end, blanks and a byte-order mark",
       "\xEF\xBB\xBF" "2023 \n69.17\n2022\n69.294", "1972.0\n10\n-0.04\n1972.5, 11 , 0.36"},
  };
  for (const auto& c : cases) {
    testing::TempProgramFolder folder;
    folder.Write("DeltaT.dat", c.deltaT);
    folder.Write("DeltaTA.dat", c.deltaTA);
    const std::string dt = *ReadTextFile(folder.path() / "DeltaT.dat");
    const std::string dta = *ReadTextFile(folder.path() / "DeltaTA.dat");
    ASSERT_EQ(DeltaTTextFault(dt, "DeltaT.dat"), "") << c.what;
    ASSERT_EQ(DeltaTATextFault(dta, "DeltaTA.dat"), "") << c.what;
    std::vector<std::string> repeated;
    const auto dtLines = DeltaTEditorLines(dt, "DeltaT.dat", &repeated);
    const auto dtaLines = DeltaTAEditorLines(dta, "DeltaTA.dat", &repeated);
    EXPECT_TRUE(repeated.empty()) << c.what;
    ASSERT_TRUE(SaveDeltaTTables(dtLines, dtaLines)) << c.what;
    const std::string savedDT = folder.Read("DeltaT.dat"), savedDTA = folder.Read("DeltaTA.dat");
    EXPECT_EQ(DeltaTTextFault(savedDT, "DeltaT.dat"), "") << c.what;
    EXPECT_EQ(DeltaTATextFault(savedDTA, "DeltaTA.dat"), "") << c.what;
    auto entries = [](const std::string& text) {
      std::vector<std::pair<std::string, float>> out;
      for (const auto& e : ParseDeltaTText(text)) out.emplace_back(e.year, e.deltaT);
      std::sort(out.begin(), out.end());
      return out;
    };
    auto leaps = [](const std::string& text) {
      std::vector<std::tuple<std::string, float, float>> out;
      for (const auto& e : ParseDeltaTAText(text)) out.emplace_back(e.year, e.taiMinusUtc, e.dUT1);
      std::sort(out.begin(), out.end());
      return out;
    };
    // The same entries, each year and date with the text it had.
    EXPECT_EQ(entries(savedDT), entries(dt)) << c.what;
    EXPECT_EQ(leaps(savedDTA), leaps(dta)) << c.what;
    // Opened again, the lists (which sort their lines) are the same.
    auto sorted = [](std::vector<std::string> v) {
      std::sort(v.begin(), v.end());
      return v;
    };
    EXPECT_EQ(sorted(DeltaTEditorLines(savedDT, "DeltaT.dat")), sorted(dtLines)) << c.what;
    EXPECT_EQ(sorted(DeltaTAEditorLines(savedDTA, "DeltaTA.dat")), sorted(dtaLines)) << c.what;
  }
}

// A year given twice (typed twice, or typed with a fraction that became a year already
// there, in an editor that does not check): the list shows the entry that counts, the
// later one, and says which entry it left out; Save keeps that one.
TEST(DeltaTEditor, ARepeatedYearIsListedOnceWithTheEntryThatCounts) {
  std::vector<std::string> repeated;
  const auto lines = DeltaTEditorLines("1701\r\n8.8\r\n1700\r\n9\r\n1700\r\n21\r\n", "DeltaT.dat", &repeated);
  EXPECT_EQ(lines, (std::vector<std::string>{"1701  :  8.8", "1700  :  21"}));
  EXPECT_EQ(repeated, std::vector<std::string>{"DeltaT.dat, line 3: the year 1700 is given again on line 5, which counts."});
  repeated.clear();
  const auto dta = DeltaTAEditorLines("2017.0\r\n37\r\n0.5\r\n2017.0\r\n37\r\n0.4\r\n", "DeltaTA.dat", &repeated);
  EXPECT_EQ(dta, std::vector<std::string>{"2017.0  :  37   0.40"});
  EXPECT_EQ(repeated.size(), 1u);
  // A damaged field is listed as it stands, an empty one as "".
  EXPECT_EQ(DeltaTEditorLines("2001\r\nnan\r\n2000\r\n\"\"\r\n", "DeltaT.dat"),
            (std::vector<std::string>{"2001  :  nan", "2000  :  \"\""}));
}

TEST(ParseTables, EntriesOfTheSampleFolder) {
  testing::TempProgramFolder folder;
  folder.CopyFromSample("DeltaT.dat");
  folder.CopyFromSample("DeltaTA.dat");
  auto dt = ReadDeltaTFile();
  ASSERT_TRUE(dt);
  ASSERT_GT(dt->size(), 300u);
  // Latest year first.
  EXPECT_GT(std::stoi(dt->front().year), std::stoi(dt->back().year));
  auto dta = ReadDeltaTAFile();
  ASSERT_TRUE(dta);
  ASSERT_GT(dta->size(), 28u);
  // Earliest first; the leap seconds of the IERS list: 10 s from 1972.0, 37 s from 2017.0.
  EXPECT_EQ(dta->front().year, "1972.0");
  EXPECT_EQ(dta->front().taiMinusUtc, 10.0f);
  EXPECT_EQ(dta->back().taiMinusUtc, 37.0f);
  for (const auto& e : *dta) {
    EXPECT_TRUE(IsLeapSecondYear(e.year)) << e.year;
    EXPECT_LT(std::abs(e.dUT1), 0.9f) << e.year;  // UTC stays within 0.9 s of UT1
  }
}

TEST(ParseTables, IncompleteEntriesAndMissingFiles) {
  EXPECT_EQ(ParseDeltaTText("2001\r\n64.1\r\n2000\r\n").size(), 1u);
  EXPECT_EQ(ParseDeltaTAText("2017.0\r\n37\r\n").size(), 0u);
  testing::TempProgramFolder folder;
  EXPECT_FALSE(ReadDeltaTFile());
  EXPECT_FALSE(ReadDeltaTAFile());
  // Names are matched without regard to case.
  folder.Write("deltat.dat", "2000\r\n63.83\r\n");
  ASSERT_TRUE(ReadDeltaTFile());
  EXPECT_EQ(ReadDeltaTFile()->front().deltaT, 63.83f);
}

TEST(TableNumberText, ShortestTextOfTheNumberRead) {
  struct {
    float value;
    const char* text;
  } cases[] = {{69.184f, "69.184"}, {37.0f, "37"},     {-0.5f, "-0.5"},        {63.8285f, "63.8285"},
               {0.0f, "0"},         {-2.7f, "-2.7"},   {1234567.0f, "1234567"}, {0.1f, "0.1"},
               {1.9999944f, "1.9999944"},  // 7 digits would give 1.999994, which reads back as 1.99999404
               {123456789.0f, "123456790"}, {-99999.99f, "-99999.99"}};
  for (const auto& c : cases) {
    EXPECT_EQ(TableNumberText(c.value), c.text);
    EXPECT_EQ(static_cast<float>(Val(TableNumberText(c.value))), c.value) << c.text;
  }
  // dUT1 with 2 decimals, unless they would change it.
  EXPECT_EQ(DUT1Text(0.5f), "0.50");
  EXPECT_EQ(DUT1Text(-0.04f), "-0.04");
  EXPECT_EQ(DUT1Text(0.1234f), "0.1234");
}

TEST(Lines, LayoutAndTakingApart) {
  EXPECT_EQ(DeltaTLine(" 2023 ", " 69.17 "), "2023  :  69.17");
  EXPECT_EQ(DeltaTLine("800", "1570"), "800   :  1570");
  // Nothing is cut: every year and value the reader accepts stays whole.
  EXPECT_EQ(DeltaTLine("-2000", "46000"), "-2000  :  46000");
  EXPECT_EQ(DeltaTALine("2017.0", "37", "0.59"), "2017.0  :  37   0.59");
  EXPECT_EQ(DeltaTALine("1972.25", "10", "-0.05"), "1972.25 :  10  -0.05");
  // A text longer than its column keeps a blank between it and its neighbours.
  EXPECT_EQ(DeltaTALine("002017.25", "37.25", "0.1234"), "002017.25 : 37.25 0.1234");
  EXPECT_EQ(DeltaTALine("002030.25", "37.25", "-0.123"), "002030.25 : 37.25 -0.123");
  EXPECT_EQ(DeltaTALine("2017.025", "37.5", "0.12"), "2017.025 : 37.5   0.12");
  EXPECT_EQ(DeltaTALine("2017.0", "37", "-0.123456"), "2017.0  :  37 -0.123456");
  EXPECT_EQ(DeltaTALine("2017.0", "", "0.50"), "2017.0  :  \"\"   0.50");

  auto dt = SplitDeltaTLine("2023  :  69.17");
  ASSERT_TRUE(dt);
  EXPECT_EQ(dt->year, "2023");
  EXPECT_EQ(dt->deltaT, "69.17");
  auto dta = SplitDeltaTALine("1972.25 :  10  -0.05");
  ASSERT_TRUE(dta);
  EXPECT_EQ(dta->year, "1972.25");
  EXPECT_EQ(dta->taiMinusUtc, "10");
  EXPECT_EQ(dta->dUT1, "-0.05");
  EXPECT_FALSE(SplitDeltaTLine(":  69.17"));  // ":" first: ignored
  EXPECT_FALSE(SplitDeltaTALine("no colon"));
  for (const char* line : {"002017.25 : 37.25 0.1234", "2017.025 : 37.5   0.12", "2017.0  :  37 -0.123456"}) {
    const auto f = SplitDeltaTALine(line);
    ASSERT_TRUE(f);
    EXPECT_EQ(DeltaTALine(f->year, f->taiMinusUtc, f->dUT1), line);
  }
}

TEST(IsLeapSecondYear, QuarterDaysOnly) {
  struct {
    const char* year;
    bool valid;
  } cases[] = {
      {"1999.0", true},  {"1999.25", true}, {"1999.5", true},  {"1999.75", true}, {"999.5", true},
      {"1999.5 ", true}, {"1999.50", false}, {"1999", false},  {"99.5", false},   {"1999.1", false},
      {"1999.", false},  {"", false},       {".5", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsLeapSecondYear(c.year), c.valid) << '"' << c.year << '"';
}

TEST(SaveDeltaTTables, WritesBothFilesInTheirOrder) {
  testing::TempProgramFolder folder;
  folder.Write("DeltaT.dat", "old\r\n");
  // List order (sorted as text): DeltaT.dat is written last line first.
  std::vector<std::string> dt = {DeltaTLine("1999", "63.47"), DeltaTLine("2004", "64.57"),
                                 DeltaTLine("2005", "64.69")};
  std::vector<std::string> dta = {DeltaTALine("2015.5", "36", "0.68"), DeltaTALine("2017.0", "37", "0.59")};
  ASSERT_TRUE(SaveDeltaTTables(dt, dta));
  // The existing file keeps its name; the missing one is created as "deltata.dat".
  EXPECT_EQ(folder.Read("DeltaT.dat"), "2005\r\n64.69\r\n2004\r\n64.57\r\n1999\r\n63.47\r\n");
  EXPECT_EQ(folder.Read("deltata.dat"), "2015.5\r\n36\r\n0.68\r\n2017.0\r\n37\r\n0.59\r\n");
  // What was saved reads back as the same lines.
  auto back = ReadDeltaTAFile();
  ASSERT_TRUE(back);
  EXPECT_EQ(DeltaTALine(back->at(1).year, "37", DUT1Text(back->at(1).dUT1)), dta[1]);
}

TEST(SaveDeltaTTables, AnEmptyFieldKeepsItsPlace) {
  // Written as an empty line it was passed over on reading, and every later value moved
  // up one place (Delta T of 2024 read as that of another year).
  testing::TempProgramFolder folder;
  ASSERT_TRUE(SaveDeltaTTables({DeltaTLine("2023", "69.2"), DeltaTLine("2024", ""), DeltaTLine("2025", "69.1")},
                               {DeltaTALine("2017.0", "", "0.50")}));
  const auto dt = ReadDeltaTFile();
  ASSERT_TRUE(dt);
  ASSERT_EQ(dt->size(), 3u);
  EXPECT_EQ((*dt)[0].year, "2025");
  EXPECT_EQ((*dt)[0].deltaT, 69.1f);
  EXPECT_EQ((*dt)[1].year, "2024");
  EXPECT_EQ((*dt)[1].deltaT, 0.0f);
  EXPECT_EQ((*dt)[2].year, "2023");
  EXPECT_EQ((*dt)[2].deltaT, 69.2f);
  const auto dta = ReadDeltaTAFile();
  ASSERT_TRUE(dta);
  ASSERT_EQ(dta->size(), 1u);
  EXPECT_EQ(dta->front().dUT1, 0.5f);
}

TEST(TableYear, OnlyYearsADateCanHave) {
  struct {
    const char* text;
    std::optional<double> year;
  } cases[] = {
      {"2023", 2023},   {"1972.25", 1972.25}, {"-500", -500},         {" 800 ", 800},
      {"", std::nullopt}, {"abc", std::nullopt}, {"9e99", std::nullopt}, {"-1e12", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(TableYear(c.text), c.year) << c.text;
  EXPECT_EQ(TableYearProblems({"2023", "9e99", "2021"}, "DeltaT.dat"),
            "Entry 2 of DeltaT.dat gives the year \"9e99\", which is no year from -9999 to 9999: Delta T leaves it "
            "out.\n");
  EXPECT_EQ(TableYearProblems({"2023"}, "DeltaT.dat"), "");
}

TEST(SaveDeltaTTables, AFailedWriteIsReportedAndKeepsTheOldFile) {
  testing::TempProgramFolder folder;
  folder.Write("DeltaTA.dat", "2017.0\r\n37\r\n0.59\r\n");
  // A folder in the place of DeltaT.dat cannot be replaced by a file.
  std::filesystem::create_directory(folder.path() / "deltat.dat");
  std::string error;
  EXPECT_FALSE(SaveDeltaTTables({DeltaTLine("2000", "63.8")}, {DeltaTALine("2018.0", "38", "0.00")}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(folder.Read("DeltaTA.dat"), "2017.0\r\n37\r\n0.59\r\n");
}

}  // namespace
}  // namespace tarven
