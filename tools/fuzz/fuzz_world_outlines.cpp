// The coastline and border files of the maps folder, read as the world map reads them.
#include <cstdint>

#include "components/map_plotter.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = fuzz::Parts(data, size, 2);
  fuzz::FreshProgramFolder();
  const fs::path land = fuzz::WriteProgramFile("\\maps\\land-50m.txt", parts[0]);
  const fs::path borders = fuzz::WriteProgramFile("\\maps\\borders-50m.txt", parts.size() > 1 ? parts[1] : parts[0]);
  std::vector<std::vector<WorldOutlines::Point>> out;
  std::string error;
  (void)ReadOutlineFile(land.string(), "ring", out, error);
  (void)ReadOutlineFile(borders.string(), "line", out, error);
  // The world map of the program folder.
  fuzz::NullCanvas canvas;
  MapPlotter plotter;
  plotter.SetMapSurface(canvas, false);
  plotter.DrawEarth(3000, 4500, 4500, 40, -10, 100, 5, 40, -10, 0, 0);
  return 0;
}
