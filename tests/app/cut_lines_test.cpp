// Every line or record of the fixed-column files other than the reports (the element
// records, the one-off star list, the site lists, the astrometry files and observation
// lines, the observatory codes and the editor's lines of them, the event records, the
// ASTORB and IAA sources) cut at every length from 0 to its whole length, as a line with
// the rest of the file after it and as the last line of a file cut there, through each of
// its readers: none throws; each refuses with a message or reads it, and a cut that took
// off only blanks (a text editor's trimming) reads as the whole line. (The report layouts
// and the historical file: tests/observations/cut_lines_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/observatory_codes.h"
#include "common/files.h"
#include "common/text.h"
#include "components/element_record.h"
#include "display/old_event_file.h"
#include "elements/element_editor.h"
#include "elements/element_rebuild.h"
#include "elements/one_off.h"
#include "local/astrometry.h"
#include "local/site_list.h"
#include "search/event_record.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::TempProgramFolder;

// A cut of line `k` (from 0) of `lines` to `length` characters, the line as written or
// with every blank a digit (so that every column a reader takes of it holds something, at
// every length it is cut to): the text of the file, line ends `eol`, going on with the
// lines after it or ending there.
struct Cut {
  size_t k = 0;
  std::string what, line, text;
  bool goesOn = false;      // the lines after it follow
  bool blanksOnly = false;  // only blanks were taken off the line as written
};
// Every cut of every line of `lines` (of the lines `only` when it names some).
std::vector<Cut> Cuts(const char* file, const std::vector<std::string>& lines, const std::string& eol = "\r\n",
                      const std::vector<size_t>& only = {}) {
  std::vector<Cut> out;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (!only.empty() && std::find(only.begin(), only.end(), k) == only.end()) continue;
    std::string filled = lines[k];
    std::replace(filled.begin(), filled.end(), ' ', '1');
    for (bool isFilled : {false, true}) {
      if (isFilled && filled == lines[k]) continue;
      const std::string& line = isFilled ? filled : lines[k];
      for (size_t length = 0; length <= line.size(); ++length) {
        for (bool goesOn : {false, true}) {
          Cut c;
          c.k = k;
          c.goesOn = goesOn;
          c.what = std::string(file) + ", line " + std::to_string(k + 1) + (isFilled ? " (its blanks filled)" : "") +
                   " cut to " + std::to_string(length) +
                   (goesOn ? " characters, the file going on" : " characters, the file ending there");
          c.line = line.substr(0, length);
          for (size_t i = 0; i < k; ++i) c.text += lines[i] + eol;
          c.text += c.line;
          if (goesOn)
            for (size_t i = k + 1; i <= lines.size(); ++i) c.text += eol + (i < lines.size() ? lines[i] : "");
          c.blanksOnly = !isFilled && Trim(std::string_view(line).substr(length)).empty();
          out.push_back(std::move(c));
        }
      }
    }
  }
  return out;
}

// Runs the readers of a cut; one that throws fails the test, naming the cut.
template <class Read>
void Reads(const std::string& what, Read read) {
  EXPECT_NO_THROW(read()) << what;
}

std::vector<std::string> SampleLines(std::string_view relative, size_t count) {
  std::vector<std::string> lines = SplitLines(ReadFile(testing::SampleData(relative)).value_or(""));
  if (lines.size() > count) lines.resize(count);
  return lines;
}

TEST(CutLines, ElementRecords) {
  TempProgramFolder folder;
  const std::string file = ReadFile(testing::SampleData("asteroid/UserAsteroid.dat")).value_or("");
  ASSERT_GE(file.size(), 2 * kElementRecordLength);
  const std::string record = file.substr(0, kElementRecordLength);
  const fs::path path = folder.path() / "asteroid" / "UserAsteroid.dat";
  for (size_t length = 0; length <= kElementRecordLength; ++length) {
    const std::string what = "the first record cut to " + std::to_string(length) + " bytes";
    const std::string cut = record.substr(0, length);
    Reads(what, [&] {
      const ElementRecord r = ElementRecord::FromBytes(cut);
      ElementRecordDamage(r);
      BoxesOfRecord(r);
      ElementListEntry(r);
    });
    // The file ending with the cut record, and the file with the others after it.
    for (const std::string& text : {cut, cut + file.substr(kElementRecordLength)}) {
      folder.Write("asteroid/UserAsteroid.dat", text);
      Reads(what, [&] {
        std::vector<ElementRecord> records;
        std::string error;
        if (!ReadElementFile(path, records, &error)) {
          EXPECT_FALSE(error.empty()) << what;
        }
        error.clear();
        if (!ReadSoundElementFile(path, records, &error)) {
          EXPECT_FALSE(error.empty()) << what;
        }
        CheckElementFile(path);
      });
    }
  }
}

TEST(CutLines, OneOffLines) {
  TempProgramFolder folder;
  // Of the sample stars, one with its fields written whole and one with a blank inside its
  // right ascension and declination ("10 822.3106", "+1158 1.945").
  const std::vector<std::string> lines = SampleLines("starcats/SpecialForAsteroids.dat", 5);
  const fs::path path = folder.path() / "starcats" / "SpecialForAsteroids.dat";
  for (const Cut& c : Cuts("SpecialForAsteroids.dat", lines, "\r\n", {0, 3})) {
    Reads(c.what, [&] {
      const std::string problem = OneOffLineProblem(c.line, path, 1);
      const OneOffStar star = DecodeOneOffStar(c.line);
      ValidateOneOffBoxes(DecodeOneOffLine(c.line));
      if (!c.blanksOnly || c.line.empty()) return;
      EXPECT_EQ(problem, "") << c.what;
      const OneOffStar whole = DecodeOneOffStar(c.line + std::string(kOneOffLineLength - c.line.size(), ' '));
      EXPECT_EQ(star.RA, whole.RA) << c.what;
      EXPECT_EQ(star.Dec, whole.Dec) << c.what;
      EXPECT_EQ(star.Mp, whole.Mp) << c.what;
    });
    folder.Write("starcats/SpecialForAsteroids.dat", c.text);
    Reads(c.what, [&] {
      LoadOneOffList(path);
      const std::string problem = OneOffListProblem(path);
      if (c.blanksOnly) {
        EXPECT_EQ(problem, "") << c.what;
      }
    });
  }
}

TEST(CutLines, SiteLines) {
  TempProgramFolder folder;
  // A site west and south (Cerro Paranal), and one of the older layout.
  std::vector<std::string> lines = SampleLines("asteroid/MultiLoc.Obs", 12);
  lines.push_back("Perth Observator 115 49.0 -32  0.5   391 0  8.0");
  const fs::path path = folder.path() / "asteroid" / "MultiLoc.cut";
  for (const Cut& c : Cuts("MultiLoc.cut", lines, "\r\n", {11, 12})) {
    Reads(c.what, [&] {
      const std::string line = WidenSiteRecord(c.line);
      const std::string problem = SiteRecordProblem(line, "MultiLoc.cut, line 1");
      DecodeSiteRecord(line);
      SiteFieldsOf(line);
      SiteReformatProblem(line, "MultiLoc.cut, line 1");
      SiteLineWhere("MultiLoc.cut", 1, line);
      std::vector<std::string> sorted{line, lines[0], line};
      SortSites(sorted, true);
      SortSites(sorted, false);
      if (!problem.empty()) {
        EXPECT_EQ(problem.find("MultiLoc.cut, line 1"), 0u) << problem;
      }
      if (c.blanksOnly && !Trim(c.line).empty()) {
        EXPECT_EQ(problem, "") << c.what;
      }
    });
    folder.Write("asteroid/MultiLoc.cut", c.text);
    Reads(c.what, [&] {
      SiteListSites sites;
      std::string error;
      EXPECT_TRUE(ReadSites(path, sites, &error)) << error;
      if (c.blanksOnly) {
        EXPECT_EQ(sites.damaged, std::vector<std::string>()) << c.what;
      }
    });
  }
}

TEST(CutLines, AstrometryAndObservationLines) {
  auto line = [](AstrometryKind kind, const char* number, const char* day, const char* code) {
    AstrometryEntry e;
    e.number = number;
    e.fields = {"2022", "8", day, "18", "31", "30.512", "-12", "1", "22.40", code};
    e.weight = "3";
    return MakeAstrometryLine(kind, e).line;
  };
  for (AstrometryKind kind : {AstrometryKind::Asteroid, AstrometryKind::Star}) {
    const std::vector<std::string> lines{line(kind, "69", "5.71", "568"), line(kind, "69", "5.75", "500")};
    ASSERT_EQ(lines[0].size(), AstrometryLineLength(kind));
    for (const Cut& c : Cuts("20220805.ast", lines, "\r")) {
      Reads(c.what, [&] {
        const AstrometryFileContents contents = ParseAstrometryFile(c.text, kind, "20220805.ast");
        ListsOfFiles(contents, contents);
        ReadAstrometryPosition(SplitAstrometryLine(c.line, kind));
        if (c.blanksOnly) {
          EXPECT_EQ(contents.problem, "") << c.what;
        }
      });
    }
  }
  // The 80-column observation lines, read at their own columns and shifted.
  std::string mpc(80, ' ');
  mpc.replace(0, 5, "00069");
  mpc.replace(15, 17, "2022 08 05.71000 ");
  mpc.replace(32, 12, "18 31 30.51 ");
  mpc.replace(44, 12, "-12 01 22.4  ");
  mpc.replace(77, 3, "568");
  for (const Cut& c : Cuts("mpc.txt", {mpc, mpc}, "\n")) {
    Reads(c.what, [&] {
      for (const std::string& l : SplitObservationFile(c.text))
        for (int shift : {0, 1, 15, 80, 100}) DecodeObservationLine(l, shift);
    });
  }
}

TEST(CutLines, ObservatoryCodes) {
  TempProgramFolder folder;
  const std::string bytes = ReadFile(testing::SampleData("asteroid/observty.iau")).value_or("");
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kObservatoryCodes) * kObservatoryRecordLength);
  const ObservatoryTable table = ReadObservatoryTable(testing::SampleData("asteroid/observty.iau"));
  // The editor's list lines of a few codes, cut at every length.
  for (int code : {0, 500, 568, 999}) {
    const ObservatoryRecord& loaded = table[static_cast<size_t>(code)];
    const std::string line = ObservatoryListLine(code, loaded);
    for (size_t length = 0; length <= line.size(); ++length) {
      const std::string cut = line.substr(0, length);
      Reads("code " + std::to_string(code) + ", its line cut to " + std::to_string(length), [&] {
        std::string message;
        ObservatoryLineNumbers(cut);
        ObservatoryRecordOfLine(cut, &message);
        ObservatoryRecordToSave(code, cut, loaded, &message);
      });
    }
  }
  // The file cut inside its first records and inside its last ones.
  const fs::path path = folder.path() / "asteroid" / "observty.iau";
  for (size_t length = 0; length <= bytes.size(); length += length < 20 || length + 20 >= bytes.size() ? 1 : 997) {
    folder.Write("asteroid/observty.iau", bytes.substr(0, length));
    Reads("the file cut to " + std::to_string(length) + " bytes", [&] {
      std::string warning;
      ReadObservatoryTable(path, &warning);
      if (length < bytes.size()) {
        EXPECT_FALSE(warning.empty()) << length;
      }
      ReadObservatoryRecords(path, &warning);
    });
  }
}

TEST(CutLines, EventRecordLines) {
  const std::string sample = ReadFile(testing::TestData("display/PRDEVENT.SAMPLE")).value_or("");
  ASSERT_GE(sample.size(), 3 * kEventRecordLength);
  // A record cut at every byte.
  const std::string record = sample.substr(0, kEventRecordLength);
  for (size_t length = 0; length <= record.size(); ++length) {
    Reads("the record cut to " + std::to_string(length) + " bytes", [&] {
      EventRecord r;
      std::string problem;
      if (!DecodeEventRecord(record.substr(0, length), r, &problem)) {
        EXPECT_FALSE(problem.empty()) << length;
      }
      FirstMisplacedLineEnd(record.substr(0, length));
    });
  }
  // The lines of the first records, as a text editor's file holds them (LF), each cut.
  const std::vector<std::string> lines = SplitLines(sample.substr(0, 3 * kEventRecordLength));
  for (const Cut& c : Cuts("PRDEVENT.SAMPLE", lines, "\n")) {
    Reads(c.what, [&] {
      const EventLines read = ReadEventLines(c.text);
      for (const auto& [number, why] : read.damaged) EXPECT_FALSE(why.empty()) << c.what;
      EXPECT_EQ(read.records.size(), static_cast<size_t>(read.count) * kEventRecordLength) << c.what;
      std::string converted, problem;
      int64_t records = 0;
      ConvertOldEventText(c.text, converted, records, problem);
    });
  }
}

TEST(CutLines, AstorbAndIAALines) {
  TempProgramFolder folder;
  // The first lines of the sample ASTORB file (the six-character form, 182 columns read):
  // the first one, from which the form is measured, and the second, each cut, and the
  // last, each cut with the file ending there (the shape that once crashed the reading:
  // the files that end after the first two lines are shorter than the 1000 bytes of the
  // smallest ASTORB file, refused as such).
  const std::vector<std::string> astorb = SampleLines("sources/astorb.dat", 6);
  const fs::path source = folder.path() / "astorb.dat";
  for (const Cut& c : Cuts("astorb.dat", astorb, "\n", {0, 1, 5})) {
    folder.Write("astorb.dat", c.text);
    Reads(c.what, [&] {
      std::string message;
      const std::optional<AstorbForm> form = CheckAstorbFile(source, &message);
      if (!form) {
        EXPECT_FALSE(message.empty()) << c.what;
        if (c.text.size() < 1000) {
          EXPECT_NE(message.find("shorter than the 1000 bytes"), std::string::npos) << c.what << ": " << message;
        }
        return;
      }
      AstorbElementRecord(c.line, *form);
      AstorbDiameter(c.line, *form);
      // The last line cut, the file ending there or going on: read through, never past its
      // end (a line of blanks or of no number ends the numbered objects).
      if (c.k == 5) {
        const RebuildResult r = RebuildFromAstorb(source, 25, {});
        EXPECT_TRUE(r.outcome == RebuildResult::Outcome::Written || !r.message.empty()) << c.what;
        for (const char* made : {"asteroid/Asteroid.dat", "asteroid/Asteroid.old"}) fs::remove(folder.path() / made);
      }
      // A line with its number that ends before the columns the rebuild reads: refused,
      // naming it, and nothing written.
      if (c.k == 1 && c.line.size() < 182 && !Trim(c.line.substr(0, 6)).empty()) {
        const RebuildResult r = RebuildFromAstorb(source, 25, {});
        EXPECT_EQ(r.message.find("Line 2 of "), 0u) << c.what << ": " << r.message;
        EXPECT_FALSE(fs::exists(folder.path() / "asteroid" / "Asteroid.dat")) << c.what;
      }
    });
  }
  // An IAA file of one object: the object's lines A and B (the elements), each cut.
  const std::vector<std::string> iaa = SampleLines("sources/ELEM06.TXT", 13);
  const fs::path elem = folder.path() / "elem06.txt";
  for (const Cut& c : Cuts("ELEM06.TXT", iaa, "\r\n", {10, 11, 12})) {
    folder.Write("elem06.txt", c.text);
    Reads(c.what, [&] { EXPECT_FALSE(RebuildFromIAA({elem}, 1, {}).message.empty()) << c.what; });
  }
}

}  // namespace
}  // namespace tarven
