#pragma once
// The event file and the current event: every run over an event file opens it
// (OpenElementFile), reads records of its choice through the selection criteria into
// the current event (ReadEvent), and closes it (CloseElementFile).
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/record_file.h"
#include "display/current_event.h"

namespace tarven {

// The open event file and what the reader remembers between records.
class EventFile {
 public:
  bool IsOpen() const { return file_.IsOpen() || inMemory_; }
  const std::filesystem::path& Path() const { return inMemory_ ? path_ : file_.Path(); }
  // Records in the file now: its length / 440 (for a file read line by line, the records
  // read).
  int64_t RecordCount() const;
  uint64_t FileLength() const;
  bool ReadRecord(int64_t number, std::string& out) const;
  // What is wrong with the lines of record `number` of a file read line by line ("" when
  // nothing, or for a file of 440-byte records).
  std::string RecordProblem(int64_t number) const;

  // Opens `path` for reading; false with a reason in `error`.
  bool Open(const std::filesystem::path& path, std::string* error);
  // Holds the records read from the lines of `path` (ReadEventLines), instead of the file.
  void HoldLines(const std::filesystem::path& path, std::string records,
                 std::vector<std::pair<int64_t, std::string>> damaged);
  void Close();

  int64_t NumberOfEvents = 0;      // record count when opened
  int64_t EventRecNum = 0;         // the callers' current record (0 after opening)
  std::string LastObjectLabel;     // of the last accepted event ("" after opening)
  std::string LastStarID;

 private:
  RecordFile file_;
  bool inMemory_ = false;
  std::filesystem::path path_;
  std::string records_;
  std::vector<std::pair<int64_t, std::string>> damaged_;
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
// the choice). An empty file is refused with a message that it holds no events. A file
// whose first record is of the current layout is read by its 440-byte records; when it
// is not a multiple of 440 bytes its last record was cut short, and the whole records
// before it are read after a warning. A file of the current layout whose lines end
// otherwise (ReadEventLines: LF, trimmed blanks, a byte-order mark) is read line by line.
// Any other file is refused with the warning of the older layouts. Every record is
// checked as the file opens: the records that cannot be used are told in one message,
// listed (ListedLines), and ReadEvent passes over them; a file none of whose records can
// be used is not opened.
OpenElementFileResult OpenElementFile(EventFile& file, const OpenElementFileRequest& request);

// Reads record `recordNumber` (from 1) into `ev` through the criteria. Beyond the last
// record nothing changes. A record whose fields do not parse is not used: the result is
// Unreadable with a message naming the record (told already when the file was opened),
// and the caller goes on with the next one.
ReadEventResult ReadEvent(EventFile& file, int64_t recordNumber, const SelectionCriteria& criteria,
                          const ReadEventOptions& options, CurrentEvent& ev);

void CloseElementFile(EventFile& file);

// The shortest text of a number as a single-precision value shows it (0.7 -> "0.7").
std::string ShortestText(float value);

}  // namespace tarven
