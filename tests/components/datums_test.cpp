// Datum shifts: the Molodensky formulas against the worked example of the IOGP geomatics
// guidance (EPSG method 9604), the built-in datums against the exact transformation
// through geocentric coordinates (ERFA), and published shifts of well-known places.
#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/settings.h"
#include "components/datums.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

constexpr double kArcsecPerRadian = 206264.80624709636;
constexpr double kDegreesPerRadian = 57.2957795130825;

double Rad(double degrees) { return degrees / kDegreesPerRadian; }
double Dms(double d, double m, double s) { return d + m / 60 + s / 3600; }

TEST(MolodenskyShift, IogpWorkedExample) {
  // WGS 84 to ED50: 53 48 33.820 N, 2 07 46.380 E, 73.000 m with tX, tY, tZ = 84.87,
  // 96.49, 116.95 m gives 53 48 36.565 N, 2 07 51.477 E, 28.02 m.
  Ellipsoid wgs84{6378137.0, 1 / 298.2572236};
  Ellipsoid international{6378388.0, 1 / 297.0};
  double dLon = 0, dLat = 0, dH = 0;
  MolodenskyShift(Rad(Dms(2, 7, 46.380)), Rad(Dms(53, 48, 33.820)), 73.0, wgs84, international, 84.87, 96.49,
                  116.95, dLon, dLat, dH);
  EXPECT_NEAR(dLat * kArcsecPerRadian, 36.565 - 33.820, 0.002);
  EXPECT_NEAR(dLon * kArcsecPerRadian, 51.477 - 46.380, 0.002);
  EXPECT_NEAR(dH, 28.02 - 73.0, 0.02);
}

// The exact shift: geodetic on the datum's ellipsoid -> geocentric, moved by the datum's
// translation -> geodetic on WGS84.
void ExactShift(const GeodeticDatum& d, double lon, double lat, double& dLon, double& dLat) {
  double xyz[3];
  ASSERT_EQ(eraGd2gce(d.ellipsoid.a, d.ellipsoid.f, lon, lat, 0.0, xyz), 0);
  xyz[0] += d.dX;
  xyz[1] += d.dY;
  xyz[2] += d.dZ;
  double a = 0, f = 0, lon2 = 0, lat2 = 0, h2 = 0;
  eraEform(ERFA_WGS84, &a, &f);
  ASSERT_EQ(eraGc2gde(a, f, xyz, &lon2, &lat2, &h2), 0);
  dLon = std::remainder(lon2 - lon, 2 * M_PI) * kArcsecPerRadian;
  dLat = (lat2 - lat) * kArcsecPerRadian;
}

TEST(DatumToWGS84, AgreesWithTheExactGeocentricShiftForEveryDatum) {
  const auto& datums = BuiltInDatums();
  ASSERT_GE(datums.size(), 4u);  // the settings list needs keys 0 to 4
  const double sites[][2] = {{-100, 40}, {10, 50}, {139.7, 35.7}, {-2, 53}, {150, -33}, {-60, -20},
                             {30, -26}, {175, -41}, {-157.8, 21.3}, {-8, 53.3}, {37.6, 55.8}};
  for (size_t i = 0; i < datums.size(); ++i) {
    for (const auto& s : sites) {
      float dLon = 0, dLat = 0;
      ASSERT_TRUE(DatumToWGS84(static_cast<int>(i), Rad(s[0]), Rad(s[1]), dLon, dLat));
      double exLon = 0, exLat = 0;
      ExactShift(datums[i], Rad(s[0]), Rad(s[1]), exLon, exLat);
      // The Molodensky formulas are good to well under a metre (0.03").
      EXPECT_NEAR(dLon, exLon, 0.03) << datums[i].name << " at " << s[0] << "," << s[1];
      EXPECT_NEAR(dLat, exLat, 0.03) << datums[i].name << " at " << s[0] << "," << s[1];
    }
  }
}

TEST(DatumToWGS84, PublishedShiftsOfKnownPlaces) {
  float dLon = 0, dLat = 0;
  // Tokyo datum in Tokyo: the Geospatial Information Authority of Japan's approximate
  // conversion gives +11.62" in latitude and -11.54" in longitude at 35.6586 N, 139.7454 E.
  ASSERT_TRUE(DatumToWGS84(2, Rad(139.7454), Rad(35.6586), dLon, dLat));
  EXPECT_NEAR(dLat, 11.62, 0.5);
  EXPECT_NEAR(dLon, -11.54, 0.5);
  // OSGB36 at Greenwich (Airy's transit circle, longitude 0 on OSGB36): on WGS84 the
  // meridian lies 5.3" (102 m) to the west.
  ASSERT_TRUE(DatumToWGS84(3, 0.0, Rad(Dms(51, 28, 40)), dLon, dLat));
  EXPECT_NEAR(dLon, -5.3, 0.5);
}

TEST(DatumToWGS84, WGS84AndUnknownDatumsGiveNoShift) {
  float dLon = 99, dLat = 99;
  EXPECT_TRUE(DatumToWGS84(-1, Rad(10), Rad(50), dLon, dLat));
  EXPECT_EQ(dLon, 0.0f);
  EXPECT_EQ(dLat, 0.0f);
  dLon = dLat = 99;
  EXPECT_FALSE(DatumToWGS84(static_cast<int>(BuiltInDatums().size()), Rad(10), Rad(50), dLon, dLat));
  EXPECT_EQ(dLon, 0.0f);
  EXPECT_EQ(dLat, 0.0f);
  EXPECT_FALSE(DatumToWGS84(-2, Rad(10), Rad(50), dLon, dLat));
}

TEST(DatumToWGS84, SettingsListNamesTheBuiltInDatumsInOrder) {
  // The conversion window lists section "Datums" of the settings file and passes the list
  // position - 1: key 0 is WGS84 (datum -1), key k + 1 names datum k.
  testing::TempProgramFolder folder;
  folder.CopyFromSample("tarven.ini");
  EXPECT_EQ(GetINIValue("Datums", 0), "WGS84");
  const auto& datums = BuiltInDatums();
  for (size_t k = 0; k < datums.size(); ++k)
    EXPECT_EQ(GetINIValue("Datums", static_cast<int>(k + 1)), datums[k].name) << k;
  EXPECT_EQ(GetINIValue("Datums", static_cast<int>(datums.size() + 1)), "");
}

}  // namespace
}  // namespace tarven
