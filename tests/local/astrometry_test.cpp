// Astrometry files and their entry: decoding observation lines of the 80-column format
// (with the column shift, every kind of line end and refused letter codes), the lines the
// add buttons make and refuse, the record check of the files, and saving without losing
// positions, byte for byte.
#include <gtest/gtest.h>

#include "common/files.h"
#include "common/text.h"
#include "local/astrometry.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

// Observation lines as the Minor Planet Center publishes them: a CCD position of (69)
// Hesperia with a six-decimal day from code 568, and one with a five-decimal day, two
// decimals in RA and a letter code.
const std::string kLine568 = "00069         C2022 08 04.12345621 09 31.234-20 01 02.34         11.9 V      568";
const std::string kLineG96 = "00069         C2022 08 04.12345 21 09 31.23 +20 01 02.3          12.1 R      G96";

TEST(DecodeObservationLine, ColumnsShiftAndCodes) {
  using Code = DecodedObservation::Code;
  const std::array<std::string, 9> position568 = {"2022", "08", "04.12345", "21", "09", "31.234", "-20", "01", "02.34"};
  struct Case {
    const char* what;
    std::string line;
    int shift;
    std::array<std::string, 9> position;
    Code code;
    std::string codeText;
  } cases[] = {
      {"six-decimal day keeps five", kLine568, 0, position568, Code::Numeric, "568"},
      {"letter code refused", kLineG96, 0, {"2022", "08", "04.12345", "21", "09", "31.23 ", "+20", "01", "02.3 "},
       Code::Refused, "G96"},
      {"line shifted left by 2", kLine568.substr(2), 2, position568, Code::Numeric, "568"},
      {"line shifted right by 1", " " + kLine568, -1, position568, Code::Numeric, "568"},
      {"no code columns", kLine568.substr(0, 77), 0, position568, Code::Blank, ""},
      {"blank code", kLine568.substr(0, 77) + "   ", 0, position568, Code::Blank, "   "},
      {"code 000", kLine568.substr(0, 77) + "000", 0, position568, Code::Refused, "000"},
      {"line end not part of the code", kLine568 + "\n", 0, position568, Code::Numeric, "568"},
      {"short line", kLine568.substr(0, 22), 0, {"2022", "08", "", "", "", "", "", "", ""}, Code::Blank, ""},
      {"wrong shift reads the wrong columns", kLine568, 1,
       {"C202", " 0", " 04.1234", "62", " 0", " 31.23", "4-2", " 0", " 02.3"}, Code::Numeric, " 56"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DecodedObservation d = DecodeObservationLine(c.line, c.shift);
    EXPECT_EQ(d.position, c.position);
    EXPECT_EQ(d.codeKind, c.code);
    EXPECT_EQ(d.code, c.codeText);
    EXPECT_EQ(d.codeMessage.empty(), c.code != Code::Refused);
  }
  EXPECT_NE(DecodeObservationLine(kLineG96, 0).codeMessage.find("\"G96\""), std::string::npos);
}

TEST(SplitObservationFile, EveryKindOfLineEnd) {
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string bytes;
    V items;
  } cases[] = {
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"CR alone", "ab\rcd\r", {"ab", "cd"}},
      {"last line without end", "ab\r\ncd", {"ab", "cd"}},
      {"empty line kept", "ab\r\rcd\r", {"ab", "", "cd"}},
      {"LF alone: pieces keep their LF, then the rest", "ab\ncd\n", {"ab\n", "cd\n", ""}},
      {"LF alone without final end", "ab\ncd", {"ab\n", "cd"}},
      {"no line end at all", "abc", {"abc"}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SplitObservationFile(c.bytes), c.items);
  }
  // A real file of LF-ended lines decodes line by line.
  const V items = SplitObservationFile(kLine568 + "\n" + kLineG96 + "\n");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(DecodeObservationLine(items[0], 0).code, "568");
  EXPECT_EQ(DecodeObservationLine(items[1], 0).codeKind, DecodedObservation::Code::Refused);
}

AstrometryEntry Entry(std::string number, std::string code = "568", std::string weight = "1") {
  AstrometryEntry e;
  e.number = std::move(number);
  e.fields = {"2022", "8", "04.12345", "21", "09", "31.234", "-20", "01", "02.34", std::move(code)};
  e.weight = std::move(weight);
  return e;
}

TEST(MakeAstrometryLine, LinesOfBothKinds) {
  const AstrometryEntryCheck a = MakeAstrometryLine(AstrometryKind::Asteroid, Entry(" 69 "));
  ASSERT_EQ(a.box, "");
  EXPECT_EQ(a.line, "69  20228 04.12345210931.234-200102.345681            ");
  EXPECT_EQ(a.line.size(), kAsteroidLineLength);
  EXPECT_EQ(a.padded[1], "8 ");  // a month typed as one digit: the digit and a blank
  const AstrometryPosition p = ReadAstrometryPosition(SplitAstrometryLine(a.line, AstrometryKind::Asteroid));
  EXPECT_EQ(p.month, 8);
  EXPECT_EQ(p.code, 568);
  EXPECT_EQ(p.weight, 1);
  EXPECT_NEAR(p.dec * 57.2957795130825, -(20 + 1 / 60.0 + 2.34 / 3600), 1e-12);

  const AstrometryEntryCheck s = MakeAstrometryLine(AstrometryKind::Star, Entry("?", "5", " 4 "));
  ASSERT_EQ(s.box, "");
  EXPECT_EQ(s.line, "?     20228 04.12345210931.234-200102.345  4            ");
  EXPECT_EQ(s.line.size(), kStarLineLength);
  EXPECT_TRUE(IsStarPosition(s.line));
  EXPECT_EQ(ReadAstrometryPosition(SplitAstrometryLine(s.line, AstrometryKind::Star)).weight, 4);
}

TEST(MakeAstrometryLine, RefusalsInOrder) {
  struct Case {
    AstrometryKind kind;
    AstrometryEntry entry;
    const char* box;  // the entry window's box named
    const char* title;
  } cases[] = {
      {AstrometryKind::Asteroid, Entry("", "G96", "9"), "txtAsteroid", "No asteroid number"},
      {AstrometryKind::Star, Entry(""), "txtPPM", "No star number"},
      {AstrometryKind::Star, Entry("abc"), "txtPPM", "No star number"},
      {AstrometryKind::Asteroid, Entry("69", "0"), "txtRecord(10)", "No IAU observatory code no."},
      {AstrometryKind::Asteroid, Entry("69", "000"), "txtRecord(10)", "No IAU observatory code no."},
      {AstrometryKind::Asteroid, Entry("69", "G96"), "txtRecord(10)", "No IAU observatory code no."},
      {AstrometryKind::Asteroid, Entry("69", "56A"), "txtRecord(10)", "No IAU observatory code no."},
      {AstrometryKind::Asteroid, Entry("69", "1234"), "txtRecord(10)", "No IAU observatory code no."},
      {AstrometryKind::Asteroid, Entry("69", "568", "0"), "txtRecord(11)", "No IAU observatory code no."},
      {AstrometryKind::Asteroid, Entry("69", "568", "6"), "txtRecord(11)", "No IAU observatory code no."},
      {AstrometryKind::Asteroid, Entry("69", "568", ""), "txtRecord(11)", "No IAU observatory code no."},
      // Not a whole digit: the text would run into the offset columns.
      {AstrometryKind::Asteroid, Entry("69", "568", "2.5"), "txtRecord(11)", "No IAU observatory code no."},
      {AstrometryKind::Asteroid, Entry("69", "568", "12"), "txtRecord(11)", "No IAU observatory code no."},
  };
  for (const auto& c : cases) {
    const AstrometryEntryCheck r = MakeAstrometryLine(c.kind, c.entry);
    EXPECT_EQ(r.box, c.box) << c.entry.number << " " << c.entry.fields[9] << " " << c.entry.weight;
    EXPECT_EQ(r.title, c.title);
    EXPECT_TRUE(r.line.empty());
  }
  EXPECT_EQ(MakeAstrometryLine(AstrometryKind::Star, Entry("")).message,
            "Please specify PPM star number at the top of the form\nUse '?' if star is not a PPM star");
}

// A number box whose text would be read as another number ("12abc" as 12, "12 5" as 125,
// 1.5 in columns that hold whole numbers) or that its columns cannot hold is refused,
// naming the box; no line is made.
TEST(MakeAstrometryLine, NumberBoxesThatAreNoWholeNumberAreRefusedByName) {
  struct Case {
    AstrometryKind kind;
    const char* number;
    const char* message;  // "" when the line is made
  } cases[] = {
      {AstrometryKind::Asteroid, "12ab", "The asteroid number box holds \"12ab\", which is not an asteroid number: a "
                                         "whole number from 1 to 9999."},
      {AstrometryKind::Asteroid, "1.5", "The asteroid number box holds \"1.5\", which is not an asteroid number: a "
                                        "whole number from 1 to 9999."},
      {AstrometryKind::Asteroid, "-69", "The asteroid number box holds \"-69\", which is not an asteroid number: a "
                                        "whole number from 1 to 9999."},
      {AstrometryKind::Asteroid, "1e4", "The asteroid number box holds \"1e4\", which is not an asteroid number: a "
                                        "whole number from 1 to 9999."},
      {AstrometryKind::Asteroid, "9999", ""},
      {AstrometryKind::Star, "12abc", "The PPM star number box holds \"12abc\", which is not a PPM star number: a "
                                      "whole number from 1 to 999999, or \"?\" for a star not in the PPM."},
      {AstrometryKind::Star, "12 5", "The PPM star number box holds \"12 5\", which is not a PPM star number: a "
                                     "whole number from 1 to 999999, or \"?\" for a star not in the PPM."},
      {AstrometryKind::Star, "-5", "The PPM star number box holds \"-5\", which is not a PPM star number: a whole "
                                   "number from 1 to 999999, or \"?\" for a star not in the PPM."},
      {AstrometryKind::Star, "999999", ""},
      {AstrometryKind::Star, " ? ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const AstrometryEntryCheck r = MakeAstrometryLine(c.kind, Entry(c.number));
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.box, *c.message ? (c.kind == AstrometryKind::Asteroid ? "txtAsteroid" : "txtPPM") : "");
    EXPECT_EQ(r.line.empty(), *c.message != 0);
  }
  // The star number a placeholder line takes: blank allowed there.
  EXPECT_EQ(StarNumberProblem("", true), "");
  EXPECT_EQ(StarNumberProblem("123456", true), "");
  EXPECT_NE(StarNumberProblem("", false), "");
  EXPECT_NE(StarNumberProblem("12abc", true), "");
  EXPECT_EQ(AsteroidNumberProblem(" 69 "), "");
}

TEST(MakeAstrometryLine, PositionBoxesOutOfRangeAreRefusedByName) {
  struct Case {
    size_t box;  // 0 year ... 8 Dec seconds
    const char* value;
    const char* name;  // the box the message names
  } cases[] = {
      {0, "abcd", "The year"},         {0, "9e99", "The year"},          {0, "22", "The year"},
      {0, "2022.5", "The year"},       {1, "13", "The month"},           {1, "0", "The month"},
      {1, "", "The month"},            {2, "99.99999", "The day"},       {2, "0.5", "The day"},
      {2, "32", "The day"},            {2, "x", "The day"},              {3, "25", "The RA hours"},
      {3, "24", "The RA hours"},       {3, "100", "The RA hours"},       {4, "61", "The RA minutes"},
      {4, "-1", "The RA minutes"},     {5, "-0.5", "The RA seconds"},    {5, "60", "The RA seconds"},
      {5, "9e999", "The RA seconds"},  {6, "+95", "The Dec degrees"},    {6, "-91", "The Dec degrees"},
      {7, "60", "The Dec minutes"},    {8, "1e99", "The Dec seconds"},   {8, "12abc", "The Dec seconds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.value);
    AstrometryEntry e = Entry("69");
    e.fields[c.box] = c.value;
    const AstrometryEntryCheck r = MakeAstrometryLine(AstrometryKind::Asteroid, e);
    EXPECT_EQ(r.box, "txtRecord(" + std::to_string(c.box + 1) + ")");
    EXPECT_EQ(r.message.rfind(std::string(c.name) + " \"" + c.value + "\"", 0), 0u) << r.message;
    EXPECT_EQ(r.title, "Observation details");
    EXPECT_TRUE(r.line.empty());
  }
  // The whole declination: 90 degrees and more minutes.
  AstrometryEntry e = Entry("69");
  e.fields[6] = "-90";
  EXPECT_EQ(MakeAstrometryLine(AstrometryKind::Asteroid, e).box, "txtRecord(7)");
  // The day against the length of its month.
  e = Entry("69");
  e.fields[1] = "2";
  e.fields[2] = "29.5";
  EXPECT_EQ(MakeAstrometryLine(AstrometryKind::Asteroid, e).box, "txtRecord(3)");
  e.fields[0] = "2024";
  EXPECT_EQ(MakeAstrometryLine(AstrometryKind::Asteroid, e).box, "");

  // The limits themselves, blank boxes (read as 0) and a sign on the degrees pass.
  const std::array<std::string, 9> edges[] = {
      {"2022", "8", "31.99999", "23", "59", "59.999", "-90", "00", "00.00"},
      {"2022", "8", "1", "0", "0", "0", "+90", "", ""},
      {"2022", "12", "04.5", "", "", "", "-0", "30", ""},
  };
  for (const auto& position : edges) {
    e = Entry("69");
    std::copy(position.begin(), position.end(), e.fields.begin());
    const AstrometryEntryCheck r = MakeAstrometryLine(AstrometryKind::Asteroid, e);
    EXPECT_EQ(r.box, "") << r.message;
    EXPECT_TRUE(ReadAstrometryPosition(SplitAstrometryLine(r.line, AstrometryKind::Asteroid)).valid);
  }
}

// A line with `text` put over its columns from `column` (from 1).
std::string With(std::string line, size_t column, const std::string& text) {
  return line.replace(column - 1, text.size(), text);
}

TEST(AstrometryFiles, FieldsOutOfRangeNameTheFileTheLineAndTheField) {
  const std::string a = MakeAstrometryLine(AstrometryKind::Asteroid, Entry("69")).line;
  const std::string s = MakeAstrometryLine(AstrometryKind::Star, Entry("123456")).line;
  struct Case {
    AstrometryKind kind;
    std::string line;
    const char* field;
  } cases[] = {
      {AstrometryKind::Asteroid, With(a, 5, "9e99"), "The year \"9e99\""},
      {AstrometryKind::Asteroid, With(a, 5, "abcd"), "The year \"abcd\""},
      {AstrometryKind::Asteroid, With(a, 9, "13"), "The month \"13\""},
      {AstrometryKind::Asteroid, With(a, 11, "99.99999"), "The day \"99.99999\""},
      {AstrometryKind::Asteroid, With(With(a, 9, "2 "), 11, "30.00000"), "The day \"30.00000\""},
      {AstrometryKind::Asteroid, With(a, 19, "25"), "The RA hours \"25\""},
      {AstrometryKind::Asteroid, With(a, 21, "61"), "The RA minutes \"61\""},
      {AstrometryKind::Asteroid, With(a, 23, "-1.000"), "The RA seconds \"-1.000\""},
      {AstrometryKind::Asteroid, With(a, 29, "+95"), "The Dec degrees \"+95\""},
      {AstrometryKind::Asteroid, With(a, 34, "1e99 "), "The Dec seconds \"1e99\""},
      {AstrometryKind::Asteroid, With(a, 39, "9e9"), "The observatory code \"9e9\""},
      {AstrometryKind::Asteroid, With(a, 39, "-12"), "The observatory code \"-12\""},
      // A weight other than 1 to 5 would weigh the mean wrongly, or (letters) not at all.
      {AstrometryKind::Asteroid, With(a, 42, "7"), "The weight \"7\" is not a weight from 1 to 5"},
      {AstrometryKind::Asteroid, With(a, 42, "x"), "The weight \"x\" is not a weight from 1 to 5"},
      {AstrometryKind::Star, With(s, 44, "0"), "The weight \"0\" is not a weight from 1 to 5"},
      // A star line whose year is no number is no placeholder: it is checked too.
      {AstrometryKind::Star, With(s, 7, "abcd"), "The year \"abcd\""},
      {AstrometryKind::Star, With(s, 11, "13"), "The month \"13\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string good = c.kind == AstrometryKind::Asteroid ? a : s;
    const char* name = c.kind == AstrometryKind::Asteroid ? "20220805.ast" : "20220805.str";
    const AstrometryFileContents f = ParseAstrometryFile(good + "\r" + c.line + "\r", c.kind, name);
    EXPECT_EQ(f.lines.size(), 2u);
    EXPECT_TRUE(f.fieldProblem);
    EXPECT_EQ(f.problem.rfind("Line 2 of the astrometry file " + std::string(name) + ": " + c.field, 0), 0u)
        << f.problem;
    EXPECT_FALSE(ReadAstrometryPosition(SplitAstrometryLine(c.line, c.kind)).valid);
  }
  // Offset columns that hold no offset the correction writes: named for the readers of
  // the offsets, and read as no offset (the correction rewrites them).
  const struct {
    std::string line;
    const char* column;
  } offsets[] = {
      {With(a, 43, "9e99  "), "The offset dX \"9e99\""},
      {With(a, 49, "-1e300"), "The offset dY \"-1e300\""},
      {With(a, 43, "3.000 "), "The offset dX \"3.000\""},
      {With(a, 49, "0.1x  "), "The offset dY \"0.1x\""},
  };
  for (const auto& c : offsets) {
    SCOPED_TRACE(c.line);
    const AstrometryFileContents f = ParseAstrometryFile(a + "\r" + c.line + "\r", AstrometryKind::Asteroid, "x.ast");
    EXPECT_TRUE(f.problem.empty()) << f.problem;
    EXPECT_EQ(f.offsetProblem.rfind("Line 2 of the astrometry file x.ast: " + std::string(c.column), 0), 0u)
        << f.offsetProblem;
    const AstrometryPosition p = ReadAstrometryPosition(SplitAstrometryLine(c.line, AstrometryKind::Asteroid));
    EXPECT_TRUE(p.valid);
    EXPECT_EQ(p.dX, 0);
    EXPECT_EQ(p.dY, 0);
  }
  // Sound lines: blank offsets, offsets below 3, a letter code (a code without a site, not
  // a damaged field), the star placeholder and a blank asteroid line.
  for (const auto& [kind, bytes] :
       {std::pair{AstrometryKind::Asteroid, With(a, 43, "-2.9990.001 ") + "\r" + With(a, 39, "G96") + "\r" +
                                               std::string(kAsteroidLineLength, ' ') + "\r" + With(a, 42, " ") + "\r"},
        std::pair{AstrometryKind::Star, s + "\r" + StarPlaceholderLine("123456") + "\r"}}) {
    const AstrometryFileContents f = ParseAstrometryFile(bytes, kind, "20220805");
    EXPECT_TRUE(f.problem.empty()) << f.problem;
    EXPECT_TRUE(f.offsetProblem.empty()) << f.offsetProblem;
    EXPECT_FALSE(f.fieldProblem);
  }
  const AstrometryPosition p = ReadAstrometryPosition(SplitAstrometryLine(With(a, 39, "G96"), AstrometryKind::Asteroid));
  EXPECT_TRUE(p.valid);
  EXPECT_EQ(p.code, 0);
}

TEST(AstrometryFiles, RecordCheckAndNames) {
  const std::string a = MakeAstrometryLine(AstrometryKind::Asteroid, Entry("69")).line;
  struct Case {
    const char* what;
    std::string bytes;
    size_t lines;
    bool ok;
  } cases[] = {
      {"records ending in CR", a + "\r" + a + "\r", 2, true},
      {"records ending in CR LF", a + "\r\n" + a + "\r\n", 2, true},
      {"last record one byte short", a + "\r" + a, 2, true},
      // What a text editor leaves: other line ends, blanks removed from the line ends (the
      // blank offsets), blank lines after the last, a byte-order mark.
      {"line feed alone", a + "\n" + a + "\n", 2, true},
      {"trailing blanks removed", a + "\r" + TrimRight(a) + "\r", 2, true},
      {"blank lines after the last", a + "\r\r\n  \n", 1, true},
      {"a byte-order mark", std::string(kByteOrderMark) + a + "\r\n" + TrimRight(a), 2, true},
      {"star record in an asteroid file", a + "  \r", 1, false},
      {"empty file", "", 0, true},
  };
  testing::TempProgramFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AstrometryFileContents f =
        ReadAstrometryFile(folder.Write("asteroid/20220805.ast", c.bytes), AstrometryKind::Asteroid);
    EXPECT_EQ(f.lines.size(), c.lines);
    EXPECT_EQ(f.problem.empty(), c.ok) << f.problem;
    if (!c.ok) {
      EXPECT_NE(f.problem.find("20220805.ast"), std::string::npos);
    } else {
      for (const std::string& line : f.lines) EXPECT_EQ(line, a);  // read as the program writes it
    }
  }

  EXPECT_EQ(AstrometryBaseName("2022", "8", "5"), "\\asteroid\\20220805");
  EXPECT_EQ(AstrometryBaseName(" 2022", "08 ", "15"), "\\asteroid\\20220815");
  EXPECT_TRUE(ValidAstrometryDate("2022", "8", "5"));
  for (auto [y, m, d] : {std::tuple{"", "8", "5"}, {"2022", "0", "5"}, {"2022", "13", "5"}, {"22", "8", "5"},
                         {"2022", "8", "32"}, {"2022", "8", ""}, {"2022", "8x", "5"}})
    EXPECT_FALSE(ValidAstrometryDate(y, m, d)) << y << "/" << m << "/" << d;

  // A missing file reads as no file and is not created.
  const fs::path missing = folder.path() / "asteroid" / "20220805.str";
  EXPECT_FALSE(ReadAstrometryFile(missing, AstrometryKind::Star).exists);
  EXPECT_FALSE(fs::exists(missing));
}

// A line refused for what a text editor did to it says so: blanks after the columns of
// its fields, or a tab put for blanks, which moves the fields after it out of their columns
// (a day of "4.5" padded with blanks would read as "4.5", a tab and the RA hours). A line
// of all its columns moved nothing: a tab in a field (for the blank after a month of one
// digit) is read as the byte it is; the same line without its trailing blanks no longer
// tells, and is named by the tab.
TEST(AstrometryFiles, BlanksAfterTheLineAndTabsAreNamed) {
  const std::string a = MakeAstrometryLine(AstrometryKind::Asteroid, Entry("69")).line;
  const std::string s = MakeAstrometryLine(AstrometryKind::Star, Entry("123456")).line;
  const std::string shortDay = With(a, 11, "4.5     ");
  std::string tabbedDay = shortDay;
  tabbedDay.replace(13, 3, "\t");  // columns 14-16, up to the tab stop after column 16
  ASSERT_EQ(a.substr(8, 2), "8 ");
  const std::string tabbedMonth = With(a, 10, "\t");
  const std::string tab = ": the fields after it are out of their columns, as a text editor leaves them when it puts "
                          "tabs for blanks.";
  const struct {
    const char* what;
    AstrometryKind kind;
    std::string line;
    std::string says;  // after "Line 2 of the astrometry file <name>"; "" when read
    bool fieldProblem;
  } cases[] = {
      {"blanks after an asteroid line", AstrometryKind::Asteroid, a + "   ",
       " has 57 characters: 3 blanks follow its 54 columns.\nEach line of an asteroid file holds 54 characters and "
       "ends with a carriage return.",
       false},
      {"blanks after a star line", AstrometryKind::Star, s + "  ",
       " has 58 characters: 2 blanks follow its 56 columns.\nEach line of a star file holds 56 characters and ends "
       "with a carriage return.",
       false},
      {"text after the line", AstrometryKind::Asteroid, a + " x",
       " has 56 characters.\nEach line of an asteroid file holds 54 characters and ends with a carriage return.",
       false},
      {"a tab in the day", AstrometryKind::Asteroid, tabbedDay, " holds a tab at column 14" + tab, false},
      {"a tab in a star line", AstrometryKind::Star, std::string(s).replace(6, 0, "\t"),
       " holds a tab at column 7" + tab, false},
      {"a tab after the fields, before a blank offset", AstrometryKind::Asteroid, TrimRight(a) + "\t", "", false},
      {"the day without a tab", AstrometryKind::Asteroid, shortDay, "", false},
      {"a tab in the month of a line of its 54 columns", AstrometryKind::Asteroid, tabbedMonth, "", false},
      {"a tab in the month of a line without its trailing blanks", AstrometryKind::Asteroid, TrimRight(tabbedMonth),
       " holds a tab at column 10" + tab, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const char* name = c.kind == AstrometryKind::Asteroid ? "20220805.ast" : "20220805.str";
    const std::string good = c.kind == AstrometryKind::Asteroid ? a : s;
    const AstrometryFileContents f = ParseAstrometryFile(good + "\r" + c.line + "\r", c.kind, name);
    EXPECT_EQ(f.lines.size(), 2u);
    EXPECT_EQ(f.problem, c.says.empty() ? "" : "Line 2 of the astrometry file " + std::string(name) + c.says);
    EXPECT_EQ(f.fieldProblem, c.fieldProblem);
    EXPECT_EQ(f.tabProblem, c.says.find("tab") != std::string::npos);
    if (c.says.empty()) {
      EXPECT_EQ(f.lines[1], LeftField(c.line, good.size()));
    }
  }
}

TEST(AstrometryFiles, SavingKeepsBytesBackupsAndAsksBeforeLosingPositions) {
  testing::TempProgramFolder folder;
  const fs::path ast = folder.path() / "asteroid" / "20220805.ast";
  const fs::path str = folder.path() / "asteroid" / "20220805.str";
  fs::create_directories(ast.parent_path());
  std::string a1 = MakeAstrometryLine(AstrometryKind::Asteroid, Entry("69")).line;
  std::string a2 = a1;
  a2[17] = '9';  // another time
  // 8-bit text stands as it is in the files (a Latin-1 byte in the blank columns).
  std::string a3 = a1;
  a3.back() = '\xE9';

  // First save: no files yet; the star file gets its placeholder line.
  AstrometrySavePlan plan = PlanAstrometrySave(ast, str, {a1, a3}, {}, " 123456 ", {});
  EXPECT_FALSE(plan.LosesPositions());
  std::string error;
  ASSERT_TRUE(SaveAstrometry(plan, &error)) << error;
  EXPECT_EQ(*ReadFile(ast), a1 + "\r" + a3 + "\r");
  EXPECT_EQ(ReadFile(ast)->size(), 2 * 55u);
  EXPECT_EQ(*ReadFile(str), "123456" + std::string(50, ' ') + "\r");
  EXPECT_FALSE(fs::exists(AstrometryBackupPath(ast)));
  // The placeholder is no star position.
  EXPECT_TRUE(ReadAstrometryFile(str, AstrometryKind::Star).problem.empty());
  EXPECT_FALSE(IsStarPosition(ReadAstrometryFile(str, AstrometryKind::Star).lines[0]));

  // Offsets written since (by the correction) do not make a position count as lost.
  std::string withOffsets = a1.substr(0, 42) + "0.120 -0.030";
  ASSERT_TRUE(WriteFileAtomically(ast, withOffsets + "\r" + a3 + "\r"));
  plan = PlanAstrometrySave(ast, str, {a1, a3, a2}, {}, "123456", {});
  EXPECT_FALSE(plan.LosesPositions());
  EXPECT_TRUE(plan.asteroid.write);
  EXPECT_FALSE(plan.star.write);  // unchanged
  ASSERT_TRUE(SaveAstrometry(plan, &error));
  EXPECT_EQ(*ReadFile(AstrometryBackupPath(ast)), withOffsets + "\r" + a3 + "\r");

  // Lists that do not hold every position of the file: the plan says which are lost,
  // unless the user deleted them.
  plan = PlanAstrometrySave(ast, str, {a2}, {}, "123456", {});
  ASSERT_TRUE(plan.LosesPositions());
  EXPECT_EQ(plan.asteroid.lost, (std::vector<std::string>{a1, a3}));
  plan = PlanAstrometrySave(ast, str, {a2}, {}, "123456", {a3, a1});
  EXPECT_FALSE(plan.LosesPositions());

  // An empty asteroid list leaves the asteroid file alone.
  plan = PlanAstrometrySave(ast, str, {}, {}, "123456", {});
  EXPECT_FALSE(plan.asteroid.write);
  EXPECT_FALSE(plan.LosesPositions());

  // Star positions replaced by the placeholder are lost positions.
  const std::string s1 = MakeAstrometryLine(AstrometryKind::Star, Entry("123456")).line;
  ASSERT_TRUE(WriteFileAtomically(str, s1 + "\r"));
  plan = PlanAstrometrySave(ast, str, {a1, a2, a3}, {}, "123456", {});
  EXPECT_EQ(plan.star.lost, std::vector<std::string>{s1});

  // A file that cannot be replaced is reported and kept.
  fs::remove(str);
  fs::create_directory(str);  // a folder where the file should be
  plan = PlanAstrometrySave(ast, str, {a1}, {}, "123456", {});
  EXPECT_FALSE(SaveAstrometry(plan, &error));
  EXPECT_NE(error.find("20220805.str"), std::string::npos);
}

}  // namespace
}  // namespace tarven
