#pragma once
// Reduction of the observers' report lines to points on the star's fundamental plane, in
// kilometres: for every line the disappearance (D) and reappearance (R) points and a path
// point beside each (the same site two minutes before D or after R), the box the chord
// ends span, the reference time and the geocentric place of the box centre.
//
// Plot coordinates: X follows xi (east positive), Y runs against eta (north negative).
// The site's geocentric place is turned with the star's hour angle into xi and eta (Earth
// radii), the object's motion relative to the star (hourly motions divided by the
// parallax) is taken off, and the result is scaled by 6378.16 km per Earth radius.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "observations/report_header.h"

namespace tarven {

// ChordX / ChordY value of a point that does not exist.
inline constexpr float kNoPoint = 10000.0f;
// Lines the reduction holds (indexes 0 to 900); further lines are left out.
inline constexpr size_t kReductionLines = 901;
inline constexpr double kKmPerEarthRadius = 6378.16;

// Slots of the point arrays.
enum ChordSlot { kSlotD = 0, kSlotR = 1, kSlotBeforeD = 2, kSlotAfterR = 3 };

// The reference point of the reduction, -xi and eta in Earth radii. It keeps its values
// from one reduction to the next and is replaced only when a reference point is taken.
struct ReductionReference {
  float RefX = 0, RefY = 0;
};

struct ChordReduction {
  // One entry per reduced line (list order).
  std::vector<std::array<float, 4>> EventTime;  // UT hours with the time shift; 0 where no point
  std::vector<std::array<float, 4>> ChordX;     // km; kNoPoint where no point
  std::vector<std::array<float, 4>> ChordY;
  std::vector<std::array<float, 2>> MotionX;    // (point - its path point) / 60; 0 where no point
  std::vector<std::array<float, 2>> MotionY;
  std::vector<std::array<bool, 2>> CloudFlag;      // D flag "C"
  std::vector<std::array<bool, 2>> PredictedFlag;  // D flag "P"
  std::vector<std::string> ObserverNumber;         // columns 1-3, trimmed

  // Box of the real D and R points (Center).
  float CentreX = 0, CentreY = 0;
  float HalfExtent = -20000;
  float T0 = 0;  // reference time, UT hours
  std::string PlotTitle;
  // Fundamental-plane place (km, Y north positive) of the box centre at T0, and T0.
  float PlotGeocentricX = 0, PlotGeocentricY = 0, PlotGeocentricT = 0;
  int NumberOfChords = 0;               // plain chords
  std::vector<std::string> Observers;   // the observer list, sorted
  bool MultipleStar = false;            // a line has a second-star event
  size_t LinesLeftOut = 0;              // lines beyond the reduction's 901

  size_t size() const { return ChordX.size(); }
  bool HasPoint(size_t line, int slot) const { return ChordX[line][slot] != kNoPoint; }
};

// Reduces `lines`. Writes the defaults into `event` first: a parallax that reads as 0
// becomes "8.794"; a year below 1 or above 9999, a month outside 1..12 or a day outside 1..31 becomes
// that part of `today`. `planetName` and `moonName` are the texts of the planet and moon
// lists (the title of a planet's plot). `reference` is kept between reductions.
ChordReduction InitialPlot(EventFields& event, std::string_view planetName, std::string_view moonName,
                           const std::vector<std::string>& lines, CivilDate today, ReductionReference& reference);

// The box spanned by the D and R points of the lines that are neither "star not seen" nor
// "predicted": CentreX, CentreY and HalfExtent (the larger half side). An empty box gives
// the centre 0, 0 and HalfExtent -20000.
void Center(ChordReduction& reduction);

// The orientation of the chords and the cross-track offset of each line's track at the
// box centre, for the sort by distance. `northSouth` is true when the chords run more
// along X than along Y (decided by the first line with two points of different X);
// `chordDistance` gets one entry per reduced line (grown when shorter; a line without a
// point keeps its entry).
void ChordDistances(const ChordReduction& reduction, bool& northSouth, std::vector<float>& chordDistance);

}  // namespace tarven
