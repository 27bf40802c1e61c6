// The one check of an observer's site, for the boxes of the windows and the settings file.
#include "components/site_coordinates.h"

#include <gtest/gtest.h>

namespace tarven {
namespace {

TEST(SiteCoordinateFault, ANumberOfDegreesOnTheEarth) {
  using enum SiteCoordinate;
  struct {
    const char* text;
    SiteCoordinate which;
    bool blankAllowed;
    const char* fault;
  } cases[] = {
      {"149.1", Longitude, true, ""},
      {" -180 ", Longitude, true, ""},
      {"180", Longitude, false, ""},
      {"-35.3", Latitude, true, ""},
      {"90", Latitude, true, ""},
      {"", Longitude, true, ""},
      {"", Latitude, false, "is not a number"},
      {"210", Longitude, true, ""},  // 150 W, as a settings file may hold it
      {"360", Longitude, true, ""},
      {"360.01", Longitude, true, "lies outside -180 to 360"},
      {"-180.01", Longitude, true, "lies outside -180 to 360"},
      {"95", Latitude, true, "lies outside -90 to 90"},
      {"abc", Latitude, true, "is not a number"},
      {"12abc", Longitude, true, "is not a number"},  // the leading-number parser read 12
      {"nan", Longitude, true, "is not a number"},
      {"9e99", Latitude, true, "lies outside -90 to 90"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SiteCoordinateFault(c.text, c.which, c.blankAllowed), c.fault) << '"' << c.text << '"';
}

TEST(EastLongitude180, EastOf180IsTheSamePlaceWest) {
  EXPECT_EQ(EastLongitude180(210), -150);
  EXPECT_EQ(EastLongitude180(360), 0);
  EXPECT_EQ(EastLongitude180(180), 180);
  EXPECT_EQ(EastLongitude180(-180), -180);
  EXPECT_EQ(EastLongitude180(-75.5), -75.5);
}

}  // namespace
}  // namespace tarven
