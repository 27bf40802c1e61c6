#pragma once
// The fields of the record window for a synthetic event (its date, time, star and
// motions as the window holds them in text), for the tests that reduce its report.
#include <string>

#include "observations/report_header.h"
#include "synthetic_event.h"

namespace synthetic {

inline tarven::EventFields FieldsOf(const Event& ev) {
  tarven::EventFields e;
  e.Year = std::to_string(ev.year);
  e.Month = std::to_string(ev.month);
  e.Day = Fmt("%.0f", ev.day);
  e.Hr = Fmt("%.4f", ev.tm);
  e.RAH = std::to_string(ev.raH);
  e.RAM = std::to_string(ev.raM);
  e.RAS = Fmt("%.3f", ev.raS);
  e.DD = (ev.decSouth ? "-" : "") + std::to_string(ev.decD);
  e.DM = std::to_string(ev.decM);
  e.DS = Fmt("%.2f", ev.decS);
  e.DRA = Fmt("%.4f", ev.dRA);
  e.DDec = Fmt("%.3f", ev.dDec);
  e.DRA2 = Fmt("%.4f", ev.dRA2);
  e.DDec2 = Fmt("%.3f", ev.dDec2);
  e.Parallax = Fmt("%.3f", ev.parallax);
  return e;
}

}  // namespace synthetic
