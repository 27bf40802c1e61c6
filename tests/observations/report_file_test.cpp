// Report files: the current layout read and written again byte for byte, the older and
// the oldest layouts converted, and files that are no report refused.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "observations/observation_line.h"
#include "observations/report_file.h"
#include "reduction/chord_reduction.h"
#include "support/temp_folder.h"
#include "../reduction/synthetic_fields.h"

namespace tarven {
namespace {

using testing::TestData;

std::string Fixture(const char* name) { return *ReadFile(TestData(std::string("observations/") + name)); }

std::string Col(const std::string& line, size_t first, size_t last) { return line.substr(first - 1, last - first + 1); }

ReportFile Parse(const std::string& text) {
  std::string error;
  auto r = ParseReport(text, &error);
  EXPECT_TRUE(r.has_value()) << error;
  return r.value_or(ReportFile{});
}

TEST(ReportFile, CurrentLayoutIsReadAsItStands) {
  const std::string text = Fixture("current.OBS");
  const ReportFile r = Parse(text);
  const auto lines = SplitLines(text);
  EXPECT_EQ(r.Layout, ReportLayout::Current);
  EXPECT_EQ(r.Header1, lines[0]);
  EXPECT_EQ(r.Header2, lines[1]);
  EXPECT_EQ(r.Header3, lines[2]);
  ASSERT_EQ(r.Lines.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(r.Lines[i], lines[i + 3]);
  EXPECT_FALSE(r.SecondStar);
}

TEST(ReportFile, SavedAgainByteForByte) {
  // Decode the headers into the window's fields and encode them again, as Open and then
  // Save do on the day the file was written.
  const std::string text = Fixture("current.OBS");
  const ReportFile r = Parse(text);
  EventFields event;
  FitControls fit;
  const DecodedHeader d = DecodeHeader(r.Header1, r.Header2, r.Header3, event, fit);
  FitResults results = StoredFitResults(r.Header2, r.Header3);
  results.GeocentricX = static_cast<float>(d.GeocentricX);
  results.GeocentricY = static_cast<float>(d.GeocentricY);
  const std::string h1 = EncodeHeader(event, false, d.LastEdited, CivilDate{2023, 7, 10});
  const std::string h2 = EncodeHeader2(event, fit, results.FitSigma);
  const std::string h3 = EncodeHeader3(event, fit.Quality, results);
  EXPECT_EQ(ReportText(h1, h2, h3, r.Lines), text);
}

TEST(ReportFile, ShortObserverLinesArePadded) {
  // An editor that strips trailing blanks leaves the observer lines short.
  std::vector<std::string> lines = SplitLines(Fixture("current.OBS"));
  std::string stripped;
  for (size_t i = 0; i < lines.size(); ++i) stripped += (i < 3 ? lines[i] : TrimRight(lines[i])) + "\r\n";
  const ReportFile r = Parse(stripped);
  ASSERT_EQ(r.Lines.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(r.Lines[i], lines[i + 3]);
  // Saving writes full lines again.
  EXPECT_EQ(ReportText(r.Header1, r.Header2, r.Header3, r.Lines), Fixture("current.OBS"));
}

TEST(ReportFile, BlankLinesAreNeitherReadNorWritten) {
  std::vector<std::string> lines = SplitLines(Fixture("current.OBS"));
  std::string text = lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n" + lines[3] + "\r\n\r\n" +
                     std::string(149, ' ') + "\r\n" + lines[4] + "\n";
  const ReportFile r = Parse(text);
  ASSERT_EQ(r.Lines.size(), 2u);
  EXPECT_EQ(r.Lines[1], lines[4]);
  const std::string out = ReportText(r.Header1, r.Header2, r.Header3, {lines[3], "", std::string(149, ' '), lines[4]});
  EXPECT_EQ(SplitLines(out).size(), 5u);
  // Observer lines longer than 149 characters are cut, every line ends with CR LF.
  const std::string longLine = lines[3] + "EXTRA";
  const std::string cut = ReportText(r.Header1, r.Header2, r.Header3, {longLine});
  EXPECT_EQ(cut.substr(cut.size() - 151), lines[3] + "\r\n");
  EXPECT_EQ(cut.size(), 4u * 151u);
}

TEST(ReportFile, SecondStarEventsAreNoticed) {
  std::vector<std::string> lines = SplitLines(Fixture("current.OBS"));
  for (int column : {84, 103}) {
    std::string l = lines[3];
    l[column - 1] = column == 84 ? 'd' : 'r';
    const ReportFile r = Parse(lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n" + l + "\r\n");
    EXPECT_TRUE(r.SecondStar) << column;
  }
}

TEST(ReportFile, OlderLayoutIsConverted) {
  const ReportFile r = Parse(Fixture("older.OBS"));
  const auto current = SplitLines(Fixture("current.OBS"));
  EXPECT_EQ(r.Layout, ReportLayout::Older);
  EXPECT_EQ(r.Header1.size(), 112u);
  // Second line: 14 blanks after column 106, quality "Good" of the older list (3) is
  // "Excellent"... no: the older list had no "Time only", so its 3 is the current 4.
  ASSERT_EQ(r.Header2.size(), 149u);
  EXPECT_EQ(Col(r.Header2, 1, 63), Col(current[1], 1, 63));
  EXPECT_EQ(r.Header2[63], '4');
  EXPECT_EQ(Col(r.Header2, 107, 120), std::string(14, ' '));
  EXPECT_EQ(Col(r.Header2, 121, 126), "111000");
  EXPECT_EQ(r.Header3, std::string(149, ' '));
  // Observer lines keep columns 1-67; the rest moves 7 to the right, 68-74 are blank.
  ASSERT_EQ(r.Lines.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    std::string expected = current[i + 3];
    expected.replace(67, 7, 7, ' ');
    EXPECT_EQ(r.Lines[i], expected);
  }
  // The first line of 112 characters has no last-change date.
  EventFields e;
  FitControls fit;
  const DecodedHeader d = DecodeHeader(r.Header1, r.Header2, r.Header3, e, fit);
  EXPECT_EQ(d.LastEdited, "");
  EXPECT_EQ(fit.Quality, 4);
  EXPECT_FALSE(fit.IncludeMiss);  // the older layout had no such switch
  EXPECT_EQ(d.GeocentricX, 0);
}

TEST(ReportFile, OlderQualityDigits) {
  struct {
    char in, out;
  } cases[] = {{'0', '0'}, {'1', '2'}, {'2', '3'}, {'3', '4'}, {' ', ' '}};
  for (const auto& c : cases) {
    std::string h2(112, ' ');
    h2[0] = '#';
    h2[63] = c.in;
    EXPECT_EQ(ConvertOlderHeader2(h2)[63], c.out);
  }
}

TEST(ReportFile, OldestLayoutIsConverted) {
  const std::string text = Fixture("oldest.OBS");
  const ReportFile r = Parse(text);
  EXPECT_EQ(r.Layout, ReportLayout::Oldest);
  ASSERT_EQ(r.Lines.size(), 2u);
  EXPECT_NE(DecodeOldMessage(r.Header1).find("The star number given in the file is    12345   "),
            std::string::npos);
  EXPECT_EQ(DecodeOldMessage(r.Header1).find("The file you have opened is not in the current format.\n\nTARVEN"), 0u);

  EventFields e;
  e.Hipparcos = "999";
  e.Catalogue = 2;
  e.StarMag = "9";
  e.IsPlanet = true;
  FitControls fit;
  fit.Quality = 3;
  fit.MultipleStarShown = true;
  std::vector<std::string> lines;
  DecodeOld(r.Header1, r.Lines, e, fit, lines);
  EXPECT_FALSE(e.IsPlanet);
  EXPECT_EQ(e.AsteroidNo, "433");
  EXPECT_EQ(e.Asteroid, "Eros            ");
  EXPECT_EQ(e.Year, "2023");
  EXPECT_EQ(e.Month, " 7");
  EXPECT_EQ(e.Day, " 5");
  EXPECT_EQ(e.Star, "  12345   ");
  EXPECT_EQ(e.Catalogue, 0);
  EXPECT_EQ(e.Hipparcos, "");
  EXPECT_EQ(e.RAH, " 2");
  EXPECT_EQ(e.RAS, "56.789");
  EXPECT_EQ(e.DD, "+12");
  EXPECT_EQ(e.DS, " 56.7");
  EXPECT_EQ(e.DRA, "-1.234");
  EXPECT_EQ(e.DDec, " 3.456");
  EXPECT_EQ(e.Parallax, " 8.794");
  EXPECT_EQ(e.StarMag, "");
  // 12 h 34 min + 0.05 h.
  EXPECT_EQ(e.Hr, "12.6");
  EXPECT_EQ(fit.X, "0");
  EXPECT_EQ(fit.Major, "100");
  EXPECT_EQ(fit.Minor, "80");
  EXPECT_EQ(fit.StarSep, "0");
  EXPECT_EQ(fit.Quality, 0);
  EXPECT_FALSE(fit.MultipleStarShown);

  ASSERT_EQ(lines.size(), 2u);
  std::string first(149, ' ');
  auto put = [](std::string& l, size_t col, const std::string& t) { l.replace(col - 1, t.size(), t); };
  put(first, 1, "  1J. Smith");
  put(first, 42, "+1435012.3");
  put(first, 53, "-373345. ");
  put(first, 63, " 435");
  put(first, 75, "123456.78D");
  put(first, 94, "1235 2.5 R");
  EXPECT_EQ(lines[0], first);
  // Whole seconds get a point and a blank; the point lands in its column.
  EXPECT_EQ(Col(lines[1], 1, 3), "  2");
  EXPECT_EQ(Col(lines[1], 42, 51), "+14421 7. ");
  EXPECT_EQ(Col(lines[1], 53, 61), "-38 830.5");
  EXPECT_EQ(Col(lines[1], 79, 84), "50.1 D");
  EXPECT_EQ(Col(lines[1], 98, 103), " 1.  R");
}

TEST(ReportFile, OldestLayoutEdgeCases) {
  // Only the event line: no observers, the mid-time keeps its value.
  EventFields e;
  e.Hr = "7.5";
  FitControls fit;
  std::vector<std::string> lines;
  DecodeOld("433 Eros", {}, e, fit, lines);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(e.Hr, "7.5");
  EXPECT_EQ(e.Asteroid, "Eros");
  // A name without a number, no blank before column 20.
  DecodeOld("Vesta", {}, e, fit, lines);
  EXPECT_EQ(e.AsteroidNo, "0");
  EXPECT_EQ(e.Asteroid, "Vesta");
  DecodeOld(std::string(19, 'x') + " 2023", {}, e, fit, lines);
  EXPECT_EQ(e.Asteroid, "");
  // A seconds field with more digits than its place is cut, never written over the
  // minutes or before the line.
  const std::string odd = ConvertOldestLine("Observer        +14350123456789012345678901234567890123", 1);
  EXPECT_EQ(odd.size(), 149u);
  EXPECT_EQ(Col(odd, 42, 53), "+1435034.  5");
  const std::string tail = ConvertOldestLine(
      std::string(16, ' ') + "+14350" + ".123" + "-3733" + "1.23" + " 435" + "1234" + "456.7" + "1235" + ".5678", 1);
  EXPECT_EQ(Col(tail, 48, 53), "  .1 -");
  EXPECT_EQ(Col(tail, 58, 63), " 1.2  ");
  EXPECT_EQ(Col(tail, 79, 85), "56.7 D ");
  EXPECT_EQ(Col(tail, 98, 104), "  .56R ");
  // Seconds with an exponent have no point to place: written as the decimal they are.
  const std::string exponent = ConvertOldestLine(std::string(16, ' ') + "+14350" + " 1e1" + "-3733" + "1.23" +
                                                     " 435" + "1234" + "  5e1" + "1235" + "5.678",
                                                 1);
  EXPECT_EQ(Col(exponent, 48, 51), "10.0");
  EXPECT_EQ(Col(exponent, 79, 83), "50.00");
  EXPECT_EQ(ObservationLineDamage(exponent, "test"), "");
  const std::string shortLine = ConvertOldestLine("X", 3);
  EXPECT_EQ(Col(shortLine, 1, 4), "  3X");
  EXPECT_EQ(Col(shortLine, 48, 51), "  . ");
}

TEST(ReportFile, FilesThatAreNoReportAreRefused) {
  const auto current = SplitLines(Fixture("current.OBS"));
  const std::string h1 = current[0], h2 = current[1], h3 = current[2], obs = current[3];
  // Numbers that become whole numbers, out of any range (once cast as they stood).
  auto replaced = [](std::string line, size_t column, const std::string& text) {
    return line.replace(column - 1, text.size(), text);
  };
  const std::string hugeYear = replaced(h1, 22, "9e99") + "\r\n" + h2 + "\r\n" + h3 + "\r\n";
  const std::string hugeCount = h1 + "\r\n" + h2 + "\r\n" + replaced(h3, 141, "1e+300") + "\r\n";
  const std::string oldestHugeYear = replaced(std::string(80, ' '), 21, "1e30") + "\r\n";
  struct {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"empty", "", "empty"},
      {"only line ends", "\r\n\r\n", "empty"},
      {"binary", std::string("\x01\x02\x00\x04", 4) + std::string(200, 'x'), "characters"},
      {"current, no second line", h1 + "\r\n", "ends before"},
      {"current, no third line", h1 + "\r\n" + h2 + "\r\n", "ends before"},
      {"current, third line not a header", h1 + "\r\n" + h2 + "\r\n" + obs + "\r\n", "third line"},
      {"current, second line not a header", h1 + "\r\n" + obs + "\r\n" + h3 + "\r\n", "second line"},
      {"current length, not a header", std::string(149, 'a') + "\r\n" + h2 + "\r\n" + h3 + "\r\n", "first line"},
      {"older, no second line", h1.substr(0, 112) + "\r\n", "ends before"},
      {"header line longer than a header line", h1 + "x\r\n" + h2 + "\r\n" + h3 + "\r\n", "150 characters"},
      {"current, year 9e99", hugeYear, "the year (columns 22-25) field holds \"9e99\", which lies outside"},
      {"current, chord count 1e+300", hugeCount, "the number of chords (columns 141-146) field holds \"1e+300\""},
      {"oldest, year 1e30", oldestHugeYear, "the year (columns 21-24) field holds \"1e30\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseReport(c.text, &error).has_value()) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  EXPECT_FALSE(ReadReportFile(TestData("observations/no such file.OBS"), &error).has_value());
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST(ReportFile, DamagedFilesAreRefusedNamingTheLine) {
  const std::string report = Fixture("current.OBS");
  const auto current = SplitLines(report);
  const auto older = SplitLines(Fixture("older.OBS"));
  const auto oldest = SplitLines(Fixture("oldest.OBS"));
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      // Junk before the first header line: neither a header line nor an event line.
      {"junk before the header mark", Fixture("junk_before_header.OBS"),
       "Line 1 is no header line of any report layout"},
      {"a junk line of 200,000 characters", std::string(200000, 'j') + "\r\n" + report,
       "Line 1 is no header line of any report layout"},
      // Cut after 531 of 1,057 bytes: 78 characters of the first observer line, inside its
      // D time (the hour and minute written, the seconds not), with or without a line end.
      {"cut inside an observer line", Fixture("cut.OBS"),
       "test.OBS, line 4: the D time (columns 75-83) field holds \"1234\", which was cut short: the line ends "
       "inside it, after column 78."},
      {"cut, a line end added", Fixture("cut.OBS") + "\r\n", "line 4: the D time (columns 75-83)"},
      {"cut inside a site", JoinLines({current[0], current[1], current[2], current[3].substr(0, 49)}),
       "line 4: the longitude (columns 42-51) field holds \"+1435012\", which was cut short"},
      // " -1.5" cut before its point (" -1." and a blank would be the writer's " -1. ").
      {"cut inside the time shift", JoinLines({current[0], current[1], current[2], current[4].substr(0, 117)}),
       "line 4: the time shift (columns 115-119) field holds \" -1\", which was cut short"},
      {"cut inside the third header line", report.substr(0, 151 * 2 + 60), "line 3: the fit values (columns 4-146)"},
      // A third header line of two characters, the last line or with the observers after it.
      {"the third header line cut to \"^1\"", JoinLines({current[0], current[1], "^1"}),
       "test.OBS, line 3: the fit values (columns 4-146) field holds \"1\", which was cut short: the line ends inside "
       "them, after column 2."},
      {"the third header line cut to \"^1\", observers after it", JoinLines({current[0], current[1], "^1", current[3]}),
       "test.OBS, line 3: the fit values (columns 4-146) field holds \"1\", which was cut short"},
      {"cut inside the date written", JoinLines({current[0].substr(0, 135), current[1], current[2]}),
       "line 1: the date written (columns 128-137) field holds \"2023  7\", which was cut short: the line ends inside "
       "it, after column 135."},
      {"older layout, cut inside the R time", JoinLines({older[0], older[1], older[2].substr(0, 90)}),
       "line 3: the R time (columns 87-95) field holds \"1235\", which was cut short"},
      {"oldest layout, cut inside the D seconds", JoinLines({oldest[0], oldest[1].substr(0, 46)}),
       "line 2: the D time (columns 40-48) field holds \"123456.\", which was cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(ParseReport(c.text, &error, "test.OBS").has_value());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_LT(error.size(), 400u);
  }
  ASSERT_EQ(Fixture("cut.OBS").size(), 531u);
}

// What a text editor did to a line is named where it is plain: blanks after the 149
// columns of the first header line (which tells the layout by its length), and a tab put
// for blanks, which moves the fields after it out of their columns (in the third header
// line the fit's figures, read without a word before). A tab for the one blank before a
// tab stop (column 8, 16 ... 40) is one column wide and reads as the line. A line of all
// its 149 columns moved nothing: a tab in a text field (pasted into a box of the record
// window, which wrote it so) is read as the byte it is; the same line without its
// trailing blanks no longer tells, and is refused naming the tab.
TEST(ReportFile, WhatATextEditorDidToALineIsNamed) {
  const auto current = SplitLines(Fixture("current.OBS"));
  const auto oldest = SplitLines(Fixture("oldest.OBS"));
  auto tabbed = [](std::string line, size_t column, size_t blanks) { return line.replace(column - 1, blanks, "\t"); };
  ASSERT_EQ(current[2].substr(12, 3), "   ");
  ASSERT_EQ(current[0].substr(38, 3), "   ");
  ASSERT_EQ(current[3].substr(39, 1), " ");
  ASSERT_EQ(oldest[1].substr(8, 7), "       ");
  // A tab for one character of a text field: the observer's name (column 6, "J. Smith"),
  // the free text (column 126, "video, good"), the object name (column 13, after "Eros")
  // and the star identifier (column 34, "HIP12345").
  ASSERT_EQ(current[3].substr(3, 8), "J. Smith");
  ASSERT_EQ(current[3].substr(119, 11), "video, good");
  ASSERT_EQ(current[0].substr(8, 5), "Eros ");
  ASSERT_EQ(current[0].substr(30, 8), "HIP12345");
  const std::string named = tabbed(current[3], 6, 1);
  const std::string texts = tabbed(tabbed(current[3], 6, 1), 126, 1);
  const std::string header = tabbed(tabbed(current[0], 13, 1), 34, 1);
  const std::string tab = "the fields after it are out of their columns, as a text editor leaves them when it puts "
                          "tabs for blanks.";
  const struct {
    const char* what;
    std::string text;
    const char* error;  // "" when read
  } cases[] = {
      {"blanks after the first header line", JoinLines({current[0] + "   ", current[1], current[2], current[3]}),
       "Its first line is a header line of 152 characters: 3 blanks follow its 149 columns; a report header line "
       "has 149 (or 112 in older files)."},
      {"a tab in the third header line", JoinLines({current[0], current[1], tabbed(current[2], 13, 3), current[3]}),
       "test.OBS, line 3 holds a tab at column 13: "},
      {"a tab in the first header line", JoinLines({tabbed(current[0], 39, 3), current[1], current[2], current[3]}),
       "test.OBS, line 1 holds a tab at column 39: "},
      {"a tab in an observer line of the oldest layout", JoinLines({oldest[0], tabbed(oldest[1], 9, 7)}),
       "test.OBS, line 2 holds a tab at column 9: "},
      {"a tab for the blank in column 40", JoinLines({current[0], current[1], current[2], tabbed(current[3], 40, 1)}),
       ""},
      {"a tab in the observer's name of a line of its 149 columns", JoinLines({current[0], current[1], current[2], named}),
       ""},
      {"tabs in the texts of the first header line and an observer line",
       JoinLines({header, current[1], current[2], texts, current[4]}), ""},
      {"a tab in the observer's name of a line without its trailing blanks",
       JoinLines({current[0], current[1], current[2], TrimRight(named)}), "test.OBS, line 4 holds a tab at column 6: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const std::optional<ReportFile> report = ParseReport(c.text, &error, "test.OBS");
    EXPECT_EQ(report.has_value(), *c.error == 0) << error;
    if (report) {
      // Every line as it stands, its tabs in their columns.
      const auto lines = SplitLines(c.text);
      EXPECT_EQ(report->Header1, lines[0]);
      ASSERT_EQ(report->Lines.size(), lines.size() - 3);
      for (size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(report->Lines[i - 3], lines[i]);
    }
    if (*c.error == 0) continue;
    const std::string expected = c.error + std::string(*c.error == 't' ? tab : "");
    EXPECT_EQ(error, expected);
  }
}

// Every layout as a person's text editor or a version-control checkout leaves it: LF (or
// CR) line ends, the last line without its line end, trailing blanks removed from every
// line (the header lines too), a UTF-8 byte-order mark. Each file reads as the file itself.
TEST(ReportFile, WhatTextEditorsLeaveIsRead) {
  testing::TempProgramFolder folder;
  auto ends = [](const std::vector<std::string>& lines, const std::string& eol, bool last) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += lines[i] + (i + 1 < lines.size() || last ? eol : "");
    return out;
  };
  auto trimmed = [](std::vector<std::string> lines) {
    for (std::string& l : lines) l = TrimRight(l);
    return lines;
  };
  for (const char* name : {"current.OBS", "older.OBS", "oldest.OBS"}) {
    const std::string text = Fixture(name);
    const ReportFile whole = Parse(text);
    const std::vector<std::string> lines = SplitLines(text);
    struct Variant {
      const char* what;
      std::string text;
    } variants[] = {
        {"the last line without its line end", ends(lines, "\r\n", false)},
        {"LF line ends", ends(lines, "\n", true)},
        {"LF line ends, the last line without one", ends(lines, "\n", false)},
        {"CR line ends", ends(lines, "\r", true)},
        {"a byte-order mark", "\xEF\xBB\xBF" + text},
        {"trailing blanks removed, the last line without its line end", ends(trimmed(lines), "\r\n", false)},
        {"all of it", "\xEF\xBB\xBF" + ends(trimmed(lines), "\n", false)},
    };
    for (const Variant& v : variants) {
      SCOPED_TRACE(std::string(name) + ", " + v.what);
      std::string error;
      const auto r = ReadReportFile(folder.Write(std::string("asteroid/") + name, v.text), &error);
      ASSERT_TRUE(r.has_value()) << error;
      EXPECT_EQ(r->Layout, whole.Layout);
      EXPECT_EQ(r->Header1, whole.Header1);
      EXPECT_EQ(r->Header2, whole.Header2);
      EXPECT_EQ(r->Header3, whole.Header3);
      EXPECT_EQ(r->Lines, whole.Lines);
    }
  }

  // A first header line without its last-change date ends at column 137 once its
  // trailing blanks are removed: still the current layout, its date written kept.
  const auto current = SplitLines(Fixture("current.OBS"));
  const std::string noChange = current[0].substr(0, 137);
  const ReportFile r = Parse(JoinLines({noChange, TrimRight(current[1]), "^"}) + "\n");
  EXPECT_EQ(r.Layout, ReportLayout::Current);
  EXPECT_EQ(r.Header1, noChange + std::string(12, ' '));
  EXPECT_EQ(r.Header3, "^" + std::string(148, ' '));
  EventFields e;
  FitControls fit;
  EXPECT_EQ(DecodeHeader(r.Header1, r.Header2, r.Header3, e, fit).LastEdited, "");

  // A last observer line whose trailing fields are blank, written by hand and trimmed:
  // shorter than the R flag's column 103, it ends after a whole field and reads padded.
  for (size_t end : {74u, 66u, 40u, 11u}) {
    const std::string shortLine = TrimRight(current[3].substr(0, end));
    const ReportFile s = Parse(JoinLines({current[0], current[1], current[2], shortLine}));
    ASSERT_EQ(s.Lines.size(), 1u) << end;
    EXPECT_EQ(s.Lines[0], NormalisedLine(shortLine));
  }
  // So does a line whose time shift "  2. " lost its blank, with no free text after it.
  std::string shifted = current[3].substr(0, 114) + "  2. ";
  const ReportFile t = Parse(JoinLines({current[0], current[1], current[2], TrimRight(shifted)}));
  ASSERT_EQ(t.Lines.size(), 1u);
  EXPECT_EQ(t.Lines[0], NormalisedLine(shifted));

  // An event line of the oldest layout longer than its 76 columns (a remark after it) is
  // still that layout's event line.
  const auto oldest = SplitLines(Fixture("oldest.OBS"));
  const ReportFile o = Parse(JoinLines({oldest[0] + "     seen from the coast", oldest[1], oldest[2]}));
  EXPECT_EQ(o.Layout, ReportLayout::Oldest);
  EXPECT_EQ(o.Lines.size(), 2u);
}

TEST(ReportFile, NumberFieldsAreCheckedAsTheyAreRead) {
  const auto current = SplitLines(Fixture("current.OBS"));
  auto replaced = [&](size_t line, size_t column, const std::string& text) {
    std::vector<std::string> lines = current;
    lines[line - 1].replace(column - 1, text.size(), text);
    return JoinLines(lines) + "\r\n";
  };
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {replaced(1, 44, "ab"), "test.OBS, line 1: the star RA hours (columns 44-45) field holds \"ab\", which is not a number."},
      {replaced(1, 55, "-95"), "test.OBS, line 1: the star Dec degrees (columns 55-57) field holds \"-95\", which lies outside -90 to 90."},
      {replaced(1, 102, "    nan"), "test.OBS, line 1: the parallax (columns 102-108) field holds \"    nan\", which is not a number."},
      {replaced(1, 26, "13"), "test.OBS, line 1: the month (columns 26-27) field holds \"13\", which lies outside 0 to 12."},
      {replaced(2, 32, " 1e999"), "test.OBS, line 2: the major axis (columns 32-37) field holds \" 1e999\", which is not a number."},
      {replaced(2, 64, "7"), "test.OBS, line 2: the fit quality (column 64) field holds \"7\", which lies outside 0 to 4."},
      {replaced(2, 66, "  -0.8"), "test.OBS, line 2: the major axis uncertainty (columns 66-71) field holds \"  -0.8\", which is below 0."},
      {replaced(3, 14, "  1234.x"), "test.OBS, line 3: the geocentric X (columns 14-21) field holds \"  1234.x\", which is not a number."},
      {replaced(4, 46, "5x"), "test.OBS, line 4: the longitude minutes (columns 46-47) field holds \"5x\", which is not a number."},
      {replaced(4, 42, "x143"), "test.OBS, line 4: the longitude degrees (columns 42-45) field holds \"x143\", which is not a number."},
      {replaced(4, 53, "-95"), "test.OBS, line 4: the latitude degrees (columns 53-55) field holds \"-95\", which lies outside"},
      {replaced(4, 79, "99.00"), "test.OBS, line 4: the D seconds (columns 79-83) field holds \"99.00\", which lies outside 0 to 60."},
      {replaced(5, 112, "x"), "test.OBS, line 5: the R weight (column 112) field holds \"x\", which is not a number."},
      {replaced(5, 115, "1e400"), "test.OBS, line 5: the time shift (columns 115-119) field holds \"1e400\", which is not a number."},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseReport(c.text, &error, "test.OBS").has_value()) << c.message;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
  // Blank fields stay allowed: a miss and a clouded-out observer have no times ("  .  ").
  std::string error;
  EXPECT_TRUE(ParseReport(JoinLines(current) + "\r\n", &error, "test.OBS").has_value()) << error;

  // The oldest layout: its event line and its observer lines.
  const auto oldest = SplitLines(Fixture("oldest.OBS"));
  auto replacedOldest = [&](size_t line, size_t column, const std::string& text) {
    std::vector<std::string> lines = oldest;
    lines[line - 1].replace(column - 1, text.size(), text);
    return JoinLines(lines) + "\r\n";
  };
  struct Case oldestCases[] = {
      {replacedOldest(1, 71, "  abc "), "test.OBS, line 1: the parallax (columns 71-76) field holds \"  abc\", which is not a number."},
      {replacedOldest(1, 25, "  "), "test.OBS, line 1: the month (columns 25-26) field holds \"\", which is not a number."},
      {replacedOldest(2, 44, "4x.78"), "test.OBS, line 2: the D seconds"},
      // The asteroid number goes into six columns of the first header line.
      {replacedOldest(1, 1, "12.5"), "test.OBS, line 1: the asteroid number (the leading number) field holds \"12.5Eros\", which is not an asteroid number from 0 to 999999."},
      {replacedOldest(1, 1, "-433"), "test.OBS, line 1: the asteroid number (the leading number) field holds \"-433Eros\", which is not an asteroid number from 0 to 999999."},
  };
  for (const Case& c : oldestCases) {
    error.clear();
    EXPECT_FALSE(ParseReport(c.text, &error, "test.OBS").has_value()) << c.message;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
  // A damaged field of the oldest layout's event line says that line 1 was read as one.
  EXPECT_FALSE(ParseReport(oldestCases[0].text, &error, "test.OBS").has_value());
  EXPECT_NE(error.find("Line 1 is no header line of any report layout, so it was read as the event line of the "
                       "oldest layout."),
            std::string::npos)
      << error;
}

// Two files the round trip of the record window found read but saved as another report:
// an asteroid number "PA =3" at the start of a short first line, which Save right-justifies
// with its "P" in column 3, the mark of a planet's code (the saved file was refused: planet
// digit "A"); and a circular fit whose major axis " 1e-30" Save writes as 0.0, which reads as
// no axis (the axes came back as the diameter's, 16 by 15 km, a circle no longer). Each is
// refused naming its line and field; the same files holding what the window writes back
// as it stands read.
TEST(ReportFile, WhatTheWindowWouldSaveAsAnotherObjectOrAxisIsRefused) {
  const auto current = SplitLines(Fixture("current.OBS"));
  auto with = [&](size_t line, size_t column, const std::string& text) {
    std::vector<std::string> lines = current;
    lines[line - 1].replace(column - 1, text.size(), text);
    return lines;
  };
  std::vector<std::string> planet = current;
  planet[0] = "*PA =3  7  8";
  std::vector<std::string> circle = with(2, 32, " 1e-30");
  circle[1][125] = '1';  // Circular
  struct Case {
    std::vector<std::string> lines;
    const char* message;
  } cases[] = {
      {planet,
       "test.OBS, line 1: the asteroid number (columns 2-7) field holds \"PA =3\", which would be saved "
       "right-justified with its \"P\" in column 3, the mark of a planet's code."},
      {circle,
       "test.OBS, line 2: the major axis (columns 32-37) field holds \" 1e-30\", which is not 0 but would be saved "
       "with one decimal as a major axis of 0.0, read as none: the axes would come back made from the object's "
       "diameter."},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseReport(JoinLines(c.lines), &error, "test.OBS").has_value()) << c.message;
    EXPECT_EQ(error, c.message);
  }
  planet[0] = "*  PA=3  7  8";  // right-justified, "P" in column 4
  std::vector<std::string> none = with(2, 32, "   0.0");
  none[1][125] = '1';
  for (const auto& lines : {planet, none}) {
    std::string error;
    EXPECT_TRUE(ParseReport(JoinLines(lines), &error, "test.OBS").has_value()) << error;
  }
}

TEST(ReportFile, TheFixturesOfEveryLayoutAreSound) {
  for (const char* name : {"current.OBS", "older.OBS", "oldest.OBS"}) {
    std::string error;
    EXPECT_TRUE(ReadReportFile(TestData(std::string("observations/") + name), &error).has_value()) << name << ": " << error;
  }
}

// A site east of 180 (210 E), which the reader takes, is the same place as 150 W: the
// reduction puts it where it puts the site written as west. The sites of a synthetic
// report moved 65 degrees east, written once as 208-211 E and once as 152-149 W.
TEST(ReportFile, ASiteEastOf180ReducesAsTheSamePlaceWest) {
  const synthetic::Report s = synthetic::MakeReport(35);
  std::vector<std::string> east, west;
  for (const std::string& line : s.lines) {
    // In tenths of an arcsecond east, and the same place counted west.
    const long tenths = std::lround((Val(line.substr(41, 4)) + 65) * 36000 + Val(line.substr(45, 2)) * 600 +
                                    Val(line.substr(47, 4)) * 10);
    ASSERT_GT(tenths, 180 * 36000);
    auto dms = [](char sign, long t) {
      return sign + RightField(std::to_string(t / 36000), 3) + RightField(std::to_string(t % 36000 / 600), 2) +
             FixedField(static_cast<double>(t % 600) / 10, 1, 4);
    };
    std::string e = line, w = line;
    e.replace(41, 10, dms('+', tenths));
    w.replace(41, 10, dms('-', 360 * 36000 - tenths));
    EXPECT_EQ(ObservationLineDamage(e, "east"), "");
    EXPECT_EQ(ObservationLineDamage(w, "west"), "");
    east.push_back(e);
    west.push_back(w);
  }
  EventFields e1 = synthetic::FieldsOf(s.ev), e2 = e1;
  ReductionReference r1, r2;
  const ChordReduction a = InitialPlot(e1, "", "", east, CivilDate{2024, 1, 1}, r1);
  const ChordReduction b = InitialPlot(e2, "", "", west, CivilDate{2024, 1, 1}, r2);
  ASSERT_EQ(a.size(), b.size());
  int points = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int k = 0; k < 4; ++k) {
      ASSERT_EQ(a.HasPoint(i, k), b.HasPoint(i, k));
      if (!a.HasPoint(i, k)) continue;
      ++points;
      EXPECT_NEAR(a.ChordX[i][k], b.ChordX[i][k], 0.05) << i << " " << k;
      EXPECT_NEAR(a.ChordY[i][k], b.ChordY[i][k], 0.05) << i << " " << k;
    }
  EXPECT_GT(points, 20);
}

TEST(ReportFile, LayoutByFirstLineLength) {
  EXPECT_EQ(LayoutOf(std::string(149, '*')), ReportLayout::Current);
  EXPECT_EQ(LayoutOf(std::string(112, '*')), ReportLayout::Older);
  EXPECT_EQ(LayoutOf(std::string(76, '4')), ReportLayout::Oldest);
  EXPECT_EQ(LayoutOf(std::string(150, '*')), ReportLayout::Oldest);
}

}  // namespace
}  // namespace tarven
