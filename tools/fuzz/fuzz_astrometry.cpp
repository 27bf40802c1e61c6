// The astrometry files of an event (yyyymmdd.ast and .str, separated by the marker): read
// as the entry window and the display's astrometry choice read them, and their offsets
// computed and summed against a sample event as the path correction does.
#include <cstdint>

#include "app/observatory_codes.h"
#include "display/event_reader.h"
#include "support.h"
#include "local/astrometry.h"
#include "local/path_correction.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CurrentEvent& event = fuzz::SampleEvent(1);
  const auto parts = fuzz::Parts(data, size, 2);
  fuzz::FreshProgramFolder();
  fuzz::LinkSourceFile("data/asteroid/observty.iau", "\\asteroid\\observty.iau");
  const fs::path ast = fuzz::WriteProgramFile("\\asteroid\\20250203.ast", parts[0]);
  const fs::path str = fuzz::WriteProgramFile("\\asteroid\\20250203.str", parts.size() > 1 ? parts[1] : "");

  const AstrometryFileContents asteroid = ReadAstrometryFile(ast, AstrometryKind::Asteroid);
  const AstrometryFileContents star = ReadAstrometryFile(str, AstrometryKind::Star);
  for (const std::string& line : asteroid.lines)
    (void)ReadAstrometryPosition(SplitAstrometryLine(line, AstrometryKind::Asteroid));
  for (const std::string& line : star.lines) {
    (void)ReadAstrometryPosition(SplitAstrometryLine(line, AstrometryKind::Star));
    (void)IsStarPosition(line);
  }
  // The display asked for the event file with its astrometry.
  {
    const fs::path events = fuzz::LinkSourceFile("tests/data/display/sample_events.dat", "\\asteroid\\events.dat");
    fuzz::Quiet().nextFile = ast.string();
    EventFile file;
    OpenElementFileRequest open;
    open.withAstrometry = true;
    open.fileName = events.string();
    (void)OpenElementFile(file, open);
    CloseElementFile(file);
  }
  // The path correction.
  const ObservatoryTable sites = ReadObservatoryFile();
  (void)UpdateObservationOffsets(ast, event, sites);
  (void)UpdateStarOffsets(str, event);
  const AstrometryFileContents asteroidAfter = ReadAstrometryFile(ast, AstrometryKind::Asteroid);
  const AstrometryFileContents starAfter = ReadAstrometryFile(str, AstrometryKind::Star);
  (void)SummariseOffsets(asteroidAfter.lines, starAfter.lines);
  return 0;
}
