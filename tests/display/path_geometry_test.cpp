// The fundamental plane (against ERFA's ellipsoid), the exact inverse pair
// SiteToFundamentalPlane / CentreLinePoint, and the edge cases of the path routines.
#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>

#include "components/fundamental_plane.h"
#include "display/path_geometry.h"

namespace tarven {
namespace {

constexpr double kD2R = M_PI / 180;

// Ground distance in metres between two geodetic places (a sphere of the equatorial
// radius is plenty for distances of a metre).
double GroundMetres(double lat1, double lon1, double lat2, double lon2) {
  const double a = std::sin((lat2 - lat1) * kD2R / 2), b = std::sin((lon2 - lon1) * kD2R / 2);
  const double h = a * a + std::cos(lat1 * kD2R) * std::cos(lat2 * kD2R) * b * b;
  return 2 * 6378137.0 * std::asin(std::min(1.0, std::sqrt(h)));
}

TEST(FundamentalPlane, SiteMatchesTheEllipsoidOfErfa) {
  // The site vector of eraGd2gc (WGS84, axis ratio 1 - 1/298.257223563 = 0.99664719, 2e-7
  // from the 0.996647 of the path geometry: 1.3 m at most)
  // turned into the star frame, in equatorial radii.
  for (double dec : {-75.0, -20.0, 0.0, 33.3, 89.0})
    for (double lat : {-89.9, -45.0, 0.0, 12.5, 60.0, 90.0})
      for (double lon : {-170.0, -30.0, 0.0, 95.0}) {
        const double sub = 40.0;
        double xyz[3];
        eraGd2gc(1, lon * kD2R, lat * kD2R, 0, xyz);
        for (double& v : xyz) v /= 6378137.0;
        const double h = (lon - sub) * kD2R, d = dec * kD2R;
        // Components along the star's east, north and the star, with the site's own
        // longitude turned to its hour angle.
        const double rxy = std::hypot(xyz[0], xyz[1]), z = xyz[2];
        const double ex = rxy * std::sin(h);
        const double ny = z * std::cos(d) - rxy * std::cos(h) * std::sin(d);
        const double zz = z * std::sin(d) + rxy * std::cos(h) * std::cos(d);
        double x, y, zeta;
        SiteToFundamentalPlane(sub, dec, lon, lat, x, y, zeta);
        EXPECT_NEAR(x, ex, 3e-7) << lat << " " << lon << " " << dec;
        EXPECT_NEAR(y, ny, 3e-7) << lat << " " << lon << " " << dec;
        EXPECT_NEAR(zeta, zz, 3e-7) << lat << " " << lon << " " << dec;
      }
}

TEST(FundamentalPlane, CentreLinePointInvertsTheSiteOverTheVisibleHemisphere) {
  // Every site that sees the star (its geodetic altitude above 0, down to a hundredth of
  // a degree), at several moments of a moving axis: the site mapped to the plane with
  // that moment's sub-star longitude is the axis position, and CentreLinePoint gives the
  // site back.
  double worst = 0;
  int sites = 0;
  for (double dec : {-89.5, -52.0, -10.0, 0.0, 23.44, 67.0, 89.9}) {
    for (double T : {0.0, 1.37, -2.6}) {
      ShadowAxis axis;
      axis.X1 = 0.61;
      axis.Y1 = -0.17;
      axis.X2 = 0.0013;
      axis.Y2 = -0.0021;
      axis.starDecOfDate = dec * kD2R;
      axis.subStarLongitude = 123.4;
      const double sub = SubStarLongitudeAt(axis, T);
      for (double lat = -89.75; lat <= 89.75; lat += 2.5) {
        for (double lon = -179.5; lon <= 180; lon += 5) {
          const double h = (lon - sub) * kD2R, p = lat * kD2R, d = dec * kD2R;
          const double sinAlt = std::sin(p) * std::sin(d) + std::cos(p) * std::cos(d) * std::cos(h);
          if (sinAlt < std::sin(0.01 * kD2R)) continue;
          double x, y, z;
          SiteToFundamentalPlane(sub, dec, lon, lat, x, y, z);
          axis.X0 = x - axis.X1 * T - axis.X2 * T * T;
          axis.Y0 = y - axis.Y1 * T - axis.Y2 * T * T;
          double backLat = 999, backLon = 999;
          ASSERT_TRUE(CentreLinePoint(axis, T, backLat, backLon)) << lat << " " << lon << " " << dec;
          const double m = GroundMetres(lat, lon, backLat, backLon);
          worst = std::max(worst, m);
          EXPECT_LT(m, 1.0) << "site " << lat << " " << lon << " dec " << dec << " T " << T << " back " << backLat
                            << " " << backLon;
          ++sites;
        }
      }
    }
  }
  std::printf("  round trip over %d sites: worst %.2e m\n", sites, worst);
  EXPECT_GT(sites, 10000);
}

TEST(FundamentalPlane, AxisOffTheEarthLeavesThePlaceAlone) {
  ShadowAxis axis;
  axis.X0 = 0.8;
  axis.Y0 = 0.7;
  axis.starDecOfDate = 0.3;
  double lat = 12, lon = 34;
  EXPECT_FALSE(CentreLinePoint(axis, 0, lat, lon));
  EXPECT_EQ(lat, 12);
  EXPECT_EQ(lon, 34);
  // The straight-down point: the sub-star point itself, at the star's geodetic latitude.
  axis.X0 = axis.Y0 = 0;
  axis.starDecOfDate = 0;
  axis.subStarLongitude = 190;
  ASSERT_TRUE(CentreLinePoint(axis, 0, lat, lon));
  EXPECT_NEAR(lat, 0, 1e-12);
  EXPECT_NEAR(lon, -170, 1e-12);  // folded into -180..+180
}

TEST(FundamentalPlane, CentreLinePointFoldsAnyNumberOfTurnsAtOnce) {
  // The straight-down point of a sub-star longitude of many turns is that longitude's
  // remainder of a turn; one that is not finite gives no point.
  ShadowAxis axis;
  axis.starDecOfDate = 0;
  struct {
    double subStar, longitude;
  } cases[] = {{720e6 + 190, -170}, {-1e11, std::fmod(-1e11, 360.0) + 360}, {1e20, std::fmod(1e20, 360.0) - 360},
               {1.5e308, std::fmod(1.5e308, 360.0) - 360}};
  for (const auto& c : cases) {
    axis.subStarLongitude = c.subStar;
    double lat = 12, lon = 34;
    ASSERT_TRUE(CentreLinePoint(axis, 0, lat, lon)) << c.subStar;
    EXPECT_NEAR(lat, 0, 1e-12);
    EXPECT_NEAR(lon, c.longitude, 1e-9) << c.subStar;
  }
  for (double beyond : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
    axis.subStarLongitude = beyond;
    double lat = 12, lon = 34;
    EXPECT_FALSE(CentreLinePoint(axis, 0, lat, lon)) << beyond;
    EXPECT_EQ(lat, 12);
    EXPECT_EQ(lon, 34);
  }
}

// An event for the path routines: a shadow moving east across mid-southern latitudes.
CurrentEvent Event() {
  CurrentEvent ev;
  ev.T0 = 3.5f;
  ev.X0 = 0.1f;
  ev.Y0 = -0.3f;
  ev.X1 = 0.5f;
  ev.Y1 = 0.05f;
  ev.X2 = 0.0001f;
  ev.Y2 = -0.0002f;
  ev.StarDecOfDate = 20 * kD2R;
  ev.StarDecDeg = 20;
  ev.SubStarLongitude = 40;
  ev.SubSolarLongitude = -150;  // night over the path
  ev.SunDec = -6;
  ev.PathProjection = 0.95f;
  ev.StarID = "TYC 1-2-3";
  ev.ObjectLabel = "   123 Brunhild      ";
  ev.EventDateText = "2024 Mar 05 ";
  return ev;
}

TEST(PathGeometry, LineAtALongitudeHasItsColumns) {
  CurrentEvent ev = Event();
  bool found = false;
  float centre = -99;
  std::string line;
  PathAtLongitude(ev, 40, 0, 0.05f, 2, found, centre, line, false, false);
  ASSERT_TRUE(found);
  ASSERT_EQ(line.size(), 95u);
  EXPECT_EQ(line.substr(0, 10), "  40 00 00");
  EXPECT_EQ(line.substr(10, 3), "   ");
  EXPECT_NE(centre, -99);
  // Fields of the limits: -half width, +half width, then the error limits twice as far.
  const float limits[4] = {static_cast<float>(std::atof(line.substr(53, 3).c_str())),
                           static_cast<float>(std::atof(line.substr(64, 3).c_str())),
                           static_cast<float>(std::atof(line.substr(75, 3).c_str())),
                           static_cast<float>(std::atof(line.substr(86, 3).c_str()))};
  EXPECT_NE(line.substr(53, 9), " .. .. ..");
  EXPECT_LT(limits[2], limits[0] + 1e-3);  // the error limit lies beyond the path limit on its side
  EXPECT_GT(limits[3], limits[1] - 1e-3);
  for (size_t c : {51u, 62u, 73u, 84u}) EXPECT_EQ(line.substr(c, 2), "  ") << c;

  // Centre only: the limit fields are empty texts.
  std::string only;
  PathAtLongitude(ev, 40, 0, 0.05f, 2, found, centre, only, true, false);
  EXPECT_EQ(only.size(), 59u);
  EXPECT_EQ(only.substr(0, 51), line.substr(0, 51));
}

TEST(PathGeometry, ALongitudeThePathMissesLeavesPlaceholders) {
  CurrentEvent ev = Event();
  bool found = true;
  float centre = 7.5f;
  std::string line;
  PathAtLongitude(ev, 40 + 180, 0, 0.05f, 1, found, centre, line, false, false);
  EXPECT_FALSE(found);
  EXPECT_EQ(centre, 7.5f);
  EXPECT_EQ(line, "-140 00 00" + std::string("   ") + " .. .. .." + "   " + ".. .. .." + "    ..    ..    .." +
                      "   .. .. ..   .. .. ..   .. .. ..   .. .. ..");
}

TEST(PathGeometry, LongitudesAreFoldedInTheLine) {
  CurrentEvent ev = Event();
  bool found;
  float centre = 0;
  std::string line;
  struct {
    float lon;
    const char* text;
  } cases[] = {{190, "-170 00 00"}, {-200, " 160 00 00"}, {-180, "-180 00 00"}, {180, " 180 00 00"}};
  for (auto c : cases) {
    PathAtLongitude(ev, c.lon, 0, 0, 1, found, centre, line, true, false);
    EXPECT_EQ(line.substr(0, 10), c.text) << c.lon;
  }
}

TEST(PathGeometry, LatitudeGuessAtAPoleStartsJustOffIt) {
  // A path far north: the guess of exactly 90 degrees must find the same centre as 60.
  CurrentEvent ev = Event();
  ev.StarDecOfDate = 50 * kD2R;
  ev.Y0 = 0.5f;
  bool f1 = false, f2 = false;
  float c1 = 0, c2 = 0;
  std::string line;
  PathAtLongitude(ev, 40, 60, 0, 1, f1, c1, line, true, false);
  PathAtLongitude(ev, 40, 90, 0, 1, f2, c2, line, true, false);
  ASSERT_TRUE(f1);
  ASSERT_TRUE(f2);
  EXPECT_NEAR(c1, c2, 1e-3);
  PathAtLongitude(ev, 40, -90, 0, 1, f2, c2, line, true, false);
  ASSERT_TRUE(f2);
  EXPECT_NEAR(c1, c2, 1e-3);
}

TEST(PathGeometry, SunUpSolutionsAreDroppedWhenAsked) {
  CurrentEvent ev = Event();
  ev.SubSolarLongitude = 40;  // the Sun high over the path
  ev.SunDec = 10;
  bool found = false;
  float centre = 0;
  std::string line;
  PathAtLongitude(ev, 40, 0, 0, 1, found, centre, line, true, false);
  EXPECT_TRUE(found);
  EXPECT_GT(std::atoi(line.substr(45, 6).c_str()), 40);  // the Sun's altitude column
  PathAtLongitude(ev, 40, 0, 0, 1, found, centre, line, true, true);
  EXPECT_FALSE(found);
}

TEST(PathGeometry, LatitudeLineSolvesLongitudes) {
  CurrentEvent ev = Event();
  // Where the centre crosses latitude L at some longitude, the latitude line started near
  // that longitude gives it back (the curved centre line may cross L twice).
  bool found = false;
  float centreLat = 0;
  std::string line;
  PathAtLongitude(ev, 55, 0, 0.03f, 1, found, centreLat, line, true, false);
  ASSERT_TRUE(found);
  bool centreFound = false;
  float centreLon = 0;
  std::string latLine;
  PathAtLatitude(ev, centreLat, 53, 0.03f, 1, found, centreLon, centreFound, latLine, false, false);
  ASSERT_TRUE(centreFound);
  EXPECT_NEAR(centreLon, 55, 2e-3);
  ASSERT_EQ(latLine.size(), 95u);
  EXPECT_EQ(latLine.substr(13, 9), line.substr(13, 9));
  for (size_t c : {51u, 62u, 73u, 84u}) EXPECT_EQ(latLine[c], ' ') << c;
  // A latitude the path never reaches.
  PathAtLatitude(ev, 80, 40, 0.03f, 1, found, centreLon, centreFound, latLine, false, false);
  EXPECT_FALSE(found);
  EXPECT_FALSE(centreFound);
  EXPECT_EQ(latLine.substr(0, 10), " ... .. ..");
  EXPECT_EQ(latLine.substr(52, 10), " ... .. ..");
}

TEST(PathGeometry, SiteCircumstancesConvergesInHourSteps) {
  CurrentEvent ev = Event();
  double rc, rs;
  SeaLevelSiteConstants(-25, rc, rs);
  std::string title = "keep", ut = "keep";
  float a = 5, b = 6;
  // From a start 20 hours off, steps of at most an hour bring it back within 30 passes.
  float T = 0, h = 0, dist = 0;
  SiteCircumstances(ev, 45, static_cast<float>(rc), static_cast<float>(rs), 0, T, h, dist, false, title, ut, a, b);
  float T2 = 20, dist2 = 0;
  SiteCircumstances(ev, 45, static_cast<float>(rc), static_cast<float>(rs), 0, T2, h, dist2, false, title, ut, a, b);
  EXPECT_NEAR(T2, T, 2e-3);
  EXPECT_EQ(title, "keep");  // not full: texts and sines untouched
  EXPECT_EQ(a, 5);

  // Full result: km on the ground, sign turned with X1 < 0.
  float Tf = 0, df = 0;
  SiteCircumstances(ev, 45, static_cast<float>(rc), static_cast<float>(rs), 0, Tf, h, df, true, title, ut, a, b);
  EXPECT_NEAR(df, dist * 6378 / ev.PathProjection, 1e-2);
  EXPECT_EQ(title, "Occultation of TYC 1-2-3 by 123 Brunhild on 2024 Mar 05 \r\n");
  EXPECT_EQ(ut.size(), 7u);
  CurrentEvent back = ev;
  back.X0 = -ev.X0;
  back.X1 = -ev.X1;
  back.X2 = -ev.X2;
  float Tb = 0, db = 0, dbr = 0, Tr = 0;
  SiteCircumstances(back, 45, static_cast<float>(rc), static_cast<float>(rs), 0, Tr, h, dbr, false, title, ut, a, b);
  SiteCircumstances(back, 45, static_cast<float>(rc), static_cast<float>(rs), 0, Tb, h, db, true, title, ut, a, b);
  EXPECT_NEAR(db, -dbr * 6378 / back.PathProjection, 1e-2);
}

TEST(PathGeometry, NoMotionAndNoDivisionByZero) {
  // A site at the pole under a shadow at rest: no relative motion at all.
  CurrentEvent ev = Event();
  ev.X1 = ev.Y1 = ev.X2 = ev.Y2 = 0;
  ev.X0 = 0.1f;
  ev.Y0 = 0.2f;
  float T = 0.5f, h = 0, dist = 0, a = 0, b = 0;
  std::string t, u;
  SiteCircumstances(ev, 0, 0, 1, 0, T, h, dist, false, t, u, a, b);
  EXPECT_TRUE(std::isfinite(dist));
  EXPECT_EQ(T, 0.5f);
  // Azimuth with Q = 0 and a central point with B = 0 (star at the pole, axis on y = 0).
  CurrentEvent pole = Event();
  pole.StarDecOfDate = M_PI / 2;
  pole.X0 = 0.3f;
  pole.Y0 = 0;
  float lon = 0, lat = 0;
  ASSERT_TRUE(CentralPoint(pole, lon, lat));
  EXPECT_TRUE(std::isfinite(lon));
  EXPECT_NEAR(lon, 40 + 90, 1e-4);
}

TEST(PathGeometry, CentralPointIsTheCentreLineAtT0) {
  CurrentEvent ev = Event();
  float lon = 0, lat = 0;
  ASSERT_TRUE(CentralPoint(ev, lon, lat));
  ShadowAxis axis{ev.X0, ev.Y0, ev.X1, ev.Y1, ev.X2, ev.Y2, ev.StarDecOfDate, ev.SubStarLongitude};
  double clat = 0, clon = 0;
  ASSERT_TRUE(CentreLinePoint(axis, 0, clat, clon));
  EXPECT_NEAR(lat, clat, 1e-5);
  EXPECT_NEAR(lon, clon, 1e-4);
  // Off the Earth: outputs untouched.
  ev.X0 = 0.9f;
  ev.Y0 = 0.9f;
  lon = 1;
  lat = 2;
  EXPECT_FALSE(CentralPoint(ev, lon, lat));
  EXPECT_EQ(lon, 1);
  EXPECT_EQ(lat, 2);
}

}  // namespace
}  // namespace tarven
