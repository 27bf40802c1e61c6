#pragma once
// SatelliteEphemeris: the moons of the planets. Their offsets from the planet, names,
// counts, sizes, magnitudes and the figures of their apparent orbits.
//
// Numbering: planets 4 Mars to 9 Pluto (1 and 2 are answered, with no moons); moons as
// the IAU numbers them within each planet (Roman numerals): Mars 2, Jupiter 16, Saturn 9,
// Uranus 15, Neptune 2, Pluto 1 (Charon). Moon 0 is the planet's own body (see below).
//
// Where the places come from (SatelliteSource):
// - Tables: Chebyshev series of the moon's offset from its system's barycentre, read from
//   \planets\Satellites.dat of the program folder, for the main moons over the span of
//   the bundled DE405 excerpt (1980-2059), fitted to the JPL satellite ephemerides to
//   10 km or better (see data/README.md for the moons and spans).
// - Mean elements: a precessing ellipse on the moon's Laplace plane with secular rates
//   and periodic terms of the mean longitude and of the eccentricity and inclination
//   vectors (forced motions, resonance librations, the planet's reflex about the
//   barycentre), for every moon that has a source: outside the tables' span, for the
//   moons without tables, and for the orbit figures. Their accuracy per moon is in
//   data/README.md.
// - None: Bianca, Portia, Rosalind and Belinda (Uranus VIII, XII, XIII, XIV) have no
//   source here. They are named and counted; every call answers zeros (offset 0,
//   behind the planet, no orbit) and returns false.
//
// Frames and times: jd is a Julian date on the dynamical time scale (TT), as for the
// planet places (components/ephemerides.h). Offsets are astrometric J2000 (ICRF axes):
// the planet's place from PlanetEphemeris (mode 2; the barycentre of the planet's system,
// from the DE405 file while one is open) plus dRA, dDec is the moon's astrometric place.
// The moon is taken at its own light-time date, and the barycentre's motion over the
// difference between the moon's and the planet's light times is allowed for (up to some
// 100 km for the outer moons of Jupiter and Saturn).
//
// Every operation answers any date and any planet and moon number with finite values
// (never NaN): an unknown planet or moon gives zeros, an empty name and false.
#include <cstdint>
#include <filesystem>
#include <string>

namespace tarven {

namespace fs = std::filesystem;

// Number of moons of a planet: 2, 16, 9, 15, 2, 1 for planets 4 to 9; 0 otherwise.
int16_t SatelliteCount(int16_t planet);

// The moon's name followed by its IAU number in parentheses, e.g. "Io (Jupiter I)";
// moon 0 gives the planet's name; empty for an unknown planet or moon.
std::string SatelliteName(int16_t planet, int16_t moon);

enum class SatelliteSourceKind { None, Tables, MeanElements };
// Where the moon's offset at jd comes from (moon 0: MeanElements for the planets that
// have moons with a mass, None otherwise).
SatelliteSourceKind SatelliteSource(int16_t planet, int16_t moon, double jd);

// Geometric offset of the moon from its system's barycentre at jd (TT), km, ICRF axes,
// without light time. Moon 0: the planet's centre from the barycentre, from the masses
// of the main moons (2,100 km for Pluto, some 300 km for Saturn). False (zeros) when the
// moon has no source.
bool SatelliteBarycentricOffset(double jd, int16_t planet, int16_t moon, double xyz[3]);

// The first operation: the moon's offset from its planet as seen from the Earth.
//   flag: accepted as the callers pass it (0 in scans, -1 otherwise); every output is
//         computed either way.
//   name: the moon's name (first word of SatelliteName); diameter: whole km (0 unknown).
//   dRA, dDec: radians, added to the planet's right ascension and declination give the
//         moon's (dRA within -pi..pi).
//   further1: distance of the moon from the planet's place (its system's barycentre, from
//         which dRA and dDec are counted), each at its light-time date, km (3-D);
//   further2: the moon's distance towards the Earth from the plane through the planet's
//         centre across the line of sight, km (positive: in front);
//   magnitude: visual magnitude (V(1,0) + 5 log10(r Delta) + 0.02 mag per degree of
//         phase angle); further4: the moon's geocentric distance, AU.
// Returns false (and zeros but the name) for a moon without a source, an unknown planet
// or moon. Moon 0 gives the offset of the planet's centre from the place of the planet
// theory (the system's barycentre).
bool SatelliteOffset(double jd, int16_t flag, int16_t planet, int16_t moon, std::string& name,
                     int16_t& diameter, float& dRA, float& dDec, float& further1,
                     float& further2, float& magnitude, float& further4);

// Outputs of SatellitePosition, numbered as the operation's outputs.
struct SatellitePlace {
  float geocentricDistance = 0;  // 1: the moon's distance from the Earth, AU
  std::string name;              // 2: as SatelliteOffset's
  float diameter = 0;            // 3: km
  float dRA = 0, dDec = 0;       // 4, 5: as SatelliteOffset's
  float front = 0;               // 6: km towards the Earth (> 0: in front of the planet)
  float separation = 0;          // 7: angular distance from the planet's centre, radians
  float positionAngle = 0;       // 8: from the planet's centre, radians 0..2 pi from north
                                 //    through east
  float magnitude = 0;           // 9
  float planetocentricDistance = 0;  // 10: km
};

// Figures of the moon's apparent orbit (the mean ellipse at jd) as the orbit drawing
// uses them. In the orbit's plane, u is the line where it crosses the plane of the sky
// (pointing to position angle positionAngle + 90 degrees) and w the direction across it
// that leads away from the Earth; the orbit point at angle phi from u towards w
// appears at u = r cos phi and v = r sin phi sin(tilt) along position angle
// positionAngle.
struct SatelliteOrbitFigures {
  float planetDistance = 0;   // the planet's geocentric distance, AU
  float tilt = 0;             // B, radians -pi/2..pi/2 (the orbit seen edge-on at 0)
  float positionAngle = 0;    // P: position angle of the projected minor axis, radians
  float perihelionAngle = 0;  // omega, radians: the pericentre lies at phi =
                              // omega - node - pi/2
  float eccentricity = 0;
  float semiMajorAxis = 0;    // arcseconds at the planet's distance
  float nodeAngle = 0;        // node = position angle of u, radians (P + pi/2)
};

// The operation that also sets the orbit figures (read by the getters below, or taken
// from `figures`). False, with zeros (the planet's distance still set when the planet is
// known), for a moon without a source, a planet without moons or an unknown number.
bool SatellitePosition(double jd, int16_t flag, int16_t planet, int16_t moon,
                       SatellitePlace& place);
bool SatellitePosition(double jd, int16_t flag, int16_t planet, int16_t moon,
                       SatellitePlace& place, SatelliteOrbitFigures& figures);

// The orbit figures of the moon of the calling thread's last SatellitePosition call.
float SatellitePlanetDistance();
float SatelliteOrbitTilt();
float SatelliteOrbitPositionAngle();
float SatellitePerihelionAngle();
float SatelliteEccentricity();
float SatelliteSemiMajorAxis();
float SatelliteNodeAngle();

// ---- Data -------------------------------------------------------------------------

// Mean elements of a moon: a precessing ellipse on its Laplace plane, with periodic
// terms in the mean longitude and further components of the eccentricity and
// inclination vectors.
constexpr int kSatelliteLongitudeTerms = 20;
constexpr int kSatelliteEccentricityTerms = 10;
constexpr int kSatelliteInclinationTerms = 6;
struct SatelliteElements {
  double epoch = 0;             // JD (TT)
  double poleRA = 0, poleDec = 0;  // pole of the Laplace plane, ICRF, radians
  double a = 0;                 // semi-major axis, km
  double e = 0;
  double inclination = 0;       // to the Laplace plane, radians (above pi/2: retrograde)
  double node = 0, nodeRate = 0;  // ascending node on the Laplace plane, counted from the
                                  // plane's ascending node on the ICRF equator; rad, rad/day
  double peri = 0, periRate = 0;  // longitude of pericentre (node + argument), rad, rad/day
  double lambda = 0, n = 0, nDot = 0;  // mean longitude at epoch, rad/day, rad/day^2
                                        // (lambda + n t + nDot t^2 / 2)
  // Periodic terms of the mean longitude: amplitude (rad), rate (rad/day), phase (rad):
  // + amplitude sin(rate t + phase).
  double terms[kSatelliteLongitudeTerms][3] = {};
  // Further components of the eccentricity vector (e cos peri, e sin peri), which is their
  // sum with the main one (a forced eccentricity, or the libration of the pericentre of a
  // moon in resonance): amplitude, rate (rad/day), phase (rad):
  // + amplitude (cos, sin)(rate t + phase).
  double eccentricityTerms[kSatelliteEccentricityTerms][3] = {};
  // Further components of the inclination vector tan(i/2) (cos node, sin node), in the
  // same way (the forced motion of the orbit's plane).
  double inclinationTerms[kSatelliteInclinationTerms][3] = {};
};

// Position (km, ICRF axes) of the moon from the barycentre on the ellipse at jd.
void ElementsOffset(const SatelliteElements& elements, double jd, double xyz[3]);

// The Chebyshev tables: loaded on first use from \planets\Satellites.dat of the program
// folder (again when the program folder changes). OpenSatelliteTables loads the given
// file instead (an empty path: none, mean elements only) and keeps it; false, with no
// tables, for a missing, short or malformed file.
bool OpenSatelliteTables(const fs::path& file);
// Returns to the program folder's file.
void ResetSatelliteTables();
// Why the tables are not in use, for the user: the file, what is wrong with it (missing,
// empty, cut short, a damaged value) and the accuracy of the mean elements that serve
// instead; "" when the tables are loaded (or when OpenSatelliteTables was given no file).
// Loads them when not yet loaded. The program tells it once, at start-up; the
// computations fall back on the mean elements without a word. A file whose only fault is
// its missing checksum file (an older program folder) is told with the command that gives
// it its checksums (SatelliteChecksumsCommand), which ./run.sh's build provides.
std::string SatelliteTablesFault();
// The command, run in the folder of the program's sources, that checks a file of tables as
// the program reads it and writes its checksums beside it:
//   build/tools/make_satellite_tables checksums "<the file's absolute path>"
std::string SatelliteChecksumsCommand(const fs::path& file);
// Span of the table of a moon (JD, TT); false when it has none.
bool SatelliteTableSpan(int16_t planet, int16_t moon, double& start, double& end);

}  // namespace tarven
