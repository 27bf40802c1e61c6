/*
 * Looks up a star by its Hipparcos, Tycho-2 or UCAC2 number in the star catalogue and turns it
 * into the texts of the record window's star boxes, or into a message when it is not found or
 * cannot be looked up. The typed date is read as numbers (DateNumbers) and then as a year
 * (EventEpoch), and Place moves the catalogue position by proper motion over the years since 2000,
 * plus the parallax shift for a Hipparcos star. An empty result comes back when the number is out
 * of range, or, for UCAC2, when its index file is absent. The magnitude drop of the event comes
 * from the object's and the star's magnitudes.
 */
#include "observations/star_lookup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "components/astro_utilities.h"
#include "components/star_catalogue.h"
#include "observations/report_text.h"
#include "search/search_helpers.h"

namespace tarven {

namespace {

constexpr double kDegreesPerRadian = 57.2957795130825;
constexpr double kArcsecPerRadian = kDegreesPerRadian * 3600.0;
constexpr double kJ2000 = 2451545.0;

using Outcome = StarLookupResult::Outcome;

// A whole number typed in a box (halves to even); none when it does not fit 32 bits.
std::optional<int32_t> WholeNumber(std::string_view text) {
  // Rounding half to even turns "2.5" into 2 and "3.5" into 4.
  const double v = RoundHalfEven(Val(text));
  // The negated test also rejects a NaN, so "2147483648" and any non-number give none.
  if (!(std::fabs(v) <= 2147483647.0)) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::string WholeText(double v) { return NumberText(RoundHalfEven(v)); }

StarLookupResult NotFound(std::string identifier) {
  StarLookupResult r;
  r.outcome = Outcome::NotFound;
  r.message = identifier + " not found\n\nCheck number, or enter coordinates manually";
  return r;
}

StarLookupResult Failed(std::string reason) {
  StarLookupResult r;
  r.outcome = Outcome::Failed;
  r.message = reason + "\n\nThe star cannot be looked up: check the star catalogue files, or enter coordinates manually";
  return r;
}

std::string NotFoundFile(const char* what, const char* relative) {
  return std::string("The ") + what + " " + DisplayName(ResolvePath(relative)) + " was not found.";
}

// The star of `s` at the epoch of the event, with the parallax shifts dRA (of the
// coordinate) and dDec in arcseconds.
StarLookupResult Place(const StarRecord& s, double epoch, double dRA = 0, double dDec = 0) {
  StarLookupResult r;
  r.outcome = Outcome::Found;
  const double years = epoch - 2000.0;
  // Proper motion is read as arcseconds a year and turned into degrees before the hours are taken.
  // For example, PMRA 36 over 10 years adds 0.1 degree, or 0.00667 hours.
  r.raHours = (s.RADegrees() + s.PMRA / 3600.0 * years + dRA / 3600.0) / 15.0;
  r.decDegrees = s.DecDegrees() + s.PMDec / 3600.0 * years + dDec / 3600.0;
  // A place just west of 0 h is brought back into the day by adding 24 h once.
  if (r.raHours < 0) r.raHours += 24.0;
  r.place = StarPlaceBoxes(r.raHours, r.decDegrees, s.MagV);
  return r;
}

}  // namespace

EventDate DateNumbers(const EventDateTexts& date) {
  // Clamping before the cast keeps a huge typed year or month within int range. The day is not
  // rounded, so a fractional day keeps its fraction.
  auto held = [](double v) { return std::clamp(v, -1e6, 1e6); };
  return {static_cast<int>(held(RoundHalfEven(Val(date.Year)))), static_cast<int>(held(RoundHalfEven(Val(date.Month)))),
          held(Val(date.Day))};
}

double EventEpoch(const EventDateTexts& date) {
  const EventDate d = DateNumbers(date);
  const double jd = JulianDayFromDate(d.year, d.month, static_cast<float>(d.day));
  // Julian years from J2000. For example, jd 2451910.25 (J2000 + 365.25) gives epoch 2001.0.
  return 2000.0 + (jd - kJ2000) / 365.25;
}

StarPlaceTexts StarPlaceBoxes(double raHours, double decDegrees, int magnitudeHundredths) {
  StarPlaceTexts t;
  if (raHours < 0) raHours += 24.0;
  // The boxes take fixed columns of the formatted text: hours 1-2, minutes 4-5, and seconds from
  // column 7 to the end. Declination is split the same way, with its degrees in 3 characters.
  const std::string ra = FormatSexagesimal(raHours, 2, 4);
  t.RAH = Columns(ra, 1, 2);
  t.RAM = Columns(ra, 4, 2);
  t.RAS = Columns(ra, 7, ra.size());
  const std::string dec = FormatSexagesimal(decDegrees, 3, 3);
  t.DD = Columns(dec, 1, 3);
  t.DM = Columns(dec, 5, 2);
  t.DS = Columns(dec, 8, dec.size());
  // The magnitude is held in hundredths, so 650 is written "6.5".
  t.StarMag = NumberText(magnitudeHundredths / 100.0);
  return t;
}

StarLookupResult LookUpHipparcos(std::string_view hipText, const EventDateTexts& date) {
  const auto hip = WholeNumber(hipText);
  // A number below 1 asks for no lookup. A text that is not a whole 32-bit number is reported as
  // not found, under its rounded value.
  if (hip && *hip < 1) return {};
  if (!hip) return NotFound("HIP " + WholeText(Val(hipText)));
  const std::string identifier = "HIP " + std::to_string(*hip);

  StarCatalogue catalogue;
  if (!catalogue.Open(kTycho2Catalogue, false)) return Failed(catalogue.error());
  const NumberedStar found = FindHipparcosStar(catalogue, ResolvePath(kHipparcosIndexFile), *hip);
  if (found.outcome == NumberedStar::Outcome::IndexMissing)
    return Failed(NotFoundFile("Hipparcos index file", kHipparcosIndexFile));
  if (found.outcome == NumberedStar::Outcome::Failed) return Failed(found.message);
  if (found.outcome == NumberedStar::Outcome::NotFound) return NotFound(identifier);
  const StarRecord* star = &found.star;

  // The annual parallax for the Earth's place at 0 h of the event date, from the
  // catalogue place; the shift in right ascension is that of the coordinate.
  const EventDate d = DateNumbers(date);
  const double jd = JulianDayFromDate(d.year, d.month, static_cast<float>(d.day));
  double X = 0, Y = 0, Z = 0;
  // The Earth's heliocentric place at 0 h of the event date, which the parallax correction needs.
  EarthHeliocentricXYZ(jd, 3, 0.0001f, X, Y, Z);
  const double ra0 = star->RADegrees() / kDegreesPerRadian, dec0 = star->DecDegrees() / kDegreesPerRadian;
  double ra = ra0, dec = dec0;
  // The catalogue parallax is in ten-thousandths of an arcsecond. Dividing by 10000 gives
  // arcseconds, and then radians. The shifts passed on are the differences in arcseconds.
  CorrectForParallax(ra, dec, star->Parallax / 10000.0 / kArcsecPerRadian, X, Y, Z);
  return Place(*star, EventEpoch(date), (ra - ra0) * kArcsecPerRadian, (dec - dec0) * kArcsecPerRadian);
}

StarLookupResult LookUpTycho2(std::string_view tyc1Text, std::string_view tyc2Text, std::string_view tyc3Text,
                              const EventDateTexts& date) {
  const double t1 = RoundHalfEven(Val(tyc1Text));
  // A region outside 1..kGscRegions, a NaN included, leaves the boxes without a lookup.
  if (!(t1 >= 1 && t1 <= kGscRegions)) return {};
  const double t2 = RoundHalfEven(Val(tyc2Text));
  const double t3 = Val(tyc3Text);
  // The component is named as typed, while the region and number are named rounded.
  const std::string identifier = "TYC " + WholeText(t1) + "-" + WholeText(t2) + "-" + std::string(tyc3Text);
  // Running numbers within a region have five digits: a larger one would stand for a
  // star of another region.
  if (!(t2 >= 0 && t2 <= 99999)) return NotFound(identifier);
  const auto region = static_cast<int>(t1);
  // For example, region 4660 and number 1234 give 466001234.
  const auto wanted = static_cast<int32_t>(region * 100000 + static_cast<int32_t>(t2));

  StarCatalogue catalogue;
  if (!catalogue.Open(kTycho2Catalogue)) return Failed(catalogue.error());
  std::string error;
  const auto ranges = TychoRegionRanges(ResolvePath(kGscFieldsFile), catalogue, region, error);
  if (!ranges) return Failed(error.empty() ? NotFoundFile("region file", kGscFieldsFile) : error);
  // A damaged record may be the star asked for: when the star is not found, the damaged
  // records of its region are named instead of a plain "not found".
  std::vector<std::string> damaged;
  std::vector<StarRecord> stars;
  for (const RecordRange& range : *ranges) {
    if (!catalogue.ReadSoundStars(range.First, range.Last, stars, damaged)) return Failed(catalogue.error());
    for (const StarRecord& s : stars) {
      if (!s.IsTycho2Numbered(wanted)) continue;
      // A blank or 0 component stands for component 1.
      if (t3 == s.Tyc3() || (t3 == 0 && s.Tyc3() == 1)) return Place(s, EventEpoch(date));
    }
  }
  // Damaged records are reported as a failure rather than a plain "not found", since the star
  // asked for may be among them.
  if (!damaged.empty()) {
    StarLookupResult r;
    r.outcome = StarLookupResult::Outcome::Failed;
    r.message = identifier + " not found: " + DamagedStarsMessage(damaged, "the search for it");
    return r;
  }
  return NotFound(identifier);
}

StarLookupResult LookUpUCAC2(std::string_view numberText, const EventDateTexts& date) {
  // The file check comes before the number is read, so without the index even a bad number gives
  // an empty result.
  if (!ProgramFileExists(kUCAC2IndexFile)) return {};
  const auto number = WholeNumber(numberText);
  if (!number) return NotFound(" 2UCAC " + WholeText(Val(numberText)));
  const std::string identifier = " 2UCAC " + std::to_string(*number);

  StarCatalogue catalogue;
  if (!catalogue.Open(kTycho2Catalogue, false)) return Failed(catalogue.error());
  const NumberedStar found = FindUCAC2Star(catalogue, ResolvePath(kUCAC2IndexFile), *number);
  switch (found.outcome) {
    case NumberedStar::Outcome::Found: return Place(found.star, EventEpoch(date));
    case NumberedStar::Outcome::NotFound: return NotFound(identifier);
    case NumberedStar::Outcome::IndexMissing: return Failed(NotFoundFile("UCAC2 index file", kUCAC2IndexFile));
    case NumberedStar::Outcome::Failed: break;
  }
  return Failed(found.message);
}

std::optional<double> MagnitudeDrop(double objectMag, double starMag) {
  const auto mo = static_cast<float>(objectMag), ms = static_cast<float>(starMag);
  // A magnitude of 0 counts as no magnitude, so no drop is given.
  if (mo == 0 || ms == 0) return std::nullopt;
  // The drop is the object's magnitude minus that of object and star together. Two magnitudes of
  // 10 give 10 + 2.5·log10(2·10^-4) = 0.753.
  return mo + 2.5 * std::log10(std::pow(10.0, -mo / 2.5) + std::pow(10.0, -ms / 2.5));
}

std::optional<std::string> MagnitudeDropCaption(std::string_view objectMag, std::string_view starMag) {
  const auto drop = MagnitudeDrop(Val(objectMag), Val(starMag));
  if (!drop) return std::nullopt;
  // For example, "Magnitude drop = 0.75".
  return "Magnitude drop = " + FormatFixed(*drop, 2);
}

}  // namespace tarven
