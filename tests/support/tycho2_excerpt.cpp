/*
 * Reads the fixed-column Tycho-2 excerpt into Tycho2Star values. It then writes them, with any
 * extra records, as the program's Tycho-2 catalogue files in a test folder, together with a GSC
 * field file holding the bounds of the excerpt's regions. Field and Blank take the catalogue's
 * 1-based, inclusive column ranges.
 */
#include "support/tycho2_excerpt.h"

#include <cmath>
#include <fstream>
#include <string>

#include "common/text.h"
#include "components/star_catalogue.h"

namespace tarven::testing {

namespace {

// For example, Field(line, 6, 10) parses substr(5, 5).
double Field(const std::string& line, size_t first, size_t last) { return Val(line.substr(first - 1, last - first + 1)); }
bool Blank(const std::string& line, size_t first, size_t last) {
  return Trim(line.substr(first - 1, last - first + 1)).empty();
}

}  // namespace

std::vector<Tycho2Star> Tycho2Excerpt() {
  std::vector<Tycho2Star> stars;
  std::ifstream in(TestData("observations/tycho2_excerpt.dat"), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // Shorter lines are skipped, which keeps every column read below inside the line.
    if (line.size() < 206) continue;
    Tycho2Star s;
    s.tyc1 = static_cast<int>(Field(line, 1, 4));
    s.tyc2 = static_cast<int>(Field(line, 6, 10));
    s.tyc3 = static_cast<int>(Field(line, 12, 12));
    // line[13] is column 14. Stars flagged X take their place from columns 153 to 177 and get no
    // proper motion.
    s.meanPosition = line[13] != 'X';
    s.ra = s.meanPosition ? Field(line, 16, 27) : Field(line, 153, 164);
    s.dec = s.meanPosition ? Field(line, 29, 40) : Field(line, 166, 177);
    s.pmRA = s.meanPosition ? Field(line, 42, 48) : 0;
    s.pmDec = s.meanPosition ? Field(line, 50, 56) : 0;
    const bool hasBT = !Blank(line, 111, 116), hasVT = !Blank(line, 124, 129);
    const double bt = Field(line, 111, 116), vt = Field(line, 124, 129);
    // With BT 9.00 and VT 8.50, V = 8.50 - 0.090 * 0.50 = 8.455.
    s.vMag = hasBT && hasVT ? vt - 0.090 * (bt - vt) : hasVT ? vt : bt;
    s.hip = static_cast<int>(Field(line, 143, 148));
    stars.push_back(s);
  }
  return stars;
}

void WriteTycho2Excerpt(const TempProgramFolder& folder, const std::vector<StarRecord>& others) {
  std::vector<StarRecord> records = others;
  for (const Tycho2Star& s : Tycho2Excerpt()) {
    StarRecord r;
    r.RA = StarRecord::EncodeRA(s.ra);
    r.Dec = StarRecord::EncodeDec(s.dec);
    // The source rate in mas/yr includes cos(dec); dividing gives arcseconds per year of the RA
    // coordinate. For example, 10 mas/yr at dec 60 becomes 0.02.
    r.PMRA = static_cast<float>(s.pmRA / 1000.0 / std::cos(s.dec * M_PI / 180.0));
    r.PMDec = static_cast<float>(s.pmDec / 1000.0);
    r.MagV = static_cast<int16_t>(std::lround(s.vMag * 100));
    r.MagB = r.MagV;
    // TYC 1234-567-1 is stored with flags 8 and number 123400567.
    r.Flags = static_cast<uint8_t>(8 + s.tyc3 - 1);
    r.StarNumber = s.tyc1 * 100000 + s.tyc2;
    records.push_back(r);
  }
  SortStarsForCatalogue(records);
  const auto starcats = folder.path() / "starcats";
  std::filesystem::create_directories(starcats);
  WriteStarCatalogue(starcats / "Tycho2.dat", starcats / "Tycho2.inx", records);

  // Region bounds: "rrrr " and the region's line of index.dat.
  std::string fields(static_cast<size_t>(kGscRegions) * kGscFieldRecordLength, '\0');
  std::ifstream in(TestData("observations/tycho2_regions.dat"), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 47) continue;
    const int region = static_cast<int>(Field(line, 1, 4));
    GscFieldRecord g;
    g.RAMin = static_cast<float>(Field(line, 21, 26));
    g.RAMax = static_cast<float>(Field(line, 28, 33));
    g.DecSouth = static_cast<float>(Field(line, 35, 40));
    g.DecNorth = static_cast<float>(Field(line, 42, 47));
    // Each region's record lands at (region - 1) times the record length; regions absent from the
    // file stay zero bytes.
    g.ToBytes(reinterpret_cast<unsigned char*>(fields.data()) + (region - 1) * kGscFieldRecordLength);
  }
  folder.Write("starcats/Gsc Fields.dat", fields);
}

}  // namespace tarven::testing
