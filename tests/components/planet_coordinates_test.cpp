// Planet coordinate blocks: places read back against DE405 itself and against the theory
// they were made from, the perturbing accelerations they give, the file checks, and
// where the program folder's blocks come from.
#include "components/planet_coordinates.h"

#include <erfa.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <thread>

#include "common/files.h"
#include "components/jpl_ephemeris.h"
#include "components/orbit_integration.h"
#include "components/vsop87.h"
#include "support/de405_reference.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::SampleDE405;
constexpr double kAUkm = 149597870.691;
const char* kNames[] = {"Mercury", "Venus", "Earth-Moon", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"};
const int kJplCodes[] = {1, 2, 13, 4, 5, 6, 7, 8, 9};

std::string Build(int block, JplEphemeris* de) {
  std::string bytes, why;
  EXPECT_TRUE(BuildPlanetCoordinateBlock(block, de, bytes, &why)) << why;
  return bytes;
}

std::shared_ptr<const PlanetCoordinateBlock> Parsed(const std::string& bytes, int block) {
  std::string why;
  auto b = PlanetCoordinateBlock::Parse(bytes, block, &why);
  EXPECT_TRUE(b) << why;
  return b;
}

// Perturbing acceleration of a planet at `p` (heliocentric) on a body at `r`, in units of
// the planet's GM.
void Perturbation(const double p[3], const double r[3], double out[3]) {
  double d[3] = {p[0] - r[0], p[1] - r[1], p[2] - r[2]};
  const double d3 = std::pow(eraPm(d), 3), p3 = std::pow(eraPm(const_cast<double*>(p)), 3);
  for (int k = 0; k < 3; ++k) out[k] = d[k] / d3 - p[k] / p3;
}

// Asteroids on real orbits (Ceres, Vesta, (1036) Ganymed, (624) Hektor: main belt,
// near-Earth, Jupiter Trojan) at a date: their heliocentric places.
std::vector<std::array<double, 3>> AsteroidPlaces(double jd) {
  struct El {
    double a, e, i, node, peri, M;
  } orbits[] = {{2.7666, 0.0786, 10.587, 80.266, 73.532, 334.327},
                {2.3615, 0.0886, 7.142, 103.810, 150.729, 169.4},
                {2.6657, 0.5330, 26.68, 215.53, 132.47, 70.3},
                {5.2424, 0.0238, 18.17, 342.79, 182.35, 150.2}};
  std::vector<std::array<double, 3>> out;
  for (const El& o : orbits) {
    OrbitalElements el{2459800.5, o.M / 57.29577951308232, o.a, o.e, o.i / 57.29577951308232,
                       o.node / 57.29577951308232, o.peri / 57.29577951308232};
    el.meanAnomaly += kGaussianConstant / std::pow(o.a, 1.5) * (jd - el.epochJD);
    el.epochJD = jd;
    OrbitState s;
    StateFromElements(el, s);
    out.push_back(s.r);
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// A block made from DE405 gives back DE405's heliocentric places within 2e-9 AU (300 m) at
// any time, and every perturbing acceleration on real asteroids to a relative 1e-6.
TEST(PlanetCoordinateBlock, ReadsBackDE405) {
  for (int block : {245, 246}) {
    SCOPED_TRACE(block);
    const std::string bytes = Build(block, &SampleDE405());
    ASSERT_EQ(bytes.size(), kPlanetCoordinateFileBytes);
    auto b = Parsed(bytes, block);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Source(), 2);
    EXPECT_EQ(b->DENumber(), 405);
    std::mt19937 random(block);
    std::uniform_real_distribution<double> when(b->FirstJD(), b->LastJD());
    double worst[kPerturbingPlanets] = {}, worstRelative = 0;
    for (int n = 0; n < 3000; ++n) {
      const double jd = n == 0 ? b->FirstJD() : n == 1 ? b->LastJD() : when(random);
      PlanetPlaces places;
      b->Heliocentric(jd, places);
      const auto asteroids = AsteroidPlaces(jd);
      for (int j = 0; j < kPerturbingPlanets; ++j) {
        double pv[6];
        ASSERT_TRUE(SampleDE405().State(jd, kJplCodes[j], 11, pv));
        worst[j] = std::max(worst[j], std::hypot(places[j][0] - pv[0], places[j][1] - pv[1], places[j][2] - pv[2]));
        for (const auto& r : asteroids) {
          double exact[3], read[3];
          Perturbation(pv, r.data(), exact);
          Perturbation(places[j].data(), r.data(), read);
          double d[3] = {read[0] - exact[0], read[1] - exact[1], read[2] - exact[2]};
          worstRelative = std::max(worstRelative, eraPm(d) / eraPm(exact));
        }
      }
    }
    for (int j = 0; j < kPerturbingPlanets; ++j) {
      EXPECT_LT(worst[j], 2e-9) << kNames[j];
      std::printf("[ figure ] block %d from DE405, %s: %.1e AU\n", block, kNames[j], worst[j]);
    }
    EXPECT_LT(worstRelative, 1e-6);
    std::printf("[ figure ] block %d from DE405: perturbing accelerations within a relative %.1e\n", block,
                worstRelative);
    EXPECT_LT(b->MaxDeviation(), 2e-9);
  }
}

// A block made from the theory gives back the theory: within 2e-8 AU for the planets to
// Mars and the Earth-Moon barycentre (the Moon from ERFA's lunar series), and within some
// 1e-7 of their distance from the Sun for the outer planets, whose series carry
// short-period terms of that size that a block does not follow. The perturbing
// accelerations on real asteroids stay within a relative 1e-6.
TEST(PlanetCoordinateBlock, ReadsBackTheTheory) {
  const int block = 247;
  const std::string bytes = Build(block, nullptr);
  auto b = Parsed(bytes, block);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Source(), 1);
  EXPECT_EQ(b->DENumber(), 0);
  double worst[kPerturbingPlanets] = {}, worstRelative = 0;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> when(b->FirstJD(), b->LastJD());
  for (int n = 0; n < 600; ++n) {
    const double jd = when(random);
    PlanetPlaces places;
    b->Heliocentric(jd, places);
    const auto asteroids = AsteroidPlaces(jd);
    for (int j = 0; j < kPerturbingPlanets; ++j) {
      double p[3];
      HeliocentricJ2000(kJplCodes[j] == 13 ? 3 : kJplCodes[j], jd, kVsopComplete, p);
      if (j == 2) {  // the Earth-Moon barycentre
        double moon[2][3];
        eraMoon98(jd, 0.0, moon);
        for (int k = 0; k < 3; ++k) p[k] += moon[0][k] / (1 + kEarthMoonMassRatio);
      }
      worst[j] = std::max(worst[j], std::hypot(places[j][0] - p[0], places[j][1] - p[1], places[j][2] - p[2]) /
                                        std::max(1.0, eraPm(p)));
      for (const auto& r : asteroids) {
        double exact[3], read[3];
        Perturbation(p, r.data(), exact);
        Perturbation(places[j].data(), r.data(), read);
        double d[3] = {read[0] - exact[0], read[1] - exact[1], read[2] - exact[2]};
        worstRelative = std::max(worstRelative, eraPm(d) / eraPm(exact));
      }
    }
  }
  for (int j = 0; j < 4; ++j) EXPECT_LT(worst[j], 2e-8) << kNames[j];
  for (int j = 4; j < kPerturbingPlanets; ++j) EXPECT_LT(worst[j], 1e-7) << kNames[j];
  for (int j = 0; j < kPerturbingPlanets; ++j)
    std::printf("[ figure ] block from the theory, %s: %.1e of its distance\n", kNames[j], worst[j]);
  EXPECT_LT(worstRelative, 1e-6);
  std::printf("[ figure ] block from the theory: perturbing accelerations within a relative %.1e\n", worstRelative);
}

// The blocks a DE file does not cover whole are made from the theory; the theory's
// blocks agree with DE405 as closely as the theory does (well under an arcsecond for the
// inner planets, a few for Uranus and Neptune).
TEST(PlanetCoordinateBlock, ABlockOnlyPartlyInTheDEFileComesFromTheTheory) {
  // The excerpt runs from 1979 Dec to 2060 Jan: block 244 (1968-1995) and 247
  // (2050-2077) reach beyond it.
  for (int block : {244, 247}) {
    auto b = Parsed(Build(block, &SampleDE405()), block);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Source(), 1) << block;
  }
  auto b = Parsed(Build(246, nullptr), 246);
  ASSERT_TRUE(b);
  const double limitKm[] = {200, 200, 200, 300, 3000, 5000, 30000, 80000, 300000};
  for (double jd = 2460000.5; jd < 2470000.5; jd += 97.3) {
    PlanetPlaces places;
    b->Heliocentric(jd, places);
    for (int j = 0; j < kPerturbingPlanets; ++j) {
      double pv[6];
      ASSERT_TRUE(SampleDE405().State(jd, kJplCodes[j], 11, pv));
      EXPECT_LT(std::hypot(places[j][0] - pv[0], places[j][1] - pv[1], places[j][2] - pv[2]) * kAUkm, limitKm[j])
          << kNames[j] << " at " << jd;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Files.
TEST(PlanetCoordinateFile, NamesAndBlocks) {
  EXPECT_EQ(PlanetCoordinateFileName(245), "\\planets\\2450000.xyz");
  EXPECT_EQ(PlanetCoordinateFileName(239), "\\planets\\2390000.xyz");
  EXPECT_EQ(PlanetBlockOf(2450000.5), 245);
  EXPECT_EQ(PlanetBlockOf(2450000.4), 244);  // the span of a block starts at 0h
  EXPECT_EQ(PlanetBlockOf(2459999.9), 245);
  EXPECT_EQ(PlanetBlockOf(1e300), std::numeric_limits<int>::max());  // no undefined cast
  EXPECT_EQ(PlanetBlockOf(-1e300), std::numeric_limits<int>::min());
  EXPECT_DOUBLE_EQ(PlanetBlockStart(246), 2460000.5);
}

TEST(PlanetCoordinateFile, DamagedOrForeignFilesAreRefused) {
  const std::string good = Build(246, &SampleDE405());
  struct Case {
    const char* name;
    std::string bytes;
    int expected;
    const char* reason;
  };
  std::string flipped = good;
  flipped[70000] ^= 0x10;
  std::string header = good;
  header[0] = 'X';
  std::vector<Case> cases = {
      {"one byte short", good.substr(0, 119999), 246, "119999 bytes"},
      {"one byte long", good + '\0', 246, "120001 bytes"},
      {"zeros", std::string(120000, '\0'), 246, "not a planet coordinate file"},
      {"a changed coefficient", flipped, 246, "damaged"},
      {"a foreign header", header, 246, "not a planet coordinate file"},
      {"another block's file", good, 245, "block 246"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(PlanetCoordinateBlock::Parse(c.bytes, c.expected, &why)) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
  EXPECT_TRUE(PlanetCoordinateBlock::Parse(good, 246, nullptr));
}

TEST(PlanetCoordinateFile, BlocksOutsideTheRangeAreNotMade) {
  std::string bytes, why;
  EXPECT_FALSE(BuildPlanetCoordinateBlock(-1, nullptr, bytes, &why));
  EXPECT_FALSE(BuildPlanetCoordinateBlock(1000, nullptr, bytes, &why));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(why.empty());
}

// GeneratePlanetCoordinateFile writes the block under the program folder, from the DE
// file when the folder has one that covers the block.
TEST(GeneratePlanetCoordinateFile, UsesTheDEFileOfTheProgramFolderWhenItCoversTheBlock) {
  testing::TempProgramFolder folder;
  std::string why;
  ASSERT_TRUE(GeneratePlanetCoordinateFile(246, &why)) << why;
  auto b = Parsed(folder.Read("planets/2460000.xyz"), 246);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Source(), 1);  // no DE file yet

  folder.CopyFromSample("planets/JPL DE405.dat");
  ASSERT_TRUE(GeneratePlanetCoordinateFile(246, &why)) << why;
  ASSERT_TRUE(GeneratePlanetCoordinateFile(247, &why)) << why;
  b = Parsed(folder.Read("planets/2460000.xyz"), 246);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Source(), 2);
  b = Parsed(folder.Read("planets/2470000.xyz"), 247);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Source(), 1);
  EXPECT_TRUE(PlanetCoordinateFileValid(246));
  EXPECT_TRUE(PlanetCoordinateFileValid(247));
  EXPECT_FALSE(PlanetCoordinateFileValid(248, &why));
  EXPECT_NE(why.find("2480000.xyz is missing"), std::string::npos) << why;
}

// The integration reads the program folder's files: a gap or an invalid file is named;
// a file replaced on disk is read again.
TEST(PlanetCoordinates, NamesTheFileThatIsMissingOrInvalid) {
  testing::TempProgramFolder folder;
  folder.Write("planets/2450000.xyz", Build(245, &SampleDE405()));
  folder.Write("planets/2470000.xyz", Build(247, nullptr).substr(0, 119999));
  PlanetCoordinates planets;
  PlanetPlaces places;
  EXPECT_TRUE(planets.Heliocentric(2455000.5, places));
  EXPECT_FALSE(planets.Heliocentric(2465000.5, places));
  EXPECT_NE(planets.error().find("The planet coordinate file planets/2460000.xyz is missing"), std::string::npos)
      << planets.error();
  EXPECT_FALSE(planets.Heliocentric(2475000.5, places));
  EXPECT_NE(planets.error().find("The planet coordinate file planets/2470000.xyz is not valid"), std::string::npos)
      << planets.error();
  EXPECT_FALSE(planets.Heliocentric(std::nan(""), places));

  // The file is replaced by a good one: a new reader of the folder takes it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  folder.Write("planets/2470000.xyz", Build(247, nullptr));
  PlanetCoordinates again;
  EXPECT_TRUE(again.Heliocentric(2475000.5, places));
}

// The generation replaces a block's file through a new file: a block made again is read
// again, even where the new file has the size and the time of the one read before, as a
// block made again within the tick of the file system's clock has.
TEST(PlanetCoordinates, ABlockMadeAgainIsReadAgainWhateverItsTime) {
  testing::TempProgramFolder folder;
  const std::string fromDE = Build(245, &SampleDE405()), fromTheory = Build(245, nullptr);
  const double jd = 2455000.5;
  PlanetPlaces de, theory, read;
  Parsed(fromDE, 245)->Heliocentric(jd, de);
  Parsed(fromTheory, 245)->Heliocentric(jd, theory);
  ASSERT_NE(de, theory);
  const fs::path file = folder.Write("planets/2450000.xyz", fromDE);
  PlanetCoordinates first;
  ASSERT_TRUE(first.Heliocentric(jd, read));
  EXPECT_EQ(read, de);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  std::string why;
  ASSERT_TRUE(WriteFileAtomically(file, fromTheory, &why)) << why;
  const struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  PlanetCoordinates again;
  ASSERT_TRUE(again.Heliocentric(jd, read));
  EXPECT_EQ(read, theory);
}

// The sample program folder carries the blocks around today's date (2026) and the
// sample elements' epochs (2022): made from DE405 where it covers them whole.
TEST(PlanetCoordinateFile, SampleProgramFolderCarriesTheBlocksInUse) {
  for (int block : {244, 245, 246, 247}) {
    SCOPED_TRACE(block);
    const auto bytes = ReadFile(testing::SampleData("planets/" + std::to_string(block) + "0000.xyz"));
    ASSERT_TRUE(bytes);
    auto b = Parsed(*bytes, block);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Source(), (block == 245 || block == 246) ? 2 : 1);
  }
}

}  // namespace
}  // namespace tarven
