// The record window's boxes checked against the report reader's ranges before a line or a
// report is written: each fault names its box, and what the codec reads from a sound line
// passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/text.h"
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
  std::string message;  // "" for a sound form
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
      // Decimals the writer cuts from the seconds of a site or a time by the line's own rule
      // are no fault; an accuracy or a personal equation is a plain field of 4 columns,
      // which keeps its first four characters: one wider is refused, decimals and all.
      {"seconds cut to their decimals", [](ObserverFields& f) { f.LongS = "12.39", f.TdS = "5.999", f.TrS = "2.125"; },
       "", ""},
      {"accuracy and personal equation within their columns",
       [](ObserverFields& f) { f.ErrorD = ".125", f.PEd = "-.12", f.ErrorR = "5", f.PEr = "+0.1"; }, "", ""},
      {"accuracy of three decimals", [](ObserverFields& f) { f.ErrorD = "0.125"; },
       "The D accuracy box holds \"0.125\", which does not fit the 4 columns of its field.", "txtErrorD"},
      {"personal equation of three decimals", [](ObserverFields& f) { f.PEd = "-0.125"; },
       "The D personal equation box holds \"-0.125\", which does not fit the 4 columns of its field.", "txtPEd"},
      {"accuracy wider by a decimal", [](ObserverFields& f) { f.ErrorR = "12.345"; },
       "The R accuracy box holds \"12.345\", which does not fit the 4 columns of its field.", "txtErrorR"},
      {"personal equation wider by a decimal", [](ObserverFields& f) { f.PEr = "0.125"; },
       "The R personal equation box holds \"0.125\", which does not fit the 4 columns of its field.", "txtPEr"},
      {"feet beyond the altitude's range",
       [](ObserverFields& f) { f.HeightUnit = kHeightFeet, f.AltFeet = "40000"; },
       "The altitude (ft) box holds \"40000\", which lies outside -3277 to 32805.", "txtAltFeet"},
      {"decimal minutes 75.5",
       [](ObserverFields& f) { f.SiteFormat = kSiteDegreesDecimalMinutes, f.LongDDecM = "143", f.LongMDecM = "75.5"; },
       "The longitude minutes box holds \"75.5\", which lies outside 0 to 60.", "txtLongMDecM"},
      {"decimal degrees 95", [](ObserverFields& f) { f.SiteFormat = kSiteDecimalDegrees, f.LongDecDeg = "143.5", f.LatDecDeg = "95"; },
       "The Latitude box holds \"95\", which lies outside -90 to 90.", "txtLatDecDeg"},
      {"an empty form", [](ObserverFields& f) { f = ObserverFields{}; }, "", ""},
      // The name and the free text are written left-justified and cut to their columns.
      {"a name of 37", [](ObserverFields& f) { f.Name = std::string(37, 'N'); }, "", ""},
      {"a name of 38", [](ObserverFields& f) { f.Name = std::string(38, 'N'); },
       "The observer's name box holds \"" + std::string(38, 'N') +
           "\", which does not fit the 37 columns of its field.",
       "txtName"},
      {"a free text of 31", [](ObserverFields& f) { f.Text = std::string(31, 'T'); },
       "The free text box holds \"TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT\", which does not fit the 30 columns of its field.",
       "txtText"},
  };
  for (const Case& c : cases) {
    ObserverFields f = Observer();
    c.change(f);
    const BoxProblem p = ObserverFieldsProblem(f);
    EXPECT_EQ(p.message, c.message) << c.what;
    EXPECT_EQ(p.box, c.control) << c.what;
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
  // A "." alone, the form of a blank field, gives no site either.
  for (const char* none : {"", " . "}) {
    f.LongD = f.LongM = f.LongS = none;
    EXPECT_EQ(ObserverSiteProblem(f).message,
              "The E. Longitude boxes are empty: give the observer's site (longitude and latitude) first.");
    EXPECT_EQ(ObserverSiteProblem(f).box, "txtLongD");
  }
  f = Observer();
  f.SiteFormat = kSiteDecimalDegrees;
  f.LongDecDeg = "143.5";
  EXPECT_EQ(ObserverSiteProblem(f).box, "txtLatDecDeg");
  f.LatDecDeg = "-37.5";
  EXPECT_FALSE(ObserverSiteProblem(f));
  f.LatDecDeg = "abc";
  EXPECT_EQ(ObserverSiteProblem(f).message, "The Latitude box holds \"abc\", which is not a number.");
}

// A time with one or two of its boxes empty (a "." alone is an empty box) is refused,
// naming its first empty box; a time whole or wholly empty passes.
TEST(ObserverBoxes, ATimeIsWholeOrEmpty) {
  const struct {
    const char* what;
    std::function<void(ObserverFields&)> change;
    const char* control;  // "" where the form passes
    std::string message;
  } cases[] = {
      {"whole", [](ObserverFields&) {}, "", ""},
      {"no D time", [](ObserverFields& f) { f.TdH = f.TdM = f.TdS = ""; }, "", ""},
      {"the empty D time of a line decoded", [](ObserverFields& f) { f.TdH = f.TdM = "  ", f.TdS = "  .  "; }, "", ""},
      {"the D seconds emptied", [](ObserverFields& f) { f.TdS = ""; }, "txtTdS",
       "The D seconds box is empty: the D time lacks its seconds, and a time is given whole, with its hour, minute "
       "and seconds, or not at all, as for a miss or a star not seen. Give what it lacks, or empty the D time's "
       "other boxes too."},
      {"\".\" in the D seconds", [](ObserverFields& f) { f.TdS = " . "; }, "txtTdS",
       "The D seconds box holds only \".\", which is no value: the D time lacks its seconds, and a time is given "
       "whole, with its hour, minute and seconds, or not at all, as for a miss or a star not seen. Give what it "
       "lacks, or empty the D time's other boxes too."},
      {"the D hour emptied", [](ObserverFields& f) { f.TdH = ""; }, "txtTdH",
       "The D hour box is empty: the D time lacks its hour, and a time is given whole, with its hour, minute and "
       "seconds, or not at all, as for a miss or a star not seen. Give what it lacks, or empty the D time's other "
       "boxes too."},
      {"the R minute and seconds emptied", [](ObserverFields& f) { f.TrM = f.TrS = ""; }, "txtTrM",
       "The R minute box is empty: the R time lacks its minute and seconds, and a time is given whole, with its "
       "hour, minute and seconds, or not at all, as for a miss or a star not seen. Give what it lacks, or empty the "
       "R time's other boxes too."},
      {"a miss with an R hour alone", [](ObserverFields& f) { f.Miss = true, f.TrM = f.TrS = "."; }, "txtTrM", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ObserverFields f = Observer();
    c.change(f);
    const BoxProblem p = ObserverFieldsProblem(f);
    EXPECT_EQ(p.box, c.control) << p.message;
    if (!c.message.empty()) {
      EXPECT_EQ(p.message, c.message);
    }
  }
}

// A dm.m or d.dd value beyond its range ("9e99", "1e15", "1d22") is refused by name before
// the line converts it: the conversion once cast it to a whole number of tenths of a second
// it cannot hold (undefined behaviour, which the sanitized build of the tests stops at).
TEST(ObserverBoxes, AHugeSiteIsRefusedBeforeItIsConverted) {
  const struct {
    int format;
    std::string ObserverFields::*box;
    const char* text;
    const char* control;
    const char* message;
  } cases[] = {
      {kSiteDegreesDecimalMinutes, &ObserverFields::LongMDecM, "9e99", "txtLongMDecM",
       "The longitude minutes box holds \"9e99\", which lies outside 0 to 60."},
      {kSiteDegreesDecimalMinutes, &ObserverFields::LatMDecM, "1d22", "txtLatMDecM",
       "The latitude minutes box holds \"1d22\", which lies outside 0 to 60."},
      {kSiteDegreesDecimalMinutes, &ObserverFields::LongDDecM, "1e15", "txtLongDDecM",
       "The longitude degrees box holds \"1e15\", which lies outside -360 to 360."},
      {kSiteDecimalDegrees, &ObserverFields::LongDecDeg, "1e15", "txtLongDecDeg",
       "The E. Longitude box holds \"1e15\", which lies outside -180 to 360."},
      {kSiteDecimalDegrees, &ObserverFields::LatDecDeg, "-9e99", "txtLatDecDeg",
       "The Latitude box holds \"-9e99\", which lies outside -90 to 90."},
      {kSiteDecimalDegrees, &ObserverFields::LongDecDeg, "1d22", "txtLongDecDeg",
       "The E. Longitude box holds \"1d22\", which lies outside -180 to 360."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ObserverFields f = Observer();
    f.SiteFormat = c.format;
    f.LongDDecM = "143";
    f.LongMDecM = "50.2";
    f.LatDDecM = "-37";
    f.LatMDecM = "33.75";
    f.LongDecDeg = "143.8";
    f.LatDecDeg = "-37.5";
    f.*c.box = c.text;
    for (const BoxProblem& p : {ObserverFieldsProblem(f), ObserverSiteProblem(f)}) {
      EXPECT_EQ(p.box, c.control);
      EXPECT_EQ(p.message, c.message);
    }
    // Converted anyway (the window's site conversion asks first), nothing undefined happens.
    SiteInDms(f);
    EncodeObservation(f);
  }
}

// The observer lines of a report: the first time neither whole nor empty is refused naming
// its record and the box of its first empty part; the notice when such a report is shown
// lists each, with what the reduction reads it as.
TEST(ObserverBoxes, ListedTimesNeitherWholeNorEmpty) {
  ObserverFields f = Observer();
  const std::string whole = RecordNumber(1) + EncodeObservation(f);
  std::string seconds = whole, hour = whole;
  seconds.replace(78, 5, "  .  ");
  hour.replace(93, 2, "  ");
  hour.replace(0, 3, " 12");
  size_t index = 99;
  EXPECT_FALSE(ListedTimesProblem({whole, whole}, index));
  EXPECT_EQ(index, 99u);
  EXPECT_EQ(PartialTimesNotice({whole}), "");
  BoxProblem p = ListedTimesProblem({whole, hour, seconds}, index);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(p.box, "txtTrH");
  EXPECT_EQ(p.message,
            "The R time of record 12 (J. Smith, Ballarat, Australia), \"  35 2.  \", lacks its hour, and a time is "
            "given whole, with its hour, minute and seconds, or not at all, as for a miss or a star not seen. Give "
            "what it lacks in the R hour box, or empty the time, and replace the record.");
  p = ListedTimesProblem({seconds}, index);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(p.box, "txtTdS");
  EXPECT_EQ(PartialTimesNotice({whole, seconds, hour}),
            "Observers' times are neither whole nor empty (a time is given whole, with its hour, minute and seconds, "
            "or not at all, as for a miss or a star not seen):\n"
            "Record 1 (J. Smith, Ballarat, Australia): the D time \"1234  .  \" lacks its seconds; the reduction "
            "reads it as 12h 34m 0s.\n"
            "Record 12 (J. Smith, Ballarat, Australia): the R time \"  35 2.  \" lacks its hour; the reduction reads "
            "it as no time.\n\n"
            "Give what each lacks, or empty the time, and replace the record: the report is not saved before.");

  // The notice says what the reduction does with each: a time of "." alone in each field is
  // read as 0h 0m 0s, a field of blanks and a tab is blank (no time), and a line whose plot
  // code leaves the point out ("x" both, "y" the R point, "z" the D point) gives none.
  std::string points = whole, tab = whole, dropped = seconds, kept = seconds;
  points.replace(74, 9, " . .  .  ");
  tab.replace(93, 2, "\t ");
  dropped[113] = 'z';
  kept[113] = 'y';
  p = ListedTimesProblem({whole, points}, index);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(p.box, "txtTdH");
  EXPECT_EQ(p.message,
            "The D time of record 1 (J. Smith, Ballarat, Australia), \" . .  .  \", lacks its hour, minute and "
            "seconds, and a time is given whole, with its hour, minute and seconds, or not at all, as for a miss or a "
            "star not seen. Give what it lacks in the D hour box, or empty the time, and replace the record.");
  EXPECT_EQ(PartialTimesNotice({points, tab, dropped, kept}),
            "Observers' times are neither whole nor empty (a time is given whole, with its hour, minute and seconds, "
            "or not at all, as for a miss or a star not seen):\n"
            "Record 1 (J. Smith, Ballarat, Australia): the D time \" . .  .  \" lacks its hour, minute and seconds; "
            "the reduction reads it as 0h 0m 0s.\n"
            "Record 1 (J. Smith, Ballarat, Australia): the R time \"\t 35 2.  \" lacks its hour; the reduction reads "
            "it as no time.\n"
            "Record 1 (J. Smith, Ballarat, Australia): the D time \"1234  .  \" lacks its seconds; the reduction "
            "takes no point from it (plot code \"z\").\n"
            "Record 1 (J. Smith, Ballarat, Australia): the D time \"1234  .  \" lacks its seconds; the reduction "
            "reads it as 12h 34m 0s.\n\n"
            "Give what each lacks, or empty the time, and replace the record: the report is not saved before.");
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
       "The year box holds \"20255\", which lies outside 1 to 9999.", "txtYear"},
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
    EXPECT_EQ(p.box, c.control) << c.what;
  }
}

// Each event box the reduction or the report reader takes, emptied, set to 0 and to a
// letter: refused, naming the box, wherever the reader or the reduction would take another
// value than the box shows (an empty parallax became the default 8.794", an empty hourly
// motion or RA hours 0, a parallax of 0 the same default; a year 0 today's year).
TEST(EventBoxes, EveryBoxIsRefusedWhereItWouldBeReadAsAnotherValue) {
  struct Row {
    const char* control;
    std::string EventFields::*field;
    const char* caption;
    bool emptyRefused, zeroRefused;
  } rows[] = {
      {"txtYear", &EventFields::Year, "year", true, true},
      {"txtMonth", &EventFields::Month, "month", true, true},
      {"txtDay", &EventFields::Day, "day", true, true},
      {"txtHr", &EventFields::Hr, "approximate mid-time", true, false},
      {"txtRAH", &EventFields::RAH, "star RA hours", true, false},
      {"txtRAM", &EventFields::RAM, "star RA minutes", true, false},
      {"txtRAS", &EventFields::RAS, "star RA seconds", true, false},
      {"txtDD", &EventFields::DD, "star Dec degrees", true, false},
      {"txtDM", &EventFields::DM, "star Dec minutes", true, false},
      {"txtDS", &EventFields::DS, "star Dec seconds", true, false},
      {"txtDRA", &EventFields::DRA, "RA motion", true, false},
      {"txtDRA2", &EventFields::DRA2, "RA motion's squared-time term", false, false},
      {"txtDDec", &EventFields::DDec, "Dec motion", true, false},
      {"txtDDec2", &EventFields::DDec2, "Dec motion's squared-time term", false, false},
      {"txtParallax", &EventFields::Parallax, "parallax", true, true},
      {"txtStarMag", &EventFields::StarMag, "star magnitude", false, false},
      {"txtAsterMag", &EventFields::AsterMag, "object magnitude", false, false},
      {"txtDia", &EventFields::Dia, "object diameter", true, true},
  };
  for (const Row& r : rows) {
    // A "." alone, the form of a blank field, is as empty as an empty box.
    for (const char* text : {"", "0", "abc", ".", " . "}) {
      EventFields e = Event();
      e.*r.field = text;
      const bool empty = Trim(text).empty() || Trim(text) == ".";
      const bool refused = empty ? r.emptyRefused : *text == '0' ? r.zeroRefused : true;
      const BoxProblem p = EventFieldsProblem(e);
      SCOPED_TRACE(std::string(r.control) + " \"" + text + "\"");
      if (!refused) {
        EXPECT_EQ(p.message, "");
        continue;
      }
      EXPECT_EQ(p.box, r.control);
      EXPECT_EQ(p.message.rfind("The " + std::string(r.caption) + " box ", 0), size_t{0}) << p.message;
    }
  }
  // The messages say what is wrong.
  EventFields e = Event();
  e.Month = ".";
  EXPECT_EQ(EventFieldsProblem(e).message,
            "The month box holds only \".\", which is no value: a report needs the date of the event (year, month, "
            "day) and its approximate mid-time in UT hours.");
  e = Event();
  e.Parallax = "";
  EXPECT_EQ(EventFieldsProblem(e).message,
            "The parallax box is empty: the reduction needs the object's hourly motions and parallax: \"Get details\" "
            "of the object fills them.");
  e.Parallax = "-4.41";
  EXPECT_EQ(EventFieldsProblem(e).message, "The parallax box holds \"-4.41\", which lies outside 0 to 99999.");
  e.Parallax = "0";
  EXPECT_EQ(EventFieldsProblem(e).message, "The parallax box holds \"0\", which is not above 0.");
  // One hourly motion may be 0, not both: the object would not move.
  e = Event();
  e.DRA = "0";
  e.DDec = "0";
  EXPECT_EQ(EventFieldsProblem(e).box, "txtDRA");
  e.DDec = "0.01";
  EXPECT_FALSE(EventFieldsProblem(e));
  // No planet's diameter fits the four columns: a planet's may be left empty, not 0.
  e = Event();
  e.IsPlanet = true;
  e.Planet = 5;
  e.Dia = "";
  EXPECT_FALSE(EventFieldsProblem(e));
  e.Dia = "0";
  EXPECT_EQ(EventFieldsProblem(e).box, "txtDia");
}

// The object and the star as the first line names them come back as the same kind of
// object or star and the same identifier, or the box is refused: an asteroid number is
// right-justified in 6 columns keeping its last digits (1234567 would be saved as asteroid
// 234567), a name and a star's identifier are cut to their columns, and the line tells the
// catalogue by what the identifier begins with ("HIPPO" of "Other" would come back as
// Hipparcos "PO").
TEST(EventBoxes, TheObjectAndTheStarComeBackAsTheSameOrAreRefused) {
  struct Identity {
    int catalogue;
    std::string EventFields::*field;
    const char* text;
    const char* message;  // "" where the line reads it back as it stands
  } cases[] = {
      {1, &EventFields::AsteroidNo, "123456", ""},
      {1, &EventFields::AsteroidNo, " 14 ", ""},
      {1, &EventFields::AsteroidNo, "000014", ""},
      {1, &EventFields::AsteroidNo, "1234567",
       "The asteroid number box holds \"1234567\", which does not fit the 6 columns of its field."},
      {1, &EventFields::AsteroidNo, "",
       "The asteroid number box is empty: a report names its asteroid by its number (\"Get details\" of the object "
       "looks it up by it)."},
      {1, &EventFields::AsteroidNo, "0", "The asteroid number box holds \"0\", which is not above 0."},
      {1, &EventFields::AsteroidNo, "abc", "The asteroid number box holds \"abc\", which is not a number."},
      {1, &EventFields::AsteroidNo, "1E3",
       "The asteroid number box holds \"1E3\", which is not a whole number written in digits alone."},
      {1, &EventFields::AsteroidNo, "-14",
       "The asteroid number box holds \"-14\", which is not a whole number written in digits alone."},
      {1, &EventFields::AsteroidNo, "PA =3", "The asteroid number box holds \"PA =3\", which is not a number."},
      {1, &EventFields::Asteroid, "ABCDEFGHIJKLM", ""},
      {1, &EventFields::Asteroid, "433", ""},
      {1, &EventFields::Asteroid, "Schwarzschild-X",
       "The object name box holds \"Schwarzschild-X\", which does not fit the 13 columns of its field."},
      {1, &EventFields::Asteroid, "  ",
       "The object name box is empty: a report names its object (\"Get details\" of the object fills the name)."},
      // Hipparcos and UCAC2 numbers: digits within their 10 and 11 columns, or none.
      {0, &EventFields::Hipparcos, "", ""},
      {0, &EventFields::Hipparcos, "1234567890", ""},
      {0, &EventFields::Hipparcos, "12345678901",
       "The Hipparcos number box holds \"12345678901\", which does not fit the 10 columns of its field."},
      {0, &EventFields::Hipparcos, "abc", "The Hipparcos number box holds \"abc\", which is not a number."},
      {0, &EventFields::Hipparcos, "12.5",
       "The Hipparcos number box holds \"12.5\", which is not a whole number written in digits alone."},
      {2, &EventFields::Star, "12345678901", ""},
      {2, &EventFields::Star, "123456789012",
       "The UCAC2 number box holds \"123456789012\", which does not fit the 11 columns of its field."},
      {2, &EventFields::Star, "ab-cdefg-h", "The UCAC2 number box holds \"ab-cdefg-h\", which is not a number."},
      // A Tycho-2 identifier is written as its three numbers' digits: none may be missing.
      {1, &EventFields::Tycho1, "", "The Tycho-2 region box is empty: a Tycho-2 identifier is written with its "
                                    "region, number and component, each in digits."},
      {1, &EventFields::Tycho3, " ", "The Tycho-2 component box is empty: a Tycho-2 identifier is written with its "
                                     "region, number and component, each in digits."},
      {1, &EventFields::Tycho1, "12345", "The Tycho-2 region box holds \"12345\", which lies outside 0 to 9999."},
      {1, &EventFields::Tycho1, "-5", "The Tycho-2 region box holds \"-5\", which lies outside 0 to 9999."},
      {1, &EventFields::Tycho2, "abc", "The Tycho-2 number box holds \"abc\", which is not a number."},
      {1, &EventFields::Tycho3, "1.5", "The Tycho-2 component box holds \"1.5\", which is not a whole number."},
      // Any text of "Other" within its 13 columns, unless it reads as another catalogue's.
      {3, &EventFields::Star, "UCAC4 456-123", ""},
      {3, &EventFields::Star, "SAO 12-345-6", ""},
      {3, &EventFields::Star, "", ""},
      {3, &EventFields::Star, "UCAC4 456-123456",
       "The star identifier box holds \"UCAC4 456-123456\", which does not fit the 13 columns of its field."},
      {3, &EventFields::Star, "HIPPO",
       "The star identifier box holds \"HIPPO\", which would be read back as the Hipparcos star \"PO\" (the first "
       "line tells a Hipparcos star by \"HIP\" in front, a UCAC2 star by \"2U\" and a Tycho-2 star by its two "
       "hyphens): choose that catalogue in the list, or write the identifier otherwise."},
      {3, &EventFields::Star, "2U 12345",
       "The star identifier box holds \"2U 12345\", which would be read back as the UCAC2 star \"12345\" (the first "
       "line tells a Hipparcos star by \"HIP\" in front, a UCAC2 star by \"2U\" and a Tycho-2 star by its two "
       "hyphens): choose that catalogue in the list, or write the identifier otherwise."},
      {3, &EventFields::Star, "1234-56789-1",
       "The star identifier box holds \"1234-56789-1\", which would be read back as the Tycho-2 star "
       "\"1234-56789-1\" (the first line tells a Hipparcos star by \"HIP\" in front, a UCAC2 star by \"2U\" and a "
       "Tycho-2 star by its two hyphens): choose that catalogue in the list, or write the identifier otherwise."},
      {3, &EventFields::Star, "abcd-efghi-j",
       "The star identifier box holds \"abcd-efghi-j\", which would be read back as the Tycho-2 star \"abcd-efghi-j\" "
       "(the first line tells a Hipparcos star by \"HIP\" in front, a UCAC2 star by \"2U\" and a Tycho-2 star by its "
       "two hyphens): choose that catalogue in the list, or write the identifier otherwise."},
  };
  for (const Identity& c : cases) {
    EventFields e = Event();
    e.Catalogue = c.catalogue;
    e.Tycho1 = "1234";
    e.Tycho2 = "567";
    e.Tycho3 = "1";
    e.*c.field = c.text;
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EventFieldsProblem(e).message, c.message);
  }
  EventFields e = Event();
  e.Catalogue = 3;
  e.Star = "HIPPO";
  EXPECT_EQ(EventFieldsProblem(e).box, "txtStar");
  e.Catalogue = 0;
  e.Hipparcos = "abc";
  EXPECT_EQ(EventFieldsProblem(e).box, "txtHipparcos");
  e = Event();
  e.AsteroidNo = "1234567";
  EXPECT_EQ(EventFieldsProblem(e).box, "txtAsteroidNo");
  // A planet's report: its code instead of the number, and a planet chosen. The code names
  // the object: the name may be empty (the window's planet form covers the name box, and a
  // planet chosen in the list empties it), and is written and read back empty.
  e.IsPlanet = true;
  e.Planet = 4;
  e.Dia = "";
  EXPECT_FALSE(EventFieldsProblem(e));
  e.Asteroid = " ";
  EXPECT_FALSE(EventFieldsProblem(e)) << EventFieldsProblem(e).message;
  e.Asteroid = "Ganymede";
  for (const int none : {0, -1}) {
    e.Planet = none;
    EXPECT_EQ(EventFieldsProblem(e).message,
              "No planet is chosen in the planet list: a planet's report names its planet (and moon).");
    EXPECT_EQ(EventFieldsProblem(e).box, "cmbPlanet");
  }
}

// A box of the object or the star that still holds what the report reader took is written
// back as it was read (the reader's ranges are wider than the rules of a box typed); the
// same text typed into a report begun in the window, or into another catalogue's box, is
// refused as before.
TEST(EventBoxes, WhatWasReadIsWrittenBackAsItWasRead) {
  struct ReadCase {
    const char* what;
    std::function<void(EventFields&)> read;
    const char* control;  // the box refused where the same is typed
  } cases[] = {
      {"asteroid number 0", [](EventFields& e) { e.AsteroidNo = "     0"; }, "txtAsteroidNo"},
      {"no asteroid number", [](EventFields& e) { e.AsteroidNo = ""; }, "txtAsteroidNo"},
      {"no name", [](EventFields& e) { e.Asteroid = ""; }, "txtAsteroid"},
      {"a Hipparcos identifier with letters", [](EventFields& e) { e.Catalogue = 0, e.Hipparcos = "abc"; },
       "txtHipparcos"},
      {"a UCAC2 identifier with a point", [](EventFields& e) { e.Catalogue = 2, e.Star = "12.5"; }, "txtStar"},
      {"an empty Tycho-2 region",
       [](EventFields& e) { e.Catalogue = 1, e.Tycho1 = "", e.Tycho2 = "12345", e.Tycho3 = "1"; }, "txtTycho1"},
      {"planet digit 0", [](EventFields& e) { e.IsPlanet = true, e.Planet = 0, e.Moon = 0, e.Dia = ""; }, "cmbPlanet"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    EventFields read = Event();
    c.read(read);
    EXPECT_FALSE(EventFieldsProblem(read, false, &read)) << EventFieldsProblem(read, false, &read).message;
    EXPECT_EQ(EventFieldsProblem(read).box, c.control);
    // Typed over what was read.
    EventFields other = Event();
    other.Hipparcos = other.Tycho1 = other.Star = "9";
    other.Catalogue = read.Catalogue;
    other.IsPlanet = read.IsPlanet;
    other.Planet = read.IsPlanet ? 4 : -1;
    EventFields typed = read;
    c.read(typed);
    EXPECT_EQ(EventFieldsProblem(typed, false, &other).box, c.control);
  }
  // Read for one catalogue, the same text is typed for another.
  EventFields read = Event();
  read.Catalogue = 2;
  read.Star = "12.5";
  EventFields typed = read;
  typed.Catalogue = 0;
  typed.Hipparcos = "12.5";
  EXPECT_EQ(EventFieldsProblem(typed, false, &read).box, "txtHipparcos");
  // An "Other" text that spells another catalogue's identifier after its blanks, read or
  // typed so, is written with them and comes back as the same "Other" text; without them it
  // is refused.
  for (const char* other : {" 1234-56789-1", "  HIP 5", " abcd-efghi-j", " 2U 12345"}) {
    SCOPED_TRACE(other);
    read = Event();
    read.Catalogue = 3;
    read.Star = other;
    EXPECT_FALSE(EventFieldsProblem(read, false, &read));
    EXPECT_FALSE(EventFieldsProblem(read));
    EventFields back;
    FitControls fit;
    DecodeHeader(EncodeHeader(read, false, "", CivilDate{}), {}, {}, back, fit);
    EXPECT_EQ(back.Catalogue, 3);
    EXPECT_EQ(TrimRight(back.Star), other);
    read.Star = Trim(other);
    EXPECT_EQ(EventFieldsProblem(read).box, "txtStar");
  }
  // One the reader refuses is refused too (a Tycho-2 identifier's form without its numbers,
  // which a UCAC2 identifier with a blank in front is written in).
  read = Event();
  read.Catalogue = 2;
  read.Star = " ab-cdefg-h";
  EXPECT_EQ(EventFieldsProblem(read, false, &read).box, "txtStar");
}

// A report read from a file of the oldest layout has no diameter: the refusal of its empty
// box says so.
TEST(EventBoxes, AnEmptyDiameterOfTheOldestLayoutSaysTheLayoutHadNone) {
  EventFields e = Event();
  e.Dia = "";
  EXPECT_EQ(EventFieldsProblem(e, true).message,
            "The object diameter box is empty: the file this report was read from is of the oldest layout, which has "
            "no diameter field, and the reduction needs one: the uncertainties the third header line derives from a "
            "fit of few chords come from the object's diameter: \"Get details\" of the object fills it.");
  EXPECT_EQ(EventFieldsProblem(e, true).box, "txtDia");
  EXPECT_EQ(EventFieldsProblem(e).message,
            "The object diameter box is empty: the uncertainties the third header line derives from a fit of few "
            "chords come from the object's diameter: \"Get details\" of the object fills it.");
}

TEST(ObserverBoxes, AReplacedLineKeepsItsObserversName) {
  ObserverFields f = Observer();
  EXPECT_FALSE(ObserverNameProblem(f));
  f.Name = "   ";
  EXPECT_EQ(ObserverNameProblem(f).box, "txtName");
  EXPECT_EQ(ObserverNameProblem(f).message,
            "The observer's name box is empty: a report line names its observers (name, town, country).");
}

TEST(FitBoxes, WhatTheSecondLineHoldsWithOneDecimal) {
  FitControls fit;
  EXPECT_FALSE(FitFieldsProblem(fit));
  // A planet's axis, a centre far west: their first digits would be lost. The boxes take
  // the reader's range of the six columns, and so does the reader.
  fit.Major = "51118";
  EXPECT_EQ(FitFieldsProblem(fit).message,
            "The plot window's major axis box holds \"51118\", which lies outside -999.9 to 9999.9.");
  for (const char* text : {"9999.9", "-999.9"}) {
    fit.Major = text;
    EXPECT_FALSE(FitFieldsProblem(fit)) << text;
  }
  for (const char* text : {"9999.96", "-1000"}) {
    fit.Major = text;
    EXPECT_EQ(FitFieldsProblem(fit).box, "txtMajor") << text;
  }
  EXPECT_EQ(FitFieldsProblem(fit).box, "txtMajor");
  fit.Major = "150";
  fit.X = "-1234.4";
  EXPECT_EQ(FitFieldsProblem(fit).box, "txtX");
  fit.X = "abc";
  EXPECT_EQ(FitFieldsProblem(fit).message, "The plot window's centre X box holds \"abc\", which is not a number.");
  // A circle writes no minor axis nor orientation; no separation, no second star.
  fit.X = "0";
  fit.Circular = true;
  fit.Minor = "123456";
  fit.StarPA = "123456";
  EXPECT_FALSE(FitFieldsProblem(fit));
  fit.StarSep = "12.5";
  EXPECT_EQ(FitFieldsProblem(fit).box, "txtStarPA");

  // The axis written as the major (the longer; a circle's major) is not saved as 0.0, which
  // reads as none: the axes would come back made from the diameter. 0 itself is none.
  struct Axes {
    const char *major, *minor;
    bool circular;
    const char* control;
  } axes[] = {
      {"0.04", "0.03", false, "txtMajor"}, {"-0.04", "-1", false, "txtMajor"}, {"0.04", "12", true, "txtMajor"},
      {"-5", "0.04", false, "txtMinor"},   {"0", "0", false, nullptr},          {"0", "12", true, nullptr},
      {"0.05", "0.03", false, nullptr},    {"12", "0.04", false, nullptr},
  };
  for (const Axes& a : axes) {
    FitControls f;
    f.Major = a.major;
    f.Minor = a.minor;
    f.Circular = a.circular;
    SCOPED_TRACE(std::string(a.major) + " " + a.minor + (a.circular ? " circular" : ""));
    EXPECT_EQ(FitFieldsProblem(f).box, a.control ? a.control : "");
  }
  fit = FitControls();
  fit.Major = "0.04";
  fit.Minor = "0.03";
  EXPECT_EQ(FitFieldsProblem(fit).message,
            "The plot window's major axis box holds \"0.04\", which is not 0 but would be saved with one decimal as a "
            "major axis of 0.0, read as none: the axes would come back made from the object's diameter.");
}

// The second line writes the centre, the axes, the orientation and a second star's position
// angle as numbers with one decimal, whatever their boxes hold: an empty box, or a "." alone,
// was saved as 0.0 without a word, a value nobody typed (a major axis of 0.0 even reads back
// as the axes made from the diameter). Each is refused, naming its box, where the line
// writes it; a separation of 0 is no second star, and its two fields are written blank.
TEST(FitBoxes, AnEmptyBoxOrAPointAloneIsNoValue) {
  const struct {
    std::string FitControls::*box;
    const char* control;
    const char* caption;
  } boxes[] = {
      {&FitControls::X, "txtX", "centre X"},
      {&FitControls::Y, "txtY", "centre Y"},
      {&FitControls::Major, "txtMajor", "major axis"},
      {&FitControls::Minor, "txtMinor", "minor axis"},
      {&FitControls::PA, "txtPA", "position angle"},
      {&FitControls::StarPA, "txtStarPA", "second star's position angle"},
  };
  for (const auto& b : boxes) {
    for (const char* text : {"", "  ", ".", " . "}) {
      SCOPED_TRACE(std::string(b.control) + " \"" + text + "\"");
      FitControls fit;
      fit.StarSep = "12.5";
      fit.StarPA = "200";
      fit.*b.box = text;
      const BoxProblem p = FitFieldsProblem(fit);
      EXPECT_EQ(p.box, b.control);
      EXPECT_EQ(p.message.rfind(std::string("The plot window's ") + b.caption + " box " +
                                    (Trim(text).empty() ? "is empty: " : "holds only \".\", which is no value: "),
                                0),
                0u)
          << p.message;
      // Where the line does not write the box, it holds what it may.
      fit.Circular = true;
      fit.StarSep = b.box == &FitControls::StarPA ? text : "12.5";
      const bool written = b.box != &FitControls::Minor && b.box != &FitControls::PA &&
                           b.box != &FitControls::StarPA;
      EXPECT_EQ(FitFieldsProblem(fit).box, written ? b.control : "");
    }
  }
  FitControls fit;
  fit.Major = "";
  EXPECT_EQ(FitFieldsProblem(fit).message,
            "The plot window's major axis box is empty: the second header line holds the fitted major axis in km; one "
            "of 0 is read back as none, and the axes are then made from the object's diameter.");
  // No second star: its position angle is not written, and a separation of "." or nothing
  // is written blank with it, read back as empty boxes.
  for (const char* separation : {"", ".", "0"}) {
    FitControls f;
    f.StarSep = separation;
    f.StarPA = ".";
    EXPECT_FALSE(FitFieldsProblem(f)) << separation;
    const std::string line = EncodeHeader2(EventFields(), f, FitSigmaTexts());
    EXPECT_EQ(line.substr(49, 12), std::string(12, ' ')) << separation;
    FitControls read;
    EventFields e;
    DecodeHeader("", line, "", e, read);
    EXPECT_EQ(read.StarSep, "");
    EXPECT_EQ(read.StarPA, "");
  }
}

}  // namespace
}  // namespace tarven
