// The record window's boxes checked against the report reader's ranges before a line or a
// report is written: each fault names its box, and what the codec reads from a sound line
// passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "observations/observation_line.h"
#include "observations/record_boxes.h"

namespace tarven {
namespace {

ObserverFields Observer() {
  ObserverFields f;
  f.Name = "J. Smith, Ballarat, Australia";
  f.LongD = "143";
  f.LongM = "50";
  f.LongS = "12.34";
  f.LatD = "-37";
  f.LatM = "33";
  f.LatS = "45";
  f.Alt = "435";
  f.Aperture = "20";
  f.TdH = "12";
  f.TdM = "34";
  f.TdS = "56.78";
  f.ErrorD = ".5";
  f.TrH = "12";
  f.TrM = "35";
  f.TrS = "2";
  f.Slide = "-1.5";
  return f;
}

EventFields Event() {
  EventFields e;
  e.AsteroidNo = "14";
  e.Asteroid = "Irene";
  e.Year = "2025";
  e.Month = "3";
  e.Day = "23";
  e.Hr = "14";
  e.RAH = "12";
  e.RAM = "5";
  e.RAS = "7.123";
  e.DD = "-5";
  e.DM = "20";
  e.DS = "12.5";
  e.DRA = "-0.123";
  e.DDec = "4.56";
  e.Parallax = "3.21";
  e.StarMag = "9.5";
  e.AsterMag = "11.2";
  e.Dia = "152";
  return e;
}

struct Case {
  const char* what;
  std::function<void(ObserverFields&)> change;
  const char* message;  // "" for a sound form
  const char* control;
};

TEST(ObserverBoxes, ReaderRangesNameTheBox) {
  const Case cases[] = {
      {"sound", [](ObserverFields&) {}, "", ""},
      {"25 h 70 m 99.5 s", [](ObserverFields& f) { f.TdH = "25", f.TdM = "70", f.TdS = "99.5"; },
       "The D minute box holds \"70\", which lies outside 0 to 59.", "txtTdM"},
      {"seconds beyond 60", [](ObserverFields& f) { f.TrS = "99.5"; },
       "The R seconds box holds \"99.5\", which lies outside 0 to 60.", "txtTrS"},
      {"longitude minutes 75", [](ObserverFields& f) { f.LongM = "75"; },
       "The longitude minutes box holds \"75\", which lies outside 0 to 59.", "txtLongM"},
      {"an hour with a fraction", [](ObserverFields& f) { f.TdH = "1.5"; },
       "The D hour box holds \"1.5\", which is not a whole number.", "txtTdH"},
      {"letters", [](ObserverFields& f) { f.LatS = "4x"; },
       "The latitude seconds box holds \"4x\", which is not a number.", "txtLatS"},
      {"latitude 91", [](ObserverFields& f) { f.LatD = "91"; },
       "The latitude degrees box holds \"91\", which lies outside -90 to 90.", "txtLatD"},
      {"latitude 90 30", [](ObserverFields& f) { f.LatD = "90", f.LatM = "30", f.LatS = ""; },
       "The Latitude box holds \"90 30\", which lies outside -90 to 90 degrees.", "txtLatD"},
      {"longitude beyond the site rule", [](ObserverFields& f) { f.LongD = "-200"; },
       "The E. Longitude box holds \"-200 50 12.34\", which lies outside -180 to 360 degrees.", "txtLongD"},
      {"weight 7", [](ObserverFields& f) { f.WeightR = "7"; },
       "The R weight box holds \"7\", which lies outside 0 to 5.", "cmbWeightR"},
      {"aperture 1000", [](ObserverFields& f) { f.Aperture = "1000"; },
       "The aperture box holds \"1000\", which lies outside 0 to 999.", "txtAperture"},
      // The writer keeps the last characters of a right-aligned field and the first four of
      // an accuracy: a text longer than its columns would be written as another number.
      {"time shift of six digits", [](ObserverFields& f) { f.Slide = "123456"; },
       "The time shift box holds \"123456\", which does not fit the 5 columns of its field.", "txtSlide"},
      {"time shift with four decimals", [](ObserverFields& f) { f.Slide = "1.2345"; },
       "The time shift box holds \"1.2345\", which does not fit the 5 columns of its field.", "txtSlide"},
      {"accuracy of five digits", [](ObserverFields& f) { f.ErrorD = "12345"; },
       "The D accuracy box holds \"12345\", which does not fit the 4 columns of its field.", "txtErrorD"},
      // Decimals the writer cuts by its own rule are no fault.
      {"seconds cut to their decimals", [](ObserverFields& f) { f.LongS = "12.39", f.TdS = "5.999", f.PEd = "0.125"; },
       "", ""},
      {"feet beyond the altitude's range",
       [](ObserverFields& f) { f.HeightUnit = kHeightFeet, f.AltFeet = "40000"; },
       "The altitude (ft) box holds \"40000\", which lies outside -3277 to 32805.", "txtAltFeet"},
      {"decimal minutes 75.5",
       [](ObserverFields& f) { f.SiteFormat = kSiteDegreesDecimalMinutes, f.LongDDecM = "143", f.LongMDecM = "75.5"; },
       "The longitude minutes box holds \"75.5\", which lies outside 0 to 60.", "txtLongMDecM"},
      {"decimal degrees 95", [](ObserverFields& f) { f.SiteFormat = kSiteDecimalDegrees, f.LongDecDeg = "143.5", f.LatDecDeg = "95"; },
       "The Latitude box holds \"95\", which lies outside -90 to 90.", "txtLatDecDeg"},
      {"an empty form", [](ObserverFields& f) { f = ObserverFields{}; }, "", ""},
  };
  for (const Case& c : cases) {
    ObserverFields f = Observer();
    c.change(f);
    const BoxProblem p = ObserverFieldsProblem(f);
    EXPECT_EQ(p.message, c.message) << c.what;
    EXPECT_EQ(p.control, c.control) << c.what;
  }
}

TEST(ObserverBoxes, WhatTheCodecReadsFromASoundLinePasses) {
  // Boxes filled by decoding hold the columns as they stand ("+143", " 7. ", "  .  ").
  ObserverFields miss;
  miss.Name = "Nobody";
  miss.Miss = true;
  miss.LongS = "7";
  for (ObserverFields f : {Observer(), miss}) {
    const std::string line = RecordNumber(1) + EncodeObservation(f);
    ObserverFields decoded;
    DecodeObservation(line, decoded);
    EXPECT_EQ(ObserverFieldsProblem(decoded).message, "") << line;
  }
}

TEST(ObserverBoxes, TheSiteMustBeGivenForItsConversion) {
  ObserverFields f = Observer();
  EXPECT_FALSE(ObserverSiteProblem(f));
  f.LongD = f.LongM = f.LongS = "";
  EXPECT_EQ(ObserverSiteProblem(f).message,
            "The E. Longitude boxes are empty: give the observer's site (longitude and latitude) first.");
  EXPECT_EQ(ObserverSiteProblem(f).control, "txtLongD");
  f = Observer();
  f.SiteFormat = kSiteDecimalDegrees;
  f.LongDecDeg = "143.5";
  EXPECT_EQ(ObserverSiteProblem(f).control, "txtLatDecDeg");
  f.LatDecDeg = "-37.5";
  EXPECT_FALSE(ObserverSiteProblem(f));
  f.LatDecDeg = "abc";
  EXPECT_EQ(ObserverSiteProblem(f).message, "The Latitude box holds \"abc\", which is not a number.");
}

TEST(EventBoxes, DateAndMidTimeGivenAndReaderRanges) {
  struct EventCase {
    const char* what;
    std::function<void(EventFields&)> change;
    const char* message;
    const char* control;
  } cases[] = {
      {"sound", [](EventFields&) {}, "", ""},
      {"no year", [](EventFields& e) { e.Year = ""; },
       "The year box is empty: a report needs the date of the event (year, month, day) and its approximate mid-time "
       "in UT hours.",
       "txtYear"},
      {"no mid-time", [](EventFields& e) { e.Hr = " "; },
       "The approximate mid-time box is empty: a report needs the date of the event (year, month, day) and its "
       "approximate mid-time in UT hours.",
       "txtHr"},
      {"month 13", [](EventFields& e) { e.Month = "13"; }, "The month box holds \"13\", which lies outside 1 to 12.",
       "txtMonth"},
      {"day 0", [](EventFields& e) { e.Day = "0"; }, "The day box holds \"0\", which lies outside 1 to 31.", "txtDay"},
      {"a year with a fraction", [](EventFields& e) { e.Year = "2025.5"; },
       "The year box holds \"2025.5\", which is not a whole number.", "txtYear"},
      {"a five-digit year", [](EventFields& e) { e.Year = "20255"; },
       "The year box holds \"20255\", which lies outside -9999 to 9999.", "txtYear"},
      {"mid-time 50", [](EventFields& e) { e.Hr = "50"; },
       "The approximate mid-time box holds \"50\", which lies outside 0 to 48.", "txtHr"},
      {"RA seconds too long", [](EventFields& e) { e.RAS = "7.1234567"; },
       "The star RA seconds box holds \"7.1234567\", which does not fit the 7 columns of its field.", "txtRAS"},
      {"parallax not a number", [](EventFields& e) { e.Parallax = "abc"; },
       "The parallax box holds \"abc\", which is not a number.", "txtParallax"},
      {"star magnitude 99", [](EventFields& e) { e.StarMag = "99"; },
       "The star magnitude box holds \"99\", which lies outside -30 to 40.", "txtStarMag"},
  };
  for (const auto& c : cases) {
    EventFields e = Event();
    c.change(e);
    const BoxProblem p = EventFieldsProblem(e);
    EXPECT_EQ(p.message, c.message) << c.what;
    EXPECT_EQ(p.control, c.control) << c.what;
  }
}

TEST(FitBoxes, WhatTheSecondLineHoldsWithOneDecimal) {
  FitControls fit;
  EXPECT_FALSE(FitFieldsProblem(fit));
  // A planet's axis, a centre far west: their first digits would be lost.
  fit.Major = "51118";
  EXPECT_EQ(FitFieldsProblem(fit).message,
            "The plot window's major axis box holds \"51118\", which does not fit the 6 columns of its field with one "
            "decimal.");
  EXPECT_EQ(FitFieldsProblem(fit).control, "txtMajor");
  fit.Major = "150";
  fit.X = "-1234.4";
  EXPECT_EQ(FitFieldsProblem(fit).control, "txtX");
  fit.X = "abc";
  EXPECT_EQ(FitFieldsProblem(fit).message, "The plot window's centre X box holds \"abc\", which is not a number.");
  // A circle writes no minor axis nor orientation; no separation, no second star.
  fit.X = "0";
  fit.Circular = true;
  fit.Minor = "123456";
  fit.StarPA = "123456";
  EXPECT_FALSE(FitFieldsProblem(fit));
  fit.StarSep = "12.5";
  EXPECT_EQ(FitFieldsProblem(fit).control, "txtStarPA");
}

}  // namespace
}  // namespace tarven
