/*
 * Opens the sample DE405 excerpt once per process, reduces its states to geocentric astrometric
 * vectors with a light-time loop, measures angles with ERFA in arcseconds, and reads JPL's
 * test-point file once into rows.
 */
#include "support/de405_reference.h"

#include <erfa.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/temp_folder.h"

namespace tarven::testing {

JplEphemeris& SampleDE405() {
  // Built on the first call and never freed; if Open throws, the static stays uninitialised and
  // the next call tries again.
  static JplEphemeris* reader = [] {
    auto* r = new JplEphemeris;
    if (!r->Open(SampleData("planets/JPL DE405.dat")))
      throw std::runtime_error("cannot open the sample DE405 excerpt");
    return r;
  }();
  return *reader;
}

void AstrometricFromDE405(int body, double jd, double v[3]) {
  JplEphemeris& de = SampleDE405();
  double earth[6], target[6];
  de.State(jd, 3, 12, earth);
  const double c = 299792.458 * 86400.0 / 149597870.691;  // AU per day (DE405's AU)
  double tau = 0;
  // The Earth stays at jd while the body is taken at jd - tau; five passes settle tau, e.g. a body
  // 5 AU away gives about 5 / 173.14 = 0.029 days.
  for (int i = 0; i < 5; ++i) {
    de.State(jd - tau, body, 12, target);
    for (int k = 0; k < 3; ++k) v[k] = target[k] - earth[k];
    tau = eraPm(v) / c;
  }
}

double SeparationArcsec(const double a[3], const double b[3]) {
  return eraSepp(const_cast<double*>(a), const_cast<double*>(b)) * 206264.80624709636;
}

double SeparationArcsec(double ra1, double dec1, double ra2, double dec2) {
  return eraSeps(ra1, dec1, ra2, dec2) * 206264.80624709636;
}

const std::vector<TestPoint>& DE405TestPoints() {
  static const std::vector<TestPoint> points = [] {
    std::vector<TestPoint> out;
    std::ifstream in(TestData("components/testpo.405"));
    if (!in) throw std::runtime_error("cannot read testpo.405");
    std::string line;
    bool data = false;
    while (std::getline(in, line)) {
      if (!data) {
        // Every row up to and including the one that starts with EOT is header and is skipped.
        data = line.rfind("EOT", 0) == 0;
        continue;
      }
      std::istringstream fields(line);
      int de;
      std::string date;
      TestPoint p;
      p.line = line;
      if (fields >> de >> date >> p.jd >> p.target >> p.centre >> p.coordinate >> p.value)
        out.push_back(p);
    }
    return out;
  }();
  return points;
}

}  // namespace tarven::testing
