// The three header lines of a report: columns, codes, the derived closest approach of
// the third line (checked against the geometry of straight motion), and decoding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "common/text.h"
#include "observations/report_header.h"
#include "observations/report_text.h"

namespace tarven {
namespace {

std::string Col(const std::string& line, size_t first, size_t last) { return line.substr(first - 1, last - first + 1); }

// printf formatting, right-justified: kept apart from the program's own number writer.
std::string Printf(double v, int decimals, int width) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
  return buf;
}

const CivilDate kToday{2024, 3, 9};

EventFields Eros() {
  EventFields e;
  e.AsteroidNo = "433";
  e.Asteroid = "Eros";
  e.Year = "2023";
  e.Month = "7";
  e.Day = "5";
  e.Hr = "12.34";
  e.Catalogue = 0;
  e.Hipparcos = "12345";
  e.RAH = "2";
  e.RAM = "34";
  e.RAS = "56.789";
  e.DD = "+12";
  e.DM = "34";
  e.DS = "56.78";
  e.DRA = "-1.234";
  e.DDec = "3.456";
  e.Parallax = "8.794";
  e.StarMag = "10.5";
  e.AsterMag = "12.1";
  e.Dia = "16";
  return e;
}

TEST(ReportHeader, FirstLineColumns) {
  const std::string h = EncodeHeader(Eros(), false, "2023  7  8", kToday);
  ASSERT_EQ(h.size(), kHeaderLength);
  EXPECT_EQ(h,
            "*   433 Eros         2023 7 5 HIP12345      234 56.789+1234 56.78 12.34  -1.234          3.456         "
            "8.794                   2024  3  9  2023  7  8");
  // Month and day below 10 have a blank in front; decoding copies it.
  EventFields back;
  FitControls fit;
  DecodeHeader(h, "", "", back, fit);
  EXPECT_EQ(back.Month, " 7");
  EXPECT_EQ(back.Day, " 5");
  EXPECT_EQ(back.AsteroidNo, "   433");
  EXPECT_EQ(back.Asteroid, "Eros         ");
  EXPECT_EQ(back.RAS, " 56.789");
  // An empty second-order box writes blanks in its full width and decodes to empty.
  EXPECT_EQ(Col(h, 80, 87), std::string(8, ' '));
  EXPECT_EQ(back.DRA2, "");
  EXPECT_EQ(back.DDec, "  3.456");
  EXPECT_EQ(back.Parallax, "  8.794");
}

// A "." alone in a number box holds no value: its columns are written blank, as for an
// empty box, and read back empty (they held "    ." and read back ".").
TEST(ReportHeader, APointAloneIsWrittenBlank) {
  struct Box {
    std::string EventFields::*box;
    int line;
    size_t first, width;
  } boxes[] = {{&EventFields::DRA2, 1, 80, 8},   {&EventFields::DDec2, 1, 95, 7}, {&EventFields::StarMag, 2, 3, 5},
               {&EventFields::AsterMag, 2, 9, 5}, {&EventFields::Dia, 2, 15, 4},   {&EventFields::RAS, 1, 48, 7}};
  for (const Box& b : boxes) {
    EventFields e = Eros();
    e.*b.box = " . ";
    const std::string h = b.line == 1 ? EncodeHeader(e, false, "", kToday) : EncodeHeader2(e, FitControls{}, {});
    EXPECT_EQ(h.substr(b.first - 1, b.width), std::string(b.width, ' ')) << b.first;
    EventFields back;
    FitControls fit;
    DecodeHeader(b.line == 1 ? h : "", b.line == 2 ? h : "", "", back, fit);
    EXPECT_EQ(back.*b.box, "") << b.first;
  }
}

TEST(ReportHeader, LastChangeDate) {
  struct {
    bool edited;
    const char* lastEdited;
    const char* expected;
  } cases[] = {
      {false, "2023  7  8", "2023  7  8"},
      {true, "2023  7  8", "2024  3  9"},
      {false, "", "          "},
      {true, "", "2024  3  9"},
  };
  for (const auto& c : cases) {
    const std::string h = EncodeHeader(Eros(), c.edited, c.lastEdited, kToday);
    EXPECT_EQ(Col(h, 128, 149), std::string("2024  3  9  ") + c.expected);
  }
}

TEST(ReportHeader, PlanetsAndMoons) {
  // Entry of the planet list and the digit of the planet counted from the Sun.
  const int digits[] = {0, 1, 2, 4, 5, 6, 7, 8, 9};
  for (int entry = 0; entry < 9; ++entry) {
    EventFields e = Eros();
    e.IsPlanet = true;
    e.Planet = entry;
    e.Moon = entry == 4 ? 3 : 0;
    const std::string h = EncodeHeader(e, false, "", kToday);
    EXPECT_EQ(h[3], '0' + digits[entry]);
    EventFields back;
    back.AsteroidNo = "99";
    FitControls fit;
    DecodeHeader(h, "", "", back, fit);
    EXPECT_TRUE(back.IsPlanet);
    EXPECT_EQ(back.Planet, entry);
    EXPECT_EQ(back.Moon, e.Moon);
    EXPECT_EQ(back.AsteroidNo, "");
  }
  EventFields jupiter = Eros();
  jupiter.IsPlanet = true;
  jupiter.Planet = 4;
  jupiter.Moon = 3;
  EXPECT_EQ(EncodeHeader(jupiter, false, "", kToday).substr(0, 7), "* P5M03");
  // No planet or moon chosen is written as 0.
  jupiter.Planet = -1;
  jupiter.Moon = -1;
  EXPECT_EQ(EncodeHeader(jupiter, false, "", kToday).substr(0, 7), "* P0M00");
}

TEST(ReportHeader, StarIdentifiers) {
  struct {
    int catalogue;
    const char *hip, *t1, *t2, *t3, *star;
    const char* columns;
    int decodedCatalogue;
  } cases[] = {
      {0, "12345", "", "", "", "", "HIP12345     ", 0},
      {1, "", "5", "123", "1", "", "0005-00123-1 ", 1},
      {1, "", "9999", "12345", "3", "", "9999-12345-3 ", 1},
      {2, "", "", "", "", "12345678", "2U12345678   ", 2},
      {3, "", "", "", "", "SAO 12345", "SAO 12345    ", 3},
      {-1, "", "", "", "", "ZC 1234", "ZC 1234      ", 3},
  };
  for (const auto& c : cases) {
    EventFields e = Eros();
    e.Catalogue = c.catalogue;
    e.Hipparcos = c.hip;
    e.Tycho1 = c.t1;
    e.Tycho2 = c.t2;
    e.Tycho3 = c.t3;
    e.Star = c.star;
    const std::string h = EncodeHeader(e, false, "", kToday);
    EXPECT_EQ(Col(h, 31, 43), c.columns);
    EventFields back;
    FitControls fit;
    DecodeHeader(h, "", "", back, fit);
    EXPECT_EQ(back.Catalogue, c.decodedCatalogue) << c.columns;
  }
  // Tycho-2 identifiers come back zero-filled, the others as their columns hold them.
  EventFields e = Eros();
  e.Catalogue = 1;
  e.Tycho1 = "5";
  e.Tycho2 = "123";
  e.Tycho3 = "1";
  EventFields back;
  FitControls fit;
  DecodeHeader(EncodeHeader(e, false, "", kToday), "", "", back, fit);
  EXPECT_EQ(back.Tycho1, "0005");
  EXPECT_EQ(back.Tycho2, "00123");
  EXPECT_EQ(back.Tycho3, "1");
  EXPECT_EQ(back.Hipparcos, "");
  EXPECT_EQ(back.Star, "");
}

FitControls EllipseFit() {
  FitControls f;
  f.X = "1.5";
  f.Y = "-2";
  f.Major = "18";
  f.Minor = "15.04";
  f.PA = "30";
  f.Quality = 3;
  f.Adjust = {true, true, true, true, true, false, false};
  return f;
}

FitSigmaTexts Sigmas() {
  return {std::string(kSigmaMarker) + "0.4", std::string(kSigmaMarker) + "0.6", std::string(kSigmaMarker) + "0.8",
          std::string(kSigmaMarker) + "1.1", std::string(kSigmaMarker) + "5.2", std::string(kSigmaMarker) + "9.9",
          std::string(kSigmaMarker) + "8.8"};
}

TEST(ReportHeader, SecondLineColumns) {
  const std::string h = EncodeHeader2(Eros(), EllipseFit(), Sigmas());
  ASSERT_EQ(h.size(), kHeaderLength);
  EXPECT_EQ(h,
            "#  10.5  12.1   16    1.5  -2.0  18.0  15.0  30.0              3    0.8   1.1   5.2               0.4   "
            "0.6            1111000                       ");
}

TEST(ReportHeader, SecondLineVariants) {
  // A circle writes the major axis twice and a 0 orientation.
  FitControls circle = EllipseFit();
  circle.Circular = true;
  std::string h = EncodeHeader2(Eros(), circle, Sigmas());
  EXPECT_EQ(Col(h, 32, 49), "  18.0  18.0     0");
  EXPECT_EQ(h[125], '1');
  // A second star: position angle first, separation second; their uncertainties the
  // other way round.
  FitControls twoStars = EllipseFit();
  twoStars.StarSep = "12.34";
  twoStars.StarPA = "250";
  h = EncodeHeader2(Eros(), twoStars, Sigmas());
  EXPECT_EQ(Col(h, 50, 61), " 250.0  12.3");
  EXPECT_EQ(Col(h, 84, 95), "   9.9   8.8");
  // Without a separation the second-star columns stay blank whatever the angle box holds.
  twoStars.StarSep = "0";
  h = EncodeHeader2(Eros(), twoStars, Sigmas());
  EXPECT_EQ(Col(h, 50, 61), std::string(12, ' '));
  EXPECT_EQ(Col(h, 84, 95), std::string(12, ' '));
  // Values not fitted leave their uncertainty columns blank; a quality typed rather
  // than chosen is written 0.
  FitControls typed = EllipseFit();
  typed.Quality = -1;
  h = EncodeHeader2(Eros(), typed, FitSigmaTexts{});
  EXPECT_EQ(h[63], '0');
  EXPECT_EQ(Col(h, 66, 107), std::string(42, ' '));
}

TEST(ReportHeader, TheLongerAxisIsWrittenAsTheMajor) {
  // Boxes whose minor axis is the longer: the same ellipse with the axes, their
  // uncertainties and their switches exchanged and the orientation turned by 90 degrees
  // into -90..90.
  struct Case {
    const char *major, *minor, *pa;
    bool circular;
    const char* columns32to49;  // major, minor, orientation
    const char* sigmas66to77;   // their uncertainties
    const char* switches;       // major and minor axis switches, columns 121-122
  } cases[] = {
      {"219.8", "250.7", "-59.6", false, " 250.7 219.8  30.4", "   1.1   0.8", "01"},
      {"100", "120", "60", false, " 120.0 100.0 -30.0", "   1.1   0.8", "01"},
      {"100", "120", "0", false, " 120.0 100.0  90.0", "   1.1   0.8", "01"},
      {"100", "120", "-90", false, " 120.0 100.0   0.0", "   1.1   0.8", "01"},
      {"120", "100", "60", false, " 120.0 100.0  60.0", "   0.8   1.1", "10"},
      {"120", "120", "60", false, " 120.0 120.0  60.0", "   0.8   1.1", "10"},
      // A circle is written from its major axis; the other boxes play no part.
      {"100", "120", "60", true, " 100.0 100.0     0", "   0.8   1.1", "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.major) + " x " + c.minor + " PA " + c.pa);
    FitControls fit = EllipseFit();
    fit.Major = c.major;
    fit.Minor = c.minor;
    fit.PA = c.pa;
    fit.Circular = c.circular;
    fit.Adjust[3] = false;  // the minor axis held fixed
    const std::string h = EncodeHeader2(Eros(), fit, Sigmas());
    EXPECT_EQ(Col(h, 32, 49), c.columns32to49);
    EXPECT_EQ(Col(h, 66, 77), c.sigmas66to77);
    EXPECT_EQ(Col(h, 121, 122), c.switches);
    // Read back, the boxes hold the ellipse as written.
    EventFields e;
    FitControls back;
    DecodeHeader("", h, "", e, back);
    if (!c.circular) {
      EXPECT_GE(Val(back.Major), Val(back.Minor));
    }
  }
}

TEST(ReportHeader, DecodingTheSecondLine) {
  FitControls fit;
  fit.StarOption = 2;
  fit.MultipleStarShown = true;
  fit.Adjust[0] = false;  // the centre switches are not stored and keep their state
  EventFields e;
  DecodeHeader("", EncodeHeader2(Eros(), EllipseFit(), Sigmas()), "", e, fit);
  EXPECT_EQ(e.StarMag, " 10.5");
  EXPECT_EQ(e.AsterMag, " 12.1");
  EXPECT_EQ(e.Dia, "  16");
  EXPECT_EQ(fit.X, "1.5");
  EXPECT_EQ(fit.Y, "-2.0");
  EXPECT_EQ(fit.Major, "18.0");
  EXPECT_EQ(fit.Minor, "15.0");
  EXPECT_EQ(fit.PA, "30.0");
  EXPECT_EQ(fit.StarSep, "");
  EXPECT_EQ(fit.Quality, 3);
  EXPECT_EQ(fit.StarOption, 0);
  EXPECT_FALSE(fit.MultipleStarShown);
  EXPECT_TRUE(fit.IncludeMiss);
  EXPECT_FALSE(fit.Adjust[0]);
  EXPECT_EQ(fit.Adjust, (std::array<bool, 7>{false, true, true, true, true, false, false}));
  EXPECT_FALSE(fit.Circular);

  // A blank or zero major axis is made from the diameter.
  std::string h2(149, ' ');
  h2[0] = '#';
  h2.replace(14, 4, " 100");
  DecodeHeader("", h2, "", e, fit);
  EXPECT_EQ(fit.Major, "105");
  EXPECT_EQ(fit.Minor, "95");
  // Blank switches read 0; a quality digit beyond the list leaves no choice.
  EXPECT_FALSE(fit.IncludeMiss);
  EXPECT_FALSE(fit.Adjust[2]);
  h2[63] = '7';
  DecodeHeader("", h2, "", e, fit);
  EXPECT_EQ(fit.Quality, -1);
}

// Straight motion with the star on the equator: the closest approach is the foot of the
// perpendicular from the geocentre onto the track of the fitted centre.
struct Motion {
  double vx;  // km per hour for a motion in RA of 1 s per hour and a parallax of 8.794"
  Motion() : vx(15.0 * 6378.16 / 8.794) {}
};

EventFields Equatorial(const char* dra, const char* ddec) {
  EventFields e;
  e.Year = "2023";
  e.Month = "7";
  e.Day = "5";
  e.Hr = "12";
  e.DD = "+ 0";
  e.DM = "0";
  e.DS = "0";
  e.DRA = dra;
  e.DDec = ddec;
  e.Parallax = "8.794";
  e.Dia = "100";
  return e;
}

TEST(ReportHeader, ThirdLineNotFitted) {
  FitResults r;
  r.GeocentricX = 100;
  for (int quality : {0, -1}) {
    EXPECT_EQ(EncodeHeader3(Equatorial("1", "0"), quality, r), "^" + std::string(148, ' '));
  }
  EventFields e;
  FitControls fit;
  const DecodedHeader d = DecodeHeader("", "", "^" + std::string(148, ' '), e, fit);
  EXPECT_EQ(d.GeocentricX, 0);
  EXPECT_EQ(d.GeocentricY, 0);
}

TEST(ReportHeader, ThirdLineMotionAlongX) {
  const double vx = Motion().vx;
  FitResults r;
  r.PlotGeocentricT = 12.5;
  r.GeocentricX = 100;
  r.GeocentricY = -50;
  r.NumberOfChords = 2;
  const std::string h = EncodeHeader3(Equatorial("1", "0"), 1, r);
  ASSERT_EQ(h.size(), kHeaderLength);
  EXPECT_EQ(Col(h, 1, 29), "^  12.500000    100.0   -50.0");
  // The centre passes x = 0 at y = -50, 50 km on the right of the motion.
  EXPECT_EQ(Col(h, 32, 55), "     0.0   -50.0    50.0");
  const double day = 5 + (12.5 - 100 / vx) / 24;
  EXPECT_EQ(Col(h, 58, 79), "T = 2023  7" + Printf(day, 7, 11));
  EXPECT_EQ(Col(h, 81, 93), "Sep =" + Printf(50 / 6378.168 * 8.794, 4, 8));
  EXPECT_EQ(Col(h, 95, 106), "PA = 180.000");
  // Time-only quality: the diameter sets the uncertainties (100/1.5 km across, 100/5 km along).
  EXPECT_EQ(Col(h, 108, 119), "dSep =" + Printf(100 / 1.5 / 6.378168 * 8.794, 1, 6));
  EXPECT_EQ(Col(h, 121, 135), "dUT = " + Printf(20 / vx / 24, 7, 9));
  EXPECT_EQ(Col(h, 137, 149), "N = 2        ");

  // On the other side of the track the distance is negative and the angle turns by 180.
  r.GeocentricY = 50;
  const std::string other = EncodeHeader3(Equatorial("1", "0"), 1, r);
  EXPECT_EQ(Col(other, 48, 55), "   -50.0");
  EXPECT_EQ(Col(other, 95, 106), "PA = 360.000");
}

TEST(ReportHeader, ThirdLineDiagonalMotion) {
  // Equal motions in X and Y (15" of Dec per 1 s of RA at the equator): the foot of the
  // perpendicular from (100, 0) is (50, -50), 70.7 km from the geocentre.
  FitResults r;
  r.PlotGeocentricT = 12;
  r.GeocentricX = 100;
  r.NumberOfChords = 5;
  const std::string h = EncodeHeader3(Equatorial("1", "15"), 2, r);
  EXPECT_EQ(Col(h, 32, 55), "    50.0   -50.0    70.7");
  EXPECT_EQ(Col(h, 81, 93), "Sep =" + Printf(std::sqrt(5000.0) / 6378.168 * 8.794, 4, 8));
  EXPECT_EQ(Col(h, 95, 106), "PA = 135.000");
}

TEST(ReportHeader, ThirdLineUncertaintiesFromTheFit) {
  const double vx = Motion().vx;
  FitResults r;
  r.PlotGeocentricT = 12.5;
  r.GeocentricX = 100;
  r.GeocentricY = -50;
  r.NumberOfChords = 3;
  r.FitSigma[0] = std::string(kSigmaMarker) + "3.0";
  r.FitSigma[1] = std::string(kSigmaMarker) + "4.0";
  // PA 180: the time uncertainty is the X uncertainty, the separation one the Y one.
  std::string h = EncodeHeader3(Equatorial("1", "0"), 3, r);
  EXPECT_EQ(Col(h, 108, 119), "dSep =" + Printf(4 / 6.378168 * 8.794, 1, 6));
  EXPECT_EQ(Col(h, 121, 135), "dUT = " + Printf(3 / vx / 24, 7, 9));
  // Fewer than three chords: the diameter again.
  r.NumberOfChords = 2;
  h = EncodeHeader3(Equatorial("1", "0"), 3, r);
  EXPECT_EQ(Col(h, 121, 135), "dUT = " + Printf(20 / vx / 24, 7, 9));
}

// A value too wide for its columns (a fit run away, the default major axis of a diameter
// of 9999 km) is written as the nearest value that fits, not cut to its last digits: a
// major axis of 10498 km was written "0498.0", a geocentric X of -123456.7 km lost its sign.
TEST(ReportHeader, ValuesTooWideForTheirColumnsAreWrittenAsTheNearestThatFits) {
  FitControls fit = EllipseFit();
  fit.Major = "10498";
  fit.X = "-1234.56";
  const std::string h2 = EncodeHeader2(Eros(), fit, Sigmas());
  EXPECT_EQ(Col(h2, 20, 25), "-999.9");
  EXPECT_EQ(Col(h2, 32, 37), "9999.9");
  FitResults r;
  r.PlotGeocentricT = 12.5;
  r.GeocentricX = -123456.7f;
  r.GeocentricY = 1234567.8f;
  const std::string h3 = EncodeHeader3(Eros(), 3, r);
  EXPECT_EQ(Col(h3, 14, 21), "-99999.9");
  EXPECT_EQ(Col(h3, 22, 29), "999999.9");
  EXPECT_EQ(ReportHeaderDamage(2, h2, "test"), "");
  EXPECT_EQ(ReportHeaderDamage(3, h3, "test"), "");
}

// An uncertainty of the fit (its text "+-" and one decimal) too wide for its six columns is
// written with fewer decimals, never cut to its last characters: 12345.6 km was read back
// as 2345.6.
TEST(ReportHeader, UncertaintiesOfTheFitAreReadBackAsTheValueTheirTextShows) {
  const struct {
    const char* text;  // after the marker
    double read;
  } cases[] = {{"0.4", 0.4}, {"1234.5", 1234.5}, {"9999.9", 9999.9}, {"10000.0", 10000}, {"12345.6", 12346},
               {"123456.7", 123457}, {"1234567.8", 1235e3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FitControls fit = EllipseFit();
    fit.StarSep = "20";  // the second star's uncertainties are written too
    for (int k = 0; k < 7; ++k) {
      FitSigmaTexts sigma = Sigmas();
      sigma[k] = std::string(kSigmaMarker) + c.text;
      const std::string h2 = EncodeHeader2(Eros(), fit, sigma);
      ASSERT_EQ(h2.size(), kHeaderLength);
      EXPECT_EQ(ReportHeaderDamage(2, h2, "test"), "");
      const FitResults read = StoredFitResults(h2, "");
      for (int j = 0; j < 7; ++j)
        EXPECT_EQ(Val(WithoutMarker(read.FitSigma[j])), j == k ? c.read : Val(WithoutMarker(sigma[j]))) << k << " " << j;
    }
  }
}

TEST(ReportHeader, ThirdLineNeverFails) {
  // No parallax, no motion: replaced values keep the line finite.
  FitResults r;
  r.GeocentricX = 10;
  EventFields e = Equatorial("0", "0");
  e.Parallax = "";
  e.DD = "-0";
  const std::string h = EncodeHeader3(e, 4, r);
  EXPECT_EQ(h.size(), kHeaderLength);
  EXPECT_EQ(h.find("nan"), std::string::npos);
  EXPECT_EQ(h.find("inf"), std::string::npos);
}

// Motions and a parallax the record window takes, from which the closest approach is no
// finite number (a parallax of 1e-300") or its date no day the columns hold (a motion of
// 1e-9" an hour): those columns are left blank, never written as 0.0 (a central event at
// day .0) nor cut to their last digits (day 227059.9 written "059.8687930").
TEST(ReportHeader, ThirdLineValuesNoColumnsCanHoldAreLeftBlank) {
  FitResults r;
  r.PlotGeocentricT = 12.5;
  r.GeocentricX = 100;
  r.GeocentricY = -50;
  r.NumberOfChords = 3;
  const struct {
    const char *dra, *ddec, *parallax;
    bool approachBlank;  // the closest approach and its separation
  } cases[] = {{"10000000", "1", "1e-300", true}, {"0", "1e-9", "99999", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parallax);
    EventFields e = Equatorial(c.dra, c.ddec);
    e.Parallax = c.parallax;
    const std::string h = EncodeHeader3(e, 3, r);
    ASSERT_EQ(h.size(), kHeaderLength);
    EXPECT_EQ(ReportHeaderDamage(3, h, "test"), "");
    EXPECT_EQ(Col(h, 1, 29), "^  12.500000    100.0   -50.0");
    EXPECT_EQ(Col(h, 58, 79), "T = 2023  7" + std::string(11, ' '));
    if (c.approachBlank) {
      EXPECT_EQ(Col(h, 32, 55), std::string(24, ' '));
      EXPECT_EQ(Col(h, 81, 93), "Sep =" + std::string(8, ' '));
    }
    EXPECT_EQ(Col(h, 137, 146), "N = 3     ");
    EXPECT_EQ(StoredFitResults("", h).NumberOfChords, 3);
  }
}

// Eros's event with a Tycho-2 star, 5-123-1.
EventFields ErosOnATycho2Star() {
  EventFields e = Eros();
  e.Catalogue = 1;
  e.Tycho1 = "5";
  e.Tycho2 = "123";
  e.Tycho3 = "1";
  return e;
}

TEST(ReportHeader, EncodeDecodeEncodeKeepsTheLines) {
  EventFields e = ErosOnATycho2Star();
  e.DRA2 = "0.0012";
  FitControls fit = EllipseFit();
  fit.StarSep = "20";
  fit.StarPA = "45";
  fit.IncludeMiss = false;
  FitResults r;
  r.PlotGeocentricT = 12.567891;
  r.GeocentricX = 1234.5f;
  r.GeocentricY = -678.9f;
  r.NumberOfChords = 4;
  r.FitSigma = Sigmas();
  const std::string h1 = EncodeHeader(e, false, "2023  7  8", kToday);
  const std::string h2 = EncodeHeader2(e, fit, r.FitSigma);
  const std::string h3 = EncodeHeader3(e, fit.Quality, r);

  EventFields e2;
  FitControls f2;
  const DecodedHeader d = DecodeHeader(h1, h2, h3, e2, f2);
  EXPECT_EQ(d.LastEdited, "2023  7  8");
  FitResults r2 = StoredFitResults(h2, h3);
  EXPECT_EQ(r2.FitSigma, r.FitSigma);
  EXPECT_EQ(r2.NumberOfChords, 4);
  EXPECT_DOUBLE_EQ(r2.PlotGeocentricT, 12.567891);
  r2.GeocentricX = d.GeocentricX;
  r2.GeocentricY = d.GeocentricY;
  EXPECT_EQ(EncodeHeader(e2, false, d.LastEdited, kToday), h1);
  EXPECT_EQ(EncodeHeader2(e2, f2, r2.FitSigma), h2);
  EXPECT_EQ(EncodeHeader3(e2, f2.Quality, r2), h3);
}

// What the reader takes of a header line, the window writes back with the same value (the
// lines decoded into its boxes and encoded again, as Save does), or the reader refuses it:
// a planet digit 3 came back as Venus's 2, a Tycho-2 region "-5" as "9995", a centre X of
// 123456 km as "3456.0", an asteroid "PA =3" as planet "A", an axis of 0.04 km as none. A
// month or a day with a fraction is no date.
TEST(ReportHeader, WhatTheReaderTakesTheWindowWritesBackOrRefuses) {
  const EventFields e = ErosOnATycho2Star();
  FitResults r;
  r.PlotGeocentricT = 12.5;
  r.GeocentricX = 100;
  r.NumberOfChords = 3;
  const FitControls fit = EllipseFit();
  const std::string lines[3] = {EncodeHeader(e, false, "2023  7  8", kToday), EncodeHeader2(e, fit, r.FitSigma),
                                EncodeHeader3(e, fit.Quality, r)};
  for (int k = 1; k <= 3; ++k) ASSERT_EQ(ReportHeaderDamage(k, lines[k - 1], "test"), "");
  struct Case {
    int line;
    size_t first;
    std::string text;
    const char* message;  // "": read, and written back with the same value
  } cases[] = {
      {1, 26, " 7", ""},
      {1, 26, "07", ""},
      {1, 26, "1.", ""},
      {1, 26, ".5", "test: the month (columns 26-27) field holds \".5\", which is not a whole number."},
      {1, 28, ".5", "test: the day (columns 28-29) field holds \".5\", which is not a whole number."},
      {1, 31, "0005-00123-1", ""},
      {1, 31, "    ", ""},  // an empty part of a Tycho-2 identifier, written back empty
      {1, 31, "  -5-00123-1", "test: the Tycho-2 region (columns 31-34) field holds \"  -5\", which lies outside 0 to 9999."},
      {1, 42, "x", "test: the Tycho-2 component (column 42) field holds \"x\", which is not a number."},
      {1, 1, "* P3M01", "test: the planet digit (column 4) field holds \"3\", which names no planet of the list."},
      {1, 1, "* P5Mab", "test: the moon number (columns 6-7) field holds \"ab\", which is not a number."},
      {1, 1, "* P5M03", ""},
      // An asteroid number or a star identifier saved where the reader takes it for another
      // kind: "P" in column 3 marks a planet, hyphens in columns 35 and 41 a Tycho-2 star.
      {1, 1, "*PA =3 ", "test: the asteroid number (columns 2-7) field holds \"PA =3\", which would be saved "
                        "right-justified with its \"P\" in column 3, the mark of a planet's code."},
      {1, 1, "*  PA=3", ""},
      // An "Other" identifier that begins with blanks keeps them: trimmed, these would be
      // read back as a Tycho-2 or Hipparcos star.
      {1, 31, " abcd-efghi-j", ""},
      {1, 31, "  HIP 5      ", ""},
      {1, 31, "2U ab-cdefg-h", "test: the star identifier (columns 31-43) field holds \"2U ab-cdefg-h\", which would be "
                               "saved as \"2Uab-cdefg-h\": the form of a Tycho-2 identifier (hyphens in columns 35 and "
                               "41) without its region, number and component."},
      {1, 31, " 1234-56789-1", ""},
      {2, 20, "-999.9", ""},
      {2, 20, "123456", "test: the centre X (columns 20-25) field holds \"123456\", which lies outside -999.9 to 9999.9."},
      {2, 32, "1e5   ", "test: the major axis (columns 32-37) field holds \"1e5\", which lies outside -999.9 to 9999.9."},
      // The axis saved as the major (the longer) must not be saved as 0.0, which reads as none.
      {2, 32, "  0.04  0.03", "test: the major axis (columns 32-37) field holds \"  0.04\", which is not 0 but would be "
                              "saved with one decimal as a major axis of 0.0, read as none: the axes would come back "
                              "made from the object's diameter."},
      {2, 32, "  -5.0 1e-30", "test: the minor axis (columns 38-43) field holds \" 1e-30\", which is not 0 but would be "
                              "saved with one decimal as a major axis of 0.0, read as none: the axes would come back "
                              "made from the object's diameter."},
      {3, 14, "12345678", "test: the geocentric X (columns 14-21) field holds \"12345678\", which lies outside -99999.9 to 999999.9."},
      {3, 4, "123.45678", "test: the reference time (columns 4-12) field holds \"123.45678\", which lies outside -9.999999 to 99.999999."},
  };
  for (const Case& c : cases) {
    std::string read[3] = {lines[0], lines[1], lines[2]};
    read[c.line - 1].replace(c.first - 1, c.text.size(), c.text);
    SCOPED_TRACE("line " + std::to_string(c.line) + " columns " + std::to_string(c.first) + ": \"" + c.text + "\"");
    EXPECT_EQ(ReportHeaderDamage(c.line, read[c.line - 1], "test"), c.message);
    if (*c.message) continue;
    EventFields e2;
    FitControls f2;
    const DecodedHeader d = DecodeHeader(read[0], read[1], read[2], e2, f2);
    FitResults r2 = StoredFitResults(read[1], read[2]);
    r2.GeocentricX = d.GeocentricX;
    r2.GeocentricY = d.GeocentricY;
    const std::string written[3] = {EncodeHeader(e2, false, d.LastEdited, kToday), EncodeHeader2(e2, f2, r2.FitSigma),
                                    EncodeHeader3(e2, f2.Quality, r2)};
    EXPECT_EQ(ReportHeaderDamage(c.line, written[c.line - 1], "test"), "");
    // The same kind of star, with the same identifier.
    EventFields back;
    FitControls f3;
    DecodeHeader(written[0], written[1], written[2], back, f3);
    EXPECT_EQ(back.Catalogue, e2.Catalogue);
    for (const std::string EventFields::*id :
         {&EventFields::Hipparcos, &EventFields::Tycho1, &EventFields::Tycho2, &EventFields::Tycho3, &EventFields::Star})
      EXPECT_EQ(TrimRight(back.*id), TrimRight(e2.*id));
    const std::string field = written[c.line - 1].substr(c.first - 1, c.text.size());
    EXPECT_EQ(Val(field), Val(c.text)) << "written \"" << field << "\"";
    if (IsBlankText(c.text)) {
      EXPECT_TRUE(IsBlankText(field)) << "written \"" << field << "\"";
    }
  }
}

TEST(ReportHeader, ShortFirstLineHasNoLastChangeDate) {
  std::string h1 = EncodeHeader(Eros(), false, "2023  7  8", kToday).substr(0, 112);
  EventFields e;
  FitControls fit;
  EXPECT_EQ(DecodeHeader(h1, "", "", e, fit).LastEdited, "");
  EXPECT_EQ(e.Parallax, "  8.794");
}

TEST(ReportHeader, MarkerIsOneCharacter) {
  EXPECT_EQ(WithoutMarker(std::string(kSigmaMarker) + "1.5"), "1.5");
  EXPECT_EQ(WithoutMarker("\xB1" "1.5"), "1.5");  // a one-byte marker of older files
  EXPECT_EQ(WithoutMarker("+2.0"), "2.0");
  EXPECT_EQ(WithoutMarker(""), "");
}

}  // namespace
}  // namespace tarven
