#include "common/files.h"

#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/record_file.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::TempProgramFolder;

TEST(ProgramPaths, MatchEveryComponentWithoutRegardToCase) {
  TempProgramFolder folder;
  folder.Write("asteroid/Asteroid.dat", "x");
  folder.Write("StarCats/UCAC2 for Pluto.dat", "y");

  EXPECT_EQ(ResolvePath("\\asteroid\\asteroid.dat"), folder.path() / "asteroid" / "Asteroid.dat");
  EXPECT_EQ(ResolvePath("\\Asteroid\\ASTEROID.DAT"), folder.path() / "asteroid" / "Asteroid.dat");
  EXPECT_EQ(ResolvePath("/starcats/ucac2 for pluto.dat"), folder.path() / "StarCats" / "UCAC2 for Pluto.dat");
  EXPECT_TRUE(ProgramFileExists("\\ASTEROID\\asteroid.DAT"));
  EXPECT_FALSE(ProgramFileExists("\\asteroid\\UserAsteroid.dat"));
  // A folder is not a file.
  EXPECT_FALSE(ProgramFileExists("\\asteroid"));
}

TEST(ProgramPaths, NewFilesKeepTheNameAsWritten) {
  TempProgramFolder folder;
  folder.Write("asteroid/Asteroid.dat", "x");
  EXPECT_EQ(ResolvePath("\\Asteroid\\path.tmp"), folder.path() / "asteroid" / "path.tmp");
  EXPECT_EQ(ResolvePath("\\planets\\24600000.xyz"), folder.path() / "planets" / "24600000.xyz");
}

TEST(ProgramPaths, AreShownWithTheSeparatorsOfThisSystem) {
  TempProgramFolder folder;
  folder.Write("asteroid/Asteroid.dat", "x");
  const struct {
    const char* relative;
    const char* shown;
  } cases[] = {
      {"\\starcats\\Gsc Fields.dat", "starcats/Gsc Fields.dat"},  // missing: as written
      {"\\asteroid\\asteroid.dat", "asteroid/Asteroid.dat"},      // present: as it is named
      {"\\planets\\2460000.xyz", "planets/2460000.xyz"},
      {"/asteroid/path.tmp", "asteroid/path.tmp"},
      {"\\DeltaT.dat", "DeltaT.dat"},
      {"DeltaTA.dat", "DeltaTA.dat"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramPathName(c.relative), c.shown) << c.relative;
}

TEST(ProgramPaths, TarvenHomeNamesTheProgramFolder) {
  ::setenv("TARVEN_HOME", "/some/where", 1);
  EXPECT_EQ(DefaultProgramFolder("/opt/tarven/bin/tarven"), fs::path("/some/where"));
  ::unsetenv("TARVEN_HOME");
  EXPECT_EQ(DefaultProgramFolder("/opt/tarven/bin/tarven"), fs::path("/opt/tarven/bin"));
}

TEST(ReadTextFile, SkipsAByteOrderMarkThatReadFileKeeps) {
  TempProgramFolder folder;
  const auto path = folder.path() / "tarven.ini";
  ASSERT_TRUE(WriteFileAtomically(path, "\xEF\xBB\xBF[Colour]\r\nPlot=0\r\n"));
  EXPECT_EQ(ReadTextFile(path), "[Colour]\r\nPlot=0\r\n");
  EXPECT_EQ(ReadFile(path)->substr(0, 3), "\xEF\xBB\xBF");
  ASSERT_TRUE(WriteFileAtomically(path, "\xEF\xBB\xBF\xEF\xBB\xBF[Colour]\r\n"));
  EXPECT_EQ(ReadTextFile(path), "[Colour]\r\n");
  EXPECT_EQ(ReadTextFile(folder.path() / "missing.ini"), std::nullopt);
}

TEST(AtomicWrite, ReplacesTheFile) {
  TempProgramFolder folder;
  auto p = folder.Write("a.txt", "old contents");
  ASSERT_TRUE(WriteFileAtomically(p, "new"));
  EXPECT_EQ(folder.Read("a.txt"), "new");
  ASSERT_TRUE(WriteFileAtomically(folder.path() / "b.txt", "fresh"));
  EXPECT_EQ(folder.Read("b.txt"), "fresh");
  // No temporary files are left behind.
  int n = 0;
  for (auto& e : fs::directory_iterator(folder.path())) n += e.is_regular_file();
  EXPECT_EQ(n, 2);
}

TEST(AtomicWrite, AFailedWriteLeavesTheOldFileIntact) {
  TempProgramFolder folder;
  const std::string old = "the old settings\r\n";
  auto p = folder.Write("tarven.ini", old);

  // Make every write beyond 64 bytes fail (as a full disk would), even for root.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  bool ok = WriteFileAtomically(p, std::string(4096, 'x'), &error);
  setrlimit(RLIMIT_FSIZE, &saved);

  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("tarven.ini"), std::string::npos) << error;
  EXPECT_EQ(folder.Read("tarven.ini"), old);
  int n = 0;
  for (auto& e : fs::directory_iterator(folder.path())) n += e.is_regular_file();
  EXPECT_EQ(n, 1) << "a temporary file was left behind";
}

TEST(AtomicWrite, AWriteKilledHalfwayLeavesTheOldFileAndARecognisableTemporaryFile) {
  TempProgramFolder folder;
  const std::string old = "the old settings\r\n";
  const auto p = folder.Write("tarven.ini", old);
  // A child process is killed by the file size limit's signal in the middle of the write.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit small{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &small);
    WriteFileAtomically(p, std::string(100000, 'x'));
    _exit(0);  // not reached: the signal ends the process
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(folder.Read("tarven.ini"), old);
  std::vector<fs::path> left;
  for (auto& e : fs::directory_iterator(folder.path()))
    if (e.path().filename() != "tarven.ini") left.push_back(e.path());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(IsInterruptedWrite(left[0])) << left[0];
  EXPECT_EQ(RemoveInterruptedWrites(folder.path()), 1);
  EXPECT_FALSE(fs::exists(left[0]));
  EXPECT_EQ(folder.Read("tarven.ini"), old);
}

TEST(AtomicWrite, AMissingFolderIsReported) {
  TempProgramFolder folder;
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(folder.path() / "no" / "such" / "file.txt", "x", &error));
  EXPECT_FALSE(error.empty());
}

TEST(RecordFile, ReadsBeyondTheEndAsZerosAndSpansInOneCall) {
  TempProgramFolder folder;
  auto p = folder.Write("r.dat", std::string("AAAABBBBCC", 10));  // 2.5 records of 4
  RecordFile f;
  ASSERT_TRUE(f.Open(p, 4));
  EXPECT_EQ(f.RecordCount(), 2);
  EXPECT_FALSE(f.WholeRecords());
  EXPECT_EQ(f.ReadString(1), "AAAA");
  EXPECT_EQ(f.ReadString(3), std::string("CC\0\0", 4));
  EXPECT_EQ(f.ReadString(9), std::string(4, '\0'));
  EXPECT_EQ(f.ReadString(0), std::string(4, '\0'));
  std::string span(12, '?');
  ASSERT_TRUE(f.ReadSpan(0, 3, span.data()));
  EXPECT_EQ(span, std::string("\0\0\0\0AAAABBBB", 12));
}

// A file read in pieces while it stays open (a search's catalogue), copied over in place
// (cut and written anew, as a copy over it does) or changed in one byte: every read after
// that fails, and the file is told as changed, nothing of the other file given. A new file
// renamed over its path changes the open one's status (it loses its name): it is told as
// changed too, nothing read from either after that. Both while a write could still
// leave the file's state as it was (its last change within a file system's clock tick:
// each read is compared with the blocks as the watch began) and when the state tells every
// write.
TEST(RecordFile, AWatchedFileWrittenAnewIsToldNeverReadAsAnother) {
  testing::TempProgramFolder folder;
  const fs::path path = folder.path() / "records.dat";
  std::string opened;
  for (int i = 0; i < 3000; ++i) opened += "record " + std::to_string(100000 + i) + "\n";  // 14-byte records
  const std::string other(opened.size(), 'x');
  std::string oneByte = opened;
  oneByte[37000] = '#';
  const auto copyOver = [&](const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  };
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"other bytes of its length", [&] { copyOver(other); }},
      {"shorter", [&] { copyOver(opened.substr(0, 3000)); }},
      {"emptied", [&] { copyOver(""); }},
      {"one byte changed", [&] { copyOver(oneByte); }},
      {"a new file renamed over it", [&] { ASSERT_TRUE(WriteFileAtomically(path, other)); }},
  };
  for (const bool settled : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (settled ? ", the state telling every write" : ", within the tick"));
      ASSERT_TRUE(WriteFileAtomically(path, opened));
      RecordFile f;
      ASSERT_TRUE(f.Open(path, 14));
      // Settled: as if the file's last change lay long before; the change comes after the
      // clock's tick.
      ASSERT_TRUE(f.WatchForChanges(FileClockNow() + (settled ? 10 : 0)));
      std::string record(14, '\0');
      ASSERT_TRUE(f.Read(2, record.data()));
      EXPECT_EQ(record, "record 100001\n");
      if (settled) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      c.change();
      const bool asOpened = !settled && std::string(c.what) == "a new file renamed over it";
      std::string span(14 * 100, '\0');
      // Bytes 36,386 to 37,785: the file's as the watch began (the read that first sees the
      // change of a file whose bytes it compares with their checks), or nothing.
      const bool read = f.ReadSpan(2600, 100, span.data());
      EXPECT_EQ(span, read ? opened.substr(36386, 1400) : std::string(span.size(), '\0'));
      EXPECT_EQ(read, asOpened);
      EXPECT_TRUE(f.ChangedSinceWatched());
      EXPECT_FALSE(f.Read(1, record.data()));
      EXPECT_EQ(f.RecordCount(), 3000);  // as opened
    }
  }
}

TEST(RecordFile, WritesRecordsAndLittleEndianFields) {
  TempProgramFolder folder;
  RecordFile f;
  ASSERT_TRUE(f.Open(folder.path() / "w.dat", 6, RecordFile::Mode::ReadWrite));
  unsigned char rec[6];
  PutInt16LE(rec, -2);
  PutInt32LE(rec + 2, 123456789);
  ASSERT_TRUE(f.Write(2, rec));
  EXPECT_EQ(f.RecordCount(), 2);
  unsigned char back[6];
  f.Read(2, back);
  EXPECT_EQ(GetInt16LE(back), -2);
  EXPECT_EQ(GetInt32LE(back + 2), 123456789);
  EXPECT_EQ(folder.Read("w.dat").substr(6), std::string("\xFE\xFF\x15\xCD\x5B\x07", 6));
  f.Read(1, back);
  EXPECT_EQ(GetInt32LE(back + 2), 0);
  RecordFile missing;
  EXPECT_FALSE(missing.Open(folder.path() / "missing.dat", 6));
  EXPECT_NE(missing.error().find("missing.dat"), std::string::npos);
}

}  // namespace
}  // namespace tarven
