#include "common/files.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <thread>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

// A file read in pieces while it stays open (a search's catalogue) gives the bytes it held
// when it was opened, or the read fails and the file is told as changed, saying how, nothing
// of other bytes given: copied over in place with other bytes, cut, emptied, or changed in
// one byte. What leaves the bytes as they were changes nothing read: a new time or mode, a
// copy of the same bytes over it, a new file renamed over its path (the open file keeps its
// bytes). Both while a write could still leave the file's state as it was (its last change
// within a file system's clock tick) and once the state tells every write.
TEST(RecordFile, AWatchedFileIsJudgedByItsBytes) {
  testing::TempProgramFolder folder;
  std::string opened;
  for (int i = 0; i < 3000; ++i) opened += "record " + std::to_string(100000 + i) + "\n";  // 14-byte records
  const std::string other(opened.size(), 'x');
  std::string oneByte = opened;
  oneByte[37000] = '#';
  std::string outside = opened;
  outside[20000] = '#';  // a byte the reads below do not reach
  const auto copyOver = [](const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  };
  const auto setTime = [](const fs::path& path, long long seconds, long long nanoseconds) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  const struct {
    const char* what;
    std::function<void(const fs::path&)> change;
    const char* told;  // what the failed read tells; nullptr: every read gives the bytes as opened
  } cases[] = {
      {"other bytes of its length", [&](const fs::path& p) { copyOver(p, other); },
       "its bytes at byte 32768 (record 2341) are no longer those it held: it has been written in place"},
      {"shorter", [&](const fs::path& p) { copyOver(p, opened.substr(0, 3000)); },
       "it is 3000 bytes long now, shorter than the 42000 it had"},
      {"emptied", [&](const fs::path& p) { copyOver(p, ""); }, "it is 0 bytes long now, shorter than the 42000 it had"},
      {"one byte changed", [&](const fs::path& p) { copyOver(p, oneByte); },
       "its bytes at byte 36864 (record 2634) are no longer those it held: it has been written in place"},
      {"a byte the reads do not reach changed", [&](const fs::path& p) { copyOver(p, outside); }, nullptr},
      {"the same bytes copied over it", [&](const fs::path& p) { copyOver(p, opened); }, nullptr},
      {"a new file renamed over it", [&](const fs::path& p) { ASSERT_TRUE(WriteFileAtomically(p, other)); }, nullptr},
      {"its permissions changed", [&](const fs::path& p) { fs::permissions(p, fs::perms::owner_read); }, nullptr},
      {"a new time", [&](const fs::path& p) { setTime(p, 2000000000, 0); }, nullptr},
      {"its time set to itself", [&](const fs::path& p) {
         struct stat st {};
         ASSERT_EQ(::stat(p.c_str(), &st), 0);
         setTime(p, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
       }, nullptr},
  };
  // The files of the cases whose state tells every write are written first, and opened once
  // their last change lies behind the tick of the file system's clock.
  std::vector<fs::path> settledFiles;
  for (size_t i = 0; i < std::size(cases); ++i) {
    settledFiles.push_back(folder.path() / ("settled" + std::to_string(i) + ".dat"));
    copyOver(settledFiles.back(), opened);
  }
  const double written = FileClockNow();
  for (const bool settled : {false, true}) {
    if (settled)
      while (!ChangesShowAfter(StateOf(settledFiles.front()), FileClockNow()) && FileClockNow() < written + 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (size_t i = 0; i < std::size(cases); ++i) {
      const auto& c = cases[i];
      SCOPED_TRACE(std::string(c.what) + (settled ? ", the state telling every write" : ", within the tick"));
      const fs::path path = settled ? settledFiles[i] : folder.path() / ("tick" + std::to_string(i) + ".dat");
      if (!settled) copyOver(path, opened);
      RecordFile f;
      ASSERT_TRUE(f.Open(path, 14));
      ASSERT_TRUE(f.WatchForChanges());
      std::string record(14, '\0');
      ASSERT_TRUE(f.Read(2, record.data()));
      EXPECT_EQ(record, "record 100001\n");
      c.change(path);
      // Bytes 36,386 to 37,785: the file's as the watch began, or nothing.
      std::string span(14 * 100, '\0');
      const bool read = f.ReadSpan(2600, 100, span.data());
      EXPECT_EQ(span, read ? opened.substr(36386, 1400) : std::string(span.size(), '\0'));
      EXPECT_EQ(read, c.told == nullptr);
      EXPECT_EQ(f.ChangedSinceWatched(), c.told != nullptr);
      EXPECT_EQ(f.WatchedChange(), c.told ? c.told : "");
      EXPECT_EQ(f.Read(3, record.data()), c.told == nullptr);
      if (!c.told) {
        EXPECT_EQ(record, "record 100002\n");
      }
      EXPECT_EQ(f.RecordCount(), 3000);  // as opened
      fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    }
  }
}

// A copy of the same bytes over a watched file cuts it and writes it again: a read while
// the copy is at work waits for it and gives the bytes, as they are again once it is done.
TEST(RecordFile, AWatchedFileBeingCopiedOverWithItsOwnBytesIsReadAsItWas) {
  testing::TempProgramFolder folder;
  std::string opened;
  for (int i = 0; i < 30000; ++i) opened += "record " + std::to_string(100000 + i) + "\n";
  const fs::path path = folder.Write("records.dat", opened);
  RecordFile f;
  ASSERT_TRUE(f.Open(path, 14));
  ASSERT_TRUE(f.WatchForChanges());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);  // cut, as a copy begins
  out.flush();
  std::thread copy([&] {
    for (size_t at = 0; at < opened.size(); at += 42000) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      out.write(opened.data() + at, static_cast<std::streamsize>(std::min<size_t>(42000, opened.size() - at)));
      out.flush();
    }
  });
  std::string span(14 * 100, '\0');
  EXPECT_TRUE(f.ReadSpan(29000, 100, span.data()));
  copy.join();
  EXPECT_EQ(span, opened.substr(28999 * 14, 1400));
  EXPECT_FALSE(f.ChangedSinceWatched());
}

// A file several threads read at once (the DE405 file of a search's threads) whose reads
// fail: each read fails and names the file, and the reason kept is whole (the threads share
// it: the thread sanitizer's run of this test finds no race).
TEST(RecordFile, ReadsThatFailOnSeveralThreadsAtOnceKeepOneReason) {
  TempProgramFolder folder;
  const fs::path path = folder.Write("shared.dat", std::string(4096, 'r'));
  RecordFile f;
  ASSERT_TRUE(f.Open(path, 16));
  // The file's descriptor made a folder's, whose reads fail as a failing disk's do.
  int fd = -1;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(entry.path(), ec) == path) fd = std::stoi(entry.path().filename().string());
  }
  ASSERT_GE(fd, 0);
  const int folderFd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folderFd, 0);
  ASSERT_EQ(::dup2(folderFd, fd), fd);
  ::close(folderFd);
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      unsigned char record[16];
      for (int i = 0; i < 500; ++i)
        if (!f.Read(1 + i % 200, record)) ++failed;
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failed.load(), 2000);
  EXPECT_EQ(f.error().rfind("Cannot read " + path.string() + ": ", 0), 0u) << f.error();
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
