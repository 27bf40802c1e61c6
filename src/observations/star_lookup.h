#pragma once
// The star of a report looked up in the star catalogues of the starcats folder, by its
// Hipparcos number, Tycho-2 identifier or UCAC2 number, and moved to the epoch of the
// event; and the magnitude drop of the event.
//
// The lookups work on the texts of the record window's boxes and return the texts to
// put into its star boxes, or the message to show. Every file a lookup opens is closed
// before it returns; nothing is written.
#include <optional>
#include <string>
#include <string_view>

namespace tarven {

// The event's date as the record window's boxes hold it.
struct EventDateTexts {
  std::string Year, Month, Day;
};
// Its numbers: year and month rounded to whole numbers (halves to even), the day with its
// fraction; numbers beyond a million (typing slips) are held at a million.
struct EventDate {
  int year = 0, month = 0;
  double day = 0;
};
EventDate DateNumbers(const EventDateTexts& date);

// The star boxes a lookup fills: the J2000 place at the event's epoch cut into hours,
// minutes, seconds (RAH, RAM, RAS) and sign and degrees, minutes, seconds (DD, DM, DS),
// and the magnitude.
struct StarPlaceTexts {
  std::string RAH, RAM, RAS, DD, DM, DS, StarMag;
};

struct StarLookupResult {
  enum class Outcome {
    Nothing,   // nothing to look up (no number, region out of range, no UCAC2 index)
    Found,     // `place` and `raHours`, `decDegrees` hold the star
    NotFound,  // `message`: the star is not in the catalogue (warning)
    Failed,    // `message`: a catalogue file is missing or damaged (error)
  };
  Outcome outcome = Outcome::Nothing;
  StarPlaceTexts place;
  double raHours = 0;     // right ascension at the epoch, hours
  double decDegrees = 0;  // declination at the epoch, degrees
  std::string message;
};

// Hipparcos number `hip` ("\starcats\Hipparcos Index.dat" into "\starcats\Tycho2.dat"):
// the place is moved by the proper motion and shifted by the star's annual parallax for
// the Earth's place at 0 h of the event date.
StarLookupResult LookUpHipparcos(std::string_view hip, const EventDateTexts& date);

// Tycho-2 identifier: region `tyc1` (1 to 9537), running number `tyc2` and component
// `tyc3` (blank or 0 for component 1), searched in the bands of the region's span that
// "\starcats\Gsc Fields.dat" gives; the place is moved by the proper motion.
StarLookupResult LookUpTycho2(std::string_view tyc1, std::string_view tyc2, std::string_view tyc3,
                              const EventDateTexts& date);

// UCAC2 number (the record range from "\starcats\UCAC2 Index.dat"); the place is moved
// by the proper motion. Nothing when the UCAC2 index file does not exist.
StarLookupResult LookUpUCAC2(std::string_view number, const EventDateTexts& date);

// The epoch of the event in Julian years (2000.0 = J2000), from the date boxes at 0 h UT.
double EventEpoch(const EventDateTexts& date);

// The star boxes for a place (right ascension in hours, declination in degrees) and a
// magnitude in hundredths. A right ascension below 0 hours is taken up by 24 hours; one
// of 24 hours or more is kept.
StarPlaceTexts StarPlaceBoxes(double raHours, double decDegrees, int magnitudeHundredths);

// The magnitude drop of an occultation of a star of magnitude `starMag` by an object of
// magnitude `objectMag`: the object's magnitude minus that of the two together. None
// when either magnitude is 0 (not given).
std::optional<double> MagnitudeDrop(double objectMag, double starMag);
// The caption of the record window's label for the boxes' texts; none (the label is
// hidden) when either magnitude reads as 0.
std::optional<std::string> MagnitudeDropCaption(std::string_view objectMag, std::string_view starMag);

}  // namespace tarven
