#pragma once
// Looking stars up in the Tycho-2-format catalogues: by Hipparcos number, by Tycho-2
// identifier (one star or a whole region), by position (a box about a right ascension and
// declination, in the main catalogue or the UCAC2 subset along Pluto's path) and by UCAC2
// number; and the fixed-column listing of the stars found, in sexagesimal or decimal
// units, with its sort by star number or right ascension.
//
// Every lookup reads through the one catalogue reader (star_catalogue.h): the index
// entries of the rows it needs and the records between them. A lookup of one star by its
// number fails, naming the file and record, when its record is damaged; the lookups of a
// region or a box leave damaged records out and name them.
#include <cstdint>
#include <string>
#include <vector>

#include "common/box_problem.h"
#include "components/star_catalogue.h"

namespace tarven {

enum class ListingFormat { Sexagesimal, Decimal };

// The two header lines of a listing, each ending in CR LF.
std::string ListingHeader(ListingFormat format);
// One star as a listing line ending in CR LF: the star column (14 characters), the place,
// its proper motions, the magnitudes and, for Hipparcos stars, the parallax.
std::string FormatOutLine(const StarRecord& star, ListingFormat format);
// Puts listing lines in ascending order of their text from column 1 (index 0, the star
// number) or column 15 (index 1, the right ascension), compared by character code.
void SortListing(std::vector<std::string>& lines, int index);

// The four lookups, in the order the window offers them.
enum class LookupKind { Hipparcos, Tycho2, Region, UCAC2 };
// Empty when the files `kind` reads are in the program folder; else a line naming the
// missing ones ("Needs \starcats\Gsc Fields.dat, which is not in the program folder.").
std::string MissingLookupFiles(LookupKind kind);

// What a lookup found.
struct CatalogueLookup {
  enum class Outcome { Found, NotFound, BadInput, Failed };
  Outcome outcome = Outcome::NotFound;
  // BadInput: the box whose text cannot be read as typed (a letter, a fraction where a
  // catalogue number is meant, a number outside what the box can mean, an empty box where
  // a number is needed), which the message names, by its object name in the lookup window
  // (txtHipparcos, txtZone, txtNum, txtRAh, txtRAm, txtRAs, txtDecD, txtDecM, txtUCAC);
  // Refusal() gives the message and the box together.
  std::string box;
  BoxProblem Refusal() const { return {message, box}; }
  std::vector<StarRecord> stars;  // in the order found
  // The place of the (last) star found, radians: the centre of its chart.
  bool centreSet = false;
  double centreRA = 0, centreDec = 0;
  // BadInput, Failed: the message for the user; NotFound: why, when a file is missing.
  std::string message;
  // Damaged records left out of the stars found (one line each, file and record); the
  // window tells them once (DamagedStarsMessage) before it lists the stars.
  std::vector<std::string> damaged;
};

// Every number box is one number as typed (never its leading digits: "12abc" is not 12),
// and a catalogue number one whole number (never rounded: "1.5" is not 2).
// Hipparcos number `text`, a whole number from 1.
CatalogueLookup ListHipparcos(const std::string& text);
// Tycho-2 identifier: region `zoneText` (a whole number 1..9537) and number `numberText`
// within it (a whole number up to 99999); a blank (or 0) number lists every Tycho-2 star of
// the region.
CatalogueLookup ListTycho2(const std::string& zoneText, const std::string& numberText);
// UCAC2 number `text`, a whole number from 1.
CatalogueLookup ListUCAC2(const std::string& text);

// The position boxes of the region lookup.
struct RegionQuery {
  std::string raH, raM, raS, decD, decM;  // the boxes as typed; blanks count as 0
  bool plutoCatalogue = false;            // the UCAC2 subset along Pluto's path, 0.2 degree
};
// The centre of a region query, degrees: hours, minutes and seconds of right ascension
// times 15; degrees and minutes of declination, south when the degrees text holds "-".
void RegionCentre(const RegionQuery& q, double& raDegrees, double& decDegrees);
// The first box of a region query whose text is no number within what it can mean (hours
// 0 to 24, minutes and seconds 0 to 60, degrees -90 to 90; blank reads as 0), then a
// centre off the sky (right ascension from 0 to 24 hours, declination -90 to +90): a
// BadInput naming the box; outcome NotFound when the query is sound.
CatalogueLookup RegionQueryProblem(const RegionQuery& q);
// The box about a centre: declination from decLow to decHigh (within -90..90) and right
// ascension within halfWidthRA of the centre, halfWidthRA = r / cos(dec), at most 180
// degrees (the whole circle, near a pole).
struct RegionBox {
  float ra = 0, dec = 0;               // centre, degrees
  float decLow = 0, decHigh = 0;       // degrees
  float halfWidthRA = 0;               // degrees, 0..180
};
RegionBox RegionBoxAbout(double raDegrees, double decDegrees, double r);
// True when a star's place lies strictly inside the box; the right-ascension difference is
// taken the short way round, so a box reaching across 0 hours holds the stars on both sides.
bool InRegionBox(const RegionBox& box, double raDegrees, double decDegrees);
// Every star of the box, in catalogue order.
CatalogueLookup ListRegion(const RegionQuery& q);

}  // namespace tarven
