// The 149-character observation line: its columns, the cut and converted fields, the code
// tables and the flags, and decoding back into the observer fields.
#include <gtest/gtest.h>

// GCC 12 wrongly reports overlapping copies when the table's lambdas assign short literals.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "observations/observation_line.h"

namespace tarven {
namespace {

// Columns first..last (from 1) of a whole line.
std::string Col(const std::string& line, size_t first, size_t last) { return line.substr(first - 1, last - first + 1); }

// A whole line: record number 1 and the encoded columns.
std::string Encode(ObserverFields& f) { return RecordNumber(1) + EncodeObservation(f); }

ObserverFields Filled() {
  ObserverFields f;
  f.Name = "J. Smith, Ballarat, Australia";
  f.LongD = "143";
  f.LongM = "50";
  f.LongS = "12.3";
  f.LatD = "-37";
  f.LatM = "33";
  f.LatS = "45";
  f.Alt = "435";
  f.Datum = 0;
  f.Aperture = "20";
  f.Telescope = 3;
  f.Stability = 1;
  f.Transparency = 1;
  f.TimeSource = 3;
  f.TdH = "12";
  f.TdM = "34";
  f.TdS = "56.78";
  f.ErrorD = ".05";
  f.PEd = "0.3";
  f.WeightD = "2";
  f.TrH = "12";
  f.TrM = "35";
  f.TrS = "2.5";
  f.ErrorR = "1";
  f.PEr = "";
  f.WeightR = "";
  f.Method = 3;
  f.PlotCode = 1;
  f.Slide = "-1.5";
  f.Text = "video, good";
  return f;
}

TEST(ObservationLine, EmptyFieldsGiveTheBlankLayout) {
  ObserverFields f;
  f.Datum = 0;
  const std::string enc = EncodeObservation(f);
  const std::string expected = std::string(37, ' ') + " " + "+  0" + "  " + "  . " + " " + "+ 0" + "  " + "  . " +
                               " " + "    " + " " + "   " + "    " + "    " + "  .  " + "D" + std::string(8, ' ') +
                               " " + "    " + "  .  " + "R" + std::string(8, ' ') + " " + " " + " " + "     " +
                               std::string(30, ' ');
  EXPECT_EQ(enc.size(), 146u);
  EXPECT_EQ(enc, expected);
  // The datum "?" (no datum given) is written "*".
  f.Datum = 5;
  EXPECT_EQ(EncodeObservation(f)[63], '*');
}

TEST(ObservationLine, FieldsLandInTheirColumns) {
  ObserverFields f = Filled();
  const std::string line = Encode(f);
  ASSERT_EQ(line.size(), kObservationLineLength);
  EXPECT_EQ(Col(line, 1, 3), "  1");
  EXPECT_EQ(Col(line, 4, 41), "J. Smith, Ballarat, Australia         ");
  EXPECT_EQ(Col(line, 42, 52), "+1435012.3 ");
  EXPECT_EQ(Col(line, 53, 62), "-373345.  ");
  EXPECT_EQ(Col(line, 63, 66), " 435");
  EXPECT_EQ(Col(line, 67, 67), " ");
  EXPECT_EQ(Col(line, 68, 74), " 203113");
  EXPECT_EQ(Col(line, 75, 93), "123456.78D0.050.3 2");
  EXPECT_EQ(Col(line, 94, 112), "1235 2.5 R1.0      ");
  EXPECT_EQ(Col(line, 113, 119), "3y -1.5");
  EXPECT_EQ(Col(line, 120, 149), "video, good                   ");
}

// One field of the window and the columns it gives.
struct FieldCase {
  const char* what;
  std::function<void(ObserverFields&)> set;
  size_t first, last;
  std::string expected;
};

TEST(ObservationLine, FieldRules) {
  const FieldCase cases[] = {
      // Site seconds: cut to one decimal, never rounded; a point always present.
      {"longitude seconds 12.34", [](auto& f) { f.LongS = "12.34"; }, 48, 51, "12.3"},
      {"longitude seconds 12.39", [](auto& f) { f.LongS = "12.39"; }, 48, 51, "12.3"},
      {"longitude seconds 7", [](auto& f) { f.LongS = "7"; }, 48, 51, " 7. "},
      {"longitude seconds 12.", [](auto& f) { f.LongS = "12."; }, 48, 51, "12. "},
      // Seconds that fit their field with more decimals (as a line read may hold them)
      // are kept whole: cutting them would change the value the reader took.
      {"latitude seconds 5.55", [](auto& f) { f.LatS = "5.55"; }, 58, 61, "5.55"},
      // Degrees with their sign in front.
      {"longitude -5", [](auto& f) { f.LongD = "-5"; }, 42, 45, "-  5"},
      {"longitude 150", [](auto& f) { f.LongD = "150"; }, 42, 45, "+150"},
      {"longitude - 12 (blank inside)", [](auto& f) { f.LongD = "- 12"; }, 42, 45, "- 12"},
      {"latitude -33", [](auto& f) { f.LatD = "-33"; }, 53, 55, "-33"},
      {"latitude 5", [](auto& f) { f.LatD = "5"; }, 53, 55, "+ 5"},
      {"latitude -0 keeps its sign", [](auto& f) { f.LatD = "-0"; }, 53, 55, "- 0"},
      {"minutes keep their last two characters", [](auto& f) { f.LongM = " 123 "; }, 46, 47, "23"},
      // D seconds: cut to two decimals.
      {"D seconds 5", [](auto& f) { f.TdS = "5"; }, 79, 83, " 5.  "},
      {"D seconds 12.5", [](auto& f) { f.TdS = "12.5"; }, 79, 83, "12.5 "},
      {"D seconds 12.345", [](auto& f) { f.TdS = "12.345"; }, 79, 83, "12.34"},
      {"D seconds 12.", [](auto& f) { f.TdS = "12."; }, 79, 83, "12.  "},
      {"R seconds 59.999", [](auto& f) { f.TrS = "59.999"; }, 98, 102, "59.99"},
      // Accuracies.
      {"accuracy .5", [](auto& f) { f.ErrorD = ".5"; }, 85, 88, "0.5 "},
      {"accuracy 2", [](auto& f) { f.ErrorD = "2"; }, 85, 88, "2.0 "},
      {"accuracy 3.", [](auto& f) { f.ErrorD = "3."; }, 85, 88, "3.0 "},
      {"accuracy 0", [](auto& f) { f.ErrorD = "0"; }, 85, 88, "0   "},
      {"accuracy .125", [](auto& f) { f.ErrorD = ".125"; }, 85, 88, ".125"},
      {"accuracy 0.25 on R", [](auto& f) { f.ErrorR = " 0.25 "; }, 104, 107, "0.25"},
      // Personal equation: as typed, without leading blanks, first four characters.
      {"personal equation", [](auto& f) { f.PEd = "  0.321"; }, 89, 92, "0.32"},
      // Time shift.
      {"time shift 2", [](auto& f) { f.Slide = "2"; }, 115, 119, "  2. "},
      {"time shift -1.5", [](auto& f) { f.Slide = "-1.5"; }, 115, 119, " -1.5"},
      {"time shift 3.", [](auto& f) { f.Slide = "3."; }, 115, 119, "  3. "},
      {"time shift empty", [](auto& f) { f.Slide = ""; }, 115, 119, "     "},
      {"time shift 1234, no room for its point", [](auto& f) { f.Slide = "1234"; }, 115, 119, " 1234"},
      // Aperture only when above 0.
      {"aperture 0", [](auto& f) { f.Aperture = "0"; }, 68, 70, "   "},
      {"aperture 1234", [](auto& f) { f.Aperture = "1234"; }, 68, 70, "234"},
      // Texts cut to their width.
      {"observer cut to 37", [](auto& f) { f.Name = std::string(40, 'a') + "b"; }, 4, 41, std::string(37, 'a') + " "},
      {"free text cut to 30", [](auto& f) { f.Text = "  " + std::string(35, 'z'); }, 120, 149, std::string(30, 'z')},
      // Altitude in feet becomes metres (304.8 rounds to 305).
      {"1000 ft", [](auto& f) { f.HeightUnit = kHeightFeet; f.AltFeet = "1000"; f.Alt = "9"; }, 63, 66, " 305"},
      // Datum, codes and lists.
      {"datum Tokyo", [](auto& f) { f.Datum = 3; }, 67, 67, "T"},
      {"datum typed, no entry", [](auto& f) { f.Datum = -1; }, 67, 67, "*"},
      {"time source entry 8", [](auto& f) { f.TimeSource = 8; }, 74, 74, "8"},
      {"telescope without a choice", [](auto& f) { f.Telescope = -1; }, 71, 71, " "},
      {"plot none", [](auto& f) { f.PlotCode = 3; }, 114, 114, "x"},
      {"method entry 7", [](auto& f) { f.Method = 7; }, 113, 113, "7"},
      {"weight 0", [](auto& f) { f.WeightR = "0"; }, 112, 112, "0"},
  };
  for (const auto& c : cases) {
    ObserverFields f;
    c.set(f);
    const std::string line = Encode(f);
    ASSERT_EQ(line.size(), kObservationLineLength) << c.what;
    EXPECT_EQ(Col(line, c.first, c.last), c.expected) << c.what;
  }
}

TEST(ObservationLine, FlagsFollowTheTickedBox) {
  struct {
    bool miss, cloudy, predicted, second;
    const char* flags;
  } cases[] = {
      {false, false, false, false, "DR"}, {false, false, false, true, "dr"}, {true, false, false, false, "MM"},
      {false, true, false, false, "CC"},  {false, false, true, false, "PP"},
      // Not possible through the boxes, but Miss wins.
      {true, false, true, true, "MM"},
  };
  for (const auto& c : cases) {
    ObserverFields f;
    f.Miss = c.miss;
    f.Cloudy = c.cloudy;
    f.Predicted = c.predicted;
    f.SecondStar = c.second;
    const std::string line = Encode(f);
    EXPECT_EQ(std::string() + line[83] + line[102], c.flags);
  }
}

TEST(ObservationLine, ListsWithoutAChoiceAreSetToTheirFirstEntry) {
  ObserverFields f;
  f.Method = -1;
  f.PlotCode = -1;
  const std::string line = Encode(f);
  EXPECT_EQ(f.Method, 0);
  EXPECT_EQ(f.PlotCode, 0);
  EXPECT_EQ(Col(line, 113, 114), "  ");
}

TEST(ObservationLine, FeetAreConvertedAndShownBack) {
  ObserverFields f;
  f.HeightUnit = kHeightFeet;
  f.AltFeet = "1000";
  const std::string line = Encode(f);
  EXPECT_EQ(f.Alt, "305");
  EXPECT_EQ(Col(line, 63, 66), " 305");
  ObserverFields back;
  DecodeObservation(line, back);
  EXPECT_EQ(back.Alt, " 305");
  EXPECT_EQ(back.AltFeet, "1001");  // 305 m is 1000.66 ft
}

TEST(ObservationLine, SiteFormatsAreConvertedFromTheChosenOne) {
  // 33.5125 degrees = 33 deg 30 min 45 s; 151 deg 12.5 min = 151 deg 12 min 30 s.
  ObserverFields dd;
  dd.SiteFormat = kSiteDecimalDegrees;
  dd.LongDecDeg = "151.208333";
  dd.LatDecDeg = "-33.5125";
  std::string line = Encode(dd);
  EXPECT_EQ(Col(line, 42, 61), "+1511230.  -333045. ");
  EXPECT_EQ(dd.LatD, "-33");
  EXPECT_EQ(dd.LatM, "30");
  EXPECT_EQ(dd.LatS, "45");
  EXPECT_EQ(dd.LatDDecM, "-33");
  EXPECT_EQ(dd.LatMDecM, "30.750");
  EXPECT_EQ(dd.LongMDecM, "12.500");

  ObserverFields dm;
  dm.SiteFormat = kSiteDegreesDecimalMinutes;
  dm.LongDDecM = "151";
  dm.LongMDecM = "12.5";
  dm.LatDDecM = "-33";
  dm.LatMDecM = "30.75";
  line = Encode(dm);
  EXPECT_EQ(Col(line, 42, 61), "+1511230.  -333045. ");
  EXPECT_EQ(dm.LongDecDeg, "151.20833");
  EXPECT_EQ(dm.LatDecDeg, "-33.51250");

  // 12.1 degrees is 12 deg 6 min 0 s: the seconds never show 60.
  ObserverFields tenth;
  tenth.SiteFormat = kSiteDecimalDegrees;
  tenth.LongDecDeg = "12.1";
  tenth.LatDecDeg = "-0.999999";
  line = Encode(tenth);
  EXPECT_EQ(tenth.LongM, "6");
  EXPECT_EQ(tenth.LongS, "0");
  EXPECT_EQ(Col(line, 42, 51), "+ 12 6 0. ");
  EXPECT_EQ(tenth.LatD, "-1");
  EXPECT_EQ(tenth.LatM, "0");
  EXPECT_EQ(tenth.LatS, "0");
  // ... and the dm.m boxes agree: one degree, not "-1" and 60 minutes (a site a degree off).
  EXPECT_EQ(tenth.LatDDecM, "-1");
  EXPECT_EQ(tenth.LatMDecM, "0.000");
  EXPECT_EQ(tenth.LongMDecM, "6.000");

  // Minutes a hair below 60 in the dm.m boxes carry into the degrees of the dms boxes.
  const struct {
    const char *deg, *min, *d, *m, *s;
  } carries[] = {
      {"143", "59.99999", "144", "0", "0"},
      {"-37", "59.99999", "-38", "0", "0"},
      {"-0", "59.999999", "-1", "0", "0"},
      {"143", "59.94", "143", "59", "56.4"},
  };
  for (const auto& c : carries) {
    ObserverFields f;
    f.SiteFormat = kSiteDegreesDecimalMinutes;
    f.LongDDecM = c.deg;
    f.LongMDecM = c.min;
    Encode(f);
    EXPECT_EQ(f.LongD, c.d) << c.deg << " " << c.min;
    EXPECT_EQ(f.LongM, c.m) << c.deg << " " << c.min;
    EXPECT_EQ(f.LongS, c.s) << c.deg << " " << c.min;
  }

  // With "dms" chosen the other formats keep what they show.
  ObserverFields dms;
  dms.LongD = "10";
  dms.LongDecDeg = "99.5";
  Encode(dms);
  EXPECT_EQ(dms.LongDecDeg, "99.5");
}

TEST(ObservationLine, DecodeFillsEveryField) {
  ObserverFields f = Filled();
  const std::string line = Encode(f);
  ObserverFields d;
  d.PlotCode = 2;
  DecodeObservation(line, d);
  EXPECT_EQ(d.Name, "J. Smith, Ballarat, Australia");
  EXPECT_EQ(d.LongD, "+143");
  EXPECT_EQ(d.LongM, "50");
  EXPECT_EQ(d.LongS, "12.3");
  EXPECT_EQ(d.LatD, "-37");
  EXPECT_EQ(d.LatS, "45. ");
  EXPECT_EQ(d.LongDDecM, "+143");
  EXPECT_EQ(d.LongMDecM, "50.205");
  EXPECT_EQ(d.LatMDecM, "33.750");
  EXPECT_EQ(d.LongDecDeg, "143.83675");
  EXPECT_EQ(d.LatDecDeg, "-37.56250");
  EXPECT_EQ(d.Alt, " 435");
  EXPECT_EQ(d.Datum, 0);
  EXPECT_EQ(d.Aperture, " 20");
  EXPECT_EQ(d.Telescope, 3);
  EXPECT_EQ(d.TimeSource, 3);
  EXPECT_EQ(d.TdS, "56.78");
  EXPECT_EQ(d.ErrorD, "0.05");
  EXPECT_EQ(d.PEd, "0.3 ");
  EXPECT_EQ(d.WeightD, "2");
  EXPECT_EQ(d.WeightR, "");
  EXPECT_EQ(d.TrS, " 2.5 ");
  EXPECT_EQ(d.ErrorR, "1.0 ");
  EXPECT_EQ(d.Method, 3);
  EXPECT_EQ(d.PlotCode, 1);
  EXPECT_EQ(d.Slide, " -1.5");
  EXPECT_EQ(d.Text, "video, good                   ");
}

TEST(ObservationLine, DecodingEdgeCases) {
  ObserverFields filled = Filled();
  const std::string base = Encode(filled);
  struct {
    const char* what;
    std::function<void(std::string&)> edit;
    std::function<void(const ObserverFields&)> check;
  } cases[] = {
      {"unknown datum reads as ?", [](auto& l) { l[66] = 'X'; }, [](const auto& f) { EXPECT_EQ(f.Datum, 5); }},
      {"not seen ticks only Not seen", [](auto& l) { l[83] = 'C'; l[102] = 'C'; },
       [](const auto& f) {
         EXPECT_TRUE(f.Cloudy);
         EXPECT_FALSE(f.Miss || f.Predicted || f.SecondStar);
       }},
      {"d with R ticks 2nd star", [](auto& l) { l[83] = 'd'; l[102] = 'R'; },
       [](const auto& f) { EXPECT_TRUE(f.SecondStar); }},
      {"D with r ticks 2nd star", [](auto& l) { l[83] = 'D'; l[102] = 'r'; },
       [](const auto& f) { EXPECT_TRUE(f.SecondStar); }},
      {"telescope code beyond the list", [](auto& l) { l[70] = '9'; }, [](const auto& f) { EXPECT_EQ(f.Telescope, -1); }},
      {"method 9 reads as entry 0", [](auto& l) { l[112] = '9'; }, [](const auto& f) { EXPECT_EQ(f.Method, 0); }},
      {"weight other than 0-5 reads as none", [](auto& l) { l[92] = '7'; }, [](const auto& f) { EXPECT_EQ(f.WeightD, ""); }},
      {"unknown plot code keeps the list", [](auto& l) { l[113] = 'q'; }, [](const auto& f) { EXPECT_EQ(f.PlotCode, 2); }},
      {"short line reads as padded", [](auto& l) { l.resize(60); },
       [](const auto& f) {
         EXPECT_EQ(f.Alt, "    ");
         EXPECT_EQ(f.Text, std::string(30, ' '));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string line = base;
    c.edit(line);
    ObserverFields f;
    f.PlotCode = 2;
    DecodeObservation(line, f);
    c.check(f);
  }
  // "d" and "R" are written back as "d" and "r".
  std::string line = base;
  line[83] = 'd';
  ObserverFields f;
  DecodeObservation(line, f);
  const std::string again = Encode(f);
  EXPECT_EQ(std::string() + again[83] + again[102], "dr");
  // "X" in column 67 is written back as "*".
  line[66] = 'X';
  DecodeObservation(line, f);
  EXPECT_EQ(Encode(f)[66], '*');
}

TEST(ObservationLine, DecodeThenEncodeGivesTheSameColumns) {
  // Lines this codec wrote, of several kinds.
  std::vector<ObserverFields> kinds;
  kinds.push_back(Filled());
  kinds.push_back(ObserverFields{});
  ObserverFields miss = Filled();
  miss.Miss = true;
  miss.TdH = miss.TdM = miss.TdS = miss.TrH = miss.TrM = miss.TrS = "";
  miss.Datum = 5;
  miss.Telescope = 7;
  miss.Transparency = 7;
  miss.PlotCode = 3;
  miss.WeightD = "0";
  kinds.push_back(miss);
  ObserverFields second = Filled();
  second.SecondStar = true;
  second.LongD = "-5";
  second.LatD = "-0";
  second.Alt = "";
  second.Slide = "12.";
  kinds.push_back(second);
  for (size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string first = EncodeObservation(kinds[i]);
    ObserverFields d;
    DecodeObservation(RecordNumber(7) + first, d);
    EXPECT_EQ(EncodeObservation(d), first);
  }
}

TEST(ObservationLine, AFormHoldingOnlyWhatAnEmptyLineDecodesToIsEmpty) {
  // A line of an empty form decoded back: "+  0", "  . ", "  .  " in the site and time
  // boxes are no observation.
  ObserverFields empty;
  const std::string line = Encode(empty);
  ObserverFields decoded;
  DecodeObservation(line, decoded);
  EXPECT_EQ(decoded.LongD, "+  0");
  EXPECT_EQ(decoded.TdS, "  .  ");
  EXPECT_NE(MissingObserverDetails(decoded), "");
  struct Case {
    const char* what;
    std::function<void(ObserverFields&)> give;
  } given[] = {
      {"a name", [](ObserverFields& f) { f.Name = "A"; }},
      {"longitude degrees", [](ObserverFields& f) { f.LongD = "+ 12"; }},
      {"latitude seconds", [](ObserverFields& f) { f.LatS = " 0.5"; }},
      {"a D minute", [](ObserverFields& f) { f.TdM = "10"; }},
      {"R seconds", [](ObserverFields& f) { f.TrS = "  .5 "; }},
      {"a miss", [](ObserverFields& f) { f.Miss = true; }},
      {"a free text", [](ObserverFields& f) { f.Text = "Clouded out"; }},
  };
  for (const Case& c : given) {
    ObserverFields f = decoded;
    c.give(f);
    EXPECT_EQ(MissingObserverDetails(f), "") << c.what;
  }
}

// A "." alone in a number box holds no value: the line writes its field's empty form, which
// decodes back to an empty box (the empty seconds "  .  " and "  . " being the point alone
// once more), never a value nobody typed (an accuracy "." was written "0.0", a time shift
// "   . ", an altitude "   .").
TEST(ObservationLine, APointAloneIsWrittenAsItsFieldsEmptyForm) {
  ObserverFields empty;
  empty.Name = "A";
  const std::string blank = Encode(empty);
  struct Box {
    std::string ObserverFields::*box;
    size_t first, width;
  } boxes[] = {
      {&ObserverFields::LongD, 42, 4}, {&ObserverFields::LongM, 46, 2},  {&ObserverFields::LongS, 48, 4},
      {&ObserverFields::LatD, 53, 3},  {&ObserverFields::LatM, 56, 2},   {&ObserverFields::LatS, 58, 4},
      {&ObserverFields::Alt, 63, 4},   {&ObserverFields::Aperture, 68, 3}, {&ObserverFields::TdH, 75, 2},
      {&ObserverFields::TdM, 77, 2},   {&ObserverFields::TdS, 79, 5},    {&ObserverFields::ErrorD, 85, 4},
      {&ObserverFields::PEd, 89, 4},   {&ObserverFields::WeightD, 93, 1}, {&ObserverFields::TrH, 94, 2},
      {&ObserverFields::TrM, 96, 2},   {&ObserverFields::TrS, 98, 5},    {&ObserverFields::ErrorR, 104, 4},
      {&ObserverFields::PEr, 108, 4},  {&ObserverFields::WeightR, 112, 1}, {&ObserverFields::Slide, 115, 5},
  };
  for (const Box& b : boxes) {
    for (const char* point : {".", " . "}) {
      SCOPED_TRACE("columns " + std::to_string(b.first) + ": \"" + point + "\"");
      ObserverFields f = empty;
      f.*b.box = point;
      const std::string line = Encode(f);
      EXPECT_EQ(line, blank);
      ObserverFields back;
      DecodeObservation(line, back);
      const std::string read = Trim(back.*b.box);
      EXPECT_TRUE(read.empty() || read == "." || read == "+  0" || read == "+ 0") << "read back \"" << read << "\"";
    }
  }
  // In the other site formats a "." alone is an empty box too.
  for (const int format : {kSiteDegreesDecimalMinutes, kSiteDecimalDegrees}) {
    ObserverFields f = empty, g = empty;
    f.SiteFormat = g.SiteFormat = format;
    f.LongDDecM = f.LongMDecM = f.LatDDecM = f.LatMDecM = f.LongDecDeg = f.LatDecDeg = ".";
    EXPECT_EQ(Encode(f), Encode(g));
  }
  // The feet: as an empty box.
  ObserverFields feet = empty, none = empty;
  feet.HeightUnit = none.HeightUnit = kHeightFeet;
  feet.AltFeet = ".";
  EXPECT_EQ(Encode(feet), Encode(none));
}

// A time is whole (hour, minute, seconds) or wholly empty; a "." alone is an empty part.
TEST(ObservationLine, TimesNeitherWholeNorEmpty) {
  struct Case {
    const char *hour, *minute, *seconds;
    std::optional<TimePart> gap;
  } cases[] = {
      {"3", "0", "39.99", std::nullopt},  {"", "", "", std::nullopt},          {"  ", "  ", "  .  ", std::nullopt},
      {" .", ".", " . ", std::nullopt},   {"0", "0", "0", std::nullopt},       {"3", "0", "", TimePart::Seconds},
      {" 3", " 0", "  .  ", TimePart::Seconds}, {"", "0", "39.99", TimePart::Hour}, {".", "0", "1", TimePart::Hour},
      {"3", "", "1", TimePart::Minute},   {"3", "", "", TimePart::Minute},    {"", "", "1.5", TimePart::Hour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hour) + "|" + c.minute + "|" + c.seconds);
    EXPECT_EQ(PartialTimeGap(c.hour, c.minute, c.seconds), c.gap);
  }
  // The D time, then the R time, of a line, with the fields as the line holds them.
  ObserverFields f = Filled();
  f.TdS = "";
  f.TrH = "";
  const std::string line = Encode(f);
  const std::vector<PartialLineTime> partial = PartialTimesOf(line);
  ASSERT_EQ(partial.size(), 2u);
  EXPECT_EQ(partial[0].event, 'D');
  EXPECT_EQ(partial[0].gap, TimePart::Seconds);
  EXPECT_EQ(partial[0].hour + partial[0].minute + partial[0].seconds, "1234  .  ");
  EXPECT_EQ(partial[1].event, 'R');
  EXPECT_EQ(partial[1].gap, TimePart::Hour);
  EXPECT_EQ(partial[1].hour + partial[1].minute + partial[1].seconds, "  35 2.5 ");
  f = Filled();
  EXPECT_TRUE(PartialTimesOf(Encode(f)).empty());
  EXPECT_TRUE(PartialTimesOf(line.substr(0, 74)).empty());  // a line cut before its times has none
  // A line's time is judged as the reduction reads it: a field is blank only when it holds
  // nothing but blanks, and three fields none of them blank are a time, a "." alone read as
  // 0. A D time " . .  .  " is no empty time: it is read as 0h 0m 0s, and lacks all three
  // parts. One with a blank field gives no time, and is empty when the others hold a "."
  // alone.
  const struct {
    const char* time;  // columns 75-83
    std::optional<TimePart> gap;
  } lineCases[] = {
      {" . .  .  ", TimePart::Hour},    {". .   .  ", TimePart::Hour},  {" . .   . ", TimePart::Hour},
      {"   .  .  ", std::nullopt},      {" .    .  ", std::nullopt},   {"\t  .  .  ", std::nullopt},
      {" 3 0  .  ", TimePart::Seconds}, {"    39.99", TimePart::Hour}, {" 3 039.99", std::nullopt},
      {"       . ", std::nullopt},
  };
  for (const auto& c : lineCases) {
    SCOPED_TRACE(c.time);
    f = Filled();
    std::string l = Encode(f);
    l.replace(74, 9, std::string(c.time).substr(0, 9));
    const std::vector<PartialLineTime> times = PartialTimesOf(l);
    ASSERT_EQ(times.size(), c.gap ? 1u : 0u);
    if (c.gap) {
      EXPECT_EQ(times[0].event, 'D');
      EXPECT_EQ(times[0].gap, *c.gap);
    }
  }
}

// What the reader takes, the record window writes back with the same value when the line is
// decoded into its boxes and encoded again (Update with nothing changed), and the reader
// takes it again: an accuracy "2e1" was written "2e1." (the ".0" of a whole number cut to
// four characters), which no reader takes.
TEST(ObservationLine, WhatTheReaderTakesTheWindowWritesBack) {
  const std::string line = RecordNumber(1) + [] {
    ObserverFields f = Filled();
    return EncodeObservation(f);
  }();
  ASSERT_EQ(ObservationLineDamage(line, "test"), "");
  struct Case {
    size_t first;
    std::string text;
  } cases[] = {
      {85, " 2e1"}, {85, "9e9 "}, {85, "1e9 "}, {85, "1E+1"}, {85, "2D1 "}, {104, " 2e1"}, {104, "9e9 "},
      {85, "1234"}, {85, " 123"}, {104, "  .5"},
      {48, "1.25"}, {48, " 1e1"}, {58, "5.55"}, {58, "1.e1"},
      {79, "1.234"}, {79, "  5e1"}, {98, "5.678"},
      {115, "12345"}, {115, " 1234"}, {115, "  1e1"}, {115, "-1.25"},
      {42, "+.25"}, {42, "+1e2"}, {53, "-.5"}, {53, "+1."},
  };
  for (const Case& c : cases) {
    std::string read = line;
    read.replace(c.first - 1, c.text.size(), c.text);
    SCOPED_TRACE("columns " + std::to_string(c.first) + ": \"" + c.text + "\"");
    ASSERT_EQ(ObservationLineDamage(read, "test"), "");
    ObserverFields f;
    DecodeObservation(read, f);
    const std::string written = read.substr(0, 3) + EncodeObservation(f);
    EXPECT_EQ(ObservationLineDamage(written, "test"), "");
    const std::string field = written.substr(c.first - 1, c.text.size());
    EXPECT_EQ(Val(field), Val(c.text)) << "written \"" << field << "\"";
    // Nothing else of the line moved.
    EXPECT_EQ(written.substr(0, c.first - 1), read.substr(0, c.first - 1));
    EXPECT_EQ(written.substr(c.first - 1 + c.text.size()), read.substr(c.first - 1 + c.text.size()));
  }
}

// Codes that name no entry of their list, and sites beyond the one rule of a site's place,
// are damage: the window could show none of them, and would write another.
TEST(ObservationLine, CodesAndSitesTheWindowCannotHoldAreRefused) {
  ObserverFields filled = Filled();
  const std::string line = RecordNumber(1) + EncodeObservation(filled);
  struct Case {
    size_t first;
    std::string text;
    const char* message;  // "" for a sound line
  } cases[] = {
      {71, "8", "test: the telescope code (column 71) field holds \"8\", which lies outside 0 to 7."},
      {72, "4", "test: the stability code (column 72) field holds \"4\", which lies outside 0 to 3."},
      {73, "x", "test: the transparency code (column 73) field holds \"x\", which is not a number."},
      {74, "9", "test: the time source code (column 74) field holds \"9\", which lies outside 0 to 8."},
      {113, "8", "test: the method code (column 113) field holds \"8\", which lies outside 0 to 7."},
      {114, "q", "test: the plot code (column 114) field holds \"q\", which is none of the codes blank, y, z and x."},
      {71, "7", ""},
      {114, "x", ""},
      {74, ".", ""},
      // East longitudes from -180 to 360 (210 E is 150 W); latitudes from -90 to 90.
      {42, "+210 0 0.0", ""},
      {42, "+359595", ""},
      {42, "-180 0 0. ", ""},
      {42, "+360 1 0. ", "test: the longitude (columns 42-51) field holds \"+360 1 0.\", which lies outside -180 to 360."},
      {42, "-18030 0. ", "test: the longitude (columns 42-51) field holds \"-18030 0.\", which lies outside -180 to 360."},
      {42, "-200", "test: the longitude (columns 42-51) field holds \"-2005012.3\", which lies outside -180 to 360."},
      {53, "-90 030.0", "test: the latitude (columns 53-61) field holds \"-90 030.0\", which lies outside -90 to 90."},
  };
  for (const Case& c : cases) {
    std::string l = line;
    l.replace(c.first - 1, c.text.size(), c.text);
    EXPECT_EQ(ObservationLineDamage(l, "test"), c.message) << c.text;
  }
  // The older layout's plot code stands in column 107.
  std::string older = line.substr(0, 67) + line.substr(74);
  older[106] = 'q';
  EXPECT_NE(ObservationLineDamage(older, "test", true).find("plot code (column 107)"), std::string::npos);
}

TEST(ObservationLine, RecordNumbersAndSecondStar) {
  EXPECT_EQ(RecordNumber(1), "  1");
  EXPECT_EQ(RecordNumber(42), " 42");
  EXPECT_EQ(RecordNumber(123), "123");
  EXPECT_EQ(RecordNumber(1000), "000");
  std::string line(149, ' ');
  EXPECT_FALSE(HasSecondStarEvent(line));
  line[83] = 'd';
  EXPECT_TRUE(HasSecondStarEvent(line));
  line[83] = 'D';
  line[102] = 'r';
  EXPECT_TRUE(HasSecondStarEvent(line));
  EXPECT_FALSE(HasSecondStarEvent("short"));
}

}  // namespace
}  // namespace tarven
