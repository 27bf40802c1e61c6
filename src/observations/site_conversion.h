#pragma once
// An observer's site shifted from the geodetic datum of a map to WGS84, for the
// conversion window of the record window.
#include <string>
#include <vector>

#include "observations/observation_line.h"

namespace tarven {

// The datums the conversion window lists: the values of keys "0", "1", ... "30" of the
// settings section "Datums", up to the first empty one. The entry at list position k
// stands for the datum number k - 1 of DatumToWGS84 (position 0, WGS84, for -1).
std::vector<std::string> DatumList();

// The list position the window selects for the record window's datum entry (NAD1927,
// EP1950, Tokyo and GBSN80 are the datums 0 to 3, list positions 1 to 4): that position
// when the list has it; otherwise `current`, or at the first showing (current -1) the
// fifth entry, or the last one of a shorter list (-1 for an empty list).
int DatumListPosition(int recordDatumEntry, int listCount, int current);

// The site moved from datum `datum` (list position - 1) to WGS84: longitude with its
// degrees in 4 characters and latitude in 3, seconds with one decimal. The angles are
// read as the record window reads them: a "-" anywhere in the degrees makes the angle
// west or south, blank texts read as 0.
SiteDmsTexts SiteOnWGS84(const SiteDmsTexts& site, int datum);

}  // namespace tarven
