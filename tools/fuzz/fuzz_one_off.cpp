// The one-off star list SpecialForAsteroids.dat: read by its editor and picker, and the
// star of each line handed to a search.
#include <cstdint>

#include "elements/one_off.h"
#include "support.h"
#include "search/star_sources.h"

using namespace tarven;

// Runs stop after the 200th line so one input bounds the work. n counts from 1 and is passed as
// the line's number to OneOffLineProblem.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const fs::path path = fuzz::WriteProgramFile(kOneOffFile, fuzz::Text(data, size));
  const std::vector<std::string> lines = LoadOneOffList(path);
  (void)OneOffListProblem(path);
  size_t n = 0;
  for (const std::string& line : lines) {
    if (++n > 200) break;
    (void)OneOffLineProblem(line, path, n);
    OneOffBoxes boxes = DecodeOneOffLine(line);
    (void)OneOffBoxesProblem(boxes);
    // EncodeOneOffLine is reached only with boxes that ValidateOneOffBoxes accepts.
    if (ValidateOneOffBoxes(boxes)) (void)EncodeOneOffLine(boxes);
    const OneOffStar star = DecodeOneOffStar(line);
    (void)OneOffInsertPosition(lines, line);
    std::string error;
    // OneOffStarSource(star) is called with error, and the scan runs only when the result tests
    // true.
    if (auto source = OneOffStarSource(star)(error)) {
      // The window spans 0.01 either side of the decoded star's RA and Dec, and its callback
      // accepts every star.
      int64_t read = 0;
      (void)source->ScanWindow(DayWindow{star.RA - 0.01, star.RA + 0.01, star.Dec - 0.01, star.Dec + 0.01, 25},
                               [](const ScanStar&) { return true; }, read, error);
    }
  }
  return 0;
}
