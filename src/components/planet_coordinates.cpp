/*
 * Builds, checks and reads the fixed-layout planet coordinate files. BuildPlanetCoordinateBlock
 * samples a BlockSource (a JPL ephemeris or the built-in theory) at the Chebyshev nodes of each
 * granule, turns the samples into coefficients, checks them at three other points and writes them,
 * with a header and an FNV-1a checksum, at offsets derived from kLayout. Parse repeats those
 * derivations to check a file and loads its coefficients into Series, and Evaluate sums them by
 * Clenshaw's recurrence, adding Mercury's two-body orbit rebuilt from its stored state. LoadBlock
 * keeps parsed blocks in a process-wide cache keyed by path and file state, and PlanetCoordinates
 * picks the block for a date and keeps every block it has found.
 */
#include "components/planet_coordinates.h"

#include <erfa.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "common/record_file.h"
#include "common/text.h"
#include "components/jpl_ephemeris.h"
#include "components/vsop87.h"

namespace tarven {

// Indexed by planet, that is series minus one; TheorySource weights the planets' heliocentric
// places by the reciprocals to place the Sun, and the first entry also enters kMercuryGM.
const std::array<double, kPerturbingPlanets> kSunPlanetMassRatio = {
    6023600.0, 408523.71, 328900.56, 3098708.0, 1047.3486, 3497.898, 22902.98, 19412.24, 135200000.0};

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kGaussK = 0.01720209895;
// The Gaussian constant squared: the Sun's GM in AU^3/day^2 with masses in solar units, so every
// orbit below runs in days.
constexpr double kGM = kGaussK * kGaussK;
constexpr int kSeriesCount = 10;  // the Sun, then the nine planets
constexpr int kHeaderBytes = 512;
constexpr int kFormatVersion = 1;
// All 16 bytes, the zero padding after the text included, are copied by the writer and compared by
// Parse.
constexpr char kMagic[16] = "TARVEN XYZ";
constexpr int kSourceTheory = 1, kSourceJpl = 2;
// Frames of a series.
constexpr int kBarycentric = 0, kHeliocentric = 1, kHeliocentricKepler = 2;
// A fit that misses its source at a check point by more than 1e-7 of this distance (AU:
// the Sun, Mercury to the Earth 1, then the planets' mean distances) is refused: its
// perturbing acceleration would no longer be reproduced to a relative 1e-6.
constexpr double kDeviationScale[] = {1, 1, 1, 1, 1.52, 5.2, 9.55, 19.2, 30.1, 39.5};
constexpr double kLargestAcceptedDeviation = 1e-7;

// One row per series; the writer and the reader both derive every offset from this table, and
// Parse refuses a file whose header entries differ from it.
struct SeriesLayout {
  int granuleDays;
  int coefficients;  // K per coordinate
  int doubles;       // D of them as 64-bit
};
// Sun, Mercury, Venus, EMB, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto. Chosen (within
// the 120000 bytes) so that every series reproduces DE405 within about 1e-9 AU.
constexpr SeriesLayout kLayout[kSeriesCount] = {
    {250, 28, 1},  {50, 12, 0},   {125, 14, 5},  {125, 14, 4},  {250, 16, 5},
    {1000, 24, 4}, {2000, 19, 4}, {5000, 27, 4}, {5000, 21, 4}, {5000, 19, 4}};

// Three coordinates of D doubles and K − D floats, plus Mercury's 48-byte state. E.g. the Sun: 3 ×
// (8 + 4 × 27) = 348 bytes; Mercury: 48 + 3 × 48 = 192.
int GranuleBytes(int series) {
  const SeriesLayout& l = kLayout[series];
  return (series == 1 ? 48 : 0) + 3 * (8 * l.doubles + 4 * (l.coefficients - l.doubles));
}
// Granules tile the block, so every granule length divides 10000; the Sun has 40 granules of 348
// bytes, 13920 bytes in all.
int SeriesBytes(int series) {
  return GranuleBytes(series) * static_cast<int>(kPlanetBlockDays) / kLayout[series].granuleDays;
}
// Series follow the 512-byte header back to back in series order: Mercury starts at 512 + 13920 =
// 14432, and all ten end at byte 105068, leaving zeros up to 120000.
int SeriesOffset(int series) {
  int offset = kHeaderBytes;
  for (int s = 0; s < series; ++s) offset += SeriesBytes(s);
  return offset;
}
// The layout table and all offsets derived from it assume 10000-day blocks.
static_assert(kPlanetBlockDays == 10000);

// FNV-1a 64-bit with the standard offset basis and prime; passing an earlier hash as h continues
// one hash over separate ranges.
uint64_t Fnv1a(const unsigned char* p, size_t n, uint64_t h = 1469598103934665603ULL) {
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ULL;
  }
  return h;
}
// Checksum of the whole file but its own 8 bytes at 504.
uint64_t FileChecksum(const unsigned char* p) {
  // Bytes 0 to 503, then 512 to the end, hashed as one run, so the stored checksum is left out.
  uint64_t h = Fnv1a(p, 504);
  return Fnv1a(p + 512, kPlanetCoordinateFileBytes - 512, h);
}

// ---- Two-body reference orbit of Mercury ---------------------------------------------

struct KeplerOrbit {
  // P points to perihelion and Q lies in the orbit plane 90° ahead of it in the direction of
  // motion; n is the mean motion per day and M0 the mean anomaly at the state's time.
  double P[3], Q[3];
  double a = 0, e = 0, n = 0, M0 = 0, b = 0;
};

// The relative two-body motion of Sun and Mercury runs under the sum of both masses.
constexpr double kMercuryGM = kGM * (1.0 + 1.0 / 6023600.0);

// Vis-viva gives a, the eccentricity vector gives e and P, Q is the unit angular momentum crossed
// with P, and r = a(1 − e cos E) with r·v = e √(μa) sin E give the eccentric anomaly. The writer
// and Parse call this on the same stored doubles, so both get the same reference orbit.
bool OrbitFromState(const double r[3], const double v[3], double mu, KeplerOrbit& o) {
  const double rr = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  const double v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  const double rv = r[0] * v[0] + r[1] * v[1] + r[2] * v[2];
  const double h[3] = {r[1] * v[2] - r[2] * v[1], r[2] * v[0] - r[0] * v[2], r[0] * v[1] - r[1] * v[0]};
  const double hh = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
  const double inv = 2.0 / rr - v2 / mu;
  // Refuses a zero radius, zero angular momentum or an unbound orbit (1/a not positive); NaN
  // inputs fail these comparisons too.
  if (!(rr > 0) || !(hh > 0) || !(inv > 0)) return false;
  o.a = 1.0 / inv;
  double ev[3];
  for (int k = 0; k < 3; ++k) ev[k] = ((v2 - mu / rr) * r[k] - rv * v[k]) / mu;
  o.e = std::sqrt(ev[0] * ev[0] + ev[1] * ev[1] + ev[2] * ev[2]);
  // e must exceed 1e-6, since P divides by it, and stay below 0.9; failing here fails a build or a
  // parse.
  if (!(o.e > 1e-6) || !(o.e < 0.9)) return false;
  for (int k = 0; k < 3; ++k) o.P[k] = ev[k] / o.e;
  o.Q[0] = (h[1] * o.P[2] - h[2] * o.P[1]) / hh;
  o.Q[1] = (h[2] * o.P[0] - h[0] * o.P[2]) / hh;
  o.Q[2] = (h[0] * o.P[1] - h[1] * o.P[0]) / hh;
  o.n = std::sqrt(mu / (o.a * o.a * o.a));
  o.b = o.a * std::sqrt(1 - o.e * o.e);
  const double cosE = (1 - rr / o.a) / o.e;
  const double sinE = rv / (o.e * std::sqrt(mu * o.a));
  const double E = std::atan2(sinE, cosE);
  o.M0 = E - o.e * std::sin(E);
  return std::isfinite(o.M0) && std::isfinite(o.n);
}

// dt days after the state's time: the mean anomaly is reduced to [−π, π], then Kepler's equation E
// − e sin E = M is solved by Newton's method from a second-order start, at most eight steps,
// stopping once a step falls below 1e-15.
void KeplerPosition(const KeplerOrbit& o, double dt, double out[3]) {
  const double M = std::remainder(o.M0 + o.n * dt, 2 * kPi);
  double E = M + o.e * std::sin(M) * (1 + o.e * std::cos(M));
  for (int i = 0; i < 8; ++i) {
    const double s = std::sin(E), c = std::cos(E);
    const double d = (E - o.e * s - M) / (1 - o.e * c);
    E -= d;
    if (std::fabs(d) < 1e-15) break;
  }
  // Plane coordinates from the focus, turned into the equatorial frame through P and Q.
  const double x = o.a * (std::cos(E) - o.e), y = o.b * std::sin(E);
  for (int k = 0; k < 3; ++k) out[k] = x * o.P[k] + y * o.Q[k];
}

// Sum of c[j] T_j(x) for j < n with c[0] at full weight (the writer halves it beforehand). E.g. c
// = {1, 2}, x = 0.5: b0 = 2, result 0.5 × 2 + 1 = 2 = 1 + 2 T1(0.5). With n = 1 the loop is
// skipped and c[0] returned.
double Clenshaw(const double* c, int n, double x) {
  double b0 = 0, b1 = 0, b2 = 0;
  const double x2 = 2 * x;
  for (int j = n - 1; j >= 1; --j) {
    b2 = b1;
    b1 = b0;
    b0 = x2 * b1 - b2 + c[j];
  }
  return x * b0 - b1 + c[0];
}

// ---- Sources of a block --------------------------------------------------------------

class BlockSource {
 public:
  // Positions for a block; Frame tells which of the two calls gives the stored position of a
  // series.
  virtual ~BlockSource() = default;
  // Series 0 (the Sun) to 9 (Pluto): position from the solar-system barycentre.
  virtual bool Barycentric(int series, double jd, double out[3]) = 0;
  // Series 1 to 9: position from the Sun.
  virtual bool Heliocentric(int series, double jd, double out[3]) = 0;
  // The frame written to the header; it decides whether the reader subtracts the Sun's series.
  virtual int Frame(int series) const = 0;
};

// Body codes of JplEphemeris::State indexed by series; the two calls below differ only in the
// centre code they pass.
constexpr int kJplCode[kSeriesCount] = {11, 1, 2, 13, 4, 5, 6, 7, 8, 9};

class JplSource : public BlockSource {
 public:
  explicit JplSource(JplEphemeris& de) : de_(de) {}
  bool Barycentric(int series, double jd, double out[3]) override {
    double pv[6];
    // State fills a position and a velocity; only the position is kept. False when the ephemeris
    // cannot give that date.
    if (!de_.State(jd, kJplCode[series], 12, pv)) return false;
    std::memcpy(out, pv, 3 * sizeof(double));
    return true;
  }
  bool Heliocentric(int series, double jd, double out[3]) override {
    double pv[6];
    if (!de_.State(jd, kJplCode[series], 11, pv)) return false;
    std::memcpy(out, pv, 3 * sizeof(double));
    return true;
  }
  // Only Mercury is fitted against a Kepler orbit; all other series, the Sun included, are
  // barycentric.
  int Frame(int series) const override { return series == 1 ? kHeliocentricKepler : kBarycentric; }

 private:
  // Held by reference: the ephemeris must outlive the source, as it does within
  // BuildPlanetCoordinateBlock.
  JplEphemeris& de_;
};

class TheorySource : public BlockSource {
 public:
  bool Heliocentric(int series, double jd, double out[3]) override {
    if (series == 3) {
      // The Earth-Moon barycentre: the Earth plus the Moon's geocentric place (ERFA's
      // lunar theory, GCRS axes) divided by 1 + the Earth/Moon mass ratio.
      if (!HeliocentricJ2000(3, jd, kVsopComplete, out)) return false;
      double pv[2][3];
      // A two-part TT date; pv[0] is the Moon's geocentric position, pv[1] its velocity.
      eraMoon98(jd, 0.0, pv);
      // Barycentre = Earth + r_Moon × m_Moon/(m_Earth + m_Moon), and that fraction equals 1/(1 +
      // m_Earth/m_Moon).
      for (int k = 0; k < 3; ++k) out[k] += pv[0][k] / (1.0 + kEarthMoonMassRatio);
      return true;
    }
    return HeliocentricJ2000(series, jd, kVsopComplete, out);
  }
  bool Barycentric(int series, double jd, double out[3]) override {
    double sun[3];
    // Computed first even for planets, so one failing planet fails every barycentric query.
    if (!Sun(jd, sun)) return false;
    if (series == 0) {
      std::memcpy(out, sun, sizeof sun);
      return true;
    }
    if (!Heliocentric(series, jd, out)) return false;
    for (int k = 0; k < 3; ++k) out[k] += sun[k];
    return true;
  }
  // Pluto's theory holds no terms for the Sun's short-period wobble, so its heliocentric
  // place is the smooth one.
  int Frame(int series) const override {
    return series == 1 ? kHeliocentricKepler : series == 9 ? kHeliocentric : kBarycentric;
  }

 private:
  // The Sun from the barycentre: minus the mass-weighted sum of the planets' heliocentric
  // places over the total mass.
  bool Sun(double jd, double out[3]) {
    // A repeated date reuses the last result instead of evaluating nine theories again; lastJd_
    // starts as NaN, which equals no date, so the first call always computes.
    if (jd == lastJd_) {
      std::memcpy(out, last_, sizeof last_);
      return true;
    }
    // mass starts at 1 for the Sun itself: the barycentre lies at (Σ mu h)/(1 + Σ mu) from the
    // Sun, so the Sun lies at its negative.
    double sum[3] = {0, 0, 0}, mass = 1.0;
    for (int p = 1; p <= kPerturbingPlanets; ++p) {
      double h[3];
      if (!Heliocentric(p, jd, h)) return false;
      const double mu = 1.0 / kSunPlanetMassRatio[p - 1];
      mass += mu;
      for (int k = 0; k < 3; ++k) sum[k] += mu * h[k];
    }
    for (int k = 0; k < 3; ++k) last_[k] = out[k] = -sum[k] / mass;
    lastJd_ = jd;
    return true;
  }
  double lastJd_ = std::nan("");
  double last_[3] = {};
};

// Position of a series in its frame, as stored (Mercury: heliocentric).
bool SourcePosition(BlockSource& source, int series, double jd, double out[3]) {
  // Both heliocentric frames take the heliocentric call.
  return source.Frame(series) == kBarycentric ? source.Barycentric(series, jd, out)
                                              : source.Heliocentric(series, jd, out);
}

// Velocity by a central difference of order four (only Mercury's reference orbit needs
// it, and any nearby orbit would do: the fit takes up the difference).
bool SourceVelocity(BlockSource& source, int series, double jd, double v[3]) {
  // Step in days; the five-point formula's error falls with the fourth power of h.
  const double h = 0.05;
  double p[4][3];
  const double offsets[4] = {-2 * h, -h, h, 2 * h};
  for (int i = 0; i < 4; ++i)
    if (!source.Heliocentric(series, jd + offsets[i], p[i])) return false;
  // f'(t) ≈ (f(t − 2h) − 8f(t − h) + 8f(t + h) − f(t + 2h)) / 12h.
  for (int k = 0; k < 3; ++k) v[k] = (p[0][k] - 8 * p[1][k] + 8 * p[2][k] - p[3][k]) / (12 * h);
  return true;
}

// Rounds once to float; the writer rounds coefficients the same way before checking them.
void PutFloat(unsigned char* p, double v) { PutFloatLE(p, static_cast<float>(v)); }

}  // namespace

// ---- Names and blocks ----------------------------------------------------------------

std::string PlanetCoordinateFileName(int block) {
  // The block number followed by four zeros: block 12 gives "\planets\120000.xyz", block 0
  // "\planets\00000.xyz".
  return "\\planets\\" + std::to_string(block) + "0000.xyz";
}

// E.g. jd 2451545.0: 2451544.5 / 10000 = 245.15, floor 245, the block from 2450000.5 to 2460000.5.
int PlanetBlockOf(double jd) { return CutToWhole<int>(std::floor((jd - 0.5) / kPlanetBlockDays)); }

// ---- Generation ----------------------------------------------------------------------

bool BuildPlanetCoordinateBlock(int block, JplEphemeris* de, std::string& bytes, std::string* reason) {
  // Every failure leaves bytes empty and, when asked, a reason.
  auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    bytes.clear();
    return false;
  };
  // The same 0..999 range that PlanetCoordinates::Heliocentric accepts.
  if (block < 0 || block > 999) return fail("There is no planet coordinate block " + std::to_string(block) + ".");
  const double first = PlanetBlockStart(block), last = PlanetBlockStart(block + 1);

  std::unique_ptr<BlockSource> source;
  int deNumber = 0;
  // The ephemeris is used only when it covers the whole span up to the last date; a partial cover
  // sends the entire block to the theory.
  if (de && de->IsOpen() && de->StartJD() <= first && de->EndJD() >= last) {
    source = std::make_unique<JplSource>(*de);
    deNumber = de->DENumber();
  } else {
    source = std::make_unique<TheorySource>();
  }

  // Zeroed, so header gaps and the tail after the last series stay zero and enter the checksum as
  // such.
  std::string out(kPlanetCoordinateFileBytes, '\0');
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  std::memcpy(p, kMagic, sizeof kMagic);
  PutInt32LE(p + 16, kFormatVersion);
  PutInt32LE(p + 20, block);
  PutDoubleLE(p + 24, first);
  PutDoubleLE(p + 32, last);
  // The recorded source follows deNumber: nonzero marks a JPL block.
  PutInt32LE(p + 40, deNumber ? kSourceJpl : kSourceTheory);
  PutInt32LE(p + 44, deNumber);

  double maxDeviation = 0;
  // Reused across series and resized to each series' K.
  std::vector<double> values[3];
  std::vector<double> coefficients[3];
  for (int s = 0; s < kSeriesCount; ++s) {
    const SeriesLayout& l = kLayout[s];
    const int K = l.coefficients;
    const int frame = source->Frame(s);
    const int granules = static_cast<int>(kPlanetBlockDays) / l.granuleDays;
    const int offset = SeriesOffset(s);
    double seriesDeviation = 0;
    for (int k = 0; k < 3; ++k) {
      values[k].resize(K);
      coefficients[k].resize(K);
    }
    for (int g = 0; g < granules; ++g) {
      const double start = first + g * static_cast<double>(l.granuleDays);
      const double half = 0.5 * l.granuleDays, middle = start + half;
      unsigned char* q = p + offset + g * GranuleBytes(s);
      KeplerOrbit orbit;
      // Mercury: the state at the granule's middle is written as six doubles ahead of the
      // coefficients, and the fit below takes the difference from its Kepler orbit.
      if (frame == kHeliocentricKepler) {
        double r[3], v[3];
        if (!source->Heliocentric(s, middle, r) || !SourceVelocity(*source, s, middle, v) ||
            !OrbitFromState(r, v, kMercuryGM, orbit))
          return fail("The planet places for block " + std::to_string(block) + " cannot be computed.");
        for (int k = 0; k < 3; ++k) {
          PutDoubleLE(q + 8 * k, r[k]);
          PutDoubleLE(q + 24 + 8 * k, v[k]);
        }
        q += 48;
      }
      // Values at the Chebyshev nodes, then the coefficients.
      for (int n = 0; n < K; ++n) {
        // Chebyshev–Gauss nodes x = cos(π(n + ½)/K), n = 0..K − 1, mapped onto the granule by t =
        // middle + half·x.
        const double x = std::cos(kPi * (n + 0.5) / K);
        const double t = middle + half * x;
        double r[3];
        if (!SourcePosition(*source, s, t, r))
          return fail("The planet places for block " + std::to_string(block) + " cannot be computed.");
        if (frame == kHeliocentricKepler) {
          double ref[3];
          KeplerPosition(orbit, t - middle, ref);
          for (int k = 0; k < 3; ++k) r[k] -= ref[k];
        }
        for (int k = 0; k < 3; ++k) values[k][n] = r[k];
      }
      for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < K; ++j) {
          double sum = 0;
          // Discrete cosine transform at the nodes: c_j = (2/K) Σ f(x_n) cos(πj(n + ½)/K), exact
          // for polynomials of degree below K.
          for (int n = 0; n < K; ++n) sum += values[k][n] * std::cos(kPi * j * (n + 0.5) / K);
          coefficients[k][j] = sum * 2.0 / K;
        }
        // Halving c_0 lets Clenshaw and Evaluate add c[0] at full weight.
        coefficients[k][0] *= 0.5;
        // Stored precision, so that the check below sees what a reader will.
        for (int j = 0; j < K; ++j) {
          if (j < l.doubles) {
            PutDoubleLE(q, coefficients[k][j]);
            q += 8;
          } else {
            // The rounded float replaces the coefficient, so the check points measure the stored
            // precision.
            coefficients[k][j] = static_cast<float>(coefficients[k][j]);
            PutFloat(q, coefficients[k][j]);
            q += 4;
          }
        }
      }
      // Check points off the nodes, near both ends and inside.
      for (double x : {-0.987, 0.113, 0.991}) {
        const double t = middle + half * x;
        double r[3];
        if (!SourcePosition(*source, s, t, r))
          return fail("The planet places for block " + std::to_string(block) + " cannot be computed.");
        double ref[3] = {0, 0, 0};
        if (frame == kHeliocentricKepler) KeplerPosition(orbit, t - middle, ref);
        double d2 = 0;
        for (int k = 0; k < 3; ++k) {
          // Fit plus Kepler reference minus source; the largest Euclidean miss over all granules
          // becomes the series' deviation.
          const double d = Clenshaw(coefficients[k].data(), K, x) + ref[k] - r[k];
          d2 += d * d;
        }
        seriesDeviation = std::max(seriesDeviation, std::sqrt(d2));
      }
    }
    // 32 bytes per series at 64 + 32 s; the ten entries end at 384, below the checksum at 504.
    unsigned char* entry = p + 64 + 32 * s;
    PutInt32LE(entry, s);
    PutInt32LE(entry + 4, frame);
    PutInt32LE(entry + 8, l.granuleDays);
    PutInt32LE(entry + 12, l.coefficients);
    PutInt32LE(entry + 16, l.doubles);
    PutInt32LE(entry + 20, offset);
    PutInt32LE(entry + 24, GranuleBytes(s));
    PutFloat(entry + 28, seriesDeviation);
    maxDeviation = std::max(maxDeviation, seriesDeviation);
    // Written as a negated comparison, so a NaN deviation is refused as well.
    if (!(seriesDeviation <= kLargestAcceptedDeviation * kDeviationScale[s]))
      return fail("The planet places for block " + std::to_string(block) +
                  " could not be fitted closely enough.");
  }
  PutDoubleLE(p + 48, maxDeviation);
  // Last, because it covers every other byte; stored least-significant byte first at 504.
  uint64_t sum = FileChecksum(p);
  for (int i = 0; i < 8; ++i) p[504 + i] = static_cast<unsigned char>(sum >> (8 * i));
  bytes = std::move(out);
  return true;
}

// Without the ephemeris file, or when opening it fails, the block comes from the theory; a
// negative block number is refused by BuildPlanetCoordinateBlock.
bool GeneratePlanetCoordinateFile(int16_t block, std::string* reason) {
  JplEphemeris de;
  const char* kDE = "\\planets\\JPL DE405.dat";
  if (ProgramFileExists(kDE)) de.Open(ResolvePath(kDE));
  std::string bytes;
  if (!BuildPlanetCoordinateBlock(block, de.IsOpen() ? &de : nullptr, bytes, reason)) return false;
  const fs::path path = ResolvePath(PlanetCoordinateFileName(block));
  std::error_code ec;
  // The error is not checked here; a folder that cannot be made shows up as a failed write.
  fs::create_directories(path.parent_path(), ec);
  std::string error;
  if (!WriteFileAtomically(path, bytes, &error)) {
    if (reason) *reason = error;
    return false;
  }
  return true;
}

// ---- Reading -------------------------------------------------------------------------

std::shared_ptr<const PlanetCoordinateBlock> PlanetCoordinateBlock::Parse(std::string_view bytes,
                                                                          int expectedBlock,
                                                                          std::string* reason) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<const PlanetCoordinateBlock> {
    if (reason) *reason = why;
    return nullptr;
  };
  // Checks run from cheap to costly: size, magic and version, then the checksum, before any field
  // is trusted.
  if (bytes.size() != kPlanetCoordinateFileBytes)
    return fail("it is " + std::to_string(bytes.size()) + " bytes long instead of " +
                std::to_string(kPlanetCoordinateFileBytes));
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (std::memcmp(p, kMagic, sizeof kMagic) != 0 || GetInt32LE(p + 16) != kFormatVersion)
    return fail("it is not a planet coordinate file of this program");
  uint64_t stored = 0;
  // Least-significant byte first, the order the writer used.
  for (int i = 7; i >= 0; --i) stored = (stored << 8) | p[504 + i];
  if (stored != FileChecksum(p)) return fail("its contents are damaged");
  auto block = std::make_shared<PlanetCoordinateBlock>();
  block->block_ = GetInt32LE(p + 20);
  if (expectedBlock >= 0 && block->block_ != expectedBlock)
    return fail("it holds the coordinates of block " + std::to_string(block->block_));
  // Compared exactly: n × 10000 + 0.5 is exact in a double, so a valid file matches bit for bit.
  if (GetDoubleLE(p + 24) != block->FirstJD() || GetDoubleLE(p + 32) != block->LastJD())
    return fail("its dates do not match its block");
  block->source_ = GetInt32LE(p + 40);
  block->deNumber_ = GetInt32LE(p + 44);
  block->maxDeviation_ = GetDoubleLE(p + 48);
  for (int s = 0; s < kSeriesCount; ++s) {
    const unsigned char* entry = p + 64 + 32 * s;
    const SeriesLayout& l = kLayout[s];
    const int frame = GetInt32LE(entry + 4);
    // Mercury must be Kepler-fitted and the Sun barycentric; the others may be barycentric or
    // heliocentric, so files from either source pass.
    const bool frameOk = s == 1 ? frame == kHeliocentricKepler
                                : (frame == kBarycentric || (s > 0 && frame == kHeliocentric));
    // Each entry must equal the program's own layout, so offsets below come from kLayout and not
    // from the file.
    if (GetInt32LE(entry) != s || !frameOk || GetInt32LE(entry + 8) != l.granuleDays ||
        GetInt32LE(entry + 12) != l.coefficients || GetInt32LE(entry + 16) != l.doubles ||
        GetInt32LE(entry + 20) != SeriesOffset(s) || GetInt32LE(entry + 24) != GranuleBytes(s))
      return fail("its layout is not the one of this program");
    Series& series = block->series_[s];
    series.frame = frame;
    series.granuleDays = l.granuleDays;
    series.granules = static_cast<int>(kPlanetBlockDays) / l.granuleDays;
    series.coefficients = l.coefficients;
    // Granule-major; e.g. the Sun: 40 × 3 × 28 = 3360 doubles.
    series.c.resize(static_cast<size_t>(series.granules) * 3 * l.coefficients);
    const unsigned char* q = p + SeriesOffset(s);
    double* c = series.c.data();
    for (int g = 0; g < series.granules; ++g) {
      if (frame == kHeliocentricKepler) {
        double r[3], v[3];
        for (int k = 0; k < 3; ++k) {
          r[k] = GetDoubleLE(q + 8 * k);
          v[k] = GetDoubleLE(q + 24 + 8 * k);
        }
        KeplerOrbit o;
        // Rebuilt with the writer's function from the stored state; a state it refuses fails the
        // file.
        if (!OrbitFromState(r, v, kMercuryGM, o)) return fail("its contents are not planet places");
        Series::Orbit so;
        std::memcpy(so.P, o.P, sizeof so.P);
        std::memcpy(so.Q, o.Q, sizeof so.Q);
        so.a = o.a;
        so.e = o.e;
        so.n = o.n;
        so.M0 = o.M0;
        so.b = o.b;
        series.orbits.push_back(so);
        q += 48;
      }
      for (int k = 0; k < 3; ++k)
        for (int j = 0; j < l.coefficients; ++j) {
          if (j < l.doubles) {
            *c++ = GetDoubleLE(q);
            q += 8;
          } else {
            *c++ = GetFloatLE(q);
            q += 4;
          }
        }
    }
    // No coefficient may be infinite, NaN or above 1000 AU in size.
    for (double v : series.c)
      if (!std::isfinite(v) || std::fabs(v) > 1000) return fail("its contents are not planet places");
  }
  return block;
}

// The granule comes from the day offset and is clamped, and x is clamped to [−1, 1], so a date
// outside the span gets the nearer end's position. E.g. Mercury, 50-day granules, jd = FirstJD +
// 1234.5: g = 24, middle = FirstJD + 1225, x = 9.5/25 = 0.38.
void PlanetCoordinateBlock::Evaluate(const Series& s, double jd, double out[3]) const {
  const double offset = jd - FirstJD();
  int g = static_cast<int>(std::floor(offset / s.granuleDays));
  g = std::clamp(g, 0, s.granules - 1);
  const double half = 0.5 * s.granuleDays;
  const double middle = FirstJD() + g * s.granuleDays + half;
  const double x = std::clamp((jd - middle) / half, -1.0, 1.0);
  const double* c = s.c.data() + static_cast<size_t>(g) * 3 * s.coefficients;
  // Clenshaw's recurrence for x, y and z together (three independent chains).
  const int n = s.coefficients;
  const double* cx = c;
  const double* cy = c + n;
  const double* cz = c + 2 * n;
  double bx0 = 0, bx1 = 0, by0 = 0, by1 = 0, bz0 = 0, bz1 = 0;
  const double x2 = 2 * x;
  // Each chain computes Clenshaw's b ← 2x·b0 − b1 + c_j; interleaving the three lets their
  // latencies overlap.
  for (int j = n - 1; j >= 1; --j) {
    // (c - b1) does not wait for b0: one multiplication and one addition on the chain.
    const double tx = x2 * bx0 + (cx[j] - bx1);
    const double ty = x2 * by0 + (cy[j] - by1);
    const double tz = x2 * bz0 + (cz[j] - bz1);
    bx1 = bx0;
    by1 = by0;
    bz1 = bz0;
    bx0 = tx;
    by0 = ty;
    bz0 = tz;
  }
  out[0] = x * bx0 - bx1 + cx[0];
  out[1] = x * by0 - by1 + cy[0];
  out[2] = x * bz0 - bz1 + cz[0];
  // Mercury: adds the granule's Kepler position at half·x days from the middle, the clamped time
  // the fit is evaluated at.
  if (s.frame == kHeliocentricKepler) {
    const Series::Orbit& so = s.orbits[g];
    KeplerOrbit o;
    std::memcpy(o.P, so.P, sizeof o.P);
    std::memcpy(o.Q, so.Q, sizeof o.Q);
    o.a = so.a;
    o.e = so.e;
    o.n = so.n;
    o.M0 = so.M0;
    o.b = so.b;
    double ref[3];
    KeplerPosition(o, middle + half * x - middle, ref);
    for (int k = 0; k < 3; ++k) out[k] += ref[k];
  }
}

// The Sun's series is evaluated once and subtracted from each barycentric series; heliocentric and
// Kepler-fitted series already hold heliocentric places. out[p] comes from series p + 1.
void PlanetCoordinateBlock::Heliocentric(double jd, PlanetPlaces& out) const {
  double sun[3];
  Evaluate(series_[0], jd, sun);
  for (int p = 0; p < kPerturbingPlanets; ++p) {
    const Series& s = series_[p + 1];
    double r[3];
    Evaluate(s, jd, r);
    if (s.frame == kBarycentric)
      for (int k = 0; k < 3; ++k) r[k] -= sun[k];
    out[p] = {r[0], r[1], r[2]};
  }
}

// ---- Files of the program folder -----------------------------------------------------

namespace {

// A block read, kept while its file is in the state it was read in: a file the generation
// replaces (through a new file) is another file, even where its size and time are the
// same, as they are for a block made again within the tick of the file system's clock.
struct CachedBlock {
  // The file's state taken before its bytes were read; a cache hit needs an equal state.
  FileState state;
  std::shared_ptr<const PlanetCoordinateBlock> block;
};

// Function-local statics: built on first use, which C++ makes thread-safe, and shared by every
// PlanetCoordinates.
std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, CachedBlock>& Cache() {
  static std::map<std::string, CachedBlock> cache;
  return cache;
}

// The block of the program folder's file, read or taken from the cache; nullptr with a
// reason when the file is missing or invalid.
std::shared_ptr<const PlanetCoordinateBlock> LoadBlock(int block, std::string* reason) {
  const std::string name = PlanetCoordinateFileName(block);
  const fs::path path = ResolvePath(name);
  // If the file changes during the read, the cached state is older than the file's, so the next
  // call reads again rather than keeping old contents under the new state.
  const FileState state = StateOf(path);  // taken before the bytes are read
  if (!state.stamp.exists) {
    if (reason) *reason = "The planet coordinate file " + ProgramPathName(name) + " is missing.";
    return nullptr;
  }
  const std::string key = path.string();
  {
    // The lock covers only the lookup; reading and parsing run unlocked, so two threads may parse
    // the same file, and the later store replaces the earlier result.
    std::lock_guard lock(CacheMutex());
    auto it = Cache().find(key);
    if (it != Cache().end() && it->second.state == state) return it->second.block;
  }
  const auto bytes = ReadFile(path);
  std::string why;
  auto parsed = bytes ? PlanetCoordinateBlock::Parse(*bytes, block, &why) : nullptr;
  if (!bytes) why = "it cannot be read";
  // Invalid files are not cached, so each call reads and checks them again.
  if (!parsed) {
    if (reason) *reason = "The planet coordinate file " + ProgramPathName(name) + " is not valid: " + why + ".";
    return nullptr;
  }
  std::lock_guard lock(CacheMutex());
  Cache()[key] = CachedBlock{state, parsed};
  return parsed;
}

}  // namespace

bool PlanetCoordinateFileValid(int block, std::string* reason) {
  return LoadBlock(block, reason) != nullptr;
}

// Null pointers are skipped; of two blocks with the same number the later one is kept. fixed_
// stops Find from reading files.
PlanetCoordinates::PlanetCoordinates(std::vector<std::shared_ptr<const PlanetCoordinateBlock>> blocks)
    : fixed_(true) {
  for (auto& b : blocks)
    if (b) blocks_[b->Block()] = std::move(b);
}

const PlanetCoordinateBlock* PlanetCoordinates::Find(int block) {
  // Repeated queries in one block skip the map; last_ points into a shared_ptr that blocks_ keeps,
  // so it stays valid.
  if (last_ && last_->Block() == block) return last_;
  auto it = blocks_.find(block);
  if (it != blocks_.end()) return last_ = it->second.get();
  if (fixed_) {
    error_ = "No planet coordinates are available for block " + std::to_string(block) + ".";
    return nullptr;
  }
  // LoadBlock writes its reason into error_; a loaded block stays in blocks_ for the object's
  // life.
  auto loaded = LoadBlock(block, &error_);
  if (!loaded) return nullptr;
  blocks_[block] = loaded;
  return last_ = loaded.get();
}

bool PlanetCoordinates::Heliocentric(double jd, PlanetPlaces& out) {
  if (!std::isfinite(jd)) {
    error_ = "The date of the planet places is not a number.";
    return false;
  }
  // The range is checked in double before the cast, so a far date cannot overflow the int.
  const double b = std::floor((jd - 0.5) / kPlanetBlockDays);
  if (b < 0 || b > 999) {
    error_ = "No planet coordinate file can cover the Julian date " + std::to_string(jd) + ".";
    return false;
  }
  int block = static_cast<int>(b);
  // The last day of a block may be served by it when the next block is absent.
  const PlanetCoordinateBlock* found = Find(block);
  // E.g. jd 2460000.5 starts block 246; without that file, block 245 serves it, whose LastJD is
  // that date and whose evaluation ends at x = 1.
  if (!found && jd == PlanetBlockStart(block)) found = Find(block - 1);
  // error_ holds the reason the last Find left.
  if (!found) return false;
  found->Heliocentric(jd, out);
  return true;
}

}  // namespace tarven
