#pragma once
// The record window's boxes checked before anything is written from them. A box whose
// text goes into a number field of a report line or header line must hold what the report
// reader accepts in that field (the reader's own ranges: ObservationLineNumberColumns,
// ReportHeaderNumberColumns), a whole number where the field holds one, and must fit the
// columns it is written into (beyond the decimals the writer cuts from the seconds of a site
// or a time, as the line's format keeps them; an accuracy or a personal equation, a plain
// field of 4 columns, keeps none beyond its columns); the event's date and
// approximate mid-time must be given. Each fault names its box.
#include <string>
#include <vector>

#include "common/box_problem.h"
#include "observations/observation_line.h"
#include "observations/report_header.h"

namespace tarven {

// The first box of the observer fields, in the form's reading order (the name within its
// 37 columns, the site in the chosen format, the altitude, the aperture, the D and R times
// with their accuracies, personal equations and weights, the time shift, the free text
// within its 30 columns), that the line EncodeObservation builds would not carry as the
// report reader reads it (a site in dm.m or d.dd checked by its own ranges before it is
// converted, so that no value beyond them is converted); a D or R time neither whole nor
// empty (ObserverTimesProblem); then the site against the one rule of a site's longitude
// and latitude; then the line as a whole against the reader's check.
BoxProblem ObserverFieldsProblem(const ObserverFields& fields);

// The D and R times of the observer's boxes: each whole (hour, minute and seconds) or
// wholly empty, a "." alone being an empty box; the first empty box of a time that is
// neither is refused (part of ObserverFieldsProblem).
BoxProblem ObserverTimesProblem(const ObserverFields& fields);

// The observer lines of a report before it is written: the first line whose D or R time
// is neither whole nor empty, named by its record and observer, and the box of the window
// that shows the first empty part once the line is shown there; `index` receives the
// line's index.
BoxProblem ListedTimesProblem(const std::vector<std::string>& lines, size_t& index);

// What a window tells when it shows a report or a historical event holding such times:
// each line and time, what it lacks, and what the reduction reads it as (a time whose
// fields are none of them blank as the fields say, an empty part as 0; one with a blank
// field as no time); "" when every time is whole or empty.
std::string PartialTimesNotice(const std::vector<std::string>& lines);

// The site alone, both of its coordinates given, for its conversion to another datum.
BoxProblem ObserverSiteProblem(const ObserverFields& fields);

// The observer's name, which a replaced line keeps: an empty one is refused.
BoxProblem ObserverNameProblem(const ObserverFields& fields);

// The first event box (date, approximate mid-time, the star's place, the hourly motions,
// the parallax, the magnitudes, the diameter, the star's identifier, the object) whose text
// the report reader or the reduction would read as another value: a letter, a value
// outside the reader's range or one its columns cannot hold, and an empty box where the
// reduction would take 0 or a default for it (the date, the approximate mid-time, the
// star's place, the hourly motions, the parallax, an asteroid's diameter); a parallax or a
// diameter must lie above 0, and the two hourly motions may not both be 0. The
// second-order motions and the magnitudes may be empty: an empty box is written and read
// back empty. The star's identifier must come back as the same kind of star and the same
// identifier: a Hipparcos or UCAC2 number in digits within its field (or none), each of a
// Tycho-2 identifier's three numbers, an "Other" text within its 13 columns that the line
// does not read as another catalogue's ("HIPPO" as Hipparcos "PO"). The object must be
// named: an asteroid by its number, digits above 0 within 6 columns, and its name given, a
// planet by its entry of the planet list (its code names it: its name may be empty, as the
// window's planet form covers the name box); a name within its 13 columns.
// `fromOldestLayout`: the report was read from a file of the oldest layout, which holds no
// diameter (the message of an empty diameter box says so). `asRead`: the boxes as the report or historical event
// shown was read into them (none for a report begun in the window): a box of the star's
// identifier or the object that still holds what was read is written back as it was read,
// so that a report the reader took is saved as it stands (an asteroid number 0, which the
// oldest layout's converter gives a line that begins with no number, an empty name, a
// Hipparcos identifier with letters, an empty part of a Tycho-2 identifier, planet digit 0);
// it need only come back as the same kind of object, and the star's identifier as the
// reader allows it to be saved (StarIdentifierFault); an "Other" text read as " 1234-56789-1"
// or "  HIP 5" comes back as that "Other" text. What is typed or chosen since is held to
// the rules above.
BoxProblem EventFieldsProblem(const EventFields& event, bool fromOldestLayout = false,
                              const EventFields* asRead = nullptr);

// The first fit value of the plot window's boxes (the centre, the axes and orientation, the
// second star's position angle and separation, those the second line writes) that is empty
// or holds a "." alone (the line writes these values with one decimal, and would save 0.0;
// a separation of 0 is written blank with the second star's position angle, and reads back
// empty), or that the reader refuses: its range is what the line's six columns hold with
// one decimal (a planet's axis of 51118 km is not); then an axis not 0 that the line would
// save as a major axis of 0.0, read as none (MajorAxisFault). Named as the plot window's box.
BoxProblem FitFieldsProblem(const FitControls& fit);

}  // namespace tarven
