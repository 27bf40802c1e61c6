/*
 * Turns astrometry files into offsets of the predicted path and sums them into a path shift with
 * its 95% uncertainty. UpdateObservationOffsets and UpdateStarOffsets compute one offset per
 * record through AsteroidOffset or StarOffset and hand them to RewriteOffsets, which rewrites the
 * offset columns of the file. SummariseOffsets reads those columns back from the lines of both
 * files. It averages each file with Statistics, pairs star and asteroid records of the same time,
 * and builds the report text.
 */
#include "local/path_correction.h"

#include <cmath>
#include <functional>
#include <optional>
#include <tuple>

#include "common/text.h"
#include "components/astro_utilities.h"
#include "display/component_ephemerides.h"

namespace tarven {

namespace {

// Degrees per radian, used to turn the site longitude into radians.
constexpr double kDeg = 57.2957795130825;
constexpr double kArcsecPerRadian = kDeg * 3600;
// The geocentre's observatory record is legitimately all zero, so the empty-site check must let
// this code through.
constexpr int kGeocentreCode = 500;

// A record whose two offsets are both 0 counts as having none, so it drops out of the means, the
// scatter and the pairs.
bool Usable(const AstrometryPosition& p) { return p.valid && (p.dX != 0 || p.dY != 0); }

// The day is compared with its fraction included, so only records of the same moment pair.
bool SameTime(const AstrometryPosition& a, const AstrometryPosition& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

std::vector<AstrometryPosition> Positions(const std::vector<std::string>& lines, AstrometryKind kind) {
  std::vector<AstrometryPosition> out;
  out.reserve(lines.size());
  for (const auto& l : lines) out.push_back(ReadAstrometryPosition(SplitAstrometryLine(l, kind)));
  return out;
}

// The mean is weighted, but the scatter uses unweighted deviations about that mean. For three
// equal-weight dX of 0.1, 0.2 and 0.3, the mean is 0.2 and qx is 0.02. The error is then
// sqrt(0.02)/sqrt(2)/sqrt(3) x 4.30 = 0.248 Earth radii.
OffsetStatistics Statistics(const std::vector<AstrometryPosition>& positions) {
  OffsetStatistics s;
  int weights = 0;
  double sumX = 0, sumY = 0;
  for (const auto& p : positions) {
    if (!Usable(p)) continue;
    ++s.usable;
    weights += p.weight;
    sumX += p.weight * p.dX;
    sumY += p.weight * p.dY;
  }
  // With no weight at all the divisor becomes 1 rather than 0, so the means come out as the bare
  // sums: 0 when there is no usable record.
  if (weights == 0) weights = 1;
  s.meanX = sumX / weights;
  s.meanY = sumY / weights;
  if (s.usable > 1) {
    double qx = 0, qy = 0;
    for (const auto& p : positions) {
      if (!Usable(p)) continue;
      qx += (p.dX - s.meanX) * (p.dX - s.meanX);
      qy += (p.dY - s.meanY) * (p.dY - s.meanY);
    }
    const double k = s.usable, t = TDistribution(s.usable);
    s.errorX = std::sqrt(qx) / std::sqrt(k - 1) / std::sqrt(k) * t;
    s.errorY = std::sqrt(qy) / std::sqrt(k - 1) / std::sqrt(k) * t;
    s.scatterKnown = true;
  }
  return s;
}

// Whole kilometres; a figure no offset of the files can give (beyond 1e12 km, or
// not finite) is not converted but named as such.
std::string Km(double earthRadii) {
  // Rounding is half to even. The 0.248 Earth radii above gives 1581.7 km, which is written 1582.
  const double km = RoundHalfEven(earthRadii * kCorrectionEarthRadiusKm);
  // Written as a negated comparison so that a NaN also fails it.
  if (!(std::fabs(km) <= 1e12)) return "(out of range)";
  return std::to_string(static_cast<long long>(km));
}

// Three cases follow: no usable record, one record (no scatter), or the two 95% figures.
std::string FileFigures(const OffsetStatistics& s, const char* between) {
  if (s.usable == 0) return "no positions";
  if (!s.scatterKnown) return "a single position: no uncertainty";
  return "X: +/- " + Km(s.errorX) + "km" + between + "Y: +/- " + Km(s.errorY) + "km";
}

// Rewrites the offset columns of every line of `file` with what `offsetOf` gives (no
// value: blank columns).
using OffsetOf = std::function<std::optional<PlaneOffset>(const std::string& line, int number, OffsetUpdate&)>;

// A missing or faulty file returns before any writing, with the reason in `problem`. Otherwise
// every line is cut at the offset column and gets two fresh six-column fields, so anything after
// dY is dropped.
OffsetUpdate RewriteOffsets(const fs::path& file, AstrometryKind kind, const OffsetOf& offsetOf) {
  OffsetUpdate u;
  const AstrometryFileContents contents = ReadAstrometryFile(file, kind);
  if (!contents.exists) {
    u.problem = "The astrometry file " + DisplayName(file) + " does not exist.";
    return u;
  }
  if (!contents.problem.empty()) {
    u.problem = contents.problem + "\nThe file is left as it is.";
    return u;
  }
  std::vector<std::string> lines;
  int number = 0;
  for (const std::string& line : contents.lines) {
    ++number;
    std::optional<PlaneOffset> offset = offsetOf(line, number, u);
    // If either component cannot be written, both columns of that record go blank and the record
    // is not counted.
    if (offset && !(OffsetWritable(offset->dX) && OffsetWritable(offset->dY))) offset.reset();
    if (offset) ++u.withOffsets;
    lines.push_back(line.substr(0, OffsetColumn(kind) - 1) + (offset ? OffsetColumnText(offset->dX) : "      ") +
                    (offset ? OffsetColumnText(offset->dY) : "      "));
  }
  std::string why;
  if (!WriteFileAtomically(file, AstrometryFileText(lines), &why)) {
    u.problem = "The astrometry file " + DisplayName(file) + " cannot be written: " + why;
    return u;
  }
  u.written = true;
  return u;
}

}  // namespace

// std::remainder with 2 pi folds into -pi..+pi. A difference of 2 pi - 0.01 becomes -0.01.
double WrapRADifference(double difference) { return std::remainder(difference, 2 * M_PI); }

bool AsteroidOffset(const AstrometryPosition& position, const CurrentEvent& ev, const ObservatorySite& site,
                    double deltaTSeconds, PlaneOffset& offset, double* distance) {
  // The observation time in dynamical time; the day's fraction kept in double precision.
  const double jd = JulianDayFromDate(position.year, position.month, 0.0f) + position.day + deltaTSeconds / 86400;
  // The elements the prediction places the object by at that time (the orbit integrated
  // from the event's elements, as the plotted track has it), seen from the site.
  PlaceElements el;
  PredictedElements(RecordElementsOf(ev), &jd, 1, &el);
  double ra = 0, dec = 0, r = 0, delta = 0;
  float magnitude = 0, phase = 0;
  // The position is taken as seen from the site at its longitude, in radians, and with its
  // parallax constants. A distance of zero or less is rejected because the scale below divides by
  // it.
  if (!PositionFromElements(jd, -1, static_cast<float>(site.longitudeDegrees / kDeg),
                            static_cast<float>(site.rhoCosPhiAU), static_cast<float>(site.rhoSinPhiAU), 0, el.epochJD,
                            el.M, el.q, el.e, el.inclination, el.node, el.perihelion, ev.ElemH, ev.ElemG, ev.ElemLogR,
                            0, ra, dec, r, delta, magnitude, phase) ||
      delta <= 0)
    return false;
  // This is the number of arcseconds one Earth radius spans at the object's distance. At 1.759 AU
  // it is 5.0, so a 0.05" difference gives 0.01 Earth radii.
  const double s = kEarthRadiusArcsecAt1AU / delta;
  // The right-ascension difference is scaled by the cosine of the computed declination to become
  // an angle on the sky.
  offset.dX = WrapRADifference(position.ra - ra) * kArcsecPerRadian / s * std::cos(dec);
  offset.dY = (position.dec - dec) * kArcsecPerRadian / s;
  if (distance) *distance = delta;
  return true;
}

// The sign is reversed from the asteroid case (catalogue minus observed), and the scale uses the
// event's object distance rather than one computed per record.
PlaneOffset StarOffset(const AstrometryPosition& position, const CurrentEvent& ev) {
  const double s = kEarthRadiusArcsecAt1AU / ev.ObjectDistance;
  PlaneOffset o;
  o.dX = WrapRADifference(ev.StarRA2000 - position.ra) * kArcsecPerRadian / s * std::cos(ev.StarDec2000);
  o.dY = (ev.StarDec2000 - position.dec) * kArcsecPerRadian / s;
  return o;
}

std::string OffsetColumnText(double value) { return LeftField(FormatFixed(value, 3, true), 6); }

// `end` moving past the start shows that strtod read a number. The limit is tested on the value
// read back, not on `value` itself.
bool OffsetWritable(double value) {
  // Judged by the text written, as the reader reads it: 2.9996 is written "3.000".
  const std::string text = OffsetColumnText(value);
  char* end = nullptr;
  const double written = std::strtod(text.c_str(), &end);
  return std::isfinite(value) && end != text.c_str() && std::fabs(written) < kOffsetLimit;
}

std::string OffsetBoxText(double value) { return FormatFixed(value, 3, false); }

OffsetUpdate UpdateObservationOffsets(const fs::path& file, const CurrentEvent& ev, const ObservatoryTable& sites) {
  // A single Delta T, for the 15th of the elements' epoch month, serves every record in the file.
  const double deltaT = DeltaTSeconds(ev.ElemEpochYear, ev.ElemEpochMonth, 15);
  return RewriteOffsets(
      file, AstrometryKind::Asteroid,
      [&](const std::string& line, int number, OffsetUpdate& u) -> std::optional<PlaneOffset> {
        const AstrometryRecord record = SplitAstrometryLine(line, AstrometryKind::Asteroid);
        const AstrometryPosition p = ReadAstrometryPosition(record);
        ++u.records;
        const std::string where = "Line " + std::to_string(number) + " (observatory code " + Trim(record.code) + ")";
        if (!p.valid) {
          u.warnings.push_back(where + ": " + AstrometryRecordProblem(record) + " No offsets.");
          return std::nullopt;
        }
        // The code is checked against the table size before it is used as an index.
        if (p.code < 0 || p.code >= kObservatoryCodes) {
          u.warnings.push_back(where + ": no such code; no offsets.");
          return std::nullopt;
        }
        const ObservatoryRecord& site = sites[static_cast<size_t>(p.code)];
        if (site == ObservatoryRecord{} && p.code != kGeocentreCode) {
          u.warnings.push_back(where + ": the observatory file has no site for the code; no offsets.");
          return std::nullopt;
        }
        PlaneOffset o;
        if (!AsteroidOffset(p, ev, SiteOfRecord(site), deltaT, o)) {
          u.warnings.push_back(where + ": the elements give no place at its time; no offsets.");
          return std::nullopt;
        }
        return o;
      });
}

OffsetUpdate UpdateStarOffsets(const fs::path& file, const CurrentEvent& ev) {
  return RewriteOffsets(file, AstrometryKind::Star,
                        [&](const std::string& line, int, OffsetUpdate& u) -> std::optional<PlaneOffset> {
                          // The placeholder line is not counted in `records`. A star record with
                          // an invalid position is left blank without a warning.
                          if (!IsStarPosition(line)) return std::nullopt;  // the placeholder line
                          ++u.records;
                          const AstrometryPosition p =
                              ReadAstrometryPosition(SplitAstrometryLine(line, AstrometryKind::Star));
                          if (!p.valid) return std::nullopt;
                          return StarOffset(p, ev);
                        });
}

// The index is x - 2, so 2 points give 12.7 and 12 points give 2.20. Counts of 1 or less, or of 13
// or more, get 2.1.
float TDistribution(int x) {
  static constexpr float kFactor[] = {12.7f, 4.30f, 3.18f, 2.78f, 2.57f, 2.45f, 2.36f, 2.31f, 2.26f, 2.23f, 2.20f};
  return x >= 2 && x <= 12 ? kFactor[x - 2] : 2.1f;
}

PathCorrection SummariseOffsets(const std::vector<std::string>& asteroidLines,
                                const std::vector<std::string>& starLines) {
  PathCorrection c;
  const auto asteroids = Positions(asteroidLines, AstrometryKind::Asteroid);
  const auto stars = Positions(starLines, AstrometryKind::Star);
  c.asteroid = Statistics(asteroids);
  c.star = Statistics(stars);
  // The shift is the sum of the two files' weighted means, not the mean of the pairs.
  c.dX = c.star.meanX + c.asteroid.meanX;
  c.dY = c.star.meanY + c.asteroid.meanY;

  // Star and asteroid measured at the same time: the scatter of their sums.
  double qx = 0, qy = 0;
  for (const auto& s : stars) {
    if (!Usable(s)) continue;
    // Each star record pairs with at most the first asteroid record of its time. One asteroid
    // record can still pair with several star records.
    for (const auto& a : asteroids) {
      if (!Usable(a) || !SameTime(s, a)) continue;
      // The deviation of each pair sum is measured from c.dX, the sum of the file means.
      qx += std::pow((s.dX + a.dX) - c.dX, 2);
      qy += std::pow((s.dY + a.dY) - c.dY, 2);
      ++c.pairs;
      break;
    }
  }
  if (c.pairs > 1) {
    const double p = c.pairs, t = TDistribution(c.pairs);
    c.pairErrorX = std::sqrt(qx) / std::sqrt(p - 1) / std::sqrt(p) * t;
    c.pairErrorY = std::sqrt(qy) / std::sqrt(p - 1) / std::sqrt(p) * t;
    c.errorX = c.pairErrorX;
    c.errorY = c.pairErrorY;
  } else {
    // The files' figures add up; a file with a single position has none to add. With no
    // figure at all but a single position the uncertainty is unknown.
    const bool single = c.asteroid.usable == 1 || c.star.usable == 1;
    // Unknown only when some file holds exactly one position and neither file has a scatter. With
    // asteroid 1 and star 4, the figure is known and equals the star figure. With both files empty
    // it is known and 0.
    c.errorKnown = !single || c.asteroid.scatterKnown || c.star.scatterKnown;
    if (c.errorKnown) {
      c.errorX = c.asteroid.errorX + c.star.errorX;
      c.errorY = c.star.errorY + c.asteroid.errorY;
    }
  }

  c.report = "Uncertainty of path location - at level of 95% confidence.\n\n";
  c.report += "  Asteroid         " + FileFigures(c.asteroid, "   ") + "\n";
  c.report += "  Star                " + FileFigures(c.star, "  ") + "\n";
  c.report += "  Star - Asteroid   ";
  // A single pair is reported the same way as none.
  if (c.pairs < 2) {
    c.report += "No simultaneous astrometry";
    if (!c.errorKnown) {
      c.report += "\n\nA single position gives no uncertainty: the plot keeps the default uncertainty.";
    } else {
      // Both orders are tried, so the note is written for whichever file holds the single position
      // while the other has a scatter.
      for (const auto& [one, other, oneName, otherName] :
           {std::tuple{&c.star, &c.asteroid, "star", "asteroid"}, std::tuple{&c.asteroid, &c.star, "asteroid", "star"}})
        if (one->usable == 1 && other->scatterKnown)
          c.report += std::string("\n\nThe single ") + oneName +
                      " position adds no estimate of its own: the uncertainty is that of the " + otherName +
                      " positions.";
    }
  } else {
    c.report += "X: +/- " + Km(c.pairErrorX) + "km  Y: +/- " + Km(c.pairErrorY) + "km\n";
  }
  return c;
}

}  // namespace tarven
