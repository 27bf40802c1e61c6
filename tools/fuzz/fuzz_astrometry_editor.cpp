// The astrometry entry window's round trip: the files of an event (yyyymmdd.ast and .str,
// separated by the marker) that the reader accepts are taken into the window's lists as
// "Display existing astrometry" takes them, and saved with no change as its Save saves
// them. What was written must read again, lose no position and give the same lists (the
// same lines, the same star number); otherwise the harness stops with the difference.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "local/astrometry.h"
#include "support.h"

using namespace tarven;

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "astrometry round trip: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = fuzz::Parts(data, size, 2);
  fuzz::FreshProgramFolder();
  const fs::path ast = fuzz::WriteProgramFile("\\asteroid\\20250203.ast", parts[0]);
  const fs::path str = fuzz::WriteProgramFile("\\asteroid\\20250203.str", parts.size() > 1 ? parts[1] : "");

  const AstrometryFileContents asteroid = ReadAstrometryFile(ast, AstrometryKind::Asteroid);
  const AstrometryFileContents star = ReadAstrometryFile(str, AstrometryKind::Star);
  // A file the reader refuses is named by the window; its Save is no round trip.
  if (!asteroid.problem.empty() || !star.problem.empty()) return 0;
  const AstrometryLists lists = ListsOfFiles(asteroid, star);

  const AstrometrySavePlan plan =
      PlanAstrometrySave(ast, str, lists.asteroid, lists.star, lists.placeholderStar, {});
  Require(!plan.LosesPositions(), "a save with no change would lose positions");
  std::string error;
  Require(SaveAstrometry(plan, &error), "the files could not be written");

  const AstrometryFileContents asteroidAgain = ReadAstrometryFile(ast, AstrometryKind::Asteroid);
  const AstrometryFileContents starAgain = ReadAstrometryFile(str, AstrometryKind::Star);
  Require(asteroidAgain.problem.empty() && starAgain.problem.empty(), "the saved files are refused");
  const AstrometryLists again = ListsOfFiles(asteroidAgain, starAgain);
  Require(again.asteroid == lists.asteroid, "the asteroid lines changed");
  Require(again.star == lists.star, "the star lines changed");
  Require(again.placeholderStar == lists.placeholderStar, "the star number changed");
  return 0;
}
