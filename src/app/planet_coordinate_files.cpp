/*
 * Finds which planet block files exist and what Julian dates they span, from their file names
 * alone, and whether every block an integration between a date and today needs is present.
 * CheckXYZRange scans the planets folder, CheckXYZFilesExist maps dates to block numbers and asks
 * for each file, and PlanetBlockFileState adds the reader's validity test for one block.
 */
#include "app/planet_coordinate_files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

#include "common/files.h"
#include "common/text.h"
#include "components/astro_time.h"
#include "components/planet_coordinates.h"

namespace tarven {

namespace {
// A name of the form "???0000.xyz" whose first three characters are digits.
bool IsBlockFileName(const std::string& name) {
  if (name.size() != 11 || !EqualsNoCase(name.substr(3), "0000.xyz")) return false;
  return std::all_of(name.begin(), name.begin() + 3, [](unsigned char c) { return std::isdigit(c) != 0; });
}
}  // namespace

void CheckXYZRange(double& FirstDate, double& LastDate) {
  FirstDate = 4000000;
  LastDate = 0;
  const fs::path folder = ResolvePath("\\planets");
  std::error_code ec;
  // The error_code overloads end the scan without throwing when the folder is missing, which
  // leaves FirstDate at 4000000 and LastDate at 0.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsBlockFileName(name) || !it->is_regular_file(ec)) continue;
    // For "2450000.xyz", v is 2450000, so the block's first date is 2450000.5.
    const double v = Val(name.substr(0, 7));
    if (v < FirstDate) FirstDate = v + 0.5;
    if (v > LastDate) LastDate = v + 0.5;
  }
  LastDate += 10000;
}

bool CheckXYZFilesExist(double FirstDate, double todayJD) {
  const double first = std::min(FirstDate, todayJD), last = std::max(FirstDate, todayJD);
  // First 2450000 and last 2460000 give blocks floor(2449960 / 10000) = 244 to floor(2460040 /
  // 10000) = 246.
  const double low = std::floor((first - 40) / 10000), high = std::floor((last + 40) / 10000);
  // A NaN date, or a block outside 0..999, which no three-digit name can hold, counts as missing.
  if (!std::isfinite(low) || !std::isfinite(high) || low < 0 || high > 999) return false;
  bool all = true;
  for (int b = static_cast<int>(low); b <= static_cast<int>(high); ++b)
    if (!ProgramFileExists(PlanetCoordinateFileName(b))) all = false;
  return all;
}

bool CheckXYZFilesExist(double FirstDate) { return CheckXYZFilesExist(FirstDate, TodayJD()); }

double TodayJD() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return JulianDayFromDate(local.tm_year + 1900, local.tm_mon + 1, static_cast<float>(local.tm_mday));
}

PlanetFileState PlanetBlockFileState(int block, std::string* reason) {
  if (!ProgramFileExists(PlanetCoordinateFileName(block))) {
    if (reason) *reason = "The file " + ProgramPathName(PlanetCoordinateFileName(block)) + " does not exist.";
    return PlanetFileState::Missing;
  }
  return PlanetCoordinateFileValid(block, reason) ? PlanetFileState::Valid : PlanetFileState::Invalid;
}

}  // namespace tarven
