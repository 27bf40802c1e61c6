// Angles, separations, geocentric site constants and precession against Meeus's worked
// examples ("Astronomical Algorithms", 2nd ed.).
#include <gtest/gtest.h>

#include <cmath>

#include "components/astro_utilities.h"

namespace tarven {
namespace {

constexpr double kDegreesPerRadian = 57.2957795130825;
constexpr double kPi = 3.14159265358979;

double Rad(double degrees) { return degrees / kDegreesPerRadian; }
double Hms(double h, double m, double s) { return (h + m / 60 + s / 3600) * 15; }
double Dms(double d, double m, double s) { return d + m / 60 + s / 3600; }

TEST(ArcSin, ClampsRoundingErrorsBeyondOne) {
  EXPECT_NEAR(ArcSin(0.5), kPi / 6, 1e-14);
  EXPECT_DOUBLE_EQ(ArcSin(1.0000000000000004), std::asin(1.0));
  EXPECT_DOUBLE_EQ(ArcSin(-1.0000000001), -std::asin(1.0));
  EXPECT_FALSE(std::isnan(ArcSin(1.0 + 1e-12)));
}

TEST(ReduceDegrees, OneTurn) {
  struct {
    double in, out;
  } cases[] = {{0, 0}, {359.5, 359.5}, {360, 0}, {720.25, 0.25}, {-30, 330}, {-720, 0}, {-1e-15, 0}, {1e-9, 1e-9}};
  for (const auto& c : cases) {
    double r = ReduceDegrees(c.in);
    EXPECT_NEAR(r, c.out, 1e-12) << c.in;
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 360.0);
  }
}

TEST(AngularSeparation, ArcturusAndSpica) {
  // Meeus example 17.a: 32.7930 degrees. Argument order: both right ascensions first.
  double d = AngularSeparation(Rad(213.9154), Rad(201.2983), Rad(19.1825), Rad(-11.1614));
  EXPECT_NEAR(d * kDegreesPerRadian, 32.7930, 0.0001);
  // Small separations stay accurate: 1 arcsecond in declination.
  double small = AngularSeparation(Rad(10), Rad(10), Rad(20), Rad(20 + 1 / 3600.0));
  EXPECT_NEAR(small * kDegreesPerRadian * 3600, 1.0, 1e-6);
}

TEST(GeodeticToGeocentric, PalomarSiteConstants) {
  // Meeus example 11.a: latitude +33 21 22, height 1706 m.
  double rc = 0, rs = 0;
  GeodeticToGeocentric(Rad(Dms(33, 21, 22)), 1706.0f, rc, rs);
  EXPECT_NEAR(rs, 0.546861, 1.5e-6);
  EXPECT_NEAR(rc, 0.836339, 1.5e-6);
  // Southern sites: rho sin phi' takes the latitude's sign, rho cos phi' stays positive.
  double rc2 = 0, rs2 = 0;
  GeodeticToGeocentric(Rad(-Dms(33, 21, 22)), 1706.0f, rc2, rs2);
  EXPECT_DOUBLE_EQ(rc2, rc);
  EXPECT_DOUBLE_EQ(rs2, -rs);
  // The pole: rho sin phi' is the polar radius (1 - f of the equatorial one).
  GeodeticToGeocentric(Rad(90), 0.0f, rc, rs);
  EXPECT_NEAR(rc, 0.0, 1e-12);
  EXPECT_NEAR(rs, 1.0 - 1.0 / 298.257223563, 1e-12);
  // The equator at sea level: one equatorial radius.
  GeodeticToGeocentric(0.0, 0.0f, rc, rs);
  EXPECT_NEAR(rc, 1.0, 1e-15);
  EXPECT_NEAR(rs, 0.0, 1e-15);
}

TEST(PrecessToDate, ThetaPerseiTo2028) {
  // Meeus example 21.b: theta Persei, J2000 2h44m11.986s +49 13 42.48, proper motion
  // +0.03425 s and -0.0895" a year, to 2028 November 13.19 TD: 2h46m11.331s +49 20 54.54.
  double ra = Rad(Hms(2, 44, 11.986));
  double dec = Rad(Dms(49, 13, 42.48));
  double pmRA = Rad(0.03425 * 15 / 3600);
  double pmDec = Rad(-0.0895 / 3600);
  PrecessToDate(ra, dec, pmRA, pmDec, 2000.0f, 2462088.69);
  EXPECT_NEAR(ra * kDegreesPerRadian, Hms(2, 46, 11.331), 0.001 * 15 / 3600);
  EXPECT_NEAR(dec * kDegreesPerRadian, Dms(49, 20, 54.54), 0.01 / 3600);
}

TEST(PrecessToDate, ToTheEquinoxItselfChangesNothing) {
  double ra = Rad(123.456), dec = Rad(-45.678);
  PrecessToDate(ra, dec, 0, 0, 2000.0f, 2451545.0);
  EXPECT_NEAR(ra * kDegreesPerRadian, 123.456, 1e-9);
  EXPECT_NEAR(dec * kDegreesPerRadian, -45.678, 1e-9);
  // From an equinox other than 2000: J2000 -> 2050 -> back to J2000.
  PrecessToDate(ra, dec, 0, 0, 2000.0f, 2451545.0 + 50 * 365.25);
  PrecessToDate(ra, dec, 0, 0, 2050.0f, 2451545.0);
  EXPECT_NEAR(ra * kDegreesPerRadian, 123.456, 1e-8);
  EXPECT_NEAR(dec * kDegreesPerRadian, -45.678, 1e-8);
}

}  // namespace
}  // namespace tarven
