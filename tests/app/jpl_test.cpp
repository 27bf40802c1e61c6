// The DE405 file of the program folder: opening at start-up and planet places from it.
#include "app/jpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "common/project.h"
#include "common/prompts.h"
#include "components/ephemerides.h"
#include "components/jpl_ephemeris.h"
#include "support/de405_reference.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::AstrometricFromDE405;
using testing::SampleData;
using testing::SeparationArcsec;
using testing::TempProgramFolder;

// The upper bound, in radians, for the right ascensions returned: each must lie in [0, kTwoPi).
constexpr double kTwoPi = 6.283185307179586;

std::string SampleFileBytes() {
  std::ifstream in(SampleData("planets/JPL DE405.dat"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each case starts from a fresh program folder. A readme is always written under planets/ so that
// the folder exists even in the "no file" case. The cases cover a lower-case file name, a file cut
// 5000 bytes short, 20000 bytes of 'A', and an empty file.
TEST(DE405File, OpensOnlyAUsableFileAndSaysNothingOtherwise) {
  const std::string real = SampleFileBytes();
  struct Case {
    const char* what;
    const char* name;  // under planets/, or nullptr for no file
    std::string bytes;
    bool available;
  } cases[] = {
      {"no file", nullptr, "", false},
      {"the excerpt", "JPL DE405.dat", real, true},
      {"the excerpt, name in other letter case", "jpl de405.DAT", real, true},
      {"truncated", "JPL DE405.dat", real.substr(0, real.size() - 5000), false},
      {"foreign", "JPL DE405.dat", std::string(20000, 'A'), false},
      {"empty", "JPL DE405.dat", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempProgramFolder folder;
    folder.Write("planets/readme.txt", "planet files");
    if (c.name) folder.Write(std::string("planets/") + c.name, c.bytes);
    // Records any prompt shown while the file is opened, so the test can check that none appeared.
    ScriptedPrompts prompts;
    Project().DE405Available = !c.available;  // OpenEphemeris must set it either way
    OpenEphemeris();
    EXPECT_EQ(Project().DE405Available, c.available);
    EXPECT_TRUE(prompts.records().empty());  // silently, whatever the file
    CloseEphemeris();
    EXPECT_EQ(Project().DE405Available, c.available);  // closing leaves the flag
  }
  // Project() is shared between tests, so the flag is cleared to keep later tests from seeing a
  // file.
  Project().DE405Available = false;
}

// Each test gets the sample excerpt in a temporary folder, already opened. TearDown closes it and
// clears the shared flag.
class WithDE405 : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.CopyFromSample("planets/JPL DE405.dat");
    OpenEphemeris();
    ASSERT_TRUE(Project().DE405Available);
  }
  void TearDown() override {
    CloseEphemeris();
    Project().DE405Available = false;
  }
  TempProgramFolder folder_;
};

TEST_F(WithDE405, PlanetPlacesAreTheAstrometricPlacesOfTheFile) {
  // One light-time step from the heliocentric places agrees with the barycentric,
  // iterated reduction to a few milliarcseconds.
  for (int16_t planet : {1, 2, 4, 5, 6, 7, 8, 9}) {
    // These hold the largest angular error in arcseconds and the largest relative distance error
    // for this planet, over all dates.
    double worst = 0, worstDistance = 0;
    // The walk runs from 2444210.5 to below 2473480.0 in steps of 23.7 days, which is about 1235
    // dates per planet. The step is not a whole number, so the time of day varies from date to
    // date.
    for (double jd = 2444210.5; jd < 2473480.0; jd += 23.7) {
      double ra, dec, distance;
      ASSERT_TRUE(GetPlanetPosition(jd, planet, ra, dec, distance));
      ASSERT_GE(ra, 0.0);
      ASSERT_LT(ra, kTwoPi);
      double v[3], u[3];
      AstrometricFromDE405(planet, jd, v);
      // This is the length of the reference vector; the returned distance must match it to one
      // part in 1e7.
      const double ref = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      // This builds the unit vector for the returned ra and dec, so its angle to the reference
      // vector can be measured.
      u[0] = std::cos(dec) * std::cos(ra);
      u[1] = std::cos(dec) * std::sin(ra);
      u[2] = std::sin(dec);
      worst = std::max(worst, SeparationArcsec(u, v));
      worstDistance = std::max(worstDistance, std::fabs(distance / ref - 1));
    }
    EXPECT_LT(worst, 0.02) << "planet " << planet;
    EXPECT_LT(worstDistance, 1e-7) << "planet " << planet;
  }
}

TEST_F(WithDE405, TheOpenFileServesTheEarthOfEveryOperationUntilClosed) {
  ASSERT_NE(PreferredEphemeris(), nullptr);
  const double jd = 2460676.5;  // 2025 Jan 1
  double x, y, z, pv[6];
  ASSERT_TRUE(EarthHeliocentricXYZ(jd, 3, 1e-4f, x, y, z));
  // The first three entries of pv are the file's own position, and x, y, z must match them to
  // 1e-12.
  testing::SampleDE405().State(jd, 3, 11, pv);
  EXPECT_LT(std::hypot(x - pv[0], y - pv[1], z - pv[2]), 1e-12);
  CloseEphemeris();
  EXPECT_EQ(PreferredEphemeris(), nullptr);
  ASSERT_TRUE(EarthHeliocentricXYZ(jd, 3, 1e-4f, x, y, z));
  EXPECT_GT(std::hypot(x - pv[0], y - pv[1], z - pv[2]), 1e-9);  // the theory's own error
  // This reopens the file so that TearDown closes an open ephemeris, as it does in the other
  // tests.
  OpenEphemeris();
}

// Two dates lie just outside the file's span and two lie far beyond it. GetPlanetPosition still
// returns false there, but it fills in the theory's values. The distance check rules out outputs
// that were merely left at zero.
TEST_F(WithDE405, DatesOutsideTheFileComeFromTheBuiltInTheory) {
  struct Case {
    double jd;
    int16_t planet;
  } cases[] = {{2444208.0, 5}, {2473500.5, 4}, {2415020.5, 6}, {2488069.5, 2}};
  for (const Case& c : cases) {
    double ra, dec, distance, tra, tdec, tdistance;
    EXPECT_FALSE(GetPlanetPosition(c.jd, c.planet, ra, dec, distance));
    ASSERT_TRUE(PlanetEphemeris(c.jd, c.planet, 0.0f, 2, 0, tra, tdec, tdistance));
    EXPECT_EQ(ra, tra);
    EXPECT_EQ(dec, tdec);
    EXPECT_EQ(distance, tdistance);
    EXPECT_GT(distance, 0.1);
  }
}

TEST_F(WithDE405, UnknownPlanetsGiveZeros) {
  for (int16_t planet : {0, 3, 10, -1}) {
    // The outputs start at 1, so the zeros expected afterwards show that they were written.
    double ra = 1, dec = 1, distance = 1;
    EXPECT_FALSE(GetPlanetPosition(2451545.0, planet, ra, dec, distance));
    EXPECT_EQ(ra, 0.0);
    EXPECT_EQ(dec, 0.0);
    EXPECT_EQ(distance, 0.0);
  }
}

// Without the file, the theory's place for planet 4 at 2451545.0 must come within 0.1 arcsecond of
// the file's place.
TEST(DE405File, WithoutTheFileThePlacesComeFromTheTheory) {
  TempProgramFolder folder;
  OpenEphemeris();
  ASSERT_FALSE(Project().DE405Available);
  double ra, dec, distance, tra, tdec, tdistance;
  EXPECT_FALSE(GetPlanetPosition(2451545.0, 4, ra, dec, distance));
  PlanetEphemeris(2451545.0, 4.0f, 0.0f, 2, 0, tra, tdec, tdistance);
  EXPECT_EQ(ra, tra);
  EXPECT_EQ(dec, tdec);
  // and they are close to the file's places (the theory's accuracy)
  double v[3];
  AstrometricFromDE405(4, 2451545.0, v);
  double u[3] = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
  EXPECT_LT(SeparationArcsec(u, v), 0.1);
}

}  // namespace
}  // namespace tarven
