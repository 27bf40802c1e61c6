#pragma once
// The three header lines of an observation report, 149 characters each:
//   line 1 ("*"): object, date, star and its J2000 place, approximate mid-time, hourly
//          motions, parallax, the date written and the date the observations last changed;
//   line 2 ("# "): magnitudes, diameter, the fitted ellipse or circle, the second star,
//          the fit quality, the uncertainties and the fit switches;
//   line 3 ("^"): the geocentric offset of the fitted centre and the closest approach
//          derived from it (blank after "^" when the report is not fitted).
//
// The codec works on plain structs: the event fields of the record window, the fit
// controls of the plot window, and the values the reduction and the fit leave behind.
#include <array>
#include <span>
#include <string>
#include <string_view>


namespace tarven {

struct NumberColumns;  // observations/report_text.h

constexpr size_t kHeaderLength = 149;

// The uncertainty texts of the fit (centre X, centre Y, major axis, minor axis, position
// angle, second-star separation, second-star position angle): each the marker "±"
// followed by the value with one decimal, or empty when the value was not fitted.
using FitSigmaTexts = std::array<std::string, 7>;
inline constexpr const char* kSigmaMarker = "\xC2\xB1";  // "±" (UTF-8)

// A calendar date (today's date is passed in, never read from the clock here).
struct CivilDate {
  int Year = 2000, Month = 1, Day = 1;
};

// Entries of the lists the header codes refer to.
inline constexpr std::array<const char*, 9> kPlanetEntries = {" ",      "Mercury", "Venus",   "Mars", "Jupiter",
                                                              "Saturn", "Uranus",  "Neptune", "Pluto"};
inline constexpr std::array<const char*, 4> kCatalogueEntries = {"Hipparcos", "Tycho-2", "UCAC2", "Other"};
inline constexpr std::array<const char*, 5> kFitQualityEntries = {"Not fitted", "Time only", "Poor", "Good",
                                                                  "Excellent"};

// The event fields of the record window. A list choice is the entry index, -1 for none.
struct EventFields {
  bool IsPlanet = false;  // the "Planet" option is chosen (the planet frame is shown)
  std::string AsteroidNo, Asteroid;
  int Planet = -1, Moon = -1;
  std::string Year, Month, Day, Hr;
  int Catalogue = 0;
  std::string Hipparcos, Tycho1, Tycho2, Tycho3, Star;
  std::string RAH, RAM, RAS, DD, DM, DS;
  std::string DRA, DRA2, DDec, DDec2, Parallax;
  std::string StarMag, AsterMag, Dia;
};

// The fit controls of the plot window ("Find best-fit"), with their values at load.
struct FitControls {
  std::string X = "0", Y = "0", Major = "150", Minor = "120", PA = "0", StarSep, StarPA;
  bool IncludeMiss = true;                                         // chkMiss
  std::array<bool, 7> Adjust = {true, true, true, true, true, true, true};  // chkAdjust(0..6)
  bool Circular = false;                                           // chkCircle
  int Quality = 0;                                                 // cmbFitQ, -1 for none
  int StarOption = 0;                                              // optStar: both, primary, secondary
  bool MultipleStarShown = false;                                  // fraMultipleStar visible
};

// The fit as it is reported (solution text, second header line, the plot's solution text):
// the major axis is the longer one. When the minor axis box holds the larger value (the
// fit can end there from some start angles), the two axes, their uncertainties in
// `sigma` and their fit switches are exchanged and the position angle is turned by 90
// degrees into -90..90, which describes the same ellipse. A circle, and an ellipse whose
// major axis is the longer, are reported as they stand.
void MajorAxisFirst(FitControls& fit, FitSigmaTexts& sigma);

// What the reduction, the plot and the fit leave behind for the third line.
struct FitResults {
  double PlotGeocentricT = 0;             // reference time, UT hours
  double GeocentricX = 0, GeocentricY = 0;  // km, offset of the fitted centre
  int NumberOfChords = 0;
  FitSigmaTexts FitSigma;
};

// The first line. `dataEdited`: the observations changed since the report was started or
// loaded (today's date is then the last-change date, else `lastEdited`).
std::string EncodeHeader(const EventFields& event, bool dataEdited, std::string_view lastEdited, CivilDate today);
// The second line (the fit with its major axis first).
std::string EncodeHeader2(const EventFields& event, const FitControls& fit, const FitSigmaTexts& fitSigma);
// The third line.
std::string EncodeHeader3(const EventFields& event, int quality, const FitResults& results);

// What DecodeHeader gives beside the fields and controls.
struct DecodedHeader {
  std::string LastEdited;
  double GeocentricX = 0, GeocentricY = 0;
};
// Fills the event fields and the fit controls from the three lines. Fields the lines do
// not carry keep their values (the centre switches chkAdjust(0) and (1), the planet and
// moon of an asteroid report, the approximate mid-time ... as the layout says).
DecodedHeader DecodeHeader(std::string_view header1, std::string_view header2, std::string_view header3,
                           EventFields& event, FitControls& fit);

// The fit values a report file carries: the uncertainties of the second line (given the
// marker again), and the reference time and chord count of the third. They stand in for
// a fresh reduction and fit while none is available.
FitResults StoredFitResults(std::string_view header2, std::string_view header3);

// Why a header line is not sound, in the one wording of a damaged field, `where` naming the
// file and the line: the first of its fields that must hold a number (`which` 1, 2 or 3:
// the first line's date, star place, mid-time, motions, parallax, the dates written and
// changed, a planet's code or a Tycho-2 identifier; the second line's magnitudes,
// diameter, fit values, quality, uncertainties and switches; the third line's values) and
// does not, or holds one outside what it can mean or what its encoder can write back
// unchanged (a month with a fraction, a fit value too wide for its columns), or what the
// encoders would save as another object, star or axis (AsteroidNumberFault,
// StarIdentifierFault, MajorAxisFault, below); "" for a sound line. Blank fields are
// sound, and so is a line whose trailing blanks were removed, unless it ends inside a
// field that has begun (it was cut). (An older layout's second line is checked as read
// and as converted, ConvertOlderHeader2.)
std::string ReportHeaderDamage(int which, std::string_view line, std::string_view where);

// The number fields of the first (`which` 1) or second (2) line as ReportHeaderDamage
// checks them, in column order: the one table of their ranges, also for the record
// window's boxes.
std::span<const NumberColumns> ReportHeaderNumberColumns(int which);

// What the encoders would write back as another object, star or axis, for the reader
// (ReportHeaderDamage, on the fields a line decodes to; the record window's boxes are held
// to the stricter EventFieldsProblem, record_boxes.h, and MajorAxisFault); each gives the
// fault in the one wording of a field's fault ("" when sound):
// - an asteroid's number that, trimmed and right-justified in columns 2-7, puts "P" in
//   column 3, which marks a planet's code ("PA =3" written " PA =3" reads as planet "A");
std::string AsteroidNumberFault(const EventFields& event);
// - a star identifier that, written left-justified for its catalogue, has a Tycho-2
//   identifier's hyphens in columns 35 and 41 without its region, number and component
//   (the UCAC2 identifier " ab-cdefg-h" of "2U ab-cdefg-h" written "2Uab-cdefg-h"; an
//   "Other" text keeps the blanks in front that keep it "Other");
std::string StarIdentifierFault(const EventFields& event);
// - the axis the second line writes as the major (the longer, MajorAxisFirst) when it is not
//   0 but one decimal writes it as 0.0, which reads as no axis: the axes would come back as
//   the diameter's. `column` is set to the first column of the axis's own field, 32 (major)
//   or 38 (minor).
std::string MajorAxisFault(const FitControls& fit, size_t& column);

// The object's name as the record window's name box holds it: without the blanks after it
// (an element file's name field and a report's columns are padded), and within the 13
// columns of the first line. A longer name keeps its first 13 characters, and `cutMessage`
// (when given) gets the message telling the user so, `source` saying where the name came
// from ("in the element file"); otherwise it is emptied.
std::string ObjectNameForReport(std::string_view name, std::string_view source, std::string* cutMessage = nullptr);

// `text` without its first character (a UTF-8 character may be several bytes).
std::string WithoutMarker(std::string_view text);

}  // namespace tarven
