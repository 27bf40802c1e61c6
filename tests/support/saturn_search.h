#pragma once
// A real event file for tests of what reads planet events: the planet search run on the
// sample program folder (its Tycho-2 excerpt, Delta T, moon tables and DE405) for Saturn,
// and Titan when asked, from 1989 July 2 to 4. It holds Saturn's and Titan's occultations
// of 28 Sgr (HIP 92111) on July 3.
#include <string>

#include "support/temp_folder.h"

namespace tarven::testing {

// Copies what the search needs into `folder` (the program folder while it lives), runs the
// search with magnitude limit 8 and returns the path of the event file it wrote,
// asteroid/SATURN.PLA; empty when the search did not complete (its message in `problem`).
std::string SearchSaturn1989(const TempProgramFolder& folder, bool withTitan, std::string* problem = nullptr);

// The same search for Uranus without its moons, magnitude limit 9.5, from 2025 April 7 to
// 9: its occultation of HIP 16271 on April 8, in asteroid/URANUS.PLA.
std::string SearchUranus2025(const TempProgramFolder& folder, std::string* problem = nullptr);

}  // namespace tarven::testing
