// A Tycho-2-format catalogue and its zone index (two files: stars, marker, index): read
// by a search's star source over windows across the sky (damaged records left out and
// told), by the zone rows (the index checked whole at opening, each entry against the
// records about it; each record checked), and by the star chart.
#include <cstdint>
#include <string>
#include <vector>

#include "components/map_plotter.h"
#include "components/star_catalogue.h"
#include "support.h"
#include "search/star_sources.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = fuzz::Parts(data, size, 2);
  fuzz::FreshProgramFolder();
  fuzz::WriteProgramFile(kTycho2Catalogue.Stars, parts[0]);
  if (parts.size() > 1) fuzz::WriteProgramFile(kTycho2Catalogue.Index, parts[1]);

  // The search: windows of a day's path in several zones, one across 0 hours.
  const StarSourceMaker maker = CatalogueStarSource(kTycho2Catalogue);
  std::string error;
  if (auto source = maker(error)) {
    const DayWindow windows[] = {{0.1, 0.3, 0.9, 1.1, 25}, {6.2, 0.1, -0.2, 0.05, 25}, {2.0, 2.1, -1.5707, -1.5, 25}};
    for (const DayWindow& w : windows) {
      int64_t read = 0;
      (void)source->ScanWindow(
          w, [](const ScanStar& s) { return s.magV < 1e6f; }, read, error);
    }
    (void)DamagedStarsNotice(*source);
  }
  // The catalogue's own reads.
  StarCatalogue catalogue;
  if (catalogue.Open(kTycho2Catalogue)) {
    std::vector<StarRecord> stars;
    std::vector<std::string> damaged;
    for (int row : {0, 89, 179})
      for (int k : {-1, 180, 361}) {
        (void)catalogue.StarIndexEntry(row, k);
        if (catalogue.ReadRowSpan(row, k, k + 2, stars))
          for (const StarRecord& s : stars)
            if (!IsSoundStar(s)) damaged.push_back(DamagedStarRecord(catalogue.StarsPath(), 1, s));
      }
    for (int64_t n : {int64_t{0}, int64_t{1}, int64_t{2}, catalogue.RecordCount(), catalogue.RecordCount() + 1}) {
      if (const auto star = catalogue.ReadStar(n)) {
        (void)star->Kind();
        (void)StarRowOf(*star);
        if (!IsSoundStar(*star)) damaged.push_back(DamagedStarRecord(catalogue.StarsPath(), n, *star));
      }
    }
    (void)DamagedStarsMessage(damaged, "the test");
  }
  // The star chart about a few places.
  fuzz::NullCanvas canvas;
  MapPlotter plotter;
  plotter.SetMapSurface(canvas, false);
  plotter.DrawStarChart(0.0f, -0.1f, 4500, 4500, 1500, 1, 14, -1, -1, -1);
  return 0;
}
