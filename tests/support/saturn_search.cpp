/*
 * Runs the program's Tycho-2 planet search in a temporary program folder and returns the path of
 * the event file it wrote. SearchSaturn1989 and SearchUranus2025 first store the planet's
 * magnitude limit and moon selection with PutINIValue, then call SearchPlanet. SearchPlanet copies
 * the catalogue, Delta T and moon files from the sample folder, fills a request for one planet and
 * runs the search with the sample DE405 as the preferred ephemeris.
 */
#include "support/saturn_search.h"

#include <filesystem>

#include "app/settings.h"
#include "components/astro_utilities.h"
#include "components/ephemerides.h"
#include "search/planet_search.h"
#include "support/de405_reference.h"

namespace tarven::testing {

namespace {

// The Tycho-2 search of `planet` (its moons when asked) from 0h of fromJD to the end of
// toJD, written to asteroid/`file`.
std::string SearchPlanet(const TempProgramFolder& folder, int planet, bool includeMoons, const char* file,
                         double fromJD, double toJD, std::string* problem) {
  // The search reads these files from the program folder, which is `folder` while it lives;
  // asteroid/ is created because the event file is written there.
  for (const char* f : {"starcats/Tycho2.dat", "starcats/Tycho2.inx", "DeltaT.dat", "DeltaTA.dat",
                        "planets/Satellites.dat", "planets/Satellites.crc"})
    folder.CopyFromSample(f);
  std::filesystem::create_directories(folder.path() / "asteroid");
  PlanetSearchRequest rq;
  rq.firstPlanet = rq.lastPlanet = static_cast<int16_t>(planet);
  rq.includeMoons = includeMoons;
  rq.outputFile = (folder.path() / "asteroid" / file).string();
  rq.searchStartJD = fromJD;
  rq.searchEndJD = toJD;
  rq.showMessages = false;
  // The preferred ephemeris is shared state, so the one in use before is put back whatever the
  // outcome, and later tests see it unchanged.
  JplEphemeris* before = PreferredEphemeris();
  SetPreferredEphemeris(&SampleDE405());  // as the program with its DE405 file open
  const PlanetSearchResult result = SearchPlanetsTycho2(rq, true, false);
  SetPreferredEphemeris(before);
  // Any outcome other than Completed returns an empty path; its message goes to `problem` only
  // when a pointer was given.
  if (result.outcome == PlanetSearchResult::Outcome::Completed) return rq.outputFile;
  if (problem) *problem = result.message;
  return {};
}

}  // namespace

std::string SearchSaturn1989(const TempProgramFolder& folder, bool withTitan, std::string* problem) {
  PutINIValue("Saturn", "MagLimit", "8");
  PutINIValue("Saturn", "Moons", "000001");  // Titan alone
  return SearchPlanet(folder, 6, withTitan, "SATURN.PLA", JulianDayFromDate(1989, 7, 2), JulianDayFromDate(1989, 7, 4),
                      problem);
}

std::string SearchUranus2025(const TempProgramFolder& folder, std::string* problem) {
  PutINIValue("Uranus", "MagLimit", "9.5");
  PutINIValue("Uranus", "Moons", "000000000000000");
  return SearchPlanet(folder, 7, false, "URANUS.PLA", JulianDayFromDate(2025, 4, 7), JulianDayFromDate(2025, 4, 9),
                      problem);
}

}  // namespace tarven::testing
