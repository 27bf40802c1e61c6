/*
 * Computes one linearised, weighted least-squares step of an ellipse or circle fit to a
 * reduction's chord ends. GetVariations turns each usable D or R point into a row: its radius
 * residual from RadiusResidual, which uses EllipseRadius, and, for every ticked parameter, how
 * that residual changes over a 0.01 step of the parameter's box value. A miss line gives at most
 * one row, at the deepest point of its track inside the outline. The rows are summed into normal
 * equations, which are solved by Gauss-Jordan inversion, and the solution is scaled back into
 * box-unit corrections and uncertainties.
 */
#include "reduction/ellipse_fit.h"

#include <cmath>

#include "common/text.h"
#include "reduction/line_fields.h"

namespace tarven {

namespace {

constexpr double kDegreesPerRadian = 57.2957795130825;
// km of shadow shift per milliarcsecond of separation over an arcsecond of parallax.
constexpr double kKmPerMasOverParallax = 6.378;

// One equation of the fit: A holds the residual's change for each of the seven parameters (0 for
// an unticked one), r is the residual and w the weight it enters the normal equations with.
struct Row {
  std::array<double, 7> A{};
  double r = 0;
  float w = 0;
};

}  // namespace

double EllipseRadius(double major, double minor, double x, double y) {
  // Equal axes make a circle, whose radius is the same in every direction, and a point at the
  // centre has no direction, so both cases return the major semi-axis without dividing.
  if (major == minor) return major;
  const double d = std::hypot(x, y);
  if (d == 0) return major;
  // The point of the ellipse on the ray through (x, y): r = a b / sqrt((b cos)^2 + (a sin)^2).
  const double c = x / d, s = y / d;
  // Worked example: major 10, minor 5 and the point (0, 3) give c 0, s 1, denominator hypot(0, 10)
  // = 10 and radius 50 / 10 = 5, the end of the minor axis.
  const double denominator = std::hypot(minor * c, major * s);
  if (denominator == 0) return 0;
  return std::fabs(major * minor) / denominator;
}

double RadiusResidual(double xc, double yc, double& major, double& minor, double theta, double xp, double yp,
                      double xs, double ys, bool missFlag) {
  // The clamps write through the references into the caller's variables; the miss scan in
  // GetVariations passes the copies aa and bb.
  if (major < 1) major = 1;
  if (minor == 0) minor = major / 10000;
  const double dx = xp - xc + xs;
  const double dy = yp - yc - ys;
  const double t = theta / kDegreesPerRadian;
  // u and v turn the offset by -theta so that u lies along the major axis. Example: a 10, b 5,
  // theta 90 (PA 0) and offset (0, 12) give u 12, v 0, radius 10 and residual 2 km outside.
  const double u = dy * std::sin(t) + dx * std::cos(t);
  const double v = dy * std::cos(t) - dx * std::sin(t);
  const double R = EllipseRadius(major, minor, u, v);
  // Because of the 0.5 km margin, a miss track already counts as inside the outline when it passes
  // within 0.5 km outside it.
  return std::sqrt(u * u + v * v) - R - (missFlag ? 0.5 : 0.0);
}

FitStep GetVariations(const FitStepInput& in, const ChordReduction& red, const std::vector<std::string>& lines) {
  FitStep out;
  const FitControls& fit = in.fit;

  // 1. Parameters.
  const double X = Val(fit.X), Y = Val(fit.Y), Major = Val(fit.Major);
  double a = Major / 2;
  // The centre lies at (-X, Y), so the X partial's -0.01 step of xc is a +0.01 step of the X box.
  const double xc = -X, yc = Y;
  double b, theta;
  if (fit.Circular) {
    b = a;
    theta = 90;
  } else {
    b = Val(fit.Minor) / 2;
    // theta is 90 - PA, so the +0.01 theta step of the PA partial is a -0.01 step of the box; step
    // 10 turns that sign back.
    theta = 90 - Val(fit.PA);
  }
  // A b below 1 km is an axis below 2 km; for a circle b equals a, so the same test covers the
  // diameter.
  if (b < 1) {
    out.notPossible = fit.Circular ? "The diameter of the circle is below 2 km." : "The minor axis is below 2 km.";
    return out;
  }

  const double sep = Val(fit.StarSep), pa2 = Val(fit.StarPA);
  const double parallax = Val(in.parallax);
  const double pa2Rad = pa2 / kDegreesPerRadian;
  const double pa2StepRad = (pa2 + 0.01) / kDegreesPerRadian;

  // 2. Rows.
  std::vector<Row> rows;
  rows.reserve(2 * red.size());
  bool secondStarWithoutParallax = false;
  // Only lines held by both the text list and the reduction are read.
  const size_t nLines = std::min(lines.size(), red.size());
  for (size_t i = 0; i < nLines; ++i) {
    const std::string& L = lines[i];
    const char dFlag = line_fields::DFlag(L), rFlag = line_fields::RFlag(L);
    const char method = line_fields::MethodCode(L);
    if (dFlag == 'C' || dFlag == 'P' || line_fields::PlotCode(L) == 'x') continue;
    if (in.videoOnly && !line_fields::IsVideoMethod(method)) continue;

    double xs = 0, ys = 0;
    double sepDX = 0, sepDY = 0, pa2DX = 0, pa2DY = 0;
    if (fit.MultipleStarShown) {
      const bool second = dFlag == 'd' || rFlag == 'r';
      // Option 1 keeps only first-star events and option 2 only second-star events; a line
      // carrying both a first-star and a second-star flag is dropped under either option.
      if (fit.StarOption == 1 && second) continue;
      if (fit.StarOption == 2 && (dFlag == 'D' || rFlag == 'R')) continue;
      if (second) {
        // Without a parallax the second star's shift cannot be formed: the line is skipped here,
        // and the whole step is refused after the loop.
        if (parallax == 0) {
          secondStarWithoutParallax = true;
          continue;
        }
        xs = in.secondStarDX;
        ys = in.secondStarDY;
        // sepDX and sepDY are the shift that a 0.01 mas rise of the separation causes. pa2DX and
        // pa2DY are the shift at the position angle plus 0.01 degree, minus the shift of the last
        // drawing.
        sepDX = 0.01 * std::sin(pa2Rad) / parallax * kKmPerMasOverParallax;
        sepDY = -0.01 * std::cos(pa2Rad) / parallax * kKmPerMasOverParallax;
        pa2DX = sep * std::sin(pa2StepRad) / parallax * kKmPerMasOverParallax - xs;
        pa2DY = -sep * std::cos(pa2StepRad) / parallax * kKmPerMasOverParallax - ys;
      }
    }
    const bool miss = dFlag == 'M';
    if (miss && !fit.IncludeMiss) continue;

    // Each partial is the residual at one stepped parameter minus row.r. It stays 0 for an
    // unticked parameter, which leaves that parameter's normal-equation row and column zero.
    auto residual = [&](double xp, double yp, bool missFlag) {
      Row row;
      row.r = RadiusResidual(xc, yc, a, b, theta, xp, yp, xs, ys, missFlag);
      auto partial = [&](int k, double xc2, double yc2, double a2, double b2, double th2, double xs2, double ys2) {
        if (!fit.Adjust[k]) return;
        row.A[k] = RadiusResidual(xc2, yc2, a2, b2, th2, xp, yp, xs2, ys2, missFlag) - row.r;
      };
      partial(0, xc - 0.01, yc, a, b, theta, xs, ys);
      partial(1, xc, yc + 0.01, a, b, theta, xs, ys);
      // In circular mode the radius step widens the circle: both semi-axes move.
      partial(2, xc, yc, a + 0.005, fit.Circular ? b + 0.005 : b, theta, xs, ys);
      partial(3, xc, yc, a, b + 0.005, theta, xs, ys);
      partial(4, xc, yc, a, b, theta + 0.01, xs, ys);
      partial(5, xc, yc, a, b, theta, xs + sepDX, ys + sepDY);
      partial(6, xc, yc, a, b, theta, xs + pa2DX, ys + pa2DY);
      return row;
    };

    // e 0 is the D point and e 1 the R point; their path points are at e + 2.
    for (int e = 0; e < 2; ++e) {
      if (!red.HasPoint(i, e)) continue;
      const double xp = red.ChordX[i][e] - red.CentreX;
      // The fit frame's Y is north positive and the reduction's is north negative, hence the
      // reversed difference.
      const double yp = red.CentreY - red.ChordY[i][e];

      // Weight.
      const char wc = e == 0 ? line_fields::DWeight(L) : line_fields::RWeight(L);
      float w;
      // A weight typed in the line wins. Otherwise methods 3 and 4 weigh 4, method 6 weighs 3,
      // others 1, and a miss 5. A weight of 0 keeps the point out of the rows.
      if (wc != ' ') {
        w = static_cast<float>(Val(std::string(1, wc)));
      } else {
        w = 1;
        if (method == '3' || method == '4') w = 4;
        if (method == '6') w = 3;
        if (miss) w = 5;
      }

      if (!miss) {
        Row row = residual(xp, yp, false);
        row.w = w;
        if (w != 0) rows.push_back(row);
        continue;
      }

      // 3. A miss: scan its track for the point deepest inside the ellipse.
      const double H = static_cast<double>(red.ChordX[i][e]) - red.ChordX[i][e + 2];
      const double J = static_cast<double>(red.ChordY[i][e + 2]) - red.ChordY[i][e];
      const double len = std::hypot(H, J);
      if (len > 0) {  // a site that does not move has no track to scan
        const double p = xp - xc + xs, q = yp - yc - ys;
        // d is the signed perpendicular distance of the ellipse centre from the track. A track
        // farther away than the major semi-axis cannot reach the outline, so no row is sought.
        const double d = (J * p - H * q) / len;
        if (static_cast<float>(a) > static_cast<float>(std::fabs(d))) {
          // t0 is the track parameter of the point nearest the centre, in units of (H, J). L = a /
          // len spans a km on either side and is scanned in steps of L / 20. Example: a 50 km and
          // len 25 km give L 2 and a step of 0.1.
          const double t0 = -(J * q + H * p) / (len * len);
          const float L = static_cast<float>(a / len);
          double smallest = 10000;
          for (float kappa = -L; kappa <= L; kappa += L / 20) {
            const double sx = xp + (t0 + kappa) * H, sy = yp + (t0 + kappa) * J;
            double aa = a, bb = b;
            const double res = RadiusResidual(xc, yc, aa, bb, theta, sx, sy, xs, ys, true);
            // The scan goes on while the residual falls. At the first sample that is not lower, a
            // row is made only if the lowest residual is below 0; the row lies half a step back
            // from that sample. A residual still falling at the scan's end gives no row.
            if (res < smallest) {
              smallest = res;
              continue;
            }
            if (smallest < 0) {
              const double back = L / 40.0;
              Row row = residual(sx - back * H, sy - back * J, true);
              row.w = w;
              if (w != 0) rows.push_back(row);
            }
            break;
          }
        }
      }
      // A miss line visits only the first of its points that exists.
      break;  // the other event of a miss line is not visited
    }
  }

  if (secondStarWithoutParallax) {
    out.refusal = "no step: parallax 0";
    for (auto& t : out.adjustTexts) t.assign(1, 'x');
    return out;
  }

  // 4. Enough rows?
  const int n = static_cast<int>(rows.size());
  out.rows = n;
  if (n < 4) {
    out.notPossible = "The fit needs at least 4 usable chord ends (disappearances, reappearances and misses that "
                      "reach the outline); there " +
                      std::string(n == 1 ? "is " : "are ") + std::to_string(n) + ".";
    return out;
  }

  // 5. Residual statistics.
  double sum = 0;
  for (const Row& row : rows) sum += row.r;
  const float mean = static_cast<float>(sum / n);
  // rms is the spread about the mean, divided by n rather than n - 1; it scales the uncertainties.
  double scatter = 0;
  for (const Row& row : rows) scatter += (row.r - mean) * (row.r - mean);
  const float rms = static_cast<float>(std::sqrt(scatter / n));

  // 6. Normal equations, the residual as the eighth column.
  double N[7][8] = {};
  // N[i][j] sums w A_i A_j, and column 7 sums w A_i r, the right-hand side. Only the upper
  // triangle is summed; the loop below mirrors it.
  for (const Row& row : rows) {
    double A[8];
    for (int k = 0; k < 7; ++k) A[k] = row.A[k];
    A[7] = row.r;
    for (int i = 0; i < 7; ++i)
      for (int j = i; j < 8; ++j) N[i][j] += row.w * A[i] * A[j];
  }
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < i; ++j) N[i][j] = N[j][i];

  // 7. Gauss-Jordan inversion without row exchange; a zero pivot skips its column.
  double Inv[7][7] = {};
  for (int k = 0; k < 7; ++k) Inv[k][k] = 1;
  // Only N's first seven columns take part, so N[q][7] keeps the right-hand side. An unticked
  // parameter's zero pivot is skipped: Inv keeps 1 on its diagonal and its right-hand side is 0,
  // so its solution is 0.
  for (int k = 0; k < 7; ++k) {
    const double pivot = N[k][k];
    if (pivot == 0) continue;
    for (int j = 0; j < 7; ++j) {
      N[k][j] /= pivot;
      Inv[k][j] /= pivot;
    }
    for (int r = 0; r < 7; ++r) {
      if (r == k) continue;
      const double f = N[r][k];
      if (f == 0) continue;
      for (int j = 0; j < 7; ++j) {
        N[r][j] -= f * N[k][j];
        Inv[r][j] -= f * Inv[k][j];
      }
    }
  }

  // 8. Solution.
  std::array<float, 7> s{};
  for (int k = 0; k < 7; ++k) {
    double v = 0;
    // s solves N s = right-hand side, in units of the 0.01 steps.
    for (int q = 0; q < 7; ++q) v += Inv[k][q] * N[q][7];
    s[k] = static_cast<float>(v);
  }
  bool finite = std::isfinite(mean) && std::isfinite(rms);
  for (int k = 0; k < 7; ++k) finite = finite && std::isfinite(s[k]) && std::isfinite(Inv[k][k]);
  if (!finite) {
    out.refusal = "no step: undefined";
    for (auto& t : out.adjustTexts) t.assign(1, 'x');
    return out;
  }

  out.stepped = true;
  out.mean = mean;
  out.rms = rms;
  out.rmsText = FormatFixed(mean, 1);
  out.rmsText.append(" \xC2\xB1").append(FormatFixed(rms, 1)).append("km");
  // 9. Uncertainties.
  for (int k = 0; k < 7; ++k) {
    const double inv = std::fabs(Inv[k][k]);
    // The uncertainty is rms times the square root of the inverse's diagonal, times 0.01 for box
    // units. It stays 0, with an empty sigma text, for an unticked parameter or a diagonal of 1e10
    // or more.
    if (fit.Adjust[k] && inv < 1e10) {
      out.uncertainty[k] = rms * std::sqrt(inv) * 0.01;
      out.sigma[k] = kSigmaMarker;
      out.sigma[k].append(FormatFixed(out.uncertainty[k], 1));
    }
  }
  // 10. Corrections (the orientation with the opposite sign).
  for (int k = 0; k < 7; ++k) {
    // The correction undoes the residual, hence the minus sign, and 0.01 turns step units into box
    // units; the orientation's sign flips back. Example: s[0] = -150 gives an X correction of +1.5
    // km.
    out.correction[k] = (k == 4 ? 1.0 : -1.0) * s[k] * 0.01;
    out.adjustTexts[k] = FormatFixed(out.correction[k], 1);
  }
  return out;
}

}  // namespace tarven
