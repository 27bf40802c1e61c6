#pragma once
// The historical observations file \asteroid\Observations.dat and its index
// \asteroid\observations.inx.
//
// Observations.dat keeps the completed reports of past events, one block per event: the
// report's three header lines, its observer lines, then one line of 149 blanks. Every line
// is 149 characters and CR LF as this program writes it, so line n (from 1) is also record
// n of a file of 151-byte records. Events are reached by line number, the lines read as
// text whoever wrote them: a version-control checkout or a text editor may have left LF
// (or CR) line ends, the last line without its line end, blank lines after the last
// event, lines whose trailing blanks were removed and a UTF-8 byte-order mark. Such a
// file is the same file: a line shorter than 149 characters reads as padded with blanks,
// and what the commands write into it (Add, Update, the re-sort) takes the file's own line
// ends and loses nothing of it.
//
// The index holds one 41-character line per block, in the order of the blocks:
//   1-4 year, 6-7 month, 9-10 day, 12-31 object (Header1 columns 22-25, 26-27, 28-29,
//   2-21), 32-35 the number of observer lines, 36-41 the line number of the block's
//   first header line (its record number); each line ended by CR LF.
//
// Files that replace an older version (the re-sorted file, a rebuilt index, an updated
// event) are written through a temporary file and a rename, the older version kept
// beside them as "<name>.bak"; the repair of an unclosed last event keeps the file as it
// was under a name of its own ("<name>.unclosed.bak"), which no later command replaces.
//
// Every command that writes the file or its index (Add, Update, the re-sort, the
// re-index) reads the whole file first and refuses a damaged one: a file with a line
// longer than 149 characters (lines joined, or text that is none of the file's), or whose
// last event is not closed by its blank line (a block written after it would join it).
// Such a file is never rewritten, and no backup is ever made from it; an unclosed last
// event can be closed (CloseLastHistoricalEvent).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarven {

inline constexpr const char* kHistoricalFile = "\\asteroid\\Observations.dat";
inline constexpr const char* kHistoricalIndexFile = "\\asteroid\\observations.inx";
inline constexpr size_t kHistoricalLineLength = 149;
inline constexpr size_t kHistoricalRecordLength = 151;  // a line and CR LF
inline constexpr size_t kHistoricalIndexLineLength = 41;

// The files under the program folder (names matched without regard to case).
std::filesystem::path HistoricalFilePath();
std::filesystem::path HistoricalIndexPath();
// The copy of `path` kept when it is replaced: the same name with ".bak" added.
std::filesystem::path BackupPath(const std::filesystem::path& path);
// The copy of `path` kept by the repair of an unclosed last event: "<name>.unclosed.bak",
// or "<name>.unclosed-2.bak" ... when such a copy is there already.
std::filesystem::path RepairBackupPath(const std::filesystem::path& path);

// Why the text of Observations.dat (at `path`, for the message) cannot be rewritten: lines
// longer than 149 characters (listed), or a last line that is not blank; "" for an empty
// or sound text. Line ends CR LF, LF or CR, a last line without its line end, blank lines
// after the last event, lines shorter than 149 characters and a byte-order mark are sound.
std::string HistoricalFileDamage(std::string_view text, const std::filesystem::path& path);
// True when the text is sound but for its last event, which is not closed by a blank line.
bool LastEventUnclosed(std::string_view text);
// The length the text has as a file of 151-byte records (CR LF lines of 149 characters):
// its number of lines to the blank line that closes its last event times 151, whatever
// its line ends and line lengths (blank lines after that one, which a text editor may
// leave, belong to no event; a last event left unclosed counts to the end). The opening
// check compares it with the length the index implies.
int64_t HistoricalLength(std::string_view text);

// The lines of Observations.dat as read, by line number from 1 (the record number of a
// file of CR LF lines of 149 characters), whatever their line ends and lengths.
class HistoricalLines {
 public:
  explicit HistoricalLines(std::string text);  // the file's text, a byte-order mark skipped
  int64_t Count() const { return static_cast<int64_t>(lines_.size()); }
  // Line n as it stands, without its line end ("" beyond the file).
  std::string_view Raw(int64_t n) const;
  // Line n padded with blanks (or cut) to 149 characters ("" beyond the file).
  std::string Line(int64_t n) const;

 private:
  std::string text_;
  std::vector<std::pair<size_t, size_t>> lines_;  // start and length of each line
};
// The lines of the file at `path`; nullopt (and *error) when it cannot be read.
std::optional<HistoricalLines> ReadHistoricalLines(const std::filesystem::path& path, std::string* error);

// ---- The index ---------------------------------------------------------------------

// The index line of the event whose first header line is `header1` (a shorter line reads
// as padded with blanks).
std::string HistoricalIndexLine(std::string_view header1, int observerLines, int firstLine);

// The index of the file's text: for every line whose first character is "*", its index
// line, with the count of the lines that follow it up to the first blank one (or the end)
// other than the "#" and "^" header lines. A first header line that the reader names as
// damaged (ReadHistoricalEvent: longer than 149 characters, a tab that moved its columns, a
// field that must hold a number and does not) gives no index line: what the reader says of
// it (the file called `name`) is added to `leftOut` instead.
std::vector<std::string> BuildHistoricalIndex(std::string_view observations,
                                              std::vector<std::string>* leftOut = nullptr,
                                              std::string_view name = "Observations.dat");

// Keys of the historical list: by date (latest first), by object number, by object name,
// by the number of observer lines (most first).
enum HistoricalSortKey { kSortByDate = 0, kSortByNumber = 1, kSortByName = 2, kSortByRecords = 3 };

struct HistoricalListItem {
  std::string text;  // index columns 1-35
  int record = 0;    // index columns 36-41: the record number of the event's Header1
};
struct HistoricalList {
  std::vector<HistoricalListItem> items;
  // (n + L + 3) x 151 for the last index line as stored: the length Observations.dat has
  // when its last block is the last one indexed; 0 for an empty index, or when the last
  // line's numbers cannot be read.
  int64_t impliedLength = 0;
  // One message per index line left out because its count (columns 32-35, 0 to 9999) or
  // its record number (columns 36-41, 1 to 999999) is no whole number in range, or it holds
  // a tab that moves its columns (TabMovingColumns).
  std::vector<std::string> problems;
};
// The index text ordered by `key` with the program's ordering procedure, comparing each
// line's text from the key's column (1, 12, 19 or 33) to its end by character code.
// Blank lines of the index are passed over, and so are lines whose numbers cannot be
// read (each named in `problems`).
HistoricalList OrderHistoricalIndex(std::string_view indexText, int key);

// ---- Events --------------------------------------------------------------------------

struct HistoricalEvent {
  int record = 0;  // of Header1
  std::string header1, header2, header3;
  std::vector<std::string> lines;  // the observer lines, 149 characters each
  bool secondStar = false;         // a line has "d" in column 84 or "r" in column 103
};

// Reads the event whose Header1 is line `record` of Observations.dat (at `path`, or its
// lines read once, called `name` in messages): the three header lines and the lines after
// them up to the first blank one or the end of the file, each padded to 149 characters.
// Nothing (and a reason in *error) when the file cannot be read, the line starts no event
// (an index that no longer matches the file), or the event is damaged
// (HistoricalEventDamage).
std::optional<HistoricalEvent> ReadHistoricalEvent(const std::filesystem::path& path, int record,
                                                   std::string* error);
std::optional<HistoricalEvent> ReadHistoricalEvent(const HistoricalLines& file, int record, std::string_view name,
                                                   std::string* error);
// What the reader names as damage in the event whose first header line is line `record`
// (of the file called `name`), the first damage found; "" for a sound event, and for a line
// that starts no event ("*" in column 1) and is no longer than a line of the file. Damage
// is what no writer of the file leaves: a line longer than 149 characters; a second or
// third header line missing ("#", "^" in column 1); a line that holds a tab moving its
// columns (TabMovingColumns: as a text editor leaves it when it puts tabs for blanks); a
// field that must hold a number and does not, or a line cut inside a field
// (ReportHeaderDamage, ObservationLineDamage: the message names the line, the field and
// its text).
std::string HistoricalEventDamage(const HistoricalLines& file, int record, std::string_view name);
// The same for the three header lines as the summaries and the picture run read them, by
// their columns: each where the event needs it, no longer than 149 characters, no tab
// moving its columns (the fields are read as they stand).
std::string HistoricalHeadersDamage(const HistoricalLines& file, int record, std::string_view name);

// The list is read from the index once and its events are taken later by their record
// numbers, from a file that may have been changed since from outside (a version-control
// checkout, a text editor, another copy of the program). The text of the list item (index
// columns 1-35: the date, the object and the number of observer lines) that a re-index of
// the file gives the event whose first header line is line `record`; nullopt when that
// line is no event's first header line ("*" in column 1) or lies beyond the file.
std::optional<std::string> HistoricalItemTextAt(const HistoricalLines& file, int record);
// What line `record` holds of the event that a list item names by its text `itemText`:
// Held when it still starts that event, as HistoricalItemTextAt gives it; otherwise Damaged
// when the event there is damaged (HistoricalEventDamage: a tab put for blanks moves the
// date and the object out of their columns, and the line is named for it, not as another
// event), else Elsewhere. `why` says it for a message that names the file `name` ("" when
// Held). Held is told without reading the event's other lines: the reader names their
// damage.
enum class ListedEventState { Held, Damaged, Elsewhere };
struct ListedEventCheck {
  ListedEventState state = ListedEventState::Held;
  std::string why;
  bool Held() const { return state == ListedEventState::Held; }
};
ListedEventCheck CheckListedEvent(const HistoricalLines& file, int record, std::string_view itemText,
                                  std::string_view name);

// The three header lines of line `record` only (for the summaries and the picture run),
// 149 characters each; empty texts beyond the end of the file.
struct HistoricalHeaders {
  std::string header1, header2, header3;
};
HistoricalHeaders ReadHistoricalHeaders(const std::filesystem::path& path, int record);
HistoricalHeaders ReadHistoricalHeaders(const HistoricalLines& file, int record);

// True when every line has "C" (star not seen) in column 84 (false for no lines).
bool AllNotSeen(const std::vector<std::string>& lines);

// The block that Add appends: the header lines, the observer lines (each padded or cut to
// 149 characters; lines of observers who did not see the star left out unless
// `keepNotSeen`), a line of 149 blanks; every line ended by `lineEnd`.
std::string HistoricalBlockText(std::string_view header1, std::string_view header2, std::string_view header3,
                                const std::vector<std::string>& lines, bool keepNotSeen = false,
                                std::string_view lineEnd = "\r\n");

// Appends the block of a report to Observations.dat (created when missing), with the line
// ends of the file (LF when its lines end in LF, else CR LF), after the line end its last
// line lacks. False with a reason in *error when the file is damaged (HistoricalFileDamage)
// or cannot be written.
bool AppendHistoricalEvent(const std::filesystem::path& path, std::string_view header1, std::string_view header2,
                           std::string_view header3, const std::vector<std::string>& lines, std::string* error);

// Writes a held event back in place: its Header1 at line `held.record`, the other header
// lines and `lines` after it, 149 characters each with the line end the line had; every
// other line (and a byte-order mark) as it was. `held` is the event as it was read
// (ReadHistoricalEvent) or as it was last written here (HeldAsWritten): the file is only
// changed when it still holds that event whole, each of its three header lines and its
// observer lines as they were (a line read padded to 149 characters, as a text editor's
// trimmed blanks leave it, is the same line), followed by a blank line or the end of the
// file, and `lines` are as many as its observer lines. Otherwise nothing is written and
// *error says why: NotTheHeldEvent when line `held.record` no longer holds its first header
// line (another event, or an index that no longer matches the file), BlockChanged when
// another of its lines was changed, or its observer lines are more or fewer, since it was
// read (from outside: a text editor, a checkout, another copy of the program). A damaged
// file gives Failed.
enum class UpdateOutcome { Written, NotTheHeldEvent, BlockChanged, Failed };
UpdateOutcome UpdateHistoricalEvent(const std::filesystem::path& path, const HistoricalEvent& held,
                                    std::string_view header1, std::string_view header2, std::string_view header3,
                                    const std::vector<std::string>& lines, std::string* error);
// The event at `record` as UpdateHistoricalEvent writes these lines: the held event of the
// next Update.
HistoricalEvent HeldAsWritten(int record, std::string_view header1, std::string_view header2,
                              std::string_view header3, const std::vector<std::string>& lines);

// ---- Re-sorting and re-indexing --------------------------------------------------------

// The file's text split into blocks: each block starts with the next line and takes the
// lines after it up to and including the first blank one (or up to the end), and the
// blank lines that follow that one; every line keeps its line end.
std::vector<std::string> SplitHistoricalBlocks(std::string_view observations);
// The blocks in ascending order of the date of their first line (columns 22-29, compared
// as text) by the program's ordering procedure, joined again; a last line without its line
// end gets one (the file's), and a byte-order mark stays first.
std::string SortHistoricalBlocks(std::string_view observations);

enum class HistoricalFileOutcome { Done, FileMissing, Failed };
// Rebuilds the index of the file at `observations` into `index` (replacing it, the older
// index kept as a backup). A missing Observations.dat gives FileMissing and an empty index;
// a damaged one (HistoricalFileDamage) Failed, the index unchanged. An event whose first
// header line the reader names as damaged is left out of the index, and named in `leftOut`
// (BuildHistoricalIndex).
HistoricalFileOutcome ReIndexHistoricalFile(const std::filesystem::path& observations,
                                            const std::filesystem::path& index, std::string* error,
                                            std::vector<std::string>* leftOut = nullptr);
// Closes an unclosed last event (LastEventUnclosed) of the file at `path` with a line of
// 149 blanks (with the file's line end), the file as it was kept as RepairBackupPath
// (named in *backup). Done also when there was nothing to close (*backup untouched);
// Failed, nothing written and *error saying why, for a file damaged otherwise or one that
// cannot be written; FileMissing when there is no file.
HistoricalFileOutcome CloseLastHistoricalEvent(const std::filesystem::path& path, std::string* error,
                                               std::filesystem::path* backup = nullptr);
// Sorts the file's blocks by date; the file is replaced only after all of it was read and
// sorted, the older version kept as a backup; a damaged file gives Failed and is left as
// it is, its backup too, and so does a block whose first line holds a tab that moves its
// date (columns 22-29) out of its columns. The index is not touched. `progress` (may be empty) is told each
// of the three steps done: 1 read, 2 sorted, 3 written.
HistoricalFileOutcome SortHistoricalFile(const std::filesystem::path& observations, std::string* error,
                                         const std::function<void(int)>& progress = {});

// ---- Pictures ----------------------------------------------------------------------------

inline constexpr const char* kHistoricalPictureFolder = "\\asteroid\\BMP Files";

// The name of the picture of an event: "<object> - <year> <month name> <day>.bmp", the
// object Header1 columns 2-21 without leading and trailing blanks ("433 Eros", not
// "   433 Eros"), the year columns 22-25, the month
// name of the number in columns 26-27 and the day columns 28-29 as stored. Characters a
// file name cannot hold (path separators, control characters and : * ? " < > |) become
// "_", so the name never leads out of the pictures folder.
std::string HistoricalPictureName(std::string_view header1);
// `name`, or when a name already given in this run equals it without regard to case,
// the name with " (2)", " (3)" ... before its extension; the name returned is added to
// `given`.
std::string UniquePictureName(const std::string& name, std::vector<std::string>& given);

}  // namespace tarven
