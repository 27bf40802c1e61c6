// A PPM zone (star file, marker, index file), written as the zone of declinations 0 to
// 10 degrees and as ppm400: read by the PPM search's star source (damaged records left out
// and told), the zone reader (the index records checked at opening, each star checked)
// and the PPM star chart.
#include <cstdint>

#include "components/map_plotter.h"
#include "components/ppm_catalogue.h"
#include "support.h"
#include "search/star_sources.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = fuzz::Parts(data, size, 2);
  fuzz::FreshProgramFolder();
  for (const char* zone : {"\\starcats\\ppm00", kPPM400Zone}) {
    fuzz::WriteProgramFile(std::string(zone) + ".dat", parts[0]);
    if (parts.size() > 1) fuzz::WriteProgramFile(std::string(zone) + ".inx", parts[1]);
  }

  std::string error;
  if (auto source = PPMStarSource(0.5f)(error)) {
    for (const DayWindow& w : {DayWindow{0.1, 0.3, 0.05, 0.1, 25}, DayWindow{6.2, 0.1, 0.02, 0.15, 25}}) {
      int64_t read = 0;
      (void)source->ScanWindow(w, [](const ScanStar&) { return true; }, read, error);
    }
    (void)DamagedStarsNotice(*source);
  }
  PPMZone zone;
  if (zone.Open("\\starcats\\ppm00")) {
    for (int j : {0, 1, 2, 180, 360, 361, 362}) (void)zone.IndexRecord(j);
    PPMStarSpan span;
    if (zone.ReadStars(1, zone.RecordCount() + 1, span)) {
      for (const PPMStarRecord& s : span.Stars) {
        if (!s.IsSound()) (void)DamagedPPMStarRecord(zone.StarsPath(), span.First, s);
        (void)s.RAHours();
        (void)s.DecDegrees();
        (void)s.Magnitude();
        (void)s.PMRAIncrement(25);
        (void)s.PMDecIncrement(25);
      }
    }
  }
  fuzz::NullCanvas canvas;
  MapPlotter plotter;
  plotter.SetMapSurface(canvas, false);
  plotter.DrawPPMChart(0.2f, 0.09f, 4500, 4500, 1500, 2, 14);
  plotter.DrawPPMChart(0.0f, 0.0f, 4500, 4500, 1500, 2, 14);
  return 0;
}
