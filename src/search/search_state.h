#pragma once
// The values the search window and its asteroid pickers set and the searches read: the
// range of element records, the minimum diameter, the faint-star limit, the allowance on
// the miss distance, the search dates, the element file kind and the single-asteroid
// picker's answer. The element file itself is Project().AsteroidFile.
#include <cstdint>
#include <string>

namespace tarven {

struct SearchState {
  int32_t FirstAsteroid = 1;      // first element record searched
  int32_t LastAsteroid = 0;       // last element record searched
  int32_t AsteroidRecNum = 0;     // record found by the picker; the searches' record counter
  int32_t MinDiameter = 24;       // km; 24 whenever the search window opens
  float SearchMagLimit = 15;      // stars fainter than this are passed over
  float ExtraMissDistance = 0;    // Earth radii added to the miss-distance limits
  double SearchStartJD = 0;       // set by frmSearch.GetDates
  double SearchEndJD = 0;
  bool MainAsteroidFile = true;   // the main element file (orbits integrated) or the user file
  std::string ObjectLabel;        // the picker's asteroid: number field, two blanks, name
  bool SelectCancelled = true;    // the picker closed without finding an asteroid
  bool SearchRunning = false;     // a search is running (only one at a time)
};

SearchState& SearchValues();

}  // namespace tarven
