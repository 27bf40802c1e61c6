// A site list (MultiLoc.*, MultiSit.*): read as the editor reads it, each record checked
// and decoded, read again as the tables read it, and the path distances of its sites
// computed for a sample event.
#include <algorithm>
#include <cstdint>

#include "support.h"
#include "local/site_distances.h"
#include "local/site_list.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CurrentEvent& event = fuzz::SampleEvent(1);
  fuzz::FreshProgramFolder();
  const fs::path path = fuzz::WriteProgramFile("\\asteroid\\MultiLoc.Obs", fuzz::Text(data, size));
  std::vector<std::string> lines;
  std::string error;
  if (!ReadSiteList(path, lines, &error)) return 0;
  if (lines.size() > 300) lines.resize(300);
  for (std::string& line : lines) {
    (void)IsOlderSiteLayout(line);
    line = WidenSiteRecord(line);
    (void)SiteRecordProblem(line, "fuzz");
    const SiteValues values = DecodeSiteRecord(line);
    (void)EncodeSiteRecord(values);
    const SiteFields fields = SiteFieldsOf(line);
    if (!SiteFieldsProblem(fields)) (void)MakeSiteRecord(fields);
  }
  // Read as the distance and local-time tables read it: damaged lines named and left out.
  SiteListSites sites;
  if (ReadSites(path, sites, &error)) (void)LeftOutSitesMessage(sites.damaged);
  std::vector<std::string> sorted = lines;
  SortSites(sorted, true);
  SortSites(sorted, false);
  // The distances of the first sites (each a path solution).
  lines.resize(std::min<size_t>(lines.size(), 12));
  (void)ComputeSiteDistances(event, lines);
  (void)GetMultiLocFileNames(true);
  return 0;
}
