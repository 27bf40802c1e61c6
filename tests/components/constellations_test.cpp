// Constellation names of well-known stars and of the test positions published with
// Roman's boundary table, and the atlas chart scheme.
#include <gtest/gtest.h>

#include "components/astro_utilities.h"

namespace tarven {
namespace {

// Degrees in one radian; the helpers below divide by it, so Rad(180) gives about 3.14159.
constexpr double kDegreesPerRadian = 57.2957795130825;

double Rad(double degrees) { return degrees / kDegreesPerRadian; }
// The division is done in double and only the result is narrowed to the float radians that
// ConstellationName takes here.
float RadF(double degrees) { return static_cast<float>(degrees / kDegreesPerRadian); }
// Right ascension in hours, minutes and seconds to degrees at 15 per hour: Hms(6, 45, 8.917) gives
// about 101.2872.
double Hms(double h, double m, double s) { return (h + m / 60 + s / 3600) * 15; }
double Dms(double d, double m, double s) { return d < 0 ? d - m / 60 - s / 3600 : d + m / 60 + s / 3600; }

TEST(ConstellationName, BrightStarsAtJ2000) {
  // J2000 places (Hipparcos) and the constellations of the IAU boundaries.
  struct {
    const char* star;
    double ra, dec;
    const char* constellation;
  } stars[] = {
      {"Sirius", Hms(6, 45, 8.917), Dms(-16, 42, 58.02), "Canis Major"},
      {"Vega", Hms(18, 36, 56.336), Dms(38, 47, 1.28), "Lyra"},
      {"Polaris", Hms(2, 31, 49.09), Dms(89, 15, 50.8), "Ursa Minor"},
      {"Betelgeuse", Hms(5, 55, 10.305), Dms(7, 24, 25.43), "Orion"},
      {"Fomalhaut", Hms(22, 57, 39.05), Dms(-29, 37, 20.1), "Piscis Austrinus"},
      {"Alpheratz (delta Peg of old)", Hms(0, 8, 23.26), Dms(29, 5, 25.6), "Andromeda"},
      {"Antares", Hms(16, 29, 24.46), Dms(-26, 25, 55.2), "Scorpius"},
      {"Arcturus", Hms(14, 15, 39.67), Dms(19, 10, 56.7), "Bootes"},
      {"Canopus", Hms(6, 23, 57.11), Dms(-52, 41, 44.4), "Carina"},
      {"Acrux", Hms(12, 26, 35.90), Dms(-63, 5, 56.7), "Crux"},
      {"Deneb", Hms(20, 41, 25.9), Dms(45, 16, 49), "Cygnus"},
      {"Unukalhai", Hms(15, 44, 16.07), Dms(6, 25, 32.3), "Serpens"},
      {"sigma Octantis", Hms(21, 8, 46.9), Dms(-88, 57, 23), "Octans"},
      // Near a boundary: rho Aquilae moved into Delphinus in 1992.
      {"rho Aquilae", Hms(20, 14, 16.6), Dms(15, 11, 51), "Delphinus"},
      {"north pole", 0, 90, "Ursa Minor"},
      {"south pole", 0, -90, "Octans"},
  };
  // Each J2000 place is narrowed to float radians; the third argument is 0 in every call in this
  // file.
  for (const auto& s : stars)
    EXPECT_EQ(ConstellationName(RadF(s.ra), RadF(s.dec), 0), s.constellation) << s.star;
}

TEST(ConstellationName, RomansTestPositions) {
  // The positions (equinox 1950) given with Roman's table (CDS VI/42), carried to J2000.
  struct {
    double raHours, decDeg;
    const char* constellation;
  } cases[] = {
      {9.0, 65.0, "Ursa Major"},     {23.5, -20.0, "Aquarius"},     {5.12, 9.12, "Orion"},
      {9.4555, -19.9, "Hydra"},      {12.8888, 22.0, "Coma Berenices"}, {15.6687, -12.1234, "Libra"},
      {19.0, -40.0, "Corona Australis"}, {6.2222, -81.1234, "Mensa"},
  };
  for (const auto& c : cases) {
    double ra = Rad(c.raHours * 15), dec = Rad(c.decDeg);
    // Carries the 1950 position in place to JD 2451545.0, with no proper motion, so that the
    // lookup gets a J2000 place.
    PrecessToDate(ra, dec, 0, 0, 1950.0f, 2451545.0);
    EXPECT_EQ(ConstellationName(static_cast<float>(ra), static_cast<float>(dec), 0), c.constellation)
        << c.raHours << " " << c.decDeg;
  }
}

TEST(AtlasChartName, ZonesAndSectors) {
  struct {
    double raHours, decDeg;
    const char* chart;
  } cases[] = {
      {0, 0, "13"},       {1.99, 29.9, "13"}, {2, 0, "14"},      {23.99, 10, "24"}, {24, 10, "13"},
      {-1, 10, "24"},     {0, 60, "1"},       {6, 60, "2"},      {18.5, 89.9, "4"}, {12, 45, "9"},
      {0, 30, "5"},       {23, 59.99, "12"},  {0, -0.01, "25"},  {12, -30, "31"},   {12, -30.01, "41"},
      {3, -60, "38"},     {3, -60.01, "45"},  {23.9, -90, "48"},
  };
  // Hours times 15 give degrees before Rad, so 18.5 h becomes 277.5 degrees.
  for (const auto& c : cases)
    EXPECT_EQ(AtlasChartName(Rad(c.raHours * 15), Rad(c.decDeg)), c.chart) << c.raHours << " " << c.decDeg;
}

}  // namespace
}  // namespace tarven
