// The rebuilds of the main element file: the always-read list, the diameter rules, the
// ASTORB form check, the rebuilds from the sample ASTORB and IAA files checked against the
// source rows (JPL Small-Body Database), the diameters file, and every failure path leaving
// Asteroid.dat as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "common/files.h"
#include "common/text.h"
#include "elements/element_rebuild.h"
#include "support/temp_folder.h"

using namespace tarven;
using tarven::testing::SampleData;
using tarven::testing::TempProgramFolder;

namespace {

// Source rows (number, name, H, G, diameter km, epoch year month day, e, a, i, node, peri, M,
// and q, the perihelion distance the source gives).
struct Source {
  long number;
  const char* name;
  double h, g, diameter;  // g or diameter -1: none given
  const char *year, *month, *day;
  double e, a, i, node, peri, m, q;
};
const Source kCeres = {1, "Ceres", 3.33, 0.12, 939.4, "2022", "08", "09", 0.07863575691875528, 2.766619044655007,
                       10.58679512153367, 80.2664361119415, 73.53162522557164, 334.3271698971151, 2.549063861972717};
const Source kThetis = {17, "Thetis", 7.82, -1, 84.899, "2022", "08", "09", 0.1326848290321555, 2.471027660528762,
                        5.592453038989824, 125.5431485437077, 135.7703274542415, 248.3584145830045,
                        2.143159777857776};
const Source kInteramnia = {704, "Interamnia", 6.28, -0.02, 306.313, "2022", "08", "09", 0.1557926326560873,
                            3.057893896240924, 17.30506733981838, 280.2748805888231, 94.66350948383779,
                            322.2978509909431, 2.581496555762571};
const Source kHela = {699, "Hela", 11.44, -1, -1, "2022", "08", "09", 0.4100429710970246, 2.61298070674427,
                      15.29107214172005, 242.5220776619802, 91.42380255481248, 157.7612182006702, 1.541546334331646};
const Source kQuaoar = {50000, "Quaoar", 2.42, -1, -1, "2022", "08", "09", 0.04098702510897952, 43.47200381956696,
                        7.991232171849933, 189.0902949942479, 155.214428533145, 296.22300217209, 41.69021570747672};
const Source kPluto = {134340, "Pluto", -0.44, -1, -1, "2006", "09", "22", 0.250248713478499, 39.4450697257358,
                       17.089000919562, 110.3769579554089, 112.5971416774872, 25.24718971218841, 29.5739917738007};

std::map<long, ElementRecord> ByNumber(const fs::path& path) {
  std::vector<ElementRecord> records;
  EXPECT_TRUE(ReadElementFile(path, records));
  std::map<long, ElementRecord> out;
  for (const auto& r : records) out[static_cast<long>(Val(r.Number))] = r;
  return out;
}

// The fields of a rebuilt record against the source row: the texts the rules fix, and the
// numbers to the digits the source files keep (tolerance).
// `qTolerance`: how far the perihelion distance may lie from the source's, from the decimals
// of e and a the source file keeps and the 8-decimal form (AU).
void ExpectSource(const ElementRecord& r, const Source& s, const char* h, const char* g, const char* diameter,
                  double tolerance, double qTolerance) {
  SCOPED_TRACE(s.name);
  EXPECT_EQ(r.Number, RightField(std::to_string(s.number), 6));
  EXPECT_EQ(Trim(r.Name), s.name);
  EXPECT_EQ(r.Equinox, "2000    ");
  EXPECT_EQ(r.EpochYear, s.year);
  EXPECT_EQ(r.EpochMonth, s.month);
  EXPECT_EQ(r.EpochDay, std::string(s.day) + ".0    ");
  EXPECT_EQ(r.MagnitudeH, h);
  EXPECT_EQ(r.SlopeG, g);
  EXPECT_EQ(r.Diameter, diameter);
  EXPECT_EQ(r.LogRCoefficient, "5   ");
  EXPECT_EQ(r.LineEnd, '\n');
  const ElementValues v = r.Values();
  EXPECT_NEAR(v.Eccentricity, s.e, tolerance);
  EXPECT_NEAR(v.SemiMajorAxis, s.a, 1e-7 * std::max(1.0, s.a));
  EXPECT_NEAR(v.Inclination, s.i, 1e-5);
  EXPECT_NEAR(v.AscendingNode, s.node, 1e-5);
  EXPECT_NEAR(v.ArgOfPerihelion, s.peri, 1e-5);
  EXPECT_NEAR(v.MeanAnomaly, s.m, 1e-5);
  EXPECT_NEAR(v.PerihelionDistance, s.q, qTolerance * std::max(1.0, s.a));
}

// An ASTORB line of the six-character form (268 bytes with its line feed) from a record
// template: the number and the diameter and H fields set.
std::string AstorbLine(long number, const char* diameter = "   ", const char* h = " 10.00", size_t width = 6) {
  std::string line(267, ' ');
  line.replace(0, width, RightField(std::to_string(number), width));
  const size_t shift = 6 - width;
  line.replace(7 - shift, 6, "Object");
  line.replace(42 - shift, 6, h);
  line.replace(48 - shift, 5, " 0.15");
  line.replace(59 - shift, 3, diameter);
  line.replace(106 - shift, 8, "20220809");
  line.replace(115 - shift, 11, " 100.000000");
  line.replace(126 - shift, 11, "  10.000000");
  line.replace(137 - shift, 10, " 20.000000");
  line.replace(147 - shift, 11, "   5.000000");
  line.replace(158 - shift, 11, " 0.10000000");
  line.replace(169 - shift, 13, "   2.50000000");
  if (width == 5) line.pop_back();
  return line + "\n";
}

// An IAA element file of one object per (number, H) pair: the ten header lines with "Name"
// in column 9 of the sixth, then lines A, B and C of each object (G 0.15, no diameter).
std::string IAAFile(const std::vector<std::pair<const char*, const char*>>& objects) {
  std::string text;
  for (int i = 1; i <= 10; ++i) text += i == 6 ? "Number  Name\r\n" : "header\r\n";
  for (const auto& [number, h] : objects) {
    std::string a(60, ' ');
    a.replace(0, 7, RightField(number, 7));
    a.replace(8, 6, "Object");                  // column c = 9
    a.replace(9 + 19 - 1, 5, RightField(h, 5));  // H from c + 19
    a.replace(9 + 25 - 1, 6, " 0.15 ");          // G from c + 25
    a.replace(9 + 34 - 1, 10, "2022 08 09");     // epoch from c + 34
    text += a + "\r\n";
    text += "       334.32717  73.53163  80.26644  10.58680 0.0786358             2.7666190\r\n";
    text += "c\r\n";
  }
  return text;
}

}  // namespace

// ---- The always-read list and the shared rules ------------------------------------------------

TEST(AlwaysReadList, EntriesAndNumbersThatDoNotFit) {
  struct {
    const char* typed;
    std::optional<std::string> entry;
    bool message;
  } cases[] = {
      {"433", "00433", false},     {"1", "00001", false},     {" 32767 ", "32767", false},
      {"32768", std::nullopt, true}, {"123456", std::nullopt, true},  // never cut to 23456
      {"0", std::nullopt, false},  {"-5", std::nullopt, false}, {"", std::nullopt, false},
      // Not a number: told, never cut to its leading digits.
      {"abc", std::nullopt, true}, {"12x", std::nullopt, true}, {"1.5", std::nullopt, true},
  };
  for (const auto& c : cases) {
    std::string message;
    EXPECT_EQ(AlwaysReadEntry(c.typed, &message), c.entry) << c.typed;
    EXPECT_EQ(!message.empty(), c.message) << c.typed;
  }

  TempProgramFolder folder;
  EXPECT_TRUE(ReadAlwaysReadList().empty());
  folder.Write("asteroid/AsteroidsAlwaysRead.dat", "00433\r\n1\r\n40000\r\nabc\r\n00704,12\r\n12x\r\n\r\n0\r\n");
  std::string message;
  const std::vector<std::string> list = ReadAlwaysReadList(&message);
  EXPECT_EQ(list, (std::vector<std::string>{"00001", "00012", "00433", "00704"}));
  EXPECT_EQ(message, "The list of asteroids always read (" + DisplayName(ResolvePath(kAlwaysReadFile)) +
                         ") holds items it cannot take; they were left out:\nline 3: 40000 lies above 32767, the "
                         "largest number the list can hold\nline 4: \"abc\" is not an asteroid number\nline 6: "
                         "\"12x\" is not an asteroid number");
  // What a text editor leaves: LF, no last line end, a byte-order mark, blanks at the ends.
  folder.Write("asteroid/AsteroidsAlwaysRead.dat", "\xEF\xBB\xBF" "00433 \n1\n 00704,12 \n");
  EXPECT_EQ(ReadAlwaysReadList(&message), (std::vector<std::string>{"00001", "00012", "00433", "00704"}));
  folder.Write("asteroid/AsteroidsAlwaysRead.dat", "00433\r\n1\r\n00704\r\n12");
  message.clear();
  EXPECT_EQ(ReadAlwaysReadList(&message), (std::vector<std::string>{"00001", "00012", "00433", "00704"}));
  EXPECT_EQ(message, "");
  EXPECT_EQ(AlwaysReadNumbers(list), (std::set<long>{1, 12, 433, 704}));
  ASSERT_TRUE(WriteAlwaysReadList(list));
  EXPECT_EQ(folder.Read("asteroid/AsteroidsAlwaysRead.dat"), "00001\r\n00012\r\n00433\r\n00704\r\n");
  // An emptied list is not saved.
  ASSERT_TRUE(WriteAlwaysReadList({}));
  EXPECT_EQ(folder.Read("asteroid/AsteroidsAlwaysRead.dat"), "00001\r\n00012\r\n00433\r\n00704\r\n");
}

TEST(RebuildRules, DiameterEstimateFieldAndMinimum) {
  struct {
    double h;
    long estimate;
    const char* field;
  } cases[] = {
      {10, 33, " 33"},     // 10^1.52 = 33.1
      {11, 21, " 21"},     // 10^1.32 = 20.9
      {11.44, 17, " 17"},  // (699) Hela
      {2.42, 1086, "999"}, // (50000) Quaoar: over 999 km, written as 999, not "086"
      {-1.21, 5781, "999"},
      {20, 0, "  0"},
      // An H no object has (a damaged field) gives an estimate beyond every minimum, not an
      // out-of-range conversion: written as 999 as every estimate over 999 km.
      {-80, 32767, "999"},
      {-1e300, 32767, "999"},
      {-std::numeric_limits<double>::infinity(), 32767, "999"},
      {std::numeric_limits<double>::quiet_NaN(), 32767, "999"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EstimatedDiameter(c.h), c.estimate) << c.h;
    EXPECT_EQ(DiameterField(c.estimate), c.field) << c.h;
  }
  EXPECT_EQ(MinimumDiameter("25"), 25);
  EXPECT_EQ(MinimumDiameter("24.5"), 24);
  for (const char* bad : {"0", "-3", "", "40000"}) {
    std::string message;
    EXPECT_FALSE(MinimumDiameter(bad, &message)) << bad;
    EXPECT_EQ(message, "You must specify a diameter >0, and <900 km");
  }
  // No number: the box is named, never read as its leading digits or as 0.
  for (const char* bad : {"x", "nan", "25abc", "inf"}) {
    std::string message;
    EXPECT_FALSE(MinimumDiameter(bad, &message)) << bad;
    EXPECT_EQ(message, "The minimum diameter box holds \"" + std::string(bad) +
                           "\", which is not a number.\nYou must specify a diameter >0, and <900 km");
  }
  EXPECT_EQ(DiameterListLine({1, 939}), "    1 939");
  EXPECT_EQ(DiameterListLine({32767, 12}), "32767  12");
}

// ---- ASTORB ------------------------------------------------------------------------------------

TEST(Astorb, TheFormIsMeasuredFromTheFirstLineEnd) {
  TempProgramFolder folder;
  std::string five, six, crlf;
  for (int n = 1; n <= 5; ++n) {
    five += AstorbLine(n, "   ", " 10.00", 5);
    six += AstorbLine(n);
    std::string l = AstorbLine(n);
    crlf += l.insert(l.size() - 1, "\r");
  }
  struct {
    std::string bytes;
    size_t length, width, lineEnd;
  } cases[] = {{five, 267, 5, 1}, {six, 268, 6, 1}, {crlf, 269, 6, 2}};
  for (const auto& c : cases) {
    const fs::path p = folder.Write("a.dat", c.bytes);
    std::string message;
    auto form = CheckAstorbFile(p, &message);
    ASSERT_TRUE(form) << message;
    EXPECT_EQ(form->recordLength, c.length);
    EXPECT_EQ(form->numberWidth, c.width);
    EXPECT_EQ(form->lineEnd, c.lineEnd);
    EXPECT_EQ(form->records, 5);
    // The same object read in either form.
    long d = 0;
    const ElementRecord r = AstorbElementRecord(std::string_view(c.bytes).substr(c.length, c.length), *form, &d);
    EXPECT_EQ(r.Number, "     2");
    EXPECT_EQ(r.Name, "Object         ");
    EXPECT_EQ(r.MeanAnomaly, " 100.00000");
    EXPECT_EQ(r.SemiMajorAxis, "2.50000000");
    EXPECT_EQ(r.PerihelionDistance, "2.25000000");
    EXPECT_EQ(r.EpochDay, "09.0    ");
    EXPECT_EQ(r.Diameter, " 33");  // blank: estimated from H = 10
    EXPECT_EQ(d, 33);
  }

  struct {
    std::string bytes;
    const char* message;
  } bad[] = {
      // A file that is there is never told as not found.
      {"", "is not an ASTORB file: it is 0 bytes long, shorter than the 1000 bytes the conversion reads at the least."},
      {six.substr(0, 900), "is not an ASTORB file: it is 900 bytes long, shorter than the 1000 bytes"},
      {std::string("\x1f\x8b\x08\x00", 4) + six, "is a compressed (gzip) file"},
      {"PK\x03\x04" + six, "is a compressed (zip) file"},
      {std::string(2000, 'x'), "is not an ASTORB file: its first line is not ended"},
      {std::string(100, 'x') + "\n" + six, "is not an ASTORB file: its first line has 100 characters"},
      {"  abc " + six.substr(6), "does not begin with an asteroid number"},
      // Byte-order marks (each skipped) to the 1024th byte, which ends an empty first line.
      {[&] {
         std::string marks;
         for (int k = 0; k < 341; ++k) marks += "\xEF\xBB\xBF";
         return marks + "\n" + six;
       }(),
       "is not an ASTORB file: its first line has 0 characters"},
  };
  for (const auto& b : bad) {
    const fs::path p = folder.Write("b.dat", b.bytes);
    std::string message;
    EXPECT_FALSE(CheckAstorbFile(p, &message));
    EXPECT_NE(message.find(b.message), std::string::npos) << message;
  }
  std::string message;
  EXPECT_FALSE(CheckAstorbFile(folder.path() / "missing.dat", &message));
  EXPECT_EQ(message, "ASTORB.DAT file not found");
}

TEST(Astorb, TheSampleRebuildHoldsTheSourceValues) {
  TempProgramFolder folder;
  folder.CopyFromSample("asteroid/Asteroid.dat");
  const std::string previous = folder.Read("asteroid/Asteroid.dat");
  const RebuildResult result = RebuildFromAstorb(SampleData("sources/astorb.dat"), 25, {699, 12345});
  ASSERT_TRUE(result.ok()) << result.message;
  // The previous file is kept, and the count reported is what was written.
  EXPECT_EQ(folder.Read("asteroid/Asteroid.old"), previous);
  const std::map<long, ElementRecord> rebuilt = ByNumber(ResolvePath(kMainElementFile));
  EXPECT_EQ(static_cast<int64_t>(rebuilt.size()), result.written);
  EXPECT_EQ(result.message.find(std::to_string(result.written) + " objects were written to Asteroid.dat"), 0u);

  // ASTORB keeps 8 decimals of e in an 11-character field, of which the record's field
  // takes the first 10; q comes from the whole fields: 8 decimals of e and of a, so within
  // 1e-8 of the source's q per AU of a: for Ceres (1 - 0.07863576) x 2.76661904 =
  // 2.5490638492, against JPL's 2.5490638620 (2.54906402 from the cut e, some 24 km further out).
  ExpectSource(rebuilt.at(1), kCeres, "3.33", "0.12", "939", 1e-7, 1e-8);
  ExpectSource(rebuilt.at(17), kThetis, "7.82", "0.15", " 85", 1e-7, 1e-8);
  ExpectSource(rebuilt.at(704), kInteramnia, "6.28", "-.02", "306", 1e-7, 1e-8);  // negative G
  ExpectSource(rebuilt.at(699), kHela, "11.4", "0.15", " 17", 1e-7, 1e-8);        // on the always-read list
  ExpectSource(rebuilt.at(50000), kQuaoar, "2.42", "0.15", "999", 1e-7, 1e-8);    // estimate 1086 km
  ExpectSource(rebuilt.at(134340), kPluto, "-0.4", "0.15", "999", 1e-7, 1e-8);
  EXPECT_EQ(rebuilt.at(1).PerihelionDistance, "2.54906385");
  // Below the minimum and not on the list: (962) Aslog (H 11.39, 17 km), (434) Hungaria (9 km).
  EXPECT_FALSE(rebuilt.count(962));
  EXPECT_FALSE(rebuilt.count(434));
  // Every object kept reaches the minimum or is on the list; the file is in order of number;
  // no unnumbered object is kept.
  long last = 0;
  for (const auto& [n, r] : rebuilt) {
    EXPECT_TRUE(Val(r.Diameter) >= 25 || n == 699) << n;
    EXPECT_GT(n, last);
    last = n;
  }
  std::vector<ElementRecord> inOrder;
  ReadElementFile(ResolvePath(kMainElementFile), inOrder);
  for (size_t i = 1; i < inOrder.size(); ++i) EXPECT_LE(Val(inOrder[i - 1].Number), Val(inOrder[i].Number));
}

// What a text editor or a checkout leaves of an ASTORB file is read: LF or CR LF, a last
// line without its line end, a UTF-8 byte-order mark, lines whose blanks at the end were
// removed; the rebuild is the same.
TEST(Astorb, WhatATextEditorLeavesIsRead) {
  TempProgramFolder folder;
  std::string lf, crlf, trimmed;
  for (int n = 1; n <= 10; ++n) {
    const std::string l = AstorbLine(n, n % 3 ? " 50" : "   ");
    lf += l;
    crlf += l.substr(0, l.size() - 1) + "\r\n";
    trimmed += TrimRight(l.substr(0, l.size() - 1)) + (n % 2 ? "\n" : "\r\n");
  }
  const fs::path source = folder.path() / "astorb.dat";
  folder.Write("astorb.dat", lf);
  ASSERT_TRUE(RebuildFromAstorb(source, 25, {}).ok());
  const std::string expected = folder.Read("asteroid/Asteroid.dat");
  for (const std::string& text : {crlf, lf.substr(0, lf.size() - 1), crlf.substr(0, crlf.size() - 2),
                                  "\xEF\xBB\xBF" + lf, trimmed, trimmed.substr(0, trimmed.size() - 2),
                                  lf + "\n\n"}) {
    folder.Write("astorb.dat", text);
    const RebuildResult r = RebuildFromAstorb(source, 25, {});
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.written, 10);
    EXPECT_EQ(folder.Read("asteroid/Asteroid.dat"), expected);
    const RebuildResult d = ExtractDiameters(source);
    ASSERT_TRUE(d.ok()) << d.message;
    EXPECT_EQ(d.written, 7);  // the lines with a diameter given
  }
}

TEST(Astorb, EveryFailureLeavesAsteroidDatAsItWas) {
  TempProgramFolder folder;
  folder.CopyFromSample("asteroid/Asteroid.dat");
  const std::string previous = folder.Read("asteroid/Asteroid.dat");
  std::string lines;
  for (int n = 1; n <= 10; ++n) lines += AstorbLine(n);
  std::string brokenLine = lines;
  brokenLine.erase(268 * 4 + 100, 1);  // line 5 one byte short
  std::string letters = lines;
  letters.replace(268 * 6, 6, "  12x4");
  std::string tooMany;
  for (int n = 1; n <= kMaxElementRecords + 1; ++n) tooMany += AstorbLine(n, " 50");
  // A tab a text editor put for the blanks of columns 14-16 of line 3, or of line 1.
  std::string tabbed = lines, tabbedFirst = lines;
  ASSERT_EQ(tabbed.substr(268 * 2 + 13, 3), "   ");
  tabbed.replace(268 * 2 + 13, 3, "\t");
  tabbedFirst.replace(13, 3, "\t");
  const std::string tab = "astorb.dat holds a tab at column 14: the fields after it are out of their columns, as a "
                          "text editor leaves them when it puts tabs for blanks.";

  struct {
    const char* what;
    std::string source;  // empty: no file
    std::function<bool(int64_t, int64_t)> progress;
    const char* message;
    RebuildResult::Outcome outcome;
  } cases[] = {
      {"missing", "", {}, "ASTORB.DAT file not found", RebuildResult::Outcome::Refused},
      {"compressed", std::string("\x1f\x8b\x08\x00", 4) + lines, {}, "compressed", RebuildResult::Outcome::Refused},
      // A byte lost inside a line moves the fields after it: the epoch month reads 80.
      {"short line", brokenLine, {}, "line 5 (5 Object): the epoch month field holds \"80\"",
       RebuildResult::Outcome::Refused},
      {"not a number", letters, {}, "Line 7 of", RebuildResult::Outcome::Refused},
      {"incomplete", lines.substr(0, lines.size() - 100), {},
       "astorb.dat is cut short: it has 168 characters, fewer than the 182 the conversion reads.",
       RebuildResult::Outcome::Refused},
      {"a tab", tabbed, {}, tab.c_str(), RebuildResult::Outcome::Refused},
      {"a tab in the first line", tabbedFirst, {}, tab.c_str(), RebuildResult::Outcome::Refused},
      {"too many", tooMany, {}, "32768 objects reach the minimum diameter", RebuildResult::Outcome::Refused},
      {"aborted", tooMany, [](int64_t, int64_t) { return false; }, "stopped", RebuildResult::Outcome::Aborted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path source = folder.path() / "astorb.dat";
    fs::remove(source);
    if (!c.source.empty()) folder.Write("astorb.dat", c.source);
    const RebuildResult r = RebuildFromAstorb(source, 25, {}, c.progress);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("Asteroid.dat is unchanged"), std::string::npos) << r.message;
    EXPECT_EQ(folder.Read("asteroid/Asteroid.dat"), previous);
    EXPECT_FALSE(fs::exists(folder.path() / "asteroid/Asteroid.old"));
  }
  // The previous file cannot be kept (Asteroid.old is a folder): nothing is replaced.
  fs::create_directories(folder.path() / "asteroid/Asteroid.old");
  folder.Write("astorb.dat", lines);
  const RebuildResult r = RebuildFromAstorb(folder.path() / "astorb.dat", 25, {});
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.message.find("could not be kept as Asteroid.old"), std::string::npos) << r.message;
  EXPECT_EQ(folder.Read("asteroid/Asteroid.dat"), previous);
  // A minimum that is not a positive 16-bit number is refused before anything is read.
  EXPECT_FALSE(MinimumDiameter("0"));
}

// ---- diameters.dat and the IAA files ----------------------------------------------------------

TEST(Diameters, ExtractedFromTheSampleAstorbFile) {
  TempProgramFolder folder;
  folder.Write("asteroid/Diameters.dat", std::string("\x01\x00\x02\x00", 4));
  const RebuildResult r = ExtractDiameters(SampleData("sources/astorb.dat"));
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(folder.Read("asteroid/diameters.old"), std::string("\x01\x00\x02\x00", 4));
  std::string message;
  const std::vector<DiameterRecord> d = ReadDiametersFile(&message);
  EXPECT_EQ(message, "");
  EXPECT_EQ(static_cast<int64_t>(d.size()), r.written);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0], (DiameterRecord{1, 939}));
  std::map<int, int> km;
  for (const auto& x : d) km[x.AsteroidNumber] = x.DiameterKm;
  EXPECT_EQ(km.at(17), 85);    // 84.899 km
  EXPECT_EQ(km.at(704), 306);  // 306.313 km
  EXPECT_FALSE(km.count(699));  // no diameter given
  for (size_t i = 1; i < d.size(); ++i) EXPECT_LT(d[i - 1].AsteroidNumber, d[i].AsteroidNumber);
  // Objects numbered above 32767 cannot be held: counted and reported, not wrapped.
  EXPECT_GT(r.skipped, 0);
  EXPECT_NE(r.message.find(std::to_string(r.skipped) + " objects numbered above 32767 were left out"),
            std::string::npos);
  for (const auto& x : d) EXPECT_GT(x.AsteroidNumber, 0);

  // A missing source leaves the file as it was.
  const std::string before = folder.Read("asteroid/Diameters.dat");
  EXPECT_FALSE(ExtractDiameters(folder.path() / "none.dat").ok());
  EXPECT_EQ(folder.Read("asteroid/Diameters.dat"), before);
}

TEST(IAA, FilesAreFoundUpToTheFirstMissingOne) {
  TempProgramFolder folder;
  for (const char* name : {"iaa/elem01.txt", "iaa/ELEM02.TXT", "iaa/Elem03.txt", "iaa/elem05.txt"})
    folder.Write(name, "");
  const std::vector<fs::path> found = FindIAAFiles(folder.path() / "iaa");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[1].filename(), "ELEM02.TXT");
  EXPECT_EQ(IAAFilesQuestion(found),
            "The following 3 IAA files are present:\n\n     elem01.txt   ELEM02.TXT   Elem03.txt   \n\nContinue to "
            "extract the orbital elements?");
  EXPECT_TRUE(FindIAAFiles(folder.path() / "none").empty());
}

TEST(IAA, TheSampleRebuildHoldsTheSourceValues) {
  TempProgramFolder folder;
  folder.CopyFromSample("asteroid/Asteroid.dat");
  ASSERT_TRUE(ExtractDiameters(SampleData("sources/astorb.dat")).ok());
  const std::vector<fs::path> files = FindIAAFiles(SampleData("sources"));
  ASSERT_EQ(files.size(), 8u);
  const RebuildResult result = RebuildFromIAA(files, 25, {699});
  ASSERT_TRUE(result.ok()) << result.message;
  const std::map<long, ElementRecord> rebuilt = ByNumber(ResolvePath(kMainElementFile));
  EXPECT_EQ(static_cast<int64_t>(rebuilt.size()), result.written);

  // Diameters from diameters.dat are left-aligned; estimates right-aligned. The IAA files
  // keep 7 decimals of e.
  // q from 7 decimals of e and a: within 6e-8 of the source's q per AU of a.
  ExpectSource(rebuilt.at(1), kCeres, "3.33", "0.12", "939", 1e-7, 6e-8);
  ExpectSource(rebuilt.at(17), kThetis, "7.82", "0.15", "85 ", 1e-7, 6e-8);
  ExpectSource(rebuilt.at(704), kInteramnia, "6.28", "-.02", "306", 1e-7, 6e-8);
  ExpectSource(rebuilt.at(699), kHela, "11.4", "0.15", " 17", 1e-7, 6e-8);
  // (32811) Apisaon has a diameter of 28 km, but diameters.dat cannot hold its number: the
  // estimate from H 11.39 (17 km) leaves it out.
  EXPECT_FALSE(rebuilt.count(32811));
  EXPECT_FALSE(rebuilt.count(962));
  for (const auto& [n, r] : rebuilt) EXPECT_TRUE(Val(r.Diameter) >= 25 || n == 699) << n;

  // Without diameters.dat every object gets the estimate.
  fs::remove(ResolvePath(kDiametersFile));
  ASSERT_TRUE(RebuildFromIAA(files, 25, {}).ok());
  EXPECT_EQ(ByNumber(ResolvePath(kMainElementFile)).at(1).Diameter, "714");  // 10^2.854 = 714.5
}

TEST(IAA, GFieldsAndDamagedFiles) {
  TempProgramFolder folder;
  folder.CopyFromSample("asteroid/Asteroid.dat");
  const std::string previous = folder.Read("asteroid/Asteroid.dat");
  // Header with "Name" in column 9; two objects, the second with "X" in its G field.
  std::string header;
  for (int i = 1; i <= 10; ++i) header += i == 6 ? "Number  Name\r\n" : "header\r\n";
  auto lineA = [](const char* number, const char* name, const char* h, const char* g) {
    std::string a(60, ' ');
    a.replace(0, 7, RightField(number, 7));
    a.replace(8, std::string(name).size(), name);  // column c = 9
    a.replace(9 + 19 - 1, 5, h);                    // c + 19
    a.replace(9 + 25 - 1, 6, g);                    // c + 25
    a.replace(9 + 34 - 1, 10, "2022 08 09");        // c + 34
    return a + "\r\n";
  };
  const std::string a1 = lineA("1", "First", " 3.30", "-0.05 ");
  const std::string a2 = lineA("2", "Second", "10.10", "  X   ");
  const std::string b = "       334.32717  73.53163  80.26644  10.58680 0.0786358             2.7666190\r\n";
  folder.Write("iaa/elem01.txt", header + a1 + b + "c\r\n" + a2 + b + "c\r\n\r\n");
  RebuildResult r = RebuildFromIAA(FindIAAFiles(folder.path() / "iaa"), 1, {});
  ASSERT_TRUE(r.ok()) << r.message;
  auto rebuilt = ByNumber(ResolvePath(kMainElementFile));
  EXPECT_EQ(rebuilt.at(1).SlopeG, "-.05");
  EXPECT_EQ(rebuilt.at(2).SlopeG, "0.25");
  EXPECT_EQ(rebuilt.at(1).MagnitudeH, "3.30");
  EXPECT_EQ(rebuilt.at(2).MagnitudeH, "10.1");
  EXPECT_EQ(rebuilt.at(2).EpochDay, "09.0    ");
  EXPECT_EQ(rebuilt.at(1).Name, "First          ");

  // What a text editor leaves is read alike: LF line ends, a byte-order mark, lines without
  // their blanks at the end, the last object's blank line C removed with its line end, tabs
  // after the columns read.
  const std::string expected = folder.Read("asteroid/Asteroid.dat");
  auto lf = [](std::string text) {
    std::string out;
    for (const std::string& line : SplitLines(text)) out += TrimRight(line) + "\n";
    return out;
  };
  // A tab after the columns read moves nothing: after "Name" in the sixth line, after the
  // epoch of line A.
  std::string tabbedHeader = header;
  tabbedHeader.replace(tabbedHeader.find("Name\r\n"), 6, "Name\tH\r\n");
  const std::string tabbedA1 = a1.substr(0, a1.size() - 2) + "\tremark\r\n";
  for (const std::string& text : {lf(header + a1 + b + "c\r\n" + a2 + b + "c\r\n"),
                                  tabbedHeader + tabbedA1 + b + "c\r\n" + a2 + b + "c\r\n",
                                  "\xEF\xBB\xBF" + header + a1 + b + "c\r\n" + a2 + b + "c\r\n",
                                  header + a1 + b + "c\r\n" + a2 + TrimRight(b), lf(header + a1 + b + "\r\n" + a2 + b)}) {
    folder.Write("iaa/elem01.txt", text);
    r = RebuildFromIAA(FindIAAFiles(folder.path() / "iaa"), 1, {});
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(folder.Read("asteroid/Asteroid.dat"), expected);
  }

  folder.Write("asteroid/Asteroid.dat", previous);
  fs::remove(folder.path() / "asteroid/Asteroid.old");
  struct {
    std::string text;
    const char* message;
  } bad[] = {
      {header + a1 + b + "c\r\n" + a2, "do not come in threes"},
      {"short\r\n", "has no column \"Name\""},
      {header + "  x    First\r\n" + b + "c\r\n", "line 11 does not begin with an asteroid number"},
      {header + "1234567 First\r\n" + b + "c\r\n", "The number 1234567 in line 11"},
      // Tabs a text editor put for blanks: the number's, and columns 2-8 of an element line.
      {header + " \t1 First\r\n" + b + "c\r\n",
       "elem01.txt, line 11 holds a tab at column 2: the fields after it are out of their columns, as a text editor "
       "leaves them when it puts tabs for blanks."},
      {header + a1 + "\t" + b.substr(7) + "c\r\n", "elem01.txt, line 12 holds a tab at column 1"},
      {std::string("\x1f\x8b\x08", 3) + header, "compressed (gzip)"},
  };
  for (const auto& c : bad) {
    folder.Write("iaa/elem01.txt", c.text);
    r = RebuildFromIAA(FindIAAFiles(folder.path() / "iaa"), 25, {});
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    EXPECT_EQ(folder.Read("asteroid/Asteroid.dat"), previous);
    EXPECT_FALSE(fs::exists(folder.path() / "asteroid/Asteroid.old"));
  }
}

// ---- What each rebuild says it kept ------------------------------------------------------------

TEST(RebuildMessages, ThePreviousFileIsNamedOnlyWhenThereWasOne) {
  std::string astorb;
  for (int n = 1; n <= 5; ++n) astorb += AstorbLine(n, " 50");
  struct {
    const char* what;
    const char* file;    // the file the rebuild replaces
    const char* backup;  // where the previous one is kept
    std::function<RebuildResult(const fs::path& folder)> run;
  } rebuilds[] = {
      {"ASTORB", "asteroid/Asteroid.dat", "asteroid/Asteroid.old",
       [&](const fs::path& folder) { return RebuildFromAstorb(folder / "astorb.dat", 25, {}); }},
      {"IAA", "asteroid/Asteroid.dat", "asteroid/Asteroid.old",
       [&](const fs::path& folder) { return RebuildFromIAA(FindIAAFiles(folder / "iaa"), 1, {}); }},
      {"diameters", "asteroid/Diameters.dat", "asteroid/diameters.old",
       [&](const fs::path& folder) { return ExtractDiameters(folder / "astorb.dat"); }},
  };
  for (const auto& rebuild : rebuilds) {
    for (const bool earlier : {true, false}) {
      SCOPED_TRACE(std::string(rebuild.what) + (earlier ? " over an earlier file" : " with no earlier file"));
      TempProgramFolder folder;
      folder.Write("astorb.dat", astorb);
      folder.Write("iaa/elem01.txt", IAAFile({{"1", "3.30"}}));
      if (earlier) folder.Write(rebuild.file, "earlier");
      const std::string backup = fs::path(rebuild.backup).filename().string();
      const RebuildResult r = rebuild.run(folder.path());
      ASSERT_TRUE(r.ok()) << r.message;
      EXPECT_EQ(fs::exists(folder.path() / rebuild.backup), earlier);
      EXPECT_EQ(r.message.find("kept as " + backup) != std::string::npos, earlier) << r.message;
      EXPECT_EQ(r.message.find("no earlier") != std::string::npos, !earlier) << r.message;
    }
  }
}

// ---- Damaged fields ----------------------------------------------------------------------------

// A field that is no number or lies outside what the record's field can mean is named with
// its file, line and object, and the rebuild writes nothing: no absurd magnitude becomes a
// 999 km estimate, no "9e9" a diameter of 999 km, no "nan" an eccentricity of 0.
TEST(DamagedFiles, ADamagedFieldIsNamedAndNothingIsWritten) {
  // An ASTORB line (2 "Object") with columns from..(from + size - 1) replaced, the six-
  // character form.
  auto astorbWith = [](size_t from, const std::string& text, const char* diameter = "   ") {
    std::string line = AstorbLine(2, diameter, " 10.00");
    line.replace(from - 1, text.size(), text);
    return AstorbLine(1, " 50") + line + AstorbLine(3, " 50") + AstorbLine(4, " 50");
  };
  // An IAA file of objects 1 and 2, the second's line B with columns from.. replaced.
  auto iaaWith = [](size_t from, const std::string& text) {
    std::string file = IAAFile({{"1", "3.30"}, {"2", "3.30"}});
    const size_t b = file.find("\r\n", file.find("      2 Object")) + 2;
    file.replace(b + from - 1, text.size(), text);
    return file;
  };
  const std::string diametersBefore = std::string("\x01\x00\x02\x00", 4);
  struct Case {
    const char* what;
    std::function<RebuildResult(const fs::path&)> run;
    std::string source;   // the ASTORB file, or the first IAA file
    std::string diameters;  // diameters.dat before the run
    std::string says;
  } cases[] = {
      {"ASTORB, H beyond every object's", nullptr, astorbWith(43, "-99.99"), diametersBefore,
       "astorb.dat, line 2 (2 Object): the magnitude H field holds \"-99.99\", which lies outside -10 to 40."},
      {"ASTORB, H too large to hold", nullptr, astorbWith(43, "-9e99 "), diametersBefore,
       "astorb.dat, line 2 (2 Object): the magnitude H field holds \"-9e99\", which lies outside -10 to 40."},
      {"ASTORB, a diameter of letters", nullptr, astorbWith(60, "abc"), diametersBefore,
       "astorb.dat, line 2 (2 Object): the diameter field holds \"abc\", which is not a number."},
      {"ASTORB, e no number in a kept object", nullptr, astorbWith(159, "        nan", " 60"), diametersBefore,
       "astorb.dat, line 2 (2 Object): the eccentricity field holds \"        nan\", which is not a number."},
      {"ASTORB, a month of 13", nullptr, astorbWith(111, "13", " 60"), diametersBefore,
       "astorb.dat, line 2 (2 Object): the epoch month field holds \"13\", which lies outside 1 to 12."},
      {"IAA, e no number", nullptr, iaaWith(47, "       nan"), diametersBefore,
       "elem01.txt, line 14 (2 Object): the eccentricity field holds \"       nan\", which is not a number."},
      {"IAA, an inclination of 200", nullptr, iaaWith(37, " 200.0000 "), diametersBefore,
       "elem01.txt, line 14 (2 Object): the inclination field holds \" 200.0000\", which lies outside 0 to 180."},
      {"IAA, a diameters.dat record of -3 km", nullptr, IAAFile({{"1", "3.30"}}), std::string("\x01\x00\xfd\xff", 4),
       "Diameters.dat, record 1: the diameter field holds \"-3\", which lies outside 1 to 999."},
      {"IAA, a diameters.dat out of order", nullptr, IAAFile({{"1", "3.30"}}),
       std::string("\x05\x00\x10\x00\x02\x00\x10\x00", 8),
       "Diameters.dat, record 2: the number field holds \"2\", which is not above the number of the record "
       "before it (5)."},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempProgramFolder folder;
    folder.CopyFromSample("asteroid/Asteroid.dat");
    const std::string previous = folder.Read("asteroid/Asteroid.dat");
    folder.Write("asteroid/Diameters.dat", c.diameters);
    const bool iaa = std::string(c.what).rfind("IAA", 0) == 0;
    folder.Write(iaa ? "iaa/elem01.txt" : "astorb.dat", c.source);
    const RebuildResult r = iaa ? RebuildFromIAA(FindIAAFiles(folder.path() / "iaa"), 25, {})
                                : RebuildFromAstorb(folder.path() / "astorb.dat", 25, {});
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("Asteroid.dat is unchanged."), std::string::npos) << r.message;
    EXPECT_EQ(folder.Read("asteroid/Asteroid.dat"), previous);
    EXPECT_FALSE(fs::exists(folder.path() / "asteroid/Asteroid.old"));
  }

  // The diameter field read for diameters.dat: a damaged "9e9" or "-5" is named, and the
  // file of diameters stays as it was.
  for (const char* field : {"9e9", "9e4", " -5", "x  "}) {
    SCOPED_TRACE(field);
    TempProgramFolder folder;
    folder.Write("asteroid/Diameters.dat", diametersBefore);
    folder.Write("astorb.dat", AstorbLine(1, "939") + AstorbLine(2, field) + AstorbLine(3) + AstorbLine(4));
    const RebuildResult r = ExtractDiameters(folder.path() / "astorb.dat");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message.find("astorb.dat, line 2 (2 Object): the diameter field holds \"" + TrimRight(field) + "\""),
              std::string::npos)
        << r.message;
    EXPECT_EQ(folder.Read("asteroid/Diameters.dat"), diametersBefore);
    EXPECT_FALSE(fs::exists(folder.path() / "asteroid/diameters.old"));
  }
  // The view of diameters.dat names its damage too.
  TempProgramFolder folder;
  folder.Write("asteroid/Diameters.dat", std::string("\x01\x00\x00\x00", 4));
  EXPECT_NE(DiametersFileDamage(ReadDiametersFile()).find("record 1: the diameter field holds \"0\""),
            std::string::npos);
  EXPECT_EQ(DiametersFileDamage({{1, 939}, {2, 513}}), "");
  // Many damaged records: one message listing them.
  std::vector<DiameterRecord> many;
  for (int16_t n = 1; n <= 14; ++n) many.push_back({n, 0});
  const std::string listed = DiametersFileDamage(many);
  EXPECT_EQ(listed.find("The file of diameters " + DisplayName(ResolvePath(kDiametersFile)) +
                        " has 14 damaged records:\nRecord 1: the diameter field holds \"0\", which lies outside 1 "
                        "to 999.\nRecord 2:"),
            0u)
      << listed;
  EXPECT_NE(listed.find("\n... and 4 more"), std::string::npos) << listed;
}
