// Reading and selecting every record of an event file of 40,000 events (the largest
// summary), as a summary run does: the whole file through the criteria, with the site
// quantities of every record and the site tests ticked. Then a file of 400,000 events
// (176 MB): opened and its first event read as the plot shows it, beside every event read
// as a summary reads them, each with the peak resident memory of the process while it
// ran (Linux: /proc/self/status after /proc/self/clear_refs). Last, files of 100,000 and
// 400,000 events read in order while a search appends to them, and while nothing does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>

#include "common/files.h"
#include "display/event_reader.h"
#include "search/event_record.h"
#include "support/temp_folder.h"

namespace {

using namespace tarven;

std::string MakeFile(int count) {
  std::string all;
  all.reserve(static_cast<size_t>(count) * kEventRecordLength);
  for (int i = 0; i < count; ++i) {
    EventRecord r;
    r.dateText = "2024 Mar " + std::string(i % 28 + 1 < 10 ? "0" : "") + std::to_string(i % 28 + 1);
    r.number = std::to_string(100000 + i % 900).substr(0, 6);
    r.name = "Object" + std::to_string(i % 997);
    r.utHour = i % 24;
    r.utMinutes = (i * 7) % 60;
    r.starMv = 9 + (i % 30) * 0.1;
    r.starRAHours = (i % 240) * 0.1;
    r.starDecDegrees = (i % 160) - 80;
    r.starID = "TYC " + std::to_string(i);
    r.objectMag = 12 + (i % 50) * 0.1;
    r.diameterField = std::to_string(10 + i % 300);
    r.maxDuration = 1 + (i % 100) * 0.2;
    r.distance = 1 + (i % 30) * 0.1;
    r.subStarLongitude = (i * 37) % 360;
    r.objectDec = r.starDecDegrees;
    r.subSolarLongitude = (i * 53) % 360;
    r.sunDec = (i % 47) - 23;
    r.T0 = r.utHour + r.utMinutes / 60;
    r.X0 = std::sin(i) * 0.8;
    r.Y0 = std::cos(i * 1.3) * 0.8;
    r.X1 = 0.3 + (i % 10) * 0.05;
    r.Y1 = -0.2 + (i % 7) * 0.05;
    r.semiMajorAxis = "  2.766619";
    r.meanAnomaly = " 123.45678";
    r.eccentricity = " 0.0786358";
    r.perihelionDistance = "  2.549064";
    all += EncodeEventRecord(r);
  }
  return all;
}

// Opens `path` and reads every record through `criteria` as `options` asks, as a run over
// the file does: the events accepted.
int64_t ReadEvery(benchmark::State& state, const std::string& path, const SelectionCriteria& criteria,
                  const ReadEventOptions& options) {
  EventFile file;
  OpenElementFileRequest req;
  req.fileName = path;
  if (!OpenElementFile(file, req).opened) state.SkipWithError("not opened");
  CurrentEvent ev;
  int64_t accepted = 0;
  for (int64_t n = 1; n <= file.NumberOfEvents; ++n)
    if (ReadEvent(file, n, criteria, options, ev).outcome == ReadOutcome::Accepted) ++accepted;
  CloseElementFile(file);
  return accepted;
}

void BM_ReadAndSelect40000(benchmark::State& state) {
  testing::TempProgramFolder folder;
  const std::string path = folder.Write("asteroid/PRDEVENT.big", MakeFile(40000)).string();
  SelectionCriteria c;
  c.site = true;
  c.longitude = "-71.5";
  c.latitude = "42.3";
  c.distanceKm = true;
  c.km = "500";
  c.magDrop = true;
  c.magDropText = "0.3";
  ReadEventOptions summary;
  summary.summaryOnly = true;
  int64_t accepted = 0;
  for (auto _ : state) accepted = ReadEvery(state, path, c, summary);
  state.counters["accepted"] = static_cast<double>(accepted);
  state.counters["records"] = 40000;
}
BENCHMARK(BM_ReadAndSelect40000)->Unit(benchmark::kMillisecond);

// Every record accepted, in the display's mode (elements decoded, error boxes, chart).
void BM_ReadAll40000(benchmark::State& state) {
  testing::TempProgramFolder folder;
  const std::string path = folder.Write("asteroid/PRDEVENT.big", MakeFile(40000)).string();
  int64_t accepted = 0;
  for (auto _ : state) accepted = ReadEvery(state, path, {}, {});
  state.counters["accepted"] = static_cast<double>(accepted);
}
BENCHMARK(BM_ReadAll40000)->Unit(benchmark::kMillisecond);

// The sample search's 36 events in turn, written to `path` a block at a time.
void WriteSampleEvents(const fs::path& path, int count) {
  const std::string sample = ReadFile(testing::TestData("display/PRDEVENT.SAMPLE")).value_or("");
  const int records = static_cast<int>(sample.size() / kEventRecordLength);
  std::string all;
  for (int i = 0; i < 36 * 100; ++i) all.append(sample, static_cast<size_t>(i % records) * kEventRecordLength, kEventRecordLength);
  std::ofstream out(path, std::ios::binary);
  for (int written = 0; written < count; written += 3600) {
    const int n = std::min(3600, count - written);
    out.write(all.data(), static_cast<std::streamsize>(n) * static_cast<std::streamsize>(kEventRecordLength));
  }
}

// The peak resident memory of the process is counted again from what it holds now.
void ResetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// The peak resident memory (VmHWM) and the resident memory now (VmRSS), MB.
double ResidentMB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size())) / 1024;
  return 0;
}

struct BigFile {
  testing::TempProgramFolder folder;
  std::string path;
  BigFile() {
    fs::create_directories(folder.path() / "asteroid");
    path = (folder.path() / "asteroid" / "PRDEVENT.400K").string();
    WriteSampleEvents(path, 400000);
  }
};

BigFile& TheBigFile() {
  static BigFile file;
  return file;
}

// Opening the file and reading its first event as the plot run does (elements, error
// boxes, chart; no track).
void BM_OpenToFirstEvent400000(benchmark::State& state) {
  const std::string& path = TheBigFile().path;
  double peak = 0, before = 0;
  for (auto _ : state) {
    before = ResidentMB("VmRSS:");
    ResetPeakResident();
    EventFile file;
    OpenElementFileRequest req;
    req.fileName = path;
    if (!OpenElementFile(file, req).opened) state.SkipWithError("not opened");
    CurrentEvent ev;
    if (ReadEvent(file, 1, {}, {}, ev).outcome != ReadOutcome::Accepted) state.SkipWithError("not read");
    benchmark::DoNotOptimize(ev.T0);
    peak = ResidentMB("VmHWM:");
    CloseElementFile(file);
  }
  state.counters["peak resident MB"] = peak;
  state.counters["resident before MB"] = before;
}
BENCHMARK(BM_OpenToFirstEvent400000)->Unit(benchmark::kMillisecond);

// Every event read as a summary reads them.
void BM_ReadEvery400000(benchmark::State& state) {
  const std::string& path = TheBigFile().path;
  double peak = 0, before = 0;
  int64_t accepted = 0;
  ReadEventOptions summary;
  summary.summaryOnly = true;
  for (auto _ : state) {
    before = ResidentMB("VmRSS:");
    ResetPeakResident();
    accepted = ReadEvery(state, path, {}, summary);
    peak = ResidentMB("VmHWM:");  // the peak, which closing the file leaves as it was
  }
  state.counters["accepted"] = static_cast<double>(accepted);
  state.counters["peak resident MB"] = peak;
  state.counters["resident before MB"] = before;
}
BENCHMARK(BM_ReadEvery400000)->Unit(benchmark::kMillisecond);

// Every event read in order as a summary reads them, while a search appends one record to the
// file for every 256 read (range(1) 256), or while nothing is written to it (0): the check
// of what was read before keeps in proportion to the records read.
void BM_ReadInOrderWhileAppended(benchmark::State& state) {
  const int64_t records = state.range(0), appendEvery = state.range(1);
  static testing::TempProgramFolder folder;
  const fs::path path = folder.path() / ("PRDEVENT." + std::to_string(records));
  if (!fs::exists(path)) WriteSampleEvents(path, static_cast<int>(records));
  const std::string appended = ReadFile(path).value_or("").substr(0, kEventRecordLength);
  ReadEventOptions summary;
  summary.summaryOnly = true;
  int64_t accepted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::resize_file(path, static_cast<uintmax_t>(records) * kEventRecordLength);
    std::ofstream search(path, std::ios::binary | std::ios::app);
    state.ResumeTiming();
    EventFile file;
    OpenElementFileRequest req;
    req.fileName = path.string();
    if (!OpenElementFile(file, req).opened) state.SkipWithError("not opened");
    CurrentEvent ev;
    accepted = 0;
    for (int64_t n = 1; n <= file.NumberOfEvents; ++n) {
      if (ReadEvent(file, n, {}, summary, ev).outcome == ReadOutcome::Accepted) ++accepted;
      if (appendEvery && n % appendEvery == 0) {
        search.write(appended.data(), static_cast<std::streamsize>(appended.size()));
        search.flush();
      }
    }
    CloseElementFile(file);
  }
  if (accepted != records) state.SkipWithError("a record was not read");
  state.counters["accepted"] = static_cast<double>(accepted);
}
BENCHMARK(BM_ReadInOrderWhileAppended)
    ->Args({100000, 0})
    ->Args({100000, 256})
    ->Args({400000, 0})
    ->Args({400000, 256})
    ->ArgNames({"records", "appendEvery"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
