// The site-list editor's round trip (MultiLoc.*): the list opened and saved with no change
// reads back as the same lines; a line edited and confirmed with no change (its fields into
// the boxes and back) is the line as it stands; every line "Reformat all sites" rewrites is
// a line the readers accept, with every value the same. A difference stops the run.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "common/text.h"
#include "local/site_list.h"
#include "support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const fs::path path = fuzz::WriteProgramFile("\\asteroid\\MultiLoc.F", fuzz::Text(data, size));
  std::vector<std::string> lines, again;
  std::string error;
  if (!ReadSiteList(path, lines, &error)) return 0;
  if (!SaveSiteList(path, lines, &error)) return 0;
  if (!ReadSiteList(path, again, &error) || again != lines) std::abort();
  for (const std::string& line : lines) {
    if (line.find_first_of("\r\n") != std::string::npos) std::abort();
    // Edit, OK: the boxes hold the fields' columns; the line left as shown is the line.
    const SiteFields fields = SiteFieldsOf(line);
    if (MakeSiteRecord(fields, &line) != line) std::abort();
    if (!SiteFieldsProblem(fields) && !SiteRecordProblem(MakeSiteRecord(fields), "").empty()) std::abort();
    // Reformat all sites: a line the readers take is rewritten as the same site.
    if (!Trim(line).empty() && SiteReformatProblem(line, "").empty()) {
      const std::string record = MakeSiteRecord(fields);
      if (!SiteRecordProblem(record, "").empty()) std::abort();
      const SiteValues before = DecodeSiteRecord(line), after = DecodeSiteRecord(record);
      if (!(std::fabs(before.longitude - after.longitude) <= 1e-9) ||
          !(std::fabs(before.latitude - after.latitude) <= 1e-9) || before.height != after.height ||
          before.localMinusUT != after.localMinusUT || before.summerTime != after.summerTime)
        std::abort();
    }
  }
  return 0;
}
