// The control file of the unattended prediction (\asteroid\ControlFile.dat).
#include <cstdint>

#include "app/auto_predict.h"
#include "support.h"

using namespace tarven;

// A control file the parser refuses ends the run here, before any output name is made.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  ControlFile control;
  std::string error;
  if (!ParseControlFile(fuzz::Text(data, size), control, error)) return 0;
  const fs::path base = ControlOutputBase(control.basePath);
  (void)ControlOutputFile(base, ".dat");
  // Picture names are made for at most the first 40 sites, however many sites the file lists.
  for (size_t site = 0; site < control.sites.size() && site < 40; ++site)
    (void)ControlOutputFile(base, ControlPictureSuffix(site));
  return 0;
}
