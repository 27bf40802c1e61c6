/*
 * Converts element records to and from the editor's boxes, checks what was typed, and changes an
 * element file by reading it whole into a vector, editing that, and having Replace write it all
 * back and remove any leftover "asteroid.new". Each change returns an ElementFileChange whose
 * position is the 1-based record to select afterwards, or 0. Update files are taken in three
 * steps. ReadElementUpdate gathers the " KEP", " MAG", designation and " MJD" lines.
 * ImportedElementRecord builds a record, starting from the main file's record of the same object
 * when there is one. ImportedRecordProblem then checks it, and it needs the foundInMain flag that
 * ImportedElementRecord sets.
 */
#include "elements/element_editor.h"

#include <algorithm>

#include "common/text.h"
#include "components/astro_time.h"

namespace tarven {

namespace {

// Drops spaces only; tabs and other blanks stay.
std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

// Columns first..last (from 1) of a line, without surrounding blanks, cut to `n`.
std::string Columns(std::string_view line, size_t first, size_t last, size_t n) {
  // Columns are 1-based and inclusive. A line cut short before `first` gives "" instead of a
  // substr past the end. Trimming comes before the cut, so leading blanks use none of the n
  // characters: Columns(k, 7, 20, 10) takes 14 columns and keeps 10 characters of their trimmed
  // text.
  if (first - 1 >= line.size()) return "";
  return Trim(line.substr(first - 1, last - first + 1)).substr(0, n);
}

// A designation line that holds only a whole number of more than six digits.
bool NumberTooLong(std::string_view designationLine) {
  const std::string d = Trim(designationLine);
  if (d.empty() || d.find_first_not_of("0123456789") != std::string::npos) return false;
  // Leading zeros do not count: "0000123456" has six digits and fits, "1234567" has seven. A line
  // of zeros has no first non-zero digit and returns false.
  const size_t first = d.find_first_not_of('0');
  return first != std::string::npos && d.size() - first > ElementRecord::kNumber;
}

std::string TooManyRecords(const fs::path& path) {
  return "The element file " + DisplayName(path) + " cannot hold more than " + std::to_string(kMaxElementRecords) +
         " objects.";
}

ElementFileChange Failed(std::string message) {
  ElementFileChange c;
  c.message = std::move(message);
  return c;
}

// Replaces the file with `records`; a copy of the file left by an older, interrupted
// rewrite goes.
ElementFileChange Replace(const fs::path& path, const std::vector<ElementRecord>& records, int64_t position = 0) {
  std::string error;
  // The limit is checked before anything is written, so an oversized list leaves the file as it
  // was.
  if (static_cast<int64_t>(records.size()) > kMaxElementRecords) return Failed(TooManyRecords(path));
  if (!WriteElementFile(path, records, &error))
    return Failed("The element file " + DisplayName(path) + " could not be written; it is unchanged.\n" + error);
  std::error_code ec;
  // The error_code overload makes a missing copy, or a failed removal, neither throw nor fail the
  // change.
  fs::remove(ResolveUnder(path.parent_path(), "asteroid.new"), ec);
  ElementFileChange c;
  c.ok = true;
  c.position = position;
  return c;
}

// On failure `failure` carries the reader's message, and the caller returns it unchanged.
bool Read(const fs::path& path, std::vector<ElementRecord>& records, ElementFileChange& failure) {
  std::string error;
  if (ReadElementFile(path, records, &error)) return true;
  failure = Failed(error);
  return false;
}

// Each box with the record's field it shows, the field's width and the box's object name in
// the editor (the name box and the diameter box aside).
struct BoxField {
  // Pointers to members let one table copy boxes to fields and back, and map a damaged field to
  // its box. The name box (number and name fields together) and the right-aligned diameter are
  // handled apart.
  std::string ElementBoxes::*box;
  std::string ElementRecord::*field;
  size_t width;
  const char* control;
};
constexpr BoxField kBoxFields[] = {
    {&ElementBoxes::Equinox, &ElementRecord::Equinox, ElementRecord::kEquinox, "txtEquinox"},
    {&ElementBoxes::MA, &ElementRecord::MeanAnomaly, ElementRecord::kMeanAnomaly, "txtMA"},
    {&ElementBoxes::Year, &ElementRecord::EpochYear, ElementRecord::kEpochYear, "txtYear"},
    {&ElementBoxes::Month, &ElementRecord::EpochMonth, ElementRecord::kEpochMonth, "txtMonth"},
    {&ElementBoxes::Day, &ElementRecord::EpochDay, ElementRecord::kEpochDay, "txtDay"},
    {&ElementBoxes::Peri, &ElementRecord::ArgOfPerihelion, ElementRecord::kArgOfPerihelion, "txtPeri"},
    {&ElementBoxes::Node, &ElementRecord::AscendingNode, ElementRecord::kAscendingNode, "txtNode"},
    {&ElementBoxes::I, &ElementRecord::Inclination, ElementRecord::kInclination, "txtI"},
    {&ElementBoxes::E, &ElementRecord::Eccentricity, ElementRecord::kEccentricity, "txtE"},
    {&ElementBoxes::A, &ElementRecord::SemiMajorAxis, ElementRecord::kSemiMajorAxis, "txtA"},
    {&ElementBoxes::Q, &ElementRecord::PerihelionDistance, ElementRecord::kPerihelionDistance, "txtQ"},
    {&ElementBoxes::H, &ElementRecord::MagnitudeH, ElementRecord::kMagnitudeH, "txtH"},
    {&ElementBoxes::LogR, &ElementRecord::LogRCoefficient, ElementRecord::kLogRCoefficient, "txtLogR"},
    {&ElementBoxes::G, &ElementRecord::SlopeG, ElementRecord::kSlopeG, "txtG"},
};

// The boxes of a record before a or q is completed.
ElementBoxes ShownBoxes(const ElementRecord& r) {
  ElementBoxes b;
  b.Name = r.Number + r.Name;
  for (const BoxField& f : kBoxFields) b.*f.box = r.*f.field;
  // Overrides what the table loop copied: the day box shows the epoch day without its padding
  // spaces.
  b.Day = WithoutBlanks(r.EpochDay);
  b.Dia = r.Diameter;
  return b;
}

}  // namespace

ElementBoxes BoxesOfRecord(const ElementRecord& r) {
  ElementBoxes b = ShownBoxes(r);
  // Fills in whichever of a or q the record leaves out, from e and the other, so both boxes show a
  // value.
  CompleteSemiMajorAxisOrPerihelion(b.E, b.A, b.Q);
  return b;
}

ElementRecord RecordOfBoxes(ElementBoxes& b, const ElementRecord* shown) {
  // A box that still holds what the record showed keeps the field's text as it stands: its
  // alignment, and an eccentricity of more than 8 decimals.
  const std::optional<ElementBoxes> before = shown ? std::optional(ShownBoxes(*shown)) : std::nullopt;
  // `before` is built without completion. A box that completion filled therefore counts as changed
  // and is written from the box. With no shown record, every box counts as changed.
  auto unchanged = [&](std::string ElementBoxes::*box) { return before && Trim(b.*box) == Trim((*before).*box); };
  CompleteSemiMajorAxisOrPerihelion(b.E, b.A, b.Q);
  // A typed eccentricity is rewritten to eight decimals. One left as shown keeps its own digits,
  // even more than eight.
  if (!unchanged(&ElementBoxes::E)) b.E = EightDecimalForm(Val(b.E));
  ElementRecord r;
  // Padding to number width plus name width before splitting keeps both substr calls in range,
  // however short the name box is.
  const std::string name = LeftField(b.Name, ElementRecord::kNumber + ElementRecord::kName);
  r.Number = name.substr(0, ElementRecord::kNumber);
  r.Name = name.substr(ElementRecord::kNumber);
  for (const BoxField& f : kBoxFields)
    r.*f.field = unchanged(f.box) ? (*shown).*f.field : LeftField(Trim(b.*f.box), f.width);
  r.Diameter = unchanged(&ElementBoxes::Dia) ? shown->Diameter
                                             : RightField(WithoutBlanks(b.Dia), ElementRecord::kDiameter);
  // Every record built from boxes ends in CR.
  r.LineEnd = '\r';
  return r;
}

BoxProblem ElementBoxesProblem(const ElementBoxes& b, const ElementRecord* shown) {
  auto problem = [](const ElementRecord& r) -> BoxProblem {
    const std::optional<ElementFieldDamage> d = ElementRecordDamage(r);
    if (!d) return {};
    // The editor's box of the field.
    std::string box = d->member == &ElementRecord::Diameter ? "txtDia" : "";
    for (const BoxField& f : kBoxFields)
      if (f.field == d->member) box = f.control;
    return {DamagedFieldMessage("The elements typed", d->field, d->text, d->fault) + "\n\nNothing was written.", box};
  };
  // The boxes as typed: a text that the field's width would cut to a sound number is still
  // named as typed.
  ElementRecord typed;
  typed.EpochYear = Trim(b.Year);
  typed.EpochMonth = Trim(b.Month);
  typed.EpochDay = Trim(b.Day);
  typed.MeanAnomaly = Trim(b.MA);
  typed.ArgOfPerihelion = Trim(b.Peri);
  typed.AscendingNode = Trim(b.Node);
  typed.Inclination = Trim(b.I);
  typed.Eccentricity = Trim(b.E);
  typed.SemiMajorAxis = Trim(b.A);
  typed.PerihelionDistance = Trim(b.Q);
  typed.MagnitudeH = Trim(b.H);
  typed.LogRCoefficient = Trim(b.LogR);
  typed.SlopeG = Trim(b.G);
  typed.Diameter = Trim(b.Dia);
  // First check the trimmed texts at full length. For a ten-character field, "0.123456789abc"
  // would be cut to the sound "0.12345678", but it is refused here as typed.
  if (BoxProblem p = problem(typed)) return p;
  // The record they make: completed, cut to the fields' widths.
  ElementBoxes copy = b;
  return problem(RecordOfBoxes(copy, shown));
}

std::string ElementListEntry(const ElementRecord& r) {
  return LeftField(r.Number, ElementRecord::kNumber) + " " + LeftField(r.Name, ElementRecord::kName);
}

ElementFileChange WriteElementRecord(const fs::path& path, int64_t n, const ElementRecord& record, bool keepOrder) {
  std::vector<ElementRecord> records;
  ElementFileChange failure;
  if (!Read(path, records, failure)) return failure;
  const int64_t count = static_cast<int64_t>(records.size());
  // n is 1-based. count+1 means append; any other value beyond the file is refused.
  if (n < 1 || n > count + 1) return Failed("Record " + std::to_string(n) + " is not in the element file " +
                                            DisplayName(path) + ".");
  // Only an append can break the record limit; overwriting keeps the count.
  if (n == count + 1 && count >= kMaxElementRecords) return Failed(TooManyRecords(path));
  size_t at = static_cast<size_t>(n - 1);
  if (n == count + 1)
    records.push_back(record);
  else
    records[at] = record;
  // With keepOrder, a record whose number is out of order with its neighbours moves before the
  // first record with a larger number. With numbers 1, 5, 9, writing record 2 as number 10 fails
  // the next-record test (9 < 10). It is removed, giving 1, 9, then inserted at the end, giving 1,
  // 9, 10, and the returned position is 3.
  if (keepOrder) {
    const double number = Val(record.Number);
    const bool afterPrevious = at == 0 || Val(records[at - 1].Number) <= number;
    const bool beforeNext = at + 1 == records.size() || number <= Val(records[at + 1].Number);
    if (!afterPrevious || !beforeNext) {
      records.erase(records.begin() + static_cast<long>(at));
      at = static_cast<size_t>(std::find_if(records.begin(), records.end(),
                                            [&](const ElementRecord& r) { return Val(r.Number) > number; }) -
                               records.begin());
      records.insert(records.begin() + static_cast<long>(at), record);
    }
  }
  // at is 0-based, and the returned position is 1-based.
  return Replace(path, records, static_cast<int64_t>(at) + 1);
}

ElementFileChange DeleteElementRecords(const fs::path& path, const std::vector<bool>& marked) {
  std::vector<ElementRecord> records;
  ElementFileChange failure;
  if (!Read(path, records, failure)) return failure;
  std::vector<ElementRecord> kept;
  for (size_t i = 0; i < records.size(); ++i)
    if (i >= marked.size() || !marked[i]) kept.push_back(records[i]);
  return Replace(path, kept);
}

void SortElementRecords(std::vector<ElementRecord>& records) {
  // Compares the padded number-and-name text without case. stable_sort keeps equal entries in file
  // order.
  std::stable_sort(records.begin(), records.end(), [](const ElementRecord& a, const ElementRecord& b) {
    return ToLower(ElementListEntry(a)) < ToLower(ElementListEntry(b));
  });
}

ElementFileChange SortElementFile(const fs::path& path) {
  std::vector<ElementRecord> records;
  ElementFileChange failure;
  if (!Read(path, records, failure)) return failure;
  SortElementRecords(records);
  return Replace(path, records);
}

ElementFileChange AppendElementRecords(const fs::path& path, const std::vector<ElementRecord>& added) {
  std::vector<ElementRecord> records;
  ElementFileChange failure;
  if (!Read(path, records, failure)) return failure;
  // The file's count plus the added count is checked before anything is appended.
  if (static_cast<int64_t>(records.size() + added.size()) > kMaxElementRecords) return Failed(TooManyRecords(path));
  records.insert(records.end(), added.begin(), added.end());
  // The returned position is the last appended record.
  return Replace(path, records, static_cast<int64_t>(records.size()));
}

// ---- Element update files ----------------------------------------------------------------

ElementUpdate ReadElementUpdate(std::string_view text) {
  ElementUpdate u;
  bool haveElements = false;
  const std::vector<std::string> lines = SplitLines(WithoutByteOrderMark(text));
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("refsys", 0) == 0 && line.find("2000") == std::string::npos) {
      u.outcome = ElementUpdate::Outcome::NotJ2000;
      return u;
    }
    if (line.rfind(" MJD", 0) == 0) {
      // A rough epoch is set before the TDT check, so a WrongTimeScale result still carries one.
      // It is replaced below once the text is checked.
      u.epochJD = Val(std::string_view(line).substr(4)) + 2400000.5;
      if (line.find("TDT") == std::string::npos) {
        u.outcome = ElementUpdate::Outcome::WrongTimeScale;
        return u;
      }
      // The number after " MJD", up to the next blank, checked as it is read.
      const std::string rest = TrimLeft(std::string_view(line).substr(4));
      u.epochText = rest.substr(0, rest.find_first_of(" \t"));
      u.epochLine = i + 1;
      // The MJD must lie in -1e6..3e6. Julian day = MJD + 2400000.5, so MJD 60000.0 gives
      // 2460000.5.
      if (const std::optional<double> mjd = NumberFieldIn(u.epochText, -1e6, 3e6, false)) {
        u.epochJD = *mjd + 2400000.5;
      } else {
        u.outcome = ElementUpdate::Outcome::DamagedEpoch;
        return u;
      }
      u.outcome = haveElements ? ElementUpdate::Outcome::Read : ElementUpdate::Outcome::NoElements;
      // An over-long object number is only reported once the elements and epoch were read soundly.
      if (u.outcome == ElementUpdate::Outcome::Read && NumberTooLong(u.designationLine))
        u.outcome = ElementUpdate::Outcome::NumberTooLong;
      return u;
    }
    if (line.rfind(" KEP", 0) == 0) {
      u.elementLine = line;
      u.elementLineNumber = i + 1;
      haveElements = true;
    } else if (line.rfind(" MAG", 0) == 0) {
      u.magnitudeLine = line;
      u.magnitudeLineNumber = i + 1;
    } else if (line.rfind("! Orbital elements of", 0) == 0 && i + 1 < lines.size()) {
      // The designation is the line after the heading. `++i` consumes it so it is not tested as a
      // keyword line.
      u.designationLine = lines[++i];
    }
  }
  // Reached when the text has no " MJD" line at all.
  u.outcome = ElementUpdate::Outcome::NoEpoch;
  return u;
}

std::string ElementUpdateMessage(ElementUpdate::Outcome outcome, std::string_view fileName) {
  switch (outcome) {
    case ElementUpdate::Outcome::Read:
      return "";
    case ElementUpdate::Outcome::NotJ2000:
      return "Orbital elements are not on the J2000 equinox.\n\nNo elements will be entered.";
    case ElementUpdate::Outcome::WrongTimeScale:
      return "Elements in file are on the wrong time scale\nThe elements must be on TDT - Terrestrial Dynamical Time";
    case ElementUpdate::Outcome::NoEpoch:
      return "The file " + std::string(fileName) +
             " holds no epoch of the elements (a line beginning with \" MJD\").\n\nNo elements will be entered.";
    case ElementUpdate::Outcome::NumberTooLong:
      return "The object number in " + std::string(fileName) +
             " has more digits than the six of the element file's number field.\n\nNo elements will be entered.";
    case ElementUpdate::Outcome::DamagedEpoch:
      return "The epoch of the elements in " + std::string(fileName) +
             " is not a number.\n\nNo elements will be entered.";
    case ElementUpdate::Outcome::NoElements:
      return "The file " + std::string(fileName) +
             " holds no elements (a line beginning with \" KEP\") before their epoch.\n\nNo elements will be "
             "entered.";
  }
  return "";
}

std::string ElementUpdateMessage(const ElementUpdate& update, std::string_view fileName) {
  // Only a damaged epoch gets the detailed message naming the file, line, text and fault. The
  // fault uses the same range as the parse in ReadElementUpdate.
  if (update.outcome != ElementUpdate::Outcome::DamagedEpoch) return ElementUpdateMessage(update.outcome, fileName);
  return DamagedFieldMessage(std::string(fileName) + ", line " + std::to_string(update.epochLine), "MJD epoch",
                             update.epochText, NumberFieldFault(update.epochText, -1e6, 3e6, false)) +
         "\n\nNo elements will be entered.";
}

namespace {

// The columns of the " KEP" line and the record's fields they fill.
struct KeplerColumn {
  // 1-based inclusive columns, 14 wide each. The record keeps the first 10 characters of each.
  size_t first, last;
  std::string ElementRecord::*field;
};
constexpr KeplerColumn kKeplerColumns[] = {
    {7, 20, &ElementRecord::SemiMajorAxis}, {28, 41, &ElementRecord::Eccentricity},
    {46, 59, &ElementRecord::Inclination},  {64, 77, &ElementRecord::AscendingNode},
    {82, 95, &ElementRecord::ArgOfPerihelion}, {100, 113, &ElementRecord::MeanAnomaly}};

// The last column of the " MAG" line read: H is columns 9-16, G columns 18-25.
constexpr size_t kLastMagnitudeColumn = 25;

// A column range of the " KEP" line without surrounding blanks, whole.
std::string KeplerText(const ElementUpdate& update, std::string ElementRecord::*field) {
  // Keeps the whole trimmed range (n equals the width). A field outside the table gives "".
  for (const KeplerColumn& c : kKeplerColumns)
    if (c.field == field) return Columns(update.elementLine, c.first, c.last, c.last - c.first + 1);
  return "";
}

}  // namespace

std::string ImportedRecordProblem(const ElementUpdate& update, const ElementRecord& record,
                                  std::string_view fileName, bool foundInMain) {
  const std::string where = "The elements read from " + std::string(fileName);
  const std::string end = "\n\nNo elements will be entered.";
  // A tab among the columns read: the line and the tab are what is wrong, not the digits
  // that the tab moved into another field. The " MAG" line is read for an object the
  // main file lacks.
  const size_t lastMagnitude = foundInMain ? 0 : kLastMagnitudeColumn;
  for (const auto& [line, number, name, last] :
       {std::tuple{&update.elementLine, update.elementLineNumber, "KEP", std::end(kKeplerColumns)[-1].last},
        std::tuple{&update.magnitudeLine, update.magnitudeLineNumber, "MAG", lastMagnitude}})
    if (const size_t tab = MisplacingTabColumn(*line, last))
      return std::string(fileName) + ", line " + std::to_string(number) + " (the \" " + name + "\" line) " +
             TabFault(tab) + "." + end;
  // The whole columns of the elements first (the record keeps 10 characters of each, and q
  // is computed from the whole ones), by the ranges of the fields they fill.
  for (const KeplerColumn& c : kKeplerColumns) {
    const std::string text = KeplerText(update, c.field);
    const ElementFieldRule& rule = ElementFieldRuleOf(c.field);
    // Every element of the line is given: a blank one is missing (a line cut short), never
    // an element of 0.
    if (text.empty()) {
      // A blank element is told apart by line length. A line trimmed to 60 characters is reported
      // as ending at column 60, before the node's columns 64-77; a longer line means the columns
      // are blank.
      const size_t length = TrimRight(update.elementLine).size();
      return DamagedFieldMessage(where, rule.name, text,
                                 length < c.first ? "is missing: the \" KEP\" line ends at column " +
                                                        std::to_string(length) + ", before columns " +
                                                        std::to_string(c.first) + "-" + std::to_string(c.last)
                                                  : "is blank in the \" KEP\" line") +
             end;
    }
    if (const std::string fault = ElementFieldFault(rule, text); !fault.empty())
      return DamagedFieldMessage(where, rule.name, text, fault) + end;
  }
  // Finally the record as cut and completed, including the epoch, q and any magnitude defaults, is
  // checked as a whole. "" means sound.
  const std::optional<ElementFieldDamage> d = ElementRecordDamage(record);
  if (!d) return "";
  return DamagedFieldMessage(where, d->field, d->text, d->fault) + end;
}

ElementRecord ImportedElementRecord(const ElementUpdate& update, const std::vector<ElementRecord>& mainFile,
                                    bool* foundInMain) {
  // A numbered object's line holds its number alone; a provisional designation such as
  // "1993 RP" begins with a number too, the year, and must not be taken for object 1993.
  const std::string designationText = Trim(update.designationLine);
  // The value must be positive and all digits: "1993 RP" holds a blank, so it is searched by name,
  // and "0" is unnumbered.
  const bool numbered = !designationText.empty() && Val(designationText) > 0 &&
                        designationText.find_first_not_of("0123456789") == std::string::npos;
  const long number = numbered ? static_cast<long>(RoundHalfEven(Val(designationText))) : 0;
  const std::string designation = LeftField(ToLower(Trim(update.designationLine)), ElementRecord::kName);

  const ElementRecord* start = nullptr;
  for (const ElementRecord& r : mainFile) {
    // Numbered objects match by the value of the number field, others by the lowercase name padded
    // to the name width. The first match wins.
    if (numbered ? Val(r.Number) == static_cast<double>(number)
                 : LeftField(ToLower(r.Name), ElementRecord::kName) == designation) {
      start = &r;
      break;
    }
  }
  if (foundInMain) *foundInMain = start != nullptr;
  // A found record keeps every field not overwritten below: equinox, magnitudes, diameter, number
  // and name. Otherwise it starts as a record of blanks ending in CR.
  ElementRecord r = start ? *start : ElementRecord::FromBytes(std::string(kElementRecordLength - 1, ' ') + "\r");

  const std::string& k = update.elementLine;
  r.SemiMajorAxis = Columns(k, 7, 20, 10);
  r.Eccentricity = Columns(k, 28, 41, 10);
  r.Inclination = Columns(k, 46, 59, 10);
  r.AscendingNode = Columns(k, 64, 77, 10);
  r.ArgOfPerihelion = Columns(k, 82, 95, 10);
  r.MeanAnomaly = Columns(k, 100, 113, 10);
  int year = 0, month = 0;
  float day = 0;
  DateFromJulianDay(update.epochJD, year, month, day);
  r.EpochYear = RightField(std::to_string(year), ElementRecord::kEpochYear);
  r.EpochMonth = RightField(std::to_string(month), ElementRecord::kEpochMonth);
  r.EpochDay = RightField(ShortestDecimal(day), ElementRecord::kEpochDay);
  // q from the whole columns of e and a, not from the 10 characters the fields keep
  // (Ceres: 2.54906386 AU, not 2.54906388).
  r.PerihelionDistance = EightDecimalForm((1 - Val(KeplerText(update, &ElementRecord::Eccentricity))) *
                                          Val(KeplerText(update, &ElementRecord::SemiMajorAxis)))
                             .substr(0, ElementRecord::kPerihelionDistance);
  if (!start) {
    // An unnumbered new object gets number 0, right-aligned, and its lowercase designation as the
    // name.
    r.Number = RightField(std::to_string(number), ElementRecord::kNumber);
    r.Name = numbered ? std::string(ElementRecord::kName, ' ') : designation;
    r.Equinox = "2000    ";
    const std::string& m = update.magnitudeLine;
    r.MagnitudeH = Columns(m, 9, 16, 4);
    // Blank or 0 gives the default; a field that is no number stays, to be named.
    if (FiniteNumberField(r.MagnitudeH) == 0.0) r.MagnitudeH = "12.0";
    r.LogRCoefficient = "5   ";
    r.SlopeG = Columns(m, 18, kLastMagnitudeColumn, 4);
    if (FiniteNumberField(r.SlopeG) == 0.0) r.SlopeG = "0.15";
    r.Diameter = " 10";
  }
  return r;
}

std::vector<int64_t> SameObjectRecords(const std::vector<ElementRecord>& file, const ElementRecord& record) {
  std::vector<int64_t> out;
  // A number field worth 0 means unnumbered. Those records also need the same trimmed name, case
  // ignored, so "1993 rp" and "1993 RP" match.
  const bool unnumbered = Val(record.Number) == 0;
  for (size_t i = 0; i < file.size(); ++i) {
    if (LeftField(file[i].Number, ElementRecord::kNumber) != LeftField(record.Number, ElementRecord::kNumber))
      continue;
    if (unnumbered && !EqualsNoCase(Trim(file[i].Name), Trim(record.Name))) continue;
    // Positions are 1-based, like the record numbers of WriteElementRecord.
    out.push_back(static_cast<int64_t>(i) + 1);
  }
  return out;
}

std::string OverwriteQuestion(const ElementRecord& existing) {
  static const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int month = CutToWhole<int>(Val(existing.EpochMonth));
  // A month of 1..12 is shown by its short name; anything else is shown as its trimmed text.
  const std::string monthName = month >= 1 && month <= 12 ? kMonths[month - 1] : Trim(existing.EpochMonth);
  return "Elements for " + WithoutBlanks(existing.Number) + " " + WithoutBlanks(existing.Name) +
         " exist, for the epoch " + Trim(existing.EpochYear) + " " + monthName + " " + Trim(existing.EpochDay) +
         "\n\nDo you want to overwrite these elements?";
}

}  // namespace tarven
