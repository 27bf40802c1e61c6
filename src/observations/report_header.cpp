#include "observations/report_header.h"

#include <cmath>
#include <utility>

#include "common/angles.h"
#include "common/text.h"
#include "observations/report_text.h"

namespace tarven {

namespace {

constexpr double kDegreesPerRadian = 57.2957795130825;
constexpr double kPi = 3.14159265358979323846;

std::string R(std::string_view text, size_t width) { return RightField(Trim(text), width); }
// A number box: a "." alone is written as the field's blanks (HoldsPointAlone).
std::string Number(std::string_view text, size_t width) { return R(HoldsPointAlone(text) ? "" : text, width); }
std::string L(std::string_view text, size_t width) { return LeftField(Trim(text), width); }
// A number with `decimals` decimals right-justified in `width` columns; one too wide for
// them (a fit run away, a default axis from a large diameter) is written as the nearest
// value that fits, never cut to its last digits ("0498.0" for 10498 km, a lost sign). A
// value that is no finite number (motions and a parallax typed from which no closest
// approach follows) leaves its columns blank: it is never written as 0.
std::string N(double value, int decimals, size_t width) {
  return std::isfinite(value) ? ClampedFixedField(value, decimals, width) : std::string(width, ' ');
}

std::string DateText(CivilDate d) {
  return RightField(std::to_string(d.Year), 4) + RightField(std::to_string(d.Month), 3) +
         RightField(std::to_string(d.Day), 3);
}

// Digit of the planet counted from the Sun for an entry of the planet list.
int PlanetDigit(int entry) {
  if (entry < 0) return 0;
  return entry > 2 ? entry + 1 : entry;
}

char Char(std::string_view line, size_t column) { return column <= line.size() ? line[column - 1] : ' '; }

// The star identifier of the first line takes a Tycho-2 identifier's form: hyphens in
// columns 35 and 41, and no "HIP" in columns 31-33 (which is read first).
bool Tycho2Form(std::string_view line) {
  return Columns(line, 31, 3) != "HIP" && Char(line, 35) == '-' && Char(line, 41) == '-';
}

// The catalogue (its entry) that the first line's star identifier, columns 31-43, is read
// as: "HIP" in front a Hipparcos star, a Tycho-2 identifier's form, "2U" in front a UCAC2
// star, anything else "Other".
int CatalogueRead(std::string_view line) {
  if (Columns(line, 31, 3) == "HIP") return 0;
  if (Tycho2Form(line)) return 1;
  if (Columns(line, 31, 2) == "2U") return 2;
  return 3;
}

std::string StarIdentifier(const EventFields& e) {
  switch (e.Catalogue) {
    case 0:
      return "HIP" + L(e.Hipparcos, 10);
    case 1: {
      // A part left empty (a report read so) stays empty: written as 0 it would come back
      // as another identifier.
      auto lastDigits = [](const std::string& text, double offset, size_t n) {
        return Trim(text).empty() ? std::string(n, ' ') : RightField(NumberText(Val(text) + offset), n);
      };
      return lastDigits(e.Tycho1, 100000, 4) + "-" + lastDigits(e.Tycho2, 100000, 5) + "-" +
             lastDigits(e.Tycho3, 100, 1) + " ";
    }
    case 2:
      return "2U" + L(e.Star, 11);
    default: {
      // Trimmed, unless the blanks in front are what keeps it an "Other" identifier: a text
      // read so ("  HIP 5", " 1234-56789-1") and left as it was comes back as the same
      // star, not as the Hipparcos or Tycho-2 star its trimmed text would spell.
      const std::string trimmed = L(e.Star, 13);
      if (CatalogueRead(std::string(30, ' ') + trimmed) == 3) return trimmed;
      return LeftField(TrimRight(e.Star), 13);
    }
  }
}

// A text copied from its columns; a field of blanks only is an empty box.
std::string Copied(std::string_view line, size_t first, size_t width) {
  std::string t = Columns(line, first, width);
  return IsBlankText(t) ? std::string() : t;
}

bool SwitchValue(std::string_view line, size_t column) { return Val(std::string(1, Char(line, column))) != 0; }

char SwitchDigit(bool on) { return on ? '1' : '0'; }

}  // namespace

std::string ObjectNameForReport(std::string_view name, std::string_view source, std::string* cutMessage) {
  constexpr size_t kNameColumns = 13;  // columns 9-21 of the first line
  const std::string whole = TrimRight(name);
  const std::string held = whole.substr(0, kNameColumns);
  if (cutMessage) {
    cutMessage->clear();
    if (held.size() < whole.size())
      *cutMessage = "The object's name " + std::string(source) + ", \"" + whole + "\", is longer than the " +
                    std::to_string(kNameColumns) + " characters a report holds of it: the object name box holds \"" +
                    held + "\". Change it there if another form of the name is wanted.";
  }
  return held;
}

std::string WithoutMarker(std::string_view text) {
  if (text.empty()) return {};
  size_t n = 1;
  // Skip the continuation bytes of a UTF-8 character.
  while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80 &&
         (static_cast<unsigned char>(text[0]) & 0x80) != 0)
    ++n;
  return std::string(text.substr(n));
}

std::string EncodeHeader(const EventFields& e, bool dataEdited, std::string_view lastEdited, CivilDate today) {
  std::string h;
  h.reserve(kHeaderLength);
  if (e.IsPlanet) {
    const int moon = e.Moon < 0 ? 0 : e.Moon;
    h.append("* P").push_back(static_cast<char>('0' + PlanetDigit(e.Planet)));
    h.append("M").append(RightField(std::to_string(100 + moon), 2));
  } else {
    h.append("*").append(R(e.AsteroidNo, 6));
  }
  h.push_back(' ');
  h += L(e.Asteroid, 13) + L(e.Year, 4) + RightField(NumberText(Val(e.Month)), 2) +
       RightField(NumberText(Val(e.Day)), 2) + " ";
  h += StarIdentifier(e);
  h += Number(e.RAH, 2) + Number(e.RAM, 2) + Number(e.RAS, 7) + Number(e.DD, 3) + Number(e.DM, 2) + Number(e.DS, 6);
  h += Number(e.Hr, 6) + Number(e.DRA, 8) + Number(e.DRA2, 8) + Number(e.DDec, 7) + Number(e.DDec2, 7) +
       Number(e.Parallax, 7);
  h += std::string(19, ' ');
  h += DateText(today) + "  ";
  if (dataEdited)
    h += DateText(today);
  else
    h += LeftField(lastEdited, 10);
  return h;
}

void MajorAxisFirst(FitControls& fit, FitSigmaTexts& sigma) {
  if (fit.Circular || !(Val(fit.Minor) > Val(fit.Major))) return;
  std::swap(fit.Major, fit.Minor);
  std::swap(sigma[2], sigma[3]);
  const bool major = fit.Adjust[2];
  fit.Adjust[2] = fit.Adjust[3];
  fit.Adjust[3] = major;
  // A quarter turn, then into -90..90 as the apply step keeps the orientation.
  fit.PA = NumberText(FoldInto(Val(fit.PA) + 90, -90.0, 90.0, 180.0));
}

std::string EncodeHeader2(const EventFields& e, const FitControls& shown, const FitSigmaTexts& shownSigma) {
  FitControls fit = shown;
  FitSigmaTexts sigma = shownSigma;
  MajorAxisFirst(fit, sigma);
  std::string h = "# " + Number(e.StarMag, 5) + " " + Number(e.AsterMag, 5) + " " + Number(e.Dia, 4) + " ";
  h += N(Val(fit.X), 1, 6) + N(Val(fit.Y), 1, 6) + N(Val(fit.Major), 1, 6);
  if (fit.Circular)
    h += N(Val(fit.Major), 1, 6) + RightField("0", 6);
  else
    h += N(Val(fit.Minor), 1, 6) + N(Val(fit.PA), 1, 6);
  const bool secondStar = Val(fit.StarSep) != 0;
  if (secondStar)
    h += N(Val(fit.StarPA), 1, 6) + N(Val(fit.StarSep), 1, 6);
  else
    h += std::string(12, ' ');
  const int quality = fit.Quality < 0 ? 0 : fit.Quality;
  h += "  ";
  h += static_cast<char>('0' + quality % 10);
  h += " ";
  // An uncertainty too wide for its six columns (12345.6 km from a fit that ran away) is
  // written with fewer decimals, never cut to its last digits.
  auto s = [&](int k) {
    const std::string text = WithoutMarker(sigma[k]);
    return text.size() <= 6 ? RightField(text, 6) : TableNumberField(Val(text), 1, 6, true);
  };
  h += s(2) + s(3) + s(4);
  h += secondStar ? s(5) + s(6) : std::string(12, ' ');
  h += s(0) + s(1);
  h += std::string(12, ' ');
  h += SwitchDigit(fit.IncludeMiss);
  for (int k = 2; k <= 6; ++k) h += SwitchDigit(fit.Adjust[k]);
  h += SwitchDigit(fit.Circular);
  return PadRight(h, kHeaderLength);
}

std::string EncodeHeader3(const EventFields& e, int quality, const FitResults& r) {
  std::string h = "^" + std::string(kHeaderLength - 1, ' ');
  if (quality < 1) return h;
  PlaceAt(h, 4, N(r.PlotGeocentricT, 6, 9));
  PlaceAt(h, 14, N(r.GeocentricX, 1, 8));
  PlaceAt(h, 22, N(r.GeocentricY, 1, 8));

  // Inputs.
  double dec = (std::fabs(Val(e.DD)) + Val(e.DM) / 60.0 + Val(e.DS) / 3600.0) / kDegreesPerRadian;
  if (Contains(e.DD, '-')) dec = -dec;
  double p = Val(e.Parallax);
  if (p == 0) p = 0.01;
  const double X = r.GeocentricX, Y = r.GeocentricY;
  const double H = Val(e.Hr);
  const double T = r.PlotGeocentricT;

  // Motions in km per hour and per hour squared.
  const double earth = 6378.16;
  const double vx = Val(e.DRA) * 15.0 * std::cos(dec) / p * earth;
  const double vy = Val(e.DDec) / p * earth;
  const double ax = Val(e.DRA2) * 15.0 * std::cos(dec) / p * earth;
  const double ay = Val(e.DDec2) / p * earth;
  double s = std::sqrt(vx * vx + vy * vy);
  if (s == 0) s = 1e-6;

  // Closest approach along the motion, corrected once for the second-order terms.
  const double t = T - H;
  const double v = -(vx * X + vy * Y) / (s * s);
  const double A = t + v;
  const double X1 = X + vx * v + ax * (A * A - t * t);
  const double Y1 = Y + vy * v + ay * (A * A - t * t);
  double Vx = vx + 2 * A * ax;
  if (Vx == 0) Vx = 1e-8;
  const double Vy = vy + 2 * A * ay;
  const double w = -(vx * X1 + vy * Y1) / (s * s);
  const double d = (Vy * X1 - Vx * Y1) / s;

  double pa = std::atan(-Vy / Vx) * 180.0 / kPi;
  if (Vx > 0) pa += 180;
  if (d < 0) pa += 180;
  if (pa > 360)
    pa -= 360;
  else if (pa < 0)
    pa += 360;

  // Uncertainties in km.
  double sigmaT, sigmaS;
  if (quality >= 2 && r.NumberOfChords >= 3) {
    const double sx = Val(WithoutMarker(r.FitSigma[0]));
    const double sy = Val(WithoutMarker(r.FitSigma[1]));
    const double c = std::cos(pa / 180.0 * kPi), sn = std::sin(pa / 180.0 * kPi);
    sigmaT = std::sqrt(sx * sx * c * c + sy * sy * sn * sn);
    sigmaS = std::sqrt(sx * sx * sn * sn + sy * sy * c * c);
  } else {
    const double D = Val(e.Dia);
    sigmaT = D / 5.0;
    sigmaS = D / 1.5;
  }

  PlaceAt(h, 32, N(X1 + Vx * w, 1, 8));
  PlaceAt(h, 40, N(Y1 + Vy * w, 1, 8));
  PlaceAt(h, 48, N(d, 1, 8));
  const double day = Val(e.Day) + (T + v + w) / 24.0;
  // The day of the closest approach, blank where its eleven columns cannot hold it.
  const std::string dayText = std::isfinite(day) ? FormatFixed(day, 7, false) : std::string();
  PlaceAt(h, 58, "T = " + Trim(e.Year) + RightField(e.Month, 3) + RightField(dayText.size() <= 11 ? dayText : "", 11));
  PlaceAt(h, 81, "Sep =" + N(std::fabs(d) / 6378.168 * p, 4, 8));
  PlaceAt(h, 95, "PA =" + N(pa, 3, 8));
  PlaceAt(h, 108, "dSep =" + N(sigmaS / 6.378168 * p, 1, 6));
  PlaceAt(h, 121, "dUT = " + N(sigmaT / s / 24.0, 7, 9));
  PlaceAt(h, 137, LeftField("N = " + std::to_string(r.NumberOfChords), 10));
  return h;
}

DecodedHeader DecodeHeader(std::string_view h1, std::string_view h2, std::string_view h3, EventFields& e,
                           FitControls& fit) {
  DecodedHeader out;
  // Object.
  if (Char(h1, 3) != 'P') {
    e.AsteroidNo = Copied(h1, 2, 6);
    e.IsPlanet = false;
  } else {
    const int digit = CutToWhole<int>(Val(std::string(1, Char(h1, 4))));
    e.Planet = digit > 2 ? digit - 1 : digit;
    e.Moon = CutToWhole<int>(Val(Columns(h1, 6, 2)));
    e.AsteroidNo.clear();
    e.IsPlanet = true;
  }
  e.Asteroid = Copied(h1, 9, 13);
  e.Year = Copied(h1, 22, 4);
  e.Month = Copied(h1, 26, 2);
  e.Day = Copied(h1, 28, 2);

  // Star.
  e.Hipparcos.clear();
  e.Tycho1.clear();
  e.Tycho2.clear();
  e.Tycho3.clear();
  e.Star.clear();
  e.Catalogue = CatalogueRead(h1);
  if (e.Catalogue == 0) {
    e.Hipparcos = Trim(Columns(h1, 34, 10));
  } else if (e.Catalogue == 1) {
    e.Tycho1 = Copied(h1, 31, 4);
    e.Tycho2 = Copied(h1, 36, 5);
    e.Tycho3 = Copied(h1, 42, 1);
  } else if (e.Catalogue == 2) {
    e.Star = Copied(h1, 33, 11);
  } else {
    e.Star = Copied(h1, 31, 13);
  }
  e.RAH = Copied(h1, 44, 2);
  e.RAM = Copied(h1, 46, 2);
  e.RAS = Copied(h1, 48, 7);
  e.DD = Copied(h1, 55, 3);
  e.DM = Copied(h1, 58, 2);
  e.DS = Copied(h1, 60, 6);
  e.Hr = Copied(h1, 66, 6);
  e.DRA = Copied(h1, 72, 8);
  e.DRA2 = Copied(h1, 80, 8);
  e.DDec = Copied(h1, 88, 7);
  e.DDec2 = Copied(h1, 95, 7);
  e.Parallax = Copied(h1, 102, 7);
  out.LastEdited = Copied(h1, 140, 10);

  // Second line.
  e.StarMag = Copied(h2, 3, 5);
  e.AsterMag = Copied(h2, 9, 5);
  e.Dia = Copied(h2, 15, 4);
  fit.X = Trim(Columns(h2, 20, 6));
  fit.Y = Trim(Columns(h2, 26, 6));
  fit.Major = Trim(Columns(h2, 32, 6));
  fit.Minor = Trim(Columns(h2, 38, 6));
  fit.PA = Trim(Columns(h2, 44, 6));
  fit.StarPA = Trim(Columns(h2, 50, 6));
  fit.StarSep = Trim(Columns(h2, 56, 6));
  fit.StarOption = 0;
  fit.MultipleStarShown = false;
  if (Val(fit.Major) == 0) {
    const double D = Val(e.Dia);
    fit.Major = NumberText(std::trunc(D * 1.05));
    fit.Minor = NumberText(std::trunc(D * 0.95));
  }
  // A quality digit that names no entry leaves the list without a choice.
  const int quality = CutToWhole<int>(Val(std::string(1, Char(h2, 64))));
  fit.Quality = quality >= 0 && quality < static_cast<int>(kFitQualityEntries.size()) ? quality : -1;
  fit.IncludeMiss = SwitchValue(h2, 120);
  for (int k = 2; k <= 6; ++k) fit.Adjust[k] = SwitchValue(h2, 119 + k);
  fit.Circular = SwitchValue(h2, 126);

  // Third line.
  out.GeocentricX = Val(Columns(h3, 14, 8));
  out.GeocentricY = Val(Columns(h3, 22, 8));
  return out;
}

namespace {

// The number fields of the three lines as the readers check them, in column order. The
// ranges are what the fields can mean (no month has a fraction) and what the encoders can
// write back unchanged (a geocentric offset with its one decimal within eight columns).
constexpr NumberColumns kFirst[] = {
    Padded({22, 4, "year", -9999, 9999}),
    Whole({26, 2, "month", 0, 12}),
    Whole({28, 2, "day", 0, 31}),
    {44, 2, "star RA hours", 0, 24},
    {46, 2, "star RA minutes", 0, 59},
    {48, 7, "star RA seconds", 0, 60},
    {55, 3, "star Dec degrees", -90, 90},
    {58, 2, "star Dec minutes", 0, 59},
    {60, 6, "star Dec seconds", 0, 60},
    {66, 6, "mid-time", 0, 48},
    {72, 8, "RA motion"},
    {80, 8, "RA motion's squared-time term"},
    {88, 7, "Dec motion"},
    {95, 7, "Dec motion's squared-time term"},
    {102, 7, "parallax", 0, 99999},
    Unit("date written", {128, 4, "year written", 0, 9999}),
    Joined({132, 3, "month written", 1, 12}),
    Joined({135, 3, "day written", 1, 31}),
    Unit("date last changed", {140, 4, "year last changed", 0, 9999}),
    Joined({144, 3, "month last changed", 1, 12}),
    Joined({147, 3, "day last changed", 1, 31}),
};
// A planet's code (columns 3-7 "P", the planet's digit counted from the Sun, "M", the
// moon's number) and a Tycho-2 identifier (region, number and component between hyphens
// in columns 31-42), checked where the line holds one.
constexpr NumberColumns kPlanet[] = {
    Whole({4, 1, "planet digit", 0, 9}),
    Whole({6, 2, "moon number", 0, 99}),
};
constexpr NumberColumns kTycho[] = {
    Whole({31, 4, "Tycho-2 region", 0, 9999}),
    Whole({36, 5, "Tycho-2 number", 0, 99999}),
    Whole({42, 1, "Tycho-2 component", 0, 9}),
};
// The fit values (centre, axes and orientation, the second star: columns 20-61) are written
// N(1) in six columns: their range is what those hold, for the reader and the plot window's
// boxes alike.
constexpr double kFitLowest = -999.9, kFitHighest = 9999.9;
constexpr NumberColumns kSecond[] = {
    {3, 5, "star magnitude", -30, 40},
    {9, 5, "object magnitude", -30, 40},
    {15, 4, "object diameter", 0, 9999},
    {20, 6, "centre X", kFitLowest, kFitHighest},
    {26, 6, "centre Y", kFitLowest, kFitHighest},
    {32, 6, "major axis", kFitLowest, kFitHighest},
    {38, 6, "minor axis", kFitLowest, kFitHighest},
    {44, 6, "position angle", kFitLowest, kFitHighest},
    {50, 6, "second star's position angle", kFitLowest, kFitHighest},
    {56, 6, "second star's separation", kFitLowest, kFitHighest},
    {64, 1, "fit quality", 0, 4},
    {66, 6, "major axis uncertainty", 0, kNoLimit},
    {72, 6, "minor axis uncertainty", 0, kNoLimit},
    {78, 6, "position angle uncertainty", 0, kNoLimit},
    {84, 6, "second star's separation uncertainty", 0, kNoLimit},
    {90, 6, "second star's position angle uncertainty", 0, kNoLimit},
    {96, 6, "centre X uncertainty", 0, kNoLimit},
    {102, 6, "centre Y uncertainty", 0, kNoLimit},
    Unit("fit switches", {120, 1, "Include Miss switch", 0, 1}),
    Joined({121, 1, "adjust major axis switch", 0, 1}),
    Joined({122, 1, "adjust minor axis switch", 0, 1}),
    Joined({123, 1, "adjust position angle switch", 0, 1}),
    Joined({124, 1, "adjust separation switch", 0, 1}),
    Joined({125, 1, "adjust second star's position angle switch", 0, 1}),
    Joined({126, 1, "Circular switch", 0, 1}),
};
constexpr NumberColumns kThird[] = {
    {4, 9, "reference time", -9.999999, 99.999999},  // N(6) in 9 columns
    {14, 8, "geocentric X", -99999.9, 999999.9},     // N(1) in 8 columns
    {22, 8, "geocentric Y", -99999.9, 999999.9},
    {32, 8, "closest approach x"},
    {40, 8, "closest approach y"},
    {48, 8, "closest approach distance"},
};
// The labelled values of the third line, checked where their label stands.
struct Labelled {
  size_t labelColumn;
  const char* label;
  NumberColumns field;
};
constexpr Labelled kThirdLabelled[] = {
    {81, "Sep =", {86, 8, "separation", 0, kNoLimit}},
    {95, "PA =", {99, 8, "position angle of the closest approach"}},
    {108, "dSep =", {114, 6, "separation uncertainty", 0, kNoLimit}},
    {121, "dUT = ", {127, 9, "time uncertainty", 0, kNoLimit}},
    {137, "N = ", Padded({141, 6, "number of chords", 0, 999999})},
};
// A fitted third line is written whole, to its number of chords: one that ends before
// that, after its "^", was cut.
constexpr size_t kThirdLastField = 141;

}  // namespace

std::span<const NumberColumns> ReportHeaderNumberColumns(int which) {
  if (which == 1) return kFirst;
  if (which == 2) return kSecond;
  return {};
}

std::string AsteroidNumberFault(const EventFields& e) {
  if (e.IsPlanet || R(e.AsteroidNo, 6)[1] != 'P') return {};
  return "would be saved right-justified with its \"P\" in column 3, the mark of a planet's code";
}

std::string StarIdentifierFault(const EventFields& e) {
  // Saved, and once read back saved again: an identifier of another catalogue read back as
  // a UCAC2 one ("2U" first) is then written by that catalogue's rule.
  EventFields shown = e;
  for (const char* saved : {"would be saved as \"", "would be read back as another catalogue's and saved again as \""}) {
    std::string line(43, ' ');
    PlaceAt(line, 31, StarIdentifier(shown));
    if (Tycho2Form(line)) {
      for (const NumberColumns& f : kTycho)
        if (!NumberColumnsFault(PaddedColumns(line, f.first, f.width), f).empty())
          return saved + Trim(line) +
                 "\": the form of a Tycho-2 identifier (hyphens in columns 35 and 41) without its region, number "
                 "and component";
    }
    FitControls fit;
    DecodeHeader(line, {}, {}, shown, fit);
  }
  return {};
}

std::string MajorAxisFault(const FitControls& shown, size_t& column) {
  FitControls fit = shown;
  FitSigmaTexts sigma;
  MajorAxisFirst(fit, sigma);
  const double major = Val(fit.Major);
  if (major == 0 || Val(N(major, 1, 6)) != 0) return {};
  column = fit.Major == shown.Major ? 32 : 38;
  return "is not 0 but would be saved with one decimal as a major axis of 0.0, read as none: the axes would come "
         "back made from the object's diameter";
}

std::string ReportHeaderDamage(int which, std::string_view line, std::string_view where) {
  switch (which) {
    case 1: {
      if (std::string d = NumberColumnsDamage(line, where, kFirst); !d.empty()) return d;
      if (Char(line, 3) == 'P') {
        if (std::string d = NumberColumnsDamage(line, where, kPlanet); !d.empty()) return d;
        // No planet is counted 3 from the Sun here: the planet list has no such entry.
        if (Char(line, 4) == '3')
          return DamagedFieldMessage(where, "planet digit (column 4)", "3", "names no planet of the list");
      }
      if (Tycho2Form(line))
        if (std::string d = NumberColumnsDamage(line, where, kTycho); !d.empty()) return d;
      // The object and the star as the first line would be saved from what it decodes to.
      // Only a "P" among the object's columns, or a hyphen among the star's outside a sound
      // Tycho-2 identifier, can be saved as another: the common line is not decoded.
      const bool objectMayChange = Columns(line, 2, 6).find('P') != std::string::npos;
      const bool starMayChange = !Tycho2Form(line) && Columns(line, 31, 13).find('-') != std::string::npos;
      if (!objectMayChange && !starMayChange) return {};
      EventFields e;
      FitControls fit;
      DecodeHeader(line, {}, {}, e, fit);
      if (std::string fault = AsteroidNumberFault(e); !fault.empty())
        return DamagedFieldMessage(where, "asteroid number (columns 2-7)", PaddedColumns(line, 2, 6), fault);
      if (std::string fault = StarIdentifierFault(e); !fault.empty())
        return DamagedFieldMessage(where, "star identifier (columns 31-43)", PaddedColumns(line, 31, 13), fault);
      return {};
    }
    case 2: {
      if (std::string d = NumberColumnsDamage(line, where, kSecond); !d.empty()) return d;
      // The axes as the second line would be saved from what it decodes to. Only an axis
      // that is not 0 but below 0.1 can be saved as 0.0 (the diameter's, put in place of a
      // major axis of 0, are whole numbers): the common line is not decoded.
      const auto tiny = [&](size_t first) {
        const double v = std::fabs(Val(Trim(Columns(line, first, 6))));
        return v > 0 && v < 0.1;
      };
      if (!tiny(32) && !tiny(38)) return {};
      EventFields e;
      FitControls fit;
      DecodeHeader({}, line, {}, e, fit);
      size_t column = 0;
      const std::string fault = MajorAxisFault(fit, column);
      if (const std::optional<NumberColumns> f = RuleAt(kSecond, column); f && !fault.empty())
        return DamagedFieldMessage(where, std::string(f->name) + " (" + ColumnsText(f->first, f->first + f->width - 1) + ")",
                                   PaddedColumns(line, f->first, f->width), fault);
      return {};
    }
    case 3: {
      if (std::string d = NumberColumnsDamage(line, where, kThird); !d.empty()) return d;
      for (const Labelled& l : kThirdLabelled) {
        if (PaddedColumns(line, l.labelColumn, std::string_view(l.label).size()) != l.label) continue;
        if (std::string d = NumberColumnsDamage(line, where, std::span(&l.field, 1)); !d.empty()) return d;
      }
      // (The text after the mark is quoted: a line cut before column 4 holds none of them.)
      if (line.size() > 1 && line.size() < kThirdLastField && !IsBlankText(line.substr(1)))
        return DamagedFieldMessage(where, "fit values (columns 4-146)", line.substr(1),
                                   "was cut short: the line ends inside them, after column " +
                                       std::to_string(line.size()));
      return {};
    }
    default:
      return {};
  }
}

FitResults StoredFitResults(std::string_view h2, std::string_view h3) {
  FitResults r;
  static constexpr size_t kSigmaColumn[7] = {96, 102, 66, 72, 78, 84, 90};
  for (int k = 0; k < 7; ++k) {
    const std::string value = Trim(Columns(h2, kSigmaColumn[k], 6));
    r.FitSigma[k] = value.empty() ? std::string() : kSigmaMarker + value;
  }
  if (Char(h3, 1) == '^') {
    r.PlotGeocentricT = Val(Columns(h3, 4, 9));
    r.GeocentricX = Val(Columns(h3, 14, 8));
    r.GeocentricY = Val(Columns(h3, 22, 8));
    if (Columns(h3, 137, 4) == "N = ") r.NumberOfChords = WholeNumberIn(Columns(h3, 141, 6), 0, 999999).value_or(0);
  }
  return r;
}

}  // namespace tarven
