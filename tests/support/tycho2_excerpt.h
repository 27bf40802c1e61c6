#pragma once
// The real Tycho-2 excerpt of tests/data/observations (tycho2_excerpt.dat: lines of the
// catalogue's tyc2.dat copied unchanged; tycho2_regions.dat: the bounds of its two GSC
// regions from the catalogue's index.dat), read as the catalogue's ReadMe describes it
// and written as the program's catalogue files for a lookup.
#include <vector>

#include "components/star_catalogue.h"
#include "support/temp_folder.h"

namespace tarven::testing {

struct Tycho2Star {
  int tyc1 = 0, tyc2 = 0, tyc3 = 0;
  bool meanPosition = true;     // false for the stars flagged X (observed place, no motion)
  double ra = 0, dec = 0;       // degrees, ICRS, epoch J2000 (X stars: the observed place)
  double pmRA = 0, pmDec = 0;   // mas/yr, pmRA including cos(dec)
  double vMag = 0;              // Johnson V from BT and VT (VT or BT alone when one is missing)
  int hip = 0;
};
std::vector<Tycho2Star> Tycho2Excerpt();

// Writes starcats/Tycho2.dat and Tycho2.inx of the excerpt's stars (flags 8 + component
// - 1, number TYC1 x 100000 + TYC2, proper motion of the RA coordinate) and
// starcats/Gsc Fields.dat with the bounds of the two regions (every other region empty).
// `others` are written too, each ahead of the excerpt's stars of the same place.
void WriteTycho2Excerpt(const TempProgramFolder& folder, const std::vector<StarRecord>& others = {});

}  // namespace tarven::testing
