#pragma once
// The record window's boxes checked before anything is written from them. A box whose
// text goes into a number field of a report line or header line must hold what the report
// reader accepts in that field (the reader's own ranges: ObservationLineNumberColumns,
// ReportHeaderNumberColumns), a whole number where the field holds one, and must fit the
// columns it is written into (beyond the decimals the writer cuts); the event's date and
// approximate mid-time must be given. Each fault names its box.
#include <string>

#include "observations/observation_line.h"
#include "observations/report_header.h"

namespace tarven {

// A box that cannot be written: the message naming it, and the name of the box's control
// ("txtTdM"; empty when the fault is not one box's) for the window to give it the focus.
struct BoxProblem {
  std::string message;
  std::string control;
  explicit operator bool() const { return !message.empty(); }
};

// The first box of the observer fields, in the form's reading order (the site in the
// chosen format, the altitude, the aperture, the D and R times with their accuracies,
// personal equations and weights, the time shift), that the line EncodeObservation builds
// would not carry as the report reader reads it; then the site against the one rule of a
// site's longitude and latitude; then the line as a whole against the reader's check.
BoxProblem ObserverFieldsProblem(const ObserverFields& fields);

// The site alone, both of its coordinates given, for its conversion to another datum.
BoxProblem ObserverSiteProblem(const ObserverFields& fields);

// The first event box (date, approximate mid-time, the star's place, the hourly motions,
// the parallax, the magnitudes and the diameter) that the header lines would not carry as
// the report reader reads them; the year, month, day and approximate mid-time must be given.
BoxProblem EventFieldsProblem(const EventFields& event);

// The first fit value of the plot window's boxes (the centre, the axes and orientation, the
// second star's position angle and separation, those the second line writes) that the
// line's six columns cannot hold with its one decimal (a planet's axis of 51118 km), or
// that the reader refuses; named as the plot window's box.
BoxProblem FitFieldsProblem(const FitControls& fit);

}  // namespace tarven
