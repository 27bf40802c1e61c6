// The record window's writing of a report, through the functions the window calls: a
// report file read as Open reads it (any of the three layouts), its header lines decoded
// into the event fields and the fit controls, each observer line decoded into the observer
// boxes and encoded again (Update with nothing changed), the header lines encoded again
// and the report written as Save writes it. What the reader took must come back: the saved
// report is read again, every value is the one first read (a fit value within the one
// decimal its columns hold, a name in the 13 columns the current layout gives it), and
// from its second save on it keeps the same text.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "support.h"
#include "common/text.h"
#include "observations/observation_line.h"
#include "observations/report_file.h"
#include "observations/report_header.h"
#include "observations/report_text.h"

using namespace tarven;

namespace {

constexpr CivilDate kToday{2025, 2, 3};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "report round trip: %s\n", what.c_str());
  std::abort();
}

void Same(std::string_view what, const std::string& first, const std::string& again) {
  if (Trim(first) != Trim(again)) Fail(std::string(what) + ": \"" + first + "\" came back as \"" + again + "\"");
}
void SameValue(std::string_view what, const std::string& first, const std::string& again, double within = 0) {
  if (!(std::fabs(Val(first) - Val(again)) <= within))
    Fail(std::string(what) + ": \"" + first + "\" came back as \"" + again + "\"");
}
void SameChoice(std::string_view what, long first, long again) {
  if (first != again) Fail(std::string(what) + ": " + std::to_string(first) + " came back as " + std::to_string(again));
}

// A site coordinate as the reduction reads it: the sign of the degree text on the sum.
double Coordinate(const std::string& d, const std::string& m, const std::string& s) {
  const double v = std::fabs(Val(d)) + Val(m) / 60 + Val(s) / 3600;
  return Contains(d, '-') ? -v : v;
}

// The report as the window holds it once read.
struct Shown {
  std::string header1;  // as read
  EventFields event;
  FitControls fit;
  FitResults results;
  std::string lastEdited;
  std::vector<std::string> lines;
};

Shown Open(const ReportFile& report) {
  Shown s;
  s.header1 = report.Header1;
  if (report.Layout == ReportLayout::Oldest) {
    DecodeOld(report.Header1, report.Lines, s.event, s.fit, s.lines);
    return s;
  }
  const DecodedHeader d = DecodeHeader(report.Header1, report.Header2, report.Header3, s.event, s.fit);
  s.lastEdited = d.LastEdited;
  s.results = StoredFitResults(report.Header2, report.Header3);
  s.results.GeocentricX = d.GeocentricX;
  s.results.GeocentricY = d.GeocentricY;
  s.lines = report.Lines;
  return s;
}

// Each line through the observer boxes and back (its record number kept), then Save.
std::string Save(Shown& s) {
  for (std::string& line : s.lines) {
    ObserverFields f;
    DecodeObservation(line, f);
    line = PadRight(line.substr(0, 3), 3) + EncodeObservation(f);
  }
  return ReportText(EncodeHeader(s.event, false, s.lastEdited, kToday), EncodeHeader2(s.event, s.fit, s.results.FitSigma),
                    EncodeHeader3(s.event, s.fit.Quality, s.results), s.lines);
}

void CompareLines(const std::vector<std::string>& first, const std::vector<std::string>& again) {
  if (first.size() != again.size())
    Fail(std::to_string(first.size()) + " observer lines came back as " + std::to_string(again.size()));
  for (size_t i = 0; i < first.size(); ++i) {
    ObserverFields a, b;
    DecodeObservation(first[i], a);
    DecodeObservation(again[i], b);
    Same("observer", a.Name, b.Name);
    if (std::fabs(Coordinate(a.LongD, a.LongM, a.LongS) - Coordinate(b.LongD, b.LongM, b.LongS)) > 1e-9)
      Fail("longitude of line " + std::to_string(i + 1) + " changed");
    if (std::fabs(Coordinate(a.LatD, a.LatM, a.LatS) - Coordinate(b.LatD, b.LatM, b.LatS)) > 1e-9)
      Fail("latitude of line " + std::to_string(i + 1) + " changed");
    SameValue("altitude", a.Alt, b.Alt);
    SameChoice("datum", a.Datum, b.Datum);
    SameValue("aperture", a.Aperture, b.Aperture);
    SameChoice("telescope", a.Telescope, b.Telescope);
    SameChoice("stability", a.Stability, b.Stability);
    SameChoice("transparency", a.Transparency, b.Transparency);
    SameChoice("time source", a.TimeSource, b.TimeSource);
    for (auto [what, x, y] : {std::tuple{"D hour", &a.TdH, &b.TdH}, {"D minute", &a.TdM, &b.TdM},
                              {"D seconds", &a.TdS, &b.TdS}, {"D accuracy", &a.ErrorD, &b.ErrorD},
                              {"D personal equation", &a.PEd, &b.PEd}, {"R hour", &a.TrH, &b.TrH},
                              {"R minute", &a.TrM, &b.TrM}, {"R seconds", &a.TrS, &b.TrS},
                              {"R accuracy", &a.ErrorR, &b.ErrorR}, {"R personal equation", &a.PEr, &b.PEr},
                              {"time shift", &a.Slide, &b.Slide}})
      SameValue(what, *x, *y);
    Same("D weight", a.WeightD, b.WeightD);
    Same("R weight", a.WeightR, b.WeightR);
    SameChoice("flags", a.Miss * 8 + a.Cloudy * 4 + a.Predicted * 2 + a.SecondStar,
               b.Miss * 8 + b.Cloudy * 4 + b.Predicted * 2 + b.SecondStar);
    SameChoice("method", a.Method, b.Method);
    SameChoice("plot code", a.PlotCode, b.PlotCode);
    Same("free text", a.Text, b.Text);
  }
}

void CompareEvents(const Shown& first, const Shown& again, bool oldest) {
  const EventFields& a = first.event;
  const EventFields& b = again.event;
  SameChoice("planet option", a.IsPlanet, b.IsPlanet);
  if (a.IsPlanet) {
    SameChoice("planet", a.Planet < 0 ? 0 : a.Planet, b.Planet);
    SameChoice("moon", a.Moon < 0 ? 0 : a.Moon, b.Moon);
  } else {
    Same("asteroid number", a.AsteroidNo, b.AsteroidNo);
  }
  // The name in the 13 columns of the first header line (the oldest layout's event line
  // has room for 19 characters, the current layout for 13).
  Same("asteroid", LeftField(Trim(a.Asteroid), 13), b.Asteroid);
  Same("year", a.Year, b.Year);
  SameValue("month", a.Month, b.Month);
  SameValue("day", a.Day, b.Day);
  // The star, of the same catalogue: an "Other" identifier keeps the blanks in front that
  // keep it one ("  HIP 5" is no Hipparcos star). The oldest layout's star number is not
  // carried over (the user is asked to enter it).
  if (!oldest) {
    SameChoice("catalogue", a.Catalogue, b.Catalogue);
    Same("Hipparcos number", a.Hipparcos, b.Hipparcos);
    SameValue("Tycho-2 region", a.Tycho1, b.Tycho1);
    SameValue("Tycho-2 number", a.Tycho2, b.Tycho2);
    SameValue("Tycho-2 component", a.Tycho3, b.Tycho3);
    Same("star", a.Star, b.Star);  // the kind, with the blanks that keep an "Other" one, above
  }
  for (auto [what, x, y] : {std::tuple{"mid-time", &a.Hr, &b.Hr}, {"RA hours", &a.RAH, &b.RAH},
                            {"RA minutes", &a.RAM, &b.RAM}, {"RA seconds", &a.RAS, &b.RAS},
                            {"Dec degrees", &a.DD, &b.DD}, {"Dec minutes", &a.DM, &b.DM},
                            {"Dec seconds", &a.DS, &b.DS}, {"RA motion", &a.DRA, &b.DRA},
                            {"RA motion's squared term", &a.DRA2, &b.DRA2}, {"Dec motion", &a.DDec, &b.DDec},
                            {"Dec motion's squared term", &a.DDec2, &b.DDec2}, {"parallax", &a.Parallax, &b.Parallax},
                            {"star magnitude", &a.StarMag, &b.StarMag}, {"object magnitude", &a.AsterMag, &b.AsterMag},
                            {"diameter", &a.Dia, &b.Dia}})
    Same(what, HoldsPointAlone(*x) ? "" : *x, *y);  // a "." alone is written as the field's blanks
  Same("last change", first.lastEdited, again.lastEdited);

  // The fit as the second line reports it: the longer axis first, one decimal.
  FitControls f = first.fit;
  FitSigmaTexts sigma = first.results.FitSigma;
  MajorAxisFirst(f, sigma);
  const FitControls& g = again.fit;
  // A value as the line holds it: one decimal in six columns, the nearest that fits.
  auto held = [](const std::string& value) { return ClampedFixedField(Val(value), 1, 6); };
  // A major axis written as 0 reads as the diameter's default axes (the line's rule).
  if (Val(held(f.Major)) == 0) {
    f.Major = NumberText(std::trunc(Val(first.event.Dia) * 1.05));
    f.Minor = NumberText(std::trunc(Val(first.event.Dia) * 0.95));
  }
  SameValue("centre X", held(f.X), g.X, 0.05);
  SameValue("centre Y", held(f.Y), g.Y, 0.05);
  SameValue("major axis", held(f.Major), g.Major, 0.05);
  SameValue("minor axis", held(f.Circular ? f.Major : f.Minor), g.Minor, 0.05);
  SameValue("position angle", held(f.Circular ? "0" : f.PA), g.PA, 0.05);
  SameValue("second star's separation", held(f.StarSep), g.StarSep, 0.05);
  if (Val(held(f.StarSep)) != 0) SameValue("second star's position angle", held(f.StarPA), g.StarPA, 0.05);
  SameChoice("fit quality", f.Quality < 0 ? 0 : f.Quality, g.Quality);
  SameChoice("Include Miss", f.IncludeMiss, g.IncludeMiss);
  for (int k = 2; k <= 6; ++k) SameChoice("adjust switch", f.Adjust[static_cast<size_t>(k)], g.Adjust[static_cast<size_t>(k)]);
  SameChoice("Circular", f.Circular, g.Circular);
  if (f.Quality >= 1) {
    SameValue("geocentric X", std::to_string(first.results.GeocentricX), std::to_string(again.results.GeocentricX), 0.05);
    SameValue("geocentric Y", std::to_string(first.results.GeocentricY), std::to_string(again.results.GeocentricY), 0.05);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto report = ParseReport(fuzz::Text(data, size), &error, "report.OBS");
  if (!report) return 0;
  Shown first = Open(*report);
  const std::vector<std::string> read = first.lines;
  Shown saved = first;
  const std::string text = Save(saved);

  const auto back = ParseReport(text, &error, "saved.OBS");
  if (!back) Fail("the saved report is refused: " + error);
  Shown again = Open(*back);
  CompareEvents(first, again, report->Layout == ReportLayout::Oldest);
  CompareLines(read, again.lines);

  // Saved once more, and again: the second save is the text the report keeps (a first one
  // may differ in what it writes of boxes read blank: the month the third line repeats; or
  // of a second star's separation too small for its one decimal, saved as 0.0 and then as
  // none, its position angle with it).
  const std::string second = Save(again);
  const auto reread = ParseReport(second, &error, "saved twice.OBS");
  if (!reread) Fail("the report saved twice is refused: " + error);
  Shown third = Open(*reread);
  if (Save(third) != second) Fail("a third save writes another text than the second");
  return 0;
}
