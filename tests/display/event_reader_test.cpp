// The event file and the current event: opening (lengths, dialog, settings), decoding,
// the thirteen selection tests, damaged records, and the track of objects without
// elements.
#include "display/event_reader.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "app/settings.h"
#include "common/files.h"
#include "common/prompts.h"
#include "common/text.h"
#include "components/fundamental_plane.h"
#include "event_builders.h"
#include "display/old_event_file.h"
#include "local/event_summary.h"
#include "search/asteroid_event.h"

namespace tarven {
namespace {

using testing::EncodeAll;
using testing::OpenEvents;
using testing::PlainAsteroidEvent;
using testing::ReadOne;
using testing::SampleData;
using testing::TempProgramFolder;
using testing::WriteEvents;

constexpr double kD2R = M_PI / 180;
const char* const kNotCurrentFormat =
    "The selected Element file is not in the current format\n\nYou will need to convert the file using the\n"
    "menu item  '(Convert old PRDEVENT file)' ";

TEST(EventFileOpen, EmptyCutShortAndOlderFilesAreToldApart) {
  TempProgramFolder folder;
  const std::string one = EncodeEventRecord(PlainAsteroidEvent());
  std::string olderLayout;  // lines of other lengths, as the older layouts have them
  while (olderLayout.size() < 1000) olderLayout += " 2024 Mar 05 Ceres 3h 25.4m\r\n";
  struct {
    const char* what;
    std::string contents;
    bool opened;
    int64_t events;
    const char* message;  // "" when none
  } cases[] = {
      {"empty (a search that found nothing)", "", false, 0, "holds no events."},
      {"one record", one, true, 1, ""},
      {"three records", one + one + one, true, 3, ""},
      // A search stopped while it wrote: the whole records are read, the rest named.
      {"a record and a byte", one + "x", true, 1, "is damaged: only 1 of its 440 bytes were written.\nIt is left out; "
                                                   "the 1 whole record before it is read."},
      {"two records and a half", one + one + one.substr(0, 220), true, 2, "only 220 of its 440 bytes"},
      {"439 bytes", one.substr(1), false, 0, kNotCurrentFormat},
      {"an older layout", olderLayout, false, 0, kNotCurrentFormat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPrompts prompts;
    const std::string path = folder.Write("PRDEVENT.dat", c.contents).string();
    EventFile file;
    file.LastObjectLabel = "old";
    OpenElementFileRequest req;
    req.fileName = path;
    EXPECT_EQ(OpenElementFile(file, req).opened, c.opened);
    EXPECT_EQ(file.IsOpen(), c.opened);
    EXPECT_EQ(file.LastObjectLabel, "");
    if (c.opened) {
      EXPECT_EQ(file.NumberOfEvents, c.events);
      EXPECT_EQ(file.EventRecNum, 0);
      CurrentEvent ev;
      EXPECT_EQ(ReadEvent(file, c.events, {}, {}, ev).outcome, ReadOutcome::Accepted);
    }
    if (std::string(c.message).empty()) {
      EXPECT_TRUE(prompts.records().empty());
    } else {
      ASSERT_EQ(prompts.messages().size(), 1u);
      EXPECT_NE(prompts.messages()[0].find(c.message), std::string::npos) << prompts.messages()[0];
      EXPECT_EQ(prompts.last()->title, "");
      EXPECT_EQ(prompts.last()->icon, c.opened || c.message == kNotCurrentFormat ? Icon::Warning : Icon::Information);
    }
  }
  // A named file that is missing is made, empty, and told as such.
  ScriptedPrompts prompts;
  const fs::path missing = folder.path() / "PRDEVENT.new";
  EventFile file;
  OpenElementFileRequest req;
  req.fileName = missing.string();
  EXPECT_FALSE(OpenElementFile(file, req).opened);
  EXPECT_EQ(ReadFile(missing), "");
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_NE(prompts.messages()[0].find("holds no events."), std::string::npos) << prompts.messages()[0];
}

namespace {

// The text of an event file with its CR LF turned into `eol`, the blanks at the end of
// each line removed when `trim`, without the last line end when `lastEnd` is false.
std::string OtherLineEnds(const std::string& crlf, const std::string& eol, bool trim, bool lastEnd) {
  std::string out;
  size_t start = 0;
  for (size_t end; (end = crlf.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = crlf.substr(start, end - start);
    if (trim) line = TrimRight(line);
    out += line + eol;
  }
  if (!lastEnd) out.resize(out.size() - eol.size());
  return out;
}

// Every record of the two files reads alike.
void ExpectSameEvents(const std::string& path, const std::string& reference, int64_t count) {
  EventFile a, b;
  ASSERT_TRUE(OpenEvents(a, path));
  ASSERT_TRUE(OpenEvents(b, reference));
  ASSERT_EQ(a.NumberOfEvents, count);
  ASSERT_EQ(b.NumberOfEvents, count);
  for (int64_t n = 1; n <= count; ++n) {
    CurrentEvent x, y;
    ASSERT_EQ(ReadEvent(a, n, {}, {}, x).outcome, ReadOutcome::Accepted) << "record " << n;
    ASSERT_EQ(ReadEvent(b, n, {}, {}, y).outcome, ReadOutcome::Accepted) << "record " << n;
    EXPECT_EQ(x.ObjectLabel, y.ObjectLabel);
    EXPECT_EQ(x.StarID, y.StarID);
    EXPECT_EQ(x.EventJD, y.EventJD);
    EXPECT_EQ(x.T0, y.T0);
    EXPECT_EQ(x.X0, y.X0);
    EXPECT_EQ(x.Y2, y.Y2);
    EXPECT_EQ(x.StarRA2000, y.StarRA2000);
    EXPECT_EQ(x.ElemMA, y.ElemMA);
    EXPECT_EQ(x.RateQ, y.RateQ);
    EXPECT_EQ(x.IsPlanet, y.IsPlanet);
    EXPECT_EQ(x.IsPlanetMoon, y.IsPlanetMoon);
    EXPECT_EQ(x.PolePA, y.PolePA);
  }
}

}  // namespace

// An event file whose CR LF became LF (a text editor, a version-control checkout) is the
// current layout with other line ends: it reads record for record as the file it came from,
// also with the last line end gone, the blanks at the ends of its lines removed, a
// byte-order mark in front, or its line ends mixed.
TEST(EventFileOpen, TheCurrentLayoutWithOtherLineEndsReadsAsItself) {
  TempProgramFolder folder;
  const std::string sample = ReadFile(SampleData("asteroid/prdevent.sample")).value();
  EventRecord moon = PlainAsteroidEvent();
  moon.form = EventForm::Moon;  // Europa
  moon.planetDigit = 5;
  moon.moonNumber = 2;
  const std::string planets = EncodeAll({PlainAsteroidEvent(), testing::SaturnPassing28Sgr(), moon});
  const std::string samplePath = folder.Write("asteroid/sample.crlf", sample).string();
  const std::string planetsPath = folder.Write("asteroid/planets.crlf", planets).string();
  struct {
    const char* what;
    std::string text;
    const std::string* reference;
    int64_t count;
  } cases[] = {
      {"LF", OtherLineEnds(sample, "\n", false, true), &samplePath, 36},
      {"LF, the last line without its end", OtherLineEnds(sample, "\n", false, false), &samplePath, 36},
      {"LF, trailing blanks removed", OtherLineEnds(sample, "\n", true, false), &samplePath, 36},
      {"CR LF, trailing blanks removed", OtherLineEnds(sample, "\r\n", true, true), &samplePath, 36},
      {"CR LF after a byte-order mark", "\xEF\xBB\xBF" + sample, &samplePath, 36},
      {"half CR LF, half LF", sample.substr(0, 440 * 18) + OtherLineEnds(sample.substr(440 * 18), "\n", false, true),
       &samplePath, 36},
      {"LF with blank lines after the last record", OtherLineEnds(sample, "\n", false, true) + "\n  \n", &samplePath, 36},
      // A planet's line 8 of 30 characters, a moon's of 5, their empty line 9, the last one
      // gone with its line end.
      {"planet and moon, LF, trimmed", OtherLineEnds(planets, "\n", true, false), &planetsPath, 3},
      {"planet and moon, LF, trimmed, no empty last line", TrimRight(OtherLineEnds(planets, "\n", true, false)),
       &planetsPath, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPrompts prompts;
    const std::string path = folder.Write("asteroid/PRDEVENT.LF", c.text).string();
    ExpectSameEvents(path, *c.reference, c.count);
    EXPECT_TRUE(prompts.messages().empty()) << prompts.messages().front();
  }
}

// A search appends its records to the event file chosen, which a text editor may have saved
// with LF line ends and no end to its last line, or, for planet events, without the empty
// line 9 of the last record: the first record appended starts on a line of its own, and
// every record, old and new, reads.
TEST(EventFileOpen, RecordsAppendedToAFileWithoutItsLastLineEndRead) {
  TempProgramFolder folder;
  const std::string sample = ReadFile(SampleData("asteroid/prdevent.sample")).value();
  EventRecord moon = PlainAsteroidEvent();
  moon.form = EventForm::Moon;
  moon.planetDigit = 5;
  moon.moonNumber = 2;
  const std::string planets = EncodeAll({PlainAsteroidEvent(), testing::SaturnPassing28Sgr(), moon});
  const std::string saturn = EncodeEventRecord(testing::SaturnPassing28Sgr());
  struct {
    const char* what;
    std::string text, appended;
    int64_t count;  // with the record appended
  } cases[] = {
      {"LF", OtherLineEnds(sample, "\n", true, false), sample.substr(0, 440), 37},
      {"CR LF", OtherLineEnds(sample, "\r\n", true, false), sample.substr(0, 440), 37},
      {"a moon's empty line 9 gone", TrimRight(OtherLineEnds(planets, "\n", true, false)), saturn, 4},
      {"a planet's empty line 9 gone", TrimRight(OtherLineEnds(planets.substr(0, 880), "\r\n", true, false)),
       EncodeEventRecord(moon), 3},
  };
  EventRecord another = PlainAsteroidEvent();
  another.starID = "HIP 999";
  const std::string second = EncodeEventRecord(another);  // a later search's
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string original = c.count == 37 ? sample : planets.substr(0, 440 * static_cast<size_t>(c.count - 1));
    const std::string path = folder.Write("asteroid/PRDEVENT.ED", c.text).string();
    std::string reference = original;
    for (const std::string& record : {c.appended, second}) {
      EventFileWriter out;
      ASSERT_TRUE(out.Open(path, true));
      ASSERT_TRUE(out.Append(record));
      out.Close();
      reference += record;
      ScriptedPrompts prompts;
      ExpectSameEvents(path, folder.Write("asteroid/reference.crlf", reference).string(),
                       static_cast<int64_t>(reference.size() / kEventRecordLength));
      EXPECT_TRUE(prompts.messages().empty()) << prompts.messages().front();
    }
  }
}

namespace {

// The global summary of the event file `path`, as the summary command makes it.
std::string GlobalSummaryOf(const std::string& path) {
  SummaryState& s = Summary();
  s.SummaryCount = 0;
  s.GlobalSummary = true;
  EventFile file;
  OpenElementFileRequest req;
  req.fileName = path;
  if (!OpenElementFile(file, req).opened) return "";
  ReadEventOptions summary;
  summary.summaryOnly = true;
  CurrentEvent ev;
  for (int64_t n = 1; n <= file.NumberOfEvents; ++n)
    if (ReadEvent(file, n, {}, summary, ev).outcome == ReadOutcome::Accepted) AddSummaryLine(s, ev, false);
  SortSummary(s, SummarySort::Date);
  RemoveRepeatedLines(s);
  return FormatSummary(s, false, false);
}

}  // namespace

// The sample event file as a text editor leaves it: its last line end gone, LF alone at
// its end, one or two blank lines after the last record, the blanks at the ends of its
// lines removed, a byte-order mark in front. Each is the sample for every reader: all 36
// events open with no message and give the sample's summary, the converter gives the
// sample's bytes back, and a search's writer appends a record that reads after them
// (also when the file ends in blank lines), which the converter keeps too.
TEST(EventFileOpen, WhatATextEditorLeavesIsTheSampleForEveryReader) {
  TempProgramFolder folder;
  const std::string sample = ReadFile(SampleData("asteroid/prdevent.sample")).value();
  ASSERT_EQ(sample.size(), 36 * kEventRecordLength);
  const std::string withoutEnd = sample.substr(0, sample.size() - 2);
  EventRecord extra = PlainAsteroidEvent();
  extra.starID = "HIP 12345";
  const std::string added = EncodeEventRecord(extra);
  const std::string samplePath = folder.Write("asteroid/sample.crlf", sample).string();
  const std::string longerPath = folder.Write("asteroid/longer.crlf", sample + added).string();
  const std::string summary = GlobalSummaryOf(samplePath);
  ASSERT_NE(summary.find("Harmonia"), std::string::npos);  // the last event, 2025 Jan 04
  struct {
    const char* what;
    std::string text;
  } shapes[] = {
      {"without its last CR LF", withoutEnd},
      {"ending in LF alone", withoutEnd + "\n"},
      {"one blank line at the end", sample + "\r\n"},
      {"two blank lines at the end", sample + "\r\n\r\n"},
      {"lines of blanks at the end, the last without its end", sample + "   \r\n\t"},
      {"trailing blanks removed", OtherLineEnds(sample, "\r\n", true, true)},
      {"trailing blanks removed, no last line end", OtherLineEnds(sample, "\r\n", true, false)},
      {"LF, a blank line at the end", OtherLineEnds(sample, "\n", false, true) + "\n"},
  };
  for (const bool mark : {false, true}) {
    for (const auto& shape : shapes) {
      SCOPED_TRACE(std::string(shape.what) + (mark ? ", a byte-order mark in front" : ""));
      const std::string text = (mark ? std::string(kByteOrderMark) : std::string()) + shape.text;
      const std::string path = folder.Write("asteroid/PRDEVENT.ED", text).string();
      ScriptedPrompts prompts;
      ExpectSameEvents(path, samplePath, 36);
      EXPECT_EQ(GlobalSummaryOf(path), summary);
      const fs::path copy = folder.Write("asteroid/PRDEVENT.CV", text);
      fs::remove(ConversionBackupName(copy));
      EXPECT_EQ(InspectEventFileLayout(copy), EventFileLayout::OtherLineEnds);
      OldEventConversion converted = ConvertOldEventFile(copy);
      ASSERT_TRUE(converted.converted) << converted.message;
      EXPECT_EQ(converted.records, 36);
      EXPECT_EQ(folder.Read("asteroid/PRDEVENT.CV"), sample);

      EventFileWriter out;
      ASSERT_TRUE(out.Open(path, true));
      ASSERT_TRUE(out.Append(added));
      out.Close();
      ExpectSameEvents(path, longerPath, 37);
      // The converter gives it CR LF, or finds it in the current layout already (the record
      // appended right after the last, on a line of its own).
      folder.Write("asteroid/PRDEVENT.CV", ReadFile(path).value());
      fs::remove(ConversionBackupName(copy));
      converted = ConvertOldEventFile(copy);
      EXPECT_TRUE(converted.converted || converted.message.find("already in the current format") != std::string::npos)
          << converted.message;
      EXPECT_EQ(ReadTextFile(copy), sample + added);
      EXPECT_TRUE(prompts.messages().empty()) << prompts.messages().front();
    }
  }
}

// A text editor that saves in UTF-8 turns a letter of a name into two bytes: the line is
// one character too long, and its record is named and passed over wherever it stands, the
// first record too; the others read, and the converter names that record alone.
TEST(EventFileOpen, ALetterOfTwoBytesNamesItsRecordWhereverItStands) {
  TempProgramFolder folder;
  const std::string sample = ReadFile(SampleData("asteroid/prdevent.sample")).value();
  for (const int64_t lettered : {1, 5, 36}) {
    SCOPED_TRACE("record " + std::to_string(lettered));
    std::string text = sample;
    const size_t name = static_cast<size_t>(lettered - 1) * kEventRecordLength + 14 + 7;
    text.replace(name + 1, 1, "\xC3\xA4");  // "Pallas" as "P\u00e4llas", in UTF-8
    ScriptedPrompts prompts;
    EventFile file;
    ASSERT_TRUE(OpenEvents(file, folder.Write("asteroid/PRDEVENT.U8", text).string()));
    ASSERT_EQ(file.NumberOfEvents, 36);
    for (int64_t n = 1; n <= 36; ++n) {
      CurrentEvent ev;
      const ReadEventResult r = ReadEvent(file, n, {}, {}, ev);
      if (n != lettered) {
        EXPECT_EQ(r.outcome, ReadOutcome::Accepted) << "record " << n;
        continue;
      }
      EXPECT_EQ(r.outcome, ReadOutcome::Unreadable);
      EXPECT_NE(r.message.find("its line 2 holds 23 characters, more than the 22 of its layout"), std::string::npos)
          << r.message;
    }
    CloseElementFile(file);
    const fs::path copy = folder.Write("asteroid/PRDEVENT.U8C", text);
    fs::remove(ConversionBackupName(copy));
    EXPECT_EQ(InspectEventFileLayout(copy), EventFileLayout::OtherLineEnds);
    const OldEventConversion converted = ConvertOldEventFile(copy);
    EXPECT_FALSE(converted.converted);
    EXPECT_NE(converted.message.find("1 of its 36 records would not read"), std::string::npos) << converted.message;
    EXPECT_NE(converted.message.find("\nRecord " + std::to_string(lettered) + ": its line 2 holds 23 characters"),
              std::string::npos)
        << converted.message;
    EXPECT_EQ(folder.Read("asteroid/PRDEVENT.U8C"), text);
  }
}

namespace {

// Every record of an open file read as a run over it reads them (the count as the reading
// settles it), and the message of the damaged records it met.
std::string ReadThrough(EventFile& file, std::vector<int64_t>* unreadable = nullptr) {
  for (int64_t n = 1; n <= file.NumberOfEvents; ++n) {
    CurrentEvent ev;
    const ReadEventResult r = ReadEvent(file, n, {}, {}, ev);
    if (r.outcome == ReadOutcome::Unreadable && unreadable) unreadable->push_back(n);
  }
  const auto damaged = file.TakeDamagedRecordsToTell();
  return damaged.empty() ? "" : DamagedRecordsMessage(file, damaged);
}

}  // namespace

// Lines that no writer leaves: a line cut inside a number or before a number every record
// holds, a line longer than its layout, a file that ends inside a record. Nothing is said
// as the file opens; each of those records is named as it is read and passed over, the
// rest are read, and a run over the file tells them all in one message.
TEST(EventFileOpen, DamagedLinesOfAFileOfOtherLineEndsAreNamedAsTheyAreMet) {
  TempProgramFolder folder;
  const std::string sample = ReadFile(SampleData("asteroid/prdevent.sample")).value();
  std::vector<std::string> lines = SplitLines(OtherLineEnds(sample, "\n", true, false));
  ASSERT_EQ(lines.size(), 36u * 9);
  lines[4 * 9 + 6].resize(30);     // record 5, line 7: cut inside X1 (columns 27-35)
  lines[8 * 9 + 3] += "x";         // record 9, line 4: 60 characters
  lines[11 * 9 + 8].clear();       // record 12, line 9: the rates of an asteroid with elements gone
  lines[13 * 9 + 7].resize(70);    // record 14, line 8: cut inside the eccentricity
  lines.resize(35 * 9 + 3);        // record 36 ends after its line 3
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  ScriptedPrompts prompts;
  EventFile file;
  ASSERT_TRUE(OpenEvents(file, folder.Write("asteroid/PRDEVENT.LF", text).string()));
  EXPECT_EQ(file.NumberOfEvents, 36);
  EXPECT_TRUE(prompts.messages().empty());
  const std::vector<std::pair<int64_t, const char*>> told = {
      {5, "its line 7 ends after 30 of its 62 characters"},
      {9, "its line 4 holds 60 characters, more than the 59 of its layout"},
      {12, "its line 9 ends after 0 of its 71 characters"},
      {14, "its line 8 ends after 70 of its 104 characters"},
      {36, "the file ends inside it: its line 4 is missing"}};
  for (const auto& [n, fault] : told) {
    CurrentEvent ev;
    const ReadEventResult r = ReadEvent(file, n, {}, {}, ev);
    EXPECT_EQ(r.outcome, ReadOutcome::Unreadable) << n;
    EXPECT_NE(r.message.find("Record " + std::to_string(n) + " of the event file"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(fault), std::string::npos) << r.message;
  }
  std::vector<int64_t> unreadable;
  const std::string m = ReadThrough(file, &unreadable);
  EXPECT_EQ(unreadable, (std::vector<int64_t>{5, 9, 12, 14, 36}));
  EXPECT_NE(m.find("5 of the 36 records of the event file " + DisplayName(file.Path()) +
                   " cannot be used; they are passed over:"),
            std::string::npos)
      << m;
  for (const auto& [n, fault] : told)
    EXPECT_NE(m.find("\nRecord " + std::to_string(n) + ": " + fault), std::string::npos) << fault << "\n" << m;
  EXPECT_TRUE(file.TakeDamagedRecordsToTell().empty());  // each is told once
  EXPECT_EQ(file.DamagedRecordsMet().size(), 5u);
  EXPECT_TRUE(prompts.messages().empty());  // the reader itself says nothing
}

// What a text editor did to a line of a record is named where it is plain: blanks after the
// columns of its layout, a tab put for blanks that moves the fields after it.
TEST(EventFileOpen, BlanksAfterALineAndTabsAreNamed) {
  TempProgramFolder folder;
  const std::string sample = ReadFile(SampleData("asteroid/prdevent.sample")).value();
  std::vector<std::string> lines = SplitLines(OtherLineEnds(sample, "\n", false, false));
  ASSERT_EQ(lines.size(), 36u * 9);
  lines[19 * 9 + 1] += "   ";  // record 20, line 2
  std::string& tabbed = lines[21 * 9 + 6];  // record 22, line 7
  const size_t blanks = tabbed.find("  ", 1);
  ASSERT_NE(blanks, std::string::npos);
  ASSERT_NE((blanks + 1) % 8, 0u);
  tabbed.replace(blanks, 2, "\t");
  // A tab that moved nothing (a line of its full width: a name typed with a tab into the
  // element file, copied by the search) is read as the byte it is, in the first record too.
  std::string& named = lines[1];  // record 1, line 2: "     2 Pallas         "
  const size_t e = named.find("Pallas") + 1;
  ASSERT_NE(e, std::string::npos);
  named[e] = '\t';
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  ScriptedPrompts prompts;
  EventFile file;
  ASSERT_TRUE(OpenEvents(file, folder.Write("asteroid/PRDEVENT.LF", text).string()));
  EXPECT_EQ(file.NumberOfEvents, 36);
  CurrentEvent first;
  ASSERT_EQ(ReadEvent(file, 1, {}, {}, first).outcome, ReadOutcome::Accepted);
  EXPECT_EQ(first.ObjectLabel, "     2 P\tllas         ");
  const std::string m = ReadThrough(file);
  EXPECT_EQ(m.find("Record 1:"), std::string::npos) << m;
  for (const std::string& told :
       {"Record 20: its line 2 holds " + std::to_string(lines[19 * 9 + 1].size()) + " characters, more than the " +
            std::to_string(lines[19 * 9 + 1].size() - 3) + " of its layout: 3 blanks follow its " +
            std::to_string(lines[19 * 9 + 1].size() - 3) + " columns",
        "Record 22: its line 7 holds a tab at column " + std::to_string(blanks + 1) +
            ": the fields after it are out of their columns, as a text editor leaves them when it puts tabs for "
            "blanks"})
    EXPECT_NE(m.find(told), std::string::npos) << told << "\n" << m;
}

// Many damaged records are told in one message, the first ten listed and the count of the
// rest; a file none of whose records can be used opens, and the run over it says so.
TEST(EventFileOpen, ManyDamagedRecordsAreToldInOneMessage) {
  TempProgramFolder folder;
  std::string all, most;
  for (int n = 1; n <= 36; ++n) {
    std::string record = EncodeEventRecord(PlainAsteroidEvent());
    record.replace(197, 8, "  abcdef");  // T0
    all += record;
    most += n <= 2 ? EncodeEventRecord(PlainAsteroidEvent()) : record;
  }
  {
    ScriptedPrompts prompts;
    EventFile file;
    ASSERT_TRUE(OpenEvents(file, folder.Write("asteroid/all.dat", all).string()));
    const std::string m = ReadThrough(file);
    EXPECT_NE(m.find("None of the 36 records of the event file"), std::string::npos) << m;
    EXPECT_NE(m.find("\nRecord 10: the T0 field (line 7, columns 1-8) holds \"  abcdef\""), std::string::npos) << m;
    EXPECT_NE(m.find("\n... and 26 more"), std::string::npos) << m;
    EXPECT_EQ(m.find("Record 11:"), std::string::npos) << m;
    EXPECT_TRUE(prompts.messages().empty());
  }
  EventFile file;
  ASSERT_TRUE(OpenEvents(file, folder.Write("asteroid/most.dat", most).string()));
  CurrentEvent ev;
  EXPECT_EQ(ReadEvent(file, 2, {}, {}, ev).outcome, ReadOutcome::Accepted);
  EXPECT_EQ(ReadEvent(file, 3, {}, {}, ev).outcome, ReadOutcome::Unreadable);
  const std::string m = ReadThrough(file);
  EXPECT_NE(m.find("34 of the 36 records"), std::string::npos) << m;
  EXPECT_NE(m.find("\nRecord 3: "), std::string::npos) << m;  // met twice, told once
}

// A file a search wrote opens without reading its records: the whole records are taken
// where they stand, each read and checked when it is first needed. A record that opening
// did not read can be damaged: nothing is said until the reading meets it.
TEST(EventFileOpen, RecordsAreReadWhenTheyAreFirstNeeded) {
  TempProgramFolder folder;
  const std::string sample = ReadFile(SampleData("asteroid/prdevent.sample")).value();
  std::string text;
  for (int i = 0; i < 20; ++i) text += sample;  // 720 records, several blocks
  text.replace(699 * kEventRecordLength + 197, 8, "  abcdef");  // record 700: T0
  ScriptedPrompts prompts;
  EventFile file;
  ASSERT_TRUE(OpenEvents(file, folder.Write("asteroid/PRDEVENT.BIG", text).string()));
  EXPECT_EQ(file.Layout(), EventFileLayout::Current);
  EXPECT_EQ(file.NumberOfEvents, 720);
  EXPECT_TRUE(prompts.messages().empty());
  CurrentEvent ev;
  EXPECT_EQ(ReadEvent(file, 1, {}, {}, ev).outcome, ReadOutcome::Accepted);
  EXPECT_TRUE(file.DamagedRecordsMet().empty());
  // Any record, in any order: the record read is always the one asked for.
  for (const int64_t n : {720, 300, 1, 699, 701, 257, 256, 512, 513}) {
    const std::string_view record = file.Record(n);
    EXPECT_EQ(record, std::string_view(text).substr(static_cast<size_t>(n - 1) * kEventRecordLength,
                                                     kEventRecordLength))
        << n;
  }
  EXPECT_EQ(ReadEvent(file, 700, {}, {}, ev).outcome, ReadOutcome::Unreadable);
  EXPECT_EQ(file.DamagedRecordsMet().size(), 1u);
  EXPECT_EQ(ReadEvent(file, 721, {}, {}, ev).outcome, ReadOutcome::BeyondEnd);
}

namespace {

// `text` with `bytes` bytes removed from line `from` on, as a text editor removes them:
// the blanks at the end of each line and the CR of its CR LF, line after line, the lines
// after them left as they were.
std::string TrimmedBy(const std::string& text, size_t from, size_t bytes) {
  std::string out;
  const std::vector<std::string> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    std::string end = "\r\n";
    if (i >= from && bytes > 0) {
      const size_t blanks = std::min(line.size() - TrimRight(line).size(), bytes);
      line.resize(line.size() - blanks);
      bytes -= blanks;
      if (bytes > 0) {
        end = "\n";
        --bytes;
      }
    }
    out += line + end;
  }
  return out;
}

}  // namespace

// A text editor that removed the blanks at the ends of lines after the first records:
// those records are out of their places. Where the blanks removed happen to make a whole
// number of records, the records after them stand in place again, and the file's length
// does not show the change; the reading finds the first record out of place, reads the
// file from there on line by line and settles the count. Every record reads as written.
TEST(EventFileOpen, RecordsOutOfTheirPlacesAreReadLineByLineFromTheFirstOne) {
  TempProgramFolder folder;
  const std::string sample = ReadFile(SampleData("asteroid/prdevent.sample")).value();
  const std::string samplePath = folder.Write("asteroid/sample.crlf", sample).string();
  for (const size_t removed : {kEventRecordLength, size_t{100}}) {
    SCOPED_TRACE(std::to_string(removed) + " bytes removed after record 3");
    const std::string text = TrimmedBy(sample, 3 * 9, removed);
    ASSERT_EQ(text.size(), sample.size() - removed);
    ScriptedPrompts prompts;
    EventFile file;
    ASSERT_TRUE(OpenEvents(file, folder.Write("asteroid/PRDEVENT.TR", text).string()));
    // 440 bytes fewer: 35 whole records by the length, the last one in its place.
    EXPECT_EQ(file.NumberOfEvents, removed == kEventRecordLength ? 35 : 36);
    EventFile reference;
    ASSERT_TRUE(OpenEvents(reference, samplePath));
    int64_t n = 1;
    for (; n <= file.NumberOfEvents; ++n) {
      CurrentEvent x, y;
      ASSERT_EQ(ReadEvent(file, n, {}, {}, x).outcome, ReadOutcome::Accepted) << n;
      ASSERT_EQ(ReadEvent(reference, n, {}, {}, y).outcome, ReadOutcome::Accepted) << n;
      EXPECT_EQ(x.ObjectLabel, y.ObjectLabel);
      EXPECT_EQ(x.StarID, y.StarID);
      EXPECT_EQ(x.T0, y.T0);
      EXPECT_EQ(x.ElemMA, y.ElemMA);
    }
    EXPECT_EQ(n, 37);
    EXPECT_EQ(file.NumberOfEvents, 36);
    EXPECT_EQ(file.RecordCount(), 36);
    EXPECT_TRUE(file.DamagedRecordsMet().empty());
    EXPECT_TRUE(prompts.messages().empty());
  }
}

// A search may append to the event file, or write it anew, while the display has it open:
// the records appended are not read (the file is taken at the length it opened with); a
// file cut shorter has been written anew: a record read from the disk after that is
// named, never read as another.
TEST(EventFileOpen, AFileChangedWhileItIsOpen) {
  TempProgramFolder folder;
  const std::string sample = ReadFile(SampleData("asteroid/prdevent.sample")).value();
  std::string text;
  for (int i = 0; i < 10; ++i) text += sample;  // 360 records, two blocks
  const std::string path = folder.Write("asteroid/PRDEVENT.CH", text).string();
  EventFile file;
  ASSERT_TRUE(OpenEvents(file, path));
  CurrentEvent ev;
  ASSERT_EQ(ReadEvent(file, 1, {}, {}, ev).outcome, ReadOutcome::Accepted);
  {
    EventFileWriter out;
    ASSERT_TRUE(out.Open(path, true));
    ASSERT_TRUE(out.Append(sample.substr(0, kEventRecordLength)));
  }
  EXPECT_EQ(file.NumberOfEvents, 360);
  EXPECT_EQ(ReadEvent(file, 256, {}, {}, ev).outcome, ReadOutcome::Accepted);
  EXPECT_EQ(ReadEvent(file, 361, {}, {}, ev).outcome, ReadOutcome::BeyondEnd);
  // Written anew with ten records.
  {
    EventFileWriter out;
    ASSERT_TRUE(out.Open(path, false));
    ASSERT_TRUE(out.Append(sample.substr(0, 10 * kEventRecordLength)));
  }
  const ReadEventResult r = ReadEvent(file, 300, {}, {}, ev);
  EXPECT_EQ(r.outcome, ReadOutcome::Unreadable);
  EXPECT_NE(r.message.find("Record 300 of the event file"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("it cannot be read: the event file has been written anew since it was opened"), std::string::npos)
      << r.message;
  // Cut to nothing, or to part of a first record, as a search that writes it anew begins.
  for (const size_t left : {size_t{0}, size_t{100}}) {
    {
      EventFileWriter out;
      ASSERT_TRUE(out.Open(path, false));
      ASSERT_TRUE(out.Append(sample.substr(0, left)));
    }
    std::string problem;
    EXPECT_TRUE(file.ReadRecord(280, problem).empty());
    EXPECT_EQ(problem, "it cannot be read: the event file has been written anew since it was opened") << left;
  }
}

// A search that writes the open file anew (the same length, or longer) puts other records
// where the file's records stood: a record read from the disk after that is named, never
// read as the record of another file. Records appended leave every record as it was.
TEST(EventFileOpen, AFileWrittenAnewWhileItIsOpen) {
  TempProgramFolder folder;
  const std::string sample = ReadFile(SampleData("asteroid/prdevent.sample")).value();
  std::string text;
  for (int i = 0; i < 10; ++i) text += sample;  // 360 records, two blocks
  // The same records, the first one moved to the end: no record but the repeats in its place.
  const std::string rotated = text.substr(kEventRecordLength) + text.substr(0, kEventRecordLength);
  const struct {
    const char* what;
    std::string written;
    bool append;
  } cases[] = {
      {"written anew, as long", rotated, false},
      {"written anew, longer", rotated + sample, false},
      {"written anew, the same first record",
       text.substr(0, kEventRecordLength) + text.substr(2 * kEventRecordLength) +
           text.substr(kEventRecordLength, kEventRecordLength),
       false},
      {"appended to", sample, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder.Write("asteroid/PRDEVENT.NEW", text).string();
    EventFile file;
    ASSERT_TRUE(OpenEvents(file, path));
    CurrentEvent ev;
    ASSERT_EQ(ReadEvent(file, 1, {}, {}, ev).outcome, ReadOutcome::Accepted);
    {
      EventFileWriter out;
      ASSERT_TRUE(out.Open(path, c.append));
      ASSERT_TRUE(out.Append(c.written));
    }
    int named = 0;
    for (int64_t n = 1; n <= 360; ++n) {
      std::string problem;
      const std::string_view record = file.ReadRecord(n, problem);
      if (problem.empty()) {
        EXPECT_EQ(record, std::string_view(text).substr(static_cast<size_t>(n - 1) * kEventRecordLength,
                                                         kEventRecordLength))
            << n;
      } else {
        EXPECT_EQ(problem, "it cannot be read: the event file has been written anew since it was opened") << n;
        ++named;
      }
    }
    // The records of the block read before (1-256) are the file's as it opened.
    EXPECT_EQ(named, c.append ? 0 : 104);
  }
}

namespace {

// `count` events, each of its own star ("TYC 1", "TYC 2" ...).
std::string EventsOfStars(int count, const std::string& catalogue) {
  std::vector<EventRecord> records;
  for (int i = 1; i <= count; ++i) {
    EventRecord r = PlainAsteroidEvent();
    r.starID = catalogue + " " + std::to_string(i);
    records.push_back(r);
  }
  return EncodeAll(records);
}

std::string RecordOf(const std::string& text, int64_t n) {
  return text.substr(static_cast<size_t>(n - 1) * kEventRecordLength, kEventRecordLength);
}

// Writes `text` into the event file at `path` as a search does (appended, or anew in
// place) and gives the file the time a later write would: a second after the time it had
// (a write within the tick of the file system's clock after the last may keep it).
void WriteAsASearchLater(const std::string& path, const std::string& text, bool append) {
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  {
    EventFileWriter out;
    ASSERT_TRUE(out.Open(path, append));
    ASSERT_TRUE(out.Append(text));
  }
  struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
  times[1].tv_sec += 1;
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

}  // namespace

// A search run again into the open file writes it anew in place: shorter (an earlier end
// date, fewer asteroids, a brighter limit), as long, or longer, under the same first
// record and end. Every record read after that is the file's as it opened, or is named;
// records appended leave every record as it was, and all are read.
TEST(EventFileOpen, EveryRecordReadIsTheFilesAsItOpenedOrIsNamed) {
  TempProgramFolder folder;
  const std::string opened = EventsOfStars(600, "TYC");
  const std::string other = EventsOfStars(650, "HIP");
  auto changed = [&](std::string text, std::initializer_list<int64_t> records) {
    for (const int64_t n : records)
      text.replace(static_cast<size_t>(n - 1) * kEventRecordLength, kEventRecordLength, RecordOf(other, n));
    return text;
  };
  const struct {
    const char* what;
    std::string written;
    bool append;
    int named;
  } cases[] = {
      {"written anew with 400 records under the same first record",
       RecordOf(opened, 1) + other.substr(kEventRecordLength, 399 * kEventRecordLength), false, 344},
      {"written anew as long, a record in the middle changed", changed(opened, {450}), false, 344},
      {"written anew longer, a record read and one not read changed",
       changed(opened, {100, 450}) + other.substr(0, 50 * kEventRecordLength), false, 344},
      {"written anew 50 records longer, the records read kept and the rest changed",
       opened.substr(0, 256 * kEventRecordLength) + other.substr(256 * kEventRecordLength), false, 344},
      {"appended to", other.substr(0, 50 * kEventRecordLength), true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder.Write("asteroid/PRDEVENT.RUN", opened).string();
    EventFile file;
    ASSERT_TRUE(OpenEvents(file, path));
    CurrentEvent ev;
    for (int64_t n = 1; n <= 3; ++n) ASSERT_EQ(ReadEvent(file, n, {}, {}, ev).outcome, ReadOutcome::Accepted);
    WriteAsASearchLater(path, c.written, c.append);
    int named = 0;
    for (int64_t n = 2; n <= 600; ++n) {
      std::string problem;
      const std::string_view record = file.ReadRecord(n, problem);
      if (problem.empty()) {
        EXPECT_EQ(record, RecordOf(opened, n)) << n;
      } else {
        EXPECT_EQ(problem, "it cannot be read: the event file has been written anew since it was opened") << n;
        ++named;
      }
    }
    // Records 1-256 were read as the file opened.
    EXPECT_EQ(named, c.named);
    EXPECT_EQ(file.NumberOfEvents, 600);
  }
}

// A search appends to the file while it is read in order (one record for every 256 read, as
// a running search does to the file a summary reads): every record is the file's as it
// opened, and the checks that it is still that file cost in proportion to the records read,
// not to the records read so far at every append. A file written anew under its first
// record and end while it is read that way is named, not read.
TEST(EventFileOpen, AFileASearchAppendsToIsReadAtACostInProportionToItsRecords) {
  TempProgramFolder folder;
  constexpr int kRecords = 20000;
  const std::string opened = EventsOfStars(kRecords, "TYC");
  const std::string other = EventsOfStars(kRecords, "HIP");
  for (const int64_t writtenAnewAt : {int64_t{0}, int64_t{5000}}) {
    SCOPED_TRACE(writtenAnewAt ? "written anew at record 5000" : "only appended to");
    const std::string path = folder.Write("asteroid/PRDEVENT.APP", opened).string();
    EventFile file;
    ASSERT_TRUE(OpenEvents(file, path));
    int named = 0;
    for (int64_t n = 1; n <= kRecords; ++n) {
      std::string problem;
      const std::string_view record = file.ReadRecord(n, problem);
      if (problem.empty()) {
        ASSERT_EQ(record, RecordOf(opened, n)) << n;
      } else {
        ASSERT_EQ(problem, kRecordOfFileWrittenAnew) << n;
        ++named;
      }
      if (n % 256 == 0) {
        EventFileWriter out;
        ASSERT_TRUE(out.Open(path, true));
        ASSERT_TRUE(out.Append(RecordOf(other, n)));
      }
      if (n == writtenAnewAt) {
        // The records read kept, the first and the end too; the others changed; longer.
        std::string anew = opened.substr(0, 5000 * kEventRecordLength) +
                           other.substr(5000 * kEventRecordLength, 14000 * kEventRecordLength) +
                           opened.substr(19000 * kEventRecordLength) + other.substr(0, 100 * kEventRecordLength);
        WriteAsASearchLater(path, anew, false);
      }
    }
    EXPECT_EQ(named, writtenAnewAt ? kRecords - 5120 : 0);  // from the block after record 5000's
    EXPECT_EQ(file.WrittenAnewSinceOpened(), writtenAnewAt != 0);
    // The records once, and about twice as much at most for the checks (reading every block
    // known again at each append would read some 40 times the file).
    EXPECT_LE(file.BytesReadFromDisk(), 3 * opened.size() + opened.size() / 20);
  }
}

// A search that appends to the file while it is read, then writes it anew longer with
// another first record and other records after those read, keeping the end the file had and
// the blocks read last: the first record tells it, and no record of the new file is read.
TEST(EventFileOpen, AFileWrittenAnewUnderAnotherFirstRecordIsNamed) {
  TempProgramFolder folder;
  const std::string opened = EventsOfStars(2000, "TYC");
  const std::string other = EventsOfStars(2100, "HIP");
  const std::string path = folder.Write("asteroid/PRDEVENT.FR", opened).string();
  EventFile file;
  ASSERT_TRUE(OpenEvents(file, path));
  std::string problem;
  for (int64_t n = 1; n <= 1280; ++n) {
    ASSERT_EQ(file.ReadRecord(n, problem), RecordOf(opened, n)) << problem;
    if (n % 256 == 0 && n < 1280) WriteAsASearchLater(path, RecordOf(other, n), true);
  }
  WriteAsASearchLater(path,
                      RecordOf(other, 1) + opened.substr(kEventRecordLength, 1279 * kEventRecordLength) +
                          other.substr(1280 * kEventRecordLength, 700 * kEventRecordLength) +
                          opened.substr(1980 * kEventRecordLength) + other.substr(0, 100 * kEventRecordLength),
                      false);
  for (int64_t n = 1281; n <= 2000; ++n) {
    const std::string_view record = file.ReadRecord(n, problem);
    EXPECT_EQ(problem, kRecordOfFileWrittenAnew) << n;
    EXPECT_TRUE(record.empty()) << n;
  }
}

// The file written anew at its length whose time is then set back to the one it had (as
// touch -r, cp -p or rsync -t from a copy of that time leave it), or whose status alone
// changes (a rename, new permissions): the bytes not yet read cannot be checked, so the
// records not yet read are named, never read from the other file. A run over the file tells
// how to read it as it is now.
TEST(EventFileOpen, AFileWhoseStatusAloneChangedIsNotReadOn) {
  TempProgramFolder folder;
  const std::string opened = EventsOfStars(600, "TYC");
  const std::string other = EventsOfStars(600, "HIP");
  const struct {
    const char* what;
    std::function<void(const std::string&)> change;
  } cases[] = {
      {"written anew, its time set back",
       [&](const std::string& path) {
         struct stat before {};
         ASSERT_EQ(::stat(path.c_str(), &before), 0);
         {
           EventFileWriter out;
           ASSERT_TRUE(out.Open(path, false));
           ASSERT_TRUE(out.Append(other));
         }
         struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
       }},
      {"its permissions changed",
       [](const std::string& path) { fs::permissions(path, fs::perms::owner_read, fs::perm_options::replace); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder.Write("asteroid/PRDEVENT.ST", opened).string();
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EventFile file;
    ASSERT_TRUE(OpenEvents(file, path));
    std::string problem;
    ASSERT_EQ(file.ReadRecord(3, problem), RecordOf(opened, 3));
    c.change(path);
    int named = 0;
    for (int64_t n = 4; n <= 600; ++n) {
      const std::string_view record = file.ReadRecord(n, problem);
      if (problem.empty()) {
        EXPECT_EQ(record, RecordOf(opened, n)) << n;
      } else {
        EXPECT_EQ(problem, kRecordOfFileWrittenAnew) << n;
        ++named;
      }
    }
    EXPECT_EQ(named, 344);  // records 257-600; 4-256 were read with record 3
    const std::string told = DamagedRecordsMessage(file, file.TakeDamagedRecordsToTell());
    EXPECT_NE(told.find("344 of the 600 records of the event file"), std::string::npos) << told;
    EXPECT_NE(told.find("The event file has been written since it was opened: open it again to read every record "
                        "as it is now."),
              std::string::npos)
        << told;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    // Opened again, it is read as it is now.
    ASSERT_TRUE(OpenEvents(file, path));
    EXPECT_EQ(file.ReadRecord(600, problem), RecordOf(c.what[0] == 'w' ? other : opened, 600)) << problem;
  }
}

// A file a text editor left: its records stand out of their places from record 301 on,
// which the reading finds as it reaches them, from the block it read before; the rest of
// the file is then read from the disk, line by line. That is the file's as it opened, or
// it is named.
TEST(EventFileOpen, TheRestReadLineByLineIsTheFilesAsItOpenedOrIsNamed) {
  TempProgramFolder folder;
  const std::string sample = ReadFile(SampleData("asteroid/prdevent.sample")).value();
  std::string text;
  for (int i = 0; i < 20; ++i) text += sample;  // 720 records
  // A record's length of blanks removed from record 301 on: the last record stands in its place.
  const std::string edited = TrimmedBy(text, 300 * 9, kEventRecordLength);
  const std::string other = EventsOfStars(100, "HIP");
  // Written anew longer: record 290 (in the block read before) and a star of the rest changed.
  std::string longer = edited;
  longer.replace(289 * kEventRecordLength, kEventRecordLength, RecordOf(other, 1));
  const size_t star = longer.find("HIP 110030", 400 * kEventRecordLength);
  ASSERT_NE(star, std::string::npos);
  longer.replace(star, 10, "HIP 999999");
  longer += RecordOf(other, 2);
  const struct {
    const char* what;
    std::vector<std::pair<std::string, bool>> writes;  // what each write puts in, appended or anew
    int named;
    int64_t count;  // as the reading settles it
  } cases[] = {
      // The rest cannot be read (the count stays as the length gave it), nor record 1 again.
      {"written anew with 100 records under the same first record",
       {{RecordOf(text, 1) + other.substr(kEventRecordLength), false}}, 420, 719},
      {"written anew longer, a record read and one of the rest changed", {{longer, false}}, 420, 719},
      {"appended to, as the records are read and again before record 1 is read again",
       {{RecordOf(other, 1), true}, {RecordOf(other, 2), true}}, 0, 720},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder.Write("asteroid/PRDEVENT.ED", edited).string();
    EventFile file;
    ASSERT_TRUE(OpenEvents(file, path));
    ASSERT_EQ(file.NumberOfEvents, 719);  // by the length
    std::string problem;
    for (const int64_t n : {1, 280}) ASSERT_EQ(file.ReadRecord(n, problem), RecordOf(text, n)) << problem;
    WriteAsASearchLater(path, c.writes[0].first, c.writes[0].second);
    int named = 0;
    auto read = [&](int64_t n) {
      const std::string_view record = file.ReadRecord(n, problem);
      if (problem.empty()) {
        EXPECT_EQ(record, RecordOf(text, n)) << n;
      } else {
        EXPECT_EQ(problem, "it cannot be read: the event file has been written anew since it was opened") << n;
        ++named;
      }
    };
    for (int64_t n = 281; n <= file.NumberOfEvents; ++n) read(n);
    for (size_t w = 1; w < c.writes.size(); ++w) WriteAsASearchLater(path, c.writes[w].first, c.writes[w].second);
    read(1);
    EXPECT_EQ(named, c.named);
    EXPECT_EQ(file.NumberOfEvents, c.count);
  }
}

// What the reader makes of the file's state at a read from the disk, against the state it
// knew the file's bytes in. A write within the tick of the file system's clock after the
// file's last change may leave the state as it was: the same state is the same file only
// once that tick lies behind; until then the first record and the end are all it has.
TEST(EventFileOpen, WhatTheFilesStateTellsOfIt) {
  constexpr long long kOpened = 600 * 440;
  // A state of the file: its length, and its time and status-change time, in nanoseconds
  // after those it had as it opened.
  auto state = [](long long size, long long written, long long changed) {
    FileState s;
    s.stamp = {true, 2049, 1234, size, 1700000000, 500 + written};
    s.changeSeconds = 1700000000;
    s.changeNanoseconds = 500 + changed;
    return s;
  };
  const FileState opened = state(kOpened, 0, 0);
  const double withinTheTick = 1700000001.5, longAfter = 1700000010;
  const struct {
    const char* what;
    FileState known;
    bool changesShow;
    FileState now;
    double at;
    FileStateVerdict verdict;
  } cases[] = {
      {"the same state, every write shows in it", opened, true, opened, longAfter, FileStateVerdict::AsKnown},
      {"the same state within the tick", opened, false, opened, withinTheTick, FileStateVerdict::AsKnown},
      {"the same state once the tick lies behind", opened, false, opened, longAfter,
       FileStateVerdict::CheckKnownBytes},
      {"appended to", opened, true, state(kOpened + 440, 1, 1), longAfter, FileStateVerdict::CheckKnownBytes},
      {"written as long", opened, true, state(kOpened, 1, 1), longAfter, FileStateVerdict::WrittenAnew},
      {"written shorter than known, as long as it opened", state(kOpened + 880, 1, 1), true, state(kOpened, 2, 2),
       longAfter, FileStateVerdict::WrittenAnew},
      {"renamed, or its time set back: only its status changed", opened, true, state(kOpened, 0, 1), longAfter,
       FileStateVerdict::WrittenAnew},
      {"appended to, its time set back", opened, true, state(kOpened + 440, 0, 1), longAfter,
       FileStateVerdict::CheckKnownBytes},
      {"shorter than it opened", state(kOpened + 880, 1, 1), true, state(kOpened - 440, 1, 1), longAfter,
       FileStateVerdict::WrittenAnew},
      {"cut, its state's times as they were", opened, false, state(0, 0, 0), withinTheTick,
       FileStateVerdict::WrittenAnew},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(JudgeFileState(c.known, c.changesShow, c.now, c.at, kOpened), c.verdict);
  }
}

TEST(EventFileOpen, DialogRemembersTheFileAndCancelOpensNothing) {
  TempProgramFolder folder;
  const std::string path = WriteEvents(folder, "asteroid/PRDEVENT.001", {PlainAsteroidEvent()});
  PutINIValue("Default Asteroid Search", "Last index", "2");
  {
    ScriptedPrompts prompts;
    prompts.ChooseNext(FileChoice{path, 3});
    EventFile file;
    EXPECT_TRUE(OpenElementFile(file, {}).opened);
    const auto& req = prompts.records().at(0).file;
    EXPECT_EQ(req.title, "Specify file to READ asteroidal occultation elements from.");
    EXPECT_EQ(req.filter, "PRDEVENT file (PRDEVENT.*)|prdevent.*|Planet Files (*.PLA)|*.pla|All files (*.*)|*.*");
    EXPECT_EQ(req.filterIndex, 2);
    EXPECT_TRUE(req.mustExist);
    EXPECT_EQ(GetINIValue("Default Asteroid Search", "Last file name"), path);
    EXPECT_EQ(GetINIValue("Default Asteroid Search", "Last index"), "3");
  }
  {
    ScriptedPrompts prompts;
    prompts.ChooseNext(std::nullopt);
    EventFile file;
    EXPECT_FALSE(OpenElementFile(file, {}).opened);
    EXPECT_EQ(prompts.records().at(0).file.initialPath, path);
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_FALSE(file.IsOpen());
  }
}

// The file chosen is kept in the settings whole, and read back whole: a path longer than
// the 126 characters a setting is read to was offered again cut inside a folder's name.
TEST(EventFileOpen, ThePathKeptIsReadBackWhole) {
  TempProgramFolder folder;
  const std::string deep = "asteroid/" + std::string(60, 'a') + "/" + std::string(60, 'b') + "/PRDEVENT.001";
  const std::string path = WriteEvents(folder, deep, {PlainAsteroidEvent()});
  ASSERT_GT(path.size(), kIniValueMax);
  {
    ScriptedPrompts prompts;
    prompts.ChooseNext(FileChoice{path, 1});
    EventFile file;
    EXPECT_TRUE(OpenElementFile(file, {}).opened);
  }
  ScriptedPrompts prompts;
  prompts.ChooseNext(std::nullopt);
  EventFile file;
  EXPECT_FALSE(OpenElementFile(file, {}).opened);
  EXPECT_EQ(prompts.records().at(0).file.initialPath, path);
}

TEST(EventFileOpen, AstrometryPairAndExportFile) {
  TempProgramFolder folder;
  const std::string events = WriteEvents(folder, "asteroid/PRDEVENT.001", {PlainAsteroidEvent()});
  const std::string ast = folder.Write("astrometry/20240305.ast", " 123.4 rest\r2nd\r").string();
  folder.Write("astrometry/20240305.str", "star\r");
  const std::string xel = folder.Write("asteroid/XELFILE.001", "old contents").string();
  ScriptedPrompts prompts;
  prompts.ChooseNext(ast);
  prompts.ChooseNext(xel);
  prompts.ChooseNext(events);
  EventFile file;
  OpenElementFileRequest req;
  req.withAstrometry = req.withXELFile = true;
  auto r = OpenElementFile(file, req);
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(prompts.records().at(0).file.title, "Specify Astrometry file for asteroid updates");
  EXPECT_EQ(prompts.records().at(1).file.title, "Specify file to Write XEL elements");
  EXPECT_EQ(r.astYear, "2024");
  EXPECT_EQ(r.astMonthIndex, 3);
  EXPECT_EQ(r.astDay, "05");
  EXPECT_EQ(r.astNumber, "123");
  EXPECT_EQ(r.strFile.substr(r.strFile.size() - 12), "20240305.str");
  EXPECT_EQ(r.xelFile, xel);
  EXPECT_EQ(folder.Read("asteroid/XELFILE.001"), "old contents");  // written only by the export run

  // A .ast file without its .str partner: no file is opened.
  const std::string lone = folder.Write("astrometry/20240401.ast", "  77\r").string();
  ScriptedPrompts p2;
  p2.ChooseNext(lone);
  EventFile f2;
  OpenElementFileRequest req2;
  req2.withAstrometry = true;
  EXPECT_FALSE(OpenElementFile(f2, req2).opened);
  ASSERT_EQ(p2.messages().size(), 1u);
  EXPECT_NE(p2.messages()[0].find("20240401.str"), std::string::npos);
}

TEST(EventFileOpen, AstrometryNumberThatIsNoWholeNumberOpensNothing) {
  // The asteroid number of the first line becomes a whole number for the selection window:
  // a number beyond what four columns hold as one, a fraction or a number followed by
  // letters is refused by name, not converted (nor rounded, nor read up to the letters).
  TempProgramFolder folder;
  const std::string events = WriteEvents(folder, "asteroid/PRDEVENT.001", {PlainAsteroidEvent()});
  for (const char* first : {"9e99 rest", "-1e9", "1e10", "12ab rest", "12.5 rest", "1 2 rest"}) {
    const std::string ast = folder.Write("astrometry/20240305.ast", std::string(first) + "\r").string();
    folder.Write("astrometry/20240305.str", "star\r");
    ScriptedPrompts prompts;
    prompts.ChooseNext(ast);
    prompts.ChooseNext(events);
    EventFile file;
    OpenElementFileRequest req;
    req.withAstrometry = true;
    EXPECT_FALSE(OpenElementFile(file, req).opened) << first;
    ASSERT_EQ(prompts.messages().size(), 1u) << first;
    const std::string m = prompts.messages()[0];
    EXPECT_NE(m.find("20240305.ast"), std::string::npos) << m;
    EXPECT_NE(m.find("first line"), std::string::npos) << m;
    EXPECT_NE(m.find("asteroid number field (columns 1-4)"), std::string::npos) << m;
  }
}

TEST(ReadEvent, DecodesTheRecordIntoTheCurrentEvent) {
  TempProgramFolder folder;
  ScriptedPrompts prompts;
  EventRecord r = PlainAsteroidEvent();
  r.dateText = "2024 mar 05";  // letters that are no month abbreviation: month 1
  r.starMp = 0;
  r.X1 = 0;
  r.X0 = 0.96;
  r.Y0 = 0.28;
  r.starDecDegrees = -0.5;
  r.subStarLongitude = 359.99;
  const std::string path = WriteEvents(folder, "e.dat", {r});
  CurrentEvent ev;
  ASSERT_EQ(ReadOne(path, 1, ev).outcome, ReadOutcome::Accepted);
  EXPECT_EQ(ev.EventYear, 2024);
  EXPECT_EQ(ev.EventMonth, 1);
  EXPECT_EQ(ev.EventDay, 5);
  EXPECT_EQ(ev.EventDateText, "2024 mar 05 ");
  EXPECT_EQ(ev.ObjectLabel, "   123 Brunhild       ");
  EXPECT_EQ(ev.StarID, "TYC 1234-00567-1");
  EXPECT_EQ(ev.StarMp, 90);
  EXPECT_FLOAT_EQ(ev.X1, 0.00001f);
  EXPECT_FLOAT_EQ(ev.PathProjection, 0.05f);   // r = 1 (0.96, 0.28)
  EXPECT_NEAR(ev.StarDec2000, -0.5 * kD2R, 1e-15);
  EXPECT_EQ(ev.ObjectDiameter, 42);
  EXPECT_EQ(ev.EventUTText, " 3h 25.4m UT");
  EXPECT_EQ(ev.StarRAText, " 6 30 00.000");
  // The sub-star longitude moves with the precession of the right ascension from J2000
  // to the date (ERFA's IAU 1976 matrix), folded: 359.99 plus about 0.36 gives about 0.35.
  double v[3], out[3], m[3][3];
  eraPmat76(ev.EventJD, 0, m);
  eraS2c(6.5 * 15 * kD2R, -0.5 * kD2R, v);
  eraRxp(m, v, out);
  double ra, dec;
  eraC2s(out, &ra, &dec);
  const double shift = (eraAnp(ra) - 6.5 * 15 * kD2R) / kD2R;
  EXPECT_GT(shift, 0.3);
  EXPECT_NEAR(ev.SubStarLongitude, 359.99 + shift - 360, 2e-4);
  EXPECT_NEAR(ev.StarDecOfDate, dec, 1e-9);
  // d above 0.9: RadiiPerKm = sqrt(1 - 0.81) / 6378.
  EXPECT_FLOAT_EQ(ev.RadiiPerKm, std::sqrt(1 - 0.81f) / 6378);
  // The elongation of the Sun, by ERFA's separation of the two directions.
  const double elong = eraSeps(ev.SubStarLongitude * 0 + 359.99 * kD2R, ev.StarDecDeg * kD2R,
                               ev.SubSolarLongitude * kD2R, ev.SunDec * kD2R) / kD2R;
  EXPECT_NEAR(ev.SunElongation, elong, 1e-4);
  // Equal magnitudes drop by 2.5 log10 2.
  EventRecord same = PlainAsteroidEvent();
  same.objectMag = 11.0;
  WriteEvents(folder, "same.dat", {same});
  ASSERT_EQ(ReadOne(folder.path() / "same.dat", 1, ev).outcome, ReadOutcome::Accepted);
  EXPECT_NEAR(ev.MagnitudeDrop, 0.7526, 1e-4);
  EXPECT_TRUE(prompts.records().empty());
}

TEST(ReadEvent, RecordBeyondTheEndChangesNothing) {
  TempProgramFolder folder;
  const std::string path = WriteEvents(folder, "e.dat", {PlainAsteroidEvent(), PlainAsteroidEvent()});
  EventFile file;
  ASSERT_TRUE(OpenEvents(file, path));
  CurrentEvent ev;
  ev.ObjectLabel = "before";
  ev.X0 = 42;
  EXPECT_EQ(ReadEvent(file, 3, {}, {}, ev).outcome, ReadOutcome::BeyondEnd);
  EXPECT_EQ(ReadEvent(file, 0, {}, {}, ev).outcome, ReadOutcome::BeyondEnd);
  EXPECT_EQ(ev.ObjectLabel, "before");
  EXPECT_EQ(ev.X0, 42);
}

TEST(ReadEvent, PathOffsetsAndErrorBoxes) {
  TempProgramFolder folder;
  const std::string path = WriteEvents(folder, "e.dat", {PlainAsteroidEvent()});
  SelectionCriteria c;
  c.dX = "0.1";
  c.dY = "-0.05";
  CurrentEvent ev;
  ReadEventOptions o;
  o.defaultUncertainty = 0.7f;
  auto r = ReadOne(path, 1, ev, c, o);
  EXPECT_FLOAT_EQ(ev.X0, 0.2f);
  EXPECT_FLOAT_EQ(ev.Y0, -0.25f);
  EXPECT_TRUE(r.errorFieldsSet);
  EXPECT_EQ(r.errorRAText, "0.7");
  c.errorX = "0.01";
  c.errorY = "0.02";
  r = ReadOne(path, 1, ev, c, o);
  EXPECT_EQ(r.errorRAText, "0.059");  // 0.01 x 8.794 / 1.5
  EXPECT_EQ(r.errorDecText, "0.117");
  o.skipErrorFields = true;
  EXPECT_FALSE(ReadOne(path, 1, ev, c, o).errorFieldsSet);
  EXPECT_TRUE(r.starChartSet);
  EXPECT_EQ(r.chartDate, "2024 Mar 05 ");
  EXPECT_FLOAT_EQ(r.chartCentreRA, static_cast<float>(6.5 * 15 * kD2R));
}

// One record per case with a changed field, read through changed criteria.
struct CriteriaCase {
  const char* what;
  void (*record)(EventRecord&);
  void (*criteria)(SelectionCriteria&);
  bool accepted;
  int test;
};

void Jupiter(EventRecord& r) {
  r.form = EventForm::Planet;
  r.planetDigit = 5;
  r.name = "Jupiter";
  r.diameterKm = 142984;
}
void Europa(EventRecord& r) {
  r.form = EventForm::Moon;
  r.planetDigit = 5;
  r.moonNumber = 2;
}

const CriteriaCase kCriteria[] = {
    {"Jupiter with Jupiter chosen", Jupiter, [](SelectionCriteria& c) { c.planet = true; c.planetItemData = 5; }, true, 0},
    {"Jupiter's moon with Jupiter", Europa, [](SelectionCriteria& c) { c.planet = true; c.planetItemData = 5; }, true, 0},
    {"asteroid with a planet chosen", [](EventRecord&) {}, [](SelectionCriteria& c) { c.planet = true; c.planetItemData = 5; }, false, 1},
    {"Jupiter with Saturn chosen", Jupiter, [](SelectionCriteria& c) { c.planet = true; c.planetItemData = 6; }, false, 1},
    {"duration equal", [](EventRecord& r) { r.maxDuration = 5.0; }, [](SelectionCriteria& c) { c.duration = true; c.durationText = "5"; }, true, 0},
    {"duration short", [](EventRecord& r) { r.maxDuration = 5.0; }, [](SelectionCriteria& c) { c.duration = true; c.durationText = "5.01"; }, false, 2},
    {"magnitude drop too small", [](EventRecord&) {}, [](SelectionCriteria& c) { c.magDrop = true; c.magDropText = "3"; }, false, 3},
    {"magnitude drop enough", [](EventRecord&) {}, [](SelectionCriteria& c) { c.magDrop = true; c.magDropText = "2"; }, true, 0},
    {"magnitude drop, planet exempt", Jupiter, [](SelectionCriteria& c) { c.magDrop = true; c.magDropText = "0.5"; }, true, 0},
    {"magnitude drop, moon tested", Europa, [](SelectionCriteria& c) { c.magDrop = true; c.magDropText = "9"; }, false, 3},
    {"diameter too small", [](EventRecord&) {}, [](SelectionCriteria& c) { c.diameter = true; c.diameterText = "42.5"; }, false, 4},
    {"diameter reached", [](EventRecord&) {}, [](SelectionCriteria& c) { c.diameter = true; c.diameterText = "42"; }, true, 0},
    {"a = 5.99", [](EventRecord& r) { r.semiMajorAxis = "      5.99"; }, [](SelectionCriteria& c) { c.transNeptunian = true; }, false, 5},
    {"a = 6.00", [](EventRecord& r) { r.semiMajorAxis = "      6.00"; }, [](SelectionCriteria& c) { c.transNeptunian = true; }, true, 0},
    {"a blank", [](EventRecord& r) { r.semiMajorAxis = ""; }, [](SelectionCriteria& c) { c.transNeptunian = true; }, false, 5},
    {"number 0012 selects 12", [](EventRecord& r) { r.number = "    12"; }, [](SelectionCriteria& c) { c.number = true; c.numberText = "0012"; }, true, 0},
    {"number 12 is not 123", [](EventRecord&) {}, [](SelectionCriteria& c) { c.number = true; c.numberText = "12"; }, false, 7},
    {"empty number box, blank field", [](EventRecord& r) { r.number = ""; }, [](SelectionCriteria& c) { c.number = true; }, true, 0},
    {"name in another case", [](EventRecord& r) { r.name = "Ceres"; }, [](SelectionCriteria& c) { c.name = true; c.nameText = " ceres "; }, true, 0},
    {"name not contained", [](EventRecord&) {}, [](SelectionCriteria& c) { c.name = true; c.nameText = "ceres"; }, false, 8},
    {"empty name box", [](EventRecord&) {}, [](SelectionCriteria& c) { c.name = true; }, true, 0},
    {"month alone", [](EventRecord& r) { r.dateText = "1999 Aug 20"; }, [](SelectionCriteria& c) { c.date = true; c.year = ""; c.month = "Aug"; c.day = "  "; }, true, 0},
    {"other month", [](EventRecord&) {}, [](SelectionCriteria& c) { c.date = true; c.month = "Aug"; }, false, 9},
    {"year part 99", [](EventRecord& r) { r.dateText = "1999 Aug 20"; }, [](SelectionCriteria& c) { c.date = true; c.year = "99"; }, true, 0},
    {"year case", [](EventRecord&) {}, [](SelectionCriteria& c) { c.date = true; c.year = "99"; }, false, 9},
    {"day 05", [](EventRecord&) {}, [](SelectionCriteria& c) { c.date = true; c.day = "05"; }, true, 0},
    {"day 15 against 05", [](EventRecord&) {}, [](SelectionCriteria& c) { c.date = true; c.day = "15"; }, false, 9},
    {"day found only at the first position", [](EventRecord&) {}, [](SelectionCriteria& c) { c.date = true; c.day = " 0"; }, false, 9},
    {"month in lower case is another text", [](EventRecord&) {}, [](SelectionCriteria& c) { c.date = true; c.month = "mar"; }, false, 9},
    {"distance boxes without the site box", [](EventRecord&) {}, [](SelectionCriteria& c) { c.distanceKm = true; c.km = "0"; c.apparentDistance = true; c.arcsec = "0"; }, true, 0},
};

TEST(ReadEvent, SelectionTests) {
  TempProgramFolder folder;
  for (const auto& k : kCriteria) {
    EventRecord r = PlainAsteroidEvent();
    k.record(r);
    SelectionCriteria c;
    k.criteria(c);
    CurrentEvent ev;
    const std::string path = WriteEvents(folder, "e.dat", {r});
    const ReadEventResult res = ReadOne(path, 1, ev, c);
    EXPECT_EQ(res.outcome, k.accepted ? ReadOutcome::Accepted : ReadOutcome::Rejected) << k.what;
    EXPECT_EQ(res.failedTest, k.test) << k.what;
  }
}

TEST(ReadEvent, SiteAndTwilightTests) {
  // The shadow stands on the site at T0 (X0, Y0 = the site in the plane, an equatorial
  // star on 2000 Jan 1, so precession is negligible and the closest time is ~0): the
  // star's altitude sine is cos(site longitude - sub-star longitude) and the Sun's is
  // cos(site longitude - sub-solar longitude).
  TempProgramFolder folder;
  struct Case {
    const char* what;
    double starAltDeg, sunAltDeg, mv;
    bool accepted;
  } cases[] = {
      {"star well up, night", 30, -30, 11, true},
      {"star too low", 0.6, -30, 11, false},
      {"star just up enough", 1.5, -30, 11, true},
      {"Sun up", 30, 10, 11, false},
      {"Sun up, bright star", 30, 10, 4.0, true},
      // The record keeps one decimal of the magnitude: 4.1 is the faintest just above 4.
      {"twilight, star high", 30, -3, 4.1, true},
      {"twilight, star low", 3, -3, 4.1, false},
      {"twilight, star at 5 degrees", 5.2, -3, 4.1, true},
      {"Sun just set", 30, -0.5, 11, false},
  };
  for (const auto& k : cases) {
    EventRecord r = PlainAsteroidEvent();
    r.dateText = "2000 Jan 01";
    r.starRAHours = 0;
    r.starDecDegrees = 0;
    r.objectDec = 0;
    r.sunDec = 0;
    r.starMv = k.mv;
    r.subStarLongitude = 10;
    const double siteLon = 10 + (90 - k.starAltDeg);
    r.subSolarLongitude = siteLon - (90 - k.sunAltDeg);
    double x, y, z;
    SiteToFundamentalPlane(10, 0, siteLon, 0, x, y, z);
    r.X0 = x;
    r.Y0 = y;
    SelectionCriteria c;
    c.site = true;
    c.longitude = std::to_string(siteLon);
    c.latitude = "0";
    CurrentEvent ev;
    const std::string path = WriteEvents(folder, "e.dat", {r});
    const ReadEventResult res = ReadOne(path, 1, ev, c);
    EXPECT_EQ(res.outcome == ReadOutcome::Accepted, k.accepted) << k.what << " zeta " << ev.SiteZeta << " sun "
                                                                << ev.SunZeta << " test " << res.failedTest;
    EXPECT_NEAR(ev.SiteZeta, std::sin(k.starAltDeg * kD2R), 2e-3) << k.what;
  }

  // Distance from the path and apparent distance, only with the site ticked.
  EventRecord r = PlainAsteroidEvent();
  const std::string path = WriteEvents(folder, "e.dat", {r});
  SelectionCriteria c;
  c.longitude = "40";
  c.latitude = "-20";
  CurrentEvent ev;
  ASSERT_EQ(ReadOne(path, 1, ev, c).outcome, ReadOutcome::Accepted);
  const float km = ev.SiteDistance / ev.RadiiPerKm;
  EXPECT_NEAR(ev.SiteSeparation, ev.SiteDistance * 8.794f / 1.5f, 1e-5);
  c.site = true;
  c.km = std::to_string(km * 1.01);
  c.distanceKm = true;
  EXPECT_EQ(ReadOne(path, 1, ev, c).outcome, ReadOutcome::Accepted);
  c.km = std::to_string(km * 0.99);
  EXPECT_EQ(ReadOne(path, 1, ev, c).failedTest, 11);
  c.distanceKm = false;
  c.apparentDistance = true;
  c.arcsec = std::to_string(ev.SiteSeparation * 0.99);
  EXPECT_EQ(ReadOne(path, 1, ev, c).failedTest, 12);
}

// The selection window's site east of 180 is the same site west: 210 gives what -150 gives.
TEST(ReadEvent, ASiteEastOf180IsTheSameSiteWest) {
  TempProgramFolder folder;
  const std::string path = WriteEvents(folder, "e.dat", {PlainAsteroidEvent()});
  SelectionCriteria east, west;
  east.site = west.site = true;
  east.longitude = "210";
  west.longitude = "-150";
  east.latitude = west.latitude = "21.3";
  CurrentEvent a, b;
  const ReadEventResult ra = ReadOne(path, 1, a, east), rb = ReadOne(path, 1, b, west);
  EXPECT_EQ(ra.outcome, rb.outcome);
  EXPECT_EQ(ra.failedTest, rb.failedTest);
  EXPECT_EQ(a.SiteDistance, b.SiteDistance);
  EXPECT_EQ(a.SiteClosestTime, b.SiteClosestTime);
  EXPECT_EQ(a.SiteZeta, b.SiteZeta);
  EXPECT_EQ(a.SunZeta, b.SunZeta);
}

TEST(ReadEvent, RepeatOfTheLastAcceptedEvent) {
  TempProgramFolder folder;
  EventRecord a = PlainAsteroidEvent(), b = PlainAsteroidEvent();
  b.maxDuration = 1.0;  // rejected by the duration test below
  // Records 1-2 identical; 3 the same event again but rejected; 4 the same once more.
  const std::string path = WriteEvents(folder, "e.dat", {a, a, b, a});
  EventFile file;
  OpenElementFileRequest req;
  req.fileName = path;
  ASSERT_TRUE(OpenElementFile(file, req).opened);
  CurrentEvent ev;
  SelectionCriteria c;
  EXPECT_EQ(ReadEvent(file, 1, c, {}, ev).outcome, ReadOutcome::Accepted);
  auto second = ReadEvent(file, 2, c, {}, ev);
  EXPECT_EQ(second.failedTest, 6);
  // After reopening both remembered texts are empty: the first record passes again.
  ASSERT_TRUE(OpenElementFile(file, req).opened);
  c.duration = true;
  c.durationText = "2";
  EXPECT_EQ(ReadEvent(file, 3, c, {}, ev).failedTest, 2);
  EXPECT_EQ(ReadEvent(file, 4, c, {}, ev).outcome, ReadOutcome::Accepted);
  EXPECT_EQ(ReadEvent(file, 2, c, {}, ev).failedTest, 6);
}

TEST(ReadEvent, DamagedRecordsAreReportedByRecordAndFieldAndTheNextIsRead) {
  // Each damaged record lies between two good ones: it is reported by its number and the
  // field, nothing of it is taken, and the reading goes on. A sub-star longitude of 1e20,
  // or one that becomes infinite as a single-precision number, would otherwise be folded
  // for ever by the plot.
  struct {
    size_t offset;
    const char* text;
    const char* field;
    const char* fault;
  } cases[] = {
      {205, " 0.1x0000", "X0", "not a number"},
      {161, "     1e20", "sub-star longitude", "out of range"},
      {161, "     1e97", "sub-star longitude", "out of range"},
      {161, "     1e11", "sub-star longitude", "out of range"},
      {178, "    -1e30", "sub-solar longitude", "out of range"},
      {197, "   9e999", "T0", "out of range"},
      {52, "  -6.8e10", "star magnitude", "out of range"},
      {113, "9e99", "object magnitude", "out of range"},
      {170, "  1.0e38", "declination", "out of range"},
  };
  for (const auto& c : cases) {
    TempProgramFolder folder;
    EventRecord before = PlainAsteroidEvent(), damaged = PlainAsteroidEvent(), after = PlainAsteroidEvent();
    damaged.starID = "HIP 5";
    after.starID = "HIP 7";
    std::string bad = EncodeEventRecord(damaged);
    bad.replace(c.offset, std::strlen(c.text), c.text);
    const std::string path =
        folder.Write("e.dat", EncodeEventRecord(before) + bad + EncodeEventRecord(after)).string();
    EventFile file;
    ASSERT_TRUE(OpenEvents(file, path));
    CurrentEvent ev;
    ASSERT_EQ(ReadEvent(file, 1, {}, {}, ev).outcome, ReadOutcome::Accepted);
    const ReadEventResult r = ReadEvent(file, 2, {}, {}, ev);
    EXPECT_EQ(r.outcome, ReadOutcome::Unreadable) << c.text;
    EXPECT_NE(r.message.find("Record 2 of the event file"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(std::string("the ") + c.field + " field"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(c.fault), std::string::npos) << r.message;
    // Nothing of the damaged record was taken.
    EXPECT_EQ(ev.StarID, "TYC 1234-00567-1") << c.text;
    EXPECT_LT(std::fabs(ev.SubStarLongitude), 360.0f);
    EXPECT_EQ(ReadEvent(file, 3, {}, {}, ev).outcome, ReadOutcome::Accepted) << c.text;
    EXPECT_EQ(ev.StarID, "HIP 7");
  }
}

// An asteroid's line 8 without elements (blank, or its equinox alone: an old record of
// eight lines as the converter writes it) reads as an asteroid without elements, in a file
// of whole records or one a text editor saved; a line 8 cut inside its elements is named,
// and the records around it read.
TEST(ReadEvent, AnAsteroidWithoutElementsReadsAndACutElementsLineIsNamed) {
  TempProgramFolder folder;
  EventRecord before = PlainAsteroidEvent(), emptied = PlainAsteroidEvent(), after = PlainAsteroidEvent();
  emptied.starID = "HIP 5";
  after.starID = "HIP 7";
  const std::string good = EncodeEventRecord(before);
  std::string blank = EncodeEventRecord(emptied), equinoxOnly = blank, cut = blank;
  blank.replace(261, 104, std::string(104, ' '));
  equinoxOnly.replace(269, 96, std::string(96, ' '));
  cut.replace(261 + 50, 54, std::string(54, ' '));  // cut inside the node
  const std::string last = EncodeEventRecord(after);
  struct {
    const char* what;
    std::string text;
    const char* told;
  } cases[] = {
      {"whole records, line 8 blank", good + blank + last, nullptr},
      {"whole records, the equinox alone", good + equinoxOnly + last, nullptr},
      {"LF and trimmed, line 8 empty", OtherLineEnds(good + blank + last, "\n", true, false), nullptr},
      {"LF and trimmed, the equinox alone", OtherLineEnds(good + equinoxOnly + last, "\n", true, false), nullptr},
      // The blank lines 8 and 9 of the last record removed, as a text editor may.
      {"LF and trimmed, the last record without its lines 8 and 9",
       TrimRight(OtherLineEnds(good + last + blank, "\n", true, false)), nullptr},
      {"LF and trimmed, line 8 cut", OtherLineEnds(good + cut + last, "\n", true, false),
       "its line 8 ends after 50 of its 104 characters, where a field is cut or missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPrompts prompts;
    EventFile file;
    ASSERT_TRUE(OpenEvents(file, folder.Write("asteroid/PRDEVENT.E8", c.text).string()));
    ASSERT_EQ(file.NumberOfEvents, 3);
    CurrentEvent ev;
    EXPECT_EQ(ReadEvent(file, 1, {}, {}, ev).outcome, ReadOutcome::Accepted);
    EXPECT_TRUE(ev.HasElements);
    // The record without elements: 2, or 3 where it stands last.
    const int64_t without = file.Record(3).find("HIP 5") != std::string_view::npos ? 3 : 2;
    const ReadEventResult r = ReadEvent(file, without, {}, {}, ev);
    if (c.told) {
      EXPECT_EQ(r.outcome, ReadOutcome::Unreadable);
      EXPECT_NE(r.message.find("Record 2 of the event file"), std::string::npos) << r.message;
      EXPECT_NE(r.message.find(c.told), std::string::npos) << r.message;
    } else {
      EXPECT_EQ(r.outcome, ReadOutcome::Accepted) << r.message;
      EXPECT_EQ(ev.StarID, "HIP 5");
      EXPECT_FALSE(ev.HasElements);
      // The trans-Neptunian test passes it over as an object without elements.
      SelectionCriteria tno;
      tno.transNeptunian = true;
      file.LastObjectLabel.clear();
      EXPECT_EQ(ReadEvent(file, without, tno, {}, ev).failedTest, 5);
    }
    EXPECT_EQ(ReadEvent(file, 5 - without, {}, {}, ev).outcome, ReadOutcome::Accepted);
    EXPECT_EQ(ev.StarID, "HIP 7");
  }
}

// Ephemerides that record what they are asked.
struct FakeEphemerides : EventEphemerides {
  mutable std::vector<double> jds;
  bool PlanetPlace(double jd, float, double& ra, double& dec) const override {
    jds.push_back(jd);
    ra = 1;
    dec = 0.5;
    return true;
  }
  bool MoonOffset(double, int, int moon, float& dra, float& ddec) const override {
    dra = 0.001f * moon;
    ddec = 0;
    return true;
  }
  mutable std::vector<RecordElements> elements;
  bool AsteroidTrack(const RecordElements& el, const double* jd, int count, double* ra, double* dec) const override {
    elements.push_back(el);
    for (int i = 0; i < count; ++i) {
      jds.push_back(jd[i]);
      ra[i] = 2;
      dec[i] = -0.1;
    }
    return true;
  }
};

TEST(ReadEvent, TrackOfTheEventAndNoneForAnObjectWithoutElements) {
  TempProgramFolder folder;
  EventRecord withElements = PlainAsteroidEvent();
  // An orbit the element file gives by its perihelion distance alone: no semi-major axis.
  EventRecord without = PlainAsteroidEvent();
  without.starID = "HIP 99";
  without.semiMajorAxis.clear();
  EventRecord moon = PlainAsteroidEvent();
  Europa(moon);
  moon.starID = "HIP 100";
  const std::string path = WriteEvents(folder, "e.dat", {withElements, without, moon});
  EventFile file;
  OpenElementFileRequest req;
  req.fileName = path;
  ASSERT_TRUE(OpenElementFile(file, req).opened);
  FakeEphemerides eph;
  ReadEventOptions o;
  o.ephemerides = &eph;
  CurrentEvent ev;
  ASSERT_EQ(ReadEvent(file, 1, {}, o, ev).outcome, ReadOutcome::Accepted);
  EXPECT_TRUE(ev.HasElements);
  EXPECT_TRUE(ev.HasTrack);
  EXPECT_FALSE(ev.PlotSatellitesEnabled);
  ASSERT_EQ(eph.jds.size(), 12u);
  // Days -9 .. +2 around the event (2024 Mar 5.0), with the record's elements of 2024 Mar
  // 1.0 (JD 2460370.5) and their changes over 10 days.
  EXPECT_DOUBLE_EQ(eph.jds.front(), 2460374.5 - 9);
  EXPECT_DOUBLE_EQ(eph.jds.back(), 2460374.5 + 2);
  ASSERT_EQ(eph.elements.size(), 1u);
  EXPECT_DOUBLE_EQ(eph.elements[0].epochJD, 2460370.5);
  EXPECT_NEAR(eph.elements[0].M, 123.45678 * kD2R, 1e-12);
  EXPECT_NEAR(eph.elements[0].dM, 2.1408732 * kD2R, 1e-12);
  EXPECT_DOUBLE_EQ(ev.TrackRA[0], 2);
  EXPECT_DOUBLE_EQ(ev.TrackRA[12], 0);  // element 12 is never written

  // The next object carries no elements: it must not show the previous one's.
  ASSERT_EQ(ReadEvent(file, 2, {}, o, ev).outcome, ReadOutcome::Accepted);
  EXPECT_FALSE(ev.HasElements);
  EXPECT_EQ(ev.ElemMA, 0);
  EXPECT_FALSE(ev.HasTrack);
  EXPECT_EQ(ev.TrackRA[0], 0);
  EXPECT_TRUE(ev.PlotSatellitesEnabled);

  // A planet's moon: the planet's places plus the moon's offsets.
  eph.jds.clear();
  ASSERT_EQ(ReadEvent(file, 3, {}, o, ev).outcome, ReadOutcome::Accepted);
  EXPECT_TRUE(ev.IsPlanetMoon);
  EXPECT_EQ(ev.PlanetDigit, 5);
  EXPECT_TRUE(ev.HasTrack);
  EXPECT_NEAR(ev.TrackRA[3], 1.002, 1e-9);

  // Summary-only: no elements, no track, no error boxes, no chart.
  ReadEventOptions summary;
  summary.summaryOnly = true;
  ASSERT_TRUE(OpenElementFile(file, req).opened);
  const auto r = ReadEvent(file, 1, {}, summary, ev);
  EXPECT_EQ(r.outcome, ReadOutcome::Accepted);
  EXPECT_FALSE(ev.HasElements);
  EXPECT_FALSE(ev.HasTrack);
  EXPECT_FALSE(r.errorFieldsSet);
  EXPECT_FALSE(r.starChartSet);
}

TEST(ReadEvent, PlanetDataOfAPlanetRecord) {
  TempProgramFolder folder;
  EventRecord r = PlainAsteroidEvent();
  Jupiter(r);
  r.brightLimbPA = 123.4;
  r.phaseValue = 170.6;
  r.earthLatitude = -3.2;
  r.polePA = 339.9;
  const std::string path = WriteEvents(folder, "e.dat", {r});
  CurrentEvent ev;
  ASSERT_EQ(ReadOne(path, 1, ev).outcome, ReadOutcome::Accepted);
  EXPECT_TRUE(ev.IsPlanet);
  EXPECT_FLOAT_EQ(ev.BrightLimbPA, 123.4f);
  EXPECT_NEAR(ev.PlanetPhase, 9.4, 1e-4);
  EXPECT_FLOAT_EQ(ev.SubEarthLatitude, -3.2f);
  EXPECT_FLOAT_EQ(ev.PolePA, 339.9f);
  EXPECT_EQ(ev.ObjectDiameter, 142984);
}

}  // namespace
}  // namespace tarven
