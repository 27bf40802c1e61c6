// Site lists: the record and its signs, the older layout and how a line is told to be of
// it, the fields of the editor, the check of typed fields, the list of site-list files,
// reading and saving, the two sorts, and the sample lists made from the observatory codes.
#include "local/site_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/files.h"
#include "common/text.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::TempProgramFolder;

const std::string kPerth = "Perth Observatory                115 49.0 -32  0.5   391 0  8.0";

TEST(SiteRecord, SignsLiveInTheDegreeFields) {
  struct {
    SiteValues site;
    const char* record;
  } cases[] = {
      {{"Greenwich", -0.5, 51.4774, 66, false, 0}, "Greenwich                       -  0 30.0  51 28.6    66 0  0.0"},
      {{"South", 10, -5, 0, true, -3.5}, "South                             10  0.0 - 5  0.0     0 1 -3.5"},
      {{"Far west", -120.25, -45.5, 1234.4, false, 10}, "Far west                        -120 15.0 -45 30.0  1234 0 10.0"},
      {{"Date line", 180, 90, -12, false, 12}, "Date line                        180  0.0  90  0.0   -12 0 12.0"},
      // East of 180: the same place as 150 W, kept as the east longitude it was given as.
      {{"Honolulu", 202.1417, 21.3, 4, false, -10}, "Honolulu                         202  8.5  21 18.0     4 0-10.0"},
      {{"Almost round", 359.5, 0, 0, false, 0}, "Almost round                     359 30.0   0  0.0     0 0  0.0"},
  };
  for (const auto& c : cases) {
    const std::string record = EncodeSiteRecord(c.site);
    EXPECT_EQ(record, c.record) << c.site.name;
    EXPECT_EQ(record.size(), kSiteRecordLength);
    const SiteValues back = DecodeSiteRecord(record);
    EXPECT_EQ(back.name, c.site.name);
    EXPECT_NEAR(back.longitude, c.site.longitude, 0.05 / 60) << c.site.name;
    EXPECT_NEAR(back.latitude, c.site.latitude, 0.05 / 60) << c.site.name;
    EXPECT_NEAR(back.height, c.site.height, 0.5) << c.site.name;
    EXPECT_EQ(back.summerTime, c.site.summerTime);
    EXPECT_NEAR(back.localMinusUT, c.site.localMinusUT, 0.05);
  }
  // -0 degrees 30 minutes keeps its sign: "-" in column 33, blanks and 0 in 34-36.
  const std::string g = EncodeSiteRecord({"G", -0.5, 0, 0, false, 0});
  EXPECT_EQ(g.substr(32, 4), "-  0");
  EXPECT_EQ(DecodeSiteRecord(g).longitude, -0.5);
  // -5 degrees of latitude: "-" in column 43, 5 in column 45, column 44 blank.
  const std::string s = EncodeSiteRecord({"S", 0, -5, 0, false, 0});
  EXPECT_EQ(s.substr(41, 4), " - 5");
}

TEST(SiteRecord, ASiteNoRecordCanHoldIsRefusedBeforeRounding) {
  // Values whose tenths of an arcminute overflow the rounding (1.54e16 degrees and more),
  // or that would be cut to their last digits (1e16 gave "0000").
  const double kInf = std::numeric_limits<double>::infinity(), kNaN = std::nan("");
  const SiteValues refused[] = {
      {"Overflow", 1.54e16, 0, 0, false, 0}, {"Cut", 1e16, 0, 0, false, 0},  {"Far", -1e300, 0, 0, false, 0},
      {"Beyond", 360.01, 0, 0, false, 0},    {"Pole", 0, 90.5, 0, false, 0}, {"South", 0, -1e17, 0, false, 0},
      {"West", -180.01, 0, 0, false, 0},
      {"Inf", kInf, 0, 0, false, 0},         {"NaN", 0, kNaN, 0, false, 0},  {"High", 0, 0, 100000, false, 0},
      {"Deep", 0, 0, -10000, false, 0},      {"Zone", 0, 0, 0, false, 24.5}, {"Zone", 0, 0, 0, false, kNaN},
  };
  for (const SiteValues& site : refused)
    EXPECT_EQ(EncodeSiteRecord(site), "") << site.name << " " << site.longitude << " " << site.latitude;
  // The limits themselves are sites.
  EXPECT_EQ(EncodeSiteRecord({"Edge", -180, -90, -9999, false, -24}),
            "Edge                            -180  0.0 -90  0.0 -9999 0-24.0");
  EXPECT_EQ(EncodeSiteRecord({"Edge", 360, 90, 99999, true, 24}),
            "Edge                             360  0.0  90  0.0 99999 1 24.0");
}

TEST(SiteRecord, DamagedFieldsOfASiteLine) {
  const std::string name = LeftField("Bad", 32);
  const std::string where = "MultiLoc.A, line 2 (Bad)";
  struct {
    const char* what;
    std::string line;
    const char* problem;  // "" for a sound line
  } cases[] = {
      {"sound", kPerth, ""},
      {"sound, west and south with blanks after the signs", EncodeSiteRecord({"Bad", -0.5, -5.25, -12, true, -3}), ""},
      {"blank fields read as 0", name + "  10  5.0  50                 ", ""},
      {"minutes of 60", name + " 115 60.0 -32  0.5   391 0  8.0", ""},
      {"longitude east of 180", name + " 210" + kPerth.substr(36), ""},
      {"longitude of 9e99", name + "9e99" + kPerth.substr(36),
       "the longitude degrees field holds \"9e99\", which lies outside -180 to 360."},
      {"longitude beyond 360", name + " 361" + kPerth.substr(36),
       "the longitude degrees field holds \" 361\", which lies outside -180 to 360."},
      {"longitude beyond -180", name + "-181" + kPerth.substr(36),
       "the longitude degrees field holds \"-181\", which lies outside -180 to 360."},
      {"letters in the longitude", name + " 1x5" + kPerth.substr(36),
       "the longitude degrees field holds \" 1x5\", which is not a number."},
      {"longitude minutes signed", name + " 115-49.0" + kPerth.substr(41),
       "the longitude minutes field holds \"-49.0\", which lies outside 0 to 60."},
      {"longitude minutes moved left", name + " 11549.0 " + kPerth.substr(41),
       "the longitude minutes field holds \"49.0\", which runs into column 37, left of the columns 38-41 it is "
       "read from."},
      {"-180 degrees and 30 minutes", name + "-180 30.0" + kPerth.substr(41),
       "the longitude minutes field holds \" 30.0\", which takes the longitude outside -180 to 360 degrees."},
      {"360 degrees and 30 minutes", name + " 360 30.0" + kPerth.substr(41),
       "the longitude minutes field holds \" 30.0\", which takes the longitude outside -180 to 360 degrees."},
      {"90 degrees and 30 minutes of latitude", kPerth.substr(0, 41).replace(0, 32, name) + "  90 30.0" +
                                                    kPerth.substr(50),
       "the latitude minutes field holds \" 30.0\", which takes the latitude outside -90 to 90 degrees."},
      {"latitude of 91", kPerth.substr(0, 41).replace(0, 32, name) + "  91" + kPerth.substr(45),
       "the latitude degrees field holds \"  91\", which lies outside -90 to 90."},
      {"height too large to hold", kPerth.substr(0, 50).replace(0, 32, name) + " 9e999" + kPerth.substr(56),
       "the height field holds \" 9e999\", which is not a number."},
      {"latitude of letters", kPerth.substr(0, 41).replace(0, 32, name) + " abc" + kPerth.substr(45),
       "the latitude degrees field holds \" abc\", which is not a number."},
      {"latitude minutes NaN", kPerth.substr(0, 45).replace(0, 32, name) + "  nan" + kPerth.substr(50),
       "the latitude minutes field holds \"  nan\", which is not a number."},
      {"height of a million metres", kPerth.substr(0, 50).replace(0, 32, name) + "1e+006" + kPerth.substr(56),
       "the height field holds \"1e+006\", which lies outside -9999 to 99999."},
      {"summer-time mark 7", kPerth.substr(0, 56).replace(0, 32, name) + " 7" + kPerth.substr(58),
       "the summer-time field holds \" 7\", which lies outside 0 to 1."},
      {"local time minus UT of 99", kPerth.substr(0, 58).replace(0, 32, name) + " 99.0",
       "the local time minus UT field holds \" 99.0\", which lies outside -24 to 24."},
      {"only a name", name, "the line ends at column 3, before its latitude (columns 43-45)."},
      {"no latitude", name + " 115 49.0", "the line ends at column 41, before its latitude (columns 43-45)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(WidenSiteRecord(c.line), c.line);
    const std::string problem = SiteRecordProblem(c.line, where);
    EXPECT_EQ(problem, *c.problem ? where + ": " + c.problem : "");
  }
}

TEST(SiteLists, DamagedLinesAreLeftOutAndNamed) {
  TempProgramFolder folder;
  const std::string lisbon = EncodeSiteRecord({"Lisbon", -9.1, 38.7, 50, false, 0});
  const std::string olderPerth = "Perth Observator 115 49.0 -32  0.5   391 0  8.0";
  folder.Write("asteroid/MultiLoc.A", lisbon + "\r\n" + LeftField("Nowhere", 32) + "9e99" + kPerth.substr(36) +
                                          "\r\n\r\n" + olderPerth + "\r\n" + "Ghost\r\n");
  SiteListSites list;
  std::string error;
  ASSERT_TRUE(ReadSites(SiteListPath("MultiLoc.A"), list, &error)) << error;
  EXPECT_EQ(list.sites, (std::vector<std::string>{lisbon, WidenSiteRecord(olderPerth)}));
  const std::vector<std::string> damaged = {
      "MultiLoc.A, line 2 (Nowhere): the longitude degrees field holds \"9e99\", which lies outside -180 to 360.",
      "MultiLoc.A, line 5 (Ghost): the line ends at column 5, before its latitude (columns 43-45)."};
  EXPECT_EQ(list.damaged, damaged);
  EXPECT_EQ(LeftOutSitesMessage(list.damaged),
            "2 site lines hold damaged fields and are left out:\n" + damaged[0] + "\n" + damaged[1]);
  EXPECT_EQ(LeftOutSitesMessage({damaged[0]}), "A site line holds a damaged field and is left out:\n" + damaged[0]);
  EXPECT_EQ(LeftOutSitesMessage({}), "");
  // Eleven damaged lines: ten named, then how many more.
  std::vector<std::string> many(11, damaged[0]);
  const std::string text = LeftOutSitesMessage(many, false);
  EXPECT_EQ(text.rfind("11 site lines hold damaged fields; they are kept as they stand: edit or delete them:\n", 0), 0u)
      << text;
  EXPECT_NE(text.find("\n... and 1 more"), std::string::npos);
  EXPECT_FALSE(ReadSites(SiteListPath("MultiLoc.missing"), list, &error));
  // The sample lists hold no damaged line.
  for (const char* sample : {"asteroid/MultiLoc.Obs", "MultiSit.IAU"}) {
    ASSERT_TRUE(ReadSites(testing::SampleData(sample), list, &error)) << error;
    EXPECT_TRUE(list.damaged.empty()) << sample << ": " << list.damaged.front();
    EXPECT_GT(list.sites.size(), 30u) << sample;
  }
}

// A line where a text editor put tabs for blanks, which moved its fields out of their
// columns, is left out, named by its first such tab (its column in the line as the list
// holds it, an older line too), never by the digits the tab moved into a field, and never
// read with its numbers moved (the older Perth line gave a height of 3910 m); its site is
// named without the tabs. A tab for the one blank before a tab stop (column 32) is one
// column wide and reads as the line. A line of all the columns of its layout moved nothing:
// a tab in its name (pasted into the editor's Location box, which wrote it so) is a byte of
// the name, and the line is read, or named by its whole name when a field of it is damaged.
// Cerro Paranal's three tabs take its name to column 16, where the older layout's numbers
// begin: a line of the older layout's 47 columns, read as one, at its own place.
TEST(SiteLists, ALineWithATabIsNamedByTheTab) {
  TempProgramFolder folder;
  const std::string tab = ": the fields after it are out of their columns, as a text editor leaves them when it puts "
                          "tabs for blanks.";
  folder.Write("asteroid/MultiLoc.T",
               "Greenwich\t\t\t   0  0.0  51 28.6    66 0  0.0\r\n"
               "Siding Spring Observatory\t 149  4.0 -31 16.6  1164 0  0.0\r\n"
               "Perth Observator 115 49.0 -32  0.5\t391 0  8.0\r\n"
               "Cerro Paranal\t\t\t- 70 24.3 -24 37.6  2637 0  0.0\r\n"
               "Bisei Spaceguard Center-BATTeRS\t 133 32.7  34 40.3   427 0  0.0\r\n"
               "Mount\tJohn                       170 27.9 -43 59.2  1029 0 12.0\r\n"
               "Mount\tJohn                       170 27.9 -43 79.2  1029 0 12.0\r\n"
               "Mount\tJohn 170 27.9 -43 59.2  1029 0 12.0\r\n");
  SiteListSites list;
  std::string error;
  ASSERT_TRUE(ReadSites(SiteListPath("MultiLoc.T"), list, &error)) << error;
  EXPECT_EQ(list.damaged,
            (std::vector<std::string>{"MultiLoc.T, line 1 (Greenwich) holds a tab at column 10" + tab,
                                      "MultiLoc.T, line 2 (Siding Spring Observatory) holds a tab at column 26" + tab,
                                      "MultiLoc.T, line 3 (Perth Observator) holds a tab at column 35" + tab,
                                      "MultiLoc.T, line 7 (Mount\tJohn): the latitude minutes field holds \" 79.2\", "
                                      "which lies outside 0 to 60.",
                                      "MultiLoc.T, line 8 (Mount) holds a tab at column 6" + tab}));
  ASSERT_EQ(list.sites.size(), 3u);
  const SiteValues paranal = DecodeSiteRecord(list.sites[0]);
  EXPECT_EQ(paranal.name, "Cerro Paranal");
  EXPECT_NEAR(paranal.longitude, -(70 + 24.3 / 60), 1e-9);
  EXPECT_NEAR(paranal.latitude, -(24 + 37.6 / 60), 1e-9);
  EXPECT_EQ(paranal.height, 2637);
  const SiteValues bisei = DecodeSiteRecord(list.sites[1]);
  EXPECT_EQ(bisei.name, "Bisei Spaceguard Center-BATTeRS");
  EXPECT_NEAR(bisei.longitude, 133 + 32.7 / 60, 1e-9);
  EXPECT_EQ(bisei.height, 427);
  const SiteValues john = DecodeSiteRecord(list.sites[2]);
  EXPECT_EQ(john.name, "Mount\tJohn");
  EXPECT_NEAR(john.latitude, -(43 + 59.2 / 60), 1e-9);
  EXPECT_EQ(john.height, 1029);
}

TEST(SiteRecord, OlderLayoutIsToldByLengthAndColumns) {
  const std::string older = "Perth Observator 115 49.0 -32  0.5   391 0  8.0";  // 47 columns
  ASSERT_EQ(older.size(), kOlderSiteRecordLength);
  const std::string numbered = LeftField("Radio telescope 2024 west", 32) + kPerth.substr(32);  // digits in 17-20
  ASSERT_EQ(numbered.size(), kSiteRecordLength);
  struct {
    const char* what;
    std::string line;
    bool older;
    std::string widened;
  } cases[] = {
      {"older layout", older, true, "Perth Observator" + std::string(16, ' ') + older.substr(16)},
      {"older layout, west", "Cerro Tololo    - 70 48.4 -30 10.1  2380 0 -4.0", true,
       "Cerro Tololo    " + std::string(16, ' ') + "- 70 48.4 -30 10.1  2380 0 -4.0"},
      {"63 columns, blank in 17-20", kPerth, false, kPerth},
      {"63 columns, text in 17-20", "A rather long observatory name   115 49.0 -32  0.5   391 0  8.0", false,
       "A rather long observatory name   115 49.0 -32  0.5   391 0  8.0"},
      {"63 columns, digits in 17-20", numbered, false, numbered},
      {"empty", "", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsOlderSiteLayout(c.line), c.older) << c.what;
    EXPECT_EQ(WidenSiteRecord(c.line), c.widened) << c.what;
  }
  // The widened older line reads as its 63-column form.
  const SiteValues a = DecodeSiteRecord(WidenSiteRecord(older)), b = DecodeSiteRecord(kPerth);
  EXPECT_EQ(a.longitude, b.longitude);
  EXPECT_EQ(a.latitude, b.latitude);
  EXPECT_EQ(a.height, b.height);
}

TEST(SiteRecord, EditorFieldsAndTheirCheck) {
  const SiteFields f = SiteFieldsOf(EncodeSiteRecord({"West", -0.5, -5.25, 12, true, -3}));
  EXPECT_EQ(f.name, "West");
  EXPECT_EQ(f.longitude, "-  0");
  EXPECT_EQ(f.longitudeMinutes, "30.0");
  EXPECT_EQ(f.latitude, "- 5");
  EXPECT_EQ(f.latitudeMinutes, "15.0");
  EXPECT_EQ(f.altitude, "   12");
  EXPECT_EQ(f.summerTime, 1);
  EXPECT_EQ(f.timeZone, " -3.0");
  EXPECT_EQ(MakeSiteRecord(f), EncodeSiteRecord({"West", -0.5, -5.25, 12, true, -3}));
  EXPECT_EQ(SiteFieldsProblem(f).message, "");

  // As typed: signs anywhere in the degree boxes, numbers read with the leading-number parser.
  SiteFields typed{"  Home  ", "-7", "5", "52", "30.26", "40", "1", 0};
  EXPECT_EQ(MakeSiteRecord(typed), "Home                            -  7  5.0  52 30.3    40 0  1.0");

  struct {
    void (*change)(SiteFields&);
    const char* problem;
  } cases[] = {
      {[](SiteFields& x) { x.name = "  "; }, "Give the site a name."},
      {[](SiteFields& x) { x.longitude = "361"; }, "The degrees of longitude must lie from -180 to 360."},
      {[](SiteFields& x) { x.longitude = "-181"; }, "The degrees of longitude must lie from -180 to 360."},
      {[](SiteFields& x) { x.longitude = "-180"; x.longitudeMinutes = "30"; }, "The longitude must lie from -180 to 360."},
      {[](SiteFields& x) { x.longitude = "360"; x.longitudeMinutes = "0.1"; }, "The longitude must lie from -180 to 360."},
      {[](SiteFields& x) { x.latitude = "90"; x.latitudeMinutes = "30"; }, "The latitude must lie from -90 to 90."},
      {[](SiteFields& x) { x.latitudeMinutes = "60.04"; }, "The minutes of latitude must lie from 0 to 60."},
      {[](SiteFields& x) { x.longitudeMinutes = "-1"; }, "The minutes of longitude must lie from 0 to 60."},
      {[](SiteFields& x) { x.timeZone = "24.04"; }, "Local time - UT must lie from -24 to 24."},
      {[](SiteFields& x) { x.altitude = "-9999.5"; }, "The altitude must lie from -9999 to 99999."},
      {[](SiteFields& x) { x.latitude = "9x"; }, "The degrees of latitude must be a number."},
      {[](SiteFields& x) { x.altitude = "123456"; }, "The altitude must lie from -9999 to 99999."},
      {[](SiteFields& x) { x.timeZone = "-25"; }, "Local time - UT must lie from -24 to 24."},
  };
  for (const auto& c : cases) {
    SiteFields x = f;
    c.change(x);
    EXPECT_EQ(SiteFieldsProblem(x).message, c.problem);
  }
  // The readers take minutes of 60.0 (a minute of 59.96 written to a tenth): so does the editor.
  for (const char* minutes : {"60.0", "60", "59.96"}) {
    SiteFields x = f;
    x.latitudeMinutes = minutes;
    EXPECT_EQ(SiteFieldsProblem(x).message, "") << minutes;
    EXPECT_EQ(SiteRecordProblem(MakeSiteRecord(x), "here"), "") << minutes;
  }
  // East of 180, as typed (150 W).
  SiteFields east = f;
  east.longitude = "210";
  EXPECT_EQ(SiteFieldsProblem(east).message, "");
  EXPECT_EQ(MakeSiteRecord(east).substr(32, 9), " 210 30.0");
}

// What the readers take of a line, the editor writes back with the same values: a line
// left as shown (Edit, OK) is the line as it stands; a line rewritten, by "Reformat all
// sites" or because one box was changed, keeps every other value wherever its columns can
// hold it (degrees with a fraction or with blanks inside, local time minus UT 5.75, a
// height of 123.7 m); reader and editor take one range (minutes of 60.0).
TEST(SiteRecord, WhatTheReaderTakesTheEditorWritesBack) {
  const std::string name = LeftField("Site", 32);
  const std::string rest = "  50 30.0   100 0  1.0";  // latitude, altitude, summer time, local time
  struct {
    const char* what;
    std::string line;
    std::string reformatted;  // the layout's form of the same site
  } cases[] = {
      {"canonical", kPerth, kPerth},
      {"minutes in a loose form", name + "  10    5" + rest, name + "  10  5.0" + rest},
      // 8.5 degrees and 30.0 minutes are 9.0 degrees, not 9 degrees 30 minutes (38 km east).
      {"degrees with a fraction", name + " 8.5 30.0" + rest, name + "   9  0.0" + rest},
      {"west degrees with a fraction", name + "-8.5 30.0" + rest, name + "-  9  0.0" + rest},
      {"south degrees with a fraction", name + "  10  5.0 -.5 30.0   100 0  1.0",
       name + "  10  5.0 - 1  0.0   100 0  1.0"},
      {"blanks inside the degrees (0.94)", name + ".9 4 30.0" + rest, name + "   1 26.4" + rest},
      {"degrees finer than a tenth of a minute", name + ".234  0.0" + rest, name + ".234  0.0" + rest},
      {"minutes to a hundredth", name + "  10 4.04" + rest, name + "  10 4.04" + rest},
      {"minutes of 60.0", name + "  10 60.0" + rest, name + "  10 60.0" + rest},
      {"UT+5:45", kPerth.substr(0, 58) + " 5.75", kPerth.substr(0, 58) + " 5.75"},
      {"UT-9:30", kPerth.substr(0, 58) + " -9.5", kPerth.substr(0, 58) + " -9.5"},
      {"height with a decimal", kPerth.substr(0, 50) + " 123.7" + kPerth.substr(56),
       kPerth.substr(0, 50) + " 123.7" + kPerth.substr(56)},
      {"height with an exponent", kPerth.substr(0, 50) + "   1e3" + kPerth.substr(56),
       kPerth.substr(0, 50) + "  1000" + kPerth.substr(56)},
      {"trimmed by a text editor", name + "  10  5.0  50 30.0", name + "  10  5.0  50 30.0     0 0  0.0"},
      {"longitude east of 180", name + " 190  5.0" + rest, name + " 190  5.0" + rest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(SiteRecordProblem(c.line, "here"), "");
    const SiteFields fields = SiteFieldsOf(c.line);
    EXPECT_EQ(SiteFieldsProblem(fields).message, "");
    // Edit, OK: the line as it stands.
    EXPECT_EQ(MakeSiteRecord(fields, &c.line), c.line);
    // Reformat: the same site.
    EXPECT_EQ(SiteReformatProblem(c.line, "here"), "");
    const std::string record = MakeSiteRecord(fields);
    EXPECT_EQ(record, c.reformatted);
    EXPECT_EQ(SiteRecordProblem(record, "here"), "");
    const SiteValues before = DecodeSiteRecord(c.line), after = DecodeSiteRecord(record);
    EXPECT_NEAR(after.longitude, before.longitude, 1e-9);
    EXPECT_NEAR(after.latitude, before.latitude, 1e-9);
    EXPECT_EQ(after.height, before.height);
    EXPECT_EQ(after.localMinusUT, before.localMinusUT);
    // Another box changed: the fields left alone keep their columns.
    SiteFields renamed = fields;
    renamed.name = "Renamed";
    EXPECT_EQ(MakeSiteRecord(renamed, &c.line), LeftField("Renamed", 32) + LeftField(c.line, 63).substr(32));
  }
  // Typed values: written as the layout writes them where that is the value, else with the
  // value typed.
  const struct {
    SiteFields typed;
    std::string record;
  } typed[] = {
      {{"Kathmandu", "85", "19.2", "27", "42.6", "1337", "5.75", 0},
       LeftField("Kathmandu", 32) + "  85 19.2  27 42.6  1337 0 5.75"},
      {{"Fraction", "8.5", "30", "-2.5", "0", "123.7", "1", 1},
       LeftField("Fraction", 32) + "   9  0.0 - 2 30.0 123.7 1  1.0"},
      // Values no column can hold are rounded as the layout writes them.
      {{"Rounded", "10", "30.26", "50", "0.04", "12345.67", "-23.96", 0},
       LeftField("Rounded", 32) + "  10 30.3  50 0.04 12346 0-24.0"},
  };
  for (const auto& t : typed) {
    EXPECT_EQ(SiteFieldsProblem(t.typed).message, "") << t.typed.name;
    EXPECT_EQ(MakeSiteRecord(t.typed), t.record) << t.typed.name;
  }
}

// Degrees typed with a fraction and minutes that no column holds as typed: the site is
// written as whole degrees and minutes to a tenth, the nearest the columns hold, which the
// readers take. The layout's rounding of each box apart wrote 359.5 degrees 29.97 minutes
// (359.9995) as 360 30.0, beyond 360 and refused, and -10.25 degrees 0.01 minutes as -10.
TEST(SiteRecord, TypedCoordinatesAreWrittenAsTheNearestSiteTheColumnsHold) {
  const struct {
    const char *degrees, *minutes;
    bool longitude;
  } cases[] = {
      {"359.5", "29.97", true},  {"-179.5", "29.97", true}, {"-10.25", "0.01", true}, {"359", "59.97", true},
      {"10.5", "30.04", true},   {"89.5", "29.97", false},  {"-89.5", "29.97", false}, {"-0.25", "0.01", false},
      {"12.345", "0", false},    {"85", "19.2", true},      {"10", "4.04", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.degrees) + " " + c.minutes);
    SiteFields typed{"Site", "10", "0", "50", "0", "100", "1", 0};
    (c.longitude ? typed.longitude : typed.latitude) = c.degrees;
    (c.longitude ? typed.longitudeMinutes : typed.latitudeMinutes) = c.minutes;
    ASSERT_EQ(SiteFieldsProblem(typed).message, "");
    const std::string record = MakeSiteRecord(typed);
    EXPECT_EQ(SiteRecordProblem(record, "here"), "") << record;
    const double size = std::fabs(Val(c.degrees)) + Val(c.minutes) / 60;
    const double value = std::string(c.degrees).find('-') != std::string::npos ? -size : size;
    const SiteValues read = DecodeSiteRecord(record);
    EXPECT_NEAR(c.longitude ? read.longitude : read.latitude, value, 0.05 / 60 + 1e-9) << record;
  }
}

// "Reformat all sites" leaves a line the readers leave out as it stands, and one without a name.
TEST(SiteRecord, ReformatLeavesDamagedLinesAsTheyStand) {
  const std::string name = LeftField("Site", 32);
  const std::string rest = "  50 30.0   100 0  1.0";
  struct {
    const char* what;
    std::string record;
    const char* problem;
  } cases[] = {
      // 9 deg 55' read here, but the sign is no part of a minute field.
      {"signed minutes under the point", name + "  10 -5.0" + rest,
       "here: the longitude minutes field holds \" -5.0\", which lies outside 0 to 60."},
      // The "-" stands in the column before the read minutes: 10 deg 15' read, -15' meant.
      {"signed minutes in the first column", name + "  10-15.0" + rest,
       "here: the longitude minutes field holds \"-15.0\", which lies outside 0 to 60."},
      {"longitude beyond 360", name + " 365  5.0" + rest,
       "here: the longitude degrees field holds \" 365\", which lies outside -180 to 360."},
      {"no name", std::string(32, ' ') + "  10  5.0" + rest, "here: Give the site a name."},
  };
  for (const auto& c : cases) EXPECT_EQ(SiteReformatProblem(c.record, "here"), c.problem) << c.what;
}

TEST(SiteRecord, CoordinatesTypedInDegrees) {
  struct {
    const char* text;
    bool longitude;
    bool ok;
  } cases[] = {
      {"-104", true, true},   {" 180 ", true, true},  {"-180", true, true},  {"210", true, true},
      {"360", true, true},    {"30.7", false, true},  {"-90", false, true},  {"abc", true, false},
      {"", true, false},      {"360.5", true, false}, {"-181", true, false}, {"999", false, false},
      {"-90.01", false, false}, {"9e999", true, false}, {"1e99", true, false}, {"12x", false, false},
  };
  for (const auto& c : cases) {
    const std::string problem =
        CoordinateProblem(c.text, c.longitude ? SiteCoordinate::Longitude : SiteCoordinate::Latitude);
    EXPECT_EQ(problem.empty(), c.ok) << c.text << ": " << problem;
    if (!c.ok) {
      EXPECT_EQ(problem, std::string(c.longitude ? "The longitude" : "The latitude") + " \"" + Trim(c.text) +
                             "\" is not a number of degrees from " + (c.longitude ? "-180 to 360." : "-90 to 90."));
    }
  }
}

TEST(SiteLists, NamesReadingSavingAndSorting) {
  TempProgramFolder folder;
  folder.Write("asteroid/multiloc.b", kPerth + "\r\n");
  folder.Write("asteroid/MultiLoc.A", "");
  folder.Write("asteroid/Other.txt", "");
  folder.Write("MultiSit.X", "Perth Observator 115 49.0 -32  0.5   391 0  8.0\r\n");
  folder.Write("MultiLoc.NotHere", "");
  EXPECT_EQ(GetMultiLocFileNames(false), (std::vector<std::string>{"MultiLoc.A", "multiloc.b"}));
  EXPECT_EQ(GetMultiLocFileNames(true), (std::vector<std::string>{"MultiLoc.A", "MultiSit.X", "multiloc.b"}));
  EXPECT_TRUE(IsMultiSiteName("MULTISIT.x"));
  EXPECT_FALSE(IsMultiSiteName("MultiLoc.x"));

  std::vector<std::string> lines;
  std::string error;
  ASSERT_TRUE(ReadSiteList(SiteListPath("MultiSit.X"), lines, &error)) << error;
  EXPECT_EQ(lines, (std::vector<std::string>{"Perth Observator" + std::string(16, ' ') + kPerth.substr(32)}));
  ASSERT_TRUE(ReadSiteList(SiteListPath("MultiLoc.A"), lines, &error));
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(ReadSiteList(SiteListPath("MultiLoc.missing"), lines, &error));
  EXPECT_NE(error.find("could not be read"), std::string::npos);

  // Saving replaces the file whole, each line ended by CR LF.
  const std::vector<std::string> two = {kPerth, EncodeSiteRecord({"Greenwich", 0, 51.4774, 66, false, 0})};
  ASSERT_TRUE(SaveSiteList(SiteListPath("multiloc.b"), two, &error)) << error;
  EXPECT_EQ(folder.Read("asteroid/multiloc.b"), two[0] + "\r\n" + two[1] + "\r\n");
  ASSERT_TRUE(ReadSiteList(SiteListPath("multiloc.b"), lines, &error));
  EXPECT_EQ(lines, two);
  // A folder that is no folder: the old file stays, the failure is reported.
  EXPECT_FALSE(SaveSiteList(folder.path() / "asteroid" / "multiloc.b" / "x", two, &error));
  EXPECT_FALSE(error.empty());
}

// What a person's text editor leaves: a byte-order mark, LF line ends, a last line
// without its end, trailing blanks trimmed (a site without local time), blank lines after
// the last site; all read as the
// program's own lines, and saved back as them.
TEST(SiteLists, EveryWritersFormIsRead) {
  TempProgramFolder folder;
  const std::string lisbon = EncodeSiteRecord({"Lisbon", -9.1, 38.7, 50, false, 0});
  const std::string trimmed = "Home                              10  5.0  50 30.0";
  folder.Write("asteroid/MultiLoc.Ed", "\xEF\xBB\xBF" + kPerth + "\n" + trimmed + "\n" + lisbon);
  // Blank lines after the last site, as an editor leaves them, are no sites.
  folder.Write("asteroid/MultiLoc.Blank", kPerth + "\r\n\r\n   \n\n");
  std::vector<std::string> lines;
  std::string error;
  ASSERT_TRUE(ReadSiteList(SiteListPath("MultiLoc.Ed"), lines, &error)) << error;
  EXPECT_EQ(lines, (std::vector<std::string>{kPerth, trimmed, lisbon}));
  ASSERT_TRUE(ReadSiteList(SiteListPath("MultiLoc.Blank"), lines, &error)) << error;
  EXPECT_EQ(lines, (std::vector<std::string>{kPerth}));
  ASSERT_TRUE(ReadSiteList(SiteListPath("MultiLoc.Ed"), lines, &error)) << error;
  SiteListSites sites;
  ASSERT_TRUE(ReadSites(SiteListPath("MultiLoc.Ed"), sites, &error));
  EXPECT_EQ(sites.sites.size(), 3u);
  EXPECT_TRUE(sites.damaged.empty()) << sites.damaged.front();
  // The editor's Save with no change: the same lines, each ended by CR LF.
  ASSERT_TRUE(SaveSiteList(SiteListPath("MultiLoc.Ed"), lines, &error));
  EXPECT_EQ(folder.Read("asteroid/MultiLoc.Ed"), kPerth + "\r\n" + trimmed + "\r\n" + lisbon + "\r\n");
}

TEST(SiteLists, SortByLongitudeRunsWestToEastAndByName) {
  auto site = [](const char* name, double lon) { return EncodeSiteRecord({name, lon, 10, 0, false, 0}); };
  std::vector<std::string> lines = {site("e", 150), site("c", 0), site("a", -120), site("d", 10), site("b", -5),
                                    site("f", -0.5)};
  SortSites(lines, true);
  std::string order;
  for (const auto& l : lines) order += l[0];
  EXPECT_EQ(order, "abfcde");  // -120, -5, -0.5, 0, 10, 150
  SortSites(lines, false);
  order.clear();
  for (const auto& l : lines) order += l[0];
  EXPECT_EQ(order, "abcdef");
  // East of 180 is west: 210 sorts as -150, 359.5 as -0.5.
  lines = {site("e", 150), site("w", 210), site("a", -170), site("z", 359.5), site("c", 0)};
  SortSites(lines, true);
  order.clear();
  for (const auto& l : lines) order += l[0];
  EXPECT_EQ(order, "awzce");
  std::vector<std::string> two = {site("z", 1), site("y", -1)};
  SortSites(two, true);
  EXPECT_EQ(two[0][0], 'y');
  SortSites(two, false);
  EXPECT_EQ(two[0][0], 'y');
}

TEST(SiteLists, SampleListsHoldTheObservatories) {
  // Made from the geocentric constants of the observatory codes: Greenwich 51.4774 N 66 m,
  // Kitt Peak (691) 31.9622 N 2041 m, to a tenth of an arcminute.
  struct {
    const char* file;
    const char* name;
    double lon, lat, height;
  } cases[] = {
      {"asteroid/MultiLoc.Obs", "Greenwich", 0, 51.4774, 66},
      {"asteroid/MultiLoc.Obs", "Steward Observatory, Kitt Peak-S", -111.6003, 31.9622, 2041},
      {"MultiSit.IAU", "Greenwich", 0, 51.4774, 66},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(ReadSiteList(testing::SampleData(c.file), lines, &error)) << error;
    bool found = false;
    for (const auto& l : lines) {
      ASSERT_EQ(l.size(), kSiteRecordLength) << c.file << ": " << l;
      const SiteValues v = DecodeSiteRecord(l);
      if (v.name != c.name) continue;
      found = true;
      EXPECT_NEAR(v.longitude, c.lon, 0.05 / 60 + 1e-4) << c.name;
      EXPECT_NEAR(v.latitude, c.lat, 0.05 / 60 + 1e-4) << c.name;
      EXPECT_NEAR(v.height, c.height, 0.5) << c.name;
    }
    EXPECT_TRUE(found) << c.name << " in " << c.file;
  }
  // The read-only list is in the older layout, the editable one in the 63-column layout.
  const std::string raw = ReadFile(testing::SampleData("MultiSit.IAU")).value_or("");
  EXPECT_EQ(raw.find("\r\n"), kOlderSiteRecordLength);
  const std::string editable = ReadFile(testing::SampleData("asteroid/MultiLoc.Obs")).value_or("");
  EXPECT_EQ(editable.find("\r\n"), kSiteRecordLength);
}

}  // namespace
}  // namespace tarven
