#include "common/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include <optional>

namespace tarven {
namespace {

TEST(Val, ReadsTheLeadingNumberLikeTheFileFormatsExpect) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},          {"   ", 0},          {"abc", 0},        {"12.5", 12.5},
      {"  -3.25xyz", -3.25}, {"- 12", -12},  {"+ 5", 5},        {"1 2", 12},
      {".5", 0.5},      {"-.5", -0.5},       {"7. ", 7},        {"1.5E3", 1500},
      {"2D-2", 0.02},   {"1e", 1},           {"12,5", 12},      {"-", 0},
      {"  0130", 130},  {"3.14159265358979", 3.14159265358979},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << '"' << c.text << '"';
}

TEST(Text, FieldsKeepTheirWidth) {
  EXPECT_EQ(RightField("12", 5), "   12");
  EXPECT_EQ(RightField("123456", 4), "3456");  // the rightmost characters stay
  EXPECT_EQ(LeftField("ab", 4), "ab  ");
  EXPECT_EQ(LeftField("abcdef", 3), "abc");
}

TEST(Text, FormatFixedRoundsHalfAwayFromZeroOnTheDecimalValue) {
  EXPECT_EQ(FormatFixed(2.675, 2), "2.68");
  EXPECT_EQ(FormatFixed(0.125, 2), "0.13");
  EXPECT_EQ(FormatFixed(-0.125, 2), "-0.13");
  EXPECT_EQ(FormatFixed(-0.004, 2), "0.00");  // no negative zero
  EXPECT_EQ(FormatFixed(0.5, 1, false), ".5");
  EXPECT_EQ(FormatFixed(-0.5, 1, false), "-.5");
  EXPECT_EQ(FormatFixed(12.0, 0), "12");
  EXPECT_EQ(FixedField(3.14159, 3, 8), "   3.142");
  EXPECT_EQ(FixedField(-1234.5, 1, 5), "234.5");
  // Many decimals: the value's own digits decide, not the rounding aid.
  EXPECT_EQ(FormatFixed(2.7666190446550072, 8), "2.76661904");
  EXPECT_EQ(FormatFixed(239.49761936465711, 6), "239.497619");
  // Many significant digits: the last decimal is not disturbed.
  EXPECT_EQ(FormatFixed(59800, 9), "59800.000000000");
  EXPECT_EQ(FormatFixed(123456.125, 9), "123456.125000000");
  EXPECT_EQ(FormatFixed(123456.785, 2), "123456.79");
  // Large values keep their last decimal (a rounding aid once moved it).
  struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {2451545.25, 6, "2451545.250000"}, {2451545.123456789, 8, "2451545.12345679"},
      {9999999.9999996, 6, "10000000.000000"}, {1e15, 2, "1000000000000000.00"},
      {0.95, 1, "1.0"},           {9.5, 0, "10"},          {-9.96, 1, "-10.0"},
      {0.0, 3, "0.000"},          {-0.0, 1, "0.0"},        {1e-7, 3, "0.000"},
      {5e-324, 2, "0.00"},        {0.5, 0, "1"},           {-0.5, 0, "-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
}

TEST(Text, ClampedFieldsKeepTheirLeadingDigits) {
  struct {
    double value;
    int decimals;
    size_t width;
    const char* text;
  } cases[] = {
      {142984, 0, 4, "9999"},  {-12345, 0, 4, "-999"},  {1234.567, 2, 6, "999.99"}, {-100, 2, 6, "-99.99"},
      {99.994, 2, 6, " 99.99"}, {12.5, 1, 5, " 12.5"}, {7, 3, 2, "00"},  // no digit fits: cut as before
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClampedFixedField(c.value, c.decimals, c.width), c.text) << c.value;
}

// A number of a table keeps a blank before it, or takes the whole field after a blank the
// row puts there; too wide, it loses decimals, then is written with an exponent, never cut
// to its last digits: what the parser reads back is the value to the digits shown.
TEST(Text, TableNumbersKeepTheColumnsApart) {
  struct {
    double value;
    int decimals;
    size_t width;
    bool blankBefore;
    const char* text;
  } cases[] = {
      {100, 0, 6, false, "   100"},      {99999, 0, 6, false, " 99999"},    {142984, 0, 6, false, " 143e3"},
      {142984, 0, 6, true, "142984"},     {1234.5, 1, 6, false, "  1235"},  {-1234567, 0, 6, false, " -12e5"},
      {99999.6, 0, 6, false, " 100e3"},   {-1.25, 1, 4, true, "-1.3"},        {-12.5, 1, 4, true, " -13"},
      {0.45, 2, 4, true, "0.45"},         {NAN, 1, 5, false, "  0.0"},
  };
  for (const auto& c : cases) {
    const std::string text = TableNumberField(c.value, c.decimals, c.width, c.blankBefore);
    EXPECT_EQ(text, c.text) << c.value;
    if (std::isfinite(c.value)) {
      EXPECT_NEAR(Val(text), c.value, std::fabs(c.value) * 0.1) << c.value;
    }
  }
}

// The one text of a 32-bit number that reads back as itself, as the boxes show a value
// (the default uncertainty 0.7) and the export rounds one: the fewest digits, never an
// exponent, also for a value so small that nine decimals would show 0.
TEST(Text, ExactDecimalIsTheShortestTextThatReadsBack) {
  struct {
    float v;
    const char* text;
  } cases[] = {{0.7f, "0.7"},     {1.2f, "1.2"},   {1, "1"},        {0.25f, "0.25"},
               {12.125f, "12.125"}, {-0.5f, "-0.5"}, {1e-10f, "0.0000000001"}};
  for (auto c : cases) {
    EXPECT_EQ(ExactDecimal(c.v), c.text);
    EXPECT_EQ(static_cast<float>(Val(ExactDecimal(c.v))), c.v) << c.text;
  }
}

TEST(Text, RoundHalfEven) {
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(2.51), 3);
}

// A number of any size becomes a whole number of its type only within the type's range;
// a spinner's step from a box holding one stays within the spinner's range ("1e999", too
// large to hold, reads as 0, as Val reads it everywhere).
TEST(Text, NumbersOfAnySizeBecomeWholeWithinTheirRange) {
  EXPECT_EQ(CutToWhole<int>(1e20), std::numeric_limits<int>::max());
  EXPECT_EQ(CutToWhole<int>(-1e20), std::numeric_limits<int>::min());
  EXPECT_EQ(CutToWhole<int16_t>(40000.0), 32767);
  EXPECT_EQ(CutToWhole<int>(std::nan("")), 0);
  EXPECT_EQ(CutToWhole<int>(-2.9), -2);
  EXPECT_EQ(WholeNumberIn("9e99", -9999, 9999), std::nullopt);
  EXPECT_EQ(WholeNumberIn(" 2.5", 1, 4), 2);

  struct Step {
    const char* text;
    int step, low, high, shown;
  } steps[] = {
      {"2024", 1, 1000, 3000, 2025},     {"2024", -1, 1000, 3000, 2023},   {"3000", 1, 1000, 3000, 3000},
      {"1000", -1, 1000, 3000, 1000},    {"", 1, 1000, 3000, 1000},        {"5000", -1, 1000, 3000, 3000},
      {"1e20", 1, 1000, 3000, 3000},     {"1e20", -1, 1000, 3000, 3000},   {"-1e20", 1, 1000, 3000, 1000},
      {"1e999", 1, 1000, 3000, 1000},    {"2147483647", 1, -9, 9, 9},      {"-2147483648", -1, -9, 9, -9},
      {"23.5", -1, 0, 24, 23},           {"2.5", 0, -9, 9, 2},             {"abc", 1, -9, 9, 1},
  };
  for (const Step& s : steps)
    EXPECT_EQ(SteppedWhole(s.text, s.step, s.low, s.high), s.shown) << '"' << s.text << "\" " << s.step;
}

TEST(Text, SplitLinesAcceptsEveryLineEnd) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitLines("").empty());
  EXPECT_TRUE(EqualsNoCase("Asteroid.DAT", "asteroid.dat"));
  EXPECT_FALSE(EqualsNoCase("Asteroid.dat", "Asteroid.da"));
}

TEST(NumberField, Recogniser) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"", true},      {"     ", true}, {" 12", true},    {"-.5", true},   {"+3.", true},
               {"1.5E-3", true}, {"2D4", true},   {" 1 2", false},  {"-", false},    {".", false},
               {"1e", false},   {"12a", false},  {"--1", false},   {"1.2.3", false}};
  for (const auto& c : cases) EXPECT_EQ(IsNumberField(c.text), c.ok) << "'" << c.text << "'";
}

TEST(NumberField, FiniteValue) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {{"", 0.0},         {"   ", 0.0},         {" -4.5 ", -4.5},          {"2D3", 2000.0},
               {"1.5e-3", 0.0015}, {"9e99", 9e99},      {"9e999", std::nullopt},   {"-1e400", std::nullopt},
               {"abc", std::nullopt}, {"1 2", std::nullopt}, {"nan", std::nullopt}, {"12a", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(FiniteNumberField(c.text), c.value) << "'" << c.text << "'";
}

// A tab moves the fixed columns after it only where text follows it, within the columns
// a reader takes; blanks after a line's columns are told from other text there.
TEST(WhatATextEditorDid, TabsFollowedByTextAndBlanksAfterTheColumns) {
  const struct {
    std::string line;
    size_t last;
    size_t column;
  } cases[] = {
      {" KEP\t3.0578938962\t   0.155792632656", std::string_view::npos, 5},
      {"12  2022\t\t3", std::string_view::npos, 9},
      {"no tab at all", std::string_view::npos, 0},
      {"", std::string_view::npos, 0},
      // Only blanks (or the line end) after it: nothing read is moved.
      {"69  20228 04.12345210931.234-200102.345681\t      ", std::string_view::npos, 0},
      {"text\t \t\r\n", std::string_view::npos, 0},
      // Beyond the last column read, or at it.
      {" 6.280  -0.020\tcomment", 14, 0},
      {" 6.280  -0.020\tcomment", 15, 15},
      // A tab in a column that is a multiple of 8 is one column wide at the usual tab
      // stops, as the bytes are read (a text editor put it for the one blank before a
      // stop); the next one that is not is named.
      {"Spica HIP 65474\t     132511.5793", std::string_view::npos, 0},
      {"1234567\t12345\t89\tX", std::string_view::npos, 14},
      {"1234567\t1234567\t9", std::string_view::npos, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(MisplacingTabColumn(c.line, c.last), c.column);
  }
  // In a line of just a layout's length no tab moved a column: a tab in a text field of a
  // line a window wrote stands in its one column. A shorter or longer line tells nothing.
  const struct {
    std::string line;
    size_t length;
    size_t column;
  } layouts[] = {
      {"Ann\tLee   12.5", 14, 0},
      {"Ann\tLee   12.5  ", 14, 4},
      {"Ann\tLee 12.5", 14, 4},
      {"Ann\t 12.5", 14, 4},
      {"1234567\t 12.5", 15, 0},
      {"Ann Lee 12.5\t", 14, 0},
  };
  for (const auto& c : layouts) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(TabMovingColumns(c.line, c.length), c.column);
  }
  EXPECT_EQ(BlanksBeyond("12345   ", 5), "3 blanks follow its 5 columns");
  EXPECT_EQ(BlanksBeyond("12345 ", 5), "1 blank follows its 5 columns");
  EXPECT_EQ(BlanksBeyond("12345  x", 5), "");
  EXPECT_EQ(BlanksBeyond("12345", 5), "");
  EXPECT_EQ(BlanksBeyond("123  ", 5), "");
  EXPECT_EQ(BlanksBeyond("12345\t", 5), "");
  EXPECT_EQ(TabFault(5),
            "holds a tab at column 5: the fields after it are out of their columns, as a text editor leaves them when "
            "it puts tabs for blanks");
}

}  // namespace
}  // namespace tarven

namespace tarven {
namespace {

TEST(NumberFields, RangeBlankAndMessage) {
  struct Case {
    const char* text;
    bool blankAllowed;
    std::optional<double> value;
    const char* fault;
  } cases[] = {
      {" 12.5", true, 12.5, ""},          {"", true, 0.0, ""},
      {"  ", false, std::nullopt, "is not a number"},
      {"360", true, 360.0, ""},           {"360.01", true, std::nullopt, "lies outside 0 to 360"},
      {"-1", true, std::nullopt, "lies outside 0 to 360"},
      {"nan", true, std::nullopt, "is not a number"}, {"inf", true, std::nullopt, "is not a number"},
      {"9e999", true, std::nullopt, "is not a number"}, {"9e99", true, std::nullopt, "lies outside 0 to 360"},
      {"abcd", true, std::nullopt, "is not a number"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberFieldIn(c.text, 0, 360, c.blankAllowed), c.value) << "'" << c.text << "'";
    if (!c.value) {
      EXPECT_EQ(NumberFieldFault(c.text, 0, 360, c.blankAllowed), c.fault) << "'" << c.text << "'";
    }
  }
  // A range open on one side names the side that holds.
  constexpr double kInf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(NumberFieldIn("-0.5", 0, kInf), std::nullopt);
  EXPECT_EQ(NumberFieldIn("1e300", 0, kInf), 1e300);
  EXPECT_EQ(NumberFieldFault("-0.5", 0, kInf), "is below 0");
  EXPECT_EQ(NumberFieldFault("12", -kInf, 10), "is above 10");
  EXPECT_EQ(NumberFieldFault("x", -kInf, kInf), "is not a number");
  // The fault of a text, or none: a count must be one whole number as it stands.
  struct Counted {
    const char* text;
    bool blankAllowed, whole;
    const char* fault;
  } counted[] = {
      {" 12 ", true, true, ""},           {"12.0", true, true, ""},          {"1.5", true, true, "is not a whole number"},
      {"1.5", true, false, ""},           {"12abc", true, true, "is not a number"}, {"", true, true, ""},
      {"", false, true, "is not a number"}, {"400", true, true, "lies outside 0 to 360"},
      {"400.5", true, true, "lies outside 0 to 360"},
  };
  for (const auto& c : counted)
    EXPECT_EQ(NumberTextFault(c.text, 0, 360, c.blankAllowed, c.whole), c.fault) << "'" << c.text << "'";
  EXPECT_EQ(DamagedFieldMessage("Asteroid.dat, record 3 (3 Juno)", "eccentricity", "nan  ", "is not a number"),
            "Asteroid.dat, record 3 (3 Juno): the eccentricity field holds \"nan\", which is not a number.");
  EXPECT_EQ(BoxFieldMessage("Site Longitude", "200 ", "lies outside -180 to 180"),
            "The Site Longitude box holds \"200\", which lies outside -180 to 180.");
  // Bytes that are no printable ASCII and texts of any length make a short quotation.
  EXPECT_EQ(QuotedFieldText("\xD0\x96\x01x"), "???x");
  EXPECT_EQ(QuotedFieldText(std::string(200000, '7')), std::string(40, '7') + "... (200000 characters)");
}

TEST(ListedLines, ShowsTheFirstTenThenHowManyMore) {
  EXPECT_EQ(ListedLines({}), "");
  EXPECT_EQ(ListedLines({"a", "b"}), "\na\nb");
  std::vector<std::string> many;
  for (int i = 1; i <= 36; ++i) many.push_back("Record " + std::to_string(i));
  const std::string text = ListedLines(many);
  EXPECT_NE(text.find("\nRecord 10\n... and 26 more"), std::string::npos) << text;
  EXPECT_EQ(text.find("Record 11"), std::string::npos);
  EXPECT_EQ(ListedLines(many, 3), "\nRecord 1\nRecord 2\nRecord 3\n... and 33 more");
}

TEST(WithoutByteOrderMark, SkipsOnlyALeadingMark) {
  EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB\xBF[Colour]"), "[Colour]");
  EXPECT_EQ(WithoutByteOrderMark("[Colour]"), "[Colour]");
  EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB\xBF\xEF\xBB\xBFPerth"), "Perth");  // a mark kept as text, and another
  EXPECT_EQ(WithoutByteOrderMark("x\xEF\xBB\xBF"), "x\xEF\xBB\xBF");
  EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB"), "\xEF\xBB");  // a Latin-1 text that only begins like one
  EXPECT_EQ(WithoutByteOrderMark(""), "");
}

}  // namespace
}  // namespace tarven
