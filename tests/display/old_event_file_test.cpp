// The converter of event files of the older layout: the reconstructed old sample file
// converts back to the sample event file byte for byte, the rules for single lines, and
// the files it must refuse without changing anything.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include "common/files.h"
#include "common/text.h"
#include "display/event_reader.h"
#include "display/old_event_file.h"
#include "event_builders.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

using namespace tarven;
using tarven::testing::OpenEvents;
using tarven::testing::TempProgramFolder;
using tarven::testing::SampleData;
using tarven::testing::TestData;

TEST(OldEventFile, TheReconstructedOldSampleConvertsBackToTheSampleFile) {
  TempProgramFolder folder;
  const std::string old = ReadFile(TestData("display/PRDEVENT.OLD")).value();
  const std::string sample = ReadFile(TestData("display/PRDEVENT.SAMPLE")).value();
  const fs::path path = folder.Write("asteroid/PRDEVENT.OLD", old);
  EXPECT_EQ(InspectEventFileLayout(path), EventFileLayout::Other);
  const OldEventConversion r = ConvertOldEventFile(path);
  ASSERT_TRUE(r.converted) << r.message;
  EXPECT_EQ(r.records, 36);
  EXPECT_EQ(folder.Read("asteroid/PRDEVENT.OLD"), sample);
  EXPECT_EQ(folder.Read("asteroid/PRDEVENT.OLDA"), old);  // the backup keeps the old file
  EXPECT_EQ(InspectEventFileLayout(path), EventFileLayout::Current);
  // The display reads it, record for record, as the sample file.
  EventFile converted, original;
  ASSERT_TRUE(OpenEvents(converted, path.string()));
  ASSERT_TRUE(OpenEvents(original, TestData("display/PRDEVENT.SAMPLE").string()));
  ASSERT_EQ(converted.NumberOfEvents, original.NumberOfEvents);
  for (int64_t n = 1; n <= converted.NumberOfEvents; ++n) {
    CurrentEvent x, y;
    ASSERT_EQ(ReadEvent(converted, n, {}, {}, x).outcome, ReadOutcome::Accepted);
    ASSERT_EQ(ReadEvent(original, n, {}, {}, y).outcome, ReadOutcome::Accepted);
    EXPECT_EQ(x.ObjectLabel, y.ObjectLabel);
    EXPECT_EQ(x.StarID, y.StarID);
    EXPECT_EQ(x.T0, y.T0);
    EXPECT_EQ(x.X0, y.X0);
    EXPECT_EQ(x.ElemMA, y.ElemMA);
  }
  // A second conversion stops at the backup, which stays as it was.
  const OldEventConversion again = ConvertOldEventFile(path);
  EXPECT_FALSE(again.converted);
  EXPECT_EQ(folder.Read("asteroid/PRDEVENT.OLDA"), old);
  // The old file as a text editor saved it, with a byte-order mark and LF.
  std::string edited(kByteOrderMark);
  for (const std::string& line : SplitLines(old)) edited += line + "\n";
  const fs::path other = folder.Write("asteroid/PRDEVENT.ED", edited);
  ASSERT_TRUE(ConvertOldEventFile(other).converted);
  EXPECT_EQ(folder.Read("asteroid/PRDEVENT.ED"), sample);
}

// The sample event file with its CR LF turned into LF (and the last line without its end,
// or the blanks at the ends of its lines removed) is the current layout: it converts back
// to the sample byte for byte, and the display reads it as it is.
TEST(OldEventFile, TheCurrentLayoutWithLFConvertsBackToTheSample) {
  TempProgramFolder folder;
  const std::string sample = ReadFile(SampleData("asteroid/prdevent.sample")).value();
  std::string lf, trimmed;
  for (const std::string& line : SplitLines(sample)) {
    lf += line + "\n";
    trimmed += TrimRight(line) + "\n";
  }
  lf.pop_back();
  for (const std::string& text : {lf, trimmed, std::string(kByteOrderMark) + lf}) {
    const fs::path path = folder.Write("asteroid/PRDEVENT.LF", text);
    fs::remove(ConversionBackupName(path));
    EXPECT_EQ(InspectEventFileLayout(path), EventFileLayout::OtherLineEnds);
    const OldEventConversion r = ConvertOldEventFile(path);
    ASSERT_TRUE(r.converted) << r.message;
    EXPECT_EQ(r.records, 36);
    EXPECT_EQ(folder.Read("asteroid/PRDEVENT.LF"), sample);
    EXPECT_EQ(folder.Read("asteroid/PRDEVENT.LFA"), text);
  }
}

// An old record of eight lines (its line 8 empty: an asteroid without elements) converts
// into a record with blank lines 8 and 9, which the display reads as an asteroid without
// elements, with the file's other records; as a text editor saves the converted file too.
TEST(OldEventFile, AnOldRecordWithoutElementsConvertsAndReads) {
  TempProgramFolder folder;
  const std::string old = ReadFile(TestData("display/PRDEVENT.OLD")).value();
  const std::vector<std::string> lines = SplitLines(old);
  std::string eight;  // record 1 of eight lines, the others as they were
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == 8) continue;
    eight += (i == 7 ? std::string() : lines[i]) + "\r\n";
  }
  const fs::path path = folder.Write("asteroid/PRDEVENT.OLD", eight);
  const OldEventConversion r = ConvertOldEventFile(path);
  ASSERT_TRUE(r.converted) << r.message;
  EXPECT_EQ(r.records, 36);
  const std::string converted = folder.Read("asteroid/PRDEVENT.OLD");
  EXPECT_EQ(converted.substr(261, 179), std::string(104, ' ') + "\r\n" + std::string(71, ' ') + "\r\n");
  std::string edited;  // LF, blanks removed from the ends of the lines
  for (const std::string& line : SplitLines(converted)) edited += TrimRight(line) + "\n";
  for (const std::string& text : {converted, edited}) {
    EventFile file;
    ASSERT_TRUE(OpenEvents(file, folder.Write("asteroid/PRDEVENT.CNV", text).string()));
    ASSERT_EQ(file.NumberOfEvents, 36);
    for (int64_t n = 1; n <= 36; ++n) {
      CurrentEvent ev;
      const ReadEventResult read = ReadEvent(file, n, {}, {}, ev);
      ASSERT_EQ(read.outcome, ReadOutcome::Accepted) << n << ": " << read.message;
      EXPECT_EQ(ev.HasElements, n != 1) << n;
    }
  }
}

// A conversion whose records would not read is refused, naming them, and changes nothing:
// never "converted" with records the display then cannot use.
TEST(OldEventFile, RecordsThatWouldNotReadStopTheConversion) {
  TempProgramFolder folder;
  const std::string old = ReadFile(TestData("display/PRDEVENT.OLD")).value();
  // An old file's star lines shifted by one character: its places land in other columns.
  std::string shifted;
  size_t n = 0;
  for (const std::string& line : SplitLines(old)) shifted += (++n % 9 == 4 ? " " + line : line) + "\r\n";
  const fs::path path = folder.Write("asteroid/PRDEVENT.OLD", shifted);
  const OldEventConversion r = ConvertOldEventFile(path);
  EXPECT_FALSE(r.converted);
  EXPECT_NE(r.message.find("records would not read in the current format."), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("\nRecord 1: "), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("The file is left as it was."), std::string::npos) << r.message;
  EXPECT_EQ(folder.Read("asteroid/PRDEVENT.OLD"), shifted);
  EXPECT_FALSE(fs::exists(ConversionBackupName(path)));
}

TEST(OldEventFile, LineRules) {
  struct {
    const char* what;
    bool star;
    std::string in, out;
  } cases[] = {
      {"a three-digit number moves to end in column 6", false, "123 Brunhild", "   123 Brunhild       "},
      {"a six-digit number stays", false, "134340 Pluto", "134340 Pluto          "},
      {"a number with its blank at column 7 or later stays", false, "1234567 Xx", "1234567 Xx            "},
      {"a name without a number", false, "  Ceti  ", "       Ceti           "},
      {"a number 0 is no number", false, "0 Nobody", "       0 Nobody       "},
      {"a long name is cut to 15", false, "Abcdefghijklmnopq", "       Abcdefghijklmno"},
      {"a star line of 43 characters", true, "HIP  12345" + std::string(33, 'x'),
       std::string(33, 'x') + "HIP  12345" + std::string(16, ' ')},
      {"a star line of 70 characters drops its first ten and its last", true,
       "0123456789" + std::string(59, 's') + "z", std::string(59, 's')},
      {"60 characters with blanks in 44-53 take the first ten there", true,
       "ABCDEFGHIJ" + std::string(33, 'm') + std::string(10, ' ') + "1234567",
       std::string(33, 'm') + "ABCDEFGHIJ" + "1234567" + std::string(9, ' ')},
      {"60 characters with something in 44-53 drop the first ten", true,
       "ABCDEFGHIJ" + std::string(33, 'm') + "TYC 1-2-1 " + "1234567",
       std::string(33, 'm') + "TYC 1-2-1 " + "1234567" + std::string(9, ' ')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.star ? ConvertOldStarLine(c.in) : ConvertOldObjectLine(c.in), c.out);
  }
}

namespace {
// One old record: lines of the given lengths (line 8 empty: no line 9).
std::string OldRecord(bool withElements, size_t line6 = 20, size_t line7 = 40) {
  std::string r = " 2024 Mar 05xx\r\n";
  r += "123 Brunhild\r\n";
  r += " 3h 25.4m UT\r\n";
  r += "HIP  12345" + std::string("     11.0") + " 6 30 00.000" + " 20 00 00.00" + "\r\n";  // 43 characters
  r += std::string(46, '5') + "\r\n";
  r += std::string(line6, '6') + "\r\n";
  r += std::string(line7, '7') + "\r\n";
  if (withElements) r += "J2000   123.45678\r\nRATE 2.1\r\n";
  else r += "\r\n";
  return r;
}
}  // namespace

TEST(OldEventFile, RecordsOfEightAndNineLines) {
  std::string out, problem;
  int64_t n = 0;
  ASSERT_TRUE(ConvertOldEventText(OldRecord(false) + OldRecord(true) + "\r\n\r\n", out, n, problem)) << problem;
  EXPECT_EQ(n, 2);
  // A last record of eight lines keeps its empty line 8, with or without blank lines after it.
  for (const std::string tail : {"", "\r\n", "\r\n  \r\n"}) {
    std::string last;
    ASSERT_TRUE(ConvertOldEventText(OldRecord(true) + OldRecord(false) + tail, last, n, problem)) << problem;
    EXPECT_EQ(n, 2);
    EXPECT_EQ(last.substr(440), out.substr(0, 440));
  }
  ASSERT_EQ(out.size(), 880u);
  EXPECT_EQ(out.substr(367, 73), std::string(71, ' ') + "\r\n");  // no old line 9: all blanks
  EXPECT_EQ(out.substr(440 + 367, 10), "RATE 2.1  ");
  EXPECT_EQ(out.substr(14, 22), "   123 Brunhild       ");
  EXPECT_EQ(out.substr(161, 34), std::string(20, '6') + std::string(14, ' '));
  EXPECT_EQ(out.substr(52 + 33, 10), "HIP  12345");
}

TEST(OldEventFile, FilesThatAreRefusedStayAsTheyWere) {
  TempProgramFolder folder;
  std::string out, problem;
  struct {
    const char* what;
    std::string contents;
    const char* message;
  } cases[] = {
      {"an empty file", "", "empty"},
      {"a file in the current layout", ReadFile(TestData("display/PRDEVENT.SAMPLE")).value(), "already in the current format"},
      {"a file that ends inside a record", OldRecord(true) + " 2024 Mar 06\r\n123 Brunhild\r\n", "ends inside record 2"},
      {"a line 5 of the wrong length", OldRecord(true) + " 2024 Mar 06\r\n1 A\r\n 3h 25.4m UT\r\nHIP  1 11.0\r\n55\r\n" +
                                            std::string(20, '6') + "\r\n" + std::string(20, '7') + "\r\n\r\n",
       "Record 2 cannot be converted: its line 5"},
      {"a line 7 that is too long", OldRecord(true, 20, 70), "line 7"},
      {"nothing but blank lines", "\r\n\r\n  \r\n", "no events"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = folder.Write("asteroid/PRDEVENT.X", c.contents);
    const OldEventConversion r = ConvertOldEventFile(path);
    EXPECT_FALSE(r.converted);
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    EXPECT_EQ(folder.Read("asteroid/PRDEVENT.X"), c.contents);
    EXPECT_FALSE(fs::exists(ConversionBackupName(path)));
  }
  // A file of whole 440-byte records that is not in the current layout is told apart, so
  // the window can ask before converting it.
  std::string whole = OldRecord(true);
  whole += std::string(440 - whole.size() - 2, 'x') + "\r\n";
  ASSERT_EQ(whole.size(), 440u);
  EXPECT_EQ(InspectEventFileLayout(folder.Write("asteroid/W", whole)), EventFileLayout::WholeRecords);
  EXPECT_EQ(InspectEventFileLayout(folder.path() / "asteroid/none"), EventFileLayout::Unreadable);
  EXPECT_EQ(ConversionBackupName("/a/PRDEVENT.dat").string(), "/a/PRDEVENT.datA");
}

namespace {

// Another program acting on the file while it is converted: what the file then holds
// (nullopt: it is gone), and the words the converter names the change with.
struct FileChange {
  const char* what;
  std::function<std::optional<std::string>(const fs::path&, const std::string&)> apply;
  const char* told;  // empty: the bytes stay the same, and the conversion goes on
};

// The old file's records, some of them: the file another program puts in its place.
std::string FirstRecordLines(const std::string& text, size_t lines) {
  std::string out;
  for (const std::string& line : SplitLines(text)) {
    if (lines-- == 0) break;
    out += line + "\r\n";
  }
  return out;
}

std::vector<FileChange> ChangesOfTheFile() {
  return {
      {"another file renamed over it",
       [](const fs::path& p, const std::string& before) -> std::optional<std::string> {
         const std::string other = FirstRecordLines(before, 9 * 10);
         fs::path o = p;
         o += ".new";
         EXPECT_TRUE(WriteFileAtomically(o, other));
         fs::rename(o, p);
         return other;
       },
       "another file was put in its place"},
      {"records appended to it",
       [](const fs::path& p, const std::string& before) -> std::optional<std::string> {
         const std::string more = FirstRecordLines(before, 9 * 3);
         EXPECT_TRUE(AppendToFile(p, more));
         return before + more;
       },
       "bytes were added at its end"},
      {"written in place, as long as it was",
       [](const fs::path& p, const std::string& before) -> std::optional<std::string> {
         std::string now = before;
         const size_t at = now.size() / 2;
         now[at] = now[at] == 'x' ? 'y' : 'x';
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(static_cast<std::streamoff>(at));
         f.put(now[at]);
         return now;
       },
       "it was written in place"},
      {"cut shorter",
       [](const fs::path& p, const std::string& before) -> std::optional<std::string> {
         fs::resize_file(p, before.size() / 3);
         return before.substr(0, before.size() / 3);
       },
       "it was cut shorter"},
      {"removed",
       [](const fs::path& p, const std::string&) -> std::optional<std::string> {
         fs::remove(p);
         return std::nullopt;
       },
       "it is no longer there"},
      {"the same bytes put in its place",
       [](const fs::path& p, const std::string& before) -> std::optional<std::string> {
         EXPECT_TRUE(WriteFileAtomically(p, before));
         return before;
       },
       ""},
      {"its times set anew",
       [](const fs::path& p, const std::string& before) -> std::optional<std::string> {
         fs::last_write_time(p, fs::last_write_time(p) + std::chrono::hours(1));
         fs::permissions(p, fs::perms::owner_read, fs::perm_options::remove);
         fs::permissions(p, fs::perms::owner_read, fs::perm_options::add);
         return before;
       },
       ""},
  };
}

// The names in a folder.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.insert(entry.path().filename().string());
  return out;
}

}  // namespace

// A file changed by another program at any step of its conversion (read, converted,
// backed up, about to be replaced) is never replaced by the conversion of what was read
// before: the conversion is refused naming the change, the file stays as the change left
// it, and what the conversion made (its back-up, its new file) is gone. A change that
// leaves the same bytes lets the conversion go on. Both ways of replacing the file: by
// exchanging the two names, and by a rename where a file system cannot exchange them.
TEST(OldEventFile, AFileChangedWhileItIsConvertedIsNeverLost) {
  TempProgramFolder folder;
  const std::string old = ReadFile(TestData("display/PRDEVENT.OLD")).value();
  const std::string sample = ReadFile(TestData("display/PRDEVENT.SAMPLE")).value();
  std::string lf;  // the current layout with LF: its conversion puts back CR LF
  for (const std::string& line : SplitLines(sample)) lf += line + "\n";
  const struct {
    const char* what;
    const std::string& text;
  } sources[] = {{"an old-layout file", old}, {"the current layout with LF", lf}};
  const ConversionStep steps[] = {ConversionStep::Read, ConversionStep::Converted, ConversionStep::BackedUp,
                                  ConversionStep::Replacing};
  const fs::path path = folder.path() / "asteroid" / "PRDEVENT.X";
  const fs::path backup = ConversionBackupName(path);
  for (const auto& source : sources)
    for (const ConversionStep step : steps)
      for (const FileChange& change : ChangesOfTheFile())
        for (const bool withoutExchange : {false, true}) {
          SCOPED_TRACE(std::string(source.what) + ", " + change.what + " after step " +
                       std::to_string(static_cast<int>(step)) + (withoutExchange ? ", renamed" : ", exchanged"));
          fs::remove_all(path.parent_path());
          folder.Write("asteroid/PRDEVENT.X", source.text);
          std::optional<std::string> now;
          ConversionWatch watch;
          watch.withoutExchange = withoutExchange;
          watch.afterStep = [&](ConversionStep at) {
            if (at == step) now = change.apply(path, source.text);
          };
          const OldEventConversion r = ConvertOldEventFile(path, watch);
          if (!*change.told) {
            ASSERT_TRUE(r.converted) << r.message;
            EXPECT_EQ(r.records, 36);
            EXPECT_EQ(folder.Read("asteroid/PRDEVENT.X"), sample);
            EXPECT_EQ(folder.Read("asteroid/PRDEVENT.XA"), source.text);
            EXPECT_EQ(NamesIn(path.parent_path()), (std::set<std::string>{"PRDEVENT.X", "PRDEVENT.XA"}));
            continue;
          }
          EXPECT_FALSE(r.converted);
          EXPECT_NE(r.message.find("The file " + path.string() + " changed while it was being converted: "),
                    std::string::npos)
              << r.message;
          EXPECT_NE(r.message.find(change.told), std::string::npos) << r.message;
          EXPECT_NE(r.message.find("Nothing was converted"), std::string::npos) << r.message;
          if (now) {
            const std::optional<std::string> held = ReadFile(path);
            EXPECT_TRUE(held == now) << "the file holds " << (held ? held->size() : 0) << " bytes, the change left "
                                     << now->size();
            EXPECT_EQ(NamesIn(path.parent_path()), std::set<std::string>{"PRDEVENT.X"});
          } else {
            EXPECT_TRUE(NamesIn(path.parent_path()).empty());
          }
          EXPECT_FALSE(fs::exists(backup));
        }
}

// A step that fails (a full disk, a back-up name taken or a back-up removed meanwhile, a
// replacement that cannot be made) stops the conversion: the file is left as it was, what
// the conversion wrote is removed, what another program made is kept, and the message
// says which step failed.
TEST(OldEventFile, AStepThatFailsLeavesTheFileAndRemovesWhatTheConversionMade) {
  TempProgramFolder folder;
  const std::string old = ReadFile(TestData("display/PRDEVENT.OLD")).value();
  const fs::path path = folder.path() / "asteroid" / "PRDEVENT.X";
  const fs::path backup = ConversionBackupName(path);
  const std::string theirs = "another program's file\r\n";
  // The converted file is longer than the old one: a limit between the two lets the
  // back-up be written and not the conversion.
  ASSERT_GT(ReadFile(TestData("display/PRDEVENT.SAMPLE"))->size(), old.size() + 10);
  auto removeTheTemporaryFile = [&] {
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
      if (IsInterruptedWrite(entry.path())) fs::remove(entry.path());
  };
  const struct {
    const char* what;
    ConversionStep step;
    std::function<void()> act;
    rlim_t fileSizeLimit;  // 0: none
    std::string told;
    std::set<std::string> left;  // the names in the folder afterwards
  } cases[] = {
      {"the back-up name taken by another program", ConversionStep::Converted,
       [&] { folder.Write("asteroid/PRDEVENT.XA", theirs); }, 0, "The conversion back-up file\n\n" + backup.string() +
       "  already exists", {"PRDEVENT.X", "PRDEVENT.XA"}},
      {"a full disk for the back-up", ConversionStep::Read, [] {}, old.size() / 2,
       "its back-up " + backup.string() + " could not be written (File too large).", {"PRDEVENT.X"}},
      {"a full disk for the conversion", ConversionStep::Read, [] {}, old.size() + 10,
       "its conversion could not be written (File too large).", {"PRDEVENT.X"}},
      {"the back-up removed", ConversionStep::BackedUp, [&] { fs::remove(backup); }, 0,
       "its back-up " + backup.string() + " was removed or changed while the file was converted.", {"PRDEVENT.X"}},
      {"another file put in the back-up's place", ConversionStep::BackedUp,
       [&] {
         folder.Write("asteroid/other", theirs);
         fs::rename(folder.path() / "asteroid/other", backup);
       },
       0, "was removed or changed while the file was converted.", {"PRDEVENT.X", "PRDEVENT.XA"}},
      {"the file that replaces it removed", ConversionStep::Replacing, removeTheTemporaryFile, 0,
       "it could not be replaced (No such file or directory).", {"PRDEVENT.X"}},
  };
  for (const auto& c : cases)
    for (const bool withoutExchange : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (withoutExchange ? ", renamed" : ", exchanged"));
      fs::remove_all(path.parent_path());
      folder.Write("asteroid/PRDEVENT.X", old);
      ConversionWatch watch;
      watch.withoutExchange = withoutExchange;
      watch.afterStep = [&](ConversionStep at) {
        if (at == c.step) c.act();
      };
      OldEventConversion r;
      {
        std::optional<tarven::testing::FileSizeLimit> limit;
        if (c.fileSizeLimit) limit.emplace(c.fileSizeLimit);
        r = ConvertOldEventFile(path, watch);
      }
      EXPECT_FALSE(r.converted);
      EXPECT_NE(r.message.find(c.told), std::string::npos) << r.message;
      EXPECT_EQ(r.message.find("could not be removed"), std::string::npos) << r.message;
      EXPECT_TRUE(folder.Read("asteroid/PRDEVENT.X") == old);
      EXPECT_EQ(NamesIn(path.parent_path()), c.left);
      if (c.left.count("PRDEVENT.XA")) {
        EXPECT_EQ(folder.Read("asteroid/PRDEVENT.XA"), theirs);
      }
    }
}

// A program that holds the file open (a search appending to it) and writes to it after
// the conversion writes into the back-up, which is the old file itself: nothing it writes
// goes into a file no name leads to.
TEST(OldEventFile, WhatIsWrittenToTheOldFileAfterTheConversionIsInTheBackUp) {
  TempProgramFolder folder;
  const std::string old = ReadFile(TestData("display/PRDEVENT.OLD")).value();
  const fs::path path = folder.Write("asteroid/PRDEVENT.X", old);
  const int held = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(held, 0);
  const OldEventConversion r = ConvertOldEventFile(path);
  ASSERT_TRUE(r.converted) << r.message;
  const std::string more = FirstRecordLines(old, 9);
  EXPECT_EQ(::write(held, more.data(), more.size()), static_cast<ssize_t>(more.size()));
  ::close(held);
  EXPECT_EQ(folder.Read("asteroid/PRDEVENT.X"), ReadFile(TestData("display/PRDEVENT.SAMPLE")).value());
  EXPECT_TRUE(folder.Read("asteroid/PRDEVENT.XA") == old + more);
  EXPECT_EQ(NamesIn(path.parent_path()), (std::set<std::string>{"PRDEVENT.X", "PRDEVENT.XA"}));
}
