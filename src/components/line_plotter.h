#pragma once
// LinePlotter: joins points into polylines on a drawing surface. The program holds one
// instance (TheLinePlotter); the event plot draws the finder's track with it.
#include "common/canvas.h"

namespace tarven {

class LinePlotter {
 public:
  // Following points are drawn on `surface`; a line in progress is ended.
  void SetLineSurface(Canvas& surface);
  // The first point after SetLineSurface or EndLine starts a line; each further point is
  // joined to the previous one by a straight segment in the surface's current pen. Points
  // before any surface was set are ignored.
  void AddLinePoint(float x, float y);
  // Ends the line; the next point starts a new one.
  void EndLine();
  // Forgets the surface (before it goes away); points are then ignored.
  void ClearLineSurface() { surface_ = nullptr, started_ = false; }

 private:
  Canvas* surface_ = nullptr;
  bool started_ = false;
  float lastX_ = 0, lastY_ = 0;
};

LinePlotter& TheLinePlotter();

}  // namespace tarven
