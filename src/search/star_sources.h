#pragma once
// Where the stars of a search come from. The searches step their object day by day and
// hand each day's window (the stretch of sky the object's path covers that day) to a
// star source, which hands back the stars that may lie in it; everything else of a search
// is the same whatever the catalogue. Three sources:
// - the Tycho-2-format catalogues (Tycho-2, Goffin's catalogue, the UCAC2 subset for
//   Pluto), read by the rows of their zone index;
// - the PPM zone files, read by the zones that cover the day's declinations;
// - the one-off star, the single star the user gives.
// A source serves one thread; a StarSourceMaker makes one per thread.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "elements/one_off.h"
#include "components/star_catalogue.h"

namespace tarven {

// A star as the day scan sees it.
struct ScanStar {
  double ra = 0, dec = 0;      // radians: J2000 catalogue place, ra with the pass's offset added
  double offset = 0;           // the offset added to ra (0, 2 pi or -2 pi)
  float pmRA = 0, pmDec = 0;   // arcseconds per year (pmRA the rate of the coordinate itself)
  float parallax = 0;          // radians, 0 when the catalogue gives none
  float magV = 0, magP = 0;
  int32_t number = 0;          // with `flags`, what the repeat memory compares
  uint8_t flags = 0;
};

// The window of one search day: right ascensions raLo to raHi (radians, 0 <= raLo <
// 2 pi, raHi possibly carried above 2 pi), declinations decLo to decHi, and the years T
// from 2000.0 to the day (for sources that move their stars before the window test). The
// star test of the search takes the box of the window widened by raMargin and decMargin
// (radians) on either side: a source reads every row, zone and degree of right ascension
// that the box reaches. Stars fainter than magLimit (a greater magnitude) the search
// passes over: a source need not hand them over.
struct DayWindow {
  double raLo = 0, raHi = 0, decLo = 0, decHi = 0;
  float years = 0;
  double raMargin = 0, decMargin = 0;
  float magLimit = std::numeric_limits<float>::infinity();
};

class StarSource {
 public:
  virtual ~StarSource() = default;
  // Hands to `visit`, in catalogue order, every star of the part of the catalogue that
  // the day's window covers. A star may lie outside the window (the search tests it);
  // its right ascension is carried by 2 pi where the window is (in a box round the sky,
  // BoxRoundTheSky, read in whole rows, as the catalogue has it). Stops when visit returns
  // false. False, with a message, when a file cannot be read.
  virtual bool ScanWindow(const DayWindow& window, const std::function<bool(const ScanStar&)>& visit,
                          int64_t& starsRead, std::string& error) = 0;
  // The identifier text of a star (the record's star identifier and the list line).
  virtual std::string Identifier(const ScanStar& star) const = 0;
  // The files a day's window reads, as the search window shows them; "" when the source
  // has nothing to show.
  virtual std::string FilesCaption(const DayWindow&) const { return {}; }
  // Whether the search window shows the number of the star in hand (not for the one-off
  // star, which has none).
  virtual bool ShowsStarNumbers() const { return true; }
  // The damaged records the search met and left out (each once, named with its file and
  // record), shared by the sources of one maker; empty for none.
  virtual std::vector<std::string> DamagedRecords() const { return {}; }
  // Whether a read found a catalogue file's bytes changed since the search began (ScanWindow then
  // failed with CatalogueChangedMessage), shared by the sources of one maker.
  virtual bool CatalogueChanged() const { return false; }
};

// The message of a search whose catalogue file `file` no longer holds the bytes it held when
// the search began (`change`, RecordFile::WatchedChange: cut shorter, or written in place):
// it names the file and what changed, and says that the search stopped and what it wrote is
// kept.
std::string CatalogueChangedMessage(const fs::path& file, const std::string& change);

// The one message, told once before a search's end, of the damaged star records its
// source left out (DamagedStarsMessage); "" for none.
std::string DamagedStarsNotice(const StarSource& stars);

// Makes the source of one thread (files opened); nullptr with a message when it cannot.
using StarSourceMaker = std::function<std::unique_ptr<StarSource>(std::string& error)>;

// A Tycho-2-format catalogue, read by the rows of the zone index and the spans of right
// ascension of each day (two passes when the day crosses 0h). The catalogue is opened and
// its index read once, shared by the sources a maker makes; every star read is the file's
// as it was opened, else the day fails naming the catalogue (CatalogueChangedMessage). The
// records are read in chunks, each once for the search and kept for every thread. When a
// file is missing or damaged (the index checked whole), the maker makes no source and
// gives the message: the search stops before it begins. A damaged record is left out as it is decoded, and counted. The
// identifiers are those of StarIdentifierText.
StarSourceMaker CatalogueStarSource(const StarCatalogueFiles& files);
// Tycho-2 (tycho2 true) or Goffin's catalogue.
StarSourceMaker Tycho2StarSource(bool tycho2);

// The PPM zone files: for each day the zones of PPMZoneList (the day's declinations
// widened by `marginDegrees`: 0.7 for asteroids), each read between the index records of
// the day's degrees of right ascension. Stars of "ppm400" that carry its marker are
// passed over. Identifiers "PPM" and the number right-aligned in 7; no parallax; the
// second magnitude is 90. A zone whose files are missing or damaged (a header, an index
// record) stops the search with a message naming the file; a damaged star record is left
// out, and counted, when its zone is read.
StarSourceMaker PPMStarSource(float marginDegrees);

// The one-off star: handed over on every day whose window it may lie in, its place moved
// by its proper motion to the day first. Its identifier is the star's without leading
// and trailing blanks, filled with blanks to 10 characters when shorter.
StarSourceMaker OneOffStarSource(const OneOffStar& star);
std::string OneOffIdentifier(const std::string& id);

// The row scan of a day whose right ascensions run from raLo to raHi (radians, raHi
// possibly carried above 2 pi), the box of its star test `margin` wider on either side.
// The whole degrees of the index entries: k0 = floor(raLo deg - 0.02), or the degree of
// raLo - margin where that lies lower (+360 when negative); k1 = floor(raHi deg + 0.99),
// or the degree after that of raHi + margin where that lies higher (-360 when above
// 360). A pass reads the stars from the entry of degree k0 to the first star of degree
// k1, so every star of the box is read. A box that reaches round the sky, or within a few
// degrees of it (BoxRoundTheSky: its ends would fall in the same whole degrees), takes
// k0 = 0 and k1 = 360: whole rows, their stars handed over as the catalogue has them,
// which the day scan carries by whole turns into the box.
void RowScanDegrees(double raLo, double raHi, int& k0, int& k1, double margin = 0);
// Whether the box from raLo - margin to raHi + margin (radians) is read in whole rows:
// 357 degrees wide or more.
bool BoxRoundTheSky(double raLo, double raHi, double margin);

// The passes over a row, from the index entries e0 (the row's start), e1 (degree k0, read
// when k0 <= 360), e2 (degree k1) and e3 (the row's end), each with the offset added to
// the right ascension of every star read in it:
// - k0 above 360 (the window lies wholly beyond 0h, carried): e0..e2 with 2 pi;
// - e1 < e2, or e1 = e2 with k0 <= k1 (one span; e1 = e2 when it holds no star): e1..e2;
// - otherwise the box crosses 0h: e0..e2 and e1..e3. A box that reaches 0h from below
//   (`raHi`, the highest right ascension of the box, at or above 2 pi: the window carried
//   across 0h, or ending less than the margin before it) adds 2 pi to the stars of the
//   first pass; a box that begins before 0h while its window begins after it keeps the
//   first pass's stars as they are and takes those of the second back by 2 pi, so that
//   no star of the box is missed.
struct RowPass {
  enum class Bound { E0, E1, E2, E3 };
  Bound from = Bound::E0, to = Bound::E2;
  double offset = 0;
};
int ChooseRowPasses(int k0, int k1, int32_t e1, int32_t e2, double raHi, RowPass (&passes)[2]);

}  // namespace tarven
