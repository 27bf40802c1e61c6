/*
 * Joins successive points into segments: AddLinePoint draws from the remembered point only while a
 * line is started, and SetLineSurface or EndLine clear that state.
 */
#include "components/line_plotter.h"

namespace tarven {

void LinePlotter::SetLineSurface(Canvas& surface) {
  surface_ = &surface;
  started_ = false;
}

void LinePlotter::AddLinePoint(float x, float y) {
  if (!surface_) return;
  if (started_) surface_->Line(lastX_, lastY_, x, y);
  started_ = true;
  lastX_ = x;
  lastY_ = y;
}

void LinePlotter::EndLine() { started_ = false; }

LinePlotter& TheLinePlotter() {
  static LinePlotter plotter;
  return plotter;
}

}  // namespace tarven
