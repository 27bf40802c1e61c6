#pragma once
// Planet coordinate files: the positions of the major planets that the numerical
// integration of asteroid orbits (orbit_integration.h) takes its perturbations from.
//
// One file per block of 10000 days: block n covers the Julian dates (TT) n * 10000 + 0.5
// to (n + 1) * 10000 + 0.5 and is "\planets\<n>0000.xyz" under the program folder. A
// valid file is exactly 120000 bytes. Each is generated in well under a second, from the JPL
// ephemeris file "\planets\JPL DE405.dat" when that file covers the whole block, else from
// the built-in planetary theory (VSOP87; Pluto: Chapront-Francou).
//
// Layout of a file (all numbers little-endian; the layout table is fixed by this program
// and repeated in the header so that a file can be checked against it):
//   0    16  "TARVEN XYZ" padded with zeros
//   16   4   format version (1)
//   20   4   block number n
//   24   8   first Julian date of the block (n * 10000 + 0.5)
//   32   8   last Julian date ((n + 1) * 10000 + 0.5)
//   40   4   source: 1 the built-in theory, 2 a JPL ephemeris
//   44   4   DE number of that ephemeris (0 for the theory)
//   48   8   largest deviation of the file from its source found at the check points, AU
//   64   10 x 32  one entry per series (below): series, frame, granule days, coefficients
//            per coordinate K, of which the first D are 64-bit (the rest 32-bit floats),
//            byte offset of the series' data, bytes per granule, largest deviation (float)
//   504  8   FNV-1a 64-bit checksum of every other byte of the file
//   512      the series' data, then zeros up to 120000 bytes.
// Ten series, each cut into granules of equal length that tile the block:
//   the Sun (barycentric), Mercury, Venus, the Earth-Moon barycentre, Mars, and the
//   barycentres of the systems of Jupiter, Saturn, Uranus, Neptune and Pluto.
// A granule holds, for x, y and z in turn, K Chebyshev coefficients on the granule's
// span (D as doubles, then K - D as floats). Frames: "barycentric" series hold positions
// from the solar-system barycentre, and the reader subtracts the Sun's series to get the
// heliocentric place (the Sun's wobble about the barycentre, with periods down to
// Mercury's 88 days, then needs fitting only once instead of in every planet); a
// "heliocentric" series holds the heliocentric place itself (Pluto from the theory, which
// has no terms for that wobble); Mercury's eccentric orbit is fitted as a two-body
// (Kepler) orbit about the Sun from its state at the granule's middle (six doubles ahead
// of the coefficients) plus Chebyshev coefficients of the small difference from it.
// Coordinates are equatorial, J2000 (ICRF) axes, in AU.
// Accuracy (checked when a file is made, recorded in its header, and tested): a block
// from DE405 gives every planet within 2e-9 AU (300 m) of DE405; a block from the theory
// gives the planets to Mars within 1e-8 AU of the theory and the outer planets within
// some 5e-8 of their distance (their series carry short-period terms of that size, which
// a block does not follow). A perturbing acceleration is then reproduced to a relative
// 1e-6 for an asteroid more than about 0.01 AU from the planet (DE405), or 0.03 AU from
// the inner and 0.3 to 1.5 AU from the outer planets (theory); on real asteroid orbits the
// largest relative error found is 2e-8 (DE405) and 2e-7 (theory).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"

namespace tarven {

class JplEphemeris;

constexpr uint64_t kPlanetCoordinateFileBytes = 120000;
constexpr double kPlanetBlockDays = 10000;
// Planets of the files, in the order of the heliocentric places returned: Mercury, Venus,
// the Earth-Moon barycentre, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto (barycentres of
// the planet systems from Jupiter on).
constexpr int kPerturbingPlanets = 9;
using PlanetPlaces = std::array<std::array<double, 3>, kPerturbingPlanets>;

// Ratio of the Sun's mass to each planet's (system's) mass, in the order above: the
// values of DE405.
extern const std::array<double, kPerturbingPlanets> kSunPlanetMassRatio;
// Earth/Moon mass ratio of DE405.
constexpr double kEarthMoonMassRatio = 81.30056;

// "\planets\<n>0000.xyz" for block n.
std::string PlanetCoordinateFileName(int block);
// The block whose span holds jd (the span of block n starts at n * 10000 + 0.5); a date
// beyond the blocks an int counts gives the nearer end (CutToWhole), one that is no number 0.
int PlanetBlockOf(double jd);
inline double PlanetBlockStart(int block) { return block * kPlanetBlockDays + 0.5; }

// One block read into memory.
class PlanetCoordinateBlock {
 public:
  // Checks and reads the bytes of a block file: length, header, layout, checksum and the
  // block number (`expectedBlock`, unless it is below 0). nullptr with a reason otherwise.
  static std::shared_ptr<const PlanetCoordinateBlock> Parse(std::string_view bytes, int expectedBlock,
                                                            std::string* reason);
  int Block() const { return block_; }
  double FirstJD() const { return PlanetBlockStart(block_); }
  double LastJD() const { return PlanetBlockStart(block_ + 1); }
  int Source() const { return source_; }       // 1 the theory, 2 a JPL ephemeris
  int DENumber() const { return deNumber_; }
  double MaxDeviation() const { return maxDeviation_; }
  // Heliocentric places (AU, equatorial J2000) of the nine planets at jd, which must lie
  // in the block's span (it is held to it).
  void Heliocentric(double jd, PlanetPlaces& out) const;

 private:
  struct Series {
    int frame = 0;
    double granuleDays = 0;
    int granules = 0, coefficients = 0;
    std::vector<double> c;  // granule-major: [granule][coordinate][coefficient]
    // Mercury: the two-body orbit of each granule (perihelion vectors and mean motion).
    struct Orbit {
      double P[3], Q[3];
      double a, e, n, M0, b;  // b = a sqrt(1 - e^2)
    };
    std::vector<Orbit> orbits;
  };
  void Evaluate(const Series& s, double jd, double out[3]) const;

  int block_ = 0, source_ = 0, deNumber_ = 0;
  double maxDeviation_ = 0;
  Series series_[10];
};

// Builds the bytes of block `block`: from `de` when it is open and covers the whole
// block, else from the built-in theory. False with a reason when the block cannot be
// made (a block number outside 0..999, a fit that misses its source by more than 1e-8
// AU).
bool BuildPlanetCoordinateBlock(int block, JplEphemeris* de, std::string& bytes,
                                std::string* reason = nullptr);

// GeneratePlanetCoordinateFile: writes "\planets\<block>0000.xyz" under the program
// folder (replacing an older file only once the new one is complete), from the JPL
// ephemeris "\planets\JPL DE405.dat" when it is present and covers the block, else from
// the theory. False with a reason when nothing was written.
bool GeneratePlanetCoordinateFile(int16_t block, std::string* reason = nullptr);

// Whether the file of `block` in the program folder is present and valid (the checks of
// PlanetCoordinateBlock::Parse); a reason otherwise.
bool PlanetCoordinateFileValid(int block, std::string* reason = nullptr);

// The planet places of the program folder's coordinate files, for an integration: blocks
// are read on first use and kept for the life of the program (a file changed on disk is
// read again).
class PlanetCoordinates {
 public:
  // Files of the program folder.
  PlanetCoordinates() = default;
  // Only the given blocks (tests, tools); no file is read.
  explicit PlanetCoordinates(std::vector<std::shared_ptr<const PlanetCoordinateBlock>> blocks);

  // Heliocentric places of the nine planets at jd. False, with a reason naming the file
  // that is missing or invalid, when no valid block covers jd.
  bool Heliocentric(double jd, PlanetPlaces& out);
  const std::string& error() const { return error_; }

 private:
  const PlanetCoordinateBlock* Find(int block);
  bool fixed_ = false;
  std::map<int, std::shared_ptr<const PlanetCoordinateBlock>> blocks_;
  const PlanetCoordinateBlock* last_ = nullptr;
  std::string error_;
};

}  // namespace tarven
