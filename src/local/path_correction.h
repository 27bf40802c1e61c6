#pragma once
// Astrometric path corrections: the astrometry of an event (astrometry.h) turned into a
// shift of its predicted path with the shift's 95% uncertainty.
//
// Every position gets an offset projected onto the fundamental plane, in Earth radii:
// an angle of A arcseconds seen at distance D (AU) is A x D / 8.794 Earth radii; x is
// along increasing right ascension (east, with the cosine of the declination), y along
// increasing declination (north). Asteroid positions give observed minus computed (the
// place the prediction gives for the observatory at the observation time: the orbit
// integrated from the event's elements, as the plotted track has it), star positions
// catalogue minus observed. The offsets are written into the dX and dY columns of the
// files; offsets of 3 Earth radii or more in either component are written blank and
// drop out. The path shift is the weighted mean star offset plus the weighted mean
// asteroid offset; a star measured east of its catalogue place and an asteroid measured
// east of its predicted place cancel.
#include <string>
#include <vector>

#include "app/observatory_codes.h"
#include "display/current_event.h"
#include "local/astrometry.h"

namespace tarven {

inline constexpr double kEarthRadiusArcsecAt1AU = 8.794;  // one Earth radius seen from 1 AU
inline constexpr double kCorrectionEarthRadiusKm = 6378;  // for the kilometre figures

struct PlaneOffset {
  double dX = 0, dY = 0;  // Earth radii
};

// A right-ascension difference brought to -pi .. +pi (a position across 0 hours from the
// place it is compared with is not a day away).
double WrapRADifference(double difference);

// Observed minus computed of an asteroid position: the predicted place (PredictedElements
// of the event's elements) seen from `site` at the observation time (UT of the position
// + deltaTSeconds, the dynamical time the elements count in); distance (AU) of that
// place, when asked.
// False when the elements give no place.
bool AsteroidOffset(const AstrometryPosition& position, const CurrentEvent& ev, const ObservatorySite& site,
                    double deltaTSeconds, PlaneOffset& offset, double* distance = nullptr);
// Catalogue minus observed of a star position, at the event's distance of the object.
PlaneOffset StarOffset(const AstrometryPosition& position, const CurrentEvent& ev);

// The text of an offset in its six columns: three decimals, a leading digit, left-aligned
// ("0.123", "-0.123"); six blanks for none.
std::string OffsetColumnText(double value);
// True when that text reads back as an offset below 3 Earth radii (what the readers of
// the files take); an offset that rounds to 3.000, or is no finite number, is written blank.
bool OffsetWritable(double value);

// Rewrites the dX and dY columns of every record of a file, the rest of each record as
// it stands. The file is checked first (whole records of its kind, lines ending in CR or
// CR LF, positions within their ranges: ParseAstrometryFile); a file that fails is left
// untouched. Offset columns are rewritten whatever they held. The new text replaces the file through a
// temporary file and a rename, its lines ending in a carriage return.
struct OffsetUpdate {
  bool written = false;
  std::string problem;               // why the file was not rewritten
  std::vector<std::string> warnings; // records left without offsets, and why
  int records = 0;                   // records with a position
  int withOffsets = 0;               // of them, with offsets written
};
// Asteroid file: the observatory of each record from `sites` (code + 1 is the record of
// the code); Delta T of the month of the elements' epoch. A record whose code has no
// site (a zero record other than the geocentre, 500) gets blank offsets and a warning.
OffsetUpdate UpdateObservationOffsets(const fs::path& file, const CurrentEvent& ev, const ObservatoryTable& sites);
// Star file: against the event's star (the placeholder line keeps blank offsets).
OffsetUpdate UpdateStarOffsets(const fs::path& file, const CurrentEvent& ev);

// The two-sided 95% point of Student's t for x - 1 degrees of freedom, for x points:
// 12.7 for 2, 4.30, 3.18, 2.78, 2.57, 2.45, 2.36, 2.31, 2.26, 2.23 and 2.20 for 12, and
// 2.1 for any other count.
float TDistribution(int x);

// Weighted mean and 95% limits of the offsets of one file.
struct OffsetStatistics {
  int usable = 0;            // records whose dX or dY is not 0
  double meanX = 0, meanY = 0;
  bool scatterKnown = false; // two or more usable records
  double errorX = 0, errorY = 0;
};

struct PathCorrection {
  OffsetStatistics asteroid, star;
  int pairs = 0;             // star and asteroid records of the same time
  double pairErrorX = 0, pairErrorY = 0;
  double dX = 0, dY = 0;     // the path shift, Earth radii
  // Its 95% uncertainty: of the pairs when there are two or more, else the sum of the two
  // files' (a file without positions, or with a single one, adds nothing: the report says
  // so of a single position). Unknown when no file has two or more positions and one holds
  // a single position: the boxes then get 0, so the plot keeps its default uncertainty.
  bool errorKnown = true;
  double errorX = 0, errorY = 0;
  std::string report;        // the text shown to the user
};
// The shift from the lines of the two files (the star placeholder line has no offsets
// and drops out, and so do lines whose position or offsets are out of range; callers
// report such files first). Records pair when their year, month and day with its fraction agree.
PathCorrection SummariseOffsets(const std::vector<std::string>& asteroidLines,
                                const std::vector<std::string>& starLines);

// Three decimals without the 0 before the point (".123", "-.045"): the offset boxes.
std::string OffsetBoxText(double value);

}  // namespace tarven
