// The conversion of an observer's site to WGS84: the datum list of the settings file,
// the entry selected for the record window's datum, the site read in each format, and
// sites on ED50, NAD27 and Tokyo against the exact transformation (ERFA).
#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>

#include "common/text.h"
#include "components/datums.h"
#include "observations/site_conversion.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

constexpr double kArcsecPerRadian = 206264.80624709636;

TEST(SiteConversion, DatumListFromTheSettingsFile) {
  testing::TempProgramFolder folder;
  folder.CopyFromSample("tarven.ini");
  const auto sample = DatumList();
  ASSERT_EQ(sample.size(), BuiltInDatums().size() + 1);
  EXPECT_EQ(sample[0], "WGS84");
  EXPECT_EQ(sample[3], "Tokyo (Japan, Korea)");
  // The list ends at the first empty key, and after key 30.
  folder.Write("tarven.ini", "[Datums]\r\n0=WGS84\r\n1=A\r\n3=C\r\n");
  EXPECT_EQ(DatumList(), (std::vector<std::string>{"WGS84", "A"}));
  std::string many = "[Datums]\r\n";
  for (int k = 0; k < 40; ++k) many += std::to_string(k) + "=D" + std::to_string(k) + "\r\n";
  folder.Write("tarven.ini", many);
  EXPECT_EQ(DatumList().size(), 31u);
  folder.Write("tarven.ini", "[Colour]\r\nPlot=\r\n");
  EXPECT_TRUE(DatumList().empty());
}

TEST(SiteConversion, EntrySelectedForTheRecordWindowsDatum) {
  struct Case {
    int recordEntry, listCount, current, position;
  };
  const Case cases[] = {
      {1, 16, -1, 1},  {2, 16, 7, 2},  {3, 16, -1, 3}, {4, 16, 0, 4},  // NAD1927, EP1950, Tokyo, GBSN80
      {5, 16, -1, 4},  {-1, 16, -1, 4},                                 // "?" or none: the fifth entry at first
      {5, 16, 9, 9},   {-1, 16, 0, 0},                                  // ... and then the last choice
      {3, 3, -1, 2},   {2, 2, -1, 1},   {5, 0, -1, -1},                 // short lists
  };
  for (const Case& c : cases)
    EXPECT_EQ(DatumListPosition(c.recordEntry, c.listCount, c.current), c.position)
        << c.recordEntry << " " << c.listCount << " " << c.current;
}

TEST(SiteConversion, SiteReadInEachFormat) {
  struct Case {
    int format;
    const char *a, *b, *c, *d;  // longitude degrees and minutes, latitude degrees and minutes of the format
    SiteDmsTexts want;
  };
  const Case cases[] = {
      {kSiteDegreesDecimalMinutes, "151", "23.456", "-33", "52.1", {"151", "23", "27.4", "-33", "52", "6"}},
      {kSiteDegreesDecimalMinutes, "-0", "30", "-0", "0.5", {"-0", "30", "0", "-0", "0", "30"}},
      {kSiteDecimalDegrees, "-71.5", "", "-0.25", "", {"-71", "30", "0", "-0", "15", "0"}},
      {kSiteDecimalDegrees, "10.99999", "", "50", "", {"11", "0", "0", "50", "0", "0"}},
  };
  for (const Case& c : cases) {
    ObserverFields f;
    f.SiteFormat = c.format;
    f.LongD = f.LatD = "99";  // the dms boxes are not read for these formats
    if (c.format == kSiteDegreesDecimalMinutes) {
      f.LongDDecM = c.a;
      f.LongMDecM = c.b;
      f.LatDDecM = c.c;
      f.LatMDecM = c.d;
    } else {
      f.LongDecDeg = c.a;
      f.LatDecDeg = c.c;
    }
    const SiteDmsTexts s = SiteInDms(f);
    EXPECT_EQ((std::vector<std::string>{s.LongD, s.LongM, s.LongS, s.LatD, s.LatM, s.LatS}),
              (std::vector<std::string>{c.want.LongD, c.want.LongM, c.want.LongS, c.want.LatD, c.want.LatM,
                                        c.want.LatS}))
        << c.a << " " << c.b << " " << c.c << " " << c.d;
  }
}

// The exact shift of a site on a datum to WGS84 through geocentric coordinates (ERFA).
void Exact(const GeodeticDatum& d, double lon, double lat, double& dLon, double& dLat) {
  double xyz[3];
  eraGd2gce(d.ellipsoid.a, d.ellipsoid.f, lon, lat, 0.0, xyz);
  xyz[0] += d.dX;
  xyz[1] += d.dY;
  xyz[2] += d.dZ;
  double a = 0, f = 0, lon2 = 0, lat2 = 0, h = 0;
  eraEform(ERFA_WGS84, &a, &f);
  eraGc2gde(a, f, xyz, &lon2, &lat2, &h);
  dLon = std::remainder(lon2 - lon, 2 * M_PI) * kArcsecPerRadian;
  dLat = (lat2 - lat) * kArcsecPerRadian;
}

double Seconds(const std::string& d, const std::string& m, const std::string& s) {
  const double v = std::fabs(Val(d)) * 3600 + Val(m) * 60 + Val(s);
  return d.find('-') != std::string::npos ? -v : v;
}

TEST(SiteConversion, SitesOnED50NAD27AndTokyoAgreeWithTheExactTransformation) {
  struct Case {
    int datum;
    SiteDmsTexts site;
  };
  // NAD27 (datum 0), ED50 (1; the first at the IOGP worked example's point), Tokyo (2).
  const Case cases[] = {
      {0, {"-100", "30", "0", "40", "15", "0"}},     {0, {"-75", "6", "0", "45", "24", "0"}},
      {0, {"-122", "18", "0", "37", "48", "0"}},     {1, {"2", "7", "51.5", "53", "48", "36.6"}},
      {1, {"10", "30", "0", "50", "0", "0"}},        {1, {"-3", "42", "0", "40", "24", "0"}},
      {2, {"139", "44", "43.4", "35", "39", "31"}},  {2, {"135", "30", "0", "34", "42", "0"}},
      {2, {"127", "0", "0", "37", "30", "0"}},
  };
  for (const Case& c : cases) {
    const GeodeticDatum& d = BuiltInDatums()[static_cast<size_t>(c.datum)];
    const double lon = Seconds(c.site.LongD, c.site.LongM, c.site.LongS);
    const double lat = Seconds(c.site.LatD, c.site.LatM, c.site.LatS);
    const std::string what = std::string(d.name) + " " + c.site.LongD + " " + c.site.LatD;
    float dLon = 0, dLat = 0;
    ASSERT_TRUE(DatumToWGS84(c.datum, lon / kArcsecPerRadian, lat / kArcsecPerRadian, dLon, dLat));
    double exLon = 0, exLat = 0;
    Exact(d, lon / kArcsecPerRadian, lat / kArcsecPerRadian, exLon, exLat);
    EXPECT_NEAR(dLon, exLon, 0.01) << what;
    EXPECT_NEAR(dLat, exLat, 0.01) << what;
    // Shown to 0.1": longitude degrees in 4 characters, latitude in 3.
    const SiteDmsTexts out = SiteOnWGS84(c.site, c.datum);
    EXPECT_NEAR(Seconds(out.LongD, out.LongM, out.LongS), lon + exLon, 0.05 + 0.01) << what;
    EXPECT_NEAR(Seconds(out.LatD, out.LatM, out.LatS), lat + exLat, 0.05 + 0.01) << what;
    EXPECT_EQ(out.LongS.size(), 4u) << what;
    EXPECT_EQ(out.LatS.size(), 4u) << what;
  }
  // Sites at the edges of the east longitudes' range (-180 to 360) stay within it: the
  // place moved by the shift, counted the other way round where it crosses an edge, so
  // that the report line the window writes reads again.
  for (int datum : {0, 1, 2}) {
    for (const SiteDmsTexts& site : {SiteDmsTexts{"359", "59", "59.9", "40", "0", "0"},
                                     SiteDmsTexts{"-180", "0", "0", "40", "0", "0"},
                                     SiteDmsTexts{"210", "0", "0", "-20", "0", "0"}}) {
      const double lon = Seconds(site.LongD, site.LongM, site.LongS);
      const double lat = Seconds(site.LatD, site.LatM, site.LatS);
      double exLon = 0, exLat = 0;
      Exact(BuiltInDatums()[static_cast<size_t>(datum)], lon / kArcsecPerRadian, lat / kArcsecPerRadian, exLon, exLat);
      const SiteDmsTexts out = SiteOnWGS84(site, datum);
      const double moved = Seconds(out.LongD, out.LongM, out.LongS);
      const std::string what = std::to_string(datum) + " " + site.LongD + ": " + out.LongD + " " + out.LongM + " " + out.LongS;
      EXPECT_NEAR(std::remainder(moved - (lon + exLon), 360 * 3600.0), 0, 0.06) << what;
      EXPECT_GE(moved, -180 * 3600.0) << what;
      EXPECT_LE(moved, 360 * 3600.0) << what;
    }
  }

  // The first entry of the list (WGS84, datum -1) shifts nothing.
  const SiteDmsTexts same = SiteOnWGS84({"-0", "30", "0", "-12", "0", "7.25"}, -1);
  EXPECT_EQ((std::vector<std::string>{same.LongD, same.LongM, same.LongS, same.LatD, same.LatM, same.LatS}),
            (std::vector<std::string>{"-0", "30", "00.0", "-12", "00", "07.3"}));
}

}  // namespace
}  // namespace tarven
