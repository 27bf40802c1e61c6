// The display's moon offsets come from the satellite component.
#include "display/component_ephemerides.h"

#include <gtest/gtest.h>

#include "components/satellites.h"

namespace tarven {
namespace {

// MoonOffset must report a moon as known exactly when the satellite component computes it, and
// then return that component's dRA and dDec unchanged for the same date.
TEST(ComponentEphemerides, MoonOffsetsAreTheSatelliteComponents) {
  const ComponentEphemerides eph;
  const struct {
    int planet, moon;
    bool known;
  } kCases[] = {{6, 6, true},  {5, 3, true},   {9, 1, true},  {7, 8, false},
                {7, 0, false}, {6, 10, false}, {2, 1, false}, {11, 1, false}};
  for (const auto& c : kCases) {
    // Starting at 1 shows that MoonOffset writes zeros for an unknown moon rather than leaving the
    // outputs alone.
    float dra = 1, ddec = 1;
    EXPECT_EQ(eph.MoonOffset(2447711.5, c.planet, c.moon, dra, ddec), c.known) << c.planet << "/" << c.moon;
    SatellitePlace place;
    if (c.known) {
      ASSERT_TRUE(SatellitePosition(2447711.5, -1, c.planet, c.moon, place));
      EXPECT_EQ(dra, place.dRA);
      EXPECT_EQ(ddec, place.dDec);
      // A zero offset would also match an untouched zero, so a known moon must give a nonzero
      // value.
      EXPECT_NE(dra, 0.0f);
    } else {
      EXPECT_EQ(dra, 0.0f);
      EXPECT_EQ(ddec, 0.0f);
    }
  }
}

}  // namespace
}  // namespace tarven
