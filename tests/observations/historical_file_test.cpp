// The historical observations file and its index: index lines built from the blocks, the
// list in its four orders, events read by record number, the block Add appends, Update
// in place and its refusals, the re-sort by date with its order of equal dates, the
// backups, and the names of the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "observations/historical_file.h"
#include "observations/historical_summary.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

namespace fs = std::filesystem;

std::string Fixture(const char* name) { return ReadFile(testing::TestData(std::string("observations/") + name)).value_or(""); }

std::string Pad(std::string s) {
  s.resize(149, ' ');
  return s;
}

// A first header line: object number and name, date (month and day right-aligned).
std::string H1(const std::string& number, const std::string& name, int y, int m, int d) {
  return Pad("*" + RightField(number, 6) + " " + LeftField(name, 13) + std::to_string(y) +
             RightField(std::to_string(m), 2) + RightField(std::to_string(d), 2) + " HIP12345");
}
// A second header line: magnitudes, diameter, the fit, the quality in column 64.
std::string H2(int quality) {
  return Pad("#  12.3  14.1  100    0.0   0.0 100.0  90.0  10.0" + std::string(14, ' ') + std::to_string(quality));
}
std::string H3() { return Pad("^"); }
std::string Obs(int number, const std::string& name, char dFlag = ' ', char rFlag = ' ') {
  std::string l = Pad(RightField(std::to_string(number), 3) + name);
  l[83] = dFlag;
  l[102] = rFlag;
  return l;
}
std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}
const std::string kBlank(149, ' ');

struct Block {
  std::string h1;
  std::vector<std::string> lines;
  std::string Text() const {
    std::vector<std::string> all{h1, H2(3), H3()};
    all.insert(all.end(), lines.begin(), lines.end());
    all.push_back(kBlank);
    return Crlf(all);
  }
};

TEST(HistoricalIndex, OneLinePerBlockWithItsCountAndFirstLine) {
  const Block a{H1("433", "Eros", 2023, 7, 5), {Obs(1, "A"), Obs(2, "B"), Obs(3, "C")}};
  const Block b{H1("12", "Victoria", 2021, 12, 25), {}};
  const Block c{H1("1", "Ceres", 2022, 1, 9), {Obs(1, "X")}};
  const std::vector<std::string> index = BuildHistoricalIndex(a.Text() + b.Text() + c.Text());
  ASSERT_EQ(index.size(), 3u);
  EXPECT_EQ(index[0], "2023  7  5    433 Eros            3     1");
  EXPECT_EQ(index[1], "2021 12 25     12 Victoria        0     8");
  EXPECT_EQ(index[2], "2022  1  9      1 Ceres           1    12");
  for (const auto& l : index) EXPECT_EQ(l.size(), kHistoricalIndexLineLength);
  // A file that ends without its blank line, and lines before the first event.
  const std::string text = Crlf({"stray", kBlank}) + a.Text().substr(0, a.Text().size() - 151);
  EXPECT_EQ(BuildHistoricalIndex(text), std::vector<std::string>{"2023  7  5    433 Eros            3     3"});
  EXPECT_TRUE(BuildHistoricalIndex("").empty());
}

TEST(HistoricalIndex, TheListInItsFourOrders) {
  const std::string index = Crlf({"2023  7  5    433 Eros            3     1",
                                  "2021 12 25     12 Victoria       12     8",
                                  "2023  7  5     41 Daphne          5    28",
                                  "2022  1  9      1 Ceres           1    37"});
  struct Case {
    int key;
    std::vector<int> records;
  } cases[] = {
      // Latest first; on one date the object text decides, descending.
      {kSortByDate, {1, 28, 37, 8}},
      {kSortByNumber, {37, 8, 28, 1}},
      {kSortByName, {37, 28, 1, 8}},
      // Most observer lines first (from column 33, the count's last three characters).
      {kSortByRecords, {8, 28, 1, 37}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const HistoricalList list = OrderHistoricalIndex(index, c.key);
    std::vector<int> records;
    for (const auto& item : list.items) records.push_back(item.record);
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(list.impliedLength, (1 + 37 + 3) * 151);
  }
  const HistoricalList list = OrderHistoricalIndex(index, kSortByDate);
  EXPECT_EQ(list.items[0].text, "2023  7  5    433 Eros            3");
  // One line, and two lines in the wrong order.
  EXPECT_EQ(OrderHistoricalIndex("2020  1  1      5 Astraea         2     1\r\n", kSortByName).items.size(), 1u);
  const std::string two = Crlf({"2020  1  1      5 Astraea         2     1", "2021  1  1      6 Hebe            4     7"});
  for (int key : {kSortByDate, kSortByRecords}) EXPECT_EQ(OrderHistoricalIndex(two, key).items[0].record, 7);
  for (int key : {kSortByNumber, kSortByName}) EXPECT_EQ(OrderHistoricalIndex(two, key).items[0].record, 1);
  // No index at all.
  EXPECT_TRUE(OrderHistoricalIndex("", kSortByDate).items.empty());
  EXPECT_EQ(OrderHistoricalIndex("", kSortByDate).impliedLength, 0);
}

TEST(HistoricalIndex, LinesWhoseNumbersCannotBeReadAreLeftOutAndNamed) {
  const std::string good1 = "2023  7  5    433 Eros            3     1";
  const std::string good2 = "2022  1  9      1 Ceres           1    37";
  auto Line = [](const std::string& count, const std::string& record) {
    return "2021 12 25     12 Victoria     " + RightField(count, 4) + RightField(record, 6);
  };
  struct Case {
    const char* what;
    std::string line;
    const char* message;
  } cases[] = {
      {"a huge line number", Line("2", "9e99"), "observations.inx, line 2: the line number \"9e99\" (columns 36-41)"},
      {"a line number beyond an int", Line("2", "3e9"),
       "observations.inx, line 2: the line number \"3e9\" (columns 36-41)"},
      {"a negative line number", Line("2", "-8"), "observations.inx, line 2: the line number \"-8\" (columns 36-41)"},
      {"a huge count", Line("9e99", "8"),
       "observations.inx, line 2: the number of observer lines \"9e99\" (columns 32-35)"},
      {"a negative count", Line("-1", "8"),
       "observations.inx, line 2: the number of observer lines \"-1\" (columns 32-35)"},
      // Two blanks after the name made a tab by a text editor: the numbers still read as 2
      // and 8, the name and the count one column to the left.
      {"a tab put for blanks", Line("2", "8").replace(26, 2, "\t"),
       "observations.inx, line 2 holds a tab at column 27: the fields after it are out of their columns, as a text "
       "editor leaves them when it puts tabs for blanks."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int key : {kSortByDate, kSortByNumber, kSortByName, kSortByRecords}) {
      // In the middle: left out, the implied length from the last line.
      HistoricalList list = OrderHistoricalIndex(Crlf({good1, c.line, good2}), key);
      ASSERT_EQ(list.items.size(), 2u);
      for (const auto& item : list.items) EXPECT_TRUE(item.record == 1 || item.record == 37);
      ASSERT_EQ(list.problems.size(), 1u);
      EXPECT_EQ(list.problems[0].rfind(c.message, 0), 0u) << list.problems[0];
      EXPECT_EQ(list.impliedLength, (1 + 37 + 3) * 151);
      // Last: no length can be implied, so the opening check offers to re-index.
      list = OrderHistoricalIndex(Crlf({good1, c.line}), key);
      EXPECT_EQ(list.items.size(), 1u);
      EXPECT_EQ(list.impliedLength, 0);
    }
  }
}

class HistoricalFileTest : public ::testing::Test {
 protected:
  testing::TempProgramFolder folder_;
  fs::path Write(const std::string& text) { return folder_.Write("asteroid/Observations.dat", text); }
};

TEST_F(HistoricalFileTest, EventsAreReadByRecordNumber) {
  const Block a{H1("433", "Eros", 2023, 7, 5), {Obs(1, "A"), Obs(2, "B", 'd'), Obs(3, "C")}};
  const Block b{H1("12", "Victoria", 2021, 12, 25), {}};
  const Block c{H1("1", "Ceres", 2022, 1, 9), {Obs(1, "X"), Obs(2, "Y", ' ', 'r')}};
  // The last block without its blank line: the event ends with the file.
  const std::string text = a.Text() + b.Text() + c.Text().substr(0, c.Text().size() - 151);
  const fs::path path = Write(text);
  EXPECT_EQ(HistoricalFilePath(), path);
  std::string error;
  auto ev = ReadHistoricalEvent(path, 1, &error);
  ASSERT_TRUE(ev) << error;
  EXPECT_EQ(ev->header1, a.h1);
  EXPECT_EQ(ev->header2, H2(3));
  EXPECT_EQ(ev->lines, a.lines);
  EXPECT_TRUE(ev->secondStar);
  ev = ReadHistoricalEvent(path, 8, &error);
  ASSERT_TRUE(ev) << error;
  EXPECT_TRUE(ev->lines.empty());
  EXPECT_FALSE(ev->secondStar);
  ev = ReadHistoricalEvent(path, 12, &error);
  ASSERT_TRUE(ev) << error;
  EXPECT_EQ(ev->lines, c.lines);
  EXPECT_TRUE(ev->secondStar);
  // A record that holds no event's header lines, or lies beyond the end: refused.
  for (int r : {2, 4, 0, 17, 400}) {
    SCOPED_TRACE(r);
    error.clear();
    EXPECT_FALSE(ReadHistoricalEvent(path, r, &error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(ReadHistoricalEvent(folder_.path() / "none.dat", 1, &error));
  // The headers alone; empty texts beyond the end.
  const HistoricalHeaders h = ReadHistoricalHeaders(path, 12);
  EXPECT_EQ(h.header1, c.h1);
  EXPECT_EQ(ReadHistoricalHeaders(path, 16).header2, "");
}

// The list is read from the index once, and each event is taken later at its record. A
// file changed since (an event inserted before others, the events reordered, the file
// written shorter, an observer line added to an event) no longer holds the item's event
// there: what it holds instead is named. What leaves the events where they were (another
// event appended, an event rewritten in place, the line ends and trailing blanks of a
// checkout or a text editor) changes nothing.
TEST_F(HistoricalFileTest, AListedEventIsTakenOnlyWhereTheFileStillHoldsIt) {
  const Block a{H1("433", "Eros", 2023, 7, 5), {Obs(1, "A"), Obs(2, "B")}};
  const Block b{H1("41", "Daphne", 2023, 7, 5), {Obs(1, "P"), Obs(2, "Q")}};
  const Block c{H1("1", "Ceres", 2022, 1, 9), {Obs(1, "X")}};
  const Block d{H1("7", "Iris", 2021, 3, 1), {Obs(1, "Y"), Obs(2, "Z")}};  // as long as a and b
  const std::string text = a.Text() + b.Text() + c.Text();
  const std::vector<HistoricalListItem> items = OrderHistoricalIndex(Crlf(BuildHistoricalIndex(text)), kSortByDate).items;
  ASSERT_EQ(items.size(), 3u);
  const auto changes = [&](const std::string& now) {
    const HistoricalLines file(now);
    std::vector<std::string> out;
    for (const HistoricalListItem& item : items) {
      ListedEventCheck check = CheckListedEvent(file, item.record, item.text, "O.dat");
      // None of these files is damaged: an event the list names is held, or elsewhere.
      EXPECT_EQ(check.state, check.why.empty() ? ListedEventState::Held : ListedEventState::Elsewhere) << check.why;
      out.push_back(std::move(check.why));
    }
    return out;
  };
  const std::vector<std::string> none(3, "");
  EXPECT_EQ(changes(text), none);
  EXPECT_EQ(changes(text + d.Text()), none);  // appended
  Block a2 = a;
  a2.lines[1] = Obs(2, "B changed", 'M');
  EXPECT_EQ(changes(a2.Text() + b.Text() + c.Text()), none);  // rewritten in place
  std::string lf;
  for (const std::string& l : SplitLines(text)) lf += TrimRight(l) + "\n";
  EXPECT_EQ(changes(lf), none);
  // The items in the list's order: Eros (line 1) and Daphne (line 7) of 2023 7 5, Ceres of
  // 2022 1 9 (line 13).
  ASSERT_EQ(items[2].record, 13);
  const std::string eros = "Line 1 of O.dat no longer starts the event that the list names, \"2023  7  5    433 Eros "
                           "           2\" (date, object, observer lines), but ";
  const std::string daphne = "Line 7 of O.dat no longer starts the event that the list names, \"2023  7  5     41 "
                             "Daphne          2\" (date, object, observer lines), but ";
  const std::string ceres = "Line 13 of O.dat no longer starts the event that the list names, \"2022  1  9      1 "
                            "Ceres           1\" (date, object, observer lines), but ";
  const std::string noEvent = "no event: it is not the first line of one.";
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> changes;
  } cases[] = {
      {"an event inserted first", d.Text() + text,
       {eros + "\"2021  3  1      7 Iris            2\".", daphne + "\"2023  7  5    433 Eros            2\".",
        ceres + "\"2023  7  5     41 Daphne          2\"."}},
      {"reordered", c.Text() + b.Text() + a.Text(),
       {eros + "\"2022  1  9      1 Ceres           1\".", daphne + noEvent, ceres + noEvent}},
      {"written shorter", a.Text() + b.Text(), {"", "", ceres + noEvent}},
      {"emptied", "", {eros + noEvent, daphne + noEvent, ceres + noEvent}},
      {"an observer line added to the first event", Block{a.h1, {Obs(1, "A"), Obs(2, "B"), Obs(3, "N")}}.Text() +
                                                        b.Text() + c.Text(),
       {eros + "\"2023  7  5    433 Eros            3\".", daphne + noEvent, ceres + noEvent}},
      {"another object of the same date and length", Block{H1("433", "Eris", 2023, 7, 5), a.lines}.Text() +
                                                         b.Text() + c.Text(),
       {eros + "\"2023  7  5    433 Eris            2\".", "", ""}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(changes(k.text), k.changes);
  }
  // The text a re-index gives the event at a line; none where no event starts.
  const HistoricalLines file(text);
  EXPECT_EQ(HistoricalItemTextAt(file, 7), items[1].text);
  for (int r : {0, 2, 6, 16, 17, 400}) EXPECT_FALSE(HistoricalItemTextAt(file, r)) << r;
}

// What a text editor did to a line of an event is named where it is plain: a tab put for
// blanks, which moves the fields after it out of their columns (the disappearance flag of
// observer 2 would be named as the D seconds), and blanks after a line's 149 columns. A
// line of its 149 columns moved nothing: a tab in a text field (pasted into a box of the
// record window, whose Add appended it so) is read as the byte it is; the same line
// without its trailing blanks no longer tells, and is refused naming the tab.
TEST_F(HistoricalFileTest, WhatATextEditorDidToALineIsNamed) {
  const Block a{H1("433", "Eros", 2023, 7, 5), {Obs(1, "A"), Obs(2, "B", 'd')}};
  std::vector<std::string> tabbed = SplitLines(a.Text());
  ASSERT_EQ(tabbed[4].substr(4, 4), "    ");
  tabbed[4].replace(4, 4, "\t");
  std::vector<std::string> blanks = SplitLines(a.Text());
  blanks[3] += "   ";
  // A tab in the object name (column 13, after "Eros"), the star identifier (column 34, in
  // "HIP12345") and the observer's name (column 6, "J. Smith"), every line of its 149
  // columns.
  const Block named{H1("433", "Eros", 2023, 7, 5), {Obs(1, "J. Smith"), Obs(2, "B", 'd')}};
  std::vector<std::string> texts = SplitLines(named.Text());
  ASSERT_EQ(texts[0].substr(8, 5) + texts[0].substr(30, 8) + texts[3].substr(3, 8), "Eros HIP12345J. Smith");
  texts[0][12] = texts[0][33] = texts[3][5] = '\t';
  std::vector<std::string> trimmed = texts;
  trimmed[3] = TrimRight(trimmed[3]);
  const struct {
    const char* what;
    std::string text;
    const char* damage;  // of the file, "" when it may be rewritten
    const char* event;   // why event 1 is not read, "" when it is read
  } cases[] = {
      {"a tab in an observer line", Crlf(tabbed), "",
       "Observations.dat, line 5 holds a tab at column 5: the fields after it are out of their columns, as a text "
       "editor leaves them when it puts tabs for blanks."},
      {"blanks after an observer line", Crlf(blanks), "\nline 4: 152 characters (3 blanks follow its 149 columns)",
       "Observations.dat, line 4 holds 152 characters, more than a line of the file (149), 3 blanks follow its 149 "
       "columns: the file is damaged there."},
      {"tabs in the texts of lines of their 149 columns", Crlf(texts), "", ""},
      {"a tab in the observer's name of a line without its trailing blanks", Crlf(trimmed), "",
       "Observations.dat, line 4 holds a tab at column 6: the fields after it are out of their columns, as a text "
       "editor leaves them when it puts tabs for blanks."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = Write(c.text);
    const std::string damage = HistoricalFileDamage(c.text, path);
    if (*c.damage == 0)
      EXPECT_EQ(damage, "");
    else
      EXPECT_NE(damage.find(c.damage), std::string::npos) << damage;
    std::string error;
    const std::optional<HistoricalEvent> event = ReadHistoricalEvent(path, 1, &error);
    EXPECT_EQ(error, c.event);
    EXPECT_EQ(event.has_value(), *c.event == 0);
    if (!event) continue;
    // The lines as they stand, their tabs in their columns.
    const std::vector<std::string> lines = SplitLines(c.text);
    EXPECT_EQ(event->header1, lines[0]);
    EXPECT_EQ(event->lines, std::vector<std::string>(lines.begin() + 3, lines.end() - 1));
  }
}

TEST_F(HistoricalFileTest, AnEventWithADamagedFieldIsNotUsed) {
  // Every event of the sample file is sound.
  const std::string sample = ReadFile(testing::SampleData("asteroid/Observations.dat")).value_or("");
  fs::path path = Write(sample);
  std::string error;
  for (int record : {1, 7, 26, 32, 40}) EXPECT_TRUE(ReadHistoricalEvent(path, record, &error)) << error;
  struct Case {
    size_t line, column;
    const char* text;
    const char* message;
  } cases[] = {
      {12, 79, "2x.08", "Observations.dat, line 12: the D seconds (columns 79-83) field holds \"2x.08\", which is not a number."},
      {12, 46, "75", "Observations.dat, line 12: the longitude minutes (columns 46-47) field holds \"75\", which lies outside 0 to 59."},
      {8, 64, "Q", "Observations.dat, line 8: the fit quality (column 64) field holds \"Q\", which is not a number."},
      {7, 102, "   -inf", "Observations.dat, line 7: the parallax (columns 102-108) field holds \"   -inf\", which is not a number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string damaged = sample;
    damaged.replace((c.line - 1) * 151 + c.column - 1, std::string_view(c.text).size(), c.text);
    path = Write(damaged);
    error.clear();
    EXPECT_FALSE(ReadHistoricalEvent(path, 7, &error));
    EXPECT_EQ(error, c.message);
    // The other events are read as before.
    EXPECT_TRUE(ReadHistoricalEvent(path, 26, &error)) << error;
  }
  // The third header line of an event cut to two characters: the event is not used, the
  // line named. As the last line of a file cut there, the check at opening names it.
  std::vector<std::string> lines = SplitLines(sample);
  lines[41] = "^1";
  path = Write(JoinLines(lines));
  EXPECT_FALSE(ReadHistoricalEvent(path, 40, &error));
  EXPECT_EQ(error,
            "Observations.dat, line 42: the fit values (columns 4-146) field holds \"1\", which was cut short: the "
            "line ends inside them, after column 2.");
  EXPECT_TRUE(ReadHistoricalEvent(path, 32, &error)) << error;
  const std::string cut = JoinLines(std::vector<std::string>(lines.begin(), lines.begin() + 41)) + "^1";
  const std::string damage = HistoricalFileDamage(cut, path);
  EXPECT_NE(damage.find("has no line end"), std::string::npos) << damage;
  EXPECT_NE(damage.find("line 42: the fit values (columns 4-146) field holds \"1\""), std::string::npos) << damage;
}

// The sample file as a text editor leaves it when it puts tabs for blanks ("unexpand -a":
// tabbed_Observations.dat), and the sample's index: each event's first header line holds a
// tab that moves columns after it, Irene's (line 40) at column 14, before its date.
struct TabbedSample {
  std::string sound = ReadFile(testing::SampleData("asteroid/Observations.dat")).value_or("");
  std::string tabbed = Fixture("tabbed_Observations.dat");
  std::string index = ReadFile(testing::SampleData("asteroid/observations.inx")).value_or("");
  std::vector<std::string> soundLines = SplitLines(sound), tabbedLines = SplitLines(tabbed);
  // The sample with line `n` (from 1) as the tabbed file has it.
  std::string WithTabbedLine(size_t n) const {
    std::vector<std::string> lines = soundLines;
    lines[n - 1] = tabbedLines[n - 1];
    return Crlf(lines);
  }
};
// The reader's words for a tab at column `c` of line `n`, found by hand in the fixture.
std::string TabAt(int n, int c) {
  return "Observations.dat, line " + std::to_string(n) + " holds a tab at column " + std::to_string(c) +
         ": the fields after it are out of their columns, as a text editor leaves them when it puts tabs for blanks.";
}

// The list names each event by its index line. Where the file's line no longer gives that
// text because the event there is damaged, the damage is named, not another event: the
// file did not change otherwise, and a re-index would not mend it. Only where the event is
// sound is the line said to hold another event (or none).
TEST_F(HistoricalFileTest, ADamagedEventIsNamedAsDamageNotAsAnotherEvent) {
  const TabbedSample s;
  ASSERT_EQ(s.tabbedLines.size(), 56u);
  const std::vector<HistoricalListItem> items = OrderHistoricalIndex(s.index, kSortByDate).items;
  ASSERT_EQ(items.size(), 5u);
  // Irene's date stands after her tab. Fortuna's and Eunomia's objects end in a tab in
  // column 16 (one column wide: a byte of the field, which their items do not hold), and a
  // tab further on moved columns: named as damage too. Parthenope's date and object stand
  // before her tab: her item is held, and the reader names the tab.
  const std::map<int, std::string> tabs{{1, TabAt(1, 39)}, {7, TabAt(7, 109)}, {26, TabAt(26, 109)},
                                        {32, TabAt(32, 109)}, {40, TabAt(40, 14)}};
  const HistoricalLines tabbed(s.tabbed);
  for (const HistoricalListItem& item : items) {
    SCOPED_TRACE(item.record);
    const ListedEventCheck check = CheckListedEvent(tabbed, item.record, item.text, "Observations.dat");
    EXPECT_EQ(check.state, item.record == 1 ? ListedEventState::Held : ListedEventState::Damaged);
    EXPECT_EQ(check.why, item.record == 1 ? "" : tabs.at(item.record));
    std::string error;
    EXPECT_FALSE(ReadHistoricalEvent(tabbed, item.record, "Observations.dat", &error));
    EXPECT_EQ(error, tabs.at(item.record));
    EXPECT_EQ(HistoricalEventDamage(tabbed, item.record, "Observations.dat"), tabs.at(item.record));
  }

  // Other damage that changes Irene's item (the 13 observer lines of line 40), each named;
  // and Eunomia's block inserted before Irene's, sound (another event at line 40) or with a
  // field damaged (the damage named first).
  std::vector<std::string> mark = s.soundLines, joined = s.soundLines, inserted = s.soundLines;
  mark[40][0] = ' ';
  joined[42] += joined[43];
  joined.erase(joined.begin() + 43);
  inserted.insert(inserted.begin() + 39, s.soundLines.begin() + 31, s.soundLines.begin() + 39);
  std::vector<std::string> insertedDamaged = inserted;
  insertedDamaged[42].replace(78, 5, "2x.08");
  const std::string irene = "Line 40 of Observations.dat no longer starts the event that the list names, \"2025  3 23 "
                            "    14 Irene          13\" (date, object, observer lines), but ";
  const struct {
    const char* what;
    std::string text;
    ListedEventState state;
    std::string why;
  } cases[] = {
      {"its second header line without its mark", Crlf(mark), ListedEventState::Damaged,
       "Observations.dat, line 41 is no second header line (\"#\" in column 1), which the event that line 40 starts "
       "has there: the event is damaged."},
      {"two observer lines joined", Crlf(joined), ListedEventState::Damaged,
       "Observations.dat, line 43 holds 298 characters, more than a line of the file (149): the file is damaged "
       "there."},
      {"the file cut after its first line", Crlf(std::vector<std::string>(s.soundLines.begin(), s.soundLines.begin() + 40)),
       ListedEventState::Damaged,
       "Observations.dat ends before line 41, the second header line of the event that line 40 starts: the event "
       "was cut short."},
      {"another event there", Crlf(inserted), ListedEventState::Elsewhere,
       irene + "\"2025  3 19     15 Eunomia         4\"."},
      {"another event there, damaged", Crlf(insertedDamaged), ListedEventState::Damaged,
       "Observations.dat, line 43: the D seconds (columns 79-83) field holds \"2x.08\", which is not a number."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ListedEventCheck check = CheckListedEvent(HistoricalLines(c.text), 40, items[0].text, "Observations.dat");
    EXPECT_EQ(check.state, c.state);
    EXPECT_EQ(check.why, c.why);
  }
}

// An index line is made from the columns of an event's first header line: none is made from
// a line the reader names as damaged (it would list another date or object, with the tab
// in it, or an event that cannot be chosen). The re-index writes the others and names those
// it left out; the re-sort, which orders the blocks by those columns, refuses a date a tab
// moved.
TEST_F(HistoricalFileTest, NoIndexLineIsMadeFromADamagedFirstHeaderLine) {
  const TabbedSample s;
  // Irene's first line tabbed, Fortuna's (line 7) parallax damaged.
  std::vector<std::string> lines = SplitLines(s.WithTabbedLine(40));
  lines[6].replace(101, 7, "   -inf");
  const std::string damaged = Crlf(lines);
  std::vector<std::string> expected;
  for (const std::string& l : SplitLines(s.index))
    if (l.substr(35) != "     7" && l.substr(35) != "    40") expected.push_back(l);
  ASSERT_EQ(expected.size(), 3u);
  const std::vector<std::string> named{
      "Observations.dat, line 7: the parallax (columns 102-108) field holds \"   -inf\", which is not a number.",
      TabAt(40, 14)};
  std::vector<std::string> leftOut;
  EXPECT_EQ(BuildHistoricalIndex(damaged, &leftOut), expected);
  EXPECT_EQ(leftOut, named);
  // Every first header line of the tabbed file: no index line at all.
  leftOut.clear();
  EXPECT_TRUE(BuildHistoricalIndex(s.tabbed, &leftOut).empty());
  EXPECT_EQ(leftOut, (std::vector<std::string>{TabAt(1, 39), TabAt(7, 109), TabAt(26, 109), TabAt(32, 109),
                                               TabAt(40, 14)}));
  // A tab within a line of its 149 columns is a byte of its field: its index line is made.
  std::string ownTab = s.soundLines[39];
  ownTab[13] = '\t';
  leftOut.clear();
  EXPECT_EQ(BuildHistoricalIndex(Crlf({ownTab}), &leftOut),
            std::vector<std::string>{"2025  3 23     14 Irene\t" + std::string(10, ' ') + "0     1"});
  EXPECT_TRUE(leftOut.empty());

  // The re-index: Done, the index written without them (no tab in it), and they named.
  const fs::path path = Write(damaged);
  const fs::path index = folder_.Write("asteroid/observations.inx", s.index);
  std::string error;
  leftOut.clear();
  ASSERT_EQ(ReIndexHistoricalFile(path, index, &error, &leftOut), HistoricalFileOutcome::Done) << error;
  EXPECT_EQ(*ReadFile(index), Crlf(expected));
  EXPECT_EQ(leftOut, named);
  EXPECT_EQ(*ReadFile(BackupPath(index)), s.index);

  // The re-sort: a date moved by a tab is refused, the file left as it was; a tab after the
  // date (Parthenope's, column 39) leaves it in its columns.
  error.clear();
  EXPECT_EQ(SortHistoricalFile(path, &error), HistoricalFileOutcome::Failed);
  EXPECT_NE(error.find("\nline 40 holds a tab at column 14: "), std::string::npos) << error;
  EXPECT_EQ(error.find("line 7"), std::string::npos) << error;
  EXPECT_EQ(*ReadFile(path), damaged);
  EXPECT_FALSE(fs::exists(BackupPath(path)));
  Write(s.WithTabbedLine(1));
  EXPECT_EQ(SortHistoricalFile(path, &error), HistoricalFileOutcome::Done) << error;
}

// The summaries read the header lines by their columns: an event whose header lines a tab
// moved is left out and named as damaged, wherever its item is held or not; none is said to
// have moved.
TEST_F(HistoricalFileTest, TheSummariesLeaveOutEventsWhoseHeaderLinesAreDamaged) {
  const TabbedSample s;
  const std::vector<HistoricalListItem> items = OrderHistoricalIndex(s.index, kSortByDate).items;
  const fs::path path = Write(s.sound);
  std::vector<std::string> problems, changed, damaged;
  const std::vector<std::string> sound = BuildSummary(SummaryKind::Diameters, path, items, &problems, &changed, &damaged);
  ASSERT_EQ(sound.size(), 4u);
  ASSERT_EQ(sound[1].substr(0, 12), "    14 Irene");  // best fit first
  EXPECT_TRUE(problems.empty() && changed.empty() && damaged.empty());

  // Irene's second header line alone tabbed: her item is held, her summary line left out
  // (read by its columns, it gave the error of her position angle as ".3", not "5.3").
  Write(s.WithTabbedLine(41));
  std::vector<std::string> lines = BuildSummary(SummaryKind::Diameters, path, items, &problems, &changed, &damaged);
  EXPECT_EQ(lines, (std::vector<std::string>{sound[0], sound[2], sound[3]}));
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(damaged, std::vector<std::string>{TabAt(41, 78)});

  // The whole file tabbed: every event named as damaged, none as moved.
  Write(s.tabbed);
  for (SummaryKind kind : {SummaryKind::Diameters, SummaryKind::DoubleStars, SummaryKind::Positions}) {
    damaged.clear();
    lines = BuildSummary(kind, path, items, &problems, &changed, &damaged);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_TRUE(changed.empty());
    std::vector<std::string> expected{TabAt(40, 14), TabAt(32, 109), TabAt(26, 109), TabAt(7, 109), TabAt(1, 39)};
    if (kind == SummaryKind::Positions) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(damaged, expected);
  }
  // By record numbers alone, the same.
  damaged.clear();
  EXPECT_EQ(BuildSummary(SummaryKind::Positions, path, std::vector<int>{1, 40}, &problems, &damaged).size(), 1u);
  EXPECT_EQ(damaged, (std::vector<std::string>{TabAt(40, 14), TabAt(1, 39)}));
}

TEST_F(HistoricalFileTest, AddAppendsTheBlockWithoutNotSeenLines) {
  std::vector<std::string> lines{Obs(1, "A"), Obs(2, "B", 'C'), "  3Short line", Obs(4, "D", 'M')};
  std::string error;
  const fs::path path = folder_.path() / "asteroid" / "Observations.dat";
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(AppendHistoricalEvent(path, H1("1", "Ceres", 2022, 1, 9), H2(3), H3(), lines, &error)) << error;
  ASSERT_TRUE(AppendHistoricalEvent(path, H1("2", "Pallas", 2022, 2, 9), H2(2), H3(), {Obs(1, "Z")}, &error));
  const std::string expected = Crlf({H1("1", "Ceres", 2022, 1, 9), H2(3), H3(), Obs(1, "A"), Pad("  3Short line"),
                                     Obs(4, "D", 'M'), kBlank, H1("2", "Pallas", 2022, 2, 9), H2(2), H3(), Obs(1, "Z"),
                                     kBlank});
  EXPECT_EQ(*ReadFile(path), expected);
  EXPECT_EQ(BuildHistoricalIndex(expected)[0].substr(31), "   3     1");
  // Every observer clouded out: nothing worth adding.
  EXPECT_TRUE(AllNotSeen({Obs(1, "A", 'C'), Obs(2, "B", 'C')}));
  EXPECT_FALSE(AllNotSeen({Obs(1, "A", 'C'), Obs(2, "B", 'M')}));
  EXPECT_FALSE(AllNotSeen({}));
}

TEST_F(HistoricalFileTest, UpdateRewritesOnlyTheHeldEvent) {
  const Block a{H1("433", "Eros", 2023, 7, 5), {Obs(1, "A"), Obs(2, "B")}};
  const Block b{H1("41", "Daphne", 2023, 7, 5), {Obs(1, "P"), Obs(2, "Q"), Obs(3, "R")}};
  const fs::path path = Write(a.Text() + b.Text());
  const std::string h1 = Pad(a.h1.substr(0, 130) + "changed");
  const std::vector<std::string> lines{Obs(1, "A", 'M'), Obs(2, "B", 'C')};
  std::string error;
  const std::optional<HistoricalEvent> read = ReadHistoricalEvent(path, 1, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(UpdateHistoricalEvent(path, *read, h1, H2(4), H3(), lines, &error), UpdateOutcome::Written) << error;
  const std::string updated = Crlf({h1, H2(4), H3(), lines[0], lines[1], kBlank}) + b.Text();
  EXPECT_EQ(*ReadFile(path), updated);
  // A second Update compares against the event as last written.
  EXPECT_EQ(UpdateHistoricalEvent(path, HeldAsWritten(1, h1, H2(4), H3(), lines), h1, H2(3), H3(), lines, &error),
            UpdateOutcome::Written);
  const HistoricalEvent held = HeldAsWritten(1, h1, H2(3), H3(), lines);

  struct Case {
    const char* what;
    HistoricalEvent held;
    std::vector<std::string> lines;
    UpdateOutcome outcome;
  } cases[] = {
      // The index went stale: record 1 now holds another event of the same date.
      {"another event of the same date", HeldAsWritten(1, b.h1, H2(3), H3(), b.lines), b.lines,
       UpdateOutcome::NotTheHeldEvent},
      {"the header as it was before the first update", HeldAsWritten(1, a.h1, H2(3), H3(), lines), lines,
       UpdateOutcome::NotTheHeldEvent},
      {"a record inside a block", HeldAsWritten(3, h1, H2(3), H3(), lines), lines, UpdateOutcome::NotTheHeldEvent},
      {"beyond the end", HeldAsWritten(40, h1, H2(3), H3(), lines), lines, UpdateOutcome::NotTheHeldEvent},
      // The event shown has more lines than the block: they would overwrite the next event.
      {"more lines than the block", held, {lines[0], lines[1], Obs(3, "X")}, UpdateOutcome::BlockChanged},
      {"fewer lines than the block", held, {lines[0]}, UpdateOutcome::BlockChanged},
      {"a last event longer than the file",
       HeldAsWritten(7, b.h1, H2(3), H3(), {Obs(1, "P"), Obs(2, "Q"), Obs(3, "R"), Obs(4, "S")}),
       {Obs(1, "P"), Obs(2, "Q"), Obs(3, "R"), Obs(4, "S")}, UpdateOutcome::BlockChanged},
  };
  const std::string before = *ReadFile(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    error.clear();
    EXPECT_EQ(UpdateHistoricalEvent(path, c.held, c.held.header1, H2(1), H3(), c.lines, &error), c.outcome);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(*ReadFile(path), before);
  }
  // The last event; a file that ends without its blank line is refused (see below).
  EXPECT_EQ(UpdateHistoricalEvent(path, HeldAsWritten(7, b.h1, H2(3), H3(), b.lines), b.h1, H2(2), H3(), b.lines,
                                  &error),
            UpdateOutcome::Written);
  EXPECT_EQ(UpdateHistoricalEvent(folder_.path() / "none.dat", held, h1, H2(1), H3(), lines, &error),
            UpdateOutcome::Failed);
}

// The event is shown for as long as the user works on it, and the file may be changed from
// outside meanwhile (a person's text editor, a version-control checkout, another copy of
// the program). Update checked only the event's first header line, and wrote over a change
// of its other header lines or its observer lines without a word: that change was lost.
// Update now writes only over the event exactly as it was read, every line of its block;
// otherwise nothing, naming the lines changed. What a checkout or a text editor leaves of
// the same lines (LF line ends, trailing blanks removed) is no change.
TEST_F(HistoricalFileTest, UpdateWritesOnlyOverTheEventAsItWasRead) {
  const Block a{H1("433", "Eros", 2023, 7, 5), {Obs(1, "A"), Obs(2, "B"), Obs(3, "C")}};
  const Block b{H1("41", "Daphne", 2023, 7, 6), {Obs(1, "P")}};
  const std::vector<std::string> file = SplitLines(a.Text() + b.Text());
  const std::vector<std::string> shown{Obs(1, "A", 'M'), Obs(2, "B"), Obs(3, "C")};
  struct Change {
    const char* what;
    std::function<void(std::vector<std::string>&)> change;
    const char* named;  // in the error; nullptr: no change, the event is written
  } changes[] = {
      {"an observer line", [](auto& l) { l[4][60] = 'X'; }, "line 5, observer line 2 (\"  2B\" when it was shown)"},
      {"the last observer line", [](auto& l) { l[5] = Obs(3, "C", 'C'); }, "line 6, observer line 3"},
      {"the second header line", [](auto& l) { l[1] = H2(4); }, "line 2, its second header line"},
      {"the third header line", [](auto& l) { l[2] = Pad("^   3.011108"); }, "line 3, its third header line"},
      {"an observer line added", [](auto& l) { l.insert(l.begin() + 6, Obs(4, "D")); },
       "has more observer lines than when it was shown (4, not 3)"},
      {"an observer line removed", [](auto& l) { l.erase(l.begin() + 4); },
       "has fewer observer lines than when it was shown (2, not 3)"},
      {"trailing blanks removed", [](auto& l) { for (auto& line : l) line = TrimRight(line); }, nullptr},
      {"another event changed", [](auto& l) { l[10][60] = 'X'; }, nullptr},
  };
  for (const Change& c : changes) {
    for (const char* eol : {"\r\n", "\n"}) {
      SCOPED_TRACE(std::string(c.what) + (eol[0] == '\n' ? " (LF)" : ""));
      const fs::path path = Write(JoinLines(file, "\r\n") + "\r\n");
      std::string error;
      const std::optional<HistoricalEvent> held = ReadHistoricalEvent(path, 1, &error);
      ASSERT_TRUE(held) << error;
      // Changed from outside while the event is shown.
      std::vector<std::string> changed = file;
      c.change(changed);
      const std::string outside = JoinLines(changed, eol) + eol;
      Write(outside);
      const UpdateOutcome outcome = UpdateHistoricalEvent(path, *held, a.h1, H2(4), H3(), shown, &error);
      if (!c.named) {
        EXPECT_EQ(outcome, UpdateOutcome::Written) << error;
        // The event's lines written whole, every other line as it stood.
        std::vector<std::string> expected = changed;
        expected[0] = a.h1;
        expected[1] = H2(4);
        expected[2] = H3();
        expected[3] = shown[0];
        expected[4] = shown[1];
        expected[5] = shown[2];
        EXPECT_EQ(*ReadFile(path), JoinLines(expected, eol) + eol);
        continue;
      }
      EXPECT_EQ(outcome, UpdateOutcome::BlockChanged);
      EXPECT_NE(error.find(c.named), std::string::npos) << error;
      EXPECT_EQ(*ReadFile(path), outside);
    }
  }
}

TEST_F(HistoricalFileTest, ReSortOrdersTheBlocksByDateKeepingABackup) {
  // Five blocks, four of one date: the ordering procedure leaves the fourth and fifth of
  // that date exchanged (e0 e1 e4 e3 e2).
  std::vector<Block> blocks;
  const int days[] = {1, 1, 2, 1, 1};
  for (int k = 0; k < 5; ++k)
    blocks.push_back(Block{H1(std::to_string(k + 1), "E" + std::to_string(k), 2022, 3, days[k]), {Obs(1, "O")}});
  std::string text;
  for (const Block& b : blocks) text += b.Text();
  const std::string expected = blocks[0].Text() + blocks[1].Text() + blocks[4].Text() + blocks[3].Text() + blocks[2].Text();
  EXPECT_EQ(SortHistoricalBlocks(text), expected);
  // Dates compare as text: the month and day are right-aligned, so " 9" < "10".
  const Block nov{H1("7", "Iris", 2021, 11, 30), {}}, dec9{H1("8", "Flora", 2021, 12, 9), {Obs(1, "A")}};
  EXPECT_EQ(SortHistoricalBlocks(dec9.Text() + nov.Text()), nov.Text() + dec9.Text());
  // A file that ends without its blank line keeps every byte.
  const std::string cut = dec9.Text() + nov.Text().substr(0, nov.Text().size() - 151);
  EXPECT_EQ(SortHistoricalBlocks(cut).size(), cut.size());
  EXPECT_EQ(SplitHistoricalBlocks(cut).size(), 2u);

  const fs::path path = Write(text);
  std::vector<int> steps;
  std::string error;
  EXPECT_EQ(SortHistoricalFile(path, &error, [&](int s) { steps.push_back(s); }), HistoricalFileOutcome::Done) << error;
  EXPECT_EQ(*ReadFile(path), expected);
  EXPECT_EQ(*ReadFile(BackupPath(path)), text);
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(SortHistoricalFile(folder_.path() / "asteroid" / "none.dat", &error), HistoricalFileOutcome::FileMissing);

  // The file changed from outside while it was being sorted (the window lets events be
  // handled between the steps): the sorted copy of what was read once replaced it, and the
  // change was kept only in the backup, which the next command replaces. Nothing is
  // written, the backup kept as it was.
  Write(text);
  folder_.Write("asteroid/Observations.dat.bak", "older backup\r\n");
  const std::string outside = text + blocks[0].Text();
  EXPECT_EQ(SortHistoricalFile(path, &error,
                               [&](int s) {
                                 if (s == 2) Write(outside);
                               }),
            HistoricalFileOutcome::Failed);
  EXPECT_NE(error.find("was changed"), std::string::npos) << error;
  EXPECT_EQ(*ReadFile(path), outside);
  EXPECT_EQ(*ReadFile(BackupPath(path)), "older backup\r\n");
}

TEST_F(HistoricalFileTest, ReIndexReplacesTheIndexKeepingABackup) {
  const Block a{H1("433", "Eros", 2023, 7, 5), {Obs(1, "A")}};
  const fs::path path = Write(a.Text());
  const fs::path index = folder_.Write("asteroid/observations.inx", "old index\r\n");
  EXPECT_EQ(HistoricalIndexPath(), index);
  std::string error;
  EXPECT_EQ(ReIndexHistoricalFile(path, index, &error), HistoricalFileOutcome::Done) << error;
  EXPECT_EQ(*ReadFile(index), "2023  7  5    433 Eros            1     1\r\n");
  EXPECT_EQ(*ReadFile(BackupPath(index)), "old index\r\n");
  // No historical file yet: an empty index.
  fs::remove(path);
  EXPECT_EQ(ReIndexHistoricalFile(path, index, &error), HistoricalFileOutcome::FileMissing);
  EXPECT_EQ(*ReadFile(index), "");
  // Neither file: nothing is written.
  fs::remove(index);
  EXPECT_EQ(ReIndexHistoricalFile(path, index, &error), HistoricalFileOutcome::FileMissing);
  EXPECT_FALSE(fs::exists(index));
  // An index that cannot be written.
  Write(a.Text());
  error.clear();
  EXPECT_EQ(ReIndexHistoricalFile(path, folder_.path() / "no folder" / "x.inx", &error), HistoricalFileOutcome::Failed);
  EXPECT_FALSE(error.empty());
}

// An observer line with its site and times: the first line of the report fixture.
std::string Timed(int number, const std::string& name) {
  std::string l = SplitLines(Fixture("current.OBS"))[3];
  l.replace(0, 40, RightField(std::to_string(number), 3) + LeftField(name, 37));
  return l;
}

// Two events, the second (of an earlier date, so that the re-sort would move it) cut
// inside the D time of an observer line: 3,251 bytes, 21 whole lines and 80 characters of
// the next ("...  2031131234" and "5" of "56.78"), without a line end.
std::string CutFile() {
  Block a{H1("433", "Eros", 2023, 7, 5), {}}, b{H1("12", "Victoria", 2021, 12, 25), {}};
  for (int k = 1; k <= 8; ++k) a.lines.push_back(Timed(k, "Observer " + std::to_string(k)));
  for (int k = 1; k <= 8; ++k) b.lines.push_back(Timed(k, "Site " + std::to_string(k)));
  return (a.Text() + b.Text()).substr(0, 3251);
}

TEST_F(HistoricalFileTest, ADamagedFileIsNeverRewritten) {
  const Block a{H1("433", "Eros", 2023, 7, 5), {Obs(1, "A"), Obs(2, "B")}};
  const Block b{H1("12", "Victoria", 2021, 12, 25), {Obs(1, "X")}};
  const std::string whole = a.Text() + b.Text();
  std::string joined = whole;
  joined.erase(4 * 151 + 149, 2);  // lines 5 and 6 joined: the CR LF between them lost
  struct Damaged {
    const char* what;
    std::string text;
    const char* reason;
  } files[] = {
      {"cut inside an observer line", CutFile(),
       "Observations.dat, line 22: the D time (columns 75-83) field holds \"123456\", which was cut short"},
      // The last line runs on without its line end: 151 characters.
      {"the last line without its line end", whole.substr(0, whole.size() - 2) + "  ", "line 11: 151 characters"},
      {"two lines joined", joined, "line 5: 298 characters"},
      // The last event is not closed: a block written after it would join it.
      {"the last event not closed", whole.substr(0, whole.size() - 151), "line 10, the last, is not blank"},
      {"the sample file, its first event moved last unclosed", Fixture("unclosed_Observations.dat"),
       "line 55, the last, is not blank"},
      // 56 whole lines by length, but line 10 one character short and line 12 one long.
      {"lines out of step", Fixture("out_of_step_Observations.dat"), "line 12: 150 characters"},
  };
  ASSERT_EQ(files[0].text.size(), 3251u);
  ASSERT_EQ(files[4].text.size(), 8305u);
  ASSERT_EQ(files[5].text.size(), 8456u);
  const fs::path index = folder_.path() / "asteroid" / "observations.inx";
  struct Rewrite {
    const char* what;
    std::function<bool(const fs::path&, std::string*)> run;
  } rewrites[] = {
      {"re-sort", [](const fs::path& p, std::string* e) { return SortHistoricalFile(p, e) == HistoricalFileOutcome::Done; }},
      {"re-index",
       [&](const fs::path& p, std::string* e) { return ReIndexHistoricalFile(p, index, e) == HistoricalFileOutcome::Done; }},
      {"add", [&](const fs::path& p, std::string* e) { return AppendHistoricalEvent(p, a.h1, H2(3), H3(), a.lines, e); }},
      {"update",
       [&](const fs::path& p, std::string* e) {
         return UpdateHistoricalEvent(p, HeldAsWritten(1, a.h1, H2(3), H3(), a.lines), a.h1, H2(4), H3(), a.lines,
                                      e) == UpdateOutcome::Written;
       }},
  };
  for (const Damaged& f : files) {
    const fs::path path = Write(f.text);
    folder_.Write("asteroid/Observations.dat.bak", whole);
    folder_.Write("asteroid/observations.inx", "2023  7  5    433 Eros            2     1\r\n");
    folder_.Write("asteroid/observations.inx.bak", "older index\r\n");
    EXPECT_FALSE(HistoricalFileDamage(f.text, path).empty()) << f.what;
    for (const Rewrite& r : rewrites) {
      SCOPED_TRACE(std::string(f.what) + ", " + r.what);
      std::string error;
      EXPECT_FALSE(r.run(path, &error));
      EXPECT_NE(error.find(f.reason), std::string::npos) << error;
      EXPECT_NE(error.find("Observations.dat"), std::string::npos) << error;
      // The file, its backup and the index, byte for byte as they were.
      EXPECT_EQ(*ReadFile(path), f.text);
      EXPECT_EQ(*ReadFile(BackupPath(path)), whole);
      EXPECT_EQ(*ReadFile(index), "2023  7  5    433 Eros            2     1\r\n");
      EXPECT_EQ(*ReadFile(BackupPath(index)), "older index\r\n");
    }
  }
  // A sound file, and an empty one, are not damaged.
  EXPECT_EQ(HistoricalFileDamage(whole, "Observations.dat"), "");
  EXPECT_EQ(HistoricalFileDamage("", "Observations.dat"), "");
}

TEST_F(HistoricalFileTest, AnUnclosedLastEventIsClosedAndEveryEventStaysApart) {
  // The sample file with its first (earliest) event moved to the end without its blank line.
  const std::string unclosed = Fixture("unclosed_Observations.dat");
  const fs::path path = Write(unclosed);
  EXPECT_TRUE(LastEventUnclosed(unclosed));
  std::string error;
  EXPECT_EQ(CloseLastHistoricalEvent(path, &error), HistoricalFileOutcome::Done) << error;
  const std::string closed = *ReadFile(path);
  EXPECT_EQ(closed, unclosed + kBlank + "\r\n");
  // The file as it was is kept under a name of its own, which the re-sort's backup does
  // not replace.
  EXPECT_EQ(*ReadFile(folder_.path() / "asteroid" / "Observations.dat.unclosed.bak"), unclosed);
  EXPECT_FALSE(fs::exists(BackupPath(path)));
  EXPECT_FALSE(LastEventUnclosed(closed));
  EXPECT_EQ(HistoricalFileDamage(closed, path), "");
  // Closing a sound file writes nothing.
  EXPECT_EQ(CloseLastHistoricalEvent(path, &error), HistoricalFileOutcome::Done);
  EXPECT_EQ(*ReadFile(path), closed);

  // Re-sorted and an event added: five events and then six, each its own block with its own
  // observers (Fortuna's 15 stay Fortuna's).
  ASSERT_EQ(SortHistoricalFile(path, &error), HistoricalFileOutcome::Done) << error;
  const Block iris{H1("7", "Iris", 2025, 4, 1), {Obs(1, "A"), Obs(2, "B")}};
  ASSERT_TRUE(AppendHistoricalEvent(path, iris.h1, H2(3), H3(), iris.lines, &error)) << error;
  const std::vector<std::string> index = BuildHistoricalIndex(*ReadFile(path));
  std::vector<std::string> events;
  for (const std::string& l : index) events.push_back(l.substr(0, 35));
  EXPECT_EQ(events, (std::vector<std::string>{"2024 12 22     11 Parthenope      2",
                                              "2025  2 21     19 Fortuna        15",
                                              "2025  2 24     19 Fortuna         2",
                                              "2025  3 19     15 Eunomia         4",
                                              "2025  3 23     14 Irene          13",
                                              "2025  4  1      7 Iris            2"}));
  EXPECT_EQ(ReadFile(path)->size(), 8456u + iris.Text().size());
  EXPECT_EQ(*ReadFile(BackupPath(path)), closed);
  EXPECT_EQ(*ReadFile(folder_.path() / "asteroid" / "Observations.dat.unclosed.bak"), unclosed);

  // A second repair keeps the first one's copy too.
  Write(unclosed);
  fs::path backup;
  EXPECT_EQ(CloseLastHistoricalEvent(path, &error, &backup), HistoricalFileOutcome::Done) << error;
  EXPECT_EQ(backup, folder_.path() / "asteroid" / "Observations.dat.unclosed-2.bak");
  EXPECT_EQ(*ReadFile(backup), unclosed);
  EXPECT_EQ(RepairBackupPath(path), folder_.path() / "asteroid" / "Observations.dat.unclosed-3.bak");

  // A last line without its line end that ends after a whole field (its trailing blanks
  // removed) is closed; one cut inside its D time (80 of its 149 characters) is damage,
  // and the file is not touched.
  const std::string trimmed = TrimRight(unclosed.substr(0, 8303));
  Write(trimmed);
  EXPECT_TRUE(LastEventUnclosed(trimmed));
  EXPECT_EQ(CloseLastHistoricalEvent(path, &error), HistoricalFileOutcome::Done) << error;
  EXPECT_EQ(*ReadFile(path), trimmed + "\r\n" + kBlank + "\r\n");
  const std::string cut = unclosed.substr(0, 54 * 151 + 80);
  Write(cut);
  EXPECT_FALSE(LastEventUnclosed(cut));
  error.clear();
  EXPECT_EQ(CloseLastHistoricalEvent(path, &error), HistoricalFileOutcome::Failed);
  EXPECT_NE(error.find("line 55: the D time (columns 75-83) field holds \"211859\", which was cut short"),
            std::string::npos)
      << error;
  EXPECT_EQ(*ReadFile(path), cut);
  EXPECT_FALSE(LastEventUnclosed(Fixture("out_of_step_Observations.dat")));
  EXPECT_FALSE(LastEventUnclosed(""));
  EXPECT_EQ(CloseLastHistoricalEvent(folder_.path() / "asteroid" / "none.dat", &error), HistoricalFileOutcome::FileMissing);
}

// The sample file as a version-control checkout or a person's text editor leaves it: LF
// line ends, the last line without its line end, every line's trailing blanks removed
// (the blank lines become empty), a UTF-8 byte-order mark. Each is the same file: it is
// sound, its index and its events and summaries are those of the file itself, and Update,
// Add, the re-sort and the re-index lose nothing of it. (Trailing blanks removed and no
// last line end together leave no trace of the last blank line: that file ends as one
// whose last event is not closed, and is closed as such, AnUnclosedLastEventIsClosedAndEveryEventStaysApart.)
TEST_F(HistoricalFileTest, WhatCheckoutsAndTextEditorsLeaveIsTheSameFile) {
  const std::string sample = ReadFile(testing::SampleData("asteroid/Observations.dat")).value_or("");
  const std::vector<std::string> lines = SplitLines(sample);
  ASSERT_EQ(lines.size(), 56u);
  auto joined = [&](const std::string& eol, bool trim, bool lastEnd) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
      out += (trim ? TrimRight(lines[i]) : lines[i]) + (i + 1 < lines.size() || lastEnd ? eol : "");
    return out;
  };
  // Every line of a text, padded to 149 characters: what the file holds, whatever its ends.
  auto held = [](const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& l : SplitLines(WithoutByteOrderMark(text))) out.push_back(Pad(l));
    return out;
  };
  const std::vector<std::string> index = BuildHistoricalIndex(sample);
  const fs::path indexPath = folder_.path() / "asteroid" / "observations.inx";
  struct Variant {
    const char* what;
    std::string text;
    std::string eol;  // the line end the file's writer used
  } variants[] = {
      {"LF line ends", joined("\n", false, true), "\n"},
      {"LF, the last line without its line end", joined("\n", false, false), "\n"},
      {"CR LF, trailing blanks removed", joined("\r\n", true, true), "\r\n"},
      {"LF, trailing blanks removed", joined("\n", true, true), "\n"},
      {"a byte-order mark", "\xEF\xBB\xBF" + sample, "\r\n"},
      {"CR line ends", joined("\r", false, true), "\r"},
      {"CR, trailing blanks removed", joined("\r", true, true), "\r"},
      // A text editor's blank lines after the last event.
      {"one more CR LF at the end", sample + "\r\n", "\r\n"},
      {"two blank lines at the end, LF", joined("\n", true, true) + "\n" + std::string(149, ' ') + "\n", "\n"},
      {"a blank line at the end, CR", joined("\r", false, true) + "\r", "\r"},
  };
  const std::string inxText = JoinLines(index);
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    const fs::path path = Write(v.text);
    EXPECT_EQ(HistoricalFileDamage(v.text, path), "");
    EXPECT_FALSE(LastEventUnclosed(v.text));
    // The length as lines of 151 bytes agrees with the one the index implies: the opening
    // check asks no question of re-indexing.
    EXPECT_EQ(HistoricalLength(v.text), static_cast<int64_t>(sample.size()));
    EXPECT_EQ(OrderHistoricalIndex(inxText, kSortByDate).impliedLength, static_cast<int64_t>(sample.size()));
    EXPECT_EQ(BuildHistoricalIndex(v.text), index);
    std::string error;
    std::vector<int> records;
    for (const std::string& l : index) {
      const int record = static_cast<int>(Val(l.substr(35)));
      records.push_back(record);
      const auto ev = ReadHistoricalEvent(path, record, &error);
      ASSERT_TRUE(ev) << error;
      const std::vector<std::string> expected(lines.begin() + record + 2, lines.begin() + record + 2 + ev->lines.size());
      EXPECT_EQ(ev->header1, lines[static_cast<size_t>(record - 1)]);
      EXPECT_EQ(ev->lines, expected);
    }
    for (SummaryKind kind : {SummaryKind::Diameters, SummaryKind::DoubleStars, SummaryKind::Positions}) {
      const fs::path soundPath = folder_.Write("asteroid/sound.dat", sample);
      EXPECT_EQ(BuildSummary(kind, path, records), BuildSummary(kind, soundPath, records));
    }

    // Update: the event's lines rewritten whole with the file's line ends, every other
    // line as it was.
    const auto ev = ReadHistoricalEvent(path, 26, &error);
    ASSERT_TRUE(ev) << error;
    std::vector<std::string> changed = ev->lines;
    changed[0][119] = 'Z';
    ASSERT_EQ(UpdateHistoricalEvent(path, *ev, ev->header1, ev->header2, ev->header3, changed, &error),
              UpdateOutcome::Written)
        << error;
    const std::string updated = *ReadFile(path);
    std::vector<std::string> expected = held(v.text);
    expected[28] = changed[0];
    EXPECT_EQ(held(updated), expected);
    const std::string& eol = v.eol;
    EXPECT_NE(updated.find(changed[0] + eol), std::string::npos);
    EXPECT_EQ(updated.substr(0, 100), v.text.substr(0, 100));  // the byte-order mark stays
    EXPECT_EQ(updated.substr(updated.size() - 20), v.text.substr(v.text.size() - 20));

    // Add: the block after the last line, completed with its line end, in the file's ends.
    ASSERT_TRUE(AppendHistoricalEvent(path, ev->header1, ev->header2, ev->header3, {changed[0]}, &error)) << error;
    const std::string added = *ReadFile(path);
    EXPECT_EQ(added.find(updated), 0u);
    const bool ended = updated.back() == '\n' || updated.back() == '\r';
    EXPECT_EQ(added.substr(updated.size()), (ended ? "" : eol) + ev->header1 + eol + ev->header2 + eol + ev->header3 +
                                                eol + changed[0] + eol + kBlank + eol);
    EXPECT_EQ(HistoricalFileDamage(added, path), "");
    const std::vector<std::string> addedIndex = BuildHistoricalIndex(added);
    ASSERT_EQ(addedIndex.size(), index.size() + 1);
    // After the lines of the file (the blank ones at its end too).
    const int first = static_cast<int>(HistoricalLines(updated).Count()) + 1;
    EXPECT_EQ(addedIndex.back().substr(31), "   1" + RightField(std::to_string(first), 6));
    ASSERT_TRUE(ReadHistoricalEvent(path, first, &error)) << error;
    EXPECT_EQ(HistoricalLength(added), (first + 4) * 151);
    EXPECT_EQ(OrderHistoricalIndex(JoinLines(addedIndex), kSortByDate).impliedLength, HistoricalLength(added));

    // The re-sort: the same lines in the order of the sound file sorted, none lost.
    ASSERT_EQ(SortHistoricalFile(path, &error), HistoricalFileOutcome::Done) << error;
    const std::string sorted = *ReadFile(path);
    EXPECT_EQ(held(sorted), held(SortHistoricalBlocks(Crlf(held(added)))));
    // In the order of their dates: blank lines after an event's own travel with it.
    const std::vector<std::string> sortedIndex = BuildHistoricalIndex(sorted);
    EXPECT_TRUE(std::is_sorted(sortedIndex.begin(), sortedIndex.end(),
                               [](const std::string& a, const std::string& b) { return a.substr(0, 10) < b.substr(0, 10); }));
    EXPECT_EQ(HistoricalFileDamage(sorted, path), "");
    EXPECT_EQ(*ReadFile(BackupPath(path)), added);
    // The re-index of it: every event found where the index says.
    ASSERT_EQ(ReIndexHistoricalFile(path, indexPath, &error), HistoricalFileOutcome::Done) << error;
    const HistoricalList sortedList = OrderHistoricalIndex(*ReadFile(indexPath), kSortByDate);
    for (const HistoricalListItem& item : sortedList.items)
      EXPECT_TRUE(ReadHistoricalEvent(path, item.record, &error)) << error;
    EXPECT_EQ(sortedList.impliedLength, HistoricalLength(sorted));
  }
  // An index with LF line ends and a byte-order mark lists the same events.
  std::string inx;
  for (const std::string& l : index) inx += l + "\n";
  EXPECT_EQ(OrderHistoricalIndex("\xEF\xBB\xBF" + inx, kSortByName).items.size(), index.size());
  EXPECT_TRUE(OrderHistoricalIndex("\xEF\xBB\xBF" + inx, kSortByName).problems.empty());
}

TEST(HistoricalPictures, NamesAreSafeAndNeverRepeat) {
  struct Case {
    std::string header1, name;
  } cases[] = {
      // The object's number without the blanks that right-align it.
      {H1("433", "Eros", 2023, 7, 5), "433 Eros - 2023 Jul  5.bmp"},
      {H1("19", "Fortuna", 2025, 2, 21), "19 Fortuna - 2025 Feb 21.bmp"},
      {H1("123456", "Long-name-asteroid", 2021, 12, 25), "123456 Long-name-ast - 2021 Dec 25.bmp"},
      {H1("", "2004 MN4/ab:c", 2029, 4, 13), "2004 MN4_ab_c - 2029 Apr 13.bmp"},
      {Pad("* P5M03 Io           2024 1 2"), "P5M03 Io - 2024 Jan  2.bmp"},
      {Pad("*  ../..\\x"), ".._.._x -         .bmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(HistoricalPictureName(c.header1), c.name);
  std::vector<std::string> given;
  EXPECT_EQ(UniquePictureName("a - 2023 Jul  5.bmp", given), "a - 2023 Jul  5.bmp");
  EXPECT_EQ(UniquePictureName("A - 2023 JUL  5.bmp", given), "A - 2023 JUL  5 (2).bmp");
  EXPECT_EQ(UniquePictureName("a - 2023 Jul  5.bmp", given), "a - 2023 Jul  5 (3).bmp");
  EXPECT_EQ(given.size(), 3u);
}

}  // namespace
}  // namespace tarven
