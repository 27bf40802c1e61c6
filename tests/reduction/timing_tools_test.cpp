// Timing tools measured on a synthetic circular shadow worked out from first principles:
// a chord whose times are half a second early, the closest time of a miss, the O-C of
// predicted points, the correction written back into a line, and the texts (no value
// loses its sign or digits to a narrow field).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/text.h"
#include "reduction/chord_reduction.h"
#include "reduction/timing_tools.h"
#include "synthetic_event.h"
#include "synthetic_fields.h"

namespace tarven {
namespace {

using synthetic::FieldsOf;

// A circle of 50 km radius over sites spread across its track.
struct Circle {
  synthetic::Report s = synthetic::MakeReport(0, 0, 50, 50);
  ChordReduction r;
  FittedCentre centre;

  // Reduces the lines; the fitted centre is the shadow's true centre.
  void Reduce() {
    EventFields e = FieldsOf(s.ev);
    ReductionReference ref;
    r = InitialPlot(e, "", "", s.lines, CivilDate{2024, 1, 1}, ref);
    double cx, cy;
    synthetic::PlotToShadow(s, r.T0, cx, cy);
    centre.OffsetX = static_cast<float>(r.CentreX + cx);
    centre.OffsetY = static_cast<float>(r.CentreY - cy);
  }
  std::vector<size_t> Chords() const {
    std::vector<size_t> out;
    for (size_t i = 0; i < s.lines.size(); ++i)
      if (s.written[i][0] >= 0) out.push_back(i);
    return out;
  }
  std::vector<size_t> Misses() const {
    std::vector<size_t> out;
    for (size_t i = 0; i < s.lines.size(); ++i)
      if (s.written[i][0] < 0) out.push_back(i);
    return out;
  }
  // A line at site i with the given times and flag, appended.
  size_t Add(size_t site, double tD, double tR, char flag, char plotCode = ' ') {
    s.lines.push_back(synthetic::ReportLine(static_cast<int>(s.lines.size() + 1), "Extra", s.sites[site], tD, tR, flag,
                                            plotCode));
    return s.lines.size() - 1;
  }
};

TEST(TimingTools, AChordReportedHalfASecondEarlyNeedsHalfASecond) {
  Circle c;
  const std::vector<size_t> chords = c.Chords();
  ASSERT_GE(chords.size(), 5u);
  const size_t early = chords[2];
  const auto& w = c.s.written[early];
  c.s.lines[early] = synthetic::ReportLine(static_cast<int>(early + 1), "Early", c.s.sites[early], w[0] - 0.5 / 3600,
                                           w[1] - 0.5 / 3600);
  // Lines that are no timings of a chord, with two different times: left out.
  const size_t miss = c.Misses().front();
  c.Add(miss, c.s.ev.tm, c.s.ev.tm + 0.01, 'M');
  c.Add(miss, c.s.ev.tm, c.s.ev.tm + 0.01, 'C');
  c.Add(miss, c.s.ev.tm, c.s.ev.tm + 0.01, 'P');
  c.Reduce();
  const TimeBaseOffsets offsets = GetOffsets(c.r, c.s.lines, c.centre);
  ASSERT_EQ(offsets.items.size(), chords.size());
  double sum = 0, others = 0;
  for (const TimeBaseOffset& o : offsets.items) {
    sum += o.offset;
    if (o.line != early) others = o.offset;
  }
  EXPECT_NEAR(sum, 0, 1e-9);  // the mean is taken off
  for (const TimeBaseOffset& o : offsets.items) {
    SCOPED_TRACE(o.line);
    EXPECT_EQ(o.label, c.s.lines[o.line].substr(0, 40));
    // Relative to the other chords, which all agree, the early one needs +0.5 s.
    EXPECT_NEAR(o.offset - others, o.line == early ? 0.5 : 0.0, 0.01);
  }
  // Whatever the fitted centre, the chords differ by the same half second.
  const TimeBaseOffsets moved = GetOffsets(c.r, c.s.lines, FittedCentre{c.centre.OffsetX + 3, c.centre.OffsetY - 2});
  for (size_t k = 0; k < moved.items.size(); ++k)
    EXPECT_NEAR(moved.items[k].offset, offsets.items[k].offset, 0.01);

  const std::string text = TimeOffsetText(offsets);
  EXPECT_EQ(text.find("The following time offsets may be used to detect errors in the time base used by observers."
                      "\r\n\r\nThey must be used with GREAT CAUTION.  A time difference"),
            0u);
  for (const TimeBaseOffset& o : offsets.items)
    EXPECT_NE(text.find("\r\n" + o.label + RightField(FormatFixed(o.offset, 2), 7)), std::string::npos);
}

TEST(TimingTools, ClosestTimeOfAMissAndItsCorrection) {
  Circle c;
  const size_t site = c.Misses().back();
  double distance;
  const double closest = c.s.ev.ClosestApproach(c.s.sites[site], c.s.ev.tm - 0.2, c.s.ev.tm + 0.2, distance);
  ASSERT_GT(distance, 50);  // a real miss
  // The observer reported a watch that stopped 20 s after the closest approach.
  int h, m;
  double sec, written;
  synthetic::SplitTime(closest + 20.0 / 3600, h, m, sec, written);
  c.s.lines[site] = synthetic::ReportLine(static_cast<int>(site + 1), "Miss", c.s.sites[site], written, written, 'M');
  // A "not seen" line without a D point is not listed.
  c.Add(site, -1, -1, 'C');
  c.Reduce();
  const std::vector<ClosestTime> times = GetClosestTimes(c.r, c.s.lines, c.centre);
  ASSERT_EQ(times.size(), 1u);
  EXPECT_EQ(times[0].line, site);
  EXPECT_EQ(times[0].listed, c.s.lines[site]);
  EXPECT_NEAR(times[0].offset, (closest - written) * 3600, 0.1);
  EXPECT_EQ(times[0].item, c.s.lines[site].substr(0, 3) + RightField(FormatFixed(times[0].offset, 1), 7) + "  ");

  std::string why;
  const auto corrected = CorrectedLine(c.s.lines[site], times[0].offset, &why);
  ASSERT_TRUE(corrected) << why;
  ASSERT_EQ(corrected->size(), 149u);
  const double tD = Val(corrected->substr(74, 2)) + Val(corrected->substr(76, 2)) / 60 + Val(corrected->substr(78, 5)) / 3600;
  EXPECT_NEAR(tD, closest, 0.06 / 3600);
  EXPECT_EQ(corrected->substr(93, 9), corrected->substr(74, 9));  // D = R
  std::string rest = *corrected, before = c.s.lines[site];
  rest.replace(74, 9, 9, '-').replace(93, 9, 9, '-');
  before.replace(74, 9, 9, '-').replace(93, 9, 9, '-');
  EXPECT_EQ(rest, before);
}

TEST(TimingTools, CorrectionsOfTheTimeFields) {
  std::string line(149, ' ');
  line.replace(0, 3, "  7");
  line.replace(74, 10, " 0 0 12.3M");
  line.replace(93, 9, " 0 0 20.0");
  line.replace(114, 5, "  1.5");
  struct Case {
    double offset;
    const char* field;  // columns 75-83, and 94-102 alike; empty: refused
  } cases[] = {
      {0, " 00012.3 "},
      {50.04, " 00102.3 "},     // into the next minute, to 0.1 s
      {-12.2, " 00000.1 "},
      {-12.4, ""},              // before 0h UT of the date
      {3600 * 23.9, "235412.3 "},
      {3600 * 120.0, ""},       // beyond the two-digit hours
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    std::string why;
    const auto out = CorrectedLine(line, c.offset, &why);
    if (std::string(c.field).empty()) {
      EXPECT_FALSE(out);
      EXPECT_FALSE(why.empty());
      continue;
    }
    ASSERT_TRUE(out) << why;
    EXPECT_EQ(out->substr(74, 9), c.field);
    EXPECT_EQ(out->substr(93, 9), c.field);
    EXPECT_EQ((*out)[83], 'M');  // the flags stay
    EXPECT_EQ(out->substr(114, 5), "  1.5");  // the time shift stays
  }
}

TEST(TimingTools, OffsetsOfPredictedPoints) {
  Circle c;
  const std::vector<size_t> misses = c.Misses();
  ASSERT_GE(misses.size(), 2u);
  struct Expected {
    size_t line;
    double dT, dist;
  };
  std::vector<Expected> expected;
  for (size_t site : {misses.front(), misses.back()}) {
    double distance;
    const double closest = c.s.ev.ClosestApproach(c.s.sites[site], c.s.ev.tm - 0.2, c.s.ev.tm + 0.2, distance);
    int h, m;
    double sec, tP;
    synthetic::SplitTime(closest - 30.0 / 3600, h, m, sec, tP);
    const size_t line = c.Add(site, tP, -1, 'P');
    // The side of the track: the model's place of the site at its closest approach and
    // its motion relative to the shadow, east and north.
    double e, n, e2, n2;
    c.s.ev.Relative(c.s.sites[site], closest, e, n);
    c.s.ev.Relative(c.s.sites[site], closest + 1.0 / 3600, e2, n2);
    const double de = e2 - e, dn = n2 - n;
    expected.push_back({line, (closest - tP) * 3600, (n * de - e * dn) / std::hypot(de, dn)});
    EXPECT_NEAR(std::fabs(expected.back().dist), distance, 1e-6);
  }
  EXPECT_LT(expected[0].dist * expected[1].dist, 0);  // one on each side of the track
  c.Add(misses.front(), c.s.ev.tm, -1, 'P', 'y');    // "Plot D only": not listed
  const size_t noPoint = c.Add(misses.front(), -1, -1, 'P');
  c.Reduce();
  const std::vector<PredictionOffset> offsets = ListPredictionOffsets(c.r, c.s.lines, c.centre);
  ASSERT_EQ(offsets.size(), 3u);
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(offsets[k].line, expected[k].line);
    ASSERT_TRUE(offsets[k].hasPoint);
    EXPECT_NEAR(offsets[k].dT, expected[k].dT, 0.1);
    EXPECT_NEAR(offsets[k].dist, expected[k].dist, 0.1);
  }
  EXPECT_EQ(offsets[2].line, noPoint);
  EXPECT_FALSE(offsets[2].hasPoint);
  const std::string text = PredictionOffsetText(offsets, c.s.lines);
  const std::string first = c.s.lines[expected[0].line];
  EXPECT_EQ(text.substr(0, 27 + 3 + 1 + 37 + 7),
            "O-C's for predictions: \r\n\r\n" + first.substr(0, 3) + " " + first.substr(3, 37) + "  dT = ");
  EXPECT_NE(text.find(" secs,  dist = " + RightField(FormatFixed(offsets[0].dist, 0), 5) + "km\r\n"), std::string::npos);
  EXPECT_NE(text.find("no disappearance point"), std::string::npos);
  EXPECT_EQ(PredictionOffsetText({}, c.s.lines), "");
}

TEST(TimingTools, LongValuesKeepTheirSign) {
  TimeBaseOffsets offsets;
  offsets.items.push_back({0, std::string(40, 'x'), -1234.567});
  EXPECT_NE(TimeOffsetText(offsets).find(std::string(40, 'x') + "-1234.57"), std::string::npos);
  std::vector<std::string> lines{std::string(149, ' ')};
  const std::string text = PredictionOffsetText({PredictionOffset{0, true, -1234.5, -98765}}, lines);
  EXPECT_NE(text.find("dT = -1234.5 secs,  dist = -98765km"), std::string::npos);
}

}  // namespace
}  // namespace tarven
