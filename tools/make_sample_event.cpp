// Builds event files for the display's tests and pictures from real objects: an asteroid
// of the sample element file (its osculating elements, moved on the two-body orbit) and a
// star of the sample Tycho-2-format catalogue (its J2000 place moved by its proper
// motion). Until the program's own search writes event files, these stand in for them.
//
//   make_sample_event find <program folder> <first date yyyy-mm-dd> <days> <largest number>
//       lists close approaches of the asteroids numbered 1..largest to catalogue stars
//       brighter than V 11, where the shadow axis passes within 0.9 Earth radius of the
//       geocentre;
//   make_sample_event write <program folder> <event file> <number> <star record> <UT date
//       yyyy-mm-dd> ...
//       writes one event record for each (asteroid number, star record, date) triple.
//
// The places are computed independently of the program's astronomy: ERFA's Earth
// (eraEpv00), Kepler's equation solved here, light time applied, IAU 1976 precession and
// the 1982 mean sidereal time. The event record is built as the display tests build their
// records: shadow elements from the fundamental-plane offsets an hour before, at and after
// the moment of closest approach to the geocentre.
#include <erfa.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "components/element_record.h"
#include "components/star_catalogue.h"
#include "search/event_record.h"
#include "search/search_helpers.h"

using namespace tarven;

namespace {

using Vec = std::array<double, 3>;
constexpr double kPi = 3.14159265358979323846;
constexpr double kD2R = kPi / 180;
constexpr double kAUkm = 149597870.700;
constexpr double kEarthRadiusKm = 6378.137;
constexpr double kLightDaysPerAU = kAUkm / 299792.458 / 86400;
constexpr double kDeltaT = 69.2;  // seconds, TT - UT of 2022-2023

[[noreturn]] void Die(const std::string& message) {
  std::cerr << "make_sample_event: " << message << "\n";
  std::exit(1);
}

double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Scale(const Vec& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
Vec Unit(const Vec& a) { return Scale(a, 1 / std::sqrt(Dot(a, a))); }

struct Orbit {
  std::string number, name;
  double epochJD, M, peri, node, inc, e, a, H, G, diameter;
  ElementRecord record;
};

Orbit FromRecord(const ElementRecord& r) {
  const ElementValues v = r.Values();
  Orbit o;
  o.number = Trim(r.Number);
  o.name = Trim(r.Name);
  double d1, d2;
  if (eraCal2jd(static_cast<int>(v.EpochYear), static_cast<int>(v.EpochMonth), 1, &d1, &d2) != 0)
    Die("bad epoch of " + o.name);
  o.epochJD = d1 + d2 + v.EpochDay - 1;
  o.M = v.MeanAnomaly;
  o.peri = v.ArgOfPerihelion;
  o.node = v.AscendingNode;
  o.inc = v.Inclination;
  o.e = v.Eccentricity;
  o.a = v.SemiMajorAxis;
  o.H = v.MagnitudeH;
  o.G = v.SlopeG;
  o.diameter = v.Diameter;
  o.record = r;
  return o;
}

// Heliocentric equatorial J2000 position (AU) on the two-body orbit at jdTT.
Vec Heliocentric(const Orbit& o, double jdTT) {
  const double k = 0.01720209895;
  const double n = k / std::pow(o.a, 1.5);
  const double M = std::remainder(o.M * kD2R + n * (jdTT - o.epochJD), 2 * kPi);
  double E = M;
  for (int it = 0; it < 50; ++it) {
    const double step = (E - o.e * std::sin(E) - M) / (1 - o.e * std::cos(E));
    E -= step;
    if (std::fabs(step) < 1e-15) break;
  }
  const double xp = o.a * (std::cos(E) - o.e), yp = o.a * std::sqrt(1 - o.e * o.e) * std::sin(E);
  const double w = o.peri * kD2R, W = o.node * kD2R, inc = o.inc * kD2R;
  const double cw = std::cos(w), sw = std::sin(w), cW = std::cos(W), sW = std::sin(W), ci = std::cos(inc),
               si = std::sin(inc);
  const Vec ecl = {(cW * cw - sW * sw * ci) * xp + (-cW * sw - sW * cw * ci) * yp,
                   (sW * cw + cW * sw * ci) * xp + (-sW * sw + cW * cw * ci) * yp, (sw * si) * xp + (cw * si) * yp};
  const double eps = 84381.448 / 3600 * kD2R;
  return {ecl[0], std::cos(eps) * ecl[1] - std::sin(eps) * ecl[2], std::sin(eps) * ecl[1] + std::cos(eps) * ecl[2]};
}

Vec EarthHeliocentric(double jdTT) {
  double pvh[2][3], pvb[2][3];
  eraEpv00(2400000.5, jdTT - 2400000.5, pvh, pvb);
  return {pvh[0][0], pvh[0][1], pvh[0][2]};
}

// Geocentric astrometric J2000 position (AU) at jdTT, light time applied.
Vec Geocentric(const Orbit& o, double jdTT) {
  const Vec earth = EarthHeliocentric(jdTT);
  Vec g = Sub(Heliocentric(o, jdTT), earth);
  for (int i = 0; i < 3; ++i) g = Sub(Heliocentric(o, jdTT - std::sqrt(Dot(g, g)) * kLightDaysPerAU), earth);
  return g;
}

// The star's J2000 direction at jdTT: catalogue place moved by the proper motion.
Vec StarDirection(const StarRecord& s, double jdTT, double* raDeg = nullptr, double* decDeg = nullptr) {
  const double years = (jdTT - 2451545.0) / 365.25;
  const double ra = s.RADegrees() + s.PMRA * years / 3600, dec = s.DecDegrees() + s.PMDec * years / 3600;
  if (raDeg) *raDeg = ra;
  if (decDeg) *decDeg = dec;
  Vec v;
  eraS2c(ra * kD2R, dec * kD2R, v.data());
  return v;
}

double JDFromText(const std::string& date) {
  int y = 0, m = 0, d = 0;
  if (std::sscanf(date.c_str(), "%d-%d-%d", &y, &m, &d) != 3) Die("date " + date + " is not yyyy-mm-dd");
  double d1, d2;
  if (eraCal2jd(y, m, d, &d1, &d2) != 0) Die("date " + date + " is not a date");
  return d1 + d2;
}

std::vector<Orbit> ReadOrbits(const std::string& folder) {
  std::vector<ElementRecord> records;
  std::string error;
  if (!ReadElementFile(fs::path(folder) / "asteroid" / "Asteroid.dat", records, &error)) Die(error);
  std::vector<Orbit> out;
  for (const auto& r : records) out.push_back(FromRecord(r));
  return out;
}

// Stars of the catalogue within `radius` degrees of (ra, dec), brighter than `limit`.
std::vector<std::pair<int64_t, StarRecord>> StarsNear(const StarCatalogue& cat, double ra, double dec, double radius,
                                                      double limit) {
  std::vector<std::pair<int64_t, StarRecord>> out;
  const int row0 = StarRow(std::min(89.999, dec + radius)), row1 = StarRow(std::max(-89.999, dec - radius));
  const double cosd = std::max(0.05, std::cos(std::min(89.0, std::fabs(dec) + radius) * kD2R));
  const double dra = radius / cosd;
  for (int row = row0; row <= row1; ++row) {
    std::vector<std::pair<int, int>> spans;
    const int k0 = static_cast<int>(std::floor(ra - dra)), k1 = static_cast<int>(std::floor(ra + dra));
    if (k0 < 0) spans = {{k0 + 360, 359}, {0, k1}};
    else if (k1 > 359) spans = {{k0, 359}, {0, k1 - 360}};
    else spans = {{k0, k1}};
    for (auto [a, b] : spans) {
      const auto first = cat.StarIndexEntry(row, a), last = cat.StarIndexEntry(row, b + 1);
      if (!first || !last || *last <= *first) continue;
      std::vector<StarRecord> stars;
      if (!cat.ReadStars(*first, *last - 1, stars)) continue;
      for (size_t i = 0; i < stars.size(); ++i) {
        const StarRecord& s = stars[i];
        if (s.MagV / 100.0 > limit) continue;
        const double sep =
            eraSepp(StarDirection(s, 2451545.0).data(), Vec{std::cos(dec * kD2R) * std::cos(ra * kD2R),
                                                            std::cos(dec * kD2R) * std::sin(ra * kD2R),
                                                            std::sin(dec * kD2R)}
                                                            .data()) /
            kD2R;
        if (sep <= radius) out.push_back({*first + static_cast<int64_t>(i), s});
      }
    }
  }
  return out;
}

// Distance of the shadow axis from the geocentre, Earth radii, at jdTT.
double AxisMiss(const Orbit& o, const Vec& star, double jdTT) {
  const Vec g = Geocentric(o, jdTT);
  const Vec perp = Sub(g, Scale(star, Dot(g, star)));
  return std::sqrt(Dot(perp, perp)) * kAUkm / kEarthRadiusKm;
}

double GoldenMin(const Orbit& o, const Vec& star, double a, double b) {
  const double g = (std::sqrt(5.0) - 1) / 2;
  double c = b - g * (b - a), d = a + g * (b - a);
  double fc = AxisMiss(o, star, c), fd = AxisMiss(o, star, d);
  while (b - a > 1e-7) {
    if (fc < fd) b = d, d = c, fd = fc, c = b - g * (b - a), fc = AxisMiss(o, star, c);
    else a = c, c = d, fc = fd, d = a + g * (b - a), fd = AxisMiss(o, star, d);
  }
  return (a + b) / 2;
}

void Find(const std::string& folder, double jd0, int days, int largest) {
  const std::vector<Orbit> orbits = ReadOrbits(folder);
  StarCatalogue cat;
  SetProgramFolder(folder);
  if (!cat.Open(kTycho2Catalogue)) Die(cat.error());
  for (const Orbit& o : orbits) {
    if (Val(o.number) > largest) break;
    for (int day = 0; day < days; ++day) {
      const double t0 = jd0 + day, t1 = t0 + 1;
      double ra0, dec0, ra1, dec1;
      Vec g0 = Geocentric(o, t0), g1 = Geocentric(o, t1);
      eraC2s(g0.data(), &ra0, &dec0);
      eraC2s(g1.data(), &ra1, &dec1);
      const double span = eraSepp(g0.data(), g1.data()) / kD2R;
      Vec mid = Unit(Scale(Vec{g0[0] + g1[0], g0[1] + g1[1], g0[2] + g1[2]}, 0.5));
      double ram, decm;
      eraC2s(mid.data(), &ram, &decm);
      for (const auto& [rec, s] : StarsNear(cat, eraAnp(ram) / kD2R, decm / kD2R, span / 2 + 0.01, 11.0)) {
        const Vec star = StarDirection(s, t0);
        // Coarse scan over the day, then the minimum.
        double best = t0, bestMiss = 1e300;
        for (double t = t0; t <= t1; t += 1.0 / 96) {
          const double m = AxisMiss(o, star, t);
          if (m < bestMiss) bestMiss = m, best = t;
        }
        const double t = GoldenMin(o, star, best - 1.0 / 96, best + 1.0 / 96);
        const double miss = AxisMiss(o, star, t);
        if (miss > 0.9) continue;
        int y, mo, d;
        double f;
        eraJd2cal(t - kDeltaT / 86400, 0, &y, &mo, &d, &f);
        // Where the star stands in the zenith, and how far the Sun is from it.
        double sra, sdec;
        Vec dir = star;
        eraC2s(dir.data(), &sra, &sdec);
        const double subStar = std::remainder(sra - eraGmst82(t - kDeltaT / 86400, 0), 2 * kPi) / kD2R;
        const Vec sun = Scale(EarthHeliocentric(t), -1);
        Vec sunDir = sun;
        const double elongation = eraSepp(sunDir.data(), dir.data()) / kD2R;
        std::printf("%6s %-15s star %8lld V %5.2f  %04d-%02d-%02d %6.3f h UT  miss %.2f ER  dia %g km  "
                    "sub-star %7.1f %6.1f  elong %5.1f\n",
                    o.number.c_str(), o.name.c_str(), static_cast<long long>(rec), s.MagV / 100.0, y, mo, d, f * 24,
                    miss, o.diameter, subStar, sdec / kD2R, elongation);
      }
    }
  }
}

// Star identifier of a catalogue record, as the search names it.
std::string StarIdentifier(const StarRecord& s) {
  char buf[32];
  if (s.Flags == 2) std::snprintf(buf, sizeof buf, "HIP %d", s.StarNumber);  // a Hipparcos star
  else std::snprintf(buf, sizeof buf, "TYC %04d-%05d-%d", s.Tyc1(), s.Tyc2(), s.Tyc3());
  return buf;
}

EventRecord MakeEvent(const Orbit& o, const StarRecord& s, double searchDate) {
  // The moment of least distance of the axis from the geocentre on that UT date.
  const Vec starNow = StarDirection(s, searchDate);
  double best = searchDate, bestMiss = 1e300;
  for (double t = searchDate; t <= searchDate + 1; t += 1.0 / 288) {
    const double m = AxisMiss(o, starNow, t);
    if (m < bestMiss) bestMiss = m, best = t;
  }
  const double tTT = GoldenMin(o, starNow, best - 1.0 / 288, best + 1.0 / 288);
  // UT hours from 0h of the event's date, kept as the search keeps them: to 4 decimals,
  // on to the full hour when the minutes would read 60.0, the date moving at 0h and 24h.
  double jdDate = searchDate;
  double T0 = ((tTT - kDeltaT / 86400) - jdDate) * 24;
  if (T0 < 0) {
    T0 += 24;
    jdDate -= 1;
  }
  RoundRecordTimeOfDay(jdDate, T0);
  auto jdTT = [&](double hours) { return jdDate + hours / 24 + kDeltaT / 86400; };

  double prec[3][3];
  eraPmat76(jdDate, 0, prec);
  // The star: J2000 place moved to the date, rounded as the record writes it.
  double raDeg, decDeg;
  StarDirection(s, jdTT(T0), &raDeg, &decDeg);
  raDeg = eraAnp(raDeg * kD2R) / kD2R;
  const double raHours = std::round(raDeg / 15 * 3600 * 1000) / 1000 / 3600;
  const double decRounded = std::round(decDeg * 3600 * 100) / 100 / 3600;
  Vec j2000;
  eraS2c(raHours * 15 * kD2R, decRounded * kD2R, j2000.data());
  Vec star;
  eraRxp(prec, j2000.data(), star.data());
  const double a = std::atan2(star[1], star[0]), d = std::asin(star[2]);
  const Vec ex = {-std::sin(a), std::cos(a), 0};
  const Vec ey = {-std::sin(d) * std::cos(a), -std::sin(d) * std::sin(a), std::cos(d)};
  auto XY = [&](double hours) {
    Vec g = Geocentric(o, jdTT(hours)), gd;
    eraRxp(prec, g.data(), gd.data());
    return std::pair<double, double>{Dot(gd, ex) * kAUkm / kEarthRadiusKm, Dot(gd, ey) * kAUkm / kEarthRadiusKm};
  };
  const auto [xm, ym] = XY(T0 - 1);
  const auto [x0, y0] = XY(T0);
  const auto [xp, yp] = XY(T0 + 1);

  const Vec g = Geocentric(o, jdTT(T0));
  const double delta = std::sqrt(Dot(g, g));
  double ra, dec;
  eraC2s(const_cast<double*>(g.data()), &ra, &dec);
  const Vec gp = Geocentric(o, jdTT(T0 + 0.5)), gm = Geocentric(o, jdTT(T0 - 0.5));
  double rap, decp, ram, decm;
  eraC2s(const_cast<double*>(gp.data()), &rap, &decp);
  eraC2s(const_cast<double*>(gm.data()), &ram, &decm);
  const double dRA = std::remainder(rap - ram, 2 * kPi) / kD2R / 15 * 3600;  // seconds of time per hour
  const double dDec = (decp - decm) / kD2R * 3600;                          // arcseconds per hour

  // The asteroid's magnitude: the H, G system.
  const Vec helio = Heliocentric(o, jdTT(T0) - delta * kLightDaysPerAU);
  const double r = std::sqrt(Dot(helio, helio));
  const double cosPhase = (r * r + delta * delta - Dot(EarthHeliocentric(jdTT(T0)), EarthHeliocentric(jdTT(T0)))) /
                          (2 * r * delta);
  const double phase = std::acos(std::clamp(cosPhase, -1.0, 1.0));
  const double phi1 = std::exp(-3.33 * std::pow(std::tan(phase / 2), 0.63));
  const double phi2 = std::exp(-1.87 * std::pow(std::tan(phase / 2), 1.22));
  const double mag = o.H + 5 * std::log10(r * delta) - 2.5 * std::log10((1 - o.G) * phi1 + o.G * phi2);

  EventRecord e;
  e.form = EventForm::Asteroid;
  int y, mo, dd;
  double f;
  eraJd2cal(jdDate, 0, &y, &mo, &dd, &f);
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char date[16];
  std::snprintf(date, sizeof date, "%04d %s %02d", y, months[mo - 1], dd);
  e.dateText = date;
  e.number = RightField(o.number, 6);
  e.name = o.name;
  e.utHour = static_cast<int>(T0);
  e.utMinutes = (T0 - e.utHour) * 60;
  e.starMv = s.MagV / 100.0;
  e.starRAHours = raHours;
  e.starDecDegrees = decRounded;
  e.starID = StarIdentifier(s);
  e.starMp = s.MagB / 100.0;
  e.objectMag = std::round(mag * 10) / 10;
  e.diameterField = Trim(o.record.Diameter);
  e.distance = delta;
  e.hourlyDRA = dRA;
  e.hourlyDDec = dDec;
  const double speed = std::hypot((xp - xm) / 2, (yp - ym) / 2) * kEarthRadiusKm / 3600;  // km/s
  e.maxDuration = o.diameter / speed;
  const double gst = eraGmst82(jdDate + T0 / 24, 0) / kD2R;
  e.subStarLongitude = raHours * 15 - gst;
  e.objectDec = dec / kD2R;
  const Vec sun = Scale(EarthHeliocentric(jdTT(T0)), -1);
  double sra, sdec;
  eraC2s(const_cast<double*>(sun.data()), &sra, &sdec);
  e.subSolarLongitude = eraAnp(sra) / kD2R - gst;
  e.sunDec = sdec / kD2R;
  e.T0 = T0;
  e.X0 = x0;
  e.Y0 = y0;
  e.X1 = (xp - xm) / 2;
  e.Y1 = (yp - ym) / 2;
  e.X2 = (xp + xm - 2 * x0) / 2;
  e.Y2 = (yp + ym - 2 * y0) / 2;
  const ElementRecord& er = o.record;
  e.equinox = er.Equinox;
  e.meanAnomaly = er.MeanAnomaly;
  e.epochYear = er.EpochYear;
  e.epochMonth = er.EpochMonth;
  e.epochDay = er.EpochDay;
  e.argPerihelion = er.ArgOfPerihelion;
  e.ascendingNode = er.AscendingNode;
  e.inclination = er.Inclination;
  e.eccentricity = er.Eccentricity;
  e.semiMajorAxis = er.SemiMajorAxis;
  e.perihelionDistance = er.PerihelionDistance;
  e.magnitudeH = er.MagnitudeH;
  e.logRCoefficient = er.LogRCoefficient;
  e.slopeG = er.SlopeG;
  e.rateMA = 0.01720209895 / std::pow(o.a, 1.5) * 10 / kD2R;
  std::fprintf(stderr, "%s %s: %s T0 %.4f h UT, X0 %.4f Y0 %.4f X1 %.4f Y1 %.4f, star %s V %.2f, %.3f AU\n",
               o.number.c_str(), o.name.c_str(), date, T0, x0, y0, e.X1, e.Y1, e.starID.c_str(), e.starMv, delta);
  return e;
}

void Write(const std::string& folder, const std::string& out, const std::vector<std::string>& args) {
  if (args.empty() || args.size() % 3 != 0) Die("write wants triples: number, star record, date");
  const std::vector<Orbit> orbits = ReadOrbits(folder);
  SetProgramFolder(folder);
  StarCatalogue cat;
  if (!cat.Open(kTycho2Catalogue)) Die(cat.error());
  std::string bytes;
  for (size_t i = 0; i < args.size(); i += 3) {
    auto it = std::find_if(orbits.begin(), orbits.end(), [&](const Orbit& o) { return o.number == args[i]; });
    if (it == orbits.end()) Die("no asteroid numbered " + args[i]);
    const auto star = cat.ReadStar(std::atoll(args[i + 1].c_str()));
    if (!star) Die(cat.error());
    bytes += EncodeEventRecord(MakeEvent(*it, *star, JDFromText(args[i + 2])));
  }
  std::string error;
  if (!WriteFileAtomically(out, bytes, &error)) Die(error);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 5 && args[0] == "find") {
    Find(args[1], JDFromText(args[2]), std::atoi(args[3].c_str()), std::atoi(args[4].c_str()));
    return 0;
  }
  if (args.size() >= 3 && args[0] == "write") {
    Write(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
    return 0;
  }
  std::cerr << "usage: make_sample_event find <program folder> <yyyy-mm-dd> <days> <largest number>\n"
               "       make_sample_event write <program folder> <event file> (<number> <star record> <yyyy-mm-dd>)...\n";
  return 2;
}
