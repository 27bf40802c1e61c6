// The reduction of report lines to chords: a synthetic occultation worked out from first
// principles (sites on the WGS84 ellipsoid, sidereal time, precession, the object's
// motion) must come out with its chord ends on the shadow's outline; then the rules of
// the reduction: the reference point, plot codes, the kinds of lines, the box, the
// defaults written back, the title, and the orientation and distances for the sort.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/text.h"
#include "observations/observation_line.h"
#include "observations/record_boxes.h"
#include "observations/report_text.h"
#include "reduction/chord_reduction.h"
#include "reduction/ellipse_fit.h"
#include "reduction/fit_controls.h"
#include "synthetic_event.h"
#include "synthetic_fields.h"

using namespace tarven;
using synthetic::kKm;

namespace {

// The window's fields of the synthetic event, for (433) Eros.
EventFields ErosFieldsOf(const synthetic::Event& ev) {
  EventFields e = synthetic::FieldsOf(ev);
  e.AsteroidNo = "  433";
  e.Asteroid = "Eros ";
  return e;
}

using Synthetic = synthetic::Report;

Synthetic MakeSynthetic(double pa, double shift = 0) { return synthetic::MakeReport(pa, shift); }

}  // namespace

TEST(ChordReduction, ChordEndsOfASyntheticEventLieOnTheShadowOutline) {
  for (double pa : {35.0, -70.0, 90.0}) {
    SCOPED_TRACE("position angle " + std::to_string(pa));
    const Synthetic s = MakeSynthetic(pa, 2.5);
    ASSERT_GE(s.chords, 6);
    ASSERT_GE(s.misses, 1);
    EventFields e = ErosFieldsOf(s.ev);
    ReductionReference ref;
    const ChordReduction r = InitialPlot(e, "", "", s.lines, CivilDate{2024, 1, 1}, ref);
    ASSERT_EQ(r.size(), s.lines.size());
    EXPECT_EQ(r.NumberOfChords, s.chords);
    EXPECT_NEAR(r.T0, s.written[0][0], 2e-6);

    double cx, cy;
    synthetic::PlotToShadow(s, r.T0, cx, cy);
    double worst = 0;
    for (size_t i = 0; i < s.lines.size(); ++i) {
      for (int k = 0; k < 2; ++k) {
        if (s.written[i][k] < 0) {
          EXPECT_FALSE(r.HasPoint(i, k));
          continue;
        }
        ASSERT_TRUE(r.HasPoint(i, k));
        const double east = r.ChordX[i][k] + cx, north = -r.ChordY[i][k] + cy;
        // On the outline ...
        const double off = s.ev.OffOutline(east, north);
        worst = std::max(worst, std::fabs(off));
        EXPECT_LT(std::fabs(off), 0.1) << "line " << i << " slot " << k;
        // ... where the model puts the site at the written time.
        double me, mn;
        s.ev.Relative(s.sites[i], s.written[i][k], me, mn);
        EXPECT_NEAR(east, me, 0.05);
        EXPECT_NEAR(north, mn, 0.05);
        EXPECT_NEAR(r.EventTime[i][k], s.written[i][k], 2e-6);
        EXPECT_NEAR(r.EventTime[i][k + 2], s.written[i][k] + (k == 0 ? -2.0 : 2.0) / 60, 2e-6);
        // The path point gives the site's motion relative to the shadow: (point - path) / 60
        // over two minutes.
        double pe, pn;
        s.ev.Relative(s.sites[i], s.written[i][k] + (k == 0 ? -2.0 : 2.0) / 60, pe, pn);
        EXPECT_NEAR(r.MotionX[i][k], (me - pe) / 60, 0.02);
        EXPECT_NEAR(-r.MotionY[i][k], (mn - pn) / 60, 0.02);
      }
    }
    RecordProperty("worst_off_outline_km_pa" + std::to_string(static_cast<int>(pa)), std::to_string(worst));

    // The geocentric place of the shadow centre at T0 follows from the box centre.
    const double centreX = -cx, centreY = cy;  // the shadow centre in plot coordinates
    const double offX = r.CentreX - centreX, offY = r.CentreY - centreY;
    double xs, ys;
    s.ev.Shadow(r.T0, xs, ys);
    EXPECT_NEAR(r.PlotGeocentricX - offX, xs * kKm, 0.1);
    EXPECT_NEAR(r.PlotGeocentricY + offY, ys * kKm, 0.1);
    EXPECT_FLOAT_EQ(r.PlotGeocentricT, r.T0);
  }
}

TEST(ChordReduction, FittingTheReducedChordsRecoversTheShadow) {
  const Synthetic s = MakeSynthetic(35.0);
  EventFields e = ErosFieldsOf(s.ev);
  ReductionReference ref;
  const ChordReduction r = InitialPlot(e, "", "", s.lines, CivilDate{2024, 1, 1}, ref);
  FitStepInput in;
  in.parallax = e.Parallax;
  in.fit.IncludeMiss = false;
  for (int step = 0; step < 200; ++step) {
    const FitStep st = GetVariations(in, r, s.lines);
    ASSERT_TRUE(st.stepped);
    bool still = false;
    for (double c : st.correction) still = still || std::fabs(c) >= 0.05;
    if (!still) break;
    ApplyCorrections(in.fit, st.adjustTexts);
  }
  EXPECT_NEAR(Val(in.fit.Major), 2 * s.ev.a, 0.15);
  EXPECT_NEAR(Val(in.fit.Minor), 2 * s.ev.b, 0.15);
  EXPECT_NEAR(Val(in.fit.PA), s.ev.pa, 0.2);
  // The fitted centre's geocentric place (as the plot writes it back) is the shadow's.
  double xs, ys;
  s.ev.Shadow(r.T0, xs, ys);
  EXPECT_NEAR(r.PlotGeocentricX - Val(in.fit.X), xs * kKm, 0.1);
  EXPECT_NEAR(r.PlotGeocentricY + Val(in.fit.Y), ys * kKm, 0.1);
}

// ---- Rules of the reduction on small hand-made reports -------------------------------

namespace {

const synthetic::SiteDms kSite{145, 0, 0.0, 37, 30, 0.0, true, 100};
const synthetic::SiteDms kSite2{145, 20, 0.0, 37, 30, 0.0, true, 100};

std::string Line(int number, double tD, double tR, char dFlag = 'D', char plotCode = ' ',
                 const synthetic::SiteDms& site = kSite) {
  return synthetic::ReportLine(number, "Observer " + std::to_string(number), site, tD, tR, dFlag, plotCode);
}

ChordReduction Reduce(const std::vector<std::string>& lines, ReductionReference* reference = nullptr) {
  synthetic::Event ev;
  ev.Prepare();
  EventFields e = ErosFieldsOf(ev);
  ReductionReference local;
  return InitialPlot(e, "", "", lines, CivilDate{2024, 1, 1}, reference ? *reference : local);
}

}  // namespace

TEST(ChordReduction, AnEmptyReportHasNoBox) {
  const ChordReduction r = Reduce({});
  EXPECT_EQ(r.size(), 0u);
  EXPECT_EQ(r.NumberOfChords, 0);
  EXPECT_TRUE(r.Observers.empty());
  EXPECT_EQ(r.CentreX, 0);
  EXPECT_EQ(r.CentreY, 0);
  EXPECT_EQ(r.HalfExtent, -20000);
  EXPECT_EQ(r.PlotGeocentricT, 0);
}

TEST(ChordReduction, PlotCodesAndKindsOfLines) {
  struct Case {
    const char* what;
    char dFlag, plotCode;
    bool tD, tR;
    bool hasD, hasR;
    const char* prefix;  // nullptr: not listed
    int chords;
  } cases[] = {
      {"plain", 'D', ' ', true, true, true, true, "    ", 1},
      {"D only", 'D', 'y', true, true, true, false, "    ", 1},
      {"R only", 'D', 'z', true, true, false, true, "    ", 1},
      {"none", 'D', 'x', true, true, false, false, nullptr, 0},
      {"no R time", 'D', ' ', true, false, true, false, "    ", 1},
      {"miss", 'M', ' ', false, false, false, false, "(M) ", 0},
      {"miss with times", 'M', ' ', true, true, true, true, "(M) ", 0},
      {"not seen", 'C', ' ', true, true, true, true, "(C) ", 0},
      {"predicted", 'P', ' ', true, false, true, false, "(P) ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string L = Line(7, c.tD ? 12.0 : -1, c.tR ? 12.01 : -1, c.dFlag, c.plotCode);
    const ChordReduction r = Reduce({L});
    EXPECT_EQ(r.HasPoint(0, kSlotD), c.hasD);
    EXPECT_EQ(r.HasPoint(0, kSlotR), c.hasR);
    EXPECT_EQ(r.HasPoint(0, kSlotBeforeD), c.hasD);
    EXPECT_EQ(r.HasPoint(0, kSlotAfterR), c.hasR);
    EXPECT_EQ(r.EventTime[0][kSlotD] != 0, c.hasD);
    EXPECT_EQ(r.MotionX[0][1] != 0, c.hasR);
    EXPECT_EQ(r.CloudFlag[0][0], c.dFlag == 'C');
    EXPECT_EQ(r.CloudFlag[0][1], c.dFlag == 'C');
    EXPECT_EQ(r.PredictedFlag[0][1], c.dFlag == 'P');
    EXPECT_EQ(r.ObserverNumber[0], "7");
    EXPECT_EQ(r.NumberOfChords, c.chords);
    if (c.prefix) {
      ASSERT_EQ(r.Observers.size(), 1u);
      EXPECT_EQ(r.Observers[0], "  7" + std::string(c.prefix) + L.substr(3, 37));
    } else {
      EXPECT_TRUE(r.Observers.empty());
    }
  }
}

// What the record window says of a D or R time read from a file (whole, empty, or named as
// neither with what the reduction reads it as) is what the reduction does with it: every
// time the reduction takes a point from is whole or named with its reading, every time
// named as read gives that point, and every time the window takes as empty or as read as
// no time gives none. A time of "." alone in each field was once taken for empty while the
// reduction put its point at 0h 0m 0s.
TEST(ChordReduction, TheRecordWindowSaysOfATimeWhatTheReductionDoesWithIt) {
  const char* hours[] = {" 3", "  ", " .", ". ", "\t ", " 0"};
  const char* minutes[] = {" 0", "  ", " .", "\t ", "30"};
  const char* seconds[] = {"39.99", "     ", "  .  ", "   . ", "\t    ", " 0.0 "};
  for (const char plotCode : {' ', 'x', 'y', 'z'})
    for (const bool d : {true, false})
      for (const char* h : hours)
        for (const char* m : minutes)
          for (const char* sec : seconds) {
            const std::string time = std::string(h) + m + sec;
            SCOPED_TRACE(std::string(d ? "D" : "R") + " time \"" + time + "\", plot code \"" + plotCode + "\"");
            std::string L = Line(2, 12.0, 12.01, 'D', plotCode);
            L.replace(d ? 74 : 93, 9, time);
            const ChordReduction r = Reduce({Line(1, 12.0, 12.01), L});
            const int slot = d ? kSlotD : kSlotR;
            const bool point = r.HasPoint(1, slot);
            const std::string notice = PartialTimesNotice({L});
            bool named = false;
            for (const PartialLineTime& t : PartialTimesOf(L)) named = named || t.event == (d ? 'D' : 'R');
            const bool whole = !named && !PartialTimeGap(h, m, sec) && !HoldsPointAlone(h) && !Trim(h).empty();
            if (point) {
              EXPECT_TRUE(whole || named);
              const double read = Val(h) + Val(m) / 60.0 + Val(sec) / 3600.0;
              EXPECT_NEAR(r.EventTime[1][slot], read, 1e-6);
              if (named) {
                EXPECT_NE(notice.find("the reduction reads it as " + NumberText(Val(h)) + "h " + NumberText(Val(m)) +
                                      "m " + NumberText(Val(sec)) + "s."),
                          std::string::npos)
                    << notice;
              }
            } else if (named) {
              EXPECT_TRUE(notice.find("the reduction reads it as no time.") != std::string::npos ||
                          notice.find("the reduction takes no point from it (plot code") != std::string::npos)
                  << notice;
            } else {
              EXPECT_TRUE(!whole || plotCode == 'x' || plotCode == (d ? 'z' : 'y'));
            }
          }
}

TEST(ChordReduction, TheBoxLeavesOutNotSeenAndPredictedLines) {
  // Two chords; a not-seen and a predicted line far away do not widen the box.
  const std::vector<std::string> lines = {Line(1, 12.0, 12.005), Line(2, 12.001, 12.006, 'D', ' ', kSite2),
                                          Line(3, 12.1, 12.2, 'C'), Line(4, 12.3, -1, 'P')};
  const ChordReduction r = Reduce(lines);
  float minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k) {
      minX = std::min(minX, r.ChordX[i][k]);
      maxX = std::max(maxX, r.ChordX[i][k]);
      minY = std::min(minY, r.ChordY[i][k]);
      maxY = std::max(maxY, r.ChordY[i][k]);
    }
  EXPECT_FLOAT_EQ(r.CentreX, (minX + maxX) / 2);
  EXPECT_FLOAT_EQ(r.CentreY, (minY + maxY) / 2);
  EXPECT_FLOAT_EQ(r.HalfExtent, std::max(maxX - minX, maxY - minY) / 2);
  EXPECT_TRUE(r.HasPoint(2, kSlotD) && r.HasPoint(3, kSlotD));  // reduced all the same
  EXPECT_GT(std::fabs(r.ChordX[3][0] - r.CentreX), r.HalfExtent);

  // A single point, or all at one place: no extent.
  EXPECT_EQ(Reduce({Line(1, 12.0, -1)}).HalfExtent, 0);
  EXPECT_EQ(Reduce({Line(1, 12.0, 12.0, 'M')}).HalfExtent, 0);
  // Only not-seen and predicted points: the box stays empty.
  EXPECT_EQ(Reduce({Line(1, 12.0, 12.1, 'C'), Line(2, 12.0, -1, 'P')}).HalfExtent, -20000);
}

TEST(ChordReduction, ReferencePointAndTime) {
  // The first line's D point is the reference: at (0, 0) at T0.
  ChordReduction r = Reduce({Line(1, 12.0, 12.01), Line(2, 12.002, 12.008, 'D', ' ', kSite2)});
  EXPECT_FLOAT_EQ(r.T0, 12.0f);
  EXPECT_NEAR(r.ChordX[0][0], 0, 1e-3);
  EXPECT_NEAR(r.ChordY[0][0], 0, 1e-3);

  // Without a D point the first line's R point is the reference (at 0, 0 but for the
  // second-order motion of its time, 0.01 h after the mid-time: about 0.004 km).
  r = Reduce({Line(1, -1, 12.01), Line(2, 12.002, 12.008, 'D', ' ', kSite2)});
  EXPECT_NEAR(r.T0, 12.01, 1e-5);
  EXPECT_NEAR(r.ChordX[0][1], 0, 0.01);
  EXPECT_NEAR(r.ChordY[0][1], 0, 0.01);

  // A first line with no point but a time text: no reference is taken; the previous one
  // stays.
  ReductionReference ref{0.25f, -0.5f};
  r = Reduce({Line(1, 12.0, 12.01, 'D', 'x'), Line(2, 12.002, 12.008, 'D', ' ', kSite2)}, &ref);
  EXPECT_FLOAT_EQ(ref.RefX, 0.25f);
  EXPECT_FLOAT_EQ(ref.RefY, -0.5f);
  EXPECT_FLOAT_EQ(r.T0, 12.0f);
  // A first line without any time: the next line's D point is the reference.
  r = Reduce({Line(1, -1, -1, 'M'), Line(2, 12.002, 12.008, 'D', ' ', kSite2)}, &ref);
  EXPECT_NEAR(r.T0, 12.002, 1e-5);
  EXPECT_NEAR(r.ChordX[1][0], 0, 1e-3);
  EXPECT_NE(ref.RefX, 0.25f);
}

TEST(ChordReduction, DefaultsAreWrittenBackAndTheTitleNamesTheObject) {
  synthetic::Event ev;
  ev.Prepare();
  struct Case {
    const char *parallax, *year, *month, *day;
    const char *wantParallax, *wantYear, *wantMonth, *wantDay;
  } cases[] = {
      {"0", "2023", "7", "5", "8.794", "2023", "7", "5"},
      {"abc", "0", "13", "32", "8.794", "2024", "2", "29"},
      {"4.1", " 2023", "0", "0", "4.1", " 2023", "2", "29"},
      {"8.794", "9e99", "7", "5", "8.794", "2024", "7", "5"},  // no year a date can have
  };
  for (const Case& c : cases) {
    EventFields e = ErosFieldsOf(ev);
    e.Parallax = c.parallax;
    e.Year = c.year;
    e.Month = c.month;
    e.Day = c.day;
    ReductionReference ref;
    InitialPlot(e, "", "", {}, CivilDate{2024, 2, 29}, ref);
    EXPECT_EQ(e.Parallax, c.wantParallax);
    EXPECT_EQ(e.Year, c.wantYear);
    EXPECT_EQ(e.Month, c.wantMonth);
    EXPECT_EQ(e.Day, c.wantDay);
  }
  EventFields e = ErosFieldsOf(ev);
  ReductionReference ref;
  EXPECT_EQ(InitialPlot(e, "", "", {}, CivilDate{}, ref).PlotTitle, "(433) Eros   2023 Jul 5   ");
  e.IsPlanet = true;
  EXPECT_EQ(InitialPlot(e, " Jupiter ", "Io  ", {}, CivilDate{}, ref).PlotTitle, "Jupiter / Io   2023 Jul 5   ");
  EXPECT_EQ(InitialPlot(e, "Saturn", "  ", {}, CivilDate{}, ref).PlotTitle, "Saturn   2023 Jul 5   ");
}

TEST(ChordReduction, SecondStarEventsAndLongReports) {
  std::string L = Line(1, 12.0, 12.01);
  EXPECT_FALSE(Reduce({L}).MultipleStar);
  L[102] = 'r';
  EXPECT_TRUE(Reduce({Line(2, 12.0, 12.01), L}).MultipleStar);
  // Lines beyond the 901 the reduction holds are left out, not lost from the report.
  std::vector<std::string> many(905, Line(1, 12.0, 12.01));
  const ChordReduction r = Reduce(many);
  EXPECT_EQ(r.size(), kReductionLines);
  EXPECT_EQ(r.LinesLeftOut, 4u);
}

// ---- Orientation and cross-track distances ------------------------------------------

namespace {

// A reduction of hand-placed tracks: each line's D and R points (and path points on the
// same track).
ChordReduction Tracks(const std::vector<std::array<float, 4>>& dr, float centreX, float centreY) {
  ChordReduction r;
  for (const auto& t : dr) {
    const float dx = t[2] - t[0], dy = t[3] - t[1];
    r.ChordX.push_back({t[0], t[2], t[0] - dx, t[2] + dx});
    r.ChordY.push_back({t[1], t[3], t[1] - dy, t[3] + dy});
    r.CloudFlag.push_back({false, false});
    r.PredictedFlag.push_back({false, false});
  }
  r.CentreX = centreX;
  r.CentreY = centreY;
  return r;
}

}  // namespace

TEST(ChordReduction, OrientationAndDistancesFollowTheFirstChord) {
  // Chords running mostly along X: north-south ordering by the Y where each track meets
  // X = CentreX. Line 1 from (-50, 10) to (50, 30): at X = 5 its Y is 21, offset 21 - 2.
  ChordReduction r = Tracks({{-50, 10, 50, 30}, {-40, -20, 60, -20}, {0, 0, 1, 80}}, 5, 2);
  bool northSouth = false;
  std::vector<float> d;
  ChordDistances(r, northSouth, d);
  EXPECT_TRUE(northSouth);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_NEAR(d[0], 19.0, 1e-4);
  EXPECT_NEAR(d[1], -22.0, 1e-4);
  EXPECT_NEAR(d[2], (400 - 2), 1e-3);  // the steeper later chord does not change the orientation

  // A first chord steeper than 45 degrees: east-west ordering by X at Y = CentreY.
  r = Tracks({{10, -50, 20, 50}, {-30, -40, -30, 40}}, 0, 0);
  ChordDistances(r, northSouth, d);
  EXPECT_FALSE(northSouth);
  EXPECT_NEAR(d[0], 15.0, 1e-4);
  EXPECT_NEAR(d[1], -30.0, 1e-4);
}

TEST(ChordReduction, DistancesStayFiniteWhereATrackGivesNoCrossing) {
  // North-south ordering; line 1's track runs along Y (equal X everywhere), line 2's site
  // does not move (its path points coincide with its points), line 3 has no point.
  ChordReduction r = Tracks({{-50, 0, 50, 0}, {7, -10, 7, 10}, {3, 4, 3, 4}}, 0, 0);
  r.ChordX.push_back({kNoPoint, kNoPoint, kNoPoint, kNoPoint});
  r.ChordY.push_back({kNoPoint, kNoPoint, kNoPoint, kNoPoint});
  r.CloudFlag.push_back({false, false});
  r.PredictedFlag.push_back({false, false});
  bool northSouth;
  std::vector<float> d = {0, 0, 0, 42};
  ChordDistances(r, northSouth, d);
  EXPECT_TRUE(northSouth);
  for (float v : d) EXPECT_TRUE(std::isfinite(v));
  EXPECT_FLOAT_EQ(d[1], -10);  // the offset of the line's D point itself
  EXPECT_FLOAT_EQ(d[2], 4);
  EXPECT_FLOAT_EQ(d[3], 42);  // no point: the entry stays

  // East-west ordering with a chord along X: its crossing at Y = CentreY is undefined.
  r = Tracks({{0, -50, 1, 50}, {-20, 5, 20, 5}}, 0, 0);
  ChordDistances(r, northSouth, d);
  EXPECT_FALSE(northSouth);
  EXPECT_TRUE(std::isfinite(d[1]));
  EXPECT_FLOAT_EQ(d[1], -20);
}
