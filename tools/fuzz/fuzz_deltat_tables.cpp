// The Delta T tables DeltaT.dat and DeltaTA.dat (two files separated by the marker):
// read by the Delta T editor and by every Delta T the program takes.
#include <cstdint>

#include "components/deltat.h"
#include "components/deltat_tables.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = fuzz::Parts(data, size, 2);
  fuzz::FreshProgramFolder();
  fuzz::WriteProgramFile(kDeltaTFileRead, parts[0]);
  if (parts.size() > 1) fuzz::WriteProgramFile(kDeltaTAFileRead, parts[1]);

  // The editor's lists and checks.
  std::vector<std::string> years;
  if (const auto table = ReadDeltaTFile()) {
    for (const DeltaTEntry& e : *table) {
      const std::string line = DeltaTLine(e.year, TableNumberText(e.deltaT));
      (void)SplitDeltaTLine(line);
      (void)TableYear(e.year);
      years.push_back(e.year);
    }
    (void)TableYearProblems(years, kDeltaTFileRead);
  }
  years.clear();
  if (const auto table = ReadDeltaTAFile()) {
    for (const DeltaTAEntry& e : *table) {
      const std::string line = DeltaTALine(e.year, TableNumberText(e.taiMinusUtc), DUT1Text(e.dUT1));
      (void)SplitDeltaTALine(line);
      (void)IsLeapSecondYear(e.year);
      years.push_back(e.year);
    }
    (void)TableYearProblems(years, kDeltaTAFileRead);
  }
  // The readers' checks of the whole files, and what Save writes back.
  (void)DeltaTTextFault(parts[0], "DeltaT.dat");
  if (parts.size() > 1) (void)DeltaTATextFault(parts[1], "DeltaTA.dat");
  (void)DeltaTTablesFault();
  // Delta T from the tables, across and beyond them.
  for (int year : {-3000, 1000, 1900, 1962, 1972, 1999, 2020, 2025, 2026, 2100, 3000})
    for (int month : {1, 7, 12}) (void)DeltaTSeconds(year, month, 15);
  return 0;
}
