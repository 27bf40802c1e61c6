#include "observations/record_boxes.h"

#include <cmath>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "common/text.h"
#include "components/site_coordinates.h"
#include "observations/report_text.h"

namespace tarven {

namespace {

// The value a box or a field stands for: a "-" anywhere in a signed field's text makes it
// negative, as the writer and the reduction read it.
double ValueOf(std::string_view text, bool sign) {
  const double v = Val(text);
  return sign ? (Contains(text, '-') ? -std::fabs(v) : std::fabs(v)) : v;
}

// The decimals a written field keeps: the digits after its point.
int DecimalsOf(std::string_view written) {
  const std::string t = Trim(written);
  const size_t point = t.find('.');
  if (point == std::string::npos) return 0;
  int n = 0;
  for (size_t i = point + 1; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++n;
  return n;
}

// What a box that holds no value holds, for a message: "is empty" or "holds only ".",
// which is no value".
std::string NoValueText(std::string_view text) {
  return Trim(text).empty() ? "is empty" : "holds only \".\", which is no value";
}

// The fault of a box's text by the reader's rule of its field ("" when sound): the text
// as typed ("5", "-5", "+ 12") is read as the field will hold it.
std::string BoxFault(std::string_view text, const NumberColumns& rule, bool whole) {
  std::string t = Trim(text);
  if (rule.sign && !t.empty() && t[0] != '+' && t[0] != '-') t.insert(0, " ");
  std::string fault = NumberColumnsFault(t, rule);
  if (!fault.empty()) return fault;
  if (whole) {
    const double v = Val(t);
    if (v != std::trunc(v)) return "is not a whole number";
  }
  return {};
}

BoxProblem Problem(const std::string& control, std::string_view caption, std::string_view text, std::string_view fault) {
  return {BoxFieldMessage(caption, text, fault), control};
}

// A text box written left-justified into a field of `width` columns, which keeps its first
// characters: a longer text would be cut.
BoxProblem TextWidthProblem(const std::string& control, std::string_view caption, std::string_view text, size_t width) {
  const std::string t = Trim(text);
  if (t.size() <= width) return {};
  return Problem(control, caption, t, "does not fit the " + std::to_string(width) + " columns of its field");
}

// A catalogue number (an asteroid's, a Hipparcos or UCAC2 star's) as the first line holds
// it: digits alone, `lowest` or more, within the `width` columns of its field; "" when
// sound. (A sign, a point or an exponent would be read back as another text of the number,
// and the line keeps the last characters of a right-justified field.)
std::string CatalogueNumberFault(std::string_view text, double lowest, size_t width) {
  const std::string t = Trim(text);
  if (t.find_first_not_of("0123456789") != std::string::npos)
    return FiniteNumberField(t) ? "is not a whole number written in digits alone" : "is not a number";
  if (Val(t) < lowest) return "is not above " + ShortNumberText(lowest - 1);
  if (t.size() > width) return "does not fit the " + std::to_string(width) + " columns of its field";
  return {};
}

// The object as the first line names it: an asteroid by its number and its name, a planet
// by its entry of the planet list (and its name, if any). A box that still holds what was
// read (`asRead`) is written back as it was read: it need only come back as an asteroid's
// number.
BoxProblem ObjectProblem(const EventFields& e, const EventFields* asRead) {
  if (e.IsPlanet) {
    const bool asItWasRead = asRead && asRead->IsPlanet && e.Planet == asRead->Planet;
    if (e.Planet < 1 && !asItWasRead)
      return {"No planet is chosen in the planet list: a planet's report names its planet (and moon).", "cmbPlanet"};
  } else if (asRead && !asRead->IsPlanet && e.AsteroidNo == asRead->AsteroidNo) {
    if (const std::string fault = AsteroidNumberFault(e); !fault.empty())
      return Problem("txtAsteroidNo", "asteroid number", Trim(e.AsteroidNo), fault);
  } else {
    const std::string number = Trim(e.AsteroidNo);
    if (number.empty())
      return {"The asteroid number box is empty: a report names its asteroid by its number (\"Get details\" of the "
              "object looks it up by it).",
              "txtAsteroidNo"};
    if (const std::string fault = CatalogueNumberFault(number, 1, 6); !fault.empty())
      return Problem("txtAsteroidNo", "asteroid number", number, fault);
  }
  // A planet's code names it: the name may be empty (the window's planet form covers the
  // name box with its lists, and a planet chosen there empties it).
  if (!e.IsPlanet && Trim(e.Asteroid).empty() && !(asRead && e.Asteroid == asRead->Asteroid))
    return {"The object name box is empty: a report names its object (\"Get details\" of the object fills the name).",
            "txtAsteroid"};
  return TextWidthProblem("txtAsteroid", "object name", e.Asteroid, 13);
}

// The star's identifier as the first line holds it, by its catalogue; then the kind of star
// the line would read it back as. A box that still holds what was read for the same
// catalogue (`asRead`) is written back as it was read: it need only come back as that
// catalogue's.
BoxProblem StarProblem(const EventFields& e, const EventFields* asRead) {
  const auto asItWasRead = [&](const std::string EventFields::*box) {
    return asRead && asRead->Catalogue == e.Catalogue && e.*box == asRead->*box;
  };
  switch (e.Catalogue) {
    case 0:
      if (asItWasRead(&EventFields::Hipparcos)) break;
      if (const std::string fault = CatalogueNumberFault(e.Hipparcos, 0, 10); !fault.empty())
        return Problem("txtHipparcos", "Hipparcos number", Trim(e.Hipparcos), fault);
      break;
    case 1:
      // Written as the last digits of each number.
      for (const auto& [control, box, caption, digits] :
           {std::tuple{"txtTycho1", &EventFields::Tycho1, "Tycho-2 region", 4},
            std::tuple{"txtTycho2", &EventFields::Tycho2, "Tycho-2 number", 5},
            std::tuple{"txtTycho3", &EventFields::Tycho3, "Tycho-2 component", 1}}) {
        if (asItWasRead(box)) continue;
        const std::string t = Trim(e.*box);
        if (t.empty())
          return {"The " + std::string(caption) +
                      " box is empty: a Tycho-2 identifier is written with its region, number and component, each in "
                      "digits.",
                  control};
        const double highest = std::pow(10.0, digits) - 1;
        if (const std::string fault = NumberTextFault(t, 0, highest, true, true); !fault.empty())
          return Problem(control, caption, t, fault);
      }
      break;
    case 2:
      if (asItWasRead(&EventFields::Star)) break;
      if (const std::string fault = CatalogueNumberFault(e.Star, 0, 11); !fault.empty())
        return Problem("txtStar", "UCAC2 number", Trim(e.Star), fault);
      break;
    default:
      if (BoxProblem p = TextWidthProblem("txtStar", "star identifier", e.Star, 13)) return p;
      break;
  }
  const int catalogue = e.Catalogue >= 0 && e.Catalogue < 3 ? e.Catalogue : 3;
  // An identifier left as it was read is saved as the reader allows it to be.
  const bool identifierAsRead = catalogue == 0 ? asItWasRead(&EventFields::Hipparcos)
                                : catalogue == 1 ? asItWasRead(&EventFields::Tycho1) &&
                                                       asItWasRead(&EventFields::Tycho2) &&
                                                       asItWasRead(&EventFields::Tycho3)
                                                 : asItWasRead(&EventFields::Star);
  if (identifierAsRead) {
    const std::string fault = StarIdentifierFault(e);
    if (fault.empty()) return {};
    if (catalogue == 0) return Problem("txtHipparcos", "Hipparcos number", Trim(e.Hipparcos), fault);
    if (catalogue == 1) return Problem("txtTycho1", "Tycho-2 region", Trim(e.Tycho1), fault);
    return Problem("txtStar", catalogue == 2 ? "UCAC2 number" : "star identifier", Trim(e.Star), fault);
  }
  // The line tells the catalogue by what the identifier begins with: "Other" text that
  // begins as another catalogue's would come back as that catalogue's star.
  EventFields shown = e;
  FitControls fit;
  DecodeHeader(EncodeHeader(e, false, "", CivilDate{}), {}, {}, shown, fit);
  if (shown.Catalogue == catalogue) return {};
  const std::string read = shown.Catalogue == 0   ? Trim(shown.Hipparcos)
                           : shown.Catalogue == 1 ? shown.Tycho1 + "-" + shown.Tycho2 + "-" + shown.Tycho3
                                                  : Trim(shown.Star);
  const char* control = catalogue == 0 ? "txtHipparcos" : "txtStar";
  const char* caption = catalogue == 0 ? "Hipparcos number" : catalogue == 2 ? "UCAC2 number" : "star identifier";
  return Problem(control, caption, catalogue == 0 ? Trim(e.Hipparcos) : Trim(e.Star),
                 std::string("would be read back as the ") + kCatalogueEntries[static_cast<size_t>(shown.Catalogue)] +
                     " star \"" + read +
                     "\" (the first line tells a Hipparcos star by \"HIP\" in front, a UCAC2 star by \"2U\" and a "
                     "Tycho-2 star by its two hyphens): choose that catalogue in the list, or write the identifier "
                     "otherwise");
}

// One box of the observer fields and the field of the line it is written into.
struct ObserverBox {
  const char* control;
  std::string ObserverFields::*text;
  size_t column;  // the first column of its field
  bool whole;
  // The seconds of a site or a time, which the line's format keeps to its decimals (one for
  // a site, two for a time): the writer cuts the others.
  bool decimalsCut = false;
};

// Checks one box: its text by the field's rule, then what the line holds there: the
// same value, but for the decimals the writer cuts from the seconds.
BoxProblem CheckObserverBox(const ObserverBox& box, const ObserverFields& f, const std::string& line) {
  const std::optional<NumberColumns> rule = RuleAt(ObservationLineNumberColumns(), box.column);
  if (!rule) return {};
  const std::string& text = f.*box.text;
  if (const std::string fault = BoxFault(text, *rule, box.whole); !fault.empty())
    return Problem(box.control, rule->name, text, fault);
  const std::string written = PaddedColumns(line, rule->first, rule->width);
  const double tolerance = box.decimalsCut ? std::pow(10.0, -DecimalsOf(written)) + 1e-9 : 0;
  if (!NumberColumnsFault(written, *rule).empty() ||
      std::fabs(ValueOf(Trim(text), rule->sign) - ValueOf(written, rule->sign)) > tolerance)
    return Problem(box.control, rule->name, text,
                   "does not fit the " + std::to_string(rule->width) + " columns of its field");
  return {};
}

// The site boxes of the dm.m or d.dd format, by their own ranges before the line converts
// them into degrees, minutes and seconds (a value the conversion cannot hold, "9e99" or
// "1d22" minutes, is refused by name before it is converted).
BoxProblem CheckSiteBoxesBeforeLine(const ObserverFields& f) {
  if (f.SiteFormat == kSiteDecimalDegrees) {
    for (const auto& [control, text, which, caption] :
         {std::tuple{"txtLongDecDeg", &f.LongDecDeg, SiteCoordinate::Longitude, "E. Longitude"},
          std::tuple{"txtLatDecDeg", &f.LatDecDeg, SiteCoordinate::Latitude, "Latitude"}})
      if (const std::string fault = SiteCoordinateFault(*text, which, true); !fault.empty())
        return Problem(control, caption, *text, fault);
    return {};
  }
  if (f.SiteFormat == kSiteDegreesDecimalMinutes) {
    // The degrees go into the line as typed (a minute that rounds to 60 carries into
    // them), the decimal minutes are converted.
    struct Row {
      const char *degreesControl, *minutesControl, *minutesCaption;
      const std::string *degrees, *minutes;
      size_t column;
    } rows[] = {{"txtLongDDecM", "txtLongMDecM", "longitude minutes", &f.LongDDecM, &f.LongMDecM, 42},
                {"txtLatDDecM", "txtLatMDecM", "latitude minutes", &f.LatDDecM, &f.LatMDecM, 53}};
    for (const Row& r : rows) {
      if (const std::optional<NumberColumns> rule = RuleAt(ObservationLineNumberColumns(), r.column))
        if (const std::string fault = BoxFault(*r.degrees, *rule, true); !fault.empty())
          return Problem(r.degreesControl, rule->name, *r.degrees, fault);
      const std::string& m = *r.minutes;
      const std::optional<double> v = NumberFieldIn(Trim(m), 0, 60);
      if (!v || *v >= 60)
        return Problem(r.minutesControl, r.minutesCaption, m,
                       v ? "is not below 60" : NumberFieldFault(Trim(m), 0, 60));
    }
  }
  return {};
}

// The site boxes of the dms format, checked as they are written.
BoxProblem CheckSiteBoxesInLine(const ObserverFields& f, const std::string& line) {
  if (f.SiteFormat != kSiteDms) return {};
  static const ObserverBox kDms[] = {
      {"txtLongD", &ObserverFields::LongD, 42, true},        {"txtLongM", &ObserverFields::LongM, 46, true},
      {"txtLongS", &ObserverFields::LongS, 48, false, true}, {"txtLatD", &ObserverFields::LatD, 53, true},
      {"txtLatM", &ObserverFields::LatM, 56, true},          {"txtLatS", &ObserverFields::LatS, 58, false, true}};
  for (const ObserverBox& b : kDms)
    if (BoxProblem p = CheckObserverBox(b, f, line)) return p;
  return {};
}

// The site as written (dms, converted from the chosen format) within the one rule of a
// site's longitude and latitude, minutes and seconds included.
BoxProblem CheckSiteRange(const ObserverFields& f, const ObserverFields& written) {
  struct Coordinate {
    SiteCoordinate which;
    const char* caption;
    const std::string *d, *m, *s;
    const char* control[3];
  } coordinates[] = {
      {SiteCoordinate::Longitude, "E. Longitude", &written.LongD, &written.LongM, &written.LongS,
       {"txtLongD", "txtLongDDecM", "txtLongDecDeg"}},
      {SiteCoordinate::Latitude, "Latitude", &written.LatD, &written.LatM, &written.LatS,
       {"txtLatD", "txtLatDDecM", "txtLatDecDeg"}},
  };
  for (const Coordinate& c : coordinates) {
    const double v = ValueOf(*c.d, true);
    const double degrees = std::fabs(v) + Val(*c.m) / 60 + Val(*c.s) / 3600;
    const double value = Contains(*c.d, '-') ? -degrees : degrees;
    const auto [lo, hi] = SiteCoordinateRange(c.which);
    if (value < lo || value > hi)
      return Problem(c.control[f.SiteFormat], c.caption, Trim(*c.d) + " " + Trim(*c.m) + " " + Trim(*c.s),
                     "lies outside " + ShortNumberText(lo) + " to " + ShortNumberText(hi) + " degrees");
  }
  return {};
}

// The words of the parts of a time.
const char* PartName(TimePart part) {
  switch (part) {
    case TimePart::Hour: return "hour";
    case TimePart::Minute: return "minute";
    default: return "seconds";
  }
}

// The empty parts of a partial time, as a message lists them ("minute and seconds").
std::string EmptyParts(std::string_view hour, std::string_view minute, std::string_view seconds) {
  std::vector<std::string> empty;
  const std::string_view parts[] = {hour, minute, seconds};
  for (int k = 0; k < 3; ++k)
    if (HoldsNoValue(parts[k])) empty.push_back(PartName(static_cast<TimePart>(k)));
  std::string out;
  for (size_t i = 0; i < empty.size(); ++i) out += (i == 0 ? "" : i + 1 == empty.size() ? " and " : ", ") + empty[i];
  return out;
}

constexpr const char* kWholeTime =
    "a time is given whole, with its hour, minute and seconds, or not at all, as for a miss or a star not seen";

// The line the observer fields make, and the fields as the writer leaves them (the site
// converted into degrees, minutes and seconds, the metres from the feet).
std::string Written(const ObserverFields& f, ObserverFields& written) {
  written = f;
  return RecordNumber(1) + EncodeObservation(written);
}

}  // namespace

BoxProblem ObserverSiteProblem(const ObserverFields& f) {
  struct Given {
    const char* caption;
    const char* control;
    std::vector<const std::string*> boxes;
  };
  const Given given[] = {
      {"E. Longitude", f.SiteFormat == kSiteDms ? "txtLongD" : f.SiteFormat == kSiteDegreesDecimalMinutes ? "txtLongDDecM" : "txtLongDecDeg",
       f.SiteFormat == kSiteDms                     ? std::vector{&f.LongD, &f.LongM, &f.LongS}
       : f.SiteFormat == kSiteDegreesDecimalMinutes ? std::vector{&f.LongDDecM, &f.LongMDecM}
                                                    : std::vector{&f.LongDecDeg}},
      {"Latitude", f.SiteFormat == kSiteDms ? "txtLatD" : f.SiteFormat == kSiteDegreesDecimalMinutes ? "txtLatDDecM" : "txtLatDecDeg",
       f.SiteFormat == kSiteDms                     ? std::vector{&f.LatD, &f.LatM, &f.LatS}
       : f.SiteFormat == kSiteDegreesDecimalMinutes ? std::vector{&f.LatDDecM, &f.LatMDecM}
                                                    : std::vector{&f.LatDecDeg}},
  };
  for (const Given& g : given) {
    bool any = false;
    for (const std::string* t : g.boxes) any = any || !HoldsNoValue(*t);
    if (!any)
      return {std::string("The ") + g.caption + " boxes are empty: give the observer's site (longitude and latitude) first.",
              g.control};
  }
  if (BoxProblem p = CheckSiteBoxesBeforeLine(f)) return p;
  ObserverFields written;
  const std::string line = Written(f, written);
  if (BoxProblem p = CheckSiteBoxesInLine(f, line)) return p;
  return CheckSiteRange(f, written);
}

BoxProblem ObserverFieldsProblem(const ObserverFields& f) {
  if (BoxProblem p = TextWidthProblem("txtName", "observer's name", f.Name, 37)) return p;
  if (BoxProblem p = CheckSiteBoxesBeforeLine(f)) return p;
  ObserverFields written;
  const std::string line = Written(f, written);
  if (BoxProblem p = CheckSiteBoxesInLine(f, line)) return p;
  // The altitude: in feet it is written in metres, the feet box checked by the same range.
  if (f.HeightUnit == kHeightFeet) {
    if (std::optional<NumberColumns> rule = RuleAt(ObservationLineNumberColumns(), 63)) {
      NumberColumns feet = *rule;
      feet.lo = std::ceil(rule->lo / 0.3048);
      feet.hi = std::floor(rule->hi / 0.3048);
      if (const std::string fault = BoxFault(f.AltFeet, feet, false); !fault.empty())
        return Problem("txtAltFeet", "altitude (ft)", f.AltFeet, fault);
    }
  } else if (BoxProblem p = CheckObserverBox({"txtAlt", &ObserverFields::Alt, 63, true}, f, line)) {
    return p;
  }
  static const ObserverBox kOthers[] = {
      {"txtAperture", &ObserverFields::Aperture, 68, true}, {"txtTdH", &ObserverFields::TdH, 75, true},
      {"txtTdM", &ObserverFields::TdM, 77, true},           {"txtTdS", &ObserverFields::TdS, 79, false, true},
      {"txtErrorD", &ObserverFields::ErrorD, 85, false},    {"txtPEd", &ObserverFields::PEd, 89, false},
      {"cmbWeightD", &ObserverFields::WeightD, 93, true},   {"txtTrH", &ObserverFields::TrH, 94, true},
      {"txtTrM", &ObserverFields::TrM, 96, true},           {"txtTrS", &ObserverFields::TrS, 98, false, true},
      {"txtErrorR", &ObserverFields::ErrorR, 104, false},   {"txtPEr", &ObserverFields::PEr, 108, false},
      {"cmbWeightR", &ObserverFields::WeightR, 112, true},  {"txtSlide", &ObserverFields::Slide, 115, false}};
  for (const ObserverBox& b : kOthers)
    if (BoxProblem p = CheckObserverBox(b, f, line)) return p;
  if (BoxProblem p = ObserverTimesProblem(f)) return p;
  if (BoxProblem p = TextWidthProblem("txtText", "free text", f.Text, 30)) return p;
  if (BoxProblem p = CheckSiteRange(f, written)) return p;
  // Whatever else the line holds, the reader must take it as written.
  if (std::string damage = ObservationLineDamage(line, "The line the observer's boxes make"); !damage.empty())
    return {damage, ""};
  return {};
}

BoxProblem ObserverNameProblem(const ObserverFields& f) {
  if (!Trim(f.Name).empty()) return {};
  return {"The observer's name box is empty: a report line names its observers (name, town, country).", "txtName"};
}

BoxProblem ObserverTimesProblem(const ObserverFields& f) {
  struct Time {
    char event;
    const std::string *hour, *minute, *seconds;
    const char* control[3];
  } times[] = {{'D', &f.TdH, &f.TdM, &f.TdS, {"txtTdH", "txtTdM", "txtTdS"}},
               {'R', &f.TrH, &f.TrM, &f.TrS, {"txtTrH", "txtTrM", "txtTrS"}}};
  for (const Time& t : times) {
    const std::optional<TimePart> gap = PartialTimeGap(*t.hour, *t.minute, *t.seconds);
    if (!gap) continue;
    const std::string* boxes[] = {t.hour, t.minute, t.seconds};
    const std::string& text = *boxes[static_cast<int>(*gap)];
    const std::string event(1, t.event);
    return {"The " + event + " " + PartName(*gap) + " box " + NoValueText(text) + ": the " + event +
                " time lacks its " + EmptyParts(*t.hour, *t.minute, *t.seconds) + ", and " + kWholeTime +
                ". Give what it lacks, or empty the " + event + " time's other boxes too.",
            t.control[static_cast<int>(*gap)]};
  }
  return {};
}

BoxProblem ListedTimesProblem(const std::vector<std::string>& lines, size_t& index) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<PartialLineTime> partial = PartialTimesOf(lines[i]);
    if (partial.empty()) continue;
    index = i;
    const PartialLineTime& t = partial.front();
    const std::string event(1, t.event);
    const char* controls[2][3] = {{"txtTdH", "txtTdM", "txtTdS"}, {"txtTrH", "txtTrM", "txtTrS"}};
    return {"The " + event + " time of record " + Trim(PaddedColumns(lines[i], 1, 3)) + " (" +
                Trim(PaddedColumns(lines[i], 4, 37)) + "), \"" + t.hour + t.minute + t.seconds + "\", lacks its " +
                EmptyParts(t.hour, t.minute, t.seconds) + ", and " + kWholeTime + ". Give what it lacks in the " +
                event + " " + PartName(t.gap) + " box, or empty the time, and replace the record.",
            controls[t.event == 'D' ? 0 : 1][static_cast<int>(t.gap)]};
  }
  return {};
}

std::string PartialTimesNotice(const std::vector<std::string>& lines) {
  std::vector<std::string> listed;
  for (const std::string& line : lines)
    for (const PartialLineTime& t : PartialTimesOf(line)) {
      // The reduction takes a time whose three fields are not blank as it reads them (an
      // empty part as 0), and no point from one with a blank field, nor from one whose
      // point the line's plot code leaves out ("x" both, "y" the R point, "z" the D point).
      const char plotCode = PaddedColumns(line, 114, 1)[0];
      const bool dropped = plotCode == 'x' || plotCode == (t.event == 'D' ? 'z' : 'y');
      const std::string reading =
          !TimeFieldsRead(t.hour, t.minute, t.seconds) ? "reads it as no time"
          : dropped ? "takes no point from it (plot code \"" + std::string(1, plotCode) + "\")"
                    : "reads it as " + NumberText(Val(t.hour)) + "h " + NumberText(Val(t.minute)) + "m " +
                          NumberText(Val(t.seconds)) + "s";
      listed.push_back("Record " + Trim(PaddedColumns(line, 1, 3)) + " (" + Trim(PaddedColumns(line, 4, 37)) + "): the " +
                       std::string(1, t.event) + " time \"" + t.hour + t.minute + t.seconds + "\" lacks its " +
                       EmptyParts(t.hour, t.minute, t.seconds) + "; the reduction " + reading + ".");
    }
  if (listed.empty()) return {};
  return std::string(listed.size() == 1 ? "An observer's time is" : "Observers' times are") +
         " neither whole nor empty (" + kWholeTime + "):" + ListedLines(listed) +
         "\n\nGive what each lacks, or empty the time, and replace the record: the report is not saved before.";
}

BoxProblem EventFieldsProblem(const EventFields& e, bool fromOldestLayout, const EventFields* asRead) {
  // What a report needs of a box that may not be empty: the reduction would read an empty
  // one as 0 (the star at 0h, no motion) or put a default in its place (the parallax).
  constexpr const char* kDate =
      "a report needs the date of the event (year, month, day) and its approximate mid-time in UT hours.";
  constexpr const char* kStar = "the reduction needs the star's place (RA and Dec, J2000): \"Get details\" of the star "
                                "fills it.";
  constexpr const char* kObject = "the reduction needs the object's hourly motions and parallax: \"Get details\" of "
                                  "the object fills them.";
  const char* const kDiameter =
      fromOldestLayout
          ? "the file this report was read from is of the oldest layout, which has no diameter field, and the "
            "reduction needs one: the uncertainties the third header line derives from a fit of few chords come from "
            "the object's diameter: \"Get details\" of the object fills it."
          : "the uncertainties the third header line derives from a fit of few chords come from the object's "
            "diameter: \"Get details\" of the object fills it.";
  struct EventBox {
    const char* control;
    const std::string* text;
    int headerLine;
    size_t column;
    const char* need;  // why it may not be empty; nullptr where an empty box is written and read as empty
    bool whole;
    double lowest;     // instead of the rule's lowest value
    bool aboveLowest;  // the value must lie above `lowest` (a parallax, a diameter: 0 is none)
  };
  constexpr double kRule = -kNoLimit;
  const EventBox boxes[] = {
      // The reduction takes a year before 1, a month or a day of 0 for today's.
      {"txtYear", &e.Year, 1, 22, kDate, true, 1, false},
      {"txtMonth", &e.Month, 1, 26, kDate, true, 1, false},
      {"txtDay", &e.Day, 1, 28, kDate, true, 1, false},
      {"txtHr", &e.Hr, 1, 66, kDate, false, kRule, false},
      {"txtRAH", &e.RAH, 1, 44, kStar, true, kRule, false},
      {"txtRAM", &e.RAM, 1, 46, kStar, true, kRule, false},
      {"txtRAS", &e.RAS, 1, 48, kStar, false, kRule, false},
      {"txtDD", &e.DD, 1, 55, kStar, true, kRule, false},
      {"txtDM", &e.DM, 1, 58, kStar, true, kRule, false},
      {"txtDS", &e.DS, 1, 60, kStar, false, kRule, false},
      {"txtDRA", &e.DRA, 1, 72, kObject, false, kRule, false},
      {"txtDRA2", &e.DRA2, 1, 80, nullptr, false, kRule, false},
      {"txtDDec", &e.DDec, 1, 88, kObject, false, kRule, false},
      {"txtDDec2", &e.DDec2, 1, 95, nullptr, false, kRule, false},
      // The reduction takes a parallax of 0 for 8.794".
      {"txtParallax", &e.Parallax, 1, 102, kObject, false, 0, true},
      {"txtStarMag", &e.StarMag, 2, 3, nullptr, false, kRule, false},
      {"txtAsterMag", &e.AsterMag, 2, 9, nullptr, false, kRule, false},
      // No planet's diameter fits the field's four columns: a planet's may be left empty.
      {"txtDia", &e.Dia, 2, 15, e.IsPlanet ? nullptr : kDiameter, false, 0, true},
  };
  for (const EventBox& b : boxes) {
    std::optional<NumberColumns> rule = RuleAt(ReportHeaderNumberColumns(b.headerLine), b.column);
    if (!rule) continue;
    // The approximate mid-time as the window names it.
    const std::string caption = b.column == 66 && b.headerLine == 1 ? "approximate mid-time" : rule->name;
    const std::string text = Trim(*b.text);
    if (b.need && HoldsNoValue(text))
      return {"The " + caption + " box " + NoValueText(text) + ": " + b.need, b.control};
    if (b.lowest != kRule) rule->lo = b.lowest;
    if (const std::string fault = BoxFault(text, *rule, b.whole); !fault.empty())
      return Problem(b.control, caption, text, fault);
    if (b.aboveLowest && !text.empty() && !(Val(text) > b.lowest))
      return Problem(b.control, caption, text, "is not above " + ShortNumberText(b.lowest));
    // The line keeps the first (year) or the last characters of a longer text.
    if (text.size() > rule->width)
      return Problem(b.control, caption, text, "does not fit the " + std::to_string(rule->width) + " columns of its field");
  }
  // An object that does not move cannot be reduced.
  if (Val(e.DRA) == 0 && Val(e.DDec) == 0)
    return {"The RA motion and Dec motion boxes both hold 0: the object would not move across the star.", "txtDRA"};
  // The star and the object as the first line names them.
  if (BoxProblem p = StarProblem(e, asRead)) return p;
  return ObjectProblem(e, asRead);
}

BoxProblem FitFieldsProblem(const FitControls& fit) {
  struct FitBox {
    const char* control;
    const std::string* text;
    size_t column;
    bool written;
    const char* need;  // what the line holds there, which an empty box does not give
  };
  // A separation of 0 (an empty box, a "." alone) is no second star: both its fields are
  // written blank, and read back as empty boxes.
  const bool secondStar = Val(fit.StarSep) != 0;
  const FitBox boxes[] = {
      {"txtX", &fit.X, 20, true, "the second header line holds the fitted centre's offset in km (0 for none)."},
      {"txtY", &fit.Y, 26, true, "the second header line holds the fitted centre's offset in km (0 for none)."},
      {"txtMajor", &fit.Major, 32, true,
       "the second header line holds the fitted major axis in km; one of 0 is read back as none, and the axes are then "
       "made from the object's diameter."},
      {"txtMinor", &fit.Minor, 38, !fit.Circular, "the second header line holds the fitted minor axis in km."},
      {"txtPA", &fit.PA, 44, !fit.Circular,
       "the second header line holds the position angle of the major axis in degrees."},
      {"txtStarPA", &fit.StarPA, 50, secondStar,
       "with a second star's separation given, the second header line holds its position angle in degrees."},
      {"txtStarSep", &fit.StarSep, 56, secondStar, nullptr},
  };
  // The reader's range of each value is what the line's six columns hold with one decimal.
  for (const FitBox& b : boxes) {
    const std::optional<NumberColumns> rule = RuleAt(ReportHeaderNumberColumns(2), b.column);
    if (!b.written || !rule) continue;
    const std::string text = Trim(*b.text);
    // These fields are written as numbers with one decimal, whatever the box holds: an empty
    // box, or one holding a "." alone, would be saved as 0.0, a value nobody typed.
    if (b.need && HoldsNoValue(text))
      return {"The plot window's " + std::string(rule->name) + " box " + NoValueText(text) + ": " + b.need, b.control};
    if (const std::string fault = BoxFault(text, *rule, false); !fault.empty())
      return Problem(b.control, std::string("plot window's ") + rule->name, text, fault);
  }
  // The axis written as the major must not be saved as none.
  size_t column = 0;
  if (const std::string fault = MajorAxisFault(fit, column); !fault.empty())
    for (const FitBox& b : boxes)
      if (b.column == column)
        if (const std::optional<NumberColumns> rule = RuleAt(ReportHeaderNumberColumns(2), column))
          return Problem(b.control, std::string("plot window's ") + rule->name, Trim(*b.text), fault);
  return {};
}

}  // namespace tarven
