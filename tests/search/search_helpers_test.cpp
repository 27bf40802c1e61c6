// The search helpers: fundamental-plane offsets against a vector projection, the star
// identifier texts, the search dates on the 10-day grid (Julian days from ERFA), the UT
// date of an event across 0h and 24h, the straight-path approach with no motion, the
// star's annual parallax against the direction seen from the displaced Earth, and the
// diameter of an element record.
#include "search/search_helpers.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/text.h"
#include "components/astro_time.h"
#include "components/element_record.h"
#include "search/event_record.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::TempProgramFolder;

constexpr double kDeg = 57.2957795130825;
constexpr double kArcsec = 1 / 3600.0 / kDeg;

double CalendarJD(int y, int m, int d) {
  double a = 0, b = 0;
  eraCal2jd(y, m, d, &a, &b);
  return a + b;
}

// ---------------------------------------------------------------------------------------
TEST(BesselXY, OffsetsOfTheExamples) {
  struct Case {
    double bodyRA, starRA, bodyDec, starDec, distance, x, y;
  } cases[] = {
      {1.0, 1.0, 0.3, 0.3, 2.0, 0, 0},                                   // same place
      {kArcsec, 0, 0, 0, 1.0, kArcsec / 0.0000426345, 0},                // 1" east at 1 AU: 0.1137
      {kArcsec, 0, 0, 0, 2.0, 2 * kArcsec / 0.0000426345, 0},            // twice at 2 AU
      {0.5, 0.5, kArcsec, 0, 1.0, 0, kArcsec / 0.0000426345},            // 1" north
      {6.28318530717958 + 0.001, 0.0005, 0.2, 0.2, 1.5, 0, 0},           // carried RA: next case
  };
  for (const Case& c : cases) {
    float x = 9, y = 9;
    BesselXY(c.bodyRA, c.starRA, c.bodyDec, c.starDec, c.distance, x, y);
    if (c.bodyRA > 6.28) {
      float x2, y2;
      BesselXY(0.001, c.starRA, c.bodyDec, c.starDec, c.distance, x2, y2);
      EXPECT_NEAR(x, x2, 1e-4);
      EXPECT_NEAR(y, y2, 1e-4);
      continue;
    }
    EXPECT_NEAR(x, c.x, 1e-5);
    EXPECT_NEAR(y, c.y, 1e-5);
  }
  float x, y;
  BesselXY(kArcsec, 0, 0, 0, 1.0, x, y);
  EXPECT_NEAR(x, 0.1137, 0.0001);
}

// The body's direction projected on the star's east and north unit vectors, scaled by the
// distance in Earth radii.
TEST(BesselXY, AgreesWithTheProjectionOnTheStarsEastAndNorth) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> ra(0, 2 * M_PI), dec(-1.4, 1.4), off(-2e-4, 2e-4), dist(0.5, 40);
  for (int i = 0; i < 200; ++i) {
    const double sRA = ra(rng), sDec = dec(rng), bRA = sRA + off(rng) / std::cos(sDec), bDec = sDec + off(rng);
    const double d = dist(rng);
    double b[3], e[3] = {-std::sin(sRA), std::cos(sRA), 0},
                 n[3] = {-std::sin(sDec) * std::cos(sRA), -std::sin(sDec) * std::sin(sRA), std::cos(sDec)};
    eraS2c(bRA, bDec, b);
    const double scale = d / 0.0000426345;
    float x, y;
    BesselXY(bRA, sRA, bDec, sDec, d, x, y);
    const double xe = eraPdp(b, e) * scale, yn = eraPdp(b, n) * scale;
    EXPECT_NEAR(x, xe, 2e-6 * std::max(1.0, std::fabs(xe)));
    EXPECT_NEAR(y, yn, 2e-6 * std::max(1.0, std::fabs(yn)));
  }
}

TEST(StraightPathApproach, MissDistanceAndTimeOfTheClosestPoint) {
  float miss, along;
  // A path from (-3, 1) to (1, 1): passes 1 Earth radius north of the centre, 3/4 of the way.
  ASSERT_TRUE(StraightPathApproach(-3, 1, 1, 1, miss, along));
  EXPECT_FLOAT_EQ(std::fabs(miss), 1.0f);
  EXPECT_FLOAT_EQ(along, 0.75f);
  // No motion relative to the star, or both offsets 0 (a zero distance): dropped.
  EXPECT_FALSE(StraightPathApproach(0.5f, 0.5f, 0.5f, 0.5f, miss, along));
  EXPECT_FALSE(StraightPathApproach(0, 0, 0, 0, miss, along));
  EXPECT_EQ(miss, 0.0f);
  EXPECT_EQ(along, 0.0f);
}

// The corrected place against the direction of the star seen from the displaced Earth:
// u = s - p E, normalised.
TEST(CorrectForParallax, MovesTheStarAsSeenFromTheEarth) {
  const double p = 0.5 * kArcsec;  // a near star, so the shift is large
  struct Case {
    double ra, dec, X, Y, Z;
  } cases[] = {{0.3, 1.05, 0.2, -0.9, -0.4}, {4.0, -0.7, -0.98, 0.1, 0.05}, {2.2, 0.1, 0.5, 0.8, 0.35}};
  for (const Case& c : cases) {
    double ra = c.ra, dec = c.dec;
    CorrectForParallax(ra, dec, p, c.X, c.Y, c.Z);
    double s[3], u[3];
    eraS2c(c.ra, c.dec, s);
    for (int k = 0; k < 3; ++k) u[k] = s[k] - p * (k == 0 ? c.X : k == 1 ? c.Y : c.Z);
    double eRA, eDec;
    eraC2s(u, &eRA, &eDec);
    EXPECT_NEAR(eraAnpm(ra - eRA) * std::cos(c.dec) / kArcsec, 0, 1e-5) << c.ra;
    EXPECT_NEAR((dec - eDec) / kArcsec, 0, 1e-5) << c.ra;
  }
  double ra = 1, dec = 0.5;
  CorrectForParallax(ra, dec, 0, 1, 1, 1);
  EXPECT_EQ(ra, 1);
  EXPECT_EQ(dec, 0.5);
}

TEST(StarIdentifierText, EveryKindOfStar) {
  struct Case {
    int flags;
    int32_t number;
    const char* text;
  } cases[] = {
      {130, 1234567, "2UCAC  1234567"},
      {8, 123456789, "TYC 1234-56789-1"},
      {8 + 1 + 16 + 64, 123456789, "TYC 1234-56789-2*d"},
      {128 + 32 + 8, 123456789, "TYC 1234-56789-1su"},
      {10, 4567, "TYC 0000-04567-3"},  // region 0 of the sample catalogue: zeros before
      {8, 5, "TYC 0000-00005-1"},
      {3, 123456789, "TYC 1234 56789"},
      {3, 5, "TYC    0 00005"},
      {4, -1234567, "TAC -12 34567"},
      {4, 1234567, "TAC +12 34567"},
      {1, 123456, "PPM 123456"},
      {2, 13748, "HIP  13748"},
      {5, 42, "CMC     42"},
      {6, 12345, "ACRS 12345"},
  };
  for (const Case& c : cases) EXPECT_EQ(StarIdentifierText(static_cast<uint8_t>(c.flags), c.number), c.text);
}

// ---------------------------------------------------------------------------------------
TEST(GetDates, SnapsToTheTenDayGridAndWidens) {
  // 2024 Jan 1 is JD 2460310.5, a grid date (10k + 0.5).
  ASSERT_EQ(CalendarJD(2024, 1, 1), 2460310.5);
  struct Case {
    SearchDateBoxes boxes;
    bool grid;
    double start, end;    // Julian dates expected
    SearchDateBoxes gridBoxes;  // the grid dates as boxes (grid only)
  } cases[] = {
      // A grid day stays; the dates widen by 20 days.
      {{"2024", "1", "1", "2024", "2", "1"}, true, 2460310.5 - 20, 2460340.5 + 20,
       {"2024", "1", "1", "2024", "1", "31"}},
      // 8 days after a grid day: back to it. 9 days after: on to the next (JD 2460319.5
      // rounds to the even 2460320).
      {{"2024", "1", "9", "2024", "1", "10"}, true, 2460310.5 - 20, 2460320.5 + 20,
       {"2024", "1", "1", "2024", "1", "11"}},
      // A day with a fraction goes to the grid as well (JD 2460311.0).
      {{"2024", "1", "1.5", "2024", "2", "1"}, true, 2460310.5 - 20, 2460340.5 + 20,
       {"2024", "1", "1", "2024", "1", "31"}},
      // Without the grid the boxes are read as they stand, with a fraction of a day.
      {{"2024", "1", "9.5", "2024", "1", "10"}, false, CalendarJD(2024, 1, 9) + 0.5, CalendarJD(2024, 1, 10), {}},
      // The last day of a month, of February in a leap year.
      {{"2023", "12", "31", "2024", "2", "29"}, false, CalendarJD(2023, 12, 31), CalendarJD(2024, 2, 29), {}},
  };
  for (const Case& c : cases) {
    const SearchDates d = GetDates(c.boxes, c.grid);
    ASSERT_TRUE(d.ok);
    EXPECT_DOUBLE_EQ(d.startJD, c.start) << c.boxes.d1;
    EXPECT_DOUBLE_EQ(d.endJD, c.end) << c.boxes.d2;
    if (!c.grid) continue;
    // The grid dates themselves stay where they are: boxes holding them give the same
    // search dates again, as the typed boxes do.
    const SearchDates again = GetDates(c.gridBoxes, true);
    EXPECT_EQ(again.startJD, d.startJD);
    EXPECT_EQ(again.endJD, d.endJD);
    EXPECT_EQ(GetDates(c.boxes, true).startJD, d.startJD);
  }
}

TEST(GetDates, BoxesThatMakeNoDateAreRefusedNotRolledOn) {
  struct Case {
    SearchDateBoxes boxes;
    const char* says;  // part of the message
    const char* box;   // the search window's box named
  } cases[] = {
      {{"2024", "13", "1", "2025", "1", "1"}, "start date (\"2024\", \"13\", \"1\") has no valid month", "txtM1"},
      {{"2024", "0", "1", "2025", "1", "1"}, "no valid month", "txtM1"},
      {{"2024", "1", "1", "2025", "12.5", "1"}, "end date", "txtM2"},
      {{"2024", "1", "45", "2025", "1", "1"}, "that month has 31 days", "txtD1"},
      {{"2023", "2", "29", "2025", "1", "1"}, "that month has 28 days", "txtD1"},
      {{"2024", "1", "0", "2025", "1", "1"}, "no valid day", "txtD1"},
      {{"abc", "1", "1", "2025", "1", "1"}, "no valid year", "txtY1"},
      {{"2024x", "1", "1", "2025", "1", "1"}, "no valid year", "txtY1"},
      {{"", "", "", "", "", ""}, "start date", "txtY1"},
      {{"40000", "1", "1", "2024", "1", "1"}, "no valid year", "txtY1"},
      {{"2024", "1", "1e30", "2024", "1", "1"}, "no valid day", "txtD1"},
      {{"2024", "1", "1", "2024", "1", "-3"}, "end date", "txtD2"},
      // Two dates, the end before the start (by a day, by a fraction of one).
      {{"2025", "3", "1", "2025", "2", "1"}, "The end date (\"2025\", \"2\", \"1\") lies before the start date", "txtY2"},
      {{"2025", "3", "1.5", "2025", "3", "1.25"}, "lies before the start date", "txtY2"},
  };
  for (const Case& c : cases) {
    const SearchDates d = GetDates(c.boxes, true);
    EXPECT_FALSE(d.ok) << c.says;
    EXPECT_NE(d.message.find(c.says), std::string::npos) << d.message;
    EXPECT_EQ(d.Refusal().box, c.box) << c.says;
  }
  // The same day twice is a search of that day.
  EXPECT_TRUE(GetDates({"2025", "3", "1", "2025", "3", "1"}, false).ok);
}

TEST(SearchSpanText, DatesAndHoursOfTheTimeSearched) {
  EXPECT_EQ(SearchSpanText({2460650.5, 2460770.5}), "2024 Dec 06 0h to 2025 Apr 05 0h TT");
  // A start at a day with a fraction; a minute rounded on into the next day.
  EXPECT_EQ(SearchSpanText({2459847.5 + 0.25 + 0.5 / 24, 2459848.5 + 0.9999999}), "2022 Sep 25 6h 30m to 2022 Sep 27 0h TT");
}

// ---------------------------------------------------------------------------------------
TEST(EventUniversalTime, TheDateMovesPastZeroAndTwentyFourHours) {
  const double day = 2460400.5;
  struct Case {
    float hoursTT, deltaT;
    double date;
    float T0;
  } cases[] = {
      {10.5f, 72, day, 10.5f - 0.02f},
      {0.01f, 72, day - 1, 24.01f - 0.02f},   // before 0h UT of the day: the previous date
      {24.3f, 72, day + 1, 0.28f},            // after 24h: the next date
      {-30.0f, 72, day - 2, 17.98f},          // more than a day back
      {49.0f, 0, day + 2, 1.0f},
  };
  for (const Case& c : cases) {
    const EventUT ut = EventUniversalTime(day, c.hoursTT, c.deltaT);
    EXPECT_EQ(ut.dateJD, c.date) << c.hoursTT;
    EXPECT_NEAR(ut.T0, c.T0, 1e-4) << c.hoursTT;
    EXPECT_GE(ut.T0, 0);
    EXPECT_LT(ut.T0, 24);
  }
  // A time a rounding step before 0h: adding 24 hours gives exactly 24 in single
  // precision; it still counts as the previous date, before 24h.
  const EventUT edge = EventUniversalTime(day, 1e-9f, 0.0f + 1e-9f * 3600 * 2);
  EXPECT_LT(edge.T0, 24);
  EXPECT_LT(edge.hour, 24);
  EXPECT_NEAR(edge.dateJD + edge.T0 / 24.0, day, 1e-6);
}

TEST(EventUniversalTime, HoursFromAnInstantOfADayCountFromItsZeroHours) {
  // A planet search started at 2022 Sep 25.5 (noon) or 25.25 steps its days from that
  // instant: an event 11.98 hours after noon is at 23.98 h of Sep 25, as counted from 0h.
  const double zeroHours = 2459847.5;  // 2022 Sep 25 0h
  const float deltaT = 69.2f;
  for (const double fraction : {0.0, 0.25, 0.5, 0.75}) {
    for (const float hoursFromZero : {23.98f + 69.2f / 3600, 6.5f, 36.0f, 0.1f}) {
      const float hoursFromStart = hoursFromZero - static_cast<float>(fraction * 24);
      const EventUT ut = EventUniversalTime(zeroHours + fraction, hoursFromStart, deltaT);
      const EventUT whole = EventUniversalTime(zeroHours, hoursFromZero, deltaT);
      EXPECT_EQ(ut.dateJD, whole.dateJD) << fraction << " " << hoursFromZero;
      EXPECT_NEAR(ut.T0, whole.T0, 1e-5) << fraction << " " << hoursFromZero;
      EXPECT_EQ(ut.hour, whole.hour) << fraction << " " << hoursFromZero;
    }
  }
  const EventUT noon = EventUniversalTime(zeroHours + 0.5, 11.98f + 69.2f / 3600, deltaT);
  EXPECT_EQ(noon.dateJD, zeroHours);
  EXPECT_EQ(noon.hour, 23);
  EXPECT_NEAR(noon.minutes, 58.8, 0.01);
}

TEST(EventUniversalTime, MinutesAreNotCarriedIntoTheHour) {
  // 10h 59.97m: hour 10 and minutes that round to 60.0 (the record's time carries them).
  const EventUT ut = EventUniversalTime(2460400.5, 10.9995f + 69.0f / 3600, 69);
  EXPECT_EQ(ut.hour, 10);
  EXPECT_NEAR(ut.minutes, 59.97, 0.005);
}

TEST(EventRecordTime, MinutesThatRoundToSixtyCarryIntoTheHourAndTheDate) {
  // The record's time as line 3 and the found list write it, and the instant its
  // geometry is taken at: a time whose minutes would read 60.0 moves on to the full hour
  // (at most 3 s), and 24h to 0h of the next date, as T0 itself does.
  const double day = 2460400.5;  // 2024 Apr 10
  struct Case {
    float hoursUT;
    double date;
    float T0;
    const char* line3;
    const char* found;  // the time of the found-list line
  } cases[] = {
      {10.9995f, day, 11.0f, "11h  0.0m UT", "11hr  0.0m UT"},                   // 10h 59.97m
      {10.9990f, day, 10.999f, "10h 59.9m UT", "10hr 59.9m UT"},                 // 10h 59.94m stays
      {10.99917f, day, 11.0f, "11h  0.0m UT", "11hr  0.0m UT"},                  // 10h 59.95m
      {23.0f + 59 / 60.0f + 59.7f / 3600, day + 1, 0.0f, " 0h  0.0m UT", " 0hr  0.0m UT"},  // 23h 59m 59.7s
      {23.99996f, day + 1, 0.0f, " 0h  0.0m UT", " 0hr  0.0m UT"},               // rounds to 24.0000
      {23.9990f, day, 23.999f, "23h 59.9m UT", "23hr 59.9m UT"},
      {-0.00001f, day, 0.0f, " 0h  0.0m UT", " 0hr  0.0m UT"},                   // just before 0h
      {0.0f, day, 0.0f, " 0h  0.0m UT", " 0hr  0.0m UT"},
  };
  for (const Case& c : cases) {
    for (const float deltaT : {0.0f, 69.2f}) {
      const RecordTime t = EventRecordTime(day, c.hoursUT + deltaT / 3600, deltaT);
      const EventUT& ut = t.ut;
      EXPECT_EQ(ut.dateJD, c.date) << c.hoursUT;
      EXPECT_NEAR(ut.T0, c.T0, 1e-5) << c.hoursUT;
      EXPECT_GE(ut.T0, 0);
      EXPECT_LT(ut.T0, 24);
      // The instant on the dynamical scale is the record's own, and lies within 3 s of
      // the time given.
      EXPECT_NEAR(t.hoursTT, (ut.dateJD - day) * 24 + ut.T0 + deltaT / 3600.0, 1e-5) << c.hoursUT;
      EXPECT_NEAR(t.hoursTT, c.hoursUT + deltaT / 3600.0, 3.0 / 3600 + 1e-5) << c.hoursUT;
      EventRecord r;
      r.dateText = DateTextFromJulianDay(ut.dateJD, 0);
      r.utHour = ut.hour;
      r.utMinutes = ut.minutes;
      EXPECT_EQ(std::string(EventField(EncodeEventRecord(r), 3, 1, 12)), c.line3) << c.hoursUT;
      const std::string found = AsteroidFoundLine("TYC 1234-56789-1", r.dateText, ut.hour, ut.minutes);
      EXPECT_EQ(found.substr(found.size() - 13), c.found) << c.hoursUT;
    }
  }
}

// ---------------------------------------------------------------------------------------
TEST(AsteroidDiameter, ReadsTheFieldRoundedBlankAsZero) {
  TempProgramFolder folder;
  std::vector<ElementRecord> records(4);
  const char* diameters[] = {" 25", "   ", "999", "2.5"};
  for (int i = 0; i < 4; ++i) {
    records[i].Number = std::to_string(i + 1);
    records[i].Name = "Test";
    records[i].Diameter = diameters[i];
  }
  std::filesystem::create_directories(folder.path() / "asteroid");
  ASSERT_TRUE(WriteElementFile(folder.path() / "asteroid" / "UserAsteroid.dat", records));
  const std::string file = "\\asteroid\\UserAsteroid.dat";
  EXPECT_EQ(AsteroidDiameter(1, file), 25);
  EXPECT_EQ(AsteroidDiameter(2, file), 0);
  EXPECT_EQ(AsteroidDiameter(3, file), 999);
  EXPECT_EQ(AsteroidDiameter(4, file), 2);   // half to even
  EXPECT_EQ(AsteroidDiameter(5, file), 0);   // beyond the end
  EXPECT_EQ(AsteroidDiameter(1, "\\asteroid\\missing.dat"), 0);
}

}  // namespace
}  // namespace tarven
