#pragma once
// Reference places from the JPL DE405 excerpt of the sample program folder, read by our
// reader (checked against every JPL test point of its span) and reduced here the textbook
// way, independently of the ephemeris operations under test.
#include <string>

#include "components/jpl_ephemeris.h"

namespace tarven::testing {

// The sample DE405 excerpt (data/planets/JPL DE405.dat), opened once per test program.
JplEphemeris& SampleDE405();

// Geocentric astrometric vector (AU, ICRF) of JPL body `body` at jd (TDB): the body's
// barycentric place at jd - tau minus the Earth's at jd, tau iterated to convergence.
void AstrometricFromDE405(int body, double jd, double v[3]);

// Angle between two directions, arcseconds.
double SeparationArcsec(const double a[3], const double b[3]);
double SeparationArcsec(double ra1, double dec1, double ra2, double dec2);

// Every row of JPL's test-point file: date, target, centre, coordinate number, value.
struct TestPoint {
  std::string line;
  double jd;
  int target, centre, coordinate;
  double value;
};
const std::vector<TestPoint>& DE405TestPoints();

}  // namespace tarven::testing
