// The fit controls' arithmetic: applying proposed corrections within their limits, the
// solution text of the record window, and the zoom of the plot from its slider.
#include <gtest/gtest.h>

#include <string>

#include "common/text.h"
#include "observations/report_header.h"
#include "reduction/fit_controls.h"

using namespace tarven;

namespace {

// Builds fit controls from the five ellipse box texts and fixes the second star at separation "10"
// and angle "350". Those two values are the start of every correction case and appear in the
// solution text when a second star is shown.
FitControls Boxes(const char* x, const char* y, const char* major, const char* minor, const char* pa) {
  FitControls f;
  f.X = x;
  f.Y = y;
  f.Major = major;
  f.Minor = minor;
  f.PA = pa;
  f.StarSep = "10";
  f.StarPA = "350";
  return f;
}

}  // namespace

TEST(FitControls, ApplyingCorrectionsWithinTheirLimits) {
  // Each case gives seven step texts and seven ticks in box order: X, Y, major, minor, PA,
  // separation, star PA. It also gives the texts expected back in each box.
  struct Case {
    const char* what;
    FitControls before;
    std::array<std::string, 7> adjust;
    std::array<bool, 7> ticks;
    const char *x, *y, *major, *minor, *pa, *sep, *starPA;
  } cases[] = {
      {"centre limited to 5", Boxes("0", "0", "150", "120", "0"), {"7.3", "-12", "0.4", "0", "0", "0", "0"},
       {true, true, true, true, true, true, true}, "5.0", "-5.0", "150.4", "120.0", "0.0", "10.0", "350.0"},
      {"centre leaving the smaller semi-axis moves by half", Boxes("58", "1", "150", "120", "0"),
       {"7.3", "2", "0", "0", "0", "0", "0"}, {true, true, true, true, true, true, true}, "60.5", "2.0", "150.0",
       "120.0", "0.0", "10.0", "350.0"},
      {"axes limited to 5, and taken positive", Boxes("0", "0", "3", "120", "0"),
       {"0", "0", "-5", "-9", "0", "0", "0"}, {true, true, true, true, true, true, true}, "0.0", "0.0", "2.0",
       "115.0", "0.0", "10.0", "350.0"},
      {"orientation limited to 1 and wrapped", Boxes("0", "0", "150", "120", "89.5"),
       {"0", "0", "0", "0", "1.0", "0", "0"}, {true, true, true, true, true, true, true}, "0.0", "0.0", "150.0",
       "120.0", "-89.5", "10.0", "350.0"},
      {"orientation wrapped the other way", Boxes("0", "0", "150", "120", "-89.6"),
       {"0", "0", "0", "0", "-2.5", "0", "0"}, {true, true, true, true, true, true, true}, "0.0", "0.0", "150.0",
       "120.0", "89.4", "10.0", "350.0"},
      {"a typed orientation is wrapped even unticked", Boxes("1", "2", "150", "120", "120"),
       {"x", "x", "x", "x", "x", "x", "x"}, {false, false, false, false, false, false, false}, "1", "2", "150",
       "120", "-60.0", "10", "350"},
      {"before any step only one decimal is written", Boxes("0", "0", "150", "120", "0"),
       {"x", "x", "x", "x", "x", "x", "x"}, {true, true, true, true, true, true, true}, "0.0", "0.0", "150.0",
       "120.0", "0.0", "10.0", "350.0"},
      {"second-star values without limits", Boxes("0", "0", "150", "120", "0"),
       {"0", "0", "0", "0", "0", "52.3", "-400"}, {true, true, true, true, true, true, true}, "0.0", "0.0", "150.0",
       "120.0", "0.0", "62.3", "-50.0"},
      {"unticked boxes stay", Boxes("3", "4", "150", "120", "10"), {"1", "1", "1", "1", "1", "1", "1"},
       {false, true, false, true, false, true, false}, "3", "5.0", "150", "121.0", "10.0", "11.0", "350"},
  };
  // ApplyCorrections reads the ticks from the controls' Adjust array and the steps from the
  // separate text array. Worked examples: X 0 with step 7.3 is limited to 5 and written "5.0". X
  // 58 with step 7.3 would reach 63, past 60 (half of minor 120), so it moves half the limited
  // step to "60.5". PA 89.5 plus 1.0 gives 90.5, which wraps to "-89.5". Major 3 with step -5
  // gives "2.0", taken positive.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FitControls f = c.before;
    // Ticked boxes are rewritten with one decimal even when the step is "x". An unticked PA is
    // still wrapped and rewritten, so 120 becomes "-60.0" and 10 becomes "10.0". Other unticked
    // boxes keep their text as typed.
    f.Adjust = c.ticks;
    ApplyCorrections(f, c.adjust);
    EXPECT_EQ(f.X, c.x);
    EXPECT_EQ(f.Y, c.y);
    EXPECT_EQ(f.Major, c.major);
    EXPECT_EQ(f.Minor, c.minor);
    EXPECT_EQ(f.PA, c.pa);
    EXPECT_EQ(f.StarSep, c.sep);
    EXPECT_EQ(f.StarPA, c.starPA);
  }
}

// Each case checks how MakeLabel builds the solution text. It trims spaces around the axis texts.
// It inserts the second star's separation and angle only when multiple is set. It names quality 0
// to 4, from "Not fitted" to "Excellent". Quality -1 leaves nothing after "; ".
TEST(FitControls, SolutionText) {
  struct Case {
    const char *major, *minor, *pa;
    bool multiple;
    int quality;
    const char* want;
  } cases[] = {
      {"150", "120", "-10", false, 3, "150 x 120 km  PA -10; Good"},
      {" 150.0", "120.0 ", "0", false, 0, "150.0 x 120.0 km  PA 0; Not fitted"},
      {"80", "60", "12.5", false, 4, "80 x 60 km  PA 12.5; Excellent"},
      {"80", "60", "-0.1", false, 2, "80 x 60 km  PA -0.1; Poor"},
      {"80", "60", "45", true, 1, "80 x 60 km  PA 45; 2nd star  10 masec  PA 350; Time only"},
      {"80", "60", "45", false, -1, "80 x 60 km  PA 45; "},
  };
  for (const Case& c : cases) {
    FitControls f = Boxes("0", "0", c.major, c.minor, c.pa);
    EXPECT_EQ(MakeLabel(f, c.multiple, c.quality), c.want);
  }
}

TEST(FitControls, TheSolutionTextAndTheReportGiveOneAngle) {
  // The position angle of the major axis as the second header line stores it (-90..90)
  // and as the solution text shows it: one value, also when the minor axis box holds the
  // longer axis and the angle is turned by a quarter.
  struct Case {
    // When the minor box holds the longer axis, the shown angle is turned by a quarter. For
    // example, -75 becomes 15 and 30 becomes -60.
    const char *major, *minor, *pa;
    const char* shown;
  } cases[] = {
      {"150", "120", "-75", "-75"}, {"150", "120", "-0.1", "-0.1"}, {"150", "120", "0", "0"},
      {"150", "120", "89.9", "89.9"}, {"120", "150", "-75", "15"},  {"120", "150", "30", "-60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pa);
    const FitControls f = Boxes("0", "0", c.major, c.minor, c.pa);
    const std::string label = MakeLabel(f, false, 3);
    const std::string header2 = EncodeHeader2(EventFields{}, f, FitSigmaTexts{});
    // Seven characters skip "km  PA ", so the angle runs from there up to the first ';'.
    const size_t at = label.find("km  PA ") + 7;
    const std::string shown = label.substr(at, label.find(';') - at);
    EXPECT_EQ(shown, c.shown);
    // The header line keeps the angle in six characters starting at offset 43. Comparing through
    // Val checks the value and ignores padding.
    EXPECT_EQ(Val(shown), Val(header2.substr(43, 6))) << header2.substr(43, 6);
  }
}

// The boxes the drawing and the fit step read, and those they do not: a circle's minor axis
// and orientation, the second star's boxes while they are hidden (an empty one is 0 when shown).
TEST(FitControls, AValueBoxThatHoldsNoNumberIsFoundWhereItIsRead) {
  // found is the index of the failing box, with X 0, Y 1, major 2, minor 3, PA 4, separation 5 and
  // star PA 6. It is -1 when no box that is read fails.
  struct Case {
    std::string FitControls::*box;
    const char* text;
    bool circular, secondStar;
    // "150." and "-.5" count as numbers. An empty major fails. An empty star PA passes while the
    // second star is shown.
    int found;
  } cases[] = {
      {&FitControls::Major, ".", false, false, 2},   {&FitControls::Major, "", false, false, 2},
      {&FitControls::X, "-", false, false, 0},       {&FitControls::Y, "12abc", false, false, 1},
      {&FitControls::Minor, ".", false, false, 3},   {&FitControls::Minor, ".", true, false, -1},
      {&FitControls::PA, "", true, false, -1},       {&FitControls::PA, "1O", false, false, 4},
      {&FitControls::StarSep, ".", false, false, -1}, {&FitControls::StarSep, ".", false, true, 5},
      {&FitControls::StarPA, "", false, true, -1},   {&FitControls::StarPA, "x", false, true, 6},
      {&FitControls::Major, "150.", false, false, -1}, {&FitControls::X, "-.5", false, false, -1},
  };
  for (const Case& c : cases) {
    FitControls fit;
    fit.Circular = c.circular;
    fit.MultipleStarShown = c.secondStar;
    // The member pointer puts the text into the chosen box only. Every other box keeps its
    // default.
    fit.*c.box = c.text;
    const FitValueFault f = FitValueWithoutNumber(fit);
    EXPECT_EQ(f.box, c.found) << '"' << c.text << '"';
    // A fault is reported with the text "is not a number". When no box fails, the fault text is
    // empty.
    EXPECT_EQ(f.fault, c.found < 0 ? "" : "is not a number") << '"' << c.text << '"';
  }
}

// The slider runs from 0 to 200, and the zoom runs from 0.5 at the start to 2.25 at the end. The
// middle position gives 1.125.
TEST(FitControls, ZoomFromTheSlider) {
  EXPECT_FLOAT_EQ(ZoomFromSlider(0, 200), 0.5f);
  EXPECT_FLOAT_EQ(ZoomFromSlider(100, 200), 1.125f);
  // The last check treats 88.888889 as the unit position. At 60, the zoom times one plus the
  // relative distance below that position comes to 1.
  EXPECT_FLOAT_EQ(ZoomFromSlider(200, 200), 2.25f);
  // Below the unit position the zoom is the reciprocal of the same step above it.
  EXPECT_NEAR(ZoomFromSlider(60, 200) * (1 + (88.888889f - 60) / 88.888889f), 1.0, 1e-5);
}
