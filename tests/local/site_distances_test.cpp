// Path distances of listed sites: the site constants against ERFA's ellipsoid, sites on
// the centre line and on the limits, the local times at real sites against an independent
// topocentric computation, the visibility filter, the limit lines and their clamp, the
// five sorts and the report.
#include "local/site_distances.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>

#include "common/prompts.h"
#include "common/angles.h"
#include "common/text.h"
#include "components/deltat.h"
#include "components/sexagesimal.h"
#include "display/event_reader.h"
#include "display/path_geometry.h"
#include "local/site_list.h"
#include "search/event_record.h"
#include "support/independent_event.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::TempProgramFolder;

// Record `n` of the sample event file, read without criteria.
CurrentEvent SampleEvent(int n) {
  ScriptedPrompts prompts;
  EventFile file;
  OpenElementFileRequest req;
  req.fileName = testing::TestData("display/PRDEVENT.SAMPLE").string();
  EXPECT_TRUE(OpenElementFile(file, req).opened);
  CurrentEvent ev;
  EXPECT_EQ(ReadEvent(file, n, {}, {}, ev).outcome, ReadOutcome::Accepted);
  return ev;
}

TEST(SiteDistances, SiteConstantsAgreeWithTheWgs84Ellipsoid) {
  for (double lat : {-90.0, -62.5, -31.25, 0.0, 19.8, 51.4774, 78.0, 90.0})
    for (double h : {0.0, 66.0, 2041.0, 4212.0}) {
      double xyz[3];
      eraGd2gc(1, 0.3, lat * M_PI / 180, h, xyz);
      float rc = 0, rs = 0;
      SiteConstantsWithHeight(lat, h, rc, rs);
      EXPECT_NEAR(rc, std::hypot(xyz[0], xyz[1]) / 6378137.0, 3e-7) << lat << " " << h;  // 2 m
      EXPECT_NEAR(rs, xyz[2] / 6378137.0, 3e-7) << lat << " " << h;
    }
}

// The latitude (degrees) of a path field (" dd mm ss") of a PathAtLongitude line.
double FieldLatitude(const std::string& line, size_t column) {
  return ParseSexagesimal(line.substr(column - 1, 9)) * 180 / M_PI;
}

TEST(SiteDistances, SitesOnTheCentreLineAndOnTheLimits) {
  for (int record : {5, 9, 11}) {
    const CurrentEvent ev = SampleEvent(record);
    const float halfWidth = static_cast<float>(ev.ObjectDiameter / 2.0 / 6378);
    const double limitKm = ev.ObjectDiameter / 2.0 / ev.PathProjection;
    const std::string north = LimitLine(ev, true), south = LimitLine(ev, false);
    EXPECT_EQ(north.substr(0, 5), KmDistanceField(limitKm));
    EXPECT_EQ(south.substr(0, 5), KmDistanceField(-limitKm));
    int checked = 0;
    for (int step = -40; step <= 40; step += 10) {
      const float lon = std::floor(ev.SubStarLongitude) + static_cast<float>(step);
      bool found = false;
      float centre = 0;
      std::string line;
      PathAtLongitude(ev, lon, 0, halfWidth, 1, found, centre, line, false, false);
      if (!found || line.substr(13, 9).find("..") != std::string::npos || line.find("..", 51) != std::string::npos)
        continue;
      // Sites at sea level on the centre line and on the two limits: the northern limit
      // is at + half the path width, the southern one at -.
      const double a = FieldLatitude(line, 54), b = FieldLatitude(line, 65);
      const struct {
        double latitude, km;
      } sites[] = {{centre, 0}, {std::max(a, b), limitKm}, {std::min(a, b), -limitKm}};
      for (const auto& s : sites) {
        float rc, rs;
        SiteConstantsWithHeight(s.latitude, 0, rc, rs);
        float T = 0, h = 0, d = 0, sinStar = 0, sinSun = 0;
        std::string title, ut;
        SiteCircumstances(ev, lon, rc, rs, 0, T, h, d, true, title, ut, sinStar, sinSun);
        EXPECT_NEAR(d, s.km, 0.5) << "record " << record << " at " << lon << ", " << s.latitude;
        // The table line of the same site, as a site list gives it (0.1' of latitude is
        // 185 m: the whole km may round either way at the limits).
        std::string t;
        const std::string table =
            SiteDistanceLine(ev, EncodeSiteRecord({"Site", FoldLongitude180<double>(lon), s.latitude, 0, false, 0}), t);
        if (table.empty()) continue;  // the Sun is up there
        EXPECT_NEAR(Val(table.substr(0, 5)), s.km, s.km == 0 ? 0.0 : 1.0) << "record " << record << " " << table;
        ++checked;
      }
    }
    EXPECT_GE(checked, 3) << "record " << record;
  }
}

TEST(SiteDistances, LocalTimesAtRealSitesAgreeWithAnIndependentComputation) {
  // (11) Parthenope and HIP 13748 on 2024 Dec 22, from three observatories of the sample
  // site list near its path. The independent computation: the record's orbit by a Kepler
  // solver, the Earth and the Sun from DE405, the catalogue star, the sites on WGS84
  // turned by ERFA; the time of least distance of the site from the shadow axis.
  TempProgramFolder folder;
  for (const char* f : {"starcats/Tycho2.dat", "starcats/Tycho2.inx", "DeltaT.dat", "DeltaTA.dat"})
    folder.CopyFromSample(f);
  const std::string bytes = ReadFile(testing::TestData("display/PRDEVENT.SAMPLE")).value_or("");
  EventRecord record;
  ASSERT_TRUE(DecodeEventRecord(std::string_view(bytes).substr(4 * kEventRecordLength, kEventRecordLength), record));
  const CurrentEvent ev = SampleEvent(5);
  const testing::RecordOrbit orbit = testing::OrbitOf(record);
  const StarRecord star = testing::FindStar(record);
  const double deltaT = DeltaTSeconds(2024, 12, 22);
  const double tt0 = ev.EventJD + (ev.T0 + deltaT / 3600) / 24;

  std::vector<std::string> list;
  std::string error;
  ASSERT_TRUE(ReadSiteList(testing::SampleData("MultiSit.IAU"), list, &error)) << error;
  int compared = 0;
  for (const char* name : {"Sassoeiros", "San Fernando", "Observacao Astro"}) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const std::string& l) {
      return Trim(l.substr(0, 32)) == name;
    });
    ASSERT_NE(it, list.end()) << name;
    const SiteValues site = DecodeSiteRecord(*it);
    float rc, rs;
    SiteConstantsWithHeight(site.latitude, site.height, rc, rs);
    float T = 0, h = 0, d = 0, sinStar = 0, sinSun = 0;
    std::string title, ut;
    SiteCircumstances(ev, static_cast<float>(site.longitude), rc, rs, 0, T, h, d, true, title, ut, sinStar, sinSun);
    const double table = (ev.T0 + T) * 3600;  // UT seconds of the day

    double km = 0;
    const double at = tt0 + T / 24.0;
    const double tt = testing::Minimise(
        [&](double t) {
          return testing::AxisDistanceKm(orbit, star, t, tt0,
                                         testing::SiteAt(site.longitude, site.latitude, site.height, t, deltaT));
        },
        at - 0.003, at + 0.003, km);
    const double direct = (tt - ev.EventJD - deltaT / 86400) * 86400;
    EXPECT_NEAR(table, direct, 2.0) << name;
    // The table gives the distance along the ground: the distance from the axis divided by
    // the path projection.
    EXPECT_NEAR(std::fabs(d) * ev.PathProjection, km, 2.0) << name;
    std::printf("  %-18s closest at %.1f s UT (independent %.1f s), %.1f km from the axis (independent %.1f km)\n",
                name, table, direct, std::fabs(d) * ev.PathProjection, km);
    // The table line shows that time and distance.
    std::string t;
    const std::string line = SiteDistanceLine(ev, *it, t);
    ASSERT_FALSE(line.empty()) << name;
    EXPECT_EQ(line.substr(61, 7), FormatSexagesimal(ev.T0 + T, 2, -2)) << name;
    EXPECT_EQ(line.substr(0, 5), KmDistanceField(d)) << name;
    EXPECT_EQ(line.substr(8, 50), it->substr(0, 50));
    ++compared;
  }
  EXPECT_EQ(compared, 3);
}

TEST(SiteDistances, OnlySitesThatSeeTheEventAndTheLimitLines) {
  const CurrentEvent ev = SampleEvent(5);  // Parthenope: night over Europe at 21h UT
  const std::vector<std::string> sites = {
      EncodeSiteRecord({"Lisbon", -9.1, 38.7, 50, false, 0}),      // night, star high
      EncodeSiteRecord({"Sydney", 151.2, -33.9, 0, false, 0}),     // daylight
      EncodeSiteRecord({"Honolulu", -157.9, 21.3, 0, false, 0}),   // the star below the horizon
      "",                                                          // a blank line is no site
  };
  SiteDistanceTable table = ComputeSiteDistances(ev, sites);
  EXPECT_EQ(table.title, "Occultation of HIP  13748 by 11 Parthenope on 2024 Dec 22 \r\n");
  ASSERT_EQ(table.lines.size(), 3u);
  EXPECT_EQ(table.lines[0].substr(8, 6), "Lisbon");
  EXPECT_EQ(table.lines[0].size(), 78u);
  EXPECT_EQ(table.lines[1], LimitLine(ev, true));
  EXPECT_EQ(table.lines[2], LimitLine(ev, false));
  EXPECT_EQ(table.lines[1], "   77   -- Northern limit --              ");
  EXPECT_EQ(table.lines[1].size(), 42u);

  // No visible site: the two limit lines alone, the northern first after the distance sort.
  SiteDistanceTable none = ComputeSiteDistances(ev, {sites[1]});
  ASSERT_EQ(none.lines.size(), 2u);
  std::swap(none.lines[0], none.lines[1]);
  SortSiteLines(none.lines, SiteSort::Distance);
  EXPECT_EQ(none.lines[0], LimitLine(ev, true));
  // An empty list still has its title.
  EXPECT_EQ(ComputeSiteDistances(ev, {}).title, table.title);

  // The same list in the older layout gives the same table.
  std::vector<std::string> older;
  for (const auto& s : sites)
    if (!s.empty()) older.push_back(WidenSiteRecord(s.substr(0, 16) + s.substr(32)));
  SiteDistanceTable fromOlder = ComputeSiteDistances(ev, older);
  EXPECT_EQ(fromOlder.lines[0].substr(0, 8), table.lines[0].substr(0, 8));
  EXPECT_EQ(fromOlder.lines[0].substr(58), table.lines[0].substr(58));
}

// A site east of 180 is the same site west (350.9 E is 9.1 W): the same distance, time and
// altitudes, and the longitude sort puts it among the western sites.
TEST(SiteDistances, ASiteEastOf180IsTheSameSiteWest) {
  const CurrentEvent ev = SampleEvent(5);  // Parthenope: night over Europe at 21h UT
  std::string title;
  const std::string west = SiteDistanceLine(ev, EncodeSiteRecord({"Lisbon", -9.1, 38.7, 50, false, 0}), title);
  const std::string east = SiteDistanceLine(ev, EncodeSiteRecord({"Lisbon", 350.9, 38.7, 50, false, 0}), title);
  ASSERT_FALSE(west.empty());
  ASSERT_EQ(east.substr(40, 9), " 350 54.0");
  EXPECT_EQ(east.substr(0, 8), west.substr(0, 8));
  EXPECT_EQ(east.substr(58), west.substr(58));
  std::vector<std::string> lines = {
      east, SiteDistanceLine(ev, EncodeSiteRecord({"Athens", 23.7, 38.0, 100, false, 2}), title),
      SiteDistanceLine(ev, EncodeSiteRecord({"Azores", -25.7, 37.7, 0, false, -1}), title)};
  for (const auto& l : lines) ASSERT_FALSE(l.empty());
  SortSiteLines(lines, SiteSort::Longitude);
  EXPECT_EQ(lines[0].substr(8, 6), "Azores");
  EXPECT_EQ(lines[1].substr(8, 6), "Lisbon");
  EXPECT_EQ(lines[2].substr(8, 6), "Athens");
}

TEST(SiteDistances, DistancesTooWideForTheFieldAreHeld) {
  struct {
    double km;
    const char* field;
  } cases[] = {{0.4, "    0"}, {-0.4, "    0"}, {1234.5, " 1235"}, {-1234.4, "-1234"}, {99999.4, "99999"},
               {123456, "99999"}, {-9999.4, "-9999"}, {-12345, "-9999"}, {NAN, "    0"}, {INFINITY, "99999"}};
  for (auto c : cases) EXPECT_EQ(KmDistanceField(c.km), c.field) << c.km;

  CurrentEvent ev = SampleEvent(1);  // an axis that misses the Earth: projection 0.05
  EXPECT_EQ(LimitLine(ev, true).substr(0, 5), " 5130");
  ev.PathProjection = 0.001f;
  EXPECT_EQ(LimitLine(ev, true).substr(0, 5), "99999");
  EXPECT_EQ(LimitLine(ev, false).substr(0, 5), "-9999");
  ev.PathProjection = 0;
  EXPECT_EQ(LimitLine(ev, true).substr(0, 5), "99999");
  EXPECT_EQ(LimitLine(ev, false).substr(0, 5), "-9999");
  std::string title;
  const std::string line = SiteDistanceLine(ev, EncodeSiteRecord({"New York", -74, 40.7, 0, false, 0}), title);
  ASSERT_FALSE(line.empty());
  EXPECT_TRUE(line.substr(0, 5) == "99999" || line.substr(0, 5) == "-9999") << line;
}

TEST(SiteDistances, SortsAndReport) {
  auto line = [](const char* km, const char* name, const char* lon, const char* lat, const char* ut) {
    return std::string(km) + "   " + LeftField(name, 32) + lon + lat + "   " + ut + "   20  -20";
  };
  const std::vector<std::string> lines = {
      line("  120", "Beta", "-  0 30.0", "  10  0.0", "21 05.5"),
      line("  -40", "alpha", " 140  0.0", " -33 10.0", "20 59.0"),
      line(" 1500", "Gamma", "- 70 10.0", "  52 30.0", "21 10.0"),
      line("    0", "Delta", "   2 15.0", " - 0 20.0", "21 00.1"),
      "   77   -- Northern limit --              ",
      "  -77   -- Southern limit --              ",
  };
  struct {
    SiteSort key;
    const char* order;  // first letter of each line; the limit lines N and S, or L where they tie
  } cases[] = {
      {SiteSort::Distance, "GBNDaS"},
      {SiteSort::Name, "NSBDGa"},       // "-- N..." and "-- S..." before the names; "alpha" after capitals
      {SiteSort::Longitude, "GBLLDa"},  // -70.2, -0.5, the limits as 0, 2.25, 140
      {SiteSort::Latitude, "GBLLDa"},   // 52.5, 10, the limits as 0, -0.33, -33.2
      {SiteSort::UT, "LLaDBG"},         // the limits as 0h
  };
  for (const auto& c : cases) {
    std::vector<std::string> sorted = lines;
    SortSiteLines(sorted, c.key);
    const bool tie = std::string(c.order).find('L') != std::string::npos;
    std::string letters;
    for (const auto& l : sorted)
      letters += l.find(" limit --") == std::string::npos ? l[8] : tie ? 'L' : l[11];
    EXPECT_EQ(letters, c.order) << static_cast<int>(c.key);
  }

  // The report: five heading lines, an empty line after every fifth table line (limit
  // lines counted).
  const std::string heading = SiteDistanceHeading("Occultation of X by Y on 2025 Jan 01 \r\n");
  EXPECT_EQ(heading,
            "Occultation of X by Y on 2025 Jan 01 \r\n"
            "Distance from centre of occultation path - in km\r\n"
            "\r\n"
            "        Location                        Longitude Latitude     U.T.   Alt  Sun\r\n"
            "   km                                      o   '    o   '     h   m     o    o\r\n");
  // The marks stand over the fields: "Longitude" over column 41, the "km" over the distance.
  const std::vector<std::string> hl = SplitLines(heading);
  EXPECT_EQ(hl[3].find("Longitude"), 40u);
  EXPECT_EQ(hl[3].find("Latitude"), 50u);
  EXPECT_EQ(hl[4].substr(3, 2), "km");
  EXPECT_EQ(hl[4].find('o'), 43u);  // over the units of the longitude degrees (column 44)
  std::string expected = heading;
  for (size_t i = 0; i < lines.size(); ++i) {
    expected += lines[i] + "\r\n";
    if (i == 4) expected += "\r\n";
  }
  EXPECT_EQ(SiteReport(heading, lines), expected);
}

}  // namespace
}  // namespace tarven
