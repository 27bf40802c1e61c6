// The ellipse and circle fit: the radius of an ellipse in a direction, the residual of a
// point, and the fit step iterated as the fit controls apply it, against an independent
// nonlinear least-squares fit (Gauss-Newton on an analytic model, solved with Eigen) and
// its covariance; the rules of the step (rows, weights, ticks, misses, circular mode) and
// the cases where no step can be computed.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "common/text.h"
#include "reduction/chord_reduction.h"
#include "reduction/ellipse_fit.h"
#include "reduction/fit_controls.h"

using namespace tarven;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;

// ---- The independent model and fitter ---------------------------------------------------

// An ellipse in the fit frame (x east, y north, km): centre, semi-axes, position angle of
// the major axis from north through east (degrees).
struct Shape {
  double cx, cy, a, b, pa;
};

// Distance of (x, y) from the centre minus the outline's distance on the same ray, found
// by bisection on the ray (no closed form).
double RayResidual(const Shape& s, double x, double y) {
  const double dx = x - s.cx, dy = y - s.cy;
  const double rho = std::hypot(dx, dy);
  if (rho == 0) return -s.a;
  const double ux = dx / rho, uy = dy / rho;
  // Along the major axis (sin pa, cos pa) and the minor axis (cos pa, -sin pa).
  const double p = ux * std::sin(s.pa * kDeg) + uy * std::cos(s.pa * kDeg);
  const double q = ux * std::cos(s.pa * kDeg) - uy * std::sin(s.pa * kDeg);
  double lo = 0, hi = 2 * std::max(s.a, s.b);
  for (int k = 0; k < 80; ++k) {
    const double t = (lo + hi) / 2;
    const double f = (t * p / s.a) * (t * p / s.a) + (t * q / s.b) * (t * q / s.b);
    (f < 1 ? lo : hi) = t;
  }
  return rho - (lo + hi) / 2;
}

struct Point {
  double x, y, w;
};

struct IndependentFit {
  Eigen::VectorXd p;    // cx, cy, a, b, pa (or cx, cy, r for a circle)
  Eigen::MatrixXd cov;  // scatter^2 (J' W J)^-1, scatter about the mean residual over n
};

// Gauss-Newton with central differences and a Cholesky solve.
IndependentFit FitIndependently(const std::vector<Point>& pts, Eigen::VectorXd p, bool circle) {
  auto shape = [&](const Eigen::VectorXd& v) {
    return circle ? Shape{v[0], v[1], v[2], v[2], 0} : Shape{v[0], v[1], v[2], v[3], v[4]};
  };
  const int n = static_cast<int>(pts.size()), m = static_cast<int>(p.size());
  Eigen::MatrixXd J(n, m);
  Eigen::VectorXd r(n), w(n);
  for (int i = 0; i < n; ++i) w[i] = pts[i].w;
  auto evaluate = [&](const Eigen::VectorXd& v) {
    for (int i = 0; i < n; ++i) r[i] = RayResidual(shape(v), pts[i].x, pts[i].y);
    for (int k = 0; k < m; ++k) {
      Eigen::VectorXd up = v, down = v;
      const double h = 1e-6;
      up[k] += h;
      down[k] -= h;
      for (int i = 0; i < n; ++i)
        J(i, k) = (RayResidual(shape(up), pts[i].x, pts[i].y) - RayResidual(shape(down), pts[i].x, pts[i].y)) / (2 * h);
    }
  };
  for (int it = 0; it < 100; ++it) {
    evaluate(p);
    const Eigen::MatrixXd N = J.transpose() * w.asDiagonal() * J;
    const Eigen::VectorXd step = N.ldlt().solve(-(J.transpose() * w.asDiagonal() * r));
    p += step;
    if (step.norm() < 1e-11) break;
  }
  evaluate(p);
  const double mean = r.mean();
  const double scatter2 = (r.array() - mean).square().sum() / n;
  IndependentFit f;
  f.p = p;
  f.cov = scatter2 * (J.transpose() * w.asDiagonal() * J).inverse();
  return f;
}

// ---- Chords of a known ellipse as a reduction -------------------------------------------

constexpr float kCentreX = 12.5f, kCentreY = -7.25f;  // an arbitrary box centre

struct Chords {
  ChordReduction red;
  std::vector<std::string> lines;
  std::vector<Point> points;  // fit frame, with their weights
};

std::string BlankLine(int number, char dFlag = 'D', char method = ' ') {
  std::string L(149, ' ');
  const std::string n = std::to_string(number);
  L.replace(3 - n.size(), n.size(), n);
  L[83] = dFlag;
  L[102] = dFlag == 'D' ? 'R' : ' ';
  L[112] = method;
  return L;
}

// Adds a line with points (x, y) in the fit frame (kNoPoint-free), moving along (ux, uy).
void AddLine(Chords& c, const std::string& line, double xd, double yd, double xr, double yr, double ux, double uy,
             bool withR = true) {
  const size_t i = c.red.size();
  c.lines.push_back(line);
  auto X = [](double x) { return static_cast<float>(x + kCentreX); };
  auto Y = [](double y) { return static_cast<float>(kCentreY - y); };
  const double path = 600;  // km in two minutes
  c.red.ChordX.push_back({X(xd), withR ? X(xr) : kNoPoint, X(xd - path * ux), withR ? X(xr + path * ux) : kNoPoint});
  c.red.ChordY.push_back({Y(yd), withR ? Y(yr) : kNoPoint, Y(yd - path * uy), withR ? Y(yr + path * uy) : kNoPoint});
  auto motion = [&](int k) {
    const auto& cx = c.red.ChordX[i];
    return cx[k] == kNoPoint ? 0.0f : (cx[k] - cx[k + 2]) / 60.0f;
  };
  auto motionY = [&](int k) {
    const auto& cy = c.red.ChordY[i];
    return cy[k] == kNoPoint ? 0.0f : (cy[k] - cy[k + 2]) / 60.0f;
  };
  c.red.MotionX.push_back({motion(0), motion(1)});
  c.red.MotionY.push_back({motionY(0), motionY(1)});
  c.red.CloudFlag.push_back({false, false});
  c.red.PredictedFlag.push_back({false, false});
  c.red.ObserverNumber.push_back(std::to_string(i + 1));
  c.red.EventTime.push_back({12, 12, 12, 12});
}

// Chords across `s` in the direction `motionDeg` (from north through east) at the given
// cross-track offsets (fractions of the half width), with timing noise along the track.
Chords MakeChords(const Shape& s, double motionDeg, const std::vector<double>& offsets, double noise = 0,
                  unsigned seed = 1) {
  Chords c;
  c.red.CentreX = kCentreX;
  c.red.CentreY = kCentreY;
  c.red.HalfExtent = 100;
  const double ux = std::sin(motionDeg * kDeg), uy = std::cos(motionDeg * kDeg);
  const double nx = uy, ny = -ux;  // across the track
  // Half width of the ellipse across the track.
  const double mp = nx * std::sin(s.pa * kDeg) + ny * std::cos(s.pa * kDeg);
  const double mq = nx * std::cos(s.pa * kDeg) - ny * std::sin(s.pa * kDeg);
  const double half = std::sqrt(s.a * s.a * mp * mp + s.b * s.b * mq * mq);
  std::mt19937 rng(seed);
  std::normal_distribution<double> gauss(0, noise);
  int number = 1;
  for (double f : offsets) {
    const double ox = s.cx + f * half * nx, oy = s.cy + f * half * ny;
    // Points ox + t u on the outline: bisection from the centre line outwards, both ways.
    auto edge = [&](double sign) {
      double lo = 0, hi = 4 * std::max(s.a, s.b);
      for (int k = 0; k < 80; ++k) {
        const double t = (lo + hi) / 2;
        (RayResidual(s, ox + sign * t * ux, oy + sign * t * uy) < 0 ? lo : hi) = t;
      }
      return sign * (lo + hi) / 2;
    };
    const double tD = edge(-1) + (noise > 0 ? gauss(rng) : 0);
    const double tR = edge(+1) + (noise > 0 ? gauss(rng) : 0);
    AddLine(c, BlankLine(number++), ox + tD * ux, oy + tD * uy, ox + tR * ux, oy + tR * uy, ux, uy);
    c.points.push_back({ox + tD * ux, oy + tD * uy, 1});
    c.points.push_back({ox + tR * ux, oy + tR * uy, 1});
  }
  return c;
}

FitControls Start(double X, double Y, double major, double minor, double pa) {
  FitControls f;
  f.X = FormatFixed(X, 1);
  f.Y = FormatFixed(Y, 1);
  f.Major = FormatFixed(major, 1);
  f.Minor = FormatFixed(minor, 1);
  f.PA = FormatFixed(pa, 1);
  return f;
}

// Steps and applies as the controls do, until every proposed correction reads 0.0.
FitStep Iterate(FitStepInput& in, const Chords& c, int maxSteps = 400) {
  FitStep last;
  for (int i = 0; i < maxSteps; ++i) {
    last = GetVariations(in, c.red, c.lines);
    if (!last.stepped) break;
    bool moving = false;
    for (int k = 0; k < 7; ++k) moving = moving || (in.fit.Adjust[k] && Val(last.adjustTexts[k]) != 0);
    if (!moving) break;
    ApplyCorrections(in.fit, last.adjustTexts);
  }
  return last;
}

double Sigma(const std::string& text) {
  EXPECT_EQ(text.rfind("\xC2\xB1", 0), 0u) << text;
  return Val(text.substr(2));
}

}  // namespace

// ---- Radius and residual ---------------------------------------------------------------

TEST(EllipseFit, EllipseRadiusIsTheTrueRadiusOnBothSidesOfEachAxis) {
  struct Case {
    double major, minor, angle, want;
  } cases[] = {
      {75, 37.5, 10, 71.822},   // as the iteration gives
      {75, 37.5, -10, 71.822},  // the mirror point: the same radius
      {75, 37.5, 170, 71.822},
      {75, 37.5, -170, 71.822},
      {75, 37.5, 0, 75},
      {75, 37.5, 90, 37.5},
      {75, 37.5, -90, 37.5},
      {50, 50, 33, 50},
      {30, 80, 45, 39.725},  // minor larger than major
  };
  for (const Case& c : cases) {
    const double x = std::cos(c.angle * kDeg), y = std::sin(c.angle * kDeg);
    EXPECT_NEAR(EllipseRadius(c.major, c.minor, x, y), c.want, 5e-4) << c.angle;
    // Scale does not matter, and the value agrees with bisection on the ray.
    EXPECT_NEAR(EllipseRadius(c.major, c.minor, 123 * x, 123 * y), c.want, 5e-4);
    const Shape s{0, 0, c.major, c.minor, 90};  // major along x
    EXPECT_NEAR(EllipseRadius(c.major, c.minor, x, y), -RayResidual(s, 1e-9 * x, 1e-9 * y), 1e-6);
  }
  EXPECT_EQ(EllipseRadius(75, 37.5, 0, 0), 75);
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-100, 100);
  for (int k = 0; k < 200; ++k) {
    const double x = u(rng), y = u(rng);
    const Shape s{0, 0, 60, 25, 90};
    EXPECT_NEAR(EllipseRadius(60, 25, x, y), std::hypot(x, y) - RayResidual(s, x, y), 1e-6);
  }
}

TEST(EllipseFit, RadiusResidual) {
  double major = 50, minor = 50;
  EXPECT_NEAR(RadiusResidual(0, 0, major, minor, 90, 30, 40, 0, 0, false), 0, 1e-12);
  EXPECT_NEAR(RadiusResidual(0, 0, major, minor, 90, 30, 40, 0, 0, true), -0.5, 1e-12);
  // The second-star offset moves the point by (+xs, -ys): (30, 40) to (60, 0).
  EXPECT_NEAR(RadiusResidual(0, 0, major, minor, 90, 30, 40, 30, 40, false), 10, 1e-9);
  // Against an independent residual for an ellipse turned by its position angle.
  const Shape s{3, -4, 40, 20, 30};
  double a = 40, b = 20;
  for (auto [x, y] : std::vector<std::pair<double, double>>{{10, 10}, {-30, 5}, {3, 60}, {50, -50}})
    EXPECT_NEAR(RadiusResidual(3, -4, a, b, 90 - 30, x, y, 0, 0, false), RayResidual(s, x, y), 1e-6);
  // Replacements written back.
  a = 0.4;
  b = 0;
  RadiusResidual(0, 0, a, b, 90, 1, 1, 0, 0, false);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1.0 / 10000);
}

// ---- The fit against the independent fitter ---------------------------------------------

TEST(EllipseFit, NoiseFreeChordsReturnTheTrueEllipse) {
  const std::vector<double> offsets = {-0.85, -0.6, -0.3, -0.05, 0.2, 0.45, 0.7, 0.9};
  struct Case {
    Shape truth;
    double motion;
    FitControls start;
  } cases[] = {
      {{4.3, 6.1, 75.0, 59.2, 23.7}, 120, Start(-1, 2, 140, 110, 10)},
      {{-2.0, -3.5, 60.0, 44.0, -60.0}, 70, Start(2, 0, 130, 100, -45)},
      {{0.0, 0.0, 52.5, 30.0, 85.0}, 10, Start(-3, 3, 110, 70, 80)},
      {{1.0, 1.0, 40.0, 38.0, 0.0}, 95, Start(0, 0, 85, 70, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("position angle " + std::to_string(c.truth.pa));
    const Chords chords = MakeChords(c.truth, c.motion, offsets);
    FitStepInput in;
    in.fit = c.start;
    const FitStep last = Iterate(in, chords);
    ASSERT_TRUE(last.stepped);
    EXPECT_NEAR(Val(in.fit.X), -c.truth.cx, 0.05);
    EXPECT_NEAR(Val(in.fit.Y), c.truth.cy, 0.05);
    EXPECT_NEAR(Val(in.fit.Major), 2 * c.truth.a, 0.05);
    EXPECT_NEAR(Val(in.fit.Minor), 2 * c.truth.b, 0.05);
    EXPECT_NEAR(Val(in.fit.PA), c.truth.pa, 0.1);
    EXPECT_LT(last.rms, 0.05);
  }
}

TEST(EllipseFit, TheSameEllipseIsReportedFromEveryStartAngle) {
  // 250 x 220 km at PA 30. From some start angles the fit ends with the boxes' minor axis
  // the longer one; reported, the major axis comes first and the ellipse is the same.
  const Shape truth{0.0, 0.0, 125.0, 110.0, 30.0};
  const Chords chords = MakeChords(truth, 75, {-0.85, -0.6, -0.3, -0.05, 0.2, 0.45, 0.7, 0.9});
  for (double startPA : {-60.0, 89.0, -89.0, -30.0, 0.0, 30.0, 60.0}) {
    SCOPED_TRACE("start at PA " + std::to_string(startPA));
    FitStepInput in;
    in.fit = Start(0, 0, 240, 200, startPA);
    const FitStep last = Iterate(in, chords);
    ASSERT_TRUE(last.stepped);
    FitControls reported = in.fit;
    FitSigmaTexts sigma = last.sigma;
    MajorAxisFirst(reported, sigma);
    EXPECT_NEAR(Val(reported.Major), 250, 0.15);
    EXPECT_NEAR(Val(reported.Minor), 220, 0.15);
    EXPECT_NEAR(Val(reported.PA), 30, 0.15);
    // The solution text and the second header line give it so.
    const std::string label = MakeLabel(in.fit, false, 3);
    EXPECT_NEAR(Val(label), 250, 0.15) << label;
    EXPECT_NEAR(Val(label.substr(label.find(" x ") + 3)), 220, 0.15) << label;
    EXPECT_NEAR(Val(label.substr(label.find("PA ") + 3)), 30, 0.15) << label;
    const std::string h2 = EncodeHeader2(EventFields{}, in.fit, last.sigma);
    EXPECT_NEAR(Val(h2.substr(31, 6)), 250, 0.15) << h2;
    EXPECT_NEAR(Val(h2.substr(37, 6)), 220, 0.15) << h2;
    EXPECT_NEAR(Val(h2.substr(43, 6)), 30, 0.15) << h2;
  }
}

TEST(EllipseFit, NoisyChordsAgreeWithTheIndependentFitAndItsCovariance) {
  const std::vector<double> offsets = {-0.9, -0.75, -0.55, -0.35, -0.15, 0.05, 0.25, 0.45, 0.65, 0.8, 0.92};
  struct Case {
    Shape truth;
    double motion;
    unsigned seed;
  } cases[] = {
      {{3.0, -2.0, 80.0, 55.0, 30.0}, 115, 11},
      {{-5.0, 4.0, 70.0, 50.0, -40.0}, 60, 12},
      {{0.0, 2.0, 65.0, 45.0, 75.0}, 20, 13},
  };
  double worstKm = 0, worstDeg = 0, worstSigma = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("position angle " + std::to_string(c.truth.pa));
    const Chords chords = MakeChords(c.truth, c.motion, offsets, 0.8, c.seed);
    Eigen::VectorXd p0(5);
    p0 << c.truth.cx + 2, c.truth.cy - 2, c.truth.a - 5, c.truth.b + 5, c.truth.pa + 5;
    const IndependentFit ind = FitIndependently(chords.points, p0, false);
    FitStepInput in;
    in.fit = Start(0, 0, 2 * c.truth.a + 12, 2 * c.truth.b - 8, c.truth.pa - 8);
    const FitStep last = Iterate(in, chords);
    ASSERT_TRUE(last.stepped);
    EXPECT_NEAR(Val(in.fit.X), -ind.p[0], 0.05);
    EXPECT_NEAR(Val(in.fit.Y), ind.p[1], 0.05);
    EXPECT_NEAR(Val(in.fit.Major), 2 * ind.p[2], 0.05);
    EXPECT_NEAR(Val(in.fit.Minor), 2 * ind.p[3], 0.05);
    EXPECT_NEAR(Val(in.fit.PA), ind.p[4], 0.1);
    // The uncertainties shown: one decimal of the covariance's standard deviations (axes
    // full length, so twice the semi-axis values).
    const double want[5] = {std::sqrt(ind.cov(0, 0)), std::sqrt(ind.cov(1, 1)), 2 * std::sqrt(ind.cov(2, 2)),
                            2 * std::sqrt(ind.cov(3, 3)), std::sqrt(ind.cov(4, 4))};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(Sigma(last.sigma[k]), want[k], 0.06) << k;
    worstKm = std::max({worstKm, std::fabs(Val(in.fit.X) + ind.p[0]), std::fabs(Val(in.fit.Y) - ind.p[1]),
                        std::fabs(Val(in.fit.Major) - 2 * ind.p[2]), std::fabs(Val(in.fit.Minor) - 2 * ind.p[3])});
    worstDeg = std::max(worstDeg, std::fabs(Val(in.fit.PA) - ind.p[4]));
    for (int k = 0; k < 5; ++k) worstSigma = std::max(worstSigma, std::fabs(Sigma(last.sigma[k]) - want[k]));
  }
  RecordProperty("worst_difference_km", std::to_string(worstKm));
  RecordProperty("worst_difference_deg", std::to_string(worstDeg));
  RecordProperty("worst_uncertainty_difference", std::to_string(worstSigma));
}

TEST(EllipseFit, CircularModeConvergesToTheLeastSquaresCircle) {
  // An elliptical shadow fitted with a circle: the result is the least-squares circle.
  const Shape truth{2.0, -1.0, 50.0, 42.0, 20.0};
  const Chords chords = MakeChords(truth, 100, {-0.8, -0.5, -0.2, 0.1, 0.4, 0.7}, 0.3, 3);
  Eigen::VectorXd p0(3);
  p0 << 0, 0, 45;
  const IndependentFit ind = FitIndependently(chords.points, p0, true);
  FitStepInput in;
  in.fit = Start(0, 0, 80, 300, 77);  // the minor axis and orientation boxes play no part
  in.fit.Circular = true;
  in.fit.Adjust[3] = in.fit.Adjust[4] = false;
  Iterate(in, chords);
  EXPECT_NEAR(Val(in.fit.X), -ind.p[0], 0.05);
  EXPECT_NEAR(Val(in.fit.Y), ind.p[1], 0.05);
  EXPECT_NEAR(Val(in.fit.Major) / 2, ind.p[2], 0.05);
  EXPECT_EQ(in.fit.Minor, "300.0");  // not ticked: untouched

  // A radius step widens the whole circle: from a circle 1 km too large around the right
  // centre the step proposes exactly -2 km on the diameter.
  const Shape circle{0, 0, 40, 40, 0};
  const Chords round = MakeChords(circle, 45, {-0.7, -0.3, 0.2, 0.6});
  in.fit = Start(0, 0, 82, 10, 33);
  in.fit.Circular = true;
  const FitStep st = GetVariations(in, round.red, round.lines);
  ASSERT_TRUE(st.stepped);
  EXPECT_NEAR(st.correction[2], -2.0, 1e-3);
  EXPECT_EQ(st.adjustTexts[2], "-2.0");
}

// ---- Rules of the step -----------------------------------------------------------------

TEST(EllipseFit, RowsNeededAndTheSmallestMinorAxis) {
  const Shape s{0, 0, 50, 40, 0};
  Chords three = MakeChords(s, 90, {-0.5, 0.3});
  three.red.ChordX[1][1] = kNoPoint;  // three event points
  FitStepInput in;
  in.fit = Start(0, 0, 100, 80, 0);
  EXPECT_FALSE(GetVariations(in, three.red, three.lines).stepped);
  const Chords four = MakeChords(s, 90, {-0.5, 0.3});
  EXPECT_TRUE(GetVariations(in, four.red, four.lines).stepped);
  EXPECT_EQ(GetVariations(in, four.red, four.lines).rows, 4);

  in.fit.Minor = "1.9";
  EXPECT_FALSE(GetVariations(in, four.red, four.lines).stepped);
  in.fit.Minor = "2";
  EXPECT_TRUE(GetVariations(in, four.red, four.lines).stepped);
  // In circular mode the major axis decides.
  in.fit.Circular = true;
  in.fit.Major = "1.9";
  EXPECT_FALSE(GetVariations(in, four.red, four.lines).stepped);
}

TEST(EllipseFit, WeightsOfTheRows) {
  // Points on circles of different radii around the centre; with only the diameter ticked
  // the step moves the radius to the weighted mean radius, whatever the weights give.
  struct Row {
    double radius;
    char weight, method;
    double want;  // the weight it should get; 0 drops the row
  } rows[] = {
      {40, ' ', ' ', 1}, {41, ' ', '3', 4}, {42, ' ', '4', 4}, {43, ' ', '6', 3},
      {44, '2', '4', 2}, {45, '0', ' ', 0}, {46, ' ', '7', 1}, {47, '5', ' ', 5},
  };
  Chords c;
  c.red.CentreX = kCentreX;
  c.red.CentreY = kCentreY;
  double sw = 0, swr = 0;
  int number = 1;
  for (const Row& r : rows) {
    std::string L = BlankLine(number++, 'D', r.method);
    L[92] = r.weight;
    const double ang = number * 0.7;
    AddLine(c, L, r.radius * std::sin(ang), r.radius * std::cos(ang), 0, 0, 1, 0, false);
    sw += r.want;
    swr += r.want * r.radius;
  }
  FitStepInput in;
  in.fit = Start(0, 0, 80, 80, 0);
  in.fit.Circular = true;
  in.fit.Adjust = {false, false, true, false, false, false, false};
  const FitStep st = GetVariations(in, c.red, c.lines);
  ASSERT_TRUE(st.stepped);
  EXPECT_EQ(st.rows, 7);
  EXPECT_NEAR(st.correction[2], 2 * (swr / sw - 40), 2e-3);
  // Unticked parameters: no correction, no uncertainty.
  for (int k : {0, 1, 3, 4, 5, 6}) {
    EXPECT_EQ(st.correction[k], 0);
    EXPECT_EQ(st.adjustTexts[k], "0.0");
    EXPECT_TRUE(st.sigma[k].empty());
  }
  // The residual statistics are unweighted.
  double mean = 0;
  std::vector<double> res;
  for (const Row& r : rows)
    if (r.want != 0) res.push_back(r.radius - 40);
  for (double v : res) mean += v / res.size();
  double sc = 0;
  for (double v : res) sc += (v - mean) * (v - mean) / res.size();
  EXPECT_NEAR(st.mean, mean, 1e-4);
  EXPECT_NEAR(st.rms, std::sqrt(sc), 1e-4);
  EXPECT_EQ(st.rmsText, FormatFixed(mean, 1) + " \xC2\xB1" + FormatFixed(std::sqrt(sc), 1) + "km");
}

TEST(EllipseFit, ParametersWithoutPartialsAndTheOrientationSign) {
  const Shape s{0, 0, 50, 35, 30};
  Chords c = MakeChords(s, 100, {-0.6, -0.2, 0.3, 0.7});
  FitStepInput in;
  in.fit = Start(0, 0, 100, 70, 25);  // the true PA is 30: the step must raise it
  in.fit.MultipleStarShown = true;    // second-star parameters ticked, no second-star line
  in.fit.StarSep = "10";
  in.fit.StarPA = "45";
  in.parallax = "8.794";
  const FitStep st = GetVariations(in, c.red, c.lines);
  ASSERT_TRUE(st.stepped);
  EXPECT_GT(st.correction[4], 3);
  EXPECT_EQ(st.correction[5], 0);
  EXPECT_EQ(st.correction[6], 0);
  EXPECT_EQ(st.sigma[5], "\xC2\xB1" + FormatFixed(st.rms * 0.01, 1));
}

TEST(EllipseFit, LinesLeftOutOfTheFit) {
  const Shape s{0, 0, 50, 40, 0};
  Chords c = MakeChords(s, 90, {-0.5, 0.3});
  // Not seen, predicted, plot code "x": never in the fit, even with points.
  for (const char* kind : {"C", "P", "x"}) {
    Chords more = c;
    std::string L = BlankLine(9, kind[0] == 'x' ? 'D' : kind[0]);
    if (kind[0] == 'x') L[113] = 'x';
    AddLine(more, L, 100, 100, -100, -100, 1, 0);
    FitStepInput in;
    in.fit = Start(0, 0, 100, 80, 0);
    EXPECT_EQ(GetVariations(in, more.red, more.lines).rows, 4) << kind;
  }
  // Video only: the video methods (3, 4, 6) stay, as the plot shows them.
  Chords video = MakeChords(s, 90, {-0.5, 0.3, 0.6});
  video.lines[0][112] = '3';
  video.lines[1][112] = '6';
  video.lines[2][112] = '1';
  FitStepInput in;
  in.fit = Start(0, 0, 100, 80, 0);
  in.videoOnly = true;
  EXPECT_EQ(GetVariations(in, video.red, video.lines).rows, 4);
}

TEST(EllipseFit, MissesEnterOnlyWhereTheirTrackCutsTheOutline) {
  const Shape s{0, 0, 50, 50, 0};
  const Chords base = MakeChords(s, 90, {-0.6, -0.2, 0.2, 0.6});  // on the circle: residual 0
  struct Case {
    double offset;  // of the miss track from the centre, km
    char weight;
    bool include;
    int rows;
  } cases[] = {{40, ' ', true, 9}, {40, ' ', false, 8}, {49.8, ' ', true, 9}, {50.3, ' ', true, 8}, {40, '0', true, 8}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.offset);
    Chords c = base;
    std::string L = BlankLine(20, 'M');
    L[92] = cs.weight;
    // A miss with equal D and R times: both points at one place on a west-east track.
    AddLine(c, L, -80, cs.offset, -80, cs.offset, 1, 0);
    FitStepInput in;
    in.fit = Start(0, 0, 100, 100, 0);
    in.fit.Circular = true;
    in.fit.IncludeMiss = cs.include;
    in.fit.Adjust = {false, false, true, false, false, false, false};
    const FitStep st = GetVariations(in, c.red, c.lines);
    ASSERT_TRUE(st.stepped);
    EXPECT_EQ(st.rows, cs.rows);
    if (cs.offset == 40 && cs.rows == 9) {
      // One row near the deepest point of the track, 0.5 km lower, with weight 5: the
      // radius moves to the weighted mean residual.
      const double depth = cs.offset - 50 - 0.5;
      EXPECT_NEAR(st.mean, depth / 9, 0.02);
      EXPECT_NEAR(st.correction[2], 2 * (5 * depth) / (8 + 5), 0.05);
    }
  }
}

TEST(EllipseFit, NoNumberThatIsNotANumber) {
  const Shape s{0, 0, 50, 40, 0};
  Chords c = MakeChords(s, 90, {-0.5, -0.1, 0.3});
  c.lines[1][83] = 'd';  // a second-star line
  FitStepInput in;
  in.fit = Start(0, 0, 100, 80, 0);
  in.fit.MultipleStarShown = true;
  in.fit.StarSep = "20";
  in.fit.StarPA = "30";
  in.parallax = "0";
  FitStep st = GetVariations(in, c.red, c.lines);
  EXPECT_FALSE(st.stepped);
  EXPECT_EQ(st.refusal, "no step: parallax 0");
  for (const auto& t : st.adjustTexts) EXPECT_EQ(t, "x");
  // With a parallax the same lines step.
  in.parallax = "8.794";
  st = GetVariations(in, c.red, c.lines);
  EXPECT_TRUE(st.stepped);
  for (double v : st.correction) EXPECT_TRUE(std::isfinite(v));
  // A site that does not move relative to the object: its miss has no track to scan.
  Chords still = MakeChords(s, 90, {-0.5, 0.3});
  AddLine(still, BlankLine(9, 'M'), 0, 10, 0, 10, 0, 0);
  in.fit.MultipleStarShown = false;
  st = GetVariations(in, still.red, still.lines);
  ASSERT_TRUE(st.stepped);
  EXPECT_EQ(st.rows, 4);
  for (double v : st.correction) EXPECT_TRUE(std::isfinite(v));
  for (const auto& t : st.sigma) EXPECT_EQ(t.find("nan"), std::string::npos);
}
