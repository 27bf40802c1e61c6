// Element records and element files: the 129-byte layout, lenient numbers, the completion
// of a and q, record access, damaged files, and the bundled element files checked against
// their source rows.
#include <erfa.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "common/text.h"
#include "components/element_record.h"
#include "support/failing_reads.h"
#include "support/file_size_limit.h"
#include "support/reference_orbit.h"
#include "support/temp_folder.h"

using namespace tarven;
using tarven::testing::SampleData;
using tarven::testing::TempProgramFolder;
using tarven::testing::TestData;

namespace {

// A record written by hand, column by column, as a file of the main file's writer holds it.
std::string CeresLine(char lineEnd = '\n') {
  std::string s;
  s += "     1";            // 1-6 number
  s += "Ceres          ";   // 7-21 name
  s += "2000    ";          // 22-29 equinox
  s += "334.327170";        // 30-39 mean anomaly
  s += "2022";              // 40-43 year
  s += "08";                // 44-45 month
  s += "09.0    ";          // 46-53 day
  s += " 73.531625";        // 54-63 peri
  s += " 80.266436";        // 64-73 node
  s += " 10.586795";        // 74-83 incl
  s += "0.07863576";        // 84-93 e
  s += "2.76661904";        // 94-103 a
  s += "2.54906386";        // 104-113 q
  s += "3.33";              // 114-117 H
  s += "5   ";              // 118-121 log R
  s += "0.12";              // 122-125 G
  s += "939";               // 126-128 diameter
  s += lineEnd;
  return s;
}

}  // namespace

TEST(ElementRecord, FieldsSitInTheirColumns) {
  const std::string line = CeresLine();
  ASSERT_EQ(line.size(), kElementRecordLength);
  const ElementRecord r = ElementRecord::FromBytes(line);
  EXPECT_EQ(r.Number, "     1");
  EXPECT_EQ(r.Name, "Ceres          ");
  EXPECT_EQ(r.Equinox, "2000    ");
  EXPECT_EQ(r.EpochDay, "09.0    ");
  EXPECT_EQ(r.Diameter, "939");
  EXPECT_EQ(r.LineEnd, '\n');
  const ElementValues v = r.Values();
  EXPECT_DOUBLE_EQ(v.Number, 1);
  EXPECT_DOUBLE_EQ(v.MeanAnomaly, 334.32717);
  EXPECT_DOUBLE_EQ(v.EpochYear, 2022);
  EXPECT_DOUBLE_EQ(v.EpochMonth, 8);
  EXPECT_DOUBLE_EQ(v.EpochDay, 9);
  EXPECT_DOUBLE_EQ(v.ArgOfPerihelion, 73.531625);
  EXPECT_DOUBLE_EQ(v.AscendingNode, 80.266436);
  EXPECT_DOUBLE_EQ(v.Inclination, 10.586795);
  EXPECT_DOUBLE_EQ(v.Eccentricity, 0.07863576);
  EXPECT_DOUBLE_EQ(v.SemiMajorAxis, 2.76661904);
  EXPECT_DOUBLE_EQ(v.PerihelionDistance, 2.54906386);
  EXPECT_DOUBLE_EQ(v.MagnitudeH, 3.33);
  EXPECT_DOUBLE_EQ(v.LogRCoefficient, 5);
  EXPECT_DOUBLE_EQ(v.SlopeG, 0.12);
  EXPECT_DOUBLE_EQ(v.Diameter, 939);
  // Written back byte for byte.
  EXPECT_EQ(r.ToBytes(), line);
}

TEST(ElementRecord, LineEndAndAlignmentDoNotChangeTheValues) {
  const ElementRecord lf = ElementRecord::FromBytes(CeresLine('\n'));
  const ElementRecord cr = ElementRecord::FromBytes(CeresLine('\r'));
  const ElementRecord other = ElementRecord::FromBytes(CeresLine('X'));
  EXPECT_EQ(lf.Values().SemiMajorAxis, cr.Values().SemiMajorAxis);
  EXPECT_EQ(lf.Values().Diameter, other.Values().Diameter);
  EXPECT_EQ(cr.ToBytes().back(), '\r');

  ElementRecord left = lf, right = lf;
  left.EpochMonth = "8 ";
  right.EpochMonth = " 8";
  EXPECT_EQ(left.Values().EpochMonth, 8);
  EXPECT_EQ(right.Values().EpochMonth, 8);
  left.Diameter = "   ";
  EXPECT_EQ(left.Values().Diameter, 0);  // a blank field reads as 0
}

TEST(ElementRecord, LongTextsAreCutFromTheRightAndShortOnesPadded) {
  ElementRecord r;
  r.Name = "A name much longer than fifteen";
  r.SemiMajorAxis = "12.345678901";  // 8-decimal form of 12.345678901 keeps 10 characters
  r.Diameter = "12";
  const std::string bytes = r.ToBytes();
  ASSERT_EQ(bytes.size(), kElementRecordLength);
  EXPECT_EQ(bytes.substr(6, 15), "A name much lon");
  EXPECT_EQ(bytes.substr(93, 10), "12.3456789");
  EXPECT_EQ(bytes.substr(125, 3), "12 ");
  EXPECT_EQ(bytes.substr(0, 6), "      ");
}

TEST(ElementRecord, CompletionOfSemiMajorAxisAndPerihelionDistance) {
  struct Case {
    const char* e;
    const char* a;
    const char* q;
    const char* wantA;
    const char* wantQ;
  } cases[] = {
      {"0.5", "", "1", "2.00000000", "1"},             // a = q / (1 - e)
      {"0.3", "", "1.4", "2.00000000", "1.4"},
      {"0.98", "", "1", "", "1"},                      // e not below 0.98: a stays blank
      {"0.1", "2.5", "", "2.5", "2.25000000"},         // q = (1 - e) a
      {"0.5", "", "7", "14.0000000", "7"},             // 10 AU or more keeps seven decimals
      {"0.1", "  ", "  ", "  ", "  "},                 // nothing to complete from
      {"0.2", "3", "2.4", "3", "2.4"},                 // both given: unchanged
      {"0.99", "", "0.5", "", "0.5"},                  // near-parabolic: no a from q
  };
  for (const auto& c : cases) {
    std::string a = c.a, q = c.q;
    CompleteSemiMajorAxisOrPerihelion(c.e, a, q);
    EXPECT_EQ(a, c.wantA) << "e=" << c.e << " a=" << c.a << " q=" << c.q;
    EXPECT_EQ(q, c.wantQ) << "e=" << c.e << " a=" << c.a << " q=" << c.q;
  }
  EXPECT_EQ(EightDecimalForm(0.5), "0.50000000");
  EXPECT_EQ(EightDecimalForm(-0.25), "-0.25000000");
}

// Every numeric field checked as it is read: a field that is no number, not finite or
// outside what it can mean is named with its text, never read as 0.
TEST(ElementRecord, DamagedFieldsAreNamed) {
  const ElementRecord ceres = ElementRecord::FromBytes(CeresLine());
  EXPECT_FALSE(ElementRecordDamage(ceres));
  struct Case {
    std::string ElementRecord::*field;
    const char* text;
    const char* name;   // the field named; nullptr: the record is sound
    const char* fault;
  } cases[] = {
      {&ElementRecord::EpochYear, "abcd", "epoch year", "is not a number"},
      {&ElementRecord::EpochYear, "    ", "epoch year", "is not a number"},  // an epoch must be given
      {&ElementRecord::EpochMonth, "13", "epoch month", "lies outside 1 to 12"},
      {&ElementRecord::EpochMonth, " 0", "epoch month", "lies outside 1 to 12"},
      {&ElementRecord::EpochMonth, " 8", nullptr, nullptr},  // right-aligned reads as left-aligned
      {&ElementRecord::EpochDay, "9e99    ", "epoch day", "lies outside 0 to 32"},
      {&ElementRecord::MeanAnomaly, "inf", "mean anomaly", "is not a number"},
      {&ElementRecord::MeanAnomaly, "", nullptr, nullptr},  // blank: 0, the perihelion date
      {&ElementRecord::ArgOfPerihelion, "361", "argument of perihelion", "lies outside 0 to 360"},
      {&ElementRecord::AscendingNode, "-1", "ascending node", "lies outside 0 to 360"},
      {&ElementRecord::Inclination, "190", "inclination", "lies outside 0 to 180"},
      {&ElementRecord::Eccentricity, "nan", "eccentricity", "is not a number"},
      {&ElementRecord::Eccentricity, "-0.1", "eccentricity", "lies outside 0 to 10"},
      {&ElementRecord::Eccentricity, "1.0004", nullptr, nullptr},  // a hyperbolic comet
      {&ElementRecord::SemiMajorAxis, "0.0", "semi-major axis", "is not above 0"},
      {&ElementRecord::SemiMajorAxis, "2.7e", "semi-major axis", "is not a number"},
      {&ElementRecord::SemiMajorAxis, "", nullptr, nullptr},  // q gives the size
      {&ElementRecord::PerihelionDistance, "-2.5", "perihelion distance", "lies outside 0 to 1000000"},
      {&ElementRecord::MagnitudeH, "9e9", "magnitude H", "lies outside -10 to 40"},
      {&ElementRecord::SlopeG, "x.15", "slope G", "is not a number"},
      {&ElementRecord::LogRCoefficient, "-5", "log R coefficient", "lies outside 0 to 50"},
      {&ElementRecord::Diameter, " -5", "diameter", "lies outside 0 to 999"},
      {&ElementRecord::Diameter, "1.5", "diameter", "is not a whole number"},
      {&ElementRecord::Diameter, "   ", nullptr, nullptr},  // no diameter given
  };
  for (const Case& c : cases) {
    ElementRecord r = ceres;
    r.*c.field = c.text;
    const auto damage = ElementRecordDamage(r);
    ASSERT_EQ(damage.has_value(), c.name != nullptr) << c.text;
    if (!damage) continue;
    EXPECT_EQ(damage->field, c.name) << c.text;
    EXPECT_EQ(damage->text, c.text);
    EXPECT_EQ(damage->fault, c.fault) << c.text;
  }
  // The orbit needs its size: a and q both blank.
  ElementRecord sizeless = ceres;
  sizeless.SemiMajorAxis = sizeless.PerihelionDistance = "          ";
  ASSERT_TRUE(ElementRecordDamage(sizeless));
  EXPECT_EQ(ElementRecordDamage(sizeless)->field, "semi-major axis");

  // The message names the file, the record with its number and name, the field and its text.
  ElementRecord hippo = ceres;
  hippo.Number = "   426";
  hippo.Name = "Hippo          ";
  hippo.EpochYear = "abcd";
  const fs::path file = "/p/asteroid/UserAsteroid.dat";
  EXPECT_EQ(ElementRecordProblem(file, 6, hippo),
            "The element file " + DisplayName(file) +
                ", record 6 (426 Hippo): the epoch year field holds \"abcd\", which is not a number.");
  EXPECT_EQ(ElementRecordProblem(file, 1, ceres), "");
  EXPECT_EQ(ElementRecordsProblem(file, {ceres, hippo, ceres}), ElementRecordProblem(file, 2, hippo));
  EXPECT_EQ(ElementRecordsProblem(file, {ceres, hippo, ceres, hippo}),
            "The element file " + DisplayName(file) +
                " has 2 damaged records:\nRecord 2 (426 Hippo): the epoch year field holds \"abcd\", which is not a "
                "number.\nRecord 4 (426 Hippo): the epoch year field holds \"abcd\", which is not a number.");

  // A blank a stands for the value completed from q and e: one beyond its range is damage,
  // as the editor would show and save it.
  ElementRecord far = ceres;
  far.SemiMajorAxis = "";
  far.PerihelionDistance = "900000";
  far.Eccentricity = "0.5";
  ASSERT_TRUE(ElementRecordDamage(far));
  EXPECT_EQ(ElementRecordDamage(far)->field, "semi-major axis completed from the other orbit size");
  EXPECT_EQ(ElementRecordDamage(far)->text, "1800000.00");
  EXPECT_EQ(ElementRecordDamage(far)->fault, "lies outside 0 to 1000000");
  far.Eccentricity = "0.05";
  EXPECT_FALSE(ElementRecordDamage(far));

  // A file with a damaged record is not read for a search; the editor's reader still reads it.
  TempProgramFolder folder;
  const fs::path path = folder.path() / "UserAsteroid.dat";
  ASSERT_TRUE(WriteElementFile(path, {ceres, hippo}));
  std::vector<ElementRecord> records;
  std::string error;
  EXPECT_FALSE(ReadSoundElementFile(path, records, &error));
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(error, ElementRecordProblem(path, 2, hippo));
  EXPECT_TRUE(ReadElementFile(path, records));
  EXPECT_EQ(records.size(), 2u);
}

// The bundled element files are sound, so that the range rules refuse nothing real.
TEST(SampleElementFiles, EveryRecordIsSound) {
  for (const char* file : {"asteroid/Asteroid.dat", "asteroid/UserAsteroid.dat"}) {
    std::vector<ElementRecord> records;
    std::string error;
    EXPECT_TRUE(ReadSoundElementFile(SampleData(file), records, &error)) << error;
    EXPECT_FALSE(records.empty()) << file;
  }
}

TEST(ElementFile, EmptyFileAppendReplaceAndReadBack) {
  TempProgramFolder folder;
  const auto path = folder.Write("asteroid/UserAsteroid.dat", "");
  ElementFile f;
  ASSERT_TRUE(f.Open(path, true)) << f.error();
  EXPECT_EQ(f.Count(), 0);
  EXPECT_FALSE(f.Write(2, ElementRecord::FromBytes(CeresLine())));  // no gaps
  ASSERT_TRUE(f.Write(1, ElementRecord::FromBytes(CeresLine())));
  ElementRecord second = ElementRecord::FromBytes(CeresLine('\r'));
  second.Number = "     2";
  second.Name = "Pallas";
  ASSERT_TRUE(f.Write(2, second));
  EXPECT_EQ(f.Count(), 2);
  second.Name = "Pallas (edited)";
  ASSERT_TRUE(f.Write(2, second));  // replaces
  EXPECT_EQ(f.Count(), 2);
  f.Close();
  EXPECT_EQ(std::filesystem::file_size(path), 2 * kElementRecordLength);

  ASSERT_TRUE(f.Open(path));
  auto r2 = f.Read(2);
  ASSERT_TRUE(r2);
  EXPECT_EQ(r2->Name, "Pallas (edited)");
  EXPECT_EQ(r2->LineEnd, '\r');
  EXPECT_FALSE(f.Read(3));
  EXPECT_FALSE(f.Read(0));
}

TEST(ElementFile, AnAppendThatFailsLeavesNoPartOfTheRecord) {
  // A full disk once left part of the record, and the next open refused the whole file.
  TempProgramFolder folder;
  const auto path = folder.Write("asteroid/UserAsteroid.dat", CeresLine() + CeresLine());
  ElementFile f;
  ASSERT_TRUE(f.Open(path, true)) << f.error();
  {
    tarven::testing::FileSizeLimit limit(2 * kElementRecordLength + 50);
    EXPECT_FALSE(f.Write(3, ElementRecord::FromBytes(CeresLine())));
  }
  EXPECT_NE(f.error().find("UserAsteroid.dat"), std::string::npos) << f.error();
  f.Close();
  EXPECT_EQ(std::filesystem::file_size(path), 2 * kElementRecordLength);
  ASSERT_TRUE(f.Open(path)) << f.error();
  EXPECT_EQ(f.Count(), 2);
}

TEST(ElementFile, MissingFileHoldsNoRecordsAndDamagedFileIsNamed) {
  TempProgramFolder folder;
  ElementFile f;
  EXPECT_TRUE(f.Open(folder.path() / "asteroid" / "none.dat"));
  EXPECT_EQ(f.Count(), 0);
  std::vector<ElementRecord> all;
  EXPECT_TRUE(ReadElementFile(folder.path() / "asteroid" / "none.dat", all));
  EXPECT_TRUE(all.empty());

  const auto bad = folder.Write("asteroid/Asteroid.dat", CeresLine() + "12345");
  EXPECT_FALSE(f.Open(bad));
  EXPECT_NE(f.error().find("Asteroid.dat"), std::string::npos) << f.error();
  EXPECT_NE(f.error().find("134 bytes"), std::string::npos) << f.error();
  std::string error;
  EXPECT_FALSE(ReadElementFile(bad, all, &error));
  EXPECT_EQ(error, f.error());
  EXPECT_EQ(CheckElementFile(bad), f.error());
}

// What a text editor does to an element file that was opened and saved as a text: a
// byte-order mark put before it, the blanks at the end of its lines removed. The message
// says so, with the line, besides the file's length.
TEST(ElementFile, ATextEditorsChangesAreNamed) {
  TempProgramFolder folder;
  const std::string two = CeresLine('\n') + CeresLine('\n');
  std::string blankDiameter = CeresLine('\n');
  blankDiameter.replace(125, 3, "   ");
  std::string trimmed = blankDiameter.substr(0, 125) + "\n";
  const struct {
    const char* what;
    std::string bytes;
    const char* named;  // after the length
  } cases[] = {
      {"a byte-order mark", "\xEF\xBB\xBF" + two,
       "It begins with a byte-order mark (the 3 bytes EF BB BF a text editor may put before a text), which no "
       "element file holds. Restore the file as it was written (or rebuild it)."},
      {"trailing blanks removed", two + trimmed + CeresLine('\n'),
       "Its line 3 holds 125 characters before its line end, where a record holds 128: blanks at the end of its "
       "lines were removed, as a text editor may remove them, or the line was cut. Restore the file as it was "
       "written (or rebuild it)."},
      // Tabs put for blanks (columns 12-16 of the name, to the tab stop after column 16)
      // shorten the line too: the tab is named, not blanks removed.
      {"tabs put for blanks", two + std::string(CeresLine('\n')).replace(11, 5, "\t") + CeresLine('\n'),
       "Its line 3 holds a tab at column 12: the fields after it are out of their columns, as a text editor leaves "
       "them when it puts tabs for blanks. Restore the file as it was written (or rebuild it)."},
      // A record of its 128 columns moved nothing: a tab in its name (pasted into the
      // editor's Name box, which wrote it so) is a byte of the name, and the line that
      // lost its blanks is the one named.
      {"a tab in a name, then trailing blanks removed",
       std::string(CeresLine('\n')).replace(11, 1, "\t") + CeresLine('\n') + trimmed + CeresLine('\n'),
       "Its line 3 holds 125 characters before its line end, where a record holds 128: blanks at the end of its "
       "lines were removed, as a text editor may remove them, or the line was cut. Restore the file as it was "
       "written (or rebuild it)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = folder.Write("asteroid/UserAsteroid.dat", c.bytes);
    const std::string error = CheckElementFile(path);
    EXPECT_EQ(error, "The element file " + DisplayName(path) + " is damaged: its length (" +
                         std::to_string(c.bytes.size()) + " bytes) is not a whole number of 129-byte records.\n" +
                         c.named);
  }
}

// Element files are written by this program alone, as records of 129 bytes whose last byte
// is a single CR (the editor) or LF (the rebuilds): no record holds a CR LF pair, so a
// checkout or an editor that turns CR LF into LF leaves such a file as it is. One that
// turns LF into CR LF makes records of 130 bytes: damage, refused by the file's length and
// named, never read shifted.
TEST(ElementFile, LineEndsChangedByACheckout) {
  TempProgramFolder folder;
  std::string bytes;
  for (const char end : {'\n', '\r', '\n', '\r'}) bytes += CeresLine(end);
  for (const char* file : {"asteroid/Asteroid.dat", "asteroid/UserAsteroid.dat"}) {
    const std::string sample = ReadFile(SampleData(file)).value_or("");
    ASSERT_FALSE(sample.empty());
    bytes += sample;
  }
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    return text;
  };
  EXPECT_EQ(replaced(bytes, "\r\n", "\n"), bytes);

  const std::string crlf = replaced(CeresLine('\n') + CeresLine('\n') + CeresLine('\r'), "\n", "\r\n");
  const fs::path path = folder.Write("asteroid/UserAsteroid.dat", crlf);
  std::vector<ElementRecord> records;
  std::string error;
  EXPECT_FALSE(ReadElementFile(path, records, &error));
  EXPECT_EQ(error, "The element file " + DisplayName(path) +
                       " is damaged: its length (389 bytes) is not a whole number of 129-byte records.\n"
                       "Its records end in CR LF: their one-byte line ends (CR or LF) were changed into two, as a "
                       "version-control checkout or a text editor changes line ends. Restore the file as it was "
                       "written (or rebuild it) and keep such tools from changing its line ends.");
  // Every reader says so: the search and the pickers, the editor, the record look-ups. A
  // file of 128 such records (130 x 128 bytes, which is 129 x 128 + 128) is no file whose
  // last line end is missing.
  EXPECT_EQ(CheckElementFile(path), error);
  EXPECT_FALSE(ReadSoundElementFile(path, records, &error));
  EXPECT_NE(error.find("CR LF"), std::string::npos) << error;
  std::string many;
  for (int i = 0; i < 128; ++i) many += CeresLine('\n');
  folder.Write("asteroid/UserAsteroid.dat", replaced(many, "\n", "\r\n"));
  ElementFile f;
  EXPECT_FALSE(f.Open(path));
  EXPECT_NE(f.error().find("(16640 bytes)"), std::string::npos) << f.error();
  EXPECT_NE(f.error().find("CR LF"), std::string::npos) << f.error();
  // A length that is wrong for another reason says nothing of line ends.
  folder.Write("asteroid/UserAsteroid.dat", CeresLine() + "12345");
  EXPECT_EQ(CheckElementFile(path).find("CR LF"), std::string::npos);
}

// A text editor saves a file without the line end of its last line: the last record lacks
// only its line end (the sample user file of six records in 773 bytes). Every record is
// read, the last as if its line end were there (the line end of the record before it), by
// the search and the pickers, the editor and the look-ups of one record; a record written
// after it starts where a record starts.
TEST(ElementFile, ALastRecordWithoutItsLineEndIsRead) {
  TempProgramFolder folder;
  const std::string whole = ReadFile(SampleData("asteroid/UserAsteroid.dat")).value_or("");
  ASSERT_EQ(whole.size(), 6 * kElementRecordLength);
  const fs::path path = folder.Write("asteroid/UserAsteroid.dat", whole.substr(0, whole.size() - 1));
  std::vector<ElementRecord> sound, all;
  std::string error;
  ASSERT_TRUE(ReadSoundElementFile(path, sound, &error)) << error;
  ASSERT_TRUE(ReadElementFile(path, all, &error)) << error;
  EXPECT_EQ(CheckElementFile(path), "");
  ASSERT_EQ(all.size(), 6u);
  std::string bytes;
  for (const ElementRecord& r : all) bytes += r.ToBytes();
  EXPECT_EQ(bytes, whole);
  EXPECT_EQ(sound.size(), 6u);
  ElementFile f;
  ASSERT_TRUE(f.Open(path)) << f.error();
  EXPECT_EQ(f.Count(), 6);
  ASSERT_TRUE(f.Read(6));
  EXPECT_EQ(f.Read(6)->ToBytes(), whole.substr(5 * kElementRecordLength));
  EXPECT_FALSE(f.Read(7));
  f.Close();

  // An append writes the last record whole first; replacing the last record makes it whole.
  ASSERT_TRUE(f.Open(path, true)) << f.error();
  ASSERT_TRUE(f.Write(7, ElementRecord::FromBytes(CeresLine())));
  EXPECT_EQ(f.Count(), 7);
  f.Close();
  EXPECT_EQ(ReadFile(path).value_or(""), whole + CeresLine());
  folder.Write("asteroid/UserAsteroid.dat", whole.substr(0, whole.size() - 1));
  ASSERT_TRUE(f.Open(path, true)) << f.error();
  ASSERT_TRUE(f.Write(6, all[5]));
  EXPECT_EQ(f.Count(), 6);
  f.Close();
  EXPECT_EQ(ReadFile(path).value_or(""), whole);

  // One record alone without its line end reads with LF, the rebuilds' line end; a file cut
  // by more than a line end stays damaged.
  folder.Write("asteroid/UserAsteroid.dat", CeresLine('\r').substr(0, kElementRecordLength - 1));
  ASSERT_TRUE(ReadElementFile(path, all, &error)) << error;
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].ToBytes(), CeresLine('\n'));
  folder.Write("asteroid/UserAsteroid.dat", whole.substr(0, whole.size() - 2));
  EXPECT_FALSE(ReadElementFile(path, all, &error));
  EXPECT_NE(error.find("(772 bytes)"), std::string::npos) << error;
}

// A record the system cannot read (a read error of a failing disk) is no record. It was read
// as zeros, a record of blanks and zeros that a look-up compared and a search took; the line
// end of a last record without its own was taken as a zero, and an append after such a
// record wrote the zeros over it. The first records' bytes, read to tell a last line end
// missing from a damaged file, were taken as damage. Each fails naming the file as one that
// cannot be read, and the file keeps its bytes.
TEST(ElementFile, ARecordThatCannotBeReadIsNoRecord) {
  TempProgramFolder folder;
  ElementRecord second = ElementRecord::FromBytes(CeresLine());
  second.Number = "     2";
  second.Name = "Pallas";
  const std::string bytes = CeresLine() + second.ToBytes().substr(0, kElementRecordLength - 1);
  const fs::path path = folder.Write("asteroid/UserAsteroid.dat", bytes);
  // Each record is read alone (129 bytes), the first two together as the file is opened.
  const std::optional<std::string> records = tarven::testing::WithFailingReads({kElementRecordLength}, [&] {
    ElementFile f;
    if (!f.Open(path, true)) return "open: " + f.error();
    std::string told;
    for (const int64_t n : {1, 2}) {
      const std::optional<ElementRecord> r = f.Read(n);
      told += "read " + std::to_string(n) + ": " + (r ? "a record of \"" + r->Name + "\"" : f.error()) + "\n";
    }
    const bool appended = f.Write(3, ElementRecord::FromBytes(CeresLine()));
    return told + "append: " + (appended ? "written" : f.error());
  });
  if (!records) GTEST_SKIP() << "this system takes no seccomp filter to make a read fail";
  const std::string cannot = "The element file " + DisplayName(path) + " cannot be read.";
  EXPECT_EQ(*records, "read 1: " + cannot + "\nread 2: " + cannot + "\nappend: " + cannot);
  EXPECT_EQ(ReadFile(path).value_or(""), bytes);
  const std::optional<std::string> opened = tarven::testing::WithFailingReads({2 * kElementRecordLength}, [&] {
    ElementFile f;
    return f.Open(path) ? std::string("opened") : f.error();
  });
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, cannot);
  // Read as the system reads it, the file is sound.
  ElementFile f;
  ASSERT_TRUE(f.Open(path)) << f.error();
  ASSERT_TRUE(f.Read(2));
  EXPECT_EQ(f.Read(2)->ToBytes(), second.ToBytes());
}

TEST(ElementFile, WholeFileWriteKeepsTheOldFileWhenItCannotWrite) {
  TempProgramFolder folder;
  const auto path = folder.Write("asteroid/Asteroid.dat", CeresLine());
  std::vector<ElementRecord> recs(3, ElementRecord::FromBytes(CeresLine()));
  ASSERT_TRUE(WriteElementFile(path, recs));
  EXPECT_EQ(std::filesystem::file_size(path), 3 * kElementRecordLength);
  std::string error;
  EXPECT_FALSE(WriteElementFile(folder.path() / "no such folder" / "x.dat", recs, &error));
  EXPECT_FALSE(error.empty());
}

// ---- The bundled element files ---------------------------------------------------------

namespace {

struct SourceAsteroid {
  std::map<std::string, std::string> f;
};

std::vector<SourceAsteroid> ReadSourceRows() {
  std::ifstream in(TestData("elements/asteroids_sample.csv"));
  std::string line;
  std::getline(in, line);
  std::vector<std::string> header;
  std::stringstream hs(line);
  for (std::string c; std::getline(hs, c, ',');) header.push_back(c);
  std::vector<SourceAsteroid> rows;
  while (std::getline(in, line)) {
    SourceAsteroid a;
    std::stringstream ls(line);
    size_t i = 0;
    for (std::string c; std::getline(ls, c, ',') && i < header.size(); ++i) a.f[header[i]] = c;
    rows.push_back(a);
  }
  return rows;
}

}  // namespace

TEST(SampleElementFiles, MainFileIsSortedByNumberAndMatchesItsSourceRows) {
  std::vector<ElementRecord> main;
  std::string error;
  ASSERT_TRUE(ReadElementFile(SampleData("asteroid/Asteroid.dat"), main, &error)) << error;
  ASSERT_GT(main.size(), 3000u);
  ASSERT_LE(main.size(), static_cast<size_t>(kMaxElementRecords));
  for (size_t i = 1; i < main.size(); ++i)
    ASSERT_LT(main[i - 1].Values().Number, main[i].Values().Number) << "record " << i + 1;

  const auto rows = ReadSourceRows();
  ASSERT_GT(rows.size(), 300u);
  int checked = 0;
  for (const auto& row : rows) {
    const auto& f = row.f;
    if (f.at("number").empty()) continue;
    const double number = std::stod(f.at("number"));
    // A binary search by number, as the report window finds an object.
    auto it = std::lower_bound(main.begin(), main.end(), number,
                               [](const ElementRecord& r, double n) { return r.Values().Number < n; });
    const bool present = it != main.end() && it->Values().Number == number;
    const double h = std::stod(f.at("H"));
    const double dia = f.at("diameter_km").empty() ? std::pow(10.0, 3.52 - 0.2 * h) : std::stod(f.at("diameter_km"));
    if (RoundHalfEven(dia) < 20) {
      EXPECT_FALSE(present) << number;
      continue;
    }
    ASSERT_TRUE(present) << number;
    const ElementValues v = it->Values();
    EXPECT_NEAR(v.MeanAnomaly, std::stod(f.at("M_deg")), 5e-7) << number;
    EXPECT_NEAR(v.ArgOfPerihelion, std::stod(f.at("peri_deg")), 5e-7) << number;
    EXPECT_NEAR(v.AscendingNode, std::stod(f.at("node_deg")), 5e-7) << number;
    EXPECT_NEAR(v.Inclination, std::stod(f.at("i_deg")), 5e-7) << number;
    EXPECT_NEAR(v.Eccentricity, std::stod(f.at("e")), 5e-9) << number;
    // Ten characters of a: eight decimals below 10 AU, fewer beyond.
    const double a = std::stod(f.at("a_au"));
    EXPECT_NEAR(v.SemiMajorAxis, a, a < 10 ? 5e-9 : 1e-5) << number;
    EXPECT_NEAR(v.PerihelionDistance, std::stod(f.at("q_au")), 1e-5) << number;
    EXPECT_NEAR(v.MagnitudeH, h, 0.051) << number;
    EXPECT_NEAR(v.SlopeG, f.at("G").empty() ? 0.15 : std::stod(f.at("G")), 0.005) << number;
    EXPECT_EQ(v.Diameter, std::min(999.0, RoundHalfEven(dia))) << number;
    EXPECT_EQ(v.LogRCoefficient, 5);
    EXPECT_EQ(Trim(it->Equinox), "2000");
    const std::string name = f.at("name").empty() ? f.at("provisional_designation") : f.at("name");
    EXPECT_EQ(Trim(it->Name), name.substr(0, 15));
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

TEST(SampleElementFiles, EpochsAreTheSourceDatesInTerrestrialTime) {
  std::vector<ElementRecord> main;
  ASSERT_TRUE(ReadElementFile(SampleData("asteroid/Asteroid.dat"), main));
  // MJD 59800 is 2022 August 9.0; MJD 54000 (Pluto's epoch) is 2006 September 22.0.
  struct {
    double number, year, month, day;
  } cases[] = {{1, 2022, 8, 9.0}, {4, 2022, 8, 9.0}, {134340, 2006, 9, 22.0}};
  for (const auto& c : cases) {
    auto it = std::find_if(main.begin(), main.end(), [&](const ElementRecord& r) { return r.Values().Number == c.number; });
    ASSERT_NE(it, main.end()) << c.number;
    EXPECT_EQ(it->Values().EpochYear, c.year);
    EXPECT_EQ(it->Values().EpochMonth, c.month);
    EXPECT_EQ(it->Values().EpochDay, c.day);
  }
}

// The user file holds objects of the main file: the same records, and last (426) Hippo,
// the asteroid of the sample control file, with its elements moved to 0h TT of 2026
// December 23, the date of the event the control file predicts. Its orbit there must be
// the one the main file's elements give when integrated to that date: both are checked
// against an integration of the tests' own.
TEST(SampleElementFiles, UserFileHoldsAHandfulOfTheSameObjects) {
  std::vector<ElementRecord> main, user;
  ASSERT_TRUE(ReadElementFile(SampleData("asteroid/Asteroid.dat"), main));
  ASSERT_TRUE(ReadElementFile(SampleData("asteroid/UserAsteroid.dat"), user));
  ASSERT_GE(user.size(), 4u);
  for (const auto& u : user) {
    auto it = std::find_if(main.begin(), main.end(),
                           [&](const ElementRecord& r) { return r.Values().Number == u.Values().Number; });
    ASSERT_NE(it, main.end());
    if (&u != &user.back()) {
      EXPECT_EQ(u.ToBytes().substr(0, 128), it->ToBytes().substr(0, 128));
    }
  }
  const ElementRecord& hippo = user.back();
  const auto original = std::find_if(main.begin(), main.end(), [](const ElementRecord& r) { return Trim(r.Number) == "426"; });
  ASSERT_NE(original, main.end());
  EXPECT_EQ(Trim(hippo.Number), "426");
  EXPECT_EQ(hippo.EpochYear + hippo.EpochMonth + hippo.EpochDay, "20261223.00000");
  for (auto field : {&ElementRecord::Name, &ElementRecord::Equinox, &ElementRecord::MagnitudeH,
                     &ElementRecord::LogRCoefficient, &ElementRecord::SlopeG, &ElementRecord::Diameter})
    EXPECT_EQ(hippo.*field, (*original).*field);
  auto orbit = [](const ElementRecord& r) {
    const ElementValues v = r.Values();
    double a = 0, b = 0;
    eraCal2jd(static_cast<int>(v.EpochYear), static_cast<int>(v.EpochMonth), static_cast<int>(v.EpochDay), &a, &b);
    const double epoch = a + b + (v.EpochDay - std::floor(v.EpochDay));
    constexpr double d = 57.29577951308232;
    return tarven::testing::ReferenceOrbit(epoch, v.MeanAnomaly / d, v.SemiMajorAxis, v.Eccentricity,
                                           v.Inclination / d, v.AscendingNode / d, v.ArgOfPerihelion / d);
  };
  double a = 0, b = 0;
  eraCal2jd(2026, 12, 23, &a, &b);
  const tarven::testing::Vec3 integrated = orbit(*original).Barycentric(a + b);
  const tarven::testing::Vec3 moved = orbit(hippo).Barycentric(a + b);
  const double km = std::hypot(integrated[0] - moved[0], integrated[1] - moved[1], integrated[2] - moved[2]) *
                    149597870.7;
  EXPECT_LT(km, 30.0);
  std::cout << "[ measured ] (426) Hippo of the user file, 2026 Dec 23: " << km
            << " km from the integration of the main file's elements\n";
}
