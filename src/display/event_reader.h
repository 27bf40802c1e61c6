#pragma once
// The event file and the current event: every run over an event file opens it
// (OpenElementFile), reads records of its choice through the selection criteria into
// the current event (ReadEvent), and closes it (CloseElementFile).
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/box_problem.h"
#include "common/files.h"
#include "display/current_event.h"
#include "display/old_event_file.h"

namespace tarven {

// The open event file and what the reader remembers between records. Opening reads what
// it needs to judge the file's shape, as the converter judges it (ReadEventFileText): its
// first record, its end and what follows its whole 440-byte records; the whole records
// stay on the disk and each is read when it is first needed, a block of them at a time,
// and checked then (its line ends and EventRecordProblem), so that the first event shows
// at once and the memory held does not grow with the file. A file whose first record is
// not such a record (the current layout as a text editor leaves it, LF, trimmed blanks) is
// read line by line as it opens and held in memory. The file's length is taken as it
// opens: records a search appends while it is open are not read. Every record read is the
// file's as it opened, or it cannot be read and is named: the file has been written anew
// since it opened when it is shorter than it was, when it changed without growing (a new
// time, or a new status-change time alone, as a copy that sets the time back leaves: the
// bytes not read cannot be checked), or when a byte it held has changed. At each read from
// the disk the file's state (StateOf) is compared with the state it had: the same state,
// where every write shows in it (ChangesShowAfter), is the same file; one that grew (an
// append) must still hold every byte the reader checks: the first record and the end as
// it opened, the block of records read last, and the other blocks read before in turn, one
// for each block read (by a hash of each), so that reading a file a search appends to
// costs in proportion to the records read. What was read before it was written anew stays
// as read (WrittenAnewSinceOpened tells it; opening the file again reads it as it is now).
// Only what no such check can see gets through: a file written anew longer with every byte
// checked in place (bytes of blocks not yet read changed: the file holds no trace of which
// bytes an append leaves), or as long within the tick of the file system's clock after its
// last change before it opened.
// What is wrong with a record that could not be read because the file was written anew
// since it opened.
inline constexpr const char* kRecordOfFileWrittenAnew =
    "it cannot be read: the event file has been written anew since it was opened";

class EventFile {
 public:
  EventFile() = default;
  ~EventFile();
  EventFile(const EventFile&) = delete;
  EventFile& operator=(const EventFile&) = delete;

  bool IsOpen() const { return open_; }
  const std::filesystem::path& Path() const { return path_; }
  // The records of the file (a record cut short at the end is not one). The whole records
  // are counted by the file's length as it opened; where the reading finds one out of its
  // place (a text editor removed blanks after the first records), the records from there on
  // are read line by line and the count is settled then (NumberOfEvents follows).
  int64_t RecordCount() const { return count_; }
  // Record `number` (from 1), 440 bytes, and what is wrong with it in `problem` ("" when
  // nothing): its lines, as judged, its fields (EventRecordProblem), or that it cannot be
  // read. Empty beyond the records. The view holds until the next record is read. A
  // damaged record is remembered as met.
  std::string_view ReadRecord(int64_t number, std::string& problem);
  std::string_view Record(int64_t number);
  std::string RecordProblem(int64_t number);
  // The damaged records met so far, by number, with what is wrong.
  std::vector<std::pair<int64_t, std::string>> DamagedRecordsMet() const;
  // The damaged records met since the last call, by number, each given once: what a run
  // over the file or a step through it tells (DamagedRecordsMessage).
  std::vector<std::pair<int64_t, std::string>> TakeDamagedRecordsToTell();
  // What the file holds (Empty, Current, OtherLineEnds, an older layout).
  EventFileLayout Layout() const { return layout_; }
  // The bytes of a last record cut short as it was written, left out (0: none).
  size_t CutShortBytes() const { return cutShortBytes_; }
  // Whether a read found the file written anew since it opened: no record of it is read from
  // the disk any more (each is named as it is asked for); opening it again reads it as it is.
  bool WrittenAnewSinceOpened() const { return writtenAnew_; }
  // The bytes read from the disk since the file opened (for the records and for the checks
  // that the file is still as it opened).
  uint64_t BytesReadFromDisk() const { return bytesRead_; }

  // Opens `path` and judges its shape; false, with a reason in `error`, when it cannot be
  // read.
  bool Open(const std::filesystem::path& path, std::string* error);
  void Close();

  int64_t NumberOfEvents = 0;      // the record count (RecordCount)
  int64_t EventRecNum = 0;         // the callers' current record (0 after opening)
  std::string LastObjectLabel;     // of the last accepted event ("" after opening)
  std::string LastStarID;

 private:
  std::string ReadAt(uint64_t offset, uint64_t length) const;
  std::string_view InPlace(int64_t number, std::string& problem);
  bool CheckInPlaceUpTo(int64_t number, std::string& problem);
  bool StillAsOpened();
  void KnowBlockInMemory();
  bool KnownBlockHolds(size_t block) const;
  bool KnownBlocksHold();
  bool WrittenAnew();
  bool ReadRestFrom(int64_t number, bool afterOpening);
  int64_t LastRecordInPlace(int64_t last) const;

  bool open_ = false;
  int fd_ = -1;
  std::filesystem::path path_;
  EventFileLayout layout_ = EventFileLayout::Empty;
  uint64_t length_ = 0;        // the file's length as it opened
  uint64_t start_ = 0;         // the byte of record 1 (after a byte-order mark)
  int64_t inPlace_ = 0;        // records 1 .. inPlace_ are whole records read where they stand
  int64_t checked_ = 0;        // records 1 .. checked_ have their line ends where they belong
  int64_t count_ = 0;
  size_t cutShortBytes_ = 0;
  // The records after those in place, read line by line, 440 bytes each, and those whose
  // lines are damaged (by record number).
  std::string rest_;
  std::vector<std::pair<int64_t, std::string>> restDamaged_;
  // A block of records in place, read from the disk together.
  std::string block_;
  // The first record and the end of the file (up to a record's length) as it opened.
  std::string openedHead_, openedTail_;
  // The file's state as it opened, or as it was last found with every byte known in place;
  // whether any write after it changes it; whether the file has been written anew.
  FileState state_;
  bool changesShow_ = false;
  bool writtenAnew_ = false;
  // The hash of each block of records in place read so far, by block (0: none); how many
  // there are, and the one known last.
  std::vector<uint64_t> blockHashes_;
  size_t knownBlocks_ = 0, lastKnownBlock_ = 0;
  // The known blocks are read again in turn from `recheckNext_`, as many as the blocks read
  // from the disk allow (`recheckBudget_`); those found as they were in the state known
  // since the tick that could hide a write in it lies behind (`blocksFoundInState_`).
  size_t recheckNext_ = 0, blocksFoundInState_ = 0;
  int64_t recheckBudget_ = 0;
  int64_t blockFirst_ = 0, blockCount_ = 0;
  std::map<int64_t, std::string> damaged_;
  std::vector<int64_t> untold_;
  mutable uint64_t bytesRead_ = 0;
};

// What a read from an open file makes of its state `now` (StateOf, taken at `at`, the
// FileClockNow read before it) against `known`, the state the reader last knew its bytes
// in (`changesShow`: any write after `known` was taken changes it, ChangesShowAfter), for a
// file that opened `openedLength` bytes long.
enum class FileStateVerdict {
  AsKnown,          // the same state (within the tick after the file's last change a write
                    // may still hide in it: nothing more can be told yet)
  CheckKnownBytes,  // changed, but grown or only its status changed; or the tick that could
                    // hide a write in the same state has passed: every byte known must still
                    // be there, and the state `now` is known from then on
  WrittenAnew,      // shorter than it opened, or written without growing
};
FileStateVerdict JudgeFileState(const FileState& known, bool changesShow, const FileState& now, double at,
                                uint64_t openedLength);

// The message that names damaged records of an open event file met by a run over it or a
// step through it, with what is wrong with each, in one message (ListedLines).
std::string DamagedRecordsMessage(const EventFile& file, const std::vector<std::pair<int64_t, std::string>>& damaged);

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
// any other file is refused with the warning of the older layouts. Each record is checked
// when it is read: ReadEvent names a damaged one and passes over it, and the runs over the
// file and the plot's steps through it tell those they met (DamagedRecordsMessage).
OpenElementFileResult OpenElementFile(EventFile& file, const OpenElementFileRequest& request);

// Reads record `recordNumber` (from 1) into `ev` through the criteria. Beyond the last
// record nothing changes. A damaged record (its lines or fields, EventFile::ReadRecord) is
// not used: the result is Unreadable with a message naming the record and its fault, the
// file remembers it as met, and the caller goes on with the next one.
ReadEventResult ReadEvent(EventFile& file, int64_t recordNumber, const SelectionCriteria& criteria,
                          const ReadEventOptions& options, CurrentEvent& ev);

void CloseElementFile(EventFile& file);

}  // namespace tarven
