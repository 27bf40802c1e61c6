// Every line of the report layouts and of the historical file cut at every length from 0 to
// its whole length, as the readers meet it: as the last line of a file cut there, and as a
// line with the rest of the file after it. The readers are those of the record window's
// Open (the report file) and of its historical list (the check when the window opens, the
// index, the choice of an event, the summaries and the picture run, the re-sort). None
// throws; each refuses with a message, or reads the line; and a cut that took off only
// blanks (a text editor's trimming) reads as the whole line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "observations/historical_file.h"
#include "observations/historical_summary.h"
#include "observations/observation_line.h"
#include "observations/report_file.h"
#include "observations/report_header.h"
#include "observations/report_text.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

// The file `lines` (CR LF) with line `k` (from 0) replaced by `line` cut to `length`
// characters, ending there or going on with the lines after it.
std::string CutFile(const std::vector<std::string>& lines, size_t k, std::string_view line, size_t length,
                    bool goesOn) {
  std::string out;
  for (size_t i = 0; i < k; ++i) out += lines[i] + "\r\n";
  out += line.substr(0, length);
  if (goesOn)
    for (size_t i = k + 1; i <= lines.size(); ++i) out += "\r\n" + (i < lines.size() ? lines[i] : "");
  return out;
}

// A line as it stands, and the same line with every blank a digit: no column of it is
// blank, so every column a reader takes of it holds something, at every length it is cut to.
std::vector<std::string> AsWrittenAndFilled(const std::string& line) {
  std::string filled = line;
  for (char& c : filled)
    if (c == ' ') c = '1';
  return {line, filled};
}

std::string What(const char* file, size_t k, bool filled, size_t length, bool goesOn) {
  return std::string(file) + ", line " + std::to_string(k + 1) + (filled ? " (its blanks filled)" : "") + " cut to " +
         std::to_string(length) + (goesOn ? " characters, the file going on" : " characters, the file ending there");
}

// Runs the readers of a cut; one that throws fails the test, naming the cut.
template <class Read>
void Reads(const std::string& what, Read read) {
  EXPECT_NO_THROW(read()) << what;
}

// What the record window does with a report it opened: the header lines decoded into its
// boxes (the oldest layout's event line converted), then each observer line.
std::vector<std::string> Opened(const ReportFile& r) {
  EventFields event;
  FitControls fit;
  std::vector<std::string> observers;
  if (r.Layout == ReportLayout::Oldest) {
    DecodeOld(r.Header1, r.Lines, event, fit, observers);
  } else {
    DecodeHeader(r.Header1, r.Header2, r.Header3, event, fit);
    StoredFitResults(r.Header2, r.Header3);
    observers = r.Lines;
  }
  for (const std::string& l : observers) {
    ObserverFields fields;
    DecodeObservation(l, fields);
  }
  return observers;
}

TEST(CutLines, EveryLineOfEveryReportLayout) {
  for (const char* name : {"current.OBS", "older.OBS", "oldest.OBS"}) {
    const std::string text = ReadFile(testing::TestData(std::string("observations/") + name)).value_or("");
    const std::vector<std::string> lines = SplitLines(text);
    std::string error;
    const std::optional<ReportFile> whole = ParseReport(text, &error, name);
    ASSERT_TRUE(whole) << error;
    const std::vector<std::string> observers = Opened(*whole);
    const size_t headerLines = whole->Layout == ReportLayout::Current ? 3
                               : whole->Layout == ReportLayout::Older ? 2
                                                                      : 1;
    for (size_t k = 0; k < lines.size(); ++k) {
      for (const std::string& line : AsWrittenAndFilled(lines[k])) {
        for (size_t length = 0; length <= line.size(); ++length) {
          for (bool goesOn : {false, true}) {
            const bool filled = line != lines[k];
            const std::string what = What(name, k, filled, length, goesOn);
            const std::string cut = CutFile(lines, k, line, length, goesOn);
            Reads(what, [&] {
              std::string why;
              const std::optional<ReportFile> r = ParseReport(cut, &why, "cut.OBS");
              if (!r) {
                EXPECT_FALSE(why.empty()) << what;
                return;
              }
              const std::vector<std::string> opened = Opened(*r);
              if (filled || !IsBlankText(std::string_view(lines[k]).substr(length))) return;
              // Only blanks taken off: the report as it was, to the line where the file ends.
              const size_t held = SplitLines(cut).size();
              ASSERT_GE(held, headerLines) << what;
              EXPECT_EQ(r->Layout, whole->Layout) << what;
              EXPECT_EQ(r->Header1, whole->Header1) << what;
              EXPECT_EQ(r->Header2, whole->Header2) << what;
              EXPECT_EQ(r->Header3, whole->Header3) << what;
              EXPECT_EQ(opened, std::vector<std::string>(observers.begin(), observers.begin() + (held - headerLines)))
                  << what;
            });
          }
        }
      }
    }
  }
}

TEST(CutLines, EveryLineOfTheHistoricalFileAndItsIndex) {
  testing::TempProgramFolder folder;
  const std::string sample = ReadFile(testing::SampleData("asteroid/Observations.dat")).value_or("");
  const std::vector<std::string> lines = SplitLines(sample);
  ASSERT_EQ(lines.size(), 56u);
  const std::vector<std::string> index = BuildHistoricalIndex(sample);
  const HistoricalLines wholeLines{std::string(sample)};
  const std::filesystem::path path = folder.path() / "asteroid" / "Observations.dat";
  for (size_t k = 0; k < lines.size(); ++k) {
    for (const std::string& line : AsWrittenAndFilled(lines[k])) {
      for (size_t length = 0; length <= line.size(); ++length) {
        for (bool goesOn : {false, true}) {
          const bool filled = line != lines[k];
          const std::string what = What("Observations.dat", k, filled, length, goesOn);
          const std::string cut = CutFile(lines, k, line, length, goesOn);
          const bool blanksOnly = !filled && IsBlankText(std::string_view(lines[k]).substr(length));
          Reads(what, [&] {
            // The check when the record window opens, and the commands that rewrite the file.
            HistoricalFileDamage(cut, path);
            LastEventUnclosed(cut);
            HistoricalLength(cut);
            SortHistoricalBlocks(cut);
            const std::vector<std::string> cutIndex = BuildHistoricalIndex(cut);
            if (blanksOnly && goesOn) {
              EXPECT_EQ(cutIndex, index) << what;
            }
            // The event of its index whose lines hold the cut one chosen in the list, summed up
            // and drawn (the others are as they were).
            const HistoricalLines cutLines{std::string(cut)};
            for (size_t i = 0; i < cutIndex.size(); ++i) {
              const int record = static_cast<int>(Val(cutIndex[i].substr(35)));
              const bool holdsTheCut =
                  record <= static_cast<int>(k + 1) &&
                  (i + 1 == cutIndex.size() || static_cast<int>(k + 1) < Val(cutIndex[i + 1].substr(35)));
              if (!holdsTheCut) continue;
              const HistoricalHeaders h = ReadHistoricalHeaders(cutLines, record);
              for (SummaryKind kind : {SummaryKind::Diameters, SummaryKind::DoubleStars, SummaryKind::Positions})
                SummaryLine(kind, h.header1, h.header2, h.header3);
              HistoricalPictureName(h.header1);
              std::string error;
              const std::optional<HistoricalEvent> ev =
                  ReadHistoricalEvent(cutLines, record, "Observations.dat", &error);
              if (!ev) {
                EXPECT_FALSE(error.empty()) << what;
                continue;
              }
              EventFields event;
              FitControls fit;
              DecodeHeader(ev->header1, ev->header2, ev->header3, event, fit);
              for (const std::string& observer : ev->lines) {
                ObserverFields fields;
                DecodeObservation(observer, fields);
              }
              if (!blanksOnly || !goesOn) continue;
              const std::optional<HistoricalEvent> before =
                  ReadHistoricalEvent(wholeLines, record, "Observations.dat", &error);
              ASSERT_TRUE(before) << error;
              EXPECT_EQ(ev->header1, before->header1) << what;
              EXPECT_EQ(ev->header2, before->header2) << what;
              EXPECT_EQ(ev->header3, before->header3) << what;
              EXPECT_EQ(ev->lines, before->lines) << what;
            }
          });
        }
      }
    }
  }
  // The index lines, each cut, as the list reads them.
  for (size_t k = 0; k < index.size(); ++k) {
    for (size_t length = 0; length <= index[k].size(); ++length) {
      for (bool goesOn : {false, true}) {
        const std::string what = What("observations.inx", k, false, length, goesOn);
        const std::string cut = CutFile(index, k, index[k], length, goesOn);
        Reads(what, [&] {
          for (int key : {kSortByDate, kSortByNumber, kSortByName, kSortByRecords}) {
            const HistoricalList list = OrderHistoricalIndex(cut, key);
            for (const std::string& problem : list.problems)
              EXPECT_NE(problem.find("observations.inx, line " + std::to_string(k + 1)), std::string::npos) << problem;
          }
        });
      }
    }
  }
}

}  // namespace
}  // namespace tarven
