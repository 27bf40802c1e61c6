/*
 * Looks stars up in the star catalogue by Hipparcos, Tycho-2 or UCAC2 number or by a place in the
 * sky, and formats the stars it finds as listing lines. Each lookup first checks the window's
 * number boxes; a refusal is a CatalogueLookup whose `box` names the offending box, and callers
 * stop on a non-empty `box`. It then opens the catalogue and either asks an index for one star or
 * reads record ranges through ScanRanges, which merges them and keeps the stars a test accepts.
 * Every kept star goes through Found, so the chart centre ends at the last star kept. The region
 * lookup is the exception: it clears `centreSet`.
 */
#include "elements/catalogue_lookup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/files.h"
#include "common/shell_sort.h"
#include "common/text.h"
#include "components/astro_utilities.h"

namespace tarven {

namespace {

constexpr double kDeg = 57.2957795130825;

// Only the outcome and message are set, so `box` stays empty; that is what tells callers this is
// not a refusal.
CatalogueLookup Result(CatalogueLookup::Outcome o, std::string message = {}) {
  CatalogueLookup r;
  r.outcome = o;
  r.message = std::move(message);
  return r;
}

// A box of the window refused, named in the message.
CatalogueLookup Refused(const char* box, std::string message) {
  // A non-empty `box` marks the result as a refusal for every caller of CheckNumberBox.
  CatalogueLookup r = Result(CatalogueLookup::Outcome::BadInput, std::move(message));
  r.box = box;
  return r;
}

// A number box of the window: its name in messages, the numbers it can mean, and what an
// empty box is refused for (nullptr: it reads as 0).
struct NumberBox {
  const char* box;  // its object name
  const char* name;
  double lo, hi;
  bool whole;
  const char* needed;
};

// `text` refused as `b`'s text (BadInput), or NotFound when it holds a number it can mean.
CatalogueLookup CheckNumberBox(const NumberBox& b, const std::string& text) {
  // With `needed` null the empty-box message is empty, which the struct comment gives as the box
  // reading as 0.
  const std::string empty = b.needed ? "The " + std::string(b.name) + " box is empty: type " + b.needed + "." : "";
  if (std::string message = NumberBoxProblem(b.name, text, b.lo, b.hi, b.whole, empty); !message.empty())
    return Refused(b.box, message);
  // A default result has an empty `box`, so the caller goes on with the lookup.
  return {};
}

// An unbounded top lets any whole number from 1 pass the box check; ListHipparcos and ListUCAC2
// then return an empty result for values above the 32-bit maximum.
constexpr double kBeyond = std::numeric_limits<double>::infinity();
// Numbers beyond what a record holds (32 bits) name no star: such a lookup finds none.
constexpr NumberBox kHipparcosBox{"txtHipparcos", "Hipparcos number", 1, kBeyond, true,
                                  "the star's Hipparcos number"};
constexpr NumberBox kUCAC2Box{"txtUCAC", "UCAC2 number", 1, kBeyond, true, "the star's UCAC2 number"};
constexpr NumberBox kZoneBox{"txtZone", "Tycho-2 region", 1, kGscRegions, true,
                             "the region of the Tycho-2 identifier, a whole number from 1 to 9537"};
// A blank Tycho number reads as 0, and ListTycho2 takes 0 to mean the whole region.
constexpr NumberBox kTychoNumberBox{"txtNum", "Tycho-2 number", 0, 99999, true, nullptr};
// The order must match the `texts` array in RegionQueryProblem: RA hours, minutes, seconds, then
// Dec degrees and minutes.
constexpr NumberBox kRegionBoxes[] = {
    {"txtRAh", "RA hours", 0, 24, false, nullptr},
    {"txtRAm", "RA minutes", 0, 60, false, nullptr},
    {"txtRAs", "RA seconds", 0, 60, false, nullptr},
    {"txtDecD", "Dec degrees", -90, 90, false, nullptr},
    {"txtDecM", "Dec minutes", 0, 60, false, nullptr},
};

std::string MissingFile(const char* relative) {
  return "The file " + ProgramPathName(relative) + " is not in the program folder.";
}

// Opens the main catalogue; on failure the result says why.
bool OpenCatalogue(StarCatalogue& cat, const StarCatalogueFiles& files, bool withIndex, CatalogueLookup& failure) {
  if (cat.Open(files, withIndex)) return true;
  // A catalogue that is absent is reported as NotFound rather than Failed, with the catalogue's
  // own error text.
  failure = Result(cat.missing() ? CatalogueLookup::Outcome::NotFound : CatalogueLookup::Outcome::Failed,
                    cat.error());
  return false;
}

// Each call moves the centre, so with several stars the last one wins; degrees become radians,
// e.g. 90 / 57.2958 = 1.5708.
void Found(CatalogueLookup& r, const StarRecord& s) {
  r.outcome = CatalogueLookup::Outcome::Found;
  r.stars.push_back(s);
  r.centreSet = true;
  r.centreRA = s.RADegrees() / kDeg;
  r.centreDec = s.DecDegrees() / kDeg;
}

// Record ranges in ascending order without overlaps, so no record is read twice.
std::vector<RecordRange> MergeRanges(std::vector<RecordRange> ranges) {
  // Records count from 1; clamping happens before the empty-range test, so {0,0} becomes {1,0} and
  // is dropped.
  for (RecordRange& r : ranges) r.First = std::max<int64_t>(r.First, 1);
  ranges.erase(std::remove_if(ranges.begin(), ranges.end(), [](const RecordRange& r) { return r.Last < r.First; }),
               ranges.end());
  std::sort(ranges.begin(), ranges.end(), [](const RecordRange& a, const RecordRange& b) { return a.First < b.First; });
  std::vector<RecordRange> out;
  for (const RecordRange& r : ranges) {
    // Touching or overlapping ranges join: {1,5},{6,9} gives {1,9}, and {1,5},{3,4} stays {1,5}.
    if (!out.empty() && r.First <= out.back().Last + 1) out.back().Last = std::max(out.back().Last, r.Last);
    else out.push_back(r);
  }
  return out;
}

// Reads the records of `ranges` and keeps those `keep` accepts (in record order); damaged
// records are left out and named in r.damaged.
template <typename Keep>
bool ScanRanges(const StarCatalogue& cat, const std::vector<RecordRange>& ranges, Keep keep, CatalogueLookup& r) {
  std::vector<StarRecord> span;
  for (const RecordRange& range : MergeRanges(ranges)) {
    // A failed read replaces the whole result with Failed, discarding the stars already kept.
    if (!cat.ReadSoundStars(range.First, range.Last, span, r.damaged)) {
      r = Result(CatalogueLookup::Outcome::Failed, cat.error());
      return false;
    }
    for (const StarRecord& s : span)
      if (keep(s)) Found(r, s);
  }
  return true;
}

// The result of a lookup of one star by its number.
CatalogueLookup NumberedResult(const NumberedStar& found, const char* indexFile) {
  CatalogueLookup r;
  // NotFound leaves the default result; a missing index becomes NotFound with a message naming the
  // missing file.
  switch (found.outcome) {
    case NumberedStar::Outcome::Found: Found(r, found.star); break;
    case NumberedStar::Outcome::NotFound: break;
    case NumberedStar::Outcome::IndexMissing: return Result(CatalogueLookup::Outcome::NotFound, MissingFile(indexFile));
    case NumberedStar::Outcome::Failed: return Result(CatalogueLookup::Outcome::Failed, found.message);
  }
  return r;
}

// The fields of a listing line after the star column, with their widths in each format.
struct ListingField {
  const char* heading;
  size_t sexagesimal, decimal;
  size_t Width(ListingFormat f) const { return f == ListingFormat::Sexagesimal ? sexagesimal : decimal; }
};
constexpr ListingField kRAField{"R.A.", 13, 12};
constexpr ListingField kPMRAField{"RApm", 9, 10};
constexpr ListingField kDecField{"Dec", 14, 13};
constexpr ListingField kPMDecField{"Decpm", 8, 9};
constexpr ListingField kMagVField{"Mv", 7, 7};
constexpr ListingField kMagBField{"Mb", 7, 7};
constexpr ListingField kParallaxField{"Parallax", 8, 8};

}  // namespace

// ---- The listing -----------------------------------------------------------------------

std::string ListingHeader(ListingFormat format) {
  std::string h = "Star number    Right Asc.     P.M.    Declination    P.M.    Mag    Mag  Parallax\r\n";
  if (format == ListingFormat::Sexagesimal)
    h += std::string("               h  m   s       s/yr     o  '   ") + '"' + "      " + '"' + "/yr     V      B     " +
         '"' + "\r\n";
  else
    h += std::string("                  o           mas/yr     o          mas/yr    V      B     ") + '"' + "\r\n";
  return h;
}

std::string FormatOutLine(const StarRecord& s, ListingFormat format) {
  std::string line;
  const std::string number = std::to_string(s.StarNumber);
  // Flags 2 writes a Hipparcos line and kUCAC2Flag a UCAC2 line. Any other star gets a Tycho-2
  // style identifier: the number is zero-padded and its last nine digits split 4 + 5. For example,
  // 12300045 with Flags 0 gives "0123-00045-1".
  if (s.Flags == 2) {
    line = "    H " + RightField(number, 6) + "  ";
  } else if (s.Flags == kUCAC2Flag) {
    line = " 2U " + RightField(number, 8) + "  ";
  } else {
    const std::string padded = "00000" + number;
    const std::string t = padded.substr(padded.size() > 9 ? padded.size() - 9 : 0);
    std::string marker = "  ";
    // Only the first of bits 128, 64, 32 and 16 that is set chooses the marker.
    if (s.Flags & 128) marker = "u ";
    else if (s.Flags & 64) marker = "d ";
    else if (s.Flags & 32) marker = "s ";
    else if (s.Flags & 16) marker = "* ";
    line = t.substr(0, 4) + "-" + t.substr(t.size() >= 5 ? t.size() - 5 : 0) + "-" +
           std::to_string((s.Flags & 7) + 1) + marker;
  }
  // The sexagesimal form gives proper motion in RA as s/yr (PMRA / 15). The decimal form
  // multiplies both proper motions by 1000 to match the header's mas/yr.
  if (format == ListingFormat::Sexagesimal) {
    line += RightField(FormatSexagesimal(s.RA / 10000000.0 / 15 + 12, 2, 4), kRAField.Width(format));
    line += FixedField(s.PMRA / 15.0, 5, kPMRAField.Width(format));
    line += RightField(FormatSexagesimal(s.DecDegrees(), 3, 3), kDecField.Width(format));
    line += FixedField(s.PMDec, 4, kPMDecField.Width(format));
  } else {
    line += FixedField(s.RADegrees(), 7, kRAField.Width(format));
    line += FixedField(s.PMRA * 1000.0, 1, kPMRAField.Width(format));
    line += FixedField(s.DecDegrees(), 7, kDecField.Width(format));
    line += FixedField(s.PMDec * 1000.0, 1, kPMDecField.Width(format));
  }
  line += FixedField(s.MagV / 100.0, 2, kMagVField.Width(format));
  line += FixedField(s.MagB / 100.0, 2, kMagBField.Width(format));
  // Only Hipparcos lines carry a parallax; other lines end after Mb.
  if (s.Flags == 2) line += FixedField(s.Parallax / 10000.0, 4, kParallaxField.Width(format));
  return line + "\r\n";
}

void SortListing(std::vector<std::string>& lines, int index) {
  // The sort key is the rest of the line from column index*14, so index 2 sorts from character 28;
  // a line shorter than that sorts on an empty key.
  const size_t from = static_cast<size_t>(index) * 14;
  auto key = [&](size_t i) { return std::string_view(lines[i]).substr(std::min(from, lines[i].size())); };
  ShellSort(
      lines.size(), [&](size_t a, size_t b) { return key(a) > key(b); },
      [&](size_t a, size_t b) { std::swap(lines[a], lines[b]); });
}

// ---- Lookups by number -----------------------------------------------------------------

std::string MissingLookupFiles(LookupKind kind) {
  // The stars file is needed for every kind; each kind then adds its own index files.
  std::vector<const char*> needed = {kTycho2Catalogue.Stars};
  switch (kind) {
    case LookupKind::Hipparcos: needed.push_back(kHipparcosIndexFile); break;
    case LookupKind::Tycho2: needed.insert(needed.end(), {kTycho2Catalogue.Index, kGscFieldsFile}); break;
    case LookupKind::Region: needed.push_back(kTycho2Catalogue.Index); break;
    case LookupKind::UCAC2: needed.push_back(kUCAC2IndexFile); break;
  }
  std::vector<const char*> missing;
  for (const char* file : needed)
    if (!ProgramFileExists(file)) missing.push_back(file);
  if (missing.empty()) return {};
  std::string names;
  for (size_t i = 0; i < missing.size(); ++i)
    names += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + ProgramPathName(missing[i]);
  return "Needs " + names + (missing.size() == 1 ? ", which is" : ", which are") + " not in the program folder.";
}

CatalogueLookup ListHipparcos(const std::string& text) {
  if (CatalogueLookup refused = CheckNumberBox(kHipparcosBox, text); !refused.box.empty()) return refused;
  const double h = Val(text);
  // The box check allows any whole number, but a record holds 32 bits, so larger values return an
  // empty result with no star.
  if (h > std::numeric_limits<int32_t>::max()) return {};
  CatalogueLookup r;
  StarCatalogue cat;
  if (!OpenCatalogue(cat, kTycho2Catalogue, false, r)) return r;
  return NumberedResult(FindHipparcosStar(cat, ResolvePath(kHipparcosIndexFile), static_cast<int32_t>(h)),
                        kHipparcosIndexFile);
}

CatalogueLookup ListTycho2(const std::string& zoneText, const std::string& numberText) {
  if (CatalogueLookup refused = CheckNumberBox(kZoneBox, zoneText); !refused.box.empty()) return refused;
  if (CatalogueLookup refused = CheckNumberBox(kTychoNumberBox, numberText); !refused.box.empty()) {
    // The hint is added only to the Tycho number box, whose blank value has a meaning.
    refused.message += "\nLeave it blank to list the whole region.";
    return refused;
  }
  const int region = CutToWhole<int>(Val(zoneText));
  const auto number = CutToWhole<int32_t>(Val(numberText));
  // The lookup key packs region and number together: region 4, number 123 gives 400123.
  const bool wholeRegion = number == 0;
  const int32_t key = region * 100000 + number;
  CatalogueLookup r;
  StarCatalogue cat;
  if (!OpenCatalogue(cat, kTycho2Catalogue, true, r)) return r;
  std::string error;
  const auto ranges = TychoRegionRanges(ResolvePath(kGscFieldsFile), cat, region, error);
  // An empty error means the fields file was missing (NotFound); any other error is a Failed read.
  if (!ranges) {
    return error.empty() ? Result(CatalogueLookup::Outcome::NotFound, MissingFile(kGscFieldsFile))
                         : Result(CatalogueLookup::Outcome::Failed, error);
  }
  // Only Tycho-2 records carry Tycho-2 identifiers: a Hipparcos or UCAC2 number that
  // happens to lie in the region's range of numbers is not one of its stars.
  ScanRanges(
      cat, *ranges,
      [&](const StarRecord& s) {
        // A whole-region listing keeps Tycho-2 stars whose first identifier part equals the
        // region; otherwise only the exact identifier is kept.
        return wholeRegion ? s.Kind() == StarKind::Tycho2 && s.Tyc1() == region : s.IsTycho2Numbered(key);
      },
      r);
  return r;
}

CatalogueLookup ListUCAC2(const std::string& text) {
  if (CatalogueLookup refused = CheckNumberBox(kUCAC2Box, text); !refused.box.empty()) return refused;
  const double u = Val(text);
  if (u > std::numeric_limits<int32_t>::max()) return {};
  CatalogueLookup r;
  StarCatalogue cat;
  if (!OpenCatalogue(cat, kTycho2Catalogue, false, r)) return r;
  return NumberedResult(FindUCAC2Star(cat, ResolvePath(kUCAC2IndexFile), static_cast<int32_t>(u)), kUCAC2IndexFile);
}

// ---- Region lookup ---------------------------------------------------------------------

void RegionCentre(const RegionQuery& q, double& raDegrees, double& decDegrees) {
  // Hours become degrees: 1h 30m 0s is 1.5 * 15 = 22.5.
  raDegrees = (Val(q.raH) + Val(q.raM) / 60 + Val(q.raS) / 3600) * 15;
  decDegrees = std::fabs(Val(q.decD)) + Val(q.decM) / 60;
  // The sign comes from a '-' anywhere in the degrees text, so "-0" with 30 minutes gives -0.5
  // rather than +0.5.
  if (q.decD.find('-') != std::string::npos) decDegrees = -decDegrees;
}

RegionBox RegionBoxAbout(double raDegrees, double decDegrees, double r) {
  RegionBox b;
  b.ra = static_cast<float>(raDegrees);
  b.dec = static_cast<float>(decDegrees);
  b.decHigh = static_cast<float>(std::min(decDegrees + r, 90.0));
  b.decLow = static_cast<float>(std::max(decDegrees - r, -90.0));
  const double c = std::cos(decDegrees / kDeg);
  // The RA half-width is widened by 1/cos(dec): at dec 60 with r 1 it is 2 degrees. Near a pole,
  // where cos(dec)*180 <= r, the box takes every RA.
  b.halfWidthRA = c * 180 <= r ? 180.0f : static_cast<float>(std::min(180.0, r / c));
  return b;
}

bool InRegionBox(const RegionBox& box, double raDegrees, double decDegrees) {
  const float dec = static_cast<float>(decDegrees);
  // The bounds are strict, and the negated form also rejects a NaN declination.
  if (!(box.decLow < dec && dec < box.decHigh)) return false;
  if (box.halfWidthRA >= 180) return true;
  float d = static_cast<float>(raDegrees) - box.ra;
  // fmod keeps the sign, so the result is folded into [-180,180): RA 359.5 against a centre of 0.5
  // gives 359, then -1.
  d = std::fmod(d, 360.0f);
  if (d >= 180) d -= 360;
  if (d < -180) d += 360;
  return std::fabs(d) < box.halfWidthRA;
}

CatalogueLookup RegionQueryProblem(const RegionQuery& q) {
  const std::string* texts[] = {&q.raH, &q.raM, &q.raS, &q.decD, &q.decM};
  for (size_t i = 0; i < std::size(kRegionBoxes); ++i)
    if (CatalogueLookup refused = CheckNumberBox(kRegionBoxes[i], *texts[i]); !refused.box.empty())
      return refused;
  double ra, dec;
  RegionCentre(q, ra, dec);
  // Each box passes on its own, but together they can overflow: 24h 0m 0s gives 360 and is
  // refused, as is 90 degrees with any minutes.
  if (!(ra >= 0 && ra < 360)) return Refused("txtRAh", "The right ascension must lie from 0 to 24 hours.");
  if (!(dec >= -90 && dec <= 90))
    return Refused("txtDecD", "The declination must lie from -90 to +90 degrees.");
  return {};
}

CatalogueLookup ListRegion(const RegionQuery& q) {
  if (CatalogueLookup refused = RegionQueryProblem(q); !refused.box.empty()) return refused;
  double ra, dec;
  RegionCentre(q, ra, dec);
  const RegionBox box = RegionBoxAbout(ra, dec, q.plutoCatalogue ? 0.2 : 1.0);
  CatalogueLookup r;
  // Found is set before the catalogue is opened, so a box with no stars still counts as found; a
  // failed open overwrites this.
  r.outcome = CatalogueLookup::Outcome::Found;  // an empty box lists no star
  StarCatalogue cat;
  if (!OpenCatalogue(cat, q.plutoCatalogue ? kUCAC2PlutoCatalogue : kTycho2Catalogue, true, r)) return r;

  // The whole degrees of right ascension to read, widened by one on each side; a box
  // across 0 hours reads both ends of every row.
  std::vector<std::pair<int, int>> spans;
  // The spans are widened by a degree each side. For a centre at 0.5 with half-width 2, lo is
  // -1.5, giving spans {357,361} and {-1,3}.
  if (box.halfWidthRA >= 180) {
    spans = {{-1, 361}};
  } else {
    const double lo = box.ra - box.halfWidthRA, hi = box.ra + box.halfWidthRA;
    if (lo < 0) spans = {{static_cast<int>(std::floor(lo + 360)) - 1, 361}, {-1, static_cast<int>(std::floor(hi)) + 1}};
    else if (hi >= 360) spans = {{static_cast<int>(std::floor(lo)) - 1, 361}, {-1, static_cast<int>(std::floor(hi - 360)) + 1}};
    else spans = {{static_cast<int>(std::floor(lo)) - 1, static_cast<int>(std::floor(hi)) + 1}};
  }
  std::vector<RecordRange> ranges;
  // Rows are taken by the floor of the declination, and the top row is clamped to 89.
  const int top = std::min(89, static_cast<int>(std::floor(box.decHigh)));
  const int bottom = std::max(-90, static_cast<int>(std::floor(box.decLow)));
  for (int b = top; b >= bottom; --b) {
    const int row = StarRow(b);
    for (auto [k0, k1] : spans) {
      const auto start = cat.StarIndexEntry(row, k0), end = cat.StarIndexEntry(row, k1);
      // A missing index entry for any row fails the whole lookup.
      if (!start || !end) return Result(CatalogueLookup::Outcome::Failed, cat.error());
      ranges.push_back({std::max<int64_t>(*start, 1), *end});
    }
  }
  // The whole-degree spans are wider than the box, so each star is tested against the box itself.
  ScanRanges(
      cat, ranges, [&](const StarRecord& s) { return InRegionBox(box, s.RADegrees(), s.DecDegrees()); }, r);
  // The region lookup leaves the chart's centre where the last lookup put it.
  r.centreSet = false;
  return r;
}

}  // namespace tarven
