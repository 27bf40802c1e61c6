#pragma once
// The planet coordinate files of the program folder ("\planets\<n>0000.xyz", one per block
// of 10000 days; see components/planet_coordinates.h): which blocks exist and the dates
// they cover. The searches check their dates against CheckXYZRange before they integrate
// orbits; the observation record window asks CheckXYZFilesExist before it integrates an
// asteroid's orbit to the date of an event.
#include <string>

namespace tarven {

// The blocks the planet coordinate window offers: 239 (1831 July 2) to 248 (2105 April 16).
constexpr int kFirstOfferedPlanetBlock = 239;
constexpr int kOfferedPlanetBlocks = 10;

// CheckXYZRange: the Julian dates covered by the block files present, from the lowest
// block's start to the highest block's end (a gap between them is not seen). Every file
// of the planets folder whose name is three digits and "0000.xyz" (letter case aside)
// counts, whatever its length. With none, FirstDate = 4000000 and LastDate = 10000, a
// range that holds no date.
void CheckXYZRange(double& FirstDate, double& LastDate);

// CheckXYZFilesExist: true when a file exists for every block from
// floor((first - 40) / 10000) to floor((last + 40) / 10000), where first and last are
// the earlier and the later of FirstDate and today (Julian date of today's date at 0h by
// the system clock): the blocks an integration between the two dates needs, with 40 days
// to spare on either side. The files' lengths are not tested.
bool CheckXYZFilesExist(double FirstDate);
bool CheckXYZFilesExist(double FirstDate, double todayJD);

// Julian date of today's date (system clock, local time) at 0h.
double TodayJD();

// State of a block's file, as the planet coordinate window shows it.
enum class PlanetFileState { Missing, Valid, Invalid };
// Valid: exactly 120000 bytes and accepted by the reader of the files (its header,
// block number and checksum); Invalid: present but not valid (`reason` says why).
PlanetFileState PlanetBlockFileState(int block, std::string* reason = nullptr);

}  // namespace tarven
