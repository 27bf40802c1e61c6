#pragma once
// AsteroidEvent: the refinement of one candidate of an asteroid search (a star and the
// day on which the asteroid passes near it) and, for an occultation, the writing of its
// event record and of the line of the search window's list of events found.
//
// The refinement runs in three stages, each tightening the limit on the distance of the
// shadow axis from the Earth's centre (8, 4 and 1.3 Earth radii plus the search's
// allowance): a day step, an hour step through the hour of closest approach, and an hour
// step that gives its time. The final stage computes the shadow elements at the time of
// closest approach from the places one hour before and after it. Every place comes from
// the path of the asteroid's orbit (the integrated orbit, or the fixed two-body orbit of
// the user file), not from elements moved along the 10-day interval, whose curving
// orbits a straight advance would miss by hundreds of kilometres. The record carries the
// elements of the interval's first ephemeris record and their changes over the interval.
//
// The places of the ephemeris are astrometric J2000 places. The shadow elements written
// (X0..Y2) are on the axes of the event date: the fundamental plane's x towards the east
// and y towards the north pole of the mean equator of the event's UT date (the star and
// the asteroid precessed from J2000 to that date), the axes on which the display lays the
// shadow on the turning Earth with the star's declination of date. Distances and times
// do not depend on the axes; the other fields keep the J2000 frame (the star's place, the
// hourly motions, the asteroid's declination).
#include <cstdint>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/prompts.h"
#include "search/event_record.h"

namespace tarven {

class AsteroidEphemeris;
struct AsteroidEventResult;

// What a search shows in its window while it runs, and the messages and questions it
// puts to the user. A search may run outside the window's thread, and the date and star
// captions may come from several threads at once; the other members are called from the
// thread that runs the search. The captions and the list do nothing by default; messages
// and questions go to Prompts().
class SearchProgress {
 public:
  virtual ~SearchProgress() = default;
  virtual void SetEventsCaption(const std::string&) {}  // lblEvents
  virtual void SetDateCaption(const std::string&) {}    // lblDate
  virtual void SetCurrentStar(const std::string&) {}    // lblCurrentStar
  virtual void SetCurrentFile(const std::string&) {}    // lblCurrentFile: the star files of the day
  virtual void ClearFound() {}                          // lstFound cleared
  virtual void AddFound(const std::string&) {}          // a line added to lstFound
  virtual void EventWritten(const AsteroidEventResult&) {}  // its record appended to the event file
  virtual void ShowProgressBar(bool) {}                 // pBarSearch visible or hidden
  virtual void SetProgressRange(int, int) {}
  virtual void SetProgressValue(int) {}
  virtual void Message(const std::string& text, Icon icon);
  virtual Answer Question(const std::string& text, Icon icon, Buttons buttons, Answer defaultAnswer);
  // A question about the event of the UT date `dateText` (the date text of its record):
  // while it is asked, the date caption shows that date, whatever day the search has
  // reached meanwhile (workers run ahead of the events written). By default, Question.
  virtual Answer QuestionAboutEvent(const std::string& dateText, const std::string& text, Icon icon, Buttons buttons,
                                    Answer defaultAnswer);
};

// The event file of a search, open for appending. A record is written whole or not at
// all: a write that fails part-way is cut back, so the file stays a whole number of
// records.
class EventFileWriter {
 public:
  EventFileWriter() = default;
  ~EventFileWriter();
  EventFileWriter(const EventFileWriter&) = delete;
  EventFileWriter& operator=(const EventFileWriter&) = delete;

  // Opens `path` for appending (created when missing), or, with append false, as a new
  // empty file. False with a message in error().
  bool Open(const fs::path& path, bool append);
  // Whether the last Open made the file (it was not there), and whether it opened it.
  bool Created() const { return created_; }
  bool Opened() const { return opened_; }
  // Closes the file and opens the same path again for appending.
  bool Reopen();
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  bool Append(const std::string& record);
  int Reopens() const { return reopens_; }
  int RecordsWritten() const { return written_; }
  const std::string& error() const { return error_; }
  const fs::path& path() const { return path_; }

 private:
  int fd_ = -1;
  bool created_ = false;
  bool opened_ = false;
  fs::path path_;
  std::string error_;
  int reopens_ = 0;
  int written_ = 0;
};

// The star handed over by the search.
struct EventStar {
  double ra = 0;        // radians: J2000 place moved by proper motion to the day (may be above 2 pi)
  double dec = 0;       // radians
  float parallax = 0;   // radians, 0 when the catalogue gives none
  std::string identifier;
  float magV = 0, magP = 0;
};

// An event already refined for the body in hand (an asteroid, a planet or one moon).
struct WrittenEvent {
  std::string identifier;
  double starRA = 0;  // radians, as handed over
  double utJD = 0;    // the event's time, Julian date UT
};

// The duplicate check of the asteroid and planet searches: the same star (identifier and place, whole turns
// of right ascension aside) within an hour of an event refined for the same body already
// is the same event, found again from a neighbouring day.
bool RepeatsWrittenEvent(const std::vector<WrittenEvent>& written, const std::string& identifier, double starRA,
                         double utJD);

// The star's fields of an event record: its magnitudes, identifier and place (the right
// ascension taken into 0..2 pi, in hours; the declination in degrees).
void SetRecordStar(EventRecord& record, const EventStar& star);

// An event refined by a search, ready to be written: its record, its line of the search
// window's list of events found, and the question to ask before it is written (none when
// empty); then what became of it.
struct RefinedEvent {
  EventRecord record;
  std::string foundLine;
  std::string saveQuestion;
  bool written = false;        // a record was appended
  bool declined = false;       // the user declined the save question
  std::string error;           // the event file could not be written (the search stops)
};

// The event writer of every search: asks the event's save question through `progress`
// (Prompts() when none), and unless the answer is No appends the record to `out` (when
// given) and adds the list line to `progress`.
void WriteEvent(RefinedEvent& event, EventFileWriter* out, SearchProgress* progress);

// The asteroid in hand: its ephemeris (the records and the path of its orbit) and the
// values MakeEphemeris set for it.
struct EventAsteroid {
  // Every stage of the refinement takes its places from the ephemeris's path, as good as
  // the integration; the record carries the fields of its records.
  const AsteroidEphemeris* ephemeris = nullptr;
  double elementEpochJD = 0;
  double perihelionJD = 0;
  bool nearParabolic = false;
  bool mainAsteroidFile = true;
  float extraMissDistance = 0;
  // The events refined for this asteroid so far (when given): a star refined again from a
  // neighbouring day, after another star was refined in between, gives the same event
  // again; it is not written twice.
  std::vector<WrittenEvent>* written = nullptr;
};

// The record (when the final stage passed), its list line and the question to ask
// before it is written (unintegrated elements far from their epoch) are those of
// RefinedEvent.
struct AsteroidEventResult : RefinedEvent {
  // Refined: the candidate passed the second (hourly) stage; the search then remembers
  // the star so as not to hand it over again for the same asteroid.
  bool refined = false;
  bool duplicate = false;      // the same event was refined for this asteroid already
  int stage = 0;               // last stage passed: 0 none, 1 daily, 2 hourly, 3 final
  float miss = 0;              // the miss distance of the last stage computed, Earth radii
  // The shadow elements on J2000 axes (the form the catalogue places give), kept for
  // checks; the record holds them on the axes of the date.
  float X0J2000 = 0, Y0J2000 = 0, X1J2000 = 0, Y1J2000 = 0;
  float hoursTT = 0;           // t3: hours after 0h of the day, dynamical time
  // The closest approach as refined, Julian date, dynamical time; the record's T0 is the
  // nearest time of its 4 decimals of an hour, and its places are those of that time.
  double refinedJD = 0;
  double utJD = 0;             // the event's time, Julian date UT
  // True when the final stage passed and the event is not a duplicate: it is to be
  // written (after the question, when there is one).
  bool ToWrite() const { return stage == 3 && !duplicate; }
};

// Refines the candidate `star` on the day `dayJD` (0h, dynamical time) of the interval
// that runs from ephemeris record recordIndex - 2 (the base record, whose fields the
// record carries) to record recordIndex - 1 (records numbered from 1). When the final
// miss is within 1.3 Earth radii plus the allowance, the result holds the record, its
// list line and the save question to ask, if any. Nothing is asked or written, so that
// candidates may be refined on several threads at once. Candidates whose relative motion
// is zero, or whose ephemeris records are missing, are dropped.
AsteroidEventResult RefineAsteroidEvent(const EventStar& star, double dayJD, int recordIndex,
                                        const EventAsteroid& asteroid);

// Writes a refined event (ToWrite) with WriteEvent.
void WriteAsteroidEvent(AsteroidEventResult& result, EventFileWriter* out, SearchProgress* progress);

// AsteroidEvent: RefineAsteroidEvent, then WriteAsteroidEvent; the events written are
// added to the asteroid's list.
AsteroidEventResult AsteroidEvent(const EventStar& star, double dayJD, int recordIndex, const EventAsteroid& asteroid,
                                  EventFileWriter* out, SearchProgress* progress);

}  // namespace tarven
