// Folding angles into range in constant time: the same results as stepping one turn at a
// time for every value stepping handles, and an answer at once for values it never
// finishes with (1e20 degrees, infinity).
#include "common/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tarven {
namespace {

// The step-by-step folds the helpers replace.
template <typename T>
T SteppedLongitude(T v) {
  while (v < -180) v += 360;
  while (v > 180) v -= 360;
  return v;
}
template <typename T>
T SteppedFromBelow(T v) {
  while (v < 0) v += 360;
  return v;
}
template <typename T>
T SteppedLatitude(T v) {
  while (std::fabs(v) > 90) v = (v > 0 ? T(180) : T(-180)) - v;
  return v;
}

// Values a fold meets in use: every tenth of a degree over six turns either way, the
// whole turns and the ends of the ranges, and values a hair either side of them.
template <typename T>
std::vector<T> NormalValues() {
  std::vector<T> out;
  for (int i = -21600; i <= 21600; ++i) out.push_back(static_cast<T>(i) / T(10));
  for (int k = -6; k <= 6; ++k)
    for (T edge : {T(0), T(90), T(180), T(270)}) {
      const T v = static_cast<T>(360 * k) + edge;
      out.push_back(v);
      out.push_back(std::nextafter(v, T(1e9)));
      out.push_back(std::nextafter(v, T(-1e9)));
    }
  for (T v : {T(123.456789), T(-0.0), T(1e-20), T(-1e-20), T(359.99999), T(-359.99999), T(725.3), T(-1000.3)})
    out.push_back(v);
  return out;
}

template <typename T>
void ExpectSameAsStepping() {
  for (T v : NormalValues<T>()) {
    // Bit for bit, the sign of a zero included.
    const T lon = FoldLongitude180(v), lonStepped = SteppedLongitude(v);
    EXPECT_TRUE(lon == lonStepped && std::signbit(lon) == std::signbit(lonStepped)) << v << ": " << lon;
    const T up = FoldInto(v, T(0), std::numeric_limits<T>::infinity(), T(360)), upStepped = SteppedFromBelow(v);
    EXPECT_TRUE(up == upStepped && std::signbit(up) == std::signbit(upStepped)) << v << ": " << up;
    const T lat = ReflectLatitude(v), latStepped = SteppedLatitude(v);
    EXPECT_TRUE(lat == latStepped && std::signbit(lat) == std::signbit(latStepped)) << v << ": " << lat;
  }
}

TEST(Angles, FoldsGiveWhatSteppingGaveForEveryNormalValue) {
  ExpectSameAsStepping<double>();
  ExpectSameAsStepping<float>();
}

TEST(Angles, WorkedValues) {
  struct {
    double value, longitude, latitude;
  } cases[] = {
      {190, -170, -10}, {-190, 170, 10}, {540, 180, 0}, {-540, -180, 0}, {100, 100, 80},
      {-100, -100, -80}, {300, -60, -60}, {725.5, 5.5, 5.5}, {180, 180, 0}, {-180, -180, 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(FoldLongitude180(c.value), c.longitude) << c.value;
    EXPECT_DOUBLE_EQ(ReflectLatitude(c.value), c.latitude) << c.value;
  }
}

TEST(Angles, HugeValuesComeIntoRangeAndNonNumbersStayNaN) {
  // Values whose turns stepping would count one by one for seconds, hours or for ever
  // (1e20 has no neighbour closer than 360, so stepping never moves it at all).
  for (double v : {1e9, -1e11, 1e20, -1e20, 1e97, 1.7e308}) {
    const double lon = FoldLongitude180(v);
    EXPECT_TRUE(lon >= -180 && lon <= 180) << v << ": " << lon;
    EXPECT_DOUBLE_EQ(lon, SteppedLongitude(std::fmod(v, 360.0))) << v;  // the whole turns off exactly
    const double lat = ReflectLatitude(v);
    EXPECT_TRUE(lat >= -90 && lat <= 90) << v << ": " << lat;
    const float f = FoldLongitude180(static_cast<float>(v));
    EXPECT_TRUE(std::isinf(static_cast<float>(v)) ? std::isnan(f) : f >= -180 && f <= 180) << v << ": " << f;
  }
  for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_TRUE(std::isnan(FoldLongitude180(v))) << v;
    EXPECT_TRUE(std::isnan(ReflectLatitude(v))) << v;
    EXPECT_TRUE(std::isnan(FoldLongitude180(static_cast<float>(v)))) << v;
    // A range open upwards takes +infinity in, as stepping from below leaves it.
    const double up = FoldInto(v, 0.0, HUGE_VAL, 360.0);
    EXPECT_TRUE(v == HUGE_VAL ? up == HUGE_VAL : std::isnan(up)) << v;
  }
}

}  // namespace
}  // namespace tarven
