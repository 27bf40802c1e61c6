/*
 * Draws the reduced chord ends, their tracks and error bars, the fitted outline and a second
 * star's outline, alignment marks, compass letters and the solution text onto a canvas. Plot reads
 * the reduction and the fit boxes. It writes the centre offsets, the second-star shift and a hover
 * list of point labels into the PlotState it is given, and returns the fitted centre's geocentric
 * place. The hover list is filled unsorted while drawing and then sorted by X in SortPlot.
 * FindHover needs that order for its binary search, and it remembers the last shown position in
 * HoverState.
 */
#include "reduction/observation_plot.h"

#include <algorithm>
#include <cmath>

#include "common/swap_values.h"
#include "common/text.h"
#include "reduction/line_fields.h"

namespace tarven {

namespace {

using line_fields::Columns;

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr double kKmPerMasOverParallax = 6.378;

constexpr Colour kDCross{220, 120, 120};
constexpr Colour kRCross{140, 200, 140};
constexpr Colour kGrey{128, 128, 128};
constexpr Colour kOutline{250, 250, 0};
constexpr Colour kSecondOutline{200, 200, 150};

std::string One(double v) { return FormatFixed(v, 1); }

// The hover text of a point: record number, observer, then the reported time.
std::string TimeLabel(const std::string& L, bool dPoint) {
  // D times sit in columns 75, 77 and 79, R times in 94, 96 and 98; the hours are not trimmed.
  const size_t h = dPoint ? 75 : 94, m = dPoint ? 77 : 96, s = dPoint ? 79 : 98;
  return Columns(L, h, 2) + "h " + Trim(Columns(L, m, 2)) + "m " + Trim(Columns(L, s, 5)) + "s";
}

}  // namespace

PlotColours ColoursFor(bool printing, bool colour) {
  PlotColours c;
  c.pathGrey = kGrey;
  // Monochrome draws everything black on white, on screen as on paper; colour keeps the point
  // colours and differs between screen and paper only in surface and outlines.
  if (!colour) {
    c.foreground = colours::Black;
    c.background = colours::White;
    c.dVideo = c.rVideo = c.dCross = c.rCross = c.miss = c.outline = c.secondOutline = colours::Black;
    return c;
  }
  c.dVideo = colours::Red;
  c.rVideo = colours::Green;
  c.dCross = kDCross;
  c.rCross = kRCross;
  c.miss = colours::Magenta;
  if (printing) {
    c.foreground = colours::Black;
    c.background = colours::White;
    c.outline = c.secondOutline = colours::Black;
  } else {
    c.foreground = colours::White;
    c.background = colours::Black;
    c.outline = kOutline;
    c.secondOutline = kSecondOutline;
  }
  return c;
}

void SortPlot(HoverList& hover) {
  // n is the last index, so a list of 0 or 1 entries gets gap 0 and is only marked ready.
  const long n = static_cast<long>(hover.Count()) - 1;
  long gap = n > 0 ? n / 2 : 0;
  // A shell sort on X that moves Y and Label along. For each gap, bubble passes compare entries
  // gap apart, and each pass stops at the previous pass's last swap minus gap. The gap then
  // halves; 10 entries give gaps 4, 2 and 1.
  while (gap > 0) {
    long limit = n - gap;
    long last;
    do {
      last = 0;
      for (long j = 0; j <= limit; ++j) {
        if (hover.X[j] > hover.X[j + gap]) {
          SwapValues(hover.X[j], hover.X[j + gap]);
          SwapValues(hover.Y[j], hover.Y[j + gap]);
          SwapValues(hover.Label[j], hover.Label[j + gap]);
          last = j;
        }
      }
      limit = last - gap;
    } while (last > 0);
    gap /= 2;
  }
  // FindHover returns nothing until this is set.
  hover.Ready = true;
}

HoverResult FindHover(const HoverList& hover, float x, float y, double tolerance, HoverState& state) {
  HoverResult result;
  if (!hover.Ready) return result;
  // Within tolerance of the last shown position on both axes, the default result is returned
  // without a search.
  if (std::fabs(x - state.LastX) < tolerance && std::fabs(y - state.LastY) < tolerance) return result;
  result.action = HoverAction::Clear;
  const long count = static_cast<long>(hover.Count());
  if (count == 0) return result;
  // The target lies 2 below the band's left edge. When the search ends, i is either the first
  // entry at or above target or an entry just below it, so the forward scan from i misses no
  // candidate.
  const float target = static_cast<float>(x - tolerance - 2);
  long lo = 0, hi = count - 1, i = 0;
  do {
    i = static_cast<long>(RoundHalfEven((lo + hi) / 2.0));
    if (hover.X[i] == target) break;
    if (target < hover.X[i])
      hi = i - 1;
    else
      lo = i + 1;
  } while (lo <= hi);
  while (true) {
    if (std::fabs(x - hover.X[i]) < tolerance && std::fabs(y - hover.Y[i]) < tolerance) {
      result.action = HoverAction::Show;
      result.label = hover.Label[i];
      state.LastX = x;
      state.LastY = y;
      return result;
    }
    ++i;
    // The scan stops at the end of the list or at the first entry more than tolerance + 5 right of
    // the mouse. A hit stores the mouse position for the next call's test.
    if (i >= count || hover.X[i] - x > tolerance + 5) return result;
  }
}

PlotScale MakePlotScale(float halfExtent, float zoom, double canvasWidth, double canvasHeight) {
  PlotScale s;
  const double E = halfExtent, Z = zoom;
  const double r = canvasHeight / canvasWidth;
  // The span is 4E / Z km across and 4E / Z times the height-to-width ratio down, so a km has one
  // length on both axes; the negative width puts larger X (east) toward the left, where the E is
  // written. Example: E 100, Z 1 on 800 by 600 gives left 200, width -400, top -200 and height
  // 300.
  s.left = 2 * E / Z;
  s.width = -4 * E / Z;
  s.top = -2 * E / Z;
  s.height = 4 * E * r / Z;
  s.canvasWidth = canvasWidth;
  s.canvasHeight = canvasHeight;
  return s;
}

PlotResult Plot(Canvas& canvas, const PlotInput& in, PlotState& st) {
  PlotResult result;
  const ChordReduction& red = *in.reduction;
  // 1. Guard: no box (no point, or only predicted and not-seen points) or a single point.
  if (!(red.HalfExtent > 0)) return result;
  result.drawn = true;

  // 2, 3. Surface and colours.
  const PlotColours col = ColoursFor(in.printing, in.colour);
  // A page is not cleared; the screen surface is filled with the background first.
  if (!in.printing) canvas.Clear(col.background);
  // On paper the pen widens with the page: a page 4500 wide gives a pen of 3.
  const double pen = in.printing ? std::max(1.0, canvas.Width() / 1500.0) : 1.0;

  // 4. Pan.
  const float E = red.HalfExtent;
  // Scroll values are tenths of the half extent: 10 gives no shift, and hScroll 5 shifts by half
  // the extent.
  const float sx = (1 - in.hScroll / 10.0f) * E;
  const float sy = (in.vScroll / 10.0f - 1) * E;

  // 5. Fit values and the write-back.
  const FitControls& fit = in.fit;
  st.CentreOffsetX = static_cast<float>(Val(fit.X));
  st.CentreOffsetY = static_cast<float>(Val(fit.Y));
  // The record window's geocentric values are worked out by the caller from these.

  // 6. Second star (never from a parallax of 0).
  if (fit.MultipleStarShown) {
    const double s = Val(fit.StarSep), q = Val(fit.StarPA) * kDegree, p = Val(in.parallax);
    // With a parallax of 0, SecondStarDX and SecondStarDY keep their previous values, and the
    // second centre is formed from them.
    if (p != 0) {
      st.SecondStarDX = static_cast<float>(s * std::sin(q) / p * kKmPerMasOverParallax);
      st.SecondStarDY = static_cast<float>(-s * std::cos(q) / p * kKmPerMasOverParallax);
    }
    st.SecondCentreOffsetX = st.CentreOffsetX + st.SecondStarDX;
    st.SecondCentreOffsetY = st.CentreOffsetY + st.SecondStarDY;
  }

  // 7. Outline parameters and mark size.
  const double a = Val(fit.Major) / 2;
  double b, pa;
  if (fit.Circular) {
    b = a;
    // A circle is drawn with PA 0, and the Minor and PA boxes are ignored.
    pa = 0;
  } else {
    b = Val(fit.Minor) / 2;
    pa = Val(fit.PA);
  }
  // The mark half-size grows with the major axis and shrinks with zoom: Major 140 at zoom 1 gives
  // 1 km.
  const double m = Val(fit.Major) / 140 / in.zoom;
  st.Hover.Clear();

  // 8. Coordinate system.
  const PlotScale S = MakePlotScale(E, in.zoom, canvas.Width(), canvas.Height());
  auto line = [&](double x1, double y1, double x2, double y2) { canvas.Line(S.PX(x1), S.PY(y1), S.PX(x2), S.PY(y2)); };
  auto upright = [&](double x, double y, double h, Colour c) {
    canvas.SetPen(c, pen, LineStyle::Solid);
    line(x - h, y, x + h, y);
    line(x, y - h, x, y + h);
  };
  auto diagonal = [&](double x, double y, double h, Colour c) {
    canvas.SetPen(c, pen, LineStyle::Solid);
    line(x - h, y - h, x + h, y + h);
    line(x - h, y + h, x + h, y - h);
  };
  auto square = [&](double x, double y, double h, Colour c) {
    canvas.SetPen(c, pen, LineStyle::Solid);
    canvas.Rectangle(S.PX(x - h), S.PY(y - h), S.PX(x + h), S.PY(y + h), false, c);
  };
  auto circle = [&](double x, double y, double radius, Colour c) {
    canvas.SetPen(c, pen, LineStyle::Solid);
    canvas.Circle(S.PX(x), S.PY(y), S.Length(radius), false, c);
  };

  // 9. Text of the lines.
  Font lineFont{"Courier New", 6, false, false};
  canvas.SetFont(lineFont);

  // 10. The lines.
  const PlotFlags& fl = in.flags;
  const std::vector<std::string>& lines = *in.lines;
  const size_t n = std::min(lines.size(), red.size());
  for (size_t i = 0; i < n; ++i) {
    const std::string& L = lines[i];
    const char dFlag = line_fields::DFlag(L);
    const bool second = line_fields::IsSecondStarLine(L);
    // With Align set, second-star points move by the second star's shift onto the first star's
    // frame, so one outline serves both stars.
    const double dx = second && fl.Align ? st.SecondStarDX : 0;
    const double dy = second && fl.Align ? st.SecondStarDY : 0;
    // Star option 1 shows only first-star lines, option 2 only second-star lines, and any other
    // value shows all.
    const bool shown = fit.StarOption == 1 ? !second : fit.StarOption == 2 ? second : true;
    const bool missLine = dFlag == 'M', cloudLine = dFlag == 'C', predictedLine = dFlag == 'P';
    const bool chordLine = !missLine && !cloudLine && !predictedLine;
    const char method = line_fields::MethodCode(L);
    const bool framedVideo = method == '3', otherVideo = method == '4' || method == '6';
    const bool video = framedVideo || otherVideo;
    // Error bar half-lengths are 0.1 for video methods and 0.5 otherwise, unless the line gives a
    // positive value in columns 85-88 (D) or 104-107 (R).
    double eD = video ? 0.1 : 0.5, eR = eD;
    if (Val(Columns(L, 85, 4)) > 0) eD = Val(Columns(L, 85, 4));
    if (Val(Columns(L, 104, 4)) > 0) eR = Val(Columns(L, 104, 4));
    // A weight of 0 hides the point unless ShowZero is set; when it is shown, its observer number
    // is italic.
    const bool zeroD = line_fields::DWeight(L) == '0', zeroR = line_fields::RWeight(L) == '0';
    if (fl.VideoOnly && !video) continue;

    // Points are placed relative to the box centre, less the pan, plus the alignment shift; Y
    // stays north negative as in the reduction.
    auto px = [&](int slot) { return red.ChordX[i][slot] - red.CentreX - sx + dx; };
    auto py = [&](int slot) { return red.ChordY[i][slot] - red.CentreY - sy + dy; };
    const bool drawD = red.HasPoint(i, kSlotD) && shown && (!zeroD || fl.ShowZero);
    const bool drawR = red.HasPoint(i, kSlotR) && shown && (!zeroR || fl.ShowZero);
    const std::string labelStart = Trim(Columns(L, 1, 3)) + "  " + Columns(L, 4, 37) + "  ";

    for (int k = 0; k < 2; ++k) {
      const bool draw = k == 0 ? drawD : drawR;
      if (!draw) continue;
      const double x = px(k), y = py(k);
      const bool zero = k == 0 ? zeroD : zeroR;
      // Observer numbers of cloud and predicted lines appear only when those lines are turned on.
      if (fl.ShowObserver && (fl.Cloudy || !cloudLine) && (fl.Predicted || !predictedLine)) {
        canvas.SetPen(col.foreground, pen, LineStyle::Solid);
        lineFont.italic = zero;
        canvas.SetFont(lineFont);
        DrawLabelInside(canvas, S.PX(x), S.PY(y), red.ObserverNumber[i]);  // left out where an edge would cut it
        if (lineFont.italic) {
          lineFont.italic = false;
          canvas.SetFont(lineFont);
        }
      }
      if (fl.PlotMarkers) {
        const Colour videoColour = k == 0 ? col.dVideo : col.rVideo;
        const Colour crossColour = k == 0 ? col.dCross : col.rCross;
        // Chord ends get a square for framed video (3), a circle for other video (4, 6) and an
        // upright cross otherwise. Miss, cloud and predicted lines are marked at their D point
        // only.
        if (chordLine) {
          if (framedVideo)
            square(x, y, m / 1.5, videoColour);
          else if (otherVideo)
            circle(x, y, 0.7 * m, videoColour);
          else
            upright(x, y, m, crossColour);
        } else if (k == 0) {
          if (missLine || (cloudLine && fl.Cloudy)) {
            diagonal(x, y, m, col.miss);
          } else if (predictedLine && fl.Predicted) {
            upright(x, y, m, col.dCross);
            diagonal(x, y, m, col.miss);
          }
        }
      }
      // Up to kHoverCapacity, each drawn point gets an entry. A predicted point's label gives its
      // place east and north of the fitted centre in km; other points give their reported time.
      if (st.Hover.Count() < kHoverCapacity) {
        std::string label = labelStart;
        if (predictedLine) {
          const double east = red.ChordX[i][k] - red.CentreX + st.CentreOffsetX;
          const double north = -(red.ChordY[i][k] - red.CentreY + st.CentreOffsetY);
          label += One(east) + " x " + One(north) + " km";
        } else {
          label += TimeLabel(L, k == 0);
        }
        st.Hover.X.push_back(static_cast<float>(x));
        st.Hover.Y.push_back(static_cast<float>(y));
        st.Hover.Label.push_back(std::move(label));
      }
    }

    // Star paths.
    if (fl.StarPaths || fl.DrawInverse) {
      // DrawInverse draws every line as short tracks from its points to their path points;
      // otherwise only miss, cloud and predicted lines do. Chord lines instead get a D-to-R chord
      // when both ends exist, the line is shown and the weights allow it. Cloud tracks are dotted
      // grey and predicted ones dashed grey.
      if (fl.DrawInverse || !chordLine) {
        if ((!cloudLine || fl.Cloudy) && (!predictedLine || fl.Predicted)) {
          LineStyle style = LineStyle::Solid;
          Colour c = col.foreground;
          if (cloudLine) {
            style = LineStyle::Dot;
            c = col.pathGrey;
          } else if (predictedLine) {
            style = LineStyle::Dash;
            c = col.pathGrey;
          }
          canvas.SetPen(c, pen, style);
          if (drawD) line(px(kSlotD), py(kSlotD), px(kSlotBeforeD), py(kSlotBeforeD));
          if (drawR) line(px(kSlotR), py(kSlotR), px(kSlotAfterR), py(kSlotAfterR));
          canvas.SetPen(c, pen, LineStyle::Solid);
        }
      } else if (red.HasPoint(i, kSlotD) && red.HasPoint(i, kSlotR) && shown &&
                 ((!zeroD && !zeroR) || fl.ShowZero)) {
        canvas.SetPen(col.foreground, pen, LineStyle::Solid);
        line(px(kSlotD), py(kSlotD), px(kSlotR), py(kSlotR));
      }
    }

    // Error bars along the chord.
    if (fl.ErrorBars && chordLine) {
      for (int k = 0; k < 2; ++k) {
        if (!(k == 0 ? drawD : drawR)) continue;
        const double e = k == 0 ? eD : eR;
        canvas.SetPen(k == 0 ? col.dCross : col.rCross, pen, LineStyle::Solid);
        const double mx = red.MotionX[i][k], my = red.MotionY[i][k];
        // The bar reaches e times the line's motion entry to each side of the point, so it lies
        // along the track.
        line(px(k) - e * mx, py(k) - e * my, px(k) + e * mx, py(k) + e * my);
      }
    }
  }

  // 12. Outlines and their axes.
  const double cP = std::cos(pa * kDegree), sP = std::sin(pa * kDegree);
  auto outline = [&](double cx, double cy, Colour c, Colour majorAxis, Colour minorAxis) {
    auto P = [&](int deg, double& x, double& y) {
      const double t = deg * kDegree;
      // P(deg) is the outline point at parameter angle deg, turned by PA and placed at (-cx, -cy)
      // less the pan: the fit's centre (-X, Y) with Y turned north negative. Angles 0 and 180 end
      // the major axis, 90 and 270 the minor.
      x = -b * std::sin(t) * cP - a * std::cos(t) * sP - cx - sx;
      y = -b * std::sin(t) * sP + a * std::cos(t) * cP - cy - sy;
    };
    canvas.SetPen(c, pen, LineStyle::Solid);
    double x0, y0;
    P(0, x0, y0);
    // 360 one-degree segments close the outline, since P(360) equals P(0).
    for (int deg = 1; deg <= 360; ++deg) {
      double x1, y1;
      P(deg, x1, y1);
      line(x0, y0, x1, y1);
      x0 = x1;
      y0 = y1;
    }
    if (fl.ShowAxis) {
      double ax, ay, bx, by;
      canvas.SetPen(majorAxis, pen, LineStyle::Dot);
      P(360, ax, ay);
      P(180, bx, by);
      line(ax, ay, bx, by);
      canvas.SetPen(minorAxis, pen, LineStyle::Dot);
      P(90, ax, ay);
      P(270, bx, by);
      line(ax, ay, bx, by);
      canvas.SetPen(minorAxis, pen, LineStyle::Solid);
    }
  };
  if (fl.ShowEllipse) {
    // The first outline is left out only when second-star lines are shown alone without alignment.
    // The second outline is drawn only without alignment, with a second star shown and option 1
    // off.
    if (fl.Align || fit.StarOption != 2 || !fit.MultipleStarShown)
      outline(st.CentreOffsetX, st.CentreOffsetY, col.outline, col.outline, col.secondOutline);
    if (!fl.Align && fit.MultipleStarShown && fit.StarOption != 1)
      outline(st.SecondCentreOffsetX, st.SecondCentreOffsetY, col.secondOutline, col.secondOutline,
              col.secondOutline);
  }

  // Alignment marks.
  if (fl.Align) {
    const double Z = in.zoom;
    // Marks: a filled disc of radius 8 / Z at the first star's centre, and nested discs of 5 / Z
    // and 3 / Z at the second star's, the outer one edged in the background colour, joined by a
    // line in the miss colour.
    const double x1 = -st.CentreOffsetX - sx, y1 = -st.CentreOffsetY - sy;
    const double x2 = st.SecondStarDX - st.CentreOffsetX - sx, y2 = st.SecondStarDY - st.CentreOffsetY - sy;
    canvas.SetPen(col.foreground, pen, LineStyle::Solid);
    canvas.Circle(S.PX(x1), S.PY(y1), S.Length(8 / Z), true, col.foreground);
    canvas.SetPen(col.background, pen, LineStyle::Solid);
    canvas.Circle(S.PX(x2), S.PY(y2), S.Length(5 / Z), true, col.foreground);
    canvas.SetPen(col.foreground, pen, LineStyle::Solid);
    canvas.Circle(S.PX(x2), S.PY(y2), S.Length(3 / Z), true, col.foreground);
    canvas.SetPen(col.miss, pen, LineStyle::Solid);
    line(x1, y1, x2, y2);
  }

  // Compass letters and the solution text. The solution's lines are made first: where the
  // surface is too narrow for them (a page in portrait) their font is made smaller until the
  // widest fits, and where they reach past the middle "N" stands below them, so that every
  // label lies inside the surface and none is covered.
  const std::string family = in.printing ? in.paperFont : in.screenFont;
  // The fitted centre lies -X east and Y north of the box centre, hence X is subtracted and Y
  // added.
  result.GeocentricX = red.PlotGeocentricX - st.CentreOffsetX;
  result.GeocentricY = red.PlotGeocentricY + st.CentreOffsetY;
  std::vector<std::string> text;
  Font solutionFont{family, in.printing ? 14.0 : 10.0, true, false};
  double solutionWidth = 0, solutionHeight = 0;
  if (fl.ShowSolution) {
    // The ellipse as reported: its major axis first (a circle stands as it is).
    FitControls reported = fit;
    FitSigmaTexts sg = in.sigma;
    MajorAxisFirst(reported, sg);
    // A circle reports its diameter for both axes and PA 0; an ellipse reports the boxes as
    // MajorAxisFirst orders them, with the sigma texts passed along.
    const double major = fit.Circular ? 2 * a : Val(reported.Major);
    const double minor = fit.Circular ? 2 * b : Val(reported.Minor);
    const double angle = fit.Circular ? pa : Val(reported.PA);
    text.push_back(" " + red.PlotTitle + One(major) + " " + sg[2] + "  x  " + One(minor) + " " + sg[3] +
                   " km    PA " + One(angle) + " " + sg[4]);
    text.push_back(" Geocentric   X " + One(result.GeocentricX) + " " + sg[0] + "   Y " + One(result.GeocentricY) +
                   " " + sg[1] + " km");
    if (fit.MultipleStarShown)
      text.push_back(" Double : Sep " + One(Val(fit.StarSep)) + " " + sg[5] + "\",  PA " + One(Val(fit.StarPA)) +
                     " " + sg[6] + "\xC2\xB0");
    // The widest line and the summed heights decide below whether the N moves down.
    FitFontToWidth(canvas, solutionFont, text, canvas.Width());
    for (const std::string& t : text) {
      solutionWidth = std::max(solutionWidth, canvas.TextWidth(t));
      solutionHeight += canvas.TextHeight(t);
    }
  }
  canvas.SetPen(col.foreground, pen, LineStyle::Solid);
  canvas.SetFont(Font{family, in.printing ? 18.0 : 14.0, true, false});
  canvas.Text(0, canvas.Height() / 2, "E");
  const double belowSolution = solutionWidth > canvas.Width() / 2 ? solutionHeight : 0;
  canvas.Text(canvas.Width() / 2, belowSolution + canvas.TextHeight("N") / 2, "N");

  // Solution text on an opaque background.
  if (fl.ShowSolution) {
    canvas.SetFont(solutionFont);
    double y = 0;
    for (const std::string& t : text) {
      const double w = canvas.TextWidth(t), h = canvas.TextHeight(t);
      canvas.SetPen(col.background, 1, LineStyle::Solid);
      // Each line is drawn over a filled background box, so points and outlines beneath it do not
      // show through.
      canvas.Rectangle(0, y, w, y + h, true, col.background);
      canvas.SetPen(col.foreground, pen, LineStyle::Solid);
      canvas.Text(0, y, t);
      y += h;
    }
  }

  // 13. The hover list in order of X.
  SortPlot(st.Hover);
  return result;
}

}  // namespace tarven
