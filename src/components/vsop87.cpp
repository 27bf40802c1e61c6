#include "components/vsop87.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/record_file.h"

namespace tarven {

// The compact coefficient file, built into the program (see tools/vsop87_to_binary.py).
extern const unsigned char kVsop87B[];
extern const std::size_t kVsop87BSize;

namespace {

constexpr int kPlanets = 8, kVariables = 3, kPowers = 6;
constexpr double kTwoPi = 6.283185307179586476925287;
constexpr double kJ2000 = 2451545.0;

// One series: the terms A cos(B + C tau), ordered by decreasing |A|, stored by field so
// that the evaluation runs over plain arrays.
struct Series {
  std::vector<double> a, b, c;
};

struct Tables {
  bool ok = false;
  Series series[kPlanets][kVariables][kPowers];
  double meanDistance[kPlanets] = {};
  double vsopToEquatorial[3][3] = {};
};

const Tables& LoadTables() {
  static Tables tables;
  static std::once_flag once;
  std::call_once(once, [] {
    const unsigned char* p = kVsop87B;
    const std::size_t headerSize = 8 + 4 * kPlanets * kVariables * kPowers;
    if (kVsop87BSize < headerSize || std::memcmp(p, "VSOP87B", 8) != 0) return;
    std::size_t offset = headerSize;
    std::size_t total = 0;
    for (int i = 0; i < kPlanets * kVariables * kPowers; ++i)
      total += static_cast<uint32_t>(GetInt32LE(p + 8 + 4 * i));
    if (headerSize + total * 24 != kVsop87BSize) return;
    int index = 0;
    for (int planet = 0; planet < kPlanets; ++planet)
      for (int v = 0; v < kVariables; ++v)
        for (int power = 0; power < kPowers; ++power, ++index) {
          const auto n = static_cast<uint32_t>(GetInt32LE(p + 8 + 4 * index));
          Series& s = tables.series[planet][v][power];
          s.a.resize(n);
          s.b.resize(n);
          s.c.resize(n);
          for (uint32_t k = 0; k < n; ++k, offset += 24) {
            s.a[k] = GetDoubleLE(p + offset);
            s.b[k] = GetDoubleLE(p + offset + 8);
            s.c[k] = GetDoubleLE(p + offset + 16);
          }
        }
    for (int planet = 0; planet < kPlanets; ++planet) {
      const Series& r0 = tables.series[planet][2][0];
      tables.meanDistance[planet] = r0.a.empty() ? 1.0 : std::fabs(r0.a[0]);
    }
    // VSOP87 frame (dynamical ecliptic and equinox J2000) to the equator and equinox of
    // the FK5 at J2000, the rotation published with the theory (Bretagnon and Francou
    // 1988); the FK5 axes agree with those of the ICRS to some 0.02".
    const double vsopToFk5[3][3] = {{1.0, 0.000000440360, -0.000000190919},
                                    {-0.000000479966, 0.917482137087, -0.397776982902},
                                    {0.0, 0.397776982902, 0.917482137087}};
    std::memcpy(tables.vsopToEquatorial, vsopToFk5, sizeof vsopToFk5);
    tables.ok = true;
  });
  return tables;
}

// Replaces x by its cosine, for any argument the series produce (|x| below about 1e6),
// accurate to a few units of 1e-16, written with arithmetic only so that the compiler can
// run it on several terms at once. T is double or a vector of doubles; the vector is
// passed by reference, never by value, so no call depends on the vector unit's ABI.
template <typename T>
inline __attribute__((always_inline)) void CosInPlace(T& x) {
  const double kRound = 6755399441055744.0;  // 1.5 * 2^52: adding and subtracting rounds
  const double kTwoOverPi = 0.636619772367581343076;
  // pi/2 in three pieces (the first two with trailing zero bits), as in fdlibm.
  const double kPio2a = 1.57079632673412561417e+00;
  const double kPio2b = 6.07710050630396597660e-11;
  const double kPio2c = 2.02226624871116645580e-21;
  T k = (x * kTwoOverPi + kRound) - kRound;  // nearest multiple of pi/2
  T r = ((x - k * kPio2a) - k * kPio2b) - k * kPio2c;
  // Quadrant q in {-2, -1, 0, 1}: q = k - 4 * round(k / 4).
  T m = (k * 0.25 + kRound) - kRound;
  T q = k - m * 4.0;
  T q2 = q * q;
  // cos(q pi/2) and sin(q pi/2), exact for those four values.
  T cq = (6.0 - 7.0 * q2 + q2 * q2) * (1.0 / 6.0);
  T sq = q * (4.0 - q2) * (1.0 / 3.0);
  T z = r * r;
  T s = r * (1.0 + z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880 +
        z * (-1.0 / 39916800 + z * (1.0 / 6227020800.0 + z * (-1.0 / 1307674368000.0))))))));
  T c = 1.0 + z * (-0.5 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 +
        z * (-1.0 / 3628800 + z * (1.0 / 479001600.0 + z * (-1.0 / 87178291200.0 +
        z * (1.0 / 20922789888000.0))))))));
  x = c * cq - s * sq;
}

typedef double Vec8 __attribute__((vector_size(64)));

// Sum of A cos(B + C tau) over the first n terms (built for the wider vector units too;
// the processor's own kind is chosen when the program starts). Not under ThreadSanitizer:
// the choice is made as the program is loaded, before the sanitizer's runtime starts, and
// the sanitizer's call at the start of the choosing function then kills the program.
#if defined(__SANITIZE_THREAD__)
#define TARVEN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TARVEN_THREAD_SANITIZER 1
#endif
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(TARVEN_THREAD_SANITIZER)
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#endif
double SumTerms(const Series& s, std::size_t n, double tau) {
  const double* a = s.a.data();
  const double* b = s.b.data();
  const double* c = s.c.data();
  Vec8 acc = {0, 0, 0, 0, 0, 0, 0, 0};
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    Vec8 va, vb, vc;
    std::memcpy(&va, a + i, sizeof va);
    std::memcpy(&vb, b + i, sizeof vb);
    std::memcpy(&vc, c + i, sizeof vc);
    Vec8 angle = vb + vc * tau;
    CosInPlace(angle);
    acc += va * angle;
  }
  double sum = ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]));
  for (; i < n; ++i) {
    double angle = b[i] + c[i] * tau;
    CosInPlace(angle);
    sum += a[i] * angle;
  }
  return sum;
}

// Number of leading terms of `s` whose amplitude reaches `minimum`.
std::size_t TermsAbove(const Series& s, double minimum) {
  if (minimum <= 0) return s.a.size();
  auto it = std::partition_point(s.a.begin(), s.a.end(),
                                 [&](double a) { return std::fabs(a) >= minimum; });
  return static_cast<std::size_t>(it - s.a.begin());
}

bool Finite(double x) { return std::isfinite(x); }

// Dates the series are evaluated for at all: 20,000 years either side of J2000 (far
// beyond any use; the evaluation of the cosines needs bounded arguments).
bool InDomain(double jd) { return Finite(jd) && std::fabs(jd - kJ2000) <= 20000 * 365.25; }

// Meeus, Astronomical Algorithms (2nd ed.), table 37.A: multiples of J, S, P and the
// sine and cosine coefficients of longitude, latitude (degrees) and radius vector (AU).
struct PlutoTerm {
  signed char i, j, k;
  double lA, lB, bA, bB, rA, rB;
};
constexpr PlutoTerm kPlutoTerms[] = {
    {0, 0, 1, -19.799805, 19.850055, -5.452852, -14.974862, 6.6865439, 6.8951812},
    {0, 0, 2, 0.897144, -4.954829, 3.527812, 1.67279, -1.1827535, -0.0332538},
    {0, 0, 3, 0.611149, 1.211027, -1.050748, 0.327647, 0.1593179, -0.143889},
    {0, 0, 4, -0.341243, -0.189585, 0.17869, -0.292153, -0.0018444, 0.048322},
    {0, 0, 5, 0.129287, -0.034992, 0.01865, 0.10034, -0.0065977, -0.0085431},
    {0, 0, 6, -0.038164, 0.030893, -0.030697, -0.025823, 0.0031174, -0.0006032},
    {0, 1, -1, 0.020442, -0.009987, 0.004878, 0.011248, -0.0005794, 0.0022161},
    {0, 1, 0, -0.004063, -0.005071, 0.000226, -0.000064, 0.0004601, 0.0004032},
    {0, 1, 1, -0.006016, -0.003336, 0.00203, -0.000836, -0.0001729, 0.0000234},
    {0, 1, 2, -0.003956, 0.003039, 0.000069, -0.000604, -0.0000415, 0.0000702},
    {0, 1, 3, -0.000667, 0.003572, -0.000247, -0.000567, 0.0000239, 0.0000723},
    {0, 2, -2, 0.001276, 0.000501, -0.000057, 0.000001, 0.0000067, -0.0000067},
    {0, 2, -1, 0.001152, -0.000917, -0.000122, 0.000175, 0.0001034, -0.0000451},
    {0, 2, 0, 0.00063, -0.001277, -0.000049, -0.000164, -0.0000129, 0.0000504},
    {1, -1, 0, 0.002571, -0.000459, -0.000197, 0.000199, 0.000048, -0.0000231},
    {1, -1, 1, 0.000899, -0.001449, -0.000025, 0.000217, 0.0000002, -0.0000441},
    {1, 0, -3, -0.001016, 0.001043, 0.000589, -0.000248, -0.0003359, 0.0000265},
    {1, 0, -2, -0.002343, -0.001012, -0.000269, 0.000711, 0.0007856, -0.0007832},
    {1, 0, -1, 0.007042, 0.000788, 0.000185, 0.000193, 0.0000036, 0.0045763},
    {1, 0, 0, 0.001199, -0.000338, 0.000315, 0.000807, 0.0008663, 0.0008547},
    {1, 0, 1, 0.000418, -0.000067, -0.00013, -0.000043, -0.0000809, -0.0000769},
    {1, 0, 2, 0.00012, -0.000274, 0.000005, 0.000003, 0.0000263, -0.0000144},
    {1, 0, 3, -0.00006, -0.000159, 0.000002, 0.000017, -0.0000126, 0.0000032},
    {1, 0, 4, -0.000082, -0.000029, 0.000002, 0.000005, -0.0000035, -0.0000016},
    {1, 1, -3, -0.000036, -0.000029, 0.000002, 0.000003, -0.0000019, -0.0000004},
    {1, 1, -2, -0.00004, 0.000007, 0.000003, 0.000001, -0.0000015, 0.0000008},
    {1, 1, -1, -0.000014, 0.000022, 0.000002, -0.000001, -0.0000004, 0.0000012},
    {1, 1, 0, 0.000004, 0.000013, 0.000001, -0.000001, 0.0000005, 0.0000006},
    {1, 1, 1, 0.000005, 0.000002, 0, -0.000001, 0.0000003, 0.0000001},
    {1, 1, 3, -0.000001, 0, 0, 0, 0.0000006, -0.0000002},
    {2, 0, -6, 0.000002, 0, 0, -0.000002, 0.0000002, 0.0000002},
    {2, 0, -5, -0.000004, 0.000005, 0.000002, 0.000002, -0.0000002, -0.0000002},
    {2, 0, -4, 0.000004, -0.000007, -0.000007, 0, 0.0000014, 0.0000013},
    {2, 0, -3, 0.000014, 0.000024, 0.00001, -0.000008, -0.0000063, 0.0000013},
    {2, 0, -2, -0.000049, -0.000034, -0.000003, 0.00002, 0.0000136, -0.0000236},
    {2, 0, -1, 0.000163, -0.000048, 0.000006, 0.000005, 0.0000273, 0.0001065},
    {2, 0, 0, 0.000009, -0.000024, 0.000014, 0.000017, 0.0000251, 0.0000149},
    {2, 0, 1, -0.000004, 0.000001, -0.000002, 0, -0.0000025, -0.0000009},
    {2, 0, 2, -0.000003, 0.000001, 0, 0, 0.0000009, -0.0000002},
    {2, 0, 3, 0.000001, 0.000003, 0, 0, -0.0000008, 0.0000007},
    {3, 0, -2, -0.000003, -0.000001, 0, 0.000001, 0.0000002, -0.000001},
    {3, 0, -1, 0.000005, -0.000003, 0, 0, 0.0000019, 0.0000035},
    {3, 0, 0, 0, 0, 0.000001, 0, 0.000001, 0.0000003},
};

}  // namespace

bool Vsop87Spherical(int planet, double jdTT, double truncation, double lbr[3]) {
  lbr[0] = lbr[1] = lbr[2] = 0;
  const Tables& t = LoadTables();
  if (!t.ok || planet < 1 || planet > kPlanets || !InDomain(jdTT)) return false;
  if (!(truncation >= 0)) truncation = 0;  // NaN or negative: every term
  const double tau = (jdTT - kJ2000) / 365250.0;
  const double absTau = std::fabs(tau);
  for (int v = 0; v < kVariables; ++v) {
    const double scale = v == 2 ? t.meanDistance[planet - 1] : 1.0;
    double value = 0, tauPower = 1, absTauPower = 1;
    for (int power = 0; power < kPowers; ++power) {
      const Series& s = t.series[planet - 1][v][power];
      if (!s.a.empty() && (power == 0 || absTauPower > 0)) {
        const double minimum = truncation > 0 ? truncation * scale / absTauPower : 0.0;
        value += tauPower * SumTerms(s, TermsAbove(s, minimum), tau);
      }
      tauPower *= tau;
      absTauPower *= absTau;
    }
    lbr[v] = value;
  }
  lbr[0] = std::fmod(lbr[0], kTwoPi);
  if (lbr[0] < 0) lbr[0] += kTwoPi;
  return true;
}

bool PlutoSpherical(double jdTT, double lbr[3]) {
  lbr[0] = lbr[1] = lbr[2] = 0;
  if (!InDomain(jdTT)) return false;
  const double T = (jdTT - kJ2000) / 36525.0;
  const double d2r = ERFA_DD2R;
  const double J = (34.35 + 3034.9057 * T) * d2r;
  const double S = (50.08 + 1222.1138 * T) * d2r;
  const double P = (238.96 + 144.96 * T) * d2r;
  double l = 0, b = 0, r = 0;
  for (const PlutoTerm& term : kPlutoTerms) {
    const double alpha = term.i * J + term.j * S + term.k * P;
    const double sa = std::sin(alpha), ca = std::cos(alpha);
    l += term.lA * sa + term.lB * ca;
    b += term.bA * sa + term.bB * ca;
    r += term.rA * sa + term.rB * ca;
  }
  lbr[0] = eraAnp((l + 238.958116 + 144.96 * T) * d2r);
  lbr[1] = (b - 3.908239) * d2r;
  lbr[2] = r + 40.7241346;
  return true;
}

namespace {
// Obliquity of the ecliptic at J2000 (IAU 1976, 84381.448"), the one that defines the
// ecliptic of orbital elements referred to J2000.
const double kCosEps = std::cos(84381.448 * ERFA_DAS2R);
const double kSinEps = std::sin(84381.448 * ERFA_DAS2R);
}  // namespace

void EclipticJ2000ToEquatorial(const double ecl[3], double equ[3]) {
  const double x = ecl[0], y = ecl[1], z = ecl[2];
  equ[0] = x;
  equ[1] = y * kCosEps - z * kSinEps;
  equ[2] = y * kSinEps + z * kCosEps;
}

void EquatorialToEclipticJ2000(const double equ[3], double ecl[3]) {
  const double x = equ[0], y = equ[1], z = equ[2];
  ecl[0] = x;
  ecl[1] = y * kCosEps + z * kSinEps;
  ecl[2] = -y * kSinEps + z * kCosEps;
}

bool HeliocentricJ2000(int body, double jdTT, double truncation, double xyz[3]) {
  xyz[0] = xyz[1] = xyz[2] = 0;
  double lbr[3];
  const bool pluto = body == 9;
  if (!(pluto ? PlutoSpherical(jdTT, lbr) : Vsop87Spherical(body, jdTT, truncation, lbr)))
    return false;
  const double cb = std::cos(lbr[1]);
  const double ecl[3] = {lbr[2] * cb * std::cos(lbr[0]), lbr[2] * cb * std::sin(lbr[0]),
                         lbr[2] * std::sin(lbr[1])};
  if (pluto) {
    EclipticJ2000ToEquatorial(ecl, xyz);
  } else {
    const auto& m = LoadTables().vsopToEquatorial;
    for (int i = 0; i < 3; ++i) xyz[i] = m[i][0] * ecl[0] + m[i][1] * ecl[1] + m[i][2] * ecl[2];
  }
  return true;
}

bool PlanetTheoryValid(int body, double jdTT) {
  if (!Finite(jdTT)) return false;
  const double years = std::fabs(jdTT - kJ2000) / 365.25;
  switch (body) {
    case 1: case 2: case 3: case 4: return years <= 2000;
    case 5: case 6: return years <= 1000;
    case 7: case 8: return years <= 3000;
    case 9: return jdTT >= 2409177.5 && jdTT < 2488069.5;  // 1885 Jan 1 to 2100 Jan 1
    default: return false;
  }
}

}  // namespace tarven
