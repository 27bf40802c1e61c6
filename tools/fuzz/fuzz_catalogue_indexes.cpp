// The number and region indexes of the catalogues (Hipparcos Index.dat, UCAC2 Index.dat,
// Gsc Fields.dat, as three files separated by the marker) read by the star lookups of the
// catalogue window and of the report window, against the sample Tycho-2 catalogue: entries
// outside the catalogue, naming another star, keys, ranges and bounds running backwards.
#include <cstdint>

#include "common/files.h"
#include "components/star_catalogue.h"
#include "elements/catalogue_lookup.h"
#include "support.h"
#include "observations/star_lookup.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = fuzz::Parts(data, size, 3);
  fuzz::FreshProgramFolder();
  fuzz::LinkSourceFile("data/starcats/Tycho2.dat", kTycho2Catalogue.Stars);
  fuzz::LinkSourceFile("data/starcats/Tycho2.inx", kTycho2Catalogue.Index);
  fuzz::WriteProgramFile(kHipparcosIndexFile, parts[0]);
  if (parts.size() > 1) fuzz::WriteProgramFile(kUCAC2IndexFile, parts[1]);
  if (parts.size() > 2) fuzz::WriteProgramFile(kGscFieldsFile, parts[2]);

  const EventDateTexts date{"2025", "2", "3"};
  for (const char* hip : {"1", "2", "1000", "21421", "118322", "200000"}) {
    (void)ListHipparcos(hip);
    (void)LookUpHipparcos(hip, date);
  }
  // The entries of the first numbers through the one reader of both windows.
  StarCatalogue catalogue;
  if (catalogue.Open(kTycho2Catalogue, false))
    for (int32_t hip = 1; hip <= 20; ++hip) (void)FindHipparcosStar(catalogue, ResolvePath(kHipparcosIndexFile), hip);
  for (const char* ucac : {"1", "40001001", "48000000"}) {
    (void)ListUCAC2(ucac);
    (void)LookUpUCAC2(ucac, date);
  }
  for (const char* region : {"1", "12", "4000", "9537"}) {
    (void)ListTycho2(region, "");
    (void)ListTycho2(region, "345");
    (void)LookUpTycho2(region, "345", "1", date);
  }
  return 0;
}
