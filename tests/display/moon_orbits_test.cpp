// The moons window's drawing: Kepler's equation, the animation's frames, the scale bar,
// the star's track, and whole frames of real planets checked against the satellite
// component (the moons on their orbits, their separations and position angles), the
// hiding of moons, rings and orbits behind the disc, and the phases.
#include "display/moon_orbits.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "components/astro_utilities.h"
#include "components/satellites.h"
#include "support/recording_canvas.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::RecordingCanvas;

constexpr double kDeg = 57.2957795130825;
constexpr double kArcsec = 206264.80624709636;
// The picture of the window at its design size, in twips; one pixel is 15 twips.
constexpr double kW = 10635, kH = 6615, kPixel = 15;

const MoonsPalette kColour = MoonsPaletteFor(false, true, true);

// A canvas that also tells which orbit each segment belongs to: the drawing takes up the
// orbit colour once per moon.
class OrbitCanvas : public RecordingCanvas {
 public:
  OrbitCanvas() : RecordingCanvas(kW, kH) {}
  void SetPen(Colour colour, double width, LineStyle style) override {
    if (colour == kColour.orbit) ++orbit;
    RecordingCanvas::SetPen(colour, width, style);
  }
  void Line(double x1, double y1, double x2, double y2) override {
    RecordingCanvas::Line(x1, y1, x2, y2);
    groups.push_back(orbit);
  }
  void Polyline(const std::vector<Vertex>& points) override {
    for (size_t i = 1; i < points.size(); ++i) Line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  }
  int orbit = -1;
  std::vector<int> groups;  // per segment: the orbit (from 0), -1 before the first
};

MoonsFrameRequest Frame(int16_t planet, double jd, bool majorOnly = true) {
  const MoonsPlanet* p = FindMoonsPlanet(planet);
  MoonsFrameRequest rq;
  rq.planet = planet;
  rq.semiDiameter = p->semiDiameter;
  rq.flattening = p->flattening;
  rq.sizeFactor = p->sizeFactor;
  rq.rings = p->rings;
  rq.magnification = 51 / 20.0f;
  rq.majorOnly = majorOnly;
  rq.palette = kColour;
  rq.jd = jd;
  return rq;
}

double DynamicalTime(double jdUT) {
  int y = 0, m = 0;
  float d = 0;
  DateFromJulianDay(jdUT, y, m, d);
  return jdUT + DeltaTSeconds(y, m, 15) / 86400.0;
}

class SatelliteTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(OpenSatelliteTables(testing::SampleData("planets/Satellites.dat"))); }
  static void TearDownTestSuite() { ResetSatelliteTables(); }
};

TEST(MoonOrbits, KeplersEquationIsSolvedAndAlwaysEnds) {
  struct Case {
    float M, e;
  };
  for (const Case c : {Case{0.3f, 0.02f}, {2.5f, 0.2f}, {-1.0f, 0.0288f}, {3.1f, 0.75f}, {6.0f, 0.5f}, {0.01f, 0.9f},
                       {-3.0f, 0.95f}}) {
    float C = 0, rho = 0;
    TrueAnomaly_Radius(c.M, c.e, C, rho);
    ASSERT_TRUE(std::isfinite(C) && std::isfinite(rho));
    EXPECT_LE(std::fabs(C), 3.1416f);
    // Back from the true anomaly to the mean anomaly, independently, in double precision.
    const double nu = c.M + C, e = c.e;
    const double E = 2 * std::atan2(std::sqrt(1 - e) * std::sin(nu / 2), std::sqrt(1 + e) * std::cos(nu / 2));
    const double M = E - e * std::sin(E);
    EXPECT_NEAR(std::remainder(M - c.M, 2 * M_PI), 0, 2e-4) << c.M << " " << c.e;
    EXPECT_NEAR(rho, 1 - e * std::cos(E), 2e-4) << c.M << " " << c.e;
  }
  // A circle, and eccentricities no orbit has: finite, never a hang.
  float C = 1, rho = 0;
  TrueAnomaly_Radius(1.2f, 0, C, rho);
  EXPECT_NEAR(C, 0, 1e-6);
  EXPECT_NEAR(rho, 1, 1e-6);
  for (float e : {1.0f, 1.5f, -0.2f, NAN, INFINITY}) {
    TrueAnomaly_Radius(2.0f, e, C, rho);
    EXPECT_TRUE(std::isfinite(C) && std::isfinite(rho)) << e;
  }
  TrueAnomaly_Radius(NAN, 0.3f, C, rho);
  EXPECT_TRUE(std::isfinite(C) && std::isfinite(rho));
}

TEST(MoonOrbits, AnimationFramesAndScaleBar) {
  struct Case {
    const char *duration, *interval;
    bool print;
    int64_t frames;
    double step;
    int orbitStep;
  };
  for (const Case c : {Case{"0", ".1", false, 1, 0.1, 3},
                       {"1", "0.25", false, 5, 0.25, 3},
                       {"1", ".1", false, 11, 0.1, 3},
                       {"1", "0", false, 1001, 0.001, 3},
                       {"1", "-0.0001", false, 1001, 0.001, 3},
                       {"2", "-0.5", false, 5, 0.5, 3},
                       {"-2", "0.5", false, 5, 0.5, 3},
                       {"", "", false, 1, 0.001, 3},
                       {"1e300", "0", false, 1000000000000001, 0.001, 3},  // beyond an integer's range
                       {"5", ".1", true, 1, 0.1, 1}}) {
    const Animation a = AnimationOf(c.duration, c.interval, c.print);
    EXPECT_EQ(a.FrameCount(), c.frames) << c.duration << " " << c.interval;
    EXPECT_DOUBLE_EQ(a.interval, c.step) << c.interval;
    EXPECT_EQ(a.orbitStep, c.orbitStep);
  }

  struct Bar {
    double fifth;
    int arcsec;
    const char* label;
  };
  for (const Bar b : {Bar{78, 70, " 70\""}, {23, 20, " 20\""}, {125, 120, " 120\""}, {187, 180, " 3'"},
                      {10.4, 10, " 10\""}, {13, 10, " 10\""}, {7, 7, " 7\""}, {1000, 960, " 16'"}}) {
    const ScaleBar s = ScaleBarFor(b.fifth);
    EXPECT_EQ(s.arcsec, b.arcsec) << b.fifth;
    EXPECT_EQ(s.label, b.label) << b.fifth;
  }
}

TEST(MoonOrbits, FrameDateFromTheBoxes) {
  EXPECT_DOUBLE_EQ(MoonsFrameJulianDay("1989", "7", "3", "7.7", 0),
                   JulianDayFromDate(1989, 7, static_cast<float>(3 + 7.7 / 24)));
  EXPECT_NEAR(MoonsFrameJulianDay("1989", "7", "3", "7.7", 0.25) - MoonsFrameJulianDay("1989", "7", "3", "7.7", 0),
              0.25, 1e-5);
  EXPECT_DOUBLE_EQ(MoonsFrameJulianDay("2024.6", "1.4", "2", "0", 0), JulianDayFromDate(2025, 1, 2));
  EXPECT_TRUE(std::isfinite(MoonsFrameJulianDay("", "", "", "", 0)));
  EXPECT_TRUE(std::isfinite(MoonsFrameJulianDay("99999999", "-77777", "x", "", 0)));
}

TEST(MoonOrbits, PalettesOfScreenPrinterAndBlackAndWhite) {
  const MoonsPalette screen = MoonsPaletteFor(false, true, false);
  EXPECT_EQ(screen.planet, Colour::Rgb(255, 255, 0));
  EXPECT_EQ(screen.orbit, Colour::Rgb(0, 150, 150));
  EXPECT_EQ(screen.background, colours::Black);
  const MoonsPalette print = MoonsPaletteFor(true, false, true);
  EXPECT_EQ(print.orbit, Colour::Rgb(0, 50, 250));
  EXPECT_EQ(print.text, Colour::Rgb(250, 100, 0));
  EXPECT_FALSE(print.paintBackground);
  const MoonsPalette bw = MoonsPaletteFor(false, false, true);
  EXPECT_EQ(bw.orbit, colours::Black);
  EXPECT_EQ(bw.darkLimb, Colour::Rgb(180, 180, 180));
  EXPECT_EQ(bw.background, colours::White);
  EXPECT_TRUE(bw.paintBackground);
  EXPECT_FALSE(MoonsPaletteFor(true, true, false).paintBackground);
  EXPECT_EQ(MoonsPaletteFor(true, true, false).orbit, colours::Black);
}

// The star's offsets from the planet one day before, at and one day after the event.
TEST(MoonOrbits, StarTrackThroughTheOffsetsAndAcrossZeroHours) {
  const double plotDate = JulianDayFromDate(1989, 7, static_cast<float>(3 + 7.7 / 24));
  const double ra = 281.5858649 / kDeg, dec = -22.3921778 / kDeg;
  StarTrack t;
  ASSERT_TRUE(InitialisePlotObject(ra, dec, plotDate, 6, t));
  for (int d = -1; d <= 1; ++d) {
    double pra = 0, pdec = 0, dist = 0;
    ASSERT_TRUE(PlanetEphemeris(DynamicalTime(plotDate + d), 6, 1e-7f, 2, 0, pra, pdec, dist));
    EXPECT_NEAR(t.ra[0] + t.ra[1] * d + t.ra[2] * d * d, ra - pra, 1e-9) << d;
    EXPECT_NEAR(t.dec[0] + t.dec[1] * d + t.dec[2] * d * d, dec - pdec, 1e-9) << d;
  }
  // Saturn passed 28 Sgr that night: within a few arcseconds at the event's time.
  EXPECT_LT(std::hypot(t.ra[0] * std::cos(dec), t.dec[0]) * kArcsec, 30);

  // A planet just past 0h and a star just before it: the offset is small, not 2 pi.
  double jd = JulianDayFromDate(2022, 1, 1), pra = 1, pdec = 0, dist = 0;
  for (int i = 0; i < 800; ++i, jd += 1) {
    PlanetEphemeris(DynamicalTime(jd), 4, 1e-7f, 2, 0, pra, pdec, dist);
    if (pra < 0.02) break;
  }
  ASSERT_LT(pra, 0.02);  // Mars just past 0h
  ASSERT_TRUE(InitialisePlotObject(2 * M_PI - 0.01, pdec, jd, 4, t));
  EXPECT_NEAR(t.ra[0], -0.01 - pra, 1e-9);
  EXPECT_LT(std::fabs(t.ra[1]), 0.02);

  MoonsFrameRequest rq = Frame(4, jd);
  rq.starTrackSet = true;
  rq.track = t;
  rq.decStar = pdec;
  rq.plotDate = jd;
  RecordingCanvas cv(kW, kH);
  const MoonsFrameResult r = DrawMoonsFrame(cv, rq);
  ASSERT_TRUE(r.starDrawn);
  // Beside the planet, to its west (the right, east being on the left), not a turn away.
  EXPECT_GT(r.starX, r.cx);
  EXPECT_LT(r.starX - r.cx, 0.03 * r.orbitScale * kArcsec);
}

TEST_F(SatelliteTables, TheStarsTrackAndPlace) {
  const double plotDate = JulianDayFromDate(1989, 7, static_cast<float>(3 + 7.7 / 24));
  const double ra = 281.5858649 / kDeg, dec = -22.3921778 / kDeg;
  MoonsFrameRequest rq = Frame(6, plotDate + 0.5);
  rq.starTrackSet = true;
  ASSERT_TRUE(InitialisePlotObject(ra, dec, plotDate, 6, rq.track));
  rq.decStar = dec;
  rq.plotDate = plotDate;
  rq.labelMoons = true;
  {
    RecordingCanvas cv(kW, kH);
    const MoonsFrameResult r = DrawMoonsFrame(cv, rq);
    const auto track = cv.SegmentsIn(kColour.track);
    ASSERT_EQ(track.size(), 20u);
    for (const auto& s : track) EXPECT_EQ(s.style, LineStyle::Dot);
    // Half a day later the star stands clear of the disc, with its circle of the Earth's
    // size seen from Saturn and its label.
    ASSERT_TRUE(r.starDrawn);
    const double K = r.orbitScale * kArcsec;
    const double expectedX = r.cx - (rq.track.ra[0] + rq.track.ra[1] * 0.5 + rq.track.ra[2] * 0.25) * std::cos(dec) * K;
    EXPECT_NEAR(r.starX, expectedX, 0.5);
    bool parallax = false;
    for (const auto& c : cv.circles)
      if (c.pen == kColour.parallax && std::fabs(c.rx - r.orbitScale * 8.794 / r.planetDistance) < 1e-6) parallax = true;
    EXPECT_TRUE(parallax);
    EXPECT_NE(cv.FindText("Star"), nullptr);
  }
  {
    rq.jd = plotDate + 25;  // the track, but no star
    RecordingCanvas cv(kW, kH);
    EXPECT_FALSE(DrawMoonsFrame(cv, rq).starDrawn);
    EXPECT_EQ(cv.SegmentsIn(kColour.track).size(), 20u);
  }
  {
    rq.jd = plotDate;  // the star behind the disc at the event's time
    RecordingCanvas cv(kW, kH);
    EXPECT_FALSE(DrawMoonsFrame(cv, rq).starDrawn);
  }
}

// Every moon the drawing shows lies on its own orbit. With the mean elements alone the
// place and the orbit are the same ellipse, so this checks the drawing's geometry: the
// plane figure, Kepler's equation, the perspective of near and far orbit points.
TEST(MoonOrbits, EachMoonLiesOnItsOwnOrbit) {
  ASSERT_FALSE(OpenSatelliteTables(fs::path()));  // mean elements only
  const double dates[] = {JulianDayFromDate(1989, 7, 3.3f), JulianDayFromDate(2003, 1, 10.5f),
                          JulianDayFromDate(2015, 6, 1.1f), JulianDayFromDate(2024, 12, 19.9f),
                          JulianDayFromDate(2041, 3, 30.0f)};
  double worst = 0;
  for (int16_t planet : {5, 6, 7, 8})
    for (double jd : dates) {
      OrbitCanvas cv;
      const MoonsFrameResult r = DrawMoonsFrame(cv, Frame(planet, jd));
      ASSERT_EQ(static_cast<int>(r.moons.size()), cv.orbit + 1) << planet;
      for (size_t i = 0; i < r.moons.size(); ++i) {
        const DrawnMoon& m = r.moons[i];
        if (!m.visible) continue;  // behind the disc, where its orbit is hidden too
        double nearest = 1e9;
        for (size_t s = 0; s < cv.segments.size(); ++s)
          if (cv.groups[s] == static_cast<int>(i) && cv.segments[s].colour == kColour.orbit)
            nearest = std::min(nearest, testing::DistanceToSegment(m.x, m.y, cv.segments[s].x1, cv.segments[s].y1,
                                                                   cv.segments[s].x2, cv.segments[s].y2));
        worst = std::max(worst, nearest);
        EXPECT_LT(nearest, kPixel) << "planet " << planet << " moon " << m.number << " JD " << jd;
      }
    }
  std::cout << "largest distance of a moon from its orbit (mean elements): " << worst / kPixel << " pixel\n";
  ResetSatelliteTables();
}

TEST_F(SatelliteTables, GalileanMoonsAndTitanWhereTheComponentPutsThem) {
  const double dates[] = {JulianDayFromDate(1989, 7, 3.3f), JulianDayFromDate(2010, 9, 21.7f),
                          JulianDayFromDate(2024, 12, 19.9f)};
  double worst = 0;
  for (double jd : dates)
    for (int16_t planet : {5, 6}) {
      RecordingCanvas cv(kW, kH);
      const MoonsFrameResult r = DrawMoonsFrame(cv, Frame(planet, jd));
      const double K = r.orbitScale * kArcsec;
      const double tt = DynamicalTime(jd);
      double pra = 0, pdec = 0, dist = 0;
      ASSERT_TRUE(PlanetEphemeris(tt, planet, 0.0001f, 2, 0, pra, pdec, dist));
      for (const DrawnMoon& m : r.moons) {
        if (planet == 6 && m.number != 6) continue;  // Titan
        std::string name;
        int16_t diameter = 0;
        float dRA = 0, dDec = 0, f1 = 0, f2 = 0, mag = 0, f4 = 0;
        ASSERT_TRUE(SatelliteOffset(tt, -1, planet, m.number, name, diameter, dRA, dDec, f1, f2, mag, f4));
        const double sep = eraSeps(pra, pdec, pra + dRA, pdec + dDec);
        const double pa = eraPas(pra, pdec, pra + dRA, pdec + dDec);
        const double drawnSep = std::hypot(m.x - r.cx, m.y - r.cy) / K;
        const double drawnPA = std::atan2(-(m.x - r.cx), -(m.y - r.cy));
        EXPECT_NEAR(drawnSep * kArcsec, sep * kArcsec, 0.1) << name << " " << jd;
        EXPECT_NEAR(std::remainder(drawnPA - pa, 2 * M_PI) * sep * kArcsec, 0, 0.1) << name << " " << jd;
        worst = std::max({worst, std::fabs(drawnSep - sep) * kArcsec,
                          std::fabs(std::remainder(drawnPA - pa, 2 * M_PI) * sep * kArcsec)});
      }
    }
  std::cout << "largest difference of a drawn Galilean moon or Titan from the component: " << worst << " arcsec\n";
}

// With the tables the places come from the tables and the orbits from the mean elements:
// the main moons stand on their drawn orbits all the same (Hyperion, the least regular, is
// printed).
TEST_F(SatelliteTables, MoonsFromTheTablesOnTheMeanOrbits) {
  for (int16_t planet : {5, 6, 7, 8}) {
    double hyperion = 0;
    for (double jd = JulianDayFromDate(1990, 1, 1); jd < JulianDayFromDate(2050, 1, 1); jd += 1461.3) {
      OrbitCanvas cv;
      const MoonsFrameResult r = DrawMoonsFrame(cv, Frame(planet, jd));
      for (size_t i = 0; i < r.moons.size(); ++i) {
        if (!r.moons[i].visible) continue;
        double nearest = 1e9;
        for (size_t s = 0; s < cv.segments.size(); ++s)
          if (cv.groups[s] == static_cast<int>(i) && cv.segments[s].colour == kColour.orbit)
            nearest = std::min(nearest, testing::DistanceToSegment(r.moons[i].x, r.moons[i].y, cv.segments[s].x1,
                                                                   cv.segments[s].y1, cv.segments[s].x2,
                                                                   cv.segments[s].y2));
        if (planet == 6 && r.moons[i].number == 7) hyperion = std::max(hyperion, nearest);
        EXPECT_LT(nearest, kPixel) << "planet " << planet << " moon " << r.moons[i].number << " JD " << jd;
      }
    }
    if (planet == 6) std::cout << "Hyperion: up to " << hyperion / kPixel << " pixel from its mean orbit\n";
  }
}

TEST_F(SatelliteTables, MoonsHiddenBehindTheDiscAndTransits) {
  // Io through a day and a half of 2024 January: behind Jupiter, in front of it, clear.
  bool behind = false, transit = false;
  for (double jd = JulianDayFromDate(2024, 1, 1); jd < JulianDayFromDate(2024, 1, 2.8f); jd += 0.01) {
    RecordingCanvas cv(kW, kH);
    const MoonsFrameResult r = DrawMoonsFrame(cv, Frame(5, jd));
    ASSERT_EQ(r.moons.front().number, 1);
    SatellitePlace io;
    SatellitePosition(DynamicalTime(jd), 0, 5, 1, io);
    const double d = io.separation * r.orbitScale * kArcsec;
    const bool inside = d < r.planetRadius;
    EXPECT_EQ(r.moons.front().visible, !inside || io.front > 0) << jd;
    behind |= inside && io.front < 0;
    transit |= inside && io.front > 0;
    // The discs drawn are the visible moons.
    size_t discs = 0;
    for (const auto& c : cv.circles) discs += c.filled && c.fill == kColour.moon && c.rx == 30;
    size_t visible = 0;
    for (const DrawnMoon& m : r.moons) visible += m.visible;
    EXPECT_EQ(discs, visible);
  }
  EXPECT_TRUE(behind);
  EXPECT_TRUE(transit);
}

TEST_F(SatelliteTables, MoonsTheDrawingShowsAndNeverShows) {
  const double jd = JulianDayFromDate(2010, 9, 21.7f);
  auto numbers = [&](int16_t planet, bool majorOnly) {
    RecordingCanvas cv(kW, kH);
    std::vector<int> out;
    for (const DrawnMoon& m : DrawMoonsFrame(cv, Frame(planet, jd, majorOnly)).moons) out.push_back(m.number);
    return out;
  };
  EXPECT_EQ(numbers(5, true), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(numbers(6, true), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(numbers(6, false), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(numbers(8, true), (std::vector<int>{1}));
  EXPECT_EQ(numbers(7, true), (std::vector<int>{1, 2, 3, 4, 5}));
  const std::vector<int> jupiter = numbers(5, false);
  for (int never : {8, 9, 11, 12}) EXPECT_EQ(std::count(jupiter.begin(), jupiter.end(), never), 0);
  EXPECT_EQ(jupiter.size(), 12u);
  // Uranus's moons without a source are passed over.
  const std::vector<int> uranus = numbers(7, false);
  for (int none : {8, 12, 13, 14}) EXPECT_EQ(std::count(uranus.begin(), uranus.end(), none), 0);
  // The labels: the moon's number with a blank before it.
  MoonsFrameRequest rq = Frame(5, jd);
  rq.labelMoons = true;
  RecordingCanvas cv(kW, kH);
  DrawMoonsFrame(cv, rq);
  EXPECT_NE(cv.FindText(" 3"), nullptr);
}

// The rings and the equator in the planet's equator plane, hidden behind the disc; the
// flattened outline; the scale bar and the marks.
TEST_F(SatelliteTables, RingsHiddenBehindTheDisc) {
  for (int16_t planet : {5, 6, 7, 8}) {
    const double jd = JulianDayFromDate(1989, 7, 3.3f);
    RecordingCanvas cv(kW, kH);
    const MoonsFrameResult r = DrawMoonsFrame(cv, Frame(planet, jd));
    double ra, dec, dist;
    PlanetPhysical ph;
    PlanetEphemeris(DynamicalTime(jd), planet, 0.0001f, 2, -1, ra, dec, dist, ph);
    const double P = ph.poleAngle / kDeg, B = ph.earthLatitude / kDeg;
    // The equator shows its near half only: 45 of its 90 segments.
    EXPECT_EQ(cv.SegmentsIn(kColour.equator).size(), 45u) << planet;
    // No ring passes in front of the disc on its far side.
    for (const auto& s : cv.SegmentsIn(kColour.ring)) {
      const double mx = (s.x1 + s.x2) / 2 - r.cx, my = (s.y1 + s.y2) / 2 - r.cy;
      if (std::hypot(mx, my) > r.planetRadius * 0.99) continue;
      const double towardsPole = -mx * std::sin(P) - my * std::cos(P);
      EXPECT_LT(towardsPole * std::sin(B), 0) << planet;
    }
    // The outline: 120 segments, between the polar and the equatorial radius.
    const auto outline = cv.SegmentsIn(kColour.planet);
    ASSERT_EQ(outline.size(), 120u);
    for (const auto& s : outline) {
      const double d = std::hypot(s.x1 - r.cx, s.y1 - r.cy);
      EXPECT_LE(d, r.planetRadius * 1.0001);
      EXPECT_GE(d, r.planetRadius * (1 - FindMoonsPlanet(planet)->flattening) * 0.999);
    }
    // The scale bar: a fifth of the width, rounded down to a round number of arcseconds.
    bool bar = false;
    for (const auto& s : cv.SegmentsIn(kColour.text))
      if (s.y1 == 300 && s.y2 == 300) {
        bar = true;
        EXPECT_NEAR(s.x2 - s.x1, r.scaleBar.arcsec * r.orbitScale, 1e-6);
        EXPECT_EQ(s.width, 2);
      }
    EXPECT_TRUE(bar);
    EXPECT_NE(cv.FindText(r.scaleBar.label), nullptr);
    EXPECT_NE(cv.FindText("N"), nullptr);
    EXPECT_NE(cv.FindText("1989 Jul 03"), nullptr);
  }
}

// The planets drawn with their phase: the bright half of the limb about the bright
// limb's position angle, the terminator's middle R cos i from the centre, away from the
// bright limb for a gibbous disc and towards it for a crescent.
TEST_F(SatelliteTables, PhasesOfMarsVenusAndMercury) {
  struct Case {
    int16_t planet;
    double fromJD, minPhase, maxPhase;
  };
  for (const Case c : {Case{4, JulianDayFromDate(2020, 1, 1), 38, 45}, {2, JulianDayFromDate(2023, 7, 1), 115, 140},
                       {1, JulianDayFromDate(2024, 1, 1), 0, 180}}) {
    double jd = c.fromJD, ra, dec, dist;
    PlanetPhysical ph;
    for (int i = 0; i < 800; ++i, jd += 1) {
      PlanetEphemeris(DynamicalTime(jd), c.planet, 0.0001f, 2, -1, ra, dec, dist, ph);
      if (ph.phaseAngle >= c.minPhase && ph.phaseAngle <= c.maxPhase) break;
    }
    ASSERT_TRUE(ph.phaseAngle >= c.minPhase && ph.phaseAngle <= c.maxPhase) << c.planet;
    RecordingCanvas cv(kW, kH);
    const MoonsFrameResult r = DrawMoonsFrame(cv, Frame(c.planet, jd));
    EXPECT_TRUE(cv.SegmentsIn(kColour.equator).empty());
    EXPECT_TRUE(cv.SegmentsIn(kColour.ring).empty());
    const double R = r.planetRadius, chi = ph.brightLimbAngle / kDeg, i = ph.phaseAngle / kDeg;
    auto at = [&](double pa, double d) { return std::pair{r.cx - d * std::sin(pa), r.cy - d * std::cos(pa)}; };
    auto near = [&](const std::vector<RecordingCanvas::Segment>& segs, std::pair<double, double> p) {
      double best = 1e9;
      for (const auto& s : segs) best = std::min(best, testing::DistanceToSegment(p.first, p.second, s.x1, s.y1, s.x2, s.y2));
      return best;
    };
    const auto bright = cv.SegmentsIn(kColour.planet), dark = cv.SegmentsIn(kColour.darkLimb);
    EXPECT_LT(near(bright, at(chi, R)), 2) << c.planet;
    EXPECT_LT(near(dark, at(chi + M_PI, R)), 2) << c.planet;
    EXPECT_GT(near(dark, at(chi, R)), R / 2) << c.planet;
    // The terminator's middle.
    EXPECT_LT(near(bright, at(chi + M_PI, R * std::cos(i))), 2) << c.planet;
  }
}

// Every text of an animation's frames lies whole inside the picture: Jupiter's moons and
// Saturn's star labelled at magnifications that take them to the edges and beyond, on the
// window's picture and on a narrow one. A moon the picture shows well inside keeps its
// number; the date and the scale stay.
TEST_F(SatelliteTables, EveryLabelOfEveryFrameLiesWholeInsideThePicture) {
  const double plotDate = JulianDayFromDate(1989, 7, static_cast<float>(3 + 7.7 / 24));
  const double ra = 281.5858649 / kDeg, dec = -22.3921778 / kDeg;
  int labelled = 0, cut = 0;
  for (const double width : {kW, 2400.0})
    for (const int16_t planet : {int16_t{5}, int16_t{6}})
      for (const float slider : {51.0f, 80.0f, 100.0f})
        for (int frame = 0; frame < 40; ++frame) {
          MoonsFrameRequest rq = Frame(planet, plotDate + 0.4 * frame);
          rq.magnification = slider / 20;
          rq.labelMoons = true;
          if (planet == 6) {
            rq.starTrackSet = InitialisePlotObject(ra, dec, plotDate, 6, rq.track);
            rq.decStar = dec;
            rq.plotDate = plotDate;
          }
          RecordingCanvas cv(width, kH);
          const MoonsFrameResult r = DrawMoonsFrame(cv, rq);
          for (const auto& t : cv.texts)
            ASSERT_TRUE(t.x >= 0 && t.y >= 0 && t.x + t.width <= width && t.y + t.height <= kH)
                << "\"" << t.text << "\" at " << t.x << ", " << t.y << " (" << t.width << " x " << t.height
                << ") in " << width << " x " << kH << ", planet " << planet << ", frame " << frame;
          ASSERT_NE(cv.FindText(r.dateText), nullptr);
          ASSERT_NE(cv.FindText(r.scaleBar.label), nullptr);
          for (const DrawnMoon& m : r.moons) {
            if (!m.visible) continue;
            const std::string label = " " + std::to_string(m.number);
            bool found = false;
            for (const auto& t : cv.texts) found = found || (t.text == label && t.x == m.x && t.y == m.y);
            const bool wellInside = m.x >= 0 && m.y >= 0 && m.x + 600 <= width && m.y + 600 <= kH;
            if (wellInside) {
              EXPECT_TRUE(found) << label << " at " << m.x << ", " << m.y;
            }
            labelled += found;
            cut += !found;
          }
        }
  EXPECT_GT(labelled, 100);
  EXPECT_GT(cut, 10);  // the magnifications take moons to the edges
}

}  // namespace
}  // namespace tarven
