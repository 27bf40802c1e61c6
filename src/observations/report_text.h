#pragma once
// Small text helpers of the observation report formats: columns counted from 1, the
// general number form, and writing a text into fixed columns of a line.
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarven {

inline constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// How a field's text ends as this program writes it, which tells a line whose trailing
// blanks an editor removed from a line cut short (NumberColumnsDamage):
enum class FieldEnd {
  Digit,     // right-justified: once its text has begun it runs to the field's last column
  Padded,    // left-justified: blanks after its text
  Decimals,  // a number whose decimal places after its point may be blanks ("  2. ")
};

// A field of a report line that must hold a number: columns `first`..`first + width - 1`,
// called `name` in messages, holding a number within lo..hi (kNoLimit for no limit), or
// nothing when `blankAllowed`. A "." alone (the empty seconds of a time) counts as blank.
// With `sign`, the first column holds "+", "-" or a blank and the others the number
// without its sign (the degrees of a site, "+ 12"); lo..hi then bound the signed value.
// `whole`: a whole number (a month, a code). `joined`: written together with the field
// before it as one (the degrees, minutes and seconds of a site; the hour, minute and
// seconds of a time), so that a line ending between them was cut inside that one field.
struct NumberColumns {
  size_t first, width;
  const char* name;
  double lo = -kNoLimit, hi = kNoLimit;
  bool sign = false;
  bool blankAllowed = true;
  FieldEnd end = FieldEnd::Digit;
  bool joined = false;
  bool whole = false;
  // The name of the one field that this field begins with the joined fields after it
  // ("D time" for the hour, the minute and the seconds), for a message that it was cut.
  const char* unit = nullptr;
};
// The same field with one of its marks set, for the tables of fields.
constexpr NumberColumns Padded(NumberColumns f) { return f.end = FieldEnd::Padded, f; }
constexpr NumberColumns BlankDecimals(NumberColumns f) { return f.end = FieldEnd::Decimals, f; }
constexpr NumberColumns Joined(NumberColumns f) { return f.joined = true, f; }
constexpr NumberColumns Unit(const char* unit, NumberColumns f) { return f.unit = unit, f; }
constexpr NumberColumns Whole(NumberColumns f) { return f.whole = true, f; }

// The message of the first of `fields` that `line` (a short line reads as padded with
// blanks) does not hold as it must, in the one wording of a damaged field
// (DamagedFieldMessage, `where` naming the file and the line, the field named with its
// columns); "" when every field holds what it must. A line shorter than the fields reads
// as padded with blanks (an editor removed its trailing blanks), unless it ends inside a
// field that has begun (FieldEnd, `joined`): such a line was cut, and that field is
// named as cut short. `shiftFrom` and `shift`: fields from column `shiftFrom` on stand
// `shift` columns earlier (an older layout's line).
std::string NumberColumnsDamage(std::string_view line, std::string_view where, std::span<const NumberColumns> fields,
                                size_t shiftFrom = 0, size_t shift = 0);

// "column 7" or "columns 32-37", as a message names a field's place.
std::string ColumnsText(size_t first, size_t last);
// The rule of the field that starts at `column`, nullopt when the table has none there.
std::optional<NumberColumns> RuleAt(std::span<const NumberColumns> rules, size_t column);

// The fault of one field's text by its rule, as NumberColumnsDamage names it ("is not a
// number", "lies outside 0 to 59"); "" when the text holds what the field must.
std::string NumberColumnsFault(std::string_view text, const NumberColumns& field);

// Characters `first`..`first + width - 1` (columns from 1) of `line`; columns past the end
// of the line are left out, so a short line gives a short (or empty) text.
std::string Columns(std::string_view line, size_t first, size_t width);
// The same columns always `width` characters long: blanks stand for columns past the end.
std::string PaddedColumns(std::string_view line, size_t first, size_t width);
// `line` padded with blanks to `length` characters (longer lines are kept whole).
std::string PadRight(std::string_view line, size_t length);
// Writes `text` over the characters of `line` from column `column` on, replacing as many
// characters as the text has but never writing past the end of the line.
void PlaceAt(std::string& line, size_t column, std::string_view text);
// A number in its shortest general form, "." as the decimal point, no digit grouping, no
// leading blank: 7, 12.5, -3, 0.25 (up to 15 significant digits).
std::string NumberText(double value);
// A box of a number field that holds a "." alone (blanks around it aside) holds no value,
// as the readers take such a field: the report lines write it as its field's empty form
// (blanks, or the point of the empty seconds "  .  " and "  . "), so that it reads back
// empty, never as a value nobody typed (an accuracy "." once became "0.0").
bool HoldsPointAlone(std::string_view text);
// True when a box holds no value: nothing but blanks, or a "." alone (HoldsPointAlone).
bool HoldsNoValue(std::string_view text);
// True when `text` holds `c` anywhere.
inline bool Contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }
// True when the text is empty or holds only blanks.
bool IsBlankText(std::string_view text);

}  // namespace tarven
