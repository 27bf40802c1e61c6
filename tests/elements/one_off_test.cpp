// One-off star lines: the exact 80 columns the editor writes, what the boxes show, the
// values handed to the searches, the list order and the file rules; and the bundled list
// checked against the published places of its stars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/text.h"
#include "elements/one_off.h"
#include "components/star_catalogue.h"
#include "support/temp_folder.h"

using namespace tarven;
using tarven::testing::SampleData;
using tarven::testing::TempProgramFolder;

namespace {

constexpr double kDegreesPerRadian = 57.2957795130825;

OneOffBoxes HD123() {
  OneOffBoxes b;
  b.Identifier = "HD 123";
  b.RH = "5";
  b.RM = "3";
  b.RS = "7.25";
  b.MuRA = "-0.012";
  b.DD = "-5";
  b.DM = "7";
  b.DS = "9.5";
  b.MuDec = "0.015";
  b.Parallax = "0.012";
  b.Mv = "7.5";
  b.Mp = "8.25";
  return b;
}

// `line` with its columns from..(from + size - 1) replaced by `text`.
std::string WithColumns(std::string line, size_t from, std::string_view text) {
  line.replace(from - 1, text.size(), text);
  return line;
}

}  // namespace

TEST(OneOffLine, EncodesTheWorkedExampleColumnByColumn) {
  const std::string line = EncodeOneOffLine(HD123());
  ASSERT_EQ(line.size(), 80u);
  struct {
    size_t from, to;
    const char* text;
  } columns[] = {
      {1, 20, "HD 123              "}, {21, 21, " "},        {22, 23, " 5"},      {24, 25, " 3"},
      {26, 32, " 7.2500"},            {33, 33, " "},        {34, 41, "-.012000"}, {42, 42, " "},
      {43, 43, "-"},                  {44, 45, " 5"},       {46, 47, " 7"},      {48, 53, " 9.500"},
      {54, 54, " "},                  {55, 62, ".01500  "}, {63, 68, " .0120"},  {69, 69, " "},
      {70, 74, " 7.50"},              {75, 75, " "},        {76, 80, " 8.25"},
  };
  for (const auto& c : columns) EXPECT_EQ(line.substr(c.from - 1, c.to - c.from + 1), c.text) << c.from;
}

TEST(OneOffLine, DecodesToTheSearchValues) {
  const OneOffStar s = DecodeOneOffStar(EncodeOneOffLine(HD123()));
  EXPECT_EQ(s.ID, "HD 123              ");
  EXPECT_DOUBLE_EQ(s.RA, (5 + 3.0 / 60 + 7.25 / 3600) * 15 / kDegreesPerRadian);
  // Negative although column 44 holds a blank: the sign is column 43.
  EXPECT_DOUBLE_EQ(s.Dec, -(5 + 7.0 / 60 + 9.5 / 3600) / kDegreesPerRadian);
  EXPECT_FLOAT_EQ(s.PMRA, static_cast<float>(-0.012 / 3600 * 15 / kDegreesPerRadian));
  EXPECT_FLOAT_EQ(s.PMDec, static_cast<float>(0.015 / 3600 / kDegreesPerRadian));
  EXPECT_FLOAT_EQ(s.Parallax, static_cast<float>(0.012 / 3600 / kDegreesPerRadian));
  EXPECT_FLOAT_EQ(s.Mv, 7.5f);
  EXPECT_FLOAT_EQ(s.Mp, 8.25f);
}

TEST(OneOffLine, BoxesShowTheColumnsAndReencodeUnchanged) {
  const std::string line = EncodeOneOffLine(HD123());
  const OneOffBoxes b = DecodeOneOffLine(line);
  EXPECT_EQ(b.Identifier, "HD 123");
  EXPECT_EQ(b.RH, " 5");
  EXPECT_EQ(b.RS, " 7.2500");
  EXPECT_EQ(b.MuRA, "-.012000");
  EXPECT_EQ(b.DD, "- 5");  // sign, blank, digit
  EXPECT_EQ(b.MuDec, ".01500 ");
  EXPECT_EQ(b.Parallax, " .0120");
  EXPECT_TRUE(ValidateOneOffBoxes(b));  // a shown star can be replaced unchanged
  EXPECT_EQ(EncodeOneOffLine(b), line);
  // No entry: 80 blanks show blank boxes.
  const OneOffBoxes blank = DecodeOneOffLine(std::string(80, ' '));
  EXPECT_EQ(blank.Identifier, "");
  EXPECT_EQ(blank.RS, "       ");
  EXPECT_FALSE(ValidateOneOffBoxes(blank));
}

TEST(OneOffLine, NumberFormsAndTheirLimits) {
  struct {
    const char* field;
    const char* box;
    size_t from, to;
    const char* text;
  } cases[] = {
      {"Mv", "12.347", 70, 74, "12.35"},   // rounded
      {"Mv", "-1.2", 70, 74, "-1.20"},
      {"MuDec", "-1.23456", 55, 62, "-1.23456"},  // fills 55-62
      {"MuRA", "0.1234567", 34, 41, ".1234567"},  // seven decimals fit the eight columns
      {"MuRA", "0.12345678", 34, 41, ".123457 "},
      {"Mv", "1.234", 70, 74, "1.234"},           // three decimals fit the five columns
      {"RS", "7.12345", 26, 32, "7.12345"},
      {"MuDec", "-.012345", 55, 62, "-.01235 "},  // read from 55-61: rounded, never cut
      {"RH", "23.6", 22, 23, "24"},
      {"DD", "+45", 43, 45, "+45"},
      {"DD", "-0", 43, 45, "- 0"},
      {"Parallax", "0.7", 63, 68, " .7000"},
  };
  for (const auto& c : cases) {
    OneOffBoxes b = HD123();
    std::string OneOffBoxes::*member = nullptr;
    const std::string f = c.field;
    if (f == "Mv") member = &OneOffBoxes::Mv;
    if (f == "MuDec") member = &OneOffBoxes::MuDec;
    if (f == "MuRA") member = &OneOffBoxes::MuRA;
    if (f == "RH") member = &OneOffBoxes::RH;
    if (f == "DD") member = &OneOffBoxes::DD;
    if (f == "Parallax") member = &OneOffBoxes::Parallax;
    if (f == "RS") member = &OneOffBoxes::RS;
    b.*member = c.box;
    EXPECT_EQ(EncodeOneOffLine(b).substr(c.from - 1, c.to - c.from + 1), c.text) << c.field << " " << c.box;
  }
  // A five-decimal motion in Dec with a sign and a digit is read back from 55-61 only.
  OneOffBoxes b = HD123();
  b.MuDec = "-1.23456";
  EXPECT_FLOAT_EQ(DecodeOneOffStar(EncodeOneOffLine(b)).PMDec,
                  static_cast<float>(-1.2345 / 3600 / kDegreesPerRadian));
  // A declination of minus 0 degrees and 30 minutes is south.
  b.DD = "-0";
  b.DM = "30";
  b.DS = "0";
  EXPECT_LT(DecodeOneOffStar(EncodeOneOffLine(b)).Dec, 0);
}

TEST(OneOffLine, OnlyTheSixCoordinateBoxesMustBeNumbers) {
  struct {
    const char* text;
    bool number;
  } cases[] = {{"5", true},  {" 5", true}, {"-5", true},   {"- 5", true}, {"+5", true}, {"7.25", true},
               {".5", true}, {"5.", true}, {"", false},    {"  ", false}, {"abc", false}, {"5x", false},
               {"1.2.3", false}, {"-", false}, {"5 5", false}, {"2.5e1", true}, {"+-5", false}};
  for (const auto& c : cases) {
    OneOffBoxes b = HD123();
    b.DS = c.text;
    EXPECT_EQ(ValidateOneOffBoxes(b), c.number) << "'" << c.text << "'";
  }
  OneOffBoxes b = HD123();
  b.MuRA = "fast";
  b.Mv = "";
  EXPECT_TRUE(ValidateOneOffBoxes(b));
  EXPECT_EQ(EncodeOneOffLine(b).substr(33, 8), ".000000 ");
}

TEST(OneOffList, OrderWithoutRegardToCaseAndTheFileRules) {
  std::vector<std::string> lines;
  for (const char* id : {"beta", "Alpha", "gamma", "ALPHA"}) {
    OneOffBoxes b = HD123();
    b.Identifier = id;
    const std::string l = EncodeOneOffLine(b);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(OneOffInsertPosition(lines, l)), l);
  }
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 5), "Alpha");
  EXPECT_EQ(lines[1].substr(0, 5), "ALPHA");  // equal without regard to case: after the first
  EXPECT_EQ(lines[2].substr(0, 4), "beta");
  EXPECT_EQ(lines[3].substr(0, 5), "gamma");

  TempProgramFolder folder;
  const auto file = folder.path() / "starcats" / "SpecialForAsteroids.dat";
  std::filesystem::create_directories(file.parent_path());
  EXPECT_TRUE(LoadOneOffList(file).empty());  // missing
  folder.Write("starcats/SpecialForAsteroids.dat", std::string(38, 'x') + "\r\n");
  EXPECT_TRUE(LoadOneOffList(file).empty());  // 40 bytes: taken as empty
  // Saved in the order given (a replaced entry keeps its place), loaded back in sorted order.
  std::vector<std::string> saved = {lines[3], lines[0]};
  ASSERT_TRUE(SaveOneOffList(file, saved));
  EXPECT_EQ(folder.Read("starcats/SpecialForAsteroids.dat"), lines[3] + "\r\n" + lines[0] + "\r\n");
  EXPECT_EQ(LoadOneOffList(file), (std::vector<std::string>{lines[0], lines[3]}));
}

TEST(OneOffList, ALineOfAnotherLengthOrWithATabIsDamage) {
  TempProgramFolder folder;
  const auto file = folder.path() / "starcats" / "SpecialForAsteroids.dat";
  std::filesystem::create_directories(file.parent_path());
  const std::string line = EncodeOneOffLine(HD123());
  OneOffBoxes pasted = HD123();
  pasted.Identifier = "HD 44901\tHIP 30640";
  const std::string tabbed = EncodeOneOffLine(pasted);
  const struct {
    std::string text;
    const char* says;  // "" when whole
  } kCases[] = {
      {"", ""},                                                       // empty: no stars
      {std::string(38, 'x') + "\r\n", ""},                            // 50 bytes or fewer: taken as empty
      {line + "\r\n" + line + "\r\n", ""},
      {line + "\r\n\r\n" + line, ""},                                  // an empty line, no last line end
      {line + "\r\n" + line + "\r\n" + std::string(50, 'x'),
       "its line 3 ends in column 50, inside its declination arcseconds field: the line is cut short."},
      {line + "\r\n" + line.substr(0, 51) + "\r\n",
       "its line 2 ends in column 51, inside its declination arcseconds field: the line is cut short."},
      {line + "x\r\n", "its line 1 has 81 characters, not 80."},
      // A tab a text editor put for the blanks of columns 7-16 moves the fields after it;
      // one for the blank in column 16 alone is one column wide, as the line is read.
      {line + "\r\n" + std::string(line).replace(6, 10, "\t") + "\r\n",
       "its line 2 holds a tab at column 7: the fields after it are out of their columns, as a text editor leaves "
       "them when it puts tabs for blanks."},
      {std::string(line).replace(15, 1, "\t") + "\r\n", ""},
      // A line of its 80 columns moved nothing: a tab in its identifier is a byte of it,
      // as the editor wrote one pasted into its Identifier box.
      {tabbed + "\r\n" + line + "\r\n", ""},
      {line + "\r\n" + tabbed.substr(0, 8) + "\t" + tabbed.substr(20) + "\r\n",
       "its line 2 holds a tab at column 9: the fields after it are out of their columns, as a text editor leaves "
       "them when it puts tabs for blanks."},
  };
  ASSERT_EQ(line.substr(6, 10), std::string(10, ' '));
  EXPECT_EQ(OneOffListProblem(file), "");  // missing
  for (const auto& c : kCases) {
    folder.Write("starcats/SpecialForAsteroids.dat", c.text);
    const std::string problem = OneOffListProblem(file);
    if (*c.says == 0) {
      EXPECT_EQ(problem, "") << c.text;
    } else {
      EXPECT_EQ(problem, "The one-off star list " + DisplayName(file) + " is damaged: " + c.says);
    }
  }
  folder.Write("starcats/SpecialForAsteroids.dat", tabbed + "\r\n");
  ASSERT_EQ(LoadOneOffList(file), std::vector<std::string>{tabbed});
  EXPECT_EQ(DecodeOneOffLine(tabbed).Identifier, "HD 44901\tHIP 30640");
  EXPECT_EQ(DecodeOneOffStar(tabbed).ID, "HD 44901\tHIP 30640  ");
}

// Every number field of a line checked as it is read: what is no number, not finite or
// outside what the field can mean is named with the line and the field, never read as 0.
TEST(OneOffList, ALineWithADamagedFieldIsNamed) {
  const std::string good = EncodeOneOffLine(HD123());
  EXPECT_EQ(OneOffLineProblem(good, "list.dat", 1), "");
  auto with = [&](size_t from, std::string_view text) { return WithColumns(good, from, text); };
  const struct {
    std::string line;
    const char* says;  // "" when sound
  } kCases[] = {
      {with(22, "24"), "the right ascension hours field holds \"24\", which lies outside 0 to 23."},
      {with(22, "  "), "the right ascension hours field holds \"\", which is not a number."},
      {with(22, "23"), ""},
      {with(24, "60"), "the right ascension minutes field holds \"60\", which lies outside 0 to 59."},
      {with(26, "    nan"), "the right ascension seconds field holds \"    nan\", which is not a number."},
      {with(26, "60.0000"), ""},  // 59.99996 s rounded to four decimals
      {with(34, "nan     "), "the proper motion in right ascension field holds \"nan\", which is not a number."},
      {with(34, "        "), ""},   // no proper motion given
      {with(43, "x"), "the declination sign field holds \"x\", which is neither + nor -."},
      {with(43, "+95"), "the declination degrees field holds \"95\", which lies outside 0 to 90."},
      {with(43, "-90 0 0.000"), ""},
      {with(43, "-90 1"), "the declination field holds \"-90 1 9.500\", which lies beyond the pole (90 degrees)."},
      {with(46, "77"), "the declination arcminutes field holds \"77\", which lies outside 0 to 59."},
      {with(48, " 1.5.1"), "the declination arcseconds field holds \" 1.5.1\", which is not a number."},
      {with(55, "9e99   "), "the proper motion in declination field holds \"9e99\", which lies outside -20 to 20."},
      {with(63, "   inf"), "the parallax field holds \"   inf\", which is not a number."},
      {with(63, "-.0010"), ""},  // a measured parallax may be negative
      {with(70, "99.00"), "the magnitude v field holds \"99.00\", which lies outside -5 to 30."},
      {with(76, "     "), ""},
  };
  for (const auto& c : kCases) {
    const std::string problem = OneOffLineProblem(c.line, "list.dat", 3);
    if (*c.says == 0)
      EXPECT_EQ(problem, "") << c.line;
    else
      EXPECT_EQ(problem, "The one-off star list list.dat, line 3: " + std::string(c.says)) << c.line;
  }
  EXPECT_EQ(OneOffLineProblem(std::string(200000, '7'), "list.dat", 1),
            "The one-off star list list.dat is damaged: its line 1 has 200000 characters, not 80.");

  // The list names its first damaged line; the editor's lines and the sample list are sound.
  TempProgramFolder folder;
  const auto file = folder.path() / "starcats" / "SpecialForAsteroids.dat";
  folder.Write("starcats/SpecialForAsteroids.dat", good + "\r\n" + with(22, "25") + "\r\n");
  EXPECT_EQ(OneOffListProblem(file), "The one-off star list " + DisplayName(file) +
                                         ", line 2: the right ascension hours field holds \"25\", which lies "
                                         "outside 0 to 23.");
  EXPECT_EQ(OneOffListProblem(SampleData("starcats/SpecialForAsteroids.dat")), "");
}

// The editor's boxes by the same ranges: as typed, and as the line they make holds them.
TEST(OneOffBoxes, ABoxOutsideItsFieldsRangeIsNamed) {
  EXPECT_EQ(OneOffBoxesProblem(HD123()).message, "");
  const struct {
    std::string OneOffBoxes::*box;
    const char* text;
    const char* says;  // "" when the star can be added
    const char* control = "";  // the editor's box named
  } kCases[] = {
      {&OneOffBoxes::DD, "+95", "the declination degrees field holds \"95\", which lies outside 0 to 90.", "txtDD"},
      {&OneOffBoxes::DD, "- 5", ""},   // as a shown star holds it
      {&OneOffBoxes::DD, "-90", "the declination field holds \"-90 7 9.5\", which lies beyond the pole (90 degrees).",
       "txtDD"},
      {&OneOffBoxes::RH, "25", "the right ascension hours field holds \"25\", which lies outside 0 to 23.", "txtRH"},
      {&OneOffBoxes::RH, "5.5", "the right ascension hours field holds \"5.5\", which is not a whole number.", "txtRH"},
      {&OneOffBoxes::RM, "75", "the right ascension minutes field holds \"75\", which lies outside 0 to 59.", "txtRM"},
      {&OneOffBoxes::RS, "59.99996", ""},  // written as 60.0000, which the readers take
      {&OneOffBoxes::MuRA, "nan", "the proper motion in right ascension field holds \"nan\", which is not a number.",
       "txtMuRA"},
      {&OneOffBoxes::MuDec, "9e99", "the proper motion in declination field holds \"9e99\", which lies outside -20 to 20.",
       "txtMuDec"},
      {&OneOffBoxes::Parallax, "inf", "the parallax field holds \"inf\", which is not a number.", "txtParallax"},
      {&OneOffBoxes::Parallax, "", ""},
      {&OneOffBoxes::Mv, "-40", "the magnitude v field holds \"-40\", which lies outside -5 to 30.", "txtMv"},
      // The degrees box may hold a second sign, as the degree columns of a line may.
      {&OneOffBoxes::DD, "++6", ""},
      {&OneOffBoxes::DD, "+-6", "the declination degrees field holds \"-6\", which lies outside 0 to 90.", "txtDD"},
  };
  for (const auto& c : kCases) {
    OneOffBoxes b = HD123();
    b.*c.box = c.text;
    const BoxProblem problem = OneOffBoxesProblem(b);
    EXPECT_EQ(problem.box, c.control) << c.text;
    if (*c.says == 0) {
      EXPECT_EQ(problem.message, "") << c.text;
      EXPECT_EQ(OneOffLineProblem(EncodeOneOffLine(b), "list.dat", 1), "") << c.text;  // the readers take it
    } else {
      EXPECT_EQ(problem.message, "The star typed: " + std::string(c.says) + "\n\nThe list is unchanged.") << c.text;
    }
  }
}

// A value at the edge of its field, typed: taken by the editor's check and read back from
// the line it writes as the value its text shows. A value too wide for its field with the
// editor's decimals is written with fewer, never cut to its last characters: a parallax of
// -0.99999" was written "-1.0000" in six columns, cut to "1.0000", a parallax of +1".
TEST(OneOffBoxes, ValuesAtTheEdgesOfTheirFieldsAreReadBackAsWritten) {
  const struct {
    std::string OneOffBoxes::*box;
    const char* typed;
    double read;
  } kCases[] = {
      {&OneOffBoxes::Parallax, "-0.99999", -1},     {&OneOffBoxes::Parallax, "-0.99994", -0.9999},
      {&OneOffBoxes::Parallax, "0.99999", 0.99999}, {&OneOffBoxes::Parallax, "-1", -1},
      {&OneOffBoxes::RS, "59.99996", 60},           {&OneOffBoxes::DS, "59.9996", 60},
      {&OneOffBoxes::MuRA, "-99.9999996", -100},    {&OneOffBoxes::MuDec, "-19.999996", -20},
      {&OneOffBoxes::Mv, "-4.9999", -5},            {&OneOffBoxes::Mp, "29.9999", 30},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    OneOffBoxes b = HD123();
    b.*c.box = c.typed;
    ASSERT_EQ(OneOffBoxesProblem(b).message, "");
    const std::string written = EncodeOneOffLine(b);
    EXPECT_EQ(OneOffLineProblem(written, "list.dat", 1), "");
    EXPECT_NEAR(Val(DecodeOneOffLine(written).*c.box), c.read, 1e-9) << written;
  }
}

// A line the reader takes opens in the editor's boxes, passes their checks and is written
// back by Replace with the same values: the same text where the editor's forms allow.
TEST(OneOffRoundTrip, ALineTheReaderTakesComesBackWithItsValues) {
  const std::string aldebaran = "Aldebaran HIP 21421   43555.2386 .004412  +163033.484 -.18894  .0489  0.87  2.42";
  auto with = [&](size_t from, std::string_view text) { return WithColumns(aldebaran, from, text); };
  const struct {
    std::string line;
    std::string written;  // "" when the same text
  } kCases[] = {
      {aldebaran, ""},
      // A sign inside the degree columns: +6 degrees, never 0.
      {with(43, "++6"), with(43, "+ 6")},
      {with(43, "-+6"), with(43, "- 6")},
      {with(43, " +6"), with(43, "+ 6")},
      {with(70, "1.234 1.235"), ""},    // magnitudes with three decimals
      {with(34, ".0012345"), ""},       // seven decimals of the proper motion in RA
      {with(26, "5.12345"), ""},        // five decimals of the RA seconds
      {with(48, "3.4845"), ""},         // four decimals of the declination arcseconds
      {with(55, ".012345"), with(55, ".012345 ")},
      {with(63, ".04891"), ""},
      {with(70, "1e-10"), ""},          // no fixed form of five columns holds it
      {with(26, "21e-305"), ""},
      {with(1, "  Aldebaran"), ""},     // leading blanks of the identifier
      {with(34, "+.00441"), with(34, ".004410 ")},
      {with(76, "   2."), with(76, " 2.00")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(OneOffLineProblem(c.line, "list.dat", 1), "");
    const OneOffBoxes boxes = DecodeOneOffLine(c.line);
    EXPECT_TRUE(ValidateOneOffBoxes(boxes));
    EXPECT_EQ(OneOffBoxesProblem(boxes).message, "");
    const std::string written = EncodeOneOffLine(boxes);
    EXPECT_EQ(written, c.written.empty() ? c.line : c.written);
    const OneOffStar before = DecodeOneOffStar(c.line), after = DecodeOneOffStar(written);
    EXPECT_EQ(after.ID, before.ID);
    EXPECT_EQ(after.RA, before.RA);
    EXPECT_EQ(after.Dec, before.Dec);
    EXPECT_EQ(after.PMRA, before.PMRA);
    EXPECT_EQ(after.PMDec, before.PMDec);
    EXPECT_EQ(after.Parallax, before.Parallax);
    EXPECT_EQ(after.Mv, before.Mv);
    EXPECT_EQ(after.Mp, before.Mp);
  }
  // Aldebaran with "+6" in the degree columns stays 6 degrees north.
  EXPECT_NEAR(DecodeOneOffStar(EncodeOneOffLine(DecodeOneOffLine(with(43, "++6")))).Dec * kDegreesPerRadian,
              6 + 30 / 60.0 + 33.484 / 3600, 1e-12);
  // The sample list comes back byte for byte.
  for (const std::string& line : LoadOneOffList(SampleData("starcats/SpecialForAsteroids.dat")))
    EXPECT_EQ(EncodeOneOffLine(DecodeOneOffLine(line)), line);
}

// What a person's text editor leaves is read: LF or CR LF, a last line without its line end,
// the blanks at the end of a line removed where its last fields are blank, a UTF-8
// byte-order mark. A line that ends inside a right-aligned field that has begun is cut.
TEST(OneOffList, WhatATextEditorLeavesIsRead) {
  TempProgramFolder folder;
  const auto file = folder.path() / "starcats" / "SpecialForAsteroids.dat";
  const std::string line = EncodeOneOffLine(HD123());
  std::string noMp = line, noMagnitudes = line, noParallax = line;
  noMp.replace(75, 5, "     ");
  noMagnitudes.replace(69, 11, std::string(11, ' '));
  noParallax.replace(54, 26, ".015");
  noParallax.resize(58);  // ends inside the left-aligned proper motion in declination
  const struct {
    std::string text;
    size_t lines;
  } kSound[] = {
      {line + "\n" + line + "\n", 2},
      {line + "\r\n" + line, 2},
      {"\xEF\xBB\xBF" + line + "\r\n", 1},
      {TrimRight(noMp) + "\r\n" + TrimRight(noMagnitudes) + "\n" + noParallax + "\r\n" + line + "   \r\n", 4},
      {line + "\r\n   \r\n" + line + "\r\n", 2},
  };
  for (const auto& c : kSound) {
    folder.Write("starcats/SpecialForAsteroids.dat", c.text);
    EXPECT_EQ(OneOffListProblem(file), "") << c.text;
    const std::vector<std::string> lines = LoadOneOffList(file);
    ASSERT_EQ(lines.size(), c.lines) << c.text;
    for (const std::string& l : lines) {
      EXPECT_EQ(l.substr(0, 6), "HD 123");  // no byte-order mark in the identifier
      const OneOffStar s = DecodeOneOffStar(l);
      EXPECT_DOUBLE_EQ(s.Dec, -(5 + 7.0 / 60 + 9.5 / 3600) / kDegreesPerRadian);
    }
  }
  const OneOffStar trimmed = DecodeOneOffStar(TrimRight(noMagnitudes));
  EXPECT_EQ(trimmed.Mv, 0.0f);
  EXPECT_FLOAT_EQ(trimmed.Parallax, static_cast<float>(0.012 / 3600 / kDegreesPerRadian));

  // Cut inside the magnitude v (" 7.5" of " 7.50"): named. Many damaged lines: one message.
  std::string text = line.substr(0, 73) + "\r\n";
  std::string hours99 = line;
  hours99.replace(21, 2, "99");
  for (int i = 0; i < 14; ++i) text += hours99 + "\r\n";
  folder.Write("starcats/SpecialForAsteroids.dat", line.substr(0, 73) + "\r\n" + line + "\r\n");
  EXPECT_EQ(OneOffListProblem(file), "The one-off star list " + DisplayName(file) +
                                         " is damaged: its line 1 ends in column 73, inside its magnitude v field: "
                                         "the line is cut short.");
  folder.Write("starcats/SpecialForAsteroids.dat", text);
  const std::string many = OneOffListProblem(file);
  EXPECT_EQ(many.find("The one-off star list " + DisplayName(file) + " has 15 damaged lines:\nLine 1 ends in column 73, inside its magnitude v field"), 0u) << many;
  EXPECT_NE(many.find("\nLine 2: the right ascension hours field holds \"99\", which lies outside 0 to 23."),
            std::string::npos) << many;
  EXPECT_NE(many.find("\n... and 5 more"), std::string::npos) << many;
}

// A declination beyond the pole is named as typed, not in the line's columns.
TEST(OneOffBoxes, ADeclinationBeyondThePoleIsNamedAsTyped) {
  OneOffBoxes b = HD123();
  b.DD = "+90";
  b.DM = "30";
  b.DS = "33.484";
  EXPECT_EQ(OneOffBoxesProblem(b).message, "The star typed: the declination field holds \"+90 30 33.484\", which lies beyond "
                                   "the pole (90 degrees).\n\nThe list is unchanged.");
}

TEST(SampleOneOffList, StarsAtTheirPublishedPlaces) {
  // ICRS J2000 places of the Hipparcos new reduction.
  struct {
    const char* id;
    double raH, raM, raS, decSign, decD, decM, decS;
  } stars[] = {
      {"Aldebaran HIP 21421", 4, 35, 55.23907, 1, 16, 30, 33.4885},
      {"Antares HIP 80763", 16, 29, 24.45970, -1, 26, 25, 55.2094},
      {"Regulus HIP 49669", 10, 8, 22.31099, 1, 11, 58, 1.9516},
      {"Spica HIP 65474", 13, 25, 11.57937, -1, 11, 9, 40.7501},
  };
  const auto lines = LoadOneOffList(SampleData("starcats/SpecialForAsteroids.dat"));
  ASSERT_EQ(lines.size(), 5u);
  for (const auto& p : stars) {
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(p.id) == 0; });
    ASSERT_NE(line, lines.end()) << p.id;
    EXPECT_EQ(line->size(), 80u);
    const OneOffStar s = DecodeOneOffStar(*line);
    const double ra = (p.raH + p.raM / 60 + p.raS / 3600) * 15 / kDegreesPerRadian;
    const double dec = p.decSign * (p.decD + p.decM / 60 + p.decS / 3600) / kDegreesPerRadian;
    EXPECT_NEAR((s.RA - ra) * std::cos(dec) * kDegreesPerRadian * 3600, 0, 0.05) << p.id;
    EXPECT_NEAR((s.Dec - dec) * kDegreesPerRadian * 3600, 0, 0.05) << p.id;
    EXPECT_GT(s.Parallax, 0) << p.id;
    EXPECT_LT(s.Mv, 1.5f) << p.id;  // all four are first-magnitude stars
  }
}

// The first line of the file is the star of the sample control file (the automatic
// prediction takes the first star of the file): HD 44901, the same star as HIP 30640 of
// the sample Tycho-2 catalogue, to the precision of the list.
TEST(SampleOneOffList, TheFirstLineIsTheStarOfTheControlFile) {
  const std::string text = ReadFile(SampleData("starcats/SpecialForAsteroids.dat")).value_or("");
  const std::string first = text.substr(0, text.find("\r\n"));
  ASSERT_EQ(first.size(), 80u);
  const OneOffStar s = DecodeOneOffStar(first);
  EXPECT_EQ(Trim(s.ID), "HD 44901 HIP 30640");
  StarCatalogue tycho;
  ASSERT_TRUE(tycho.Open(SampleData("starcats/Tycho2.dat")));
  std::string error;
  const auto record = HipparcosRecord(SampleData("starcats/Hipparcos Index.dat"), 30640, tycho.RecordCount(), error);
  ASSERT_TRUE(record && *record > 0) << error;
  const std::optional<StarRecord> star = tycho.ReadStar(*record);
  ASSERT_TRUE(star);
  const double ra = star->RADegrees() / kDegreesPerRadian, dec = star->DecDegrees() / kDegreesPerRadian;
  EXPECT_NEAR((s.RA - ra) * std::cos(dec) * kDegreesPerRadian * 3600, 0, 0.002);
  EXPECT_NEAR((s.Dec - dec) * kDegreesPerRadian * 3600, 0, 0.002);
  EXPECT_NEAR(s.PMDec * kDegreesPerRadian * 3600, star->PMDec, 0.00001);
  EXPECT_NEAR(s.Parallax * kDegreesPerRadian * 3600 * 10000, star->Parallax, 1);
  EXPECT_NEAR(s.Mv, star->MagV / 100.0, 0.006);
}
