#pragma once
// The event file and the current event: every run over an event file opens it
// (OpenElementFile), reads records of its choice through the selection criteria into
// the current event (ReadEvent), and closes it (CloseElementFile).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/box_problem.h"
#include "display/current_event.h"
#include "display/old_event_file.h"

namespace tarven {

// The open event file and what the reader remembers between records. The file is read
// whole as it opens and its shape judged (ReadEventFileText); every record is checked then,
// once (EventRecordProblem), and read from memory afterwards.
class EventFile {
 public:
  bool IsOpen() const { return open_; }
  const std::filesystem::path& Path() const { return path_; }
  // Records read when the file opened (a record cut short at the end is not one).
  int64_t RecordCount() const { return text_.count; }
  // Record `number` (from 1), 440 bytes; empty beyond the records.
  std::string_view Record(int64_t number) const;
  // What is wrong with record `number` ("" when nothing): its lines or its fields.
  std::string RecordProblem(int64_t number) const;
  // Every record that cannot be used, in order, with what is wrong.
  const std::vector<std::pair<int64_t, std::string>>& DamagedRecords() const { return text_.damaged; }
  // What the file holds (Empty, Current, OtherLineEnds, an older layout).
  EventFileLayout Layout() const { return text_.layout; }
  // The bytes of a last record cut short as it was written, left out (0: none).
  size_t CutShortBytes() const { return text_.cutShortBytes; }

  // Opens `path`: reads it, judges its shape and checks its records; false, with a reason
  // in `error`, when it cannot be read.
  bool Open(const std::filesystem::path& path, std::string* error);
  void Close();

  int64_t NumberOfEvents = 0;      // record count when opened
  int64_t EventRecNum = 0;         // the callers' current record (0 after opening)
  std::string LastObjectLabel;     // of the last accepted event ("" after opening)
  std::string LastStarID;

 private:
  bool open_ = false;
  std::filesystem::path path_;
  EventFileText text_;
};

// The criteria of the selection window, as its controls hold them (texts are read with
// the leading-number parser where a number is meant, so an empty box counts as 0).
struct SelectionCriteria {
  bool site = false;               // chkSite: the star must be up at the site
  std::string longitude, latitude; // txtLong, txtLat: the site, used whether ticked or not
  bool distanceKm = false;         // chkDistanceKM
  std::string km;                  // txtKM
  bool apparentDistance = false;   // chkDistance
  std::string arcsec;              // txtDistance
  bool magDrop = false;            // chkMag
  std::string magDropText;         // txtMagDrop
  bool duration = false;           // chkDuration
  std::string durationText;        // txtDuration
  bool diameter = false;           // chkDia
  std::string diameterText;        // txtDia
  bool number = false;             // chkNum
  std::string numberText;          // txtNumber
  bool name = false;               // chkName
  std::string nameText;            // txtName
  bool date = false;               // chkDate
  std::string year, month, day;    // txtYear, cmbMonth, cmbDay
  bool planet = false;             // chkPlanet
  int planetItemData = 1;          // item data of the chosen planet (0: none chosen)
  bool transNeptunian = false;     // chkTransNeptunian
  std::string dX = "0.000", dY = "0.000";          // path offsets, Earth radii
  std::string errorX = "0.000", errorY = "0.000";  // their uncertainty
};

// What reads the number boxes of the criteria: a run over the event file (the boxes of the
// tests ticked, and the path offsets), the plot (also the uncertainty of the offsets, which
// its error boxes show), or Save criteria (the five boxes it writes, ticked or not).
enum class CriteriaUse { Run, Plot, Save };
// The first box `use` reads whose text ReadEvent (through the leading-number parser) would
// take as another value: one that is not one number ("12abc" read as 12, "abc" as 0); a
// number outside what the box can mean (a duration, magnitude drop, diameter, distance or
// uncertainty below 0, an asteroid number that is no whole number from 0 to 9999999); an
// empty box that a run reads (the value of a test ticked, a path offset or its
// uncertainty), which it would take as 0. Save criteria writes an empty box, which reads
// back empty. The site boxes have their own rule (SiteCoordinateFault). The box is named by
// its object name in the selection window (txtKM, txtDistance, txtMagDrop, txtDuration,
// txtDia, txtNumber, txtDX, txtErrorX, txtDY, txtErrorY); nothing when every box is sound.
BoxProblem CriteriaBoxesProblem(const SelectionCriteria& c, CriteriaUse use);

// The places of the event's object over twelve days (its track) come from the
// ephemeris operations; a run that needs no track passes none.
class EventEphemerides {
 public:
  virtual ~EventEphemerides() = default;
  // Geocentric place of a major planet (1..9) at a Julian day; radians.
  virtual bool PlanetPlace(double jd, float planet, double& ra, double& dec) const = 0;
  // Offsets of a planet's moon from its planet in right ascension and declination, radians.
  virtual bool MoonOffset(double jd, int planet, int moon, float& dRA, float& dDec) const = 0;
  // The elements an asteroid's event record carries (line 8: osculating at epochJD,
  // angles in radians, AU) and their change over the 10 days after that date (line 9).
  struct RecordElements {
    double epochJD = 0, M = 0, q = 0, e = 0, inclination = 0, node = 0, perihelion = 0;
    double dM = 0, dq = 0, de = 0, dInclination = 0, dNode = 0, dPerihelion = 0;
    float H = 0, G = 0, logR = 0;
  };
  // Geocentric places (radians) of the asteroid at the Julian days jd[0..count - 1], from
  // the elements of its record.
  virtual bool AsteroidTrack(const RecordElements& elements, const double* jd, int count, double* ra,
                             double* dec) const = 0;
};

// The elements of the current event's record as its track takes them.
EventEphemerides::RecordElements RecordElementsOf(const CurrentEvent& ev);

struct ReadEventOptions {
  bool summaryOnly = false;        // skip the elements, the track, the error boxes, the chart
  bool skipErrorFields = false;    // skip only the error boxes
  float defaultUncertainty = 0.7f; // arcsec, shown when no offset uncertainty is given
  const EventEphemerides* ephemerides = nullptr;  // none: the event gets no track
};

enum class ReadOutcome { Accepted, Rejected, BeyondEnd, Unreadable };

// What ReadEvent hands to the windows that show the event.
struct ReadEventResult {
  ReadOutcome outcome = ReadOutcome::Rejected;
  int failedTest = 0;         // 1-13: the selection test that rejected the record
  std::string message;        // Unreadable: the message for the user
  // The plot window's error boxes (unless summary-only or skipped).
  bool errorFieldsSet = false;
  std::string errorRAText, errorDecText;
  // The star chart's centre and date, and the moons window's star (not summary-only).
  bool starChartSet = false;
  float chartCentreRA = 0, chartCentreDec = 0;
  std::string chartDate;
  bool satelliteStarSet = false;
  double satelliteRAStar = 0, satelliteDecStar = 0;
};

// The three file dialogs and the opening of the event file.
struct OpenElementFileRequest {
  bool withAstrometry = false;
  bool withXELFile = false;
  std::string fileName;            // empty: ask the user
};

struct OpenElementFileResult {
  bool opened = false;
  // The astrometry pair (withAstrometry): the two paths, and what the selection window
  // takes from them: year, month position (1-12, 0 when not a month), day, object number.
  std::string astFile, strFile;
  std::string astYear, astDay, astNumber;
  int astMonthIndex = 0;
  bool astrometryChosen = false;
  // The export file chosen (withXELFile); the file itself is not touched.
  std::string xelFile;
};

// The astrometry pair of a chosen file: its path up to and including the last "." of its
// name followed by "ast" and "str" (a name without "." gets ".ast" and ".str").
void AstrometryPairOf(const std::string& chosen, std::string& astFile, std::string& strFile);

// Initial folder of the display's file dialogs: the program folder's `asteroid` folder.
std::string DisplayDialogFolder();

// Asks for the files the request needs and opens the event file (through the prompts;
// the settings "Last file name" and "Last index" of "Default Asteroid Search" remember
// the choice). A file that holds no event is refused with a message that says so. The
// file's shape is judged as the converter judges it (ReadEventFileText): whole 440-byte
// records with their CR LF in place, and the current layout as a text editor leaves it
// (LF, the last line without its end, trimmed blanks, blank lines at the end, a byte-order
// mark), are read; a last record cut short as it was written is left out after a warning;
// any other file is refused with the warning of the older layouts. Every record is
// checked as the file opens: the records that cannot be used are told in one message,
// listed (ListedLines), and ReadEvent passes over them; a file none of whose records can
// be used is not opened.
OpenElementFileResult OpenElementFile(EventFile& file, const OpenElementFileRequest& request);

// Reads record `recordNumber` (from 1) into `ev` through the criteria. Beyond the last
// record nothing changes. A record whose fields do not parse is not used: the result is
// Unreadable with a message naming the record (told already when the file was opened, whose
// check it takes), and the caller goes on with the next one.
ReadEventResult ReadEvent(EventFile& file, int64_t recordNumber, const SelectionCriteria& criteria,
                          const ReadEventOptions& options, CurrentEvent& ev);

void CloseElementFile(EventFile& file);

}  // namespace tarven
