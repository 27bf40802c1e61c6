// The day scan's box as the planet and asteroid searches set it (DayScan::HoldOffsetsWithin):
// every star within the miss distance the search writes events for is tested, on whichever
// side of the body's path it lies and at whatever declination.
#include "search/day_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/text.h"
#include "search/search_helpers.h"

namespace tarven {
namespace {

constexpr double kDeg = kSearchDegreesPerRadian;

// Hands over every star it holds, whatever the window, each carried by a whole turn to the
// window's side of 0h as a catalogue's source carries it: the day scan's own star test alone
// decides which it takes.
class EveryStar : public StarSource {
 public:
  explicit EveryStar(std::vector<ScanStar> stars) : stars_(std::move(stars)) {}
  bool ScanWindow(const DayWindow& window, const std::function<bool(const ScanStar&)>& visit, int64_t& starsRead,
                  std::string&) override {
    for (ScanStar s : stars_) {
      s.offset = -kSearchTwoPi * std::round((s.ra - window.raLo) / kSearchTwoPi);
      s.ra += s.offset;
      ++starsRead;
      if (!visit(s)) break;
    }
    return true;
  }
  std::string Identifier(const ScanStar& star) const override { return std::to_string(star.number); }

 private:
  std::vector<ScanStar> stars_;
};

// The place `angle` radians from (ra, dec) towards the position angle `pa` (radians from
// north through east), on the sphere.
void Offset(double ra, double dec, double angle, double pa, double& toRA, double& toDec) {
  toDec = std::asin(std::sin(dec) * std::cos(angle) + std::cos(dec) * std::sin(angle) * std::cos(pa));
  toRA = ra + std::atan2(std::sin(pa) * std::sin(angle) * std::cos(dec),
                         std::cos(angle) - std::sin(dec) * std::sin(toDec));
}

// A day's straight path through (ra, dec) at `distance` AU, `length` radians long towards
// the position angle `motion`; stars put square to it from its middle, on either side, at
// 0.97 of `earthRadii` of the fundamental plane: the box the day takes for that many Earth
// radii holds each, and the scan gives each its miss.
TEST(DayScan, TheBoxForAMissDistanceHoldsEveryStarWithinItOnEitherSideOfThePath) {
  const struct Case {
    const char* what;
    double raDeg, decDeg, motionDeg;
    double distance, earthRadii;
  } cases[] = {
      // The one-off star's search at its widest (100 Earth radii): (4) Vesta at 1.23 AU and
      // Mars at 0.64 AU, the path running east (stars north and south of it) and, about a
      // stationary point, north (stars east and west: the box's right ascensions).
      {"Vesta running east on the equator", 150, 0, 90, 1.23, 100},
      {"Vesta running north on the equator", 150, 0, 0, 1.23, 100},
      {"Mars running north at 25 degrees", 120, 25, 0, 0.64, 100},
      // Away from the equator an angle east or west is many more degrees of right ascension.
      {"Vesta running north at 60 degrees", 150, 60, 0, 1.23, 100},
      {"Vesta running south-west at -75 degrees", 300, -75, 225, 1.23, 100},
      {"Vesta running north across 0h at 40 degrees", 0.05, 40, 0, 1.23, 100},
      // A near-Earth asteroid 0.02 AU away within the refinement's 1.3 Earth radii.
      {"a near-Earth asteroid running north at 50 degrees", 80, 50, 10, 0.02, 1.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double ra = c.raDeg / kDeg, dec = c.decDeg / kDeg, motion = c.motionDeg / kDeg;
    const double length = 0.002;  // radians over the day
    DayPath path;
    path.Resize(1);
    Offset(ra, dec, length / 2, motion + kSearchPi, path.ra[0], path.dec[0]);
    Offset(ra, dec, length / 2, motion, path.ra[1], path.dec[1]);
    path.dist = {c.distance, c.distance};
    path.CarryRightAscensions();
    const double miss = 0.97 * c.earthRadii;
    const double angle = std::asin(miss * kEarthRadiusAU / c.distance);
    std::vector<ScanStar> stars;
    for (const int side : {-1, 1}) {
      ScanStar s;
      Offset(ra, dec, angle, motion + side * kSearchPi / 2, s.ra, s.dec);
      s.ra -= kSearchTwoPi * std::floor(s.ra / kSearchTwoPi);  // as a catalogue holds it
      s.magV = 5;
      s.number = side;
      stars.push_back(s);
    }
    DayScan scan;
    scan.HoldOffsetsWithin(path, c.earthRadii);
    EveryStar source(stars);
    SearchProgress progress;
    std::vector<ScanCandidate> found;
    std::vector<int32_t> numbers;
    int64_t read = 0;
    std::string error;
    const ScanEnd end = ScanDayPath(
        source, path, scan, [] { return false; }, progress,
        [&](const ScanCandidate& candidate) {
          numbers.push_back(candidate.star.number);
          EXPECT_NEAR(std::fabs(candidate.miss), miss, 0.01 * miss) << candidate.star.number;
          EXPECT_NEAR(candidate.along, 0.5, 0.01) << candidate.star.number;
        },
        read, error);
    EXPECT_EQ(end, ScanEnd::Completed) << error;
    EXPECT_EQ(numbers, (std::vector<int32_t>{-1, 1})) << "margins " << scan.raMargin << " and " << scan.decMargin
                                                     << " radians";
  }
}

}  // namespace
}  // namespace tarven
