// Disappearance and reappearance of a star at a planet's limb and rings seen from a site.
// The main check is a real event: Saturn and 28 Sgr (HIP 92111) on 1989 July 3. Its event
// record is taken twice: written here from an independent computation (JPL's DE405 read
// directly, the star's catalogue place moved by its proper motion, the fundamental plane
// built in the test), and as the planet search writes it from the sample catalogue. The
// program's contact times at three observatories are compared with an
// independent topocentric computation: the star's place relative to Saturn's centre seen
// from the site (WGS84 through ERFA, light time from the site) against the outline of the
// spheroid of the program's radius and flattening.
#include "local/planet_contacts.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "common/text.h"
#include "components/astro_utilities.h"
#include "components/satellites.h"
#include "display/event_reader.h"
#include "components/fundamental_plane.h"
#include "local/site_distances.h"
#include "local/site_list.h"
#include "search/event_record.h"
#include "support/de405_reference.h"
#include "support/independent_event.h"
#include "support/saturn_search.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::Dot;
using testing::Norm;
using testing::Vec;
using testing::kDeg;

// ---- The independent event -------------------------------------------------------------

constexpr double kDate = 2447710.5;           // 1989 July 3, 0h UT
constexpr double kDeltaT = 56.6;              // seconds, 1989.5 (IERS)
constexpr double kEarthRadius = 6378.0 / 149597870.691;  // AU of DE405
constexpr double kSaturnRadius = 9.4071;      // Earth radii, the program's
constexpr double kSaturnFlattening = 0.10762;
constexpr double kPoleRA = 40.589 / kDeg, kPoleDec = 83.537 / kDeg;  // IAU, Saturn

Vec Bary(int body, double tt) {
  double pv[6];
  EXPECT_TRUE(testing::SampleDE405().State(tt, body, 12, pv));
  return {pv[0], pv[1], pv[2]};
}

// 28 Sgr from the Hipparcos catalogue (new reduction): J2000 place, proper motion
// (mas/yr, mu_alpha cos delta), parallax 4.76 mas.
Vec Star(double tt) {
  const double years = (tt - 2451545.0) / 365.25;
  const double dec0 = -22.3921778 / kDeg;
  const double ra = 281.5858649 / kDeg + 30.70e-3 / 3600 / kDeg * years / std::cos(dec0);
  const double dec = dec0 + 2.70e-3 / 3600 / kDeg * years;
  Vec u = testing::Unit(ra, dec) - (4.76e-3 / 3600 / kDeg) * Bary(3, tt);
  return (1 / Norm(u)) * u;
}

// Saturn seen from `observer`: its system's barycentre, as the planet theories give it,
// or with `centre` the planet's own centre (the barycentre plus the offset the moon tables
// give it, some 300 km).
Vec SaturnFrom(Vec observer, double tt, bool centre = false) {
  double tau = 0;
  Vec g;
  for (int i = 0; i < 4; ++i) {
    g = Bary(6, tt - tau) - observer;
    if (centre) {
      double offset[3];
      EXPECT_TRUE(SatelliteBarycentricOffset(tt - tau, 6, 0, offset));
      g = g + (1 / 149597870.691) * Vec{offset[0], offset[1], offset[2]};
    }
    tau = Norm(g) * testing::kLightDayPerAU;
  }
  return g;
}

double TT(double utHours) { return kDate + (utHours + kDeltaT / 3600) / 24; }

// The shadow axis in the fundamental plane (Earth radii) at a UT hour.
void Bessel(double h, double& x, double& y) {
  const double tt = TT(h);
  const Vec g = SaturnFrom(Bary(3, tt), tt);
  double a, d;
  const Vec u = Star(tt);
  double uv[3] = {u.x, u.y, u.z};
  eraC2s(uv, &a, &d);
  x = (-g.x * std::sin(a) + g.y * std::cos(a)) / kEarthRadius;
  y = (-g.x * std::sin(d) * std::cos(a) - g.y * std::sin(d) * std::sin(a) + g.z * std::cos(d)) / kEarthRadius;
}

double RAOf(Vec v) {
  double p[3] = {v.x, v.y, v.z}, a, d;
  eraC2s(p, &a, &d);
  return eraAnp(a);
}
double DecOf(Vec v) {
  double p[3] = {v.x, v.y, v.z}, a, d;
  eraC2s(p, &a, &d);
  return d;
}

EventRecord SaturnAnd28Sgr() {
  double fmin = 0;
  const double T0 = testing::Minimise(
      [](double h) {
        double x, y;
        Bessel(h, x, y);
        return std::hypot(x, y);
      },
      4, 11, fmin);
  double x0, y0, xp, yp, xm, ym;
  Bessel(T0, x0, y0);
  Bessel(T0 + 0.25, xp, yp);
  Bessel(T0 - 0.25, xm, ym);
  EventRecord r;
  r.form = EventForm::Planet;
  r.dateText = "1989 Jul 03";
  r.number = "";
  r.name = "Saturn";
  r.utHour = static_cast<int>(T0);
  r.utMinutes = (T0 - r.utHour) * 60;
  const double tt = TT(T0);
  const Vec star = Star(tt);
  r.starMv = 5.4;
  r.starRAHours = RAOf(star) * kDeg / 15;
  r.starDecDegrees = DecOf(star) * kDeg;
  r.starID = "HIP 92111";
  const Vec g = SaturnFrom(Bary(3, tt), tt);
  r.objectMag = 0.2;
  r.diameterKm = kSaturnRadius * 6378 * 2;
  r.distance = Norm(g);
  r.X0 = x0, r.Y0 = y0;
  r.X1 = (xp - xm) * 2, r.Y1 = (yp - ym) * 2;
  r.X2 = (xp + xm - 2 * x0) * 8, r.Y2 = (yp + ym - 2 * y0) * 8;
  r.maxDuration = kSaturnRadius / std::hypot(r.X1, r.Y1) * 7200;
  r.T0 = T0;
  const double jdUT = kDate + T0 / 24;
  const double gst = eraGmst06(jdUT, 0, tt, 0) * kDeg;
  r.subStarLongitude = RAOf(star) * kDeg - gst;
  r.objectDec = DecOf(g) * kDeg;
  const Vec sun = Bary(11, tt) - Bary(3, tt);
  r.subSolarLongitude = RAOf(sun) * kDeg - gst;
  r.sunDec = DecOf(sun) * kDeg;
  r.planetDigit = 6;
  // Saturn's pole: the Earth's planetocentric latitude and the pole's position angle.
  const Vec pole = testing::Unit(kPoleRA, kPoleDec), toSaturn = (1 / Norm(g)) * g;
  r.earthLatitude = -std::asin(Dot(pole, toSaturn)) * kDeg;
  r.polePA = eraAnp(eraPas(RAOf(g), DecOf(g), kPoleRA, kPoleDec)) * kDeg;
  r.brightLimbPA = 90;
  r.phaseValue = 179.7;
  return r;
}

// The moments (UT hours) at which the star enters and leaves Saturn's outline seen from a
// site (east longitude, geodetic latitude, degrees; height, metres).
struct Moments {
  double disappearance = NAN, reappearance = NAN;
};
Moments TopocentricContacts(double T0, double lon, double lat, double height, bool centre = false) {
  const double c = kSaturnRadius * (1 - kSaturnFlattening), a = kSaturnRadius;
  const Vec pole = testing::Unit(kPoleRA, kPoleDec);
  auto inside = [&](double h) {
    const double tt = TT(h);
    const Vec site = testing::SiteAt(lon, lat, height, tt, kDeltaT);
    const Vec g = SaturnFrom(site, tt, centre);
    const Vec gh = (1 / Norm(g)) * g, u = Star(tt);
    // The spheroid's outline seen at the site's planetocentric latitude B.
    const double sinB = -Dot(pole, gh), cosB = std::sqrt(1 - sinB * sinB);
    const double b = std::sqrt(a * a * sinB * sinB + c * c * cosB * cosB);
    const Vec w = (Norm(g) / kEarthRadius) * (u - Dot(u, gh) * gh);  // Earth radii at Saturn
    const double al = RAOf(g), de = DecOf(g);
    const Vec north{-std::sin(de) * std::cos(al), -std::sin(de) * std::sin(al), std::cos(de)};
    const Vec east{-std::sin(al), std::cos(al), 0};
    const double P = eraPas(al, de, kPoleRA, kPoleDec);
    const Vec q = std::cos(P) * north + std::sin(P) * east, e = -std::sin(P) * north + std::cos(P) * east;
    const double pq = Dot(w, q), pe = Dot(w, e);
    return (pe / a) * (pe / a) + (pq / b) * (pq / b) - 1;
  };
  Moments m;
  const double step = 1.0 / 60;
  double prev = inside(T0 - 4);
  for (double h = T0 - 4 + step; h <= T0 + 4; h += step) {
    const double now = inside(h);
    if ((prev > 0) != (now > 0)) {
      double lo = h - step, hi = h;
      for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        ((inside(mid) > 0) == (prev > 0) ? lo : hi) = mid;
      }
      (prev > 0 ? m.disappearance : m.reappearance) = (lo + hi) / 2;
    }
    prev = now;
  }
  return m;
}

CurrentEvent Read(const EventRecord& r) {
  testing::TempProgramFolder folder;
  const std::string path = folder.Write("asteroid/planets.dat", EncodeEventRecord(r)).string();
  EventFile file;
  OpenElementFileRequest req;
  req.fileName = path;
  EXPECT_TRUE(OpenElementFile(file, req).opened);
  CurrentEvent ev;
  EXPECT_EQ(ReadEvent(file, 1, {}, {}, ev).outcome, ReadOutcome::Accepted);
  return ev;
}

const EventRecord& Saturn() {
  static const EventRecord r = SaturnAnd28Sgr();
  return r;
}

struct Site {
  const char* name;
  double lon, lat, height;
};
// From the list of observatory codes of the sample folder.
const Site kSites[] = {{"Palomar Mountain", -(116 + 51.6 / 60), 33 + 21.4 / 60, 1687},
                       {"McDonald Observatory", -(104 + 1.3 / 60), 30 + 40.3 / 60, 2103},
                       {"Cerro Tololo", -(70 + 48.4 / 60), -(30 + 10.1 / 60), 2380}};

double HoursOf(const std::string& line, size_t column) {  // "hh mm ss" at the column (from 1)
  return Val(line.substr(column - 1, 2)) + Val(line.substr(column + 2, 2)) / 60 + Val(line.substr(column + 5, 2)) / 3600;
}

// ---- Tests ------------------------------------------------------------------------------

// The event twice: its record written here from the independent computation (Saturn's
// system barycentre), and the record the planet search writes when it finds the event in
// the sample Tycho-2 catalogue (Saturn's own centre, the catalogue's star), checked
// against the topocentric computation with Saturn's own centre.
class RealSaturnEvent : public ::testing::Test {
 protected:
  struct Source {
    const char* name;
    CurrentEvent event;
    bool centre;
  };
  static void SetUpTestSuite() {
    folder_ = new testing::TempProgramFolder;
    sources_ = new std::vector<Source>{{"the independent record", Read(Saturn()), false}};
    const std::string path = testing::SearchSaturn1989(*folder_, false, &problem_);
    EventFile file;
    OpenElementFileRequest open;
    open.fileName = path;
    if (path.empty() || !OpenElementFile(file, open).opened) return;
    CurrentEvent ev;
    for (int64_t n = 1; n <= file.NumberOfEvents; ++n)
      if (ReadEvent(file, n, {}, {}, ev).outcome == ReadOutcome::Accepted && Trim(ev.StarID) == "HIP  92111" &&
          Trim(ev.ObjectLabel) == "Saturn")
        sources_->push_back({"the search's record", ev, true});
  }
  static void TearDownTestSuite() {
    delete sources_;
    delete folder_;
  }
  void SetUp() override {
    SetProgramFolder(folder_->path());
    ASSERT_EQ(sources_->size(), 2u) << "the search wrote no event of Saturn and HIP 92111. " << problem_;
  }
  static testing::TempProgramFolder* folder_;
  static std::vector<Source>* sources_;
  static inline std::string problem_;
};
testing::TempProgramFolder* RealSaturnEvent::folder_ = nullptr;
std::vector<RealSaturnEvent::Source>* RealSaturnEvent::sources_ = nullptr;

TEST_F(RealSaturnEvent, DisappearanceAndReappearanceAgreeWithATopocentricComputation) {
  for (const Source& source : *sources_) {
    const CurrentEvent& ev = source.event;
    for (const Site& s : kSites) {
      SCOPED_TRACE(std::string(source.name) + ", " + s.name);
      const Moments m = TopocentricContacts(ev.T0, s.lon, s.lat, s.height, source.centre);
      ASSERT_TRUE(std::isfinite(m.disappearance) && std::isfinite(m.reappearance));
      const std::string lines = PlanetEventLines(ev, s.lon, s.lat);
      const auto split = SplitLines(lines);
      ASSERT_EQ(split.size(), 3u) << lines;  // D, R and an empty line
      EXPECT_EQ(split[0].substr(21, 4), " D  ");
      EXPECT_EQ(split[1].substr(21, 4), " R  ");
      EXPECT_EQ(split[2], "");
      const double d = HoursOf(split[0], 14), rr = HoursOf(split[1], 14);
      std::cout << "[ measured ] " << source.name << ", " << s.name << ": D " << (d - m.disappearance) * 3600
                << " s, R " << (rr - m.reappearance) * 3600 << " s from the topocentric computation\n";
      EXPECT_NEAR(d, m.disappearance, 30.0 / 3600);
      EXPECT_NEAR(rr, m.reappearance, 30.0 / 3600);
      // The local times of the window give the disc the same moments, to the second.
      const std::string star = Trim(ev.StarID);
      std::string text;
      LocalPlanetTimes(ev, s.lon, s.lat, text, false);
      EXPECT_NE(text.find(split[0].substr(13, 8) + " D  Saturn         " + star), std::string::npos) << text;
      EXPECT_NE(text.find(split[1].substr(13, 8) + " R  Saturn         " + star), std::string::npos) << text;
    }
  }
}

// The star passes behind the rings and the disc. The lines come ring 5 to ring 1 and the
// disc going in, the disc and ring 1 to ring 5 coming out; the outer rings, which the
// track crosses clear of the disc, each later than the one before. (Ring 1 seen at 25
// degrees is narrower than the disc where this track crosses it: its edge is met behind
// or in front of the disc, after the limb going in.)
TEST_F(RealSaturnEvent, RingContactsComeInOrder) {
  for (const Source& source : *sources_) {
    const CurrentEvent& ev = source.event;
    const PlanetFigure figure = FigureOfPlanet(ev);
    ASSERT_EQ(figure.RingCount(), 5);
    for (const Site& s : kSites) {
      SCOPED_TRACE(std::string(source.name) + ", " + s.name);
      std::string text;
      LocalPlanetTimes(ev, s.lon, s.lat, text, false);
      const auto lines = SplitLines(text);
      ASSERT_EQ(lines.size(), 12u) << text;
      const char* expected[12] = {"Ring5", "Ring4", "Ring3", "Ring2", "Ring1", "", "", "Ring1", "Ring2", "Ring3",
                                  "Ring4", "Ring5"};
      double previous = -1;
      for (int i = 0; i < 12; ++i) {
        const std::string& l = lines[i];
        EXPECT_EQ(l.size(), 74u);
        EXPECT_EQ(l.substr(21, 4), i < 6 ? " D  " : " R  ") << l;
        EXPECT_EQ(Trim(l.substr(25, 15)), *expected[i] ? "Saturn  " + std::string(expected[i]) : "Saturn") << l;
        if (i == 4 || i == 7) continue;  // ring 1
        const double t = HoursOf(l, 14);
        EXPECT_GT(t, previous) << l;
        previous = t;
      }
      // The table: the same moments to a tenth of a minute, in the same order.
      std::string cells;
      LocalPlanetTimes(ev, s.lon, s.lat, cells, true);
      ASSERT_EQ(cells.size(), 12u * 9);
      for (int i = 0; i < 12; ++i) {
        const std::string cell = cells.substr(i * 9, 9);
        EXPECT_EQ(cell.substr(7), "  ");
        const double t = Val(cell.substr(0, 2)) + Val(cell.substr(3, 4)) / 60;
        EXPECT_NEAR(t, HoursOf(lines[i], 14), 0.06 / 60 + 1e-9) << cell << " " << lines[i];
      }
    }
  }
}

// Every line of the planet list and of the local times gives the star's and the Sun's
// altitudes at the time it shows: a contact, or the closest approach of a disc or ring
// passed by (which may lie an hour and more from T0). The altitudes are computed here
// from the site's place (ERFA's rotation of the Earth) and the star's and the Sun's
// directions.
TEST(PlanetContacts, EveryLineGivesTheAltitudesAtItsOwnTime) {
  auto altitude = [](Vec zenith, Vec direction) {
    return 90 - std::acos(Dot(zenith, direction) / Norm(zenith) / Norm(direction)) * kDeg;
  };
  EventRecord passing = Saturn();
  passing.Y0 += 14;  // the track passes the disc and every ring by
  int checked = 0, farFromT0 = 0;
  for (const EventRecord& record : {Saturn(), passing}) {
    const CurrentEvent ev = Read(record);
    for (const Site& s : kSites) {
      std::string text;
      LocalPlanetTimes(ev, s.lon, s.lat, text, false);
      text += PlanetEventLines(ev, s.lon, s.lat);
      for (const std::string& line : SplitLines(text)) {
        if (line.empty()) continue;
        SCOPED_TRACE(std::string(s.name) + ": " + line);
        double h = HoursOf(line, 14);
        if (line.compare(0, 11, "1989 Jul 02") == 0) h -= 24;
        const double tt = TT(h);
        const Vec earth = Bary(3, tt), site = testing::SiteAt(s.lon, s.lat, 0, tt, kDeltaT);
        const double star = altitude(site - earth, Star(tt)), sun = altitude(site - earth, Bary(11, tt) - site);
        // The line's columns: the star's altitude in 63-68 (list) or 68-73 (planet list).
        const size_t column = line.size() == 74 ? 62 : 67;
        EXPECT_NEAR(Val(line.substr(column, 6)), star, 1.0);
        EXPECT_NEAR(Val(line.substr(column + 6, 6)), sun, 1.0);
        ++checked;
        if (std::fabs(h - ev.T0) > 0.5) ++farFromT0;
      }
    }
  }
  EXPECT_GT(checked, 30);
  EXPECT_GT(farFromT0, 5);
}

// A graze touches the limb at one moment: the disappearance and the reappearance at the
// same time. The site at the pole and the star at the pole make the geometry exact.
CurrentEvent PolarEvent(const char* planet, float X1, float Y0) {
  CurrentEvent ev;
  ev.ObjectLabel = std::string(7, ' ') + planet;
  ev.EventDateText = "2030 Jan 10 ";
  ev.EventJD = JulianDayFromDate(2030, 1, 10);
  ev.StarID = "TYC 1-2-1";
  ev.StarMv = 8.04f;
  ev.T0 = 5;
  ev.X0 = 0, ev.Y0 = Y0, ev.X1 = X1, ev.Y1 = 0;
  ev.StarDecOfDate = M_PI / 2;
  ev.SubStarLongitude = 10;
  ev.SubSolarLongitude = 190;
  ev.SunDec = -20;
  return ev;
}

TEST(PlanetContacts, GrazeMissPoleAndNoRelativeMotion) {
  // A graze: |d| = r.
  CurrentEvent graze = PolarEvent("Mars", 0.5f, 0.5326f);
  const std::string lines = PlanetEventLines(graze, 0, 90);
  const auto split = SplitLines(lines);
  ASSERT_EQ(split.size(), 3u) << lines;
  EXPECT_EQ(split[0].substr(21, 4), " D  ");
  EXPECT_EQ(split[1].substr(21, 4), " R  ");
  EXPECT_EQ(split[0].substr(13, 8), split[1].substr(13, 8));
  EXPECT_EQ(split[0].substr(13, 8), " 5 00 00");
  // A miss: one line, the closest approach.
  CurrentEvent miss = PolarEvent("Mars", 0.5f, 0.6f);
  const auto missLines = SplitLines(PlanetEventLines(miss, 0, 90));
  ASSERT_EQ(missLines.size(), 2u);
  EXPECT_EQ(missLines[0].substr(13, 12), " 5 00 00 M  ");
  // In the window's list a missed disc gives two closest approaches.
  std::string text;
  LocalPlanetTimes(miss, 0, 90, text, false);
  EXPECT_EQ(SplitLines(text).size(), 2u);
  EXPECT_NE(text.find(" M  Mars"), std::string::npos);
  // An object that is no major planet: a closest approach only.
  CurrentEvent vesta = PolarEvent("Vesta", 0.5f, 0.01f);
  EXPECT_NE(PlanetEventLines(vesta, 0, 90).find(" M  Vesta"), std::string::npos);
  // No relative motion at all (a site at the pole, the shadow at rest): a stated result.
  CurrentEvent still = PolarEvent("Mars", 0, 0.3f);
  const Contact c = PlanetContact(still, FigureOfPlanet(still), 0, 90, -1, 0, ContactRules{});
  EXPECT_FALSE(c.hit);
  EXPECT_EQ(c.t, 0);
  EXPECT_TRUE(std::isfinite(c.sinStarAltitude) && std::isfinite(c.sinSunAltitude));
  // Saturn's rings from both poles and for a track along y only (no x motion): finite.
  const CurrentEvent saturn = Read(Saturn());
  for (double lat : {90.0, -90.0}) {
    std::string cells;
    LocalPlanetTimes(saturn, 0, lat, cells, true);
    EXPECT_EQ(cells.size(), 12u * 9) << lat;
  }
  CurrentEvent north = saturn;
  north.X1 = 0;
  north.Y1 = std::hypot(saturn.X1, saturn.Y1);
  CurrentEvent nearlyNorth = north;
  nearlyNorth.X1 = 1e-5f;
  const PlanetFigure figure = FigureOfPlanet(north);
  for (int k = 0; k <= 5; ++k)
    for (int sign : {-1, 1}) {
      const Contact a = PlanetContact(north, figure, -104, 30.7, sign, k, ContactRules{});
      const Contact b = PlanetContact(nearlyNorth, figure, -104, 30.7, sign, k, ContactRules{});
      ASSERT_TRUE(std::isfinite(a.t));
      EXPECT_EQ(a.hit, b.hit) << k;
      EXPECT_NEAR(a.t, b.t, 1.0 / 3600) << k << " " << sign;
    }
}

// What the planet list writes for one event: heading, line layout, the visibility rules,
// the date of a moment before 0h.
TEST(PlanetContacts, MomentBeforeTheDayGoesBackWholeDaysAtMostAThousand) {
  CurrentEvent ev;
  ev.T0 = 5;
  ev.EventJD = 2460374.5;  // 2024 Mar 05, 0h
  ev.EventDateText = "2024 Mar 05 ";
  struct {
    float t;
    double ut;
    const char* date;
  } cases[] = {
      {1, 6, "2024 Mar 05 "},       {-5, 0, "2024 Mar 05 "},      {-5.5f, 23.5, "2024 Mar 04 "},
      {-29, 0, "2024 Mar 04 "},     {-53.25f, 23.75, "2024 Mar 02 "},
      {-1e6f, 5 - 1e6 + 24000, "2021 Jun 09 "},  // a thousand days back, and no further
  };
  for (const auto& c : cases) {
    std::string date;
    double ut = 0;
    MomentDateAndTime(ev, c.t, date, ut);
    EXPECT_DOUBLE_EQ(ut, c.ut) << c.t;
    EXPECT_EQ(date, c.date) << c.t;
  }
}

TEST(PlanetContacts, PlanetListLinesAndHeading) {
  EXPECT_EQ(PlanetListHeading(" -104.0 ", "30.7"),
            "Occultations by Planets, from Longitude -104.0 Latitude 30.7\r\n\r\n"
            "    Date        U.T.     Planet              Star No           Mag   Star   Sun\r\n"
            "  Yr Mth Dy   h  m  s                                                   o     o\r\n");
  const CurrentEvent ev = Read(Saturn());
  const auto lines = SplitLines(PlanetEventLines(ev, -104.02, 30.67));
  ASSERT_EQ(lines.size(), 3u);
  const std::string& d = lines[0];
  ASSERT_EQ(d.size(), 79u);
  EXPECT_EQ(d.substr(0, 13), "1989 Jul 03  ");
  EXPECT_EQ(d.substr(25, 20), "Saturn              ");
  EXPECT_EQ(d.substr(45, 16), "HIP 92111       ");
  EXPECT_EQ(d.substr(61, 6), "   5.4");
  // Altitudes: the star high in the south, the Sun well down.
  EXPECT_GT(Val(d.substr(67, 6)), 30);
  EXPECT_LT(Val(d.substr(73, 6)), -30);

  // Invisible everywhere (the star below the horizon in Asia): no line, no empty line.
  EXPECT_EQ(PlanetEventLines(ev, 100, 30), "");

  // The same event an hour earlier on the clock: the disappearance falls before 0h and
  // shows the day before.
  EventRecord early = Saturn();
  early.utHour = 0;
  early.utMinutes = 30;
  early.T0 = 0.5;
  const auto earlyLines = SplitLines(PlanetEventLines(Read(early), -104.02, 30.67));
  ASSERT_EQ(earlyLines.size(), 3u);
  EXPECT_EQ(earlyLines[0].substr(0, 14), "1989 Jul 02  2");
  EXPECT_EQ(earlyLines[0].substr(13, 2), "23");
  EXPECT_EQ(earlyLines[1].substr(0, 13), "1989 Jul 03  ");
  std::string text;
  LocalPlanetTimes(Read(early), -104.02, 30.67, text, false);
  EXPECT_EQ(text.substr(0, 13), "1989 Jul 02  ");

  // A disappearance before the star rises and a reappearance after: the R line alone.
  bool found = false;
  const PlanetFigure figure = FigureOfPlanet(ev);
  for (double lon = 120; lon <= 180 && !found; lon += 0.25) {
    const Contact in = PlanetContact(ev, figure, lon, 0, -1, 0, ContactRules{});
    const Contact out = PlanetContact(ev, figure, lon, 0, 1, 0, ContactRules{});
    if (in.sinStarAltitude > 0 || !out.Visible()) continue;
    found = true;
    const auto only = SplitLines(PlanetEventLines(ev, lon, 0));
    ASSERT_EQ(only.size(), 2u) << lon;
    EXPECT_EQ(only[0].substr(21, 4), " R  ");
    EXPECT_EQ(only[1], "");
  }
  EXPECT_TRUE(found);

  EXPECT_EQ(fs::path(PlanetListFileName("C:\\Events\\PRDEVENT.PLA")).filename().string(), "Planets_from_PRDEVENT.PLA");
  EXPECT_EQ(fs::path(PlanetListFileName("/tmp/x/PRDEVENT.001")).filename().string(), "Planets_from_PRDEVENT.001");
}

// The site table: its heading, the cells of one site, the marks of an invisible moment and
// of a missed ring, and the sorts.
TEST(PlanetContacts, SiteTableOfLocalTimes) {
  const CurrentEvent ev = Read(Saturn());
  const std::string heading = LocalTimesTableHeading(ev, 5);
  const auto h = SplitLines(heading);
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0], "Occultation of HIP 92111 by Saturn on 1989 Jul 03 ");
  EXPECT_EQ(h[1].substr(0, 53), "Location                            Long.   Latit.   ");
  EXPECT_EQ(h[1].substr(53), "Ring 5   Ring 4   Ring 3   Ring 2   Ring 1      D        R     Ring 1   Ring 2   "
                             "Ring 3   Ring 4   Ring 5   ");
  EXPECT_EQ(h[2].substr(35, 36), "o   '    o   '     h   m    h   m   ");
  EXPECT_EQ(h[2].size(), 71u + 10 * 9);
  EXPECT_EQ(SplitLines(LocalTimesTableHeading(ev, 0))[1].substr(53), "   D        R     ");

  const std::string mcdonald = EncodeSiteRecord({"McDonald Observatory", -104.0217, 30.6717, 2103, false, -6});
  const std::string line = LocalTimesTableLine(ev, mcdonald);
  ASSERT_EQ(line.size(), 53u + 12 * 9);
  EXPECT_EQ(line.substr(0, 50), mcdonald.substr(0, 50));
  EXPECT_EQ(line.substr(50, 3), "   ");
  for (int i = 0; i < 12; ++i) EXPECT_EQ(line[53 + i * 9 + 2], ' ') << line;  // "hh mm.m  "
  // Asia: the star down for every moment.
  const std::string asia = LocalTimesTableLine(ev, EncodeSiteRecord({"Lhasa", 91.1, 29.65, 3650, false, 8}));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(asia.substr(53 + i * 9, 9), "-- --.-  ");
  // A track that passes the disc and every ring by: visible misses everywhere.
  EventRecord outer = Saturn();
  outer.Y0 += 14;
  const std::string farLine = LocalTimesTableLine(Read(outer), mcdonald);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(farLine.substr(53 + i * 9, 9), ".. ....  ") << farLine;

  // The sorts: by name, by longitude (west first), by latitude (north first).
  std::vector<std::string> table = {LocalTimesTableLine(ev, EncodeSiteRecord({"Zeta", -70.8, -30.2, 0, false, 0})),
                                    LocalTimesTableLine(ev, mcdonald),
                                    LocalTimesTableLine(ev, EncodeSiteRecord({"Alpha", -116.9, 33.4, 0, false, 0}))};
  auto names = [&] {
    std::string out;
    for (const auto& l : table) out += l.substr(0, 1);
    return out;
  };
  SortSiteLines(table, SiteSort::Name, 1);
  EXPECT_EQ(names(), "AMZ");
  SortSiteLines(table, SiteSort::Longitude, 1);
  EXPECT_EQ(names(), "AMZ");
  SortSiteLines(table, SiteSort::Latitude, 1);
  EXPECT_EQ(names(), "AMZ");
  std::swap(table[0], table[2]);
  SortSiteLines(table, SiteSort::Latitude, 1);
  EXPECT_EQ(names(), "AMZ");

  // A site east of 180 is the same site west: McDonald at 255.9783 E has the times of
  // 104.0217 W, and sorts among the western sites.
  const std::string east = EncodeSiteRecord({"McDonald Observatory", 360 - 104.0217, 30.6717, 2103, false, -6});
  ASSERT_EQ(east.substr(32, 9), " 255 58.7");
  EXPECT_EQ(LocalTimesTableLine(ev, east).substr(50), line.substr(50));
  table[1] = LocalTimesTableLine(ev, east);
  SortSiteLines(table, SiteSort::Longitude, 1);
  EXPECT_EQ(names(), "AMZ");
}

}  // namespace
}  // namespace tarven
