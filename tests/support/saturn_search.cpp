#include "support/saturn_search.h"

#include <filesystem>

#include "app/settings.h"
#include "components/astro_utilities.h"
#include "components/ephemerides.h"
#include "search/planet_search.h"
#include "support/de405_reference.h"

namespace tarven::testing {

namespace {

std::string SearchPlanet(const TempProgramFolder& folder, PlanetSearchRequest rq, std::string* problem) {
  for (const char* f : {"starcats/Tycho2.dat", "starcats/Tycho2.inx", "DeltaT.dat", "DeltaTA.dat",
                        "planets/Satellites.dat"})
    folder.CopyFromSample(f);
  std::filesystem::create_directories(folder.path() / "asteroid");
  rq.showMessages = false;
  JplEphemeris* before = PreferredEphemeris();
  SetPreferredEphemeris(&SampleDE405());  // as the program with its DE405 file open
  const PlanetSearchResult result = SearchPlanetsTycho2(rq, true, false);
  SetPreferredEphemeris(before);
  if (result.outcome == PlanetSearchResult::Outcome::Completed) return rq.outputFile;
  if (problem) *problem = result.message;
  return {};
}

}  // namespace

std::string SearchSaturn1989(const TempProgramFolder& folder, bool withTitan, std::string* problem) {
  PutINIValue("Saturn", "MagLimit", "8");
  PutINIValue("Saturn", "Moons", "000001");  // Titan alone
  PlanetSearchRequest rq;
  rq.firstPlanet = rq.lastPlanet = 6;
  rq.includeMoons = withTitan;
  rq.outputFile = (folder.path() / "asteroid" / "SATURN.PLA").string();
  rq.searchStartJD = JulianDayFromDate(1989, 7, 2);
  rq.searchEndJD = JulianDayFromDate(1989, 7, 4);
  return SearchPlanet(folder, rq, problem);
}

std::string SearchUranus2025(const TempProgramFolder& folder, std::string* problem) {
  PutINIValue("Uranus", "MagLimit", "9.5");
  PutINIValue("Uranus", "Moons", "000000000000000");
  PlanetSearchRequest rq;
  rq.firstPlanet = rq.lastPlanet = 7;
  rq.includeMoons = false;
  rq.outputFile = (folder.path() / "asteroid" / "URANUS.PLA").string();
  rq.searchStartJD = JulianDayFromDate(2025, 4, 7);
  rq.searchEndJD = JulianDayFromDate(2025, 4, 9);
  return SearchPlanet(folder, rq, problem);
}

}  // namespace tarven::testing
