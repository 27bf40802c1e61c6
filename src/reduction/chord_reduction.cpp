/*
 * Reduces an event's observation lines to chord points, in kilometres, on the plane through the
 * Earth's centre at right angles to the star. InitialPlot fills in missing event fields and builds
 * the star's frame and motion rates. It then projects each line's site at its disappearance and
 * reappearance times, and at points two minutes outside them, measured from a reference set by the
 * first usable event; that reference is written to `ref`. Center finds the box round the accepted
 * points, and ChordDistances measures from the box's centre where each line's track crosses it,
 * for sorting.
 */
#include "reduction/chord_reduction.h"

#include <algorithm>
#include <cmath>

#include "common/text.h"
#include "components/astro_utilities.h"
#include "reduction/line_fields.h"

namespace tarven {

namespace {

using line_fields::Columns;

constexpr double kDegree = 3.14159265358979323846 / 180.0;

bool HasMinus(std::string_view s) { return s.find('-') != std::string_view::npos; }
bool IsBlank(std::string_view s) { return Trim(s).empty(); }

// Degrees, minutes and seconds fields to radians, negative when the degrees hold a "-".
double SexagesimalRadians(const std::string& d, const std::string& m, const std::string& s) {
  // The sign of the degrees is taken from the text, not the value, so "-0" 30 0 gives -0.5 degree
  // rather than +0.5.
  const double value = std::fabs(Val(d)) + Val(m) / 60.0 + Val(s) / 3600.0;
  return (HasMinus(d) ? -value : value) * kDegree;
}

bool LessNoCase(const std::string& a, const std::string& b) {
  // Compares without regard to case; the cast to unsigned char keeps tolower defined for bytes
  // above 127.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// The star's frame of one reduction.
struct Frame {
  double alpha = 0, delta = 0;  // place of date, radians
  double gst0 = 0;              // Greenwich sidereal time at 0h UT, radians
  float rateX = 0, rateY = 0, rateX2 = 0, rateY2 = 0;  // Earth radii per hour (and hour squared)
  float tm = 0;                                        // approximate mid-time, UT hours
};

struct Site {
  double longitude = 0;  // east, radians
  double rhoCos = 0, rhoSin = 0;
};

// xi and eta (Earth radii) of a site at UT hour t.
void SiteOnPlane(const Frame& f, const Site& s, float t, double& xi, double& eta) {
  // Hour angle of the star at the site: t UT hours turn the sky by 1.002738 × 15 degrees an hour,
  // added to the sidereal time at 0h and the east longitude, less the right ascension.
  const double H = (1.002738 * 15.0 * static_cast<double>(t)) * kDegree + s.longitude + f.gst0 - f.alpha;
  xi = s.rhoCos * std::sin(H);
  eta = s.rhoSin * std::cos(f.delta) - s.rhoCos * std::sin(f.delta) * std::cos(H);
}

}  // namespace

ChordReduction InitialPlot(EventFields& event, std::string_view planetName, std::string_view moonName,
                           const std::vector<std::string>& lines, CivilDate today, ReductionReference& ref) {
  ChordReduction r;

  // 1. Defaults.
  if (Val(event.Parallax) == 0) event.Parallax = "8.794";
  if (Val(event.Year) < 1 || Val(event.Year) > 9999) event.Year = std::to_string(today.Year);
  if (Val(event.Month) < 1 || Val(event.Month) > 12) event.Month = std::to_string(today.Month);
  if (Val(event.Day) < 1 || Val(event.Day) > 31) event.Day = std::to_string(today.Day);
  const double parallax = Val(event.Parallax);

  // 2. Star and time frame.
  Frame f;
  f.alpha = (Val(event.RAH) + Val(event.RAM) / 60.0 + Val(event.RAS) / 3600.0) * 15.0 * kDegree;
  f.delta = SexagesimalRadians(event.DD, event.DM, event.DS);
  const int year = static_cast<int>(RoundHalfEven(Val(event.Year)));
  const int month = static_cast<int>(RoundHalfEven(Val(event.Month)));
  // Year and month are rounded half to even, while the day keeps any fraction.
  const double jd0 = JulianDayFromDate(year, month, static_cast<float>(Val(event.Day)));
  PrecessToDate(f.alpha, f.delta, 0, 0, 2000.0f, jd0);
  f.gst0 = SiderealTime0h(jd0) * kDegree;

  // 3. Rates.
  const double cosDelta = std::cos(f.delta);
  // Dividing by the parallax turns the event's rates into Earth radii per hour; the rate in right
  // ascension is made an arc on the sky with 15 × cos delta.
  f.rateX = static_cast<float>(Val(event.DRA) * 15.0 * cosDelta / parallax);
  f.rateX2 = static_cast<float>(Val(event.DRA2) * 15.0 * cosDelta / parallax);
  f.rateY = static_cast<float>(Val(event.DDec) / parallax);
  f.rateY2 = static_cast<float>(Val(event.DDec2) / parallax);
  f.tm = static_cast<float>(Val(event.Hr));

  // 4. Title.
  if (!event.IsPlanet) {
    r.PlotTitle = "(" + Trim(event.AsteroidNo) + ") " + Trim(event.Asteroid);
  } else {
    r.PlotTitle = Trim(planetName);
    if (!IsBlank(moonName)) r.PlotTitle += " / " + Trim(moonName);
  }
  const std::string monthName = MonthAbbreviation(month);
  r.PlotTitle += "   " + Trim(event.Year) + " " + monthName + " " + Trim(event.Day) + "   ";

  // 5. Reset.
  float T0 = 0;

  // 6. The lines.
  const size_t n = std::min(lines.size(), kReductionLines);
  // Lines past kReductionLines are counted but not reduced.
  r.LinesLeftOut = lines.size() - n;
  r.EventTime.assign(n, {0, 0, 0, 0});
  r.ChordX.assign(n, {kNoPoint, kNoPoint, kNoPoint, kNoPoint});
  r.ChordY.assign(n, {kNoPoint, kNoPoint, kNoPoint, kNoPoint});
  r.MotionX.assign(n, {0, 0});
  r.MotionY.assign(n, {0, 0});
  r.CloudFlag.assign(n, {false, false});
  r.PredictedFlag.assign(n, {false, false});
  r.ObserverNumber.assign(n, "");

  for (size_t i = 0; i < n; ++i) {
    const std::string& L = lines[i];
    const char dFlag = line_fields::DFlag(L);
    const char plotCode = line_fields::PlotCode(L);
    r.ObserverNumber[i] = Trim(Columns(L, 1, 3));

    if (plotCode != 'x') {
      const char* prefix = dFlag == 'M' ? "(M) " : dFlag == 'C' ? "(C) " : dFlag == 'P' ? "(P) " : "    ";
      r.Observers.push_back(Columns(L, 1, 3) + prefix + Columns(L, 4, 37));
      // Only lines without an M, C or P flag count as chords; lines coded 'x' are left out of both
      // the list and the count.
      if (std::string_view(prefix) == "    ") ++r.NumberOfChords;
    }

    // Site.
    Site site;
    site.longitude = SexagesimalRadians(Columns(L, 42, 4), Columns(L, 46, 2), Columns(L, 48, 4));
    const double latitude = SexagesimalRadians(Columns(L, 53, 3), Columns(L, 56, 2), Columns(L, 58, 4));
    const float height = static_cast<float>(Val(Columns(L, 63, 4)));
    GeodeticToGeocentric(latitude, height, site.rhoCos, site.rhoSin);

    // Times.
    const double shift = Val(Columns(L, 115, 5));
    auto timeOf = [&](size_t h, size_t m, size_t s) {
      return Val(Columns(L, h, 2)) + Val(Columns(L, m, 2)) / 60.0 + (Val(Columns(L, s, 5)) + shift) / 3600.0;
    };
    auto given = [&](size_t h, size_t m, size_t s) {
      return !IsBlank(Columns(L, h, 2)) && !IsBlank(Columns(L, m, 2)) && !IsBlank(Columns(L, s, 5));
    };
    // Code 'x' drops both events, 'z' the disappearance only and 'y' the reappearance only; an
    // event also needs all three of its time fields filled.
    const bool hasD = given(75, 77, 79) && plotCode != 'x' && plotCode != 'z';
    const bool hasR = given(94, 96, 98) && plotCode != 'x' && plotCode != 'y';
    if (hasD) {
      r.EventTime[i][kSlotD] = static_cast<float>(timeOf(75, 77, 79));
      // The path points lie two minutes before D and two minutes after R, which gives each site's
      // track a second point.
      r.EventTime[i][kSlotBeforeD] = static_cast<float>(timeOf(75, 77, 79) - 2.0 / 60.0);
    }
    if (hasR) {
      r.EventTime[i][kSlotR] = static_cast<float>(timeOf(94, 96, 98));
      r.EventTime[i][kSlotAfterR] = static_cast<float>(timeOf(94, 96, 98) + 2.0 / 60.0);
    }
    if (i == 0) {
      // Blank fields read as 0, so when the first line has no D time, T0 falls back to its R time.
      T0 = static_cast<float>(timeOf(75, 77, 79));
      if (T0 == 0) T0 = static_cast<float>(timeOf(94, 96, 98));
    }

    for (int k = 0; k < 2; ++k) {
      r.CloudFlag[i][k] = dFlag == 'C';
      r.PredictedFlag[i][k] = dFlag == 'P';
      const bool exists = k == 0 ? hasD : hasR;
      if (!exists) continue;
      const float t = r.EventTime[i][k];
      double xi, eta;
      SiteOnPlane(f, site, t, xi, eta);
      // The reference is the first line's D point, or its R point when it has no D, and it moves
      // on again while T0 is 0; every later point is measured from it in time (dt) and in place.
      if ((i == 0 || T0 == 0) && (k == 0 || !hasD)) {
        ref.RefX = static_cast<float>(-xi);
        ref.RefY = static_cast<float>(eta);
        T0 = t;
      }
      const double dt = static_cast<double>(t) - T0;
      const double dm2 = (static_cast<double>(t) - f.tm) * (static_cast<double>(t) - f.tm);
      // The object moves by the rates from T0, plus the squared terms about the mid-time tm, so a
      // site's offset is its xi and eta taken against that motion, scaled to kilometres.
      r.ChordX[i][k] = static_cast<float>(kKmPerEarthRadius * (ref.RefX - dt * f.rateX - dm2 * f.rateX2 + xi));
      r.ChordY[i][k] = static_cast<float>(kKmPerEarthRadius * (dm2 * f.rateY2 + dt * f.rateY + ref.RefY - eta));
      // The path point; the second-order terms stay those of the event's time.
      const float tp = r.EventTime[i][k + 2];
      SiteOnPlane(f, site, tp, xi, eta);
      const double dtp = static_cast<double>(tp) - T0;
      r.ChordX[i][k + 2] = static_cast<float>(kKmPerEarthRadius * (ref.RefX - dtp * f.rateX - dm2 * f.rateX2 + xi));
      r.ChordY[i][k + 2] = static_cast<float>(kKmPerEarthRadius * (dm2 * f.rateY2 + dtp * f.rateY + ref.RefY - eta));
      // Each difference covers the two minutes to the path point and is divided by 60; for R the
      // path point lies later, so the sign runs against time.
      r.MotionX[i][k] = (r.ChordX[i][k] - r.ChordX[i][k + 2]) / 60.0f;
      r.MotionY[i][k] = (r.ChordY[i][k] - r.ChordY[i][k + 2]) / 60.0f;
    }

    if (line_fields::IsSecondStarLine(L)) r.MultipleStar = true;
  }
  // The sort is stable, so names that differ only in case keep their line order.
  std::stable_sort(r.Observers.begin(), r.Observers.end(), LessNoCase);

  // 8. The box.
  Center(r);
  r.T0 = T0;
  // At T0 the Earth's centre (xi = eta = 0) maps to km × RefX and km × RefY; these values are that
  // point measured from the box centre, with the sign of X reversed.
  r.PlotGeocentricX = static_cast<float>(-static_cast<double>(ref.RefX) * kKmPerEarthRadius + r.CentreX);
  r.PlotGeocentricY = static_cast<float>(static_cast<double>(ref.RefY) * kKmPerEarthRadius - r.CentreY);
  r.PlotGeocentricT = T0;
  return r;
}

void Center(ChordReduction& r) {
  // With no accepted point the limits never move, so CentreX and CentreY come out 0 and HalfExtent
  // comes out -20000.
  float minX = 20000, minY = 20000, maxX = -20000, maxY = -20000;
  for (size_t i = 0; i < r.size(); ++i) {
    // Lines flagged cloud or predicted take no part in the box; both slots of a line share the
    // same flags.
    if (r.CloudFlag[i][0] || r.PredictedFlag[i][0]) continue;
    for (int k = 0; k < 2; ++k) {
      if (r.ChordX[i][k] == kNoPoint) continue;
      minX = std::min(minX, r.ChordX[i][k]);
      maxX = std::max(maxX, r.ChordX[i][k]);
      minY = std::min(minY, r.ChordY[i][k]);
      maxY = std::max(maxY, r.ChordY[i][k]);
    }
  }
  r.CentreX = (maxX + minX) / 2;
  r.CentreY = (maxY + minY) / 2;
  r.HalfExtent = std::max((maxX - minX) / 2, (maxY - minY) / 2);
}

void ChordDistances(const ChordReduction& r, bool& northSouth, std::vector<float>& distance) {
  northSouth = true;
  for (size_t i = 0; i < r.size(); ++i) {
    // The first line whose two points differ in X sets the orientation: a chord running more in Y
    // than in X makes it false, and with no such line it stays true.
    if (r.HasPoint(i, kSlotD) && r.HasPoint(i, kSlotR) && r.ChordX[i][0] != r.ChordX[i][1]) {
      if (std::fabs(r.ChordY[i][1] - r.ChordY[i][0]) > std::fabs(r.ChordX[i][1] - r.ChordX[i][0])) northSouth = false;
      break;
    }
  }
  // The vector only grows, so entries beyond r.size() and entries of lines without a point keep
  // what the caller put there.
  if (distance.size() < r.size()) distance.resize(r.size(), 0.0f);

  for (size_t i = 0; i < r.size(); ++i) {
    // The track through two points: the D and R points, else a point and its path point.
    // A pair whose divisor is 0 (a track parallel to the centre line, or a site that does
    // not move relative to the object) cannot give the crossing and is passed over.
    struct Pair {
      int a, b;
    };
    std::vector<Pair> pairs;
    const bool hasD = r.HasPoint(i, kSlotD), hasR = r.HasPoint(i, kSlotR);
    if (hasD && hasR && r.ChordX[i][0] != r.ChordX[i][1]) pairs.push_back({kSlotD, kSlotR});
    if (hasD) pairs.push_back({kSlotD, kSlotBeforeD});
    if (hasR) pairs.push_back({kSlotR, kSlotAfterR});
    if (pairs.empty()) continue;  // no point: the entry stays
    const auto& X = r.ChordX[i];
    const auto& Y = r.ChordY[i];
    bool found = false;
    for (const Pair& p : pairs) {
      const float ax = X[p.a], ay = Y[p.a], bx = X[p.b], by = Y[p.b];
      if (northSouth && bx != ax) {
        // The Y offset from the centre where the track meets x = CentreX: a = (0, 10), b = (10,
        // 20) and a centre of (5, 0) give 10 + 1 × 5 = 15.
        distance[i] = (ay - r.CentreY) + (by - ay) / (bx - ax) * (r.CentreX - ax);
        found = true;
      } else if (!northSouth && by != ay) {
        distance[i] = (ax - r.CentreX) + (bx - ax) / (by - ay) * (r.CentreY - ay);
        found = true;
      }
      if (found) break;
    }
    // No usable track: the offset of the line's first point itself.
    if (!found) {
      const int a = pairs.front().a;
      distance[i] = northSouth ? Y[a] - r.CentreY : X[a] - r.CentreX;
    }
  }
}

}  // namespace tarven
