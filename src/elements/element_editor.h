#pragma once
// The operations of the element file editor: a record shown in the editor's boxes and
// built back from them, the list entries, edits and additions that keep the main file in
// order of number, the deletion, sorting and copying of user-file records, and the import
// of one object from an element update file ("*.oel").
//
// Every operation that changes a file reads it whole, works on the records in memory and
// replaces the file through a temporary file and a rename, so no step leaves the user
// without the file or with a part of it. An element file holds at most 32767 records. A
// file "asteroid.new" beside the file (left by an interrupted rewrite of an older version)
// is never read, and the next rewrite removes it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/box_problem.h"
#include "common/files.h"
#include "components/element_record.h"

namespace tarven {

// The editor's boxes, as texts.
struct ElementBoxes {
  std::string Name;  // Number followed directly by Name
  std::string Equinox, Year, Month, Day, MA, Peri, Node, I, E, A, Q, Dia, H, G, LogR;
  bool operator==(const ElementBoxes&) const = default;
};

// Showing a record: the boxes get the fields as they stand (the day without blanks), and a
// blank a or q box shows the value completed from the other.
ElementBoxes BoxesOfRecord(const ElementRecord& record);

// Saving the boxes: completes a or q in the boxes, rewrites the e box in the 8-decimal
// form, and builds the record: Number and Name from characters 1-6 and 7-21 of the name
// box; the other fields the boxes' texts without surrounding blanks, left-aligned and cut
// to their widths; the diameter without blanks right-aligned in 3 characters; line end CR.
// With `shown`, the record the boxes were filled from (BoxesOfRecord), a box that still
// holds what it showed keeps that field's text as the record has it (right-aligned
// numbers stay right-aligned, e is not rewritten), so that a record saved without a
// change keeps its text; a blank a or q that the boxes completed is written completed.
ElementRecord RecordOfBoxes(ElementBoxes& boxes, const ElementRecord* shown = nullptr);

// What keeps the boxes from being saved, nothing when nothing does: a numeric box that is
// not a number or lies outside its field's range, by the rules every reader of the element
// files applies (kElementFieldRules), checked on the boxes as typed and on the record
// they make; the message names the field and what it holds, and the editor's box of that
// field is named (txtYear ... txtLogR). Nothing is written then.
BoxProblem ElementBoxesProblem(const ElementBoxes& boxes, const ElementRecord* shown = nullptr);

// The list entry of a record: Number, a blank, Name (22 characters).
std::string ElementListEntry(const ElementRecord& record);

// The outcome of a change to an element file.
struct ElementFileChange {
  bool ok = false;
  std::string message;  // why nothing was changed
  int64_t position = 0; // where the written record now stands (from 1)
};

// Writes `record` as record n of the file (n = count + 1 appends). In the main file
// (`keepOrder`) a record whose number is out of order with its neighbours is moved to
// its place in ascending order of number (after the records of the same number), so that
// the file stays sorted for the look-ups by number; the user file keeps the position.
ElementFileChange WriteElementRecord(const fs::path& path, int64_t n, const ElementRecord& record, bool keepOrder);

// Keeps the records not marked (marked[i] for record i + 1) in their order.
ElementFileChange DeleteElementRecords(const fs::path& path, const std::vector<bool>& marked);

// The order of the sort: the list entries compared without regard to letter case; equal
// entries keep their order.
void SortElementRecords(std::vector<ElementRecord>& records);
ElementFileChange SortElementFile(const fs::path& path);

// Appends records to the file (no check for objects already present).
ElementFileChange AppendElementRecords(const fs::path& path, const std::vector<ElementRecord>& records);

// ---- Element update files --------------------------------------------------------------

struct ElementUpdate {
  enum class Outcome { Read, NotJ2000, WrongTimeScale, NoEpoch, NoElements, NumberTooLong, DamagedEpoch };
  Outcome outcome = Outcome::NoEpoch;
  std::string elementLine;      // the " KEP" line
  std::string magnitudeLine;    // the " MAG" line, or empty
  std::string designationLine;  // the line after "! Orbital elements of"
  size_t elementLineNumber = 0;    // the line of the " KEP" line, from 1
  size_t magnitudeLineNumber = 0;  // the line of the " MAG" line, from 1
  double epochJD = 0;           // the " MJD" number + 2400000.5
  std::string epochText;        // the " MJD" number as it stands (DamagedEpoch)
  size_t epochLine = 0;         // the line of the " MJD" number, from 1
};

// Reads the lines of an update file up to its first " MJD" line (only the first object of
// a file is read; a " KEP" or " MAG" line after the " MJD" line is not seen). Lines end in
// CR LF, LF or CR, the last one with or without its line end; a UTF-8 byte-order mark at
// the start is skipped; a line whose blanks at the end were removed reads as if padded. An object
// number of more than six digits, which the number field cannot hold, is refused; so is an
// epoch that is not a finite number (DamagedEpoch), never read as MJD 0.
ElementUpdate ReadElementUpdate(std::string_view text);

// The message of an outcome other than Read (lines separated by "\n"), and its icon is an
// error for every outcome but WrongTimeScale. The second form also names the line and the
// text of a damaged epoch.
std::string ElementUpdateMessage(ElementUpdate::Outcome outcome, std::string_view fileName);
std::string ElementUpdateMessage(const ElementUpdate& update, std::string_view fileName);
// What keeps the record made from an update file from being entered, "" when nothing
// does: a tab among the columns read of the " KEP" line, or of the " MAG" line when H and
// G come from it (the object is not in the main file, `foundInMain` false), which moves
// the numbers after it out of their columns (MisplacingTabColumn; the message names the
// line and the tab's column); a number of the " KEP" line (whole, as it stands) or a field
// of the record (ElementRecordDamage; H and G from the " MAG" line) that is no number or
// lies outside its field's range (the message names the file and the field).
std::string ImportedRecordProblem(const ElementUpdate& update, const ElementRecord& record,
                                  std::string_view fileName, bool foundInMain);

// The record of the object of an update: the object is numbered when the designation
// line holds a whole number above 0 and nothing else, else known by its designation
// (lower case, 15 characters; "1993 RP" is a designation, not object 1993).
// It starts from the object's record in the main file (first found, by number or by name
// in lower case) or from a blank record, and takes the update's elements and epoch; an
// object not in the main file also gets its number, designation, equinox "2000", H and G
// from the magnitude line (12.0 and 0.15 when absent), log R coefficient 5 and diameter 10.
// q is computed from the whole columns of e and a of the " KEP" line.
ElementRecord ImportedElementRecord(const ElementUpdate& update, const std::vector<ElementRecord>& mainFile,
                                    bool* foundInMain = nullptr);

// Positions (from 1) of the records of `file` that hold the same object as `record`: the
// same Number text; for objects without a number (Number 0 or blank) the same Name as
// well (without regard to case and surrounding blanks), so that no unnumbered object is
// taken for another.
std::vector<int64_t> SameObjectRecords(const std::vector<ElementRecord>& file, const ElementRecord& record);

// The question before an existing record is overwritten.
std::string OverwriteQuestion(const ElementRecord& existing);

}  // namespace tarven
