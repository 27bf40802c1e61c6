#pragma once
// Angles and times folded into their range in constant time. Adding or subtracting a
// period one turn at a time takes as many steps as the value has turns (1e20 degrees
// never ends); these take the whole turns off at once with std::fmod, which is exact, and
// then step at most once or twice, so that every value the step-by-step fold handled
// exactly comes out the same. A NaN stays NaN and an infinite value outside the range
// becomes NaN: no number of turns brings it into range, and callers test the result with
// std::isfinite or let NaN fail their comparisons.
#include <cmath>

namespace tarven {

// `value` moved by whole periods into lo..hi as "while (v < lo) v += period; while (v > hi)
// v -= period;" moves it: a value below lo ends in [lo, lo + period), one above hi in
// (hi - period, hi], one within lo..hi stays as it is. The range must hold 0 and reach
// less than one period either side of it (-period < lo <= 0 <= hi < period); hi may be
// infinite for a fold from below only.
template <typename T>
T FoldInto(T value, T lo, T hi, T period) {
  if (value >= lo && value <= hi) return value;
  // NaN for NaN and infinite values; + 0 turns the -0 of a negative whole number of turns
  // into the +0 that stepping ends on.
  T v = std::fmod(value, period) + T(0);
  while (v < lo) v += period;
  while (v > hi) v -= period;
  return v;
}

// An east longitude in degrees folded into -180..+180 (both ends kept as they are).
template <typename T>
T FoldLongitude180(T degrees) {
  return FoldInto<T>(degrees, T(-180), T(180), T(360));
}

// A latitude in degrees carried over the pole it passed, as "while (|v| > 90) v = sign(v) x 180
// - v" carries it: 100 becomes 80, -100 becomes -80, 300 becomes -60.
template <typename T>
T ReflectLatitude(T degrees) {
  if (degrees >= T(-90) && degrees <= T(90)) return degrees;
  T v = std::fmod(degrees, T(360)) + T(0);  // two reflections are one turn
  while (std::fabs(v) > T(90)) v = (v > 0 ? T(180) : T(-180)) - v;
  return v;
}

}  // namespace tarven
