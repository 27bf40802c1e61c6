#pragma once
// Text helpers shared by every file format and window: the leading-number parser,
// fixed-width fields, trimming and case-insensitive comparison.
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tarven {

// The leading-number parser used for every number text of files and input fields.
// Reads an optional sign, digits, "." and decimals, and an exponent (E or D), skipping
// blanks and tabs anywhere inside ("- 12" reads as -12, "1 2" as 12); stops at the first
// other character. A text with no number reads as 0. "." is always the decimal point.
double Val(std::string_view text);

// Rounds to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double x);

// A value as a whole number of type Int, cut toward zero as a cast cuts it, for a value
// that nothing has held to a range yet (a number typed, "1e20"): one beyond the type's
// range gives its nearest end, and "nan" 0, where a cast from outside the range would be
// undefined.
template <class Int>
Int CutToWhole(double value) {
  static_assert(std::is_integral_v<Int> && std::is_signed_v<Int>);
  constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::min());  // -2^(n-1), exact
  if (value != value) return 0;
  if (value <= lowest) return std::numeric_limits<Int>::min();
  if (value >= -lowest) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

// The whole number a number text stands for (Val, rounded half to even) when it lies
// within lo..hi; nullopt otherwise. Readers check a field this way before it becomes a
// 16- or 32-bit integer, so that "9e99" in a year field is refused, not cast.
std::optional<int> WholeNumberIn(std::string_view text, int lo, int hi);

// The number a spinner's arrow puts in its box: the box's number (Val, rounded half to
// even) plus `step`, held to low..high. A number of any size ("1e20", "-1e300") is held to
// the range before it becomes an integer, and the step cannot overflow.
int SteppedWhole(std::string_view text, int step, int low, int high);

// True when `text` is blank or one number: optional blanks, an optional sign, digits with
// an optional decimal point (or a point and digits), an optional exponent (E or D), blanks.
bool IsNumberField(std::string_view text);
// The value of a field that is blank (0) or one finite number (IsNumberField); nullopt for
// anything else, letters or a number too large to hold ("9e999"). Where Val reads the
// leading number leniently, this tells a damaged field from a number.
std::optional<double> FiniteNumberField(std::string_view text);
// A field that must hold one number within lo..hi, checked as it is read: FiniteNumberField,
// then the range. A blank field reads as 0 when the format lets it be blank
// (`blankAllowed`), else it is damaged (nullopt).
std::optional<double> NumberFieldIn(std::string_view text, double lo, double hi, bool blankAllowed = true);
// A field's text as a message quotes it: bytes outside printable ASCII shown as "?",
// trailing blanks dropped, and a text longer than 40 characters cut there with
// "... (N characters)", so that a damaged line of any length makes a short message.
std::string QuotedFieldText(std::string_view text);
// The one wording of a damaged field for every reader: `where` names the file and the
// record or line ("UserAsteroid.dat, record 12 (426 Hippo)"), `field` the field, `fault`
// what is wrong with it ("is not a number", "lies outside 0 to 360"). Gives
//   <where>: the <field> field holds "<text>", which <fault>.
std::string DamagedFieldMessage(std::string_view where, std::string_view field, std::string_view text,
                                std::string_view fault);
// The same wording for a box of a window that must hold a number (typed by the user):
//   The <box> box holds "<text>", which <fault>.
std::string BoxFieldMessage(std::string_view box, std::string_view text, std::string_view fault);
// A number as a message shows it: its shortest general form, at most 10 significant
// digits, "." as the decimal point ("360", "0.25", "1e+06", "nan", "inf").
std::string ShortNumberText(double value);
// The fault of a field NumberFieldIn refused, for DamagedFieldMessage: "is not a number"
// (blank where a number is needed, letters, "nan", too large to hold) or "lies outside
// lo to hi" (with the limits in their shortest form); for a range open on one side (an
// infinite limit) "is below lo" or "is above hi".
std::string NumberFieldFault(std::string_view text, double lo, double hi, bool blankAllowed = true);
// What is wrong with `text` as a field or box that must hold one number within lo..hi (a
// whole number where `whole`): "" when nothing (NumberFieldIn takes it), else
// NumberFieldFault's words or "is not a whole number" ("1.5" where a count is meant).
std::string NumberTextFault(std::string_view text, double lo, double hi, bool blankAllowed = true,
                            bool whole = false);
// The message refusing the text of a window's number box named `box`: "" when it holds a
// number within lo..hi (a whole one where `whole`) or is empty and `emptyMessage` is ""
// (an empty box is taken); `emptyMessage` for an empty box that is not taken; else
// BoxFieldMessage with NumberTextFault's words.
std::string NumberBoxProblem(std::string_view box, std::string_view text, double lo, double hi, bool whole,
                             std::string_view emptyMessage = {});

std::string Trim(std::string_view s);       // leading and trailing blanks, tabs, CR, LF
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string ToUpper(std::string_view s);     // ASCII letters only
std::string ToLower(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);  // ASCII letters only

// Right-justified field: blanks in front, the last `width` characters kept.
std::string RightField(std::string_view s, size_t width);
// Left-justified field: blanks after, the first `width` characters kept.
std::string LeftField(std::string_view s, size_t width);

// Fixed decimals, "." as the decimal point, no digit grouping, minus sign first,
// rounded half away from zero on the decimal value. With leadingZero false a value
// below 1 in magnitude is written without the 0 before the point (".5", "-.5").
std::string FormatFixed(double value, int decimals, bool leadingZero = true);
// FormatFixed put into a right-justified field of `width` characters.
std::string FixedField(double value, int decimals, size_t width, bool leadingZero = true);
// FixedField for a value that may be too wide for its field: it is written as the nearest
// value that fits (9999 in 4 columns, -99.9 in 5 with 1 decimal), never cut to its last
// digits. A field too narrow for any digit keeps the last characters, as FixedField does.
std::string ClampedFixedField(double value, int decimals, size_t width);
// A number of a table's row, right-aligned in `width` columns and kept apart from the
// column before it: its text takes at most width - 1 columns, or all `width` where the row
// puts a blank before the field (`blankBefore`). A value too wide with `decimals` decimals
// is written with fewer, and one still too wide as a whole number with an exponent
// ("143e3" for 142793 in 6 columns), which the leading-number parser reads back as the
// value to the digits shown: the columns keep their places, the number is never cut to
// its last digits.
std::string TableNumberField(double value, int decimals, size_t width, bool blankBefore = false);

// Text of fixed-width records (one byte a character, Latin-1) as UTF-8, for the drawing
// and message texts, which are UTF-8.
std::string Latin1ToUtf8(std::string_view latin1);

// The English three-letter name of month 1..12 ("Jan" .. "Dec"); empty for any other number.
std::string MonthAbbreviation(int month);

// The shortest decimal text (no exponent, no trailing zeros, "." as the decimal point)
// that reads back as the same 32-bit number, with at most `digits` significant digits:
// 69.184f gives "69.184", 37 gives "37", -0.5 gives "-0.5". Every 32-bit number reads
// back as itself from 9 digits (1.9999944f needs 8: "1.9999944"); with fewer, a number
// that needs more is rounded to them (7 digits give "1.999994", which reads back as
// 1.99999404f).
std::string ShortestDecimal(float value, int digits = 7);
// The text of a 32-bit number that always reads back as the same number: ShortestDecimal
// with 9 significant digits.
inline std::string ExactDecimal(float value) { return ShortestDecimal(value, 9); }

// At most `shown` lines of a list of problems, each on a line of its own after a line end,
// then "\n... and N more" for the rest: the one way a message lists many damaged records
// or lines at once ("" for an empty list).
std::string ListedLines(const std::vector<std::string>& lines, size_t shown = 10);

// A tab in a line of fixed columns: the column (from 1) of the first tab at or before
// column `last` that stands in a column other than a multiple of 8 and has a character
// other than a blank or a tab after it in the line; 0 when there is none. A text editor
// that puts tabs for blanks moves the fields after such a tab out of their columns by a
// width no reader can know. A tab in column 8, 16, 24 ... is one column wide at tab stops
// every 2, 4 or 8 columns, as a reader of the bytes takes it, and one with only blanks
// after it moves nothing that is read.
size_t MisplacingTabColumn(std::string_view line, size_t last = std::string_view::npos);
// A tab that moved the columns of a line laid out in `length` columns: 0 for a line of
// exactly `length` characters, MisplacingTabColumn(line, length) for any other. A text
// editor that puts a tab for blanks shortens the line; a tab in a line that still has just
// its columns stands in one column of its own and moved nothing: it is a byte of its field
// (a tab pasted into a text box of a window that wrote the line), read as the bytes are. A
// line longer than its layout was lengthened by something else, and is checked as a
// shorter one is.
size_t TabMovingColumns(std::string_view line, size_t length);
// The words of a line refused for such a tab, after the line is named ("Line 3 of X "):
//   holds a tab at column <C>: the fields after it are out of their columns, as a text
//   editor leaves them when it puts tabs for blanks
std::string TabFault(size_t column);

// A line longer than its `length` columns whose characters beyond them are all blanks (a
// line a text editor or a person lengthened with blanks), in the words its readers give it
// where they refuse the line by its length: "3 blanks follow its 149 columns" ("1 blank
// follows ..."); "" for any other line.
std::string BlanksBeyond(std::string_view line, size_t length);

// The UTF-8 byte-order mark (EF BB BF) that some text editors write at the start of a file.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// `text` without a leading byte-order mark, so that a text file saved "as UTF-8" by such an
// editor reads as the same file without it; an editor that kept the mark as text and wrote
// its own before it leaves two, and every one of them is skipped.
std::string_view WithoutByteOrderMark(std::string_view text);

// Splits text into lines at CR LF, LF or CR; a final line end gives no empty last line.
std::vector<std::string> SplitLines(std::string_view text);
std::string JoinLines(const std::vector<std::string>& lines, std::string_view eol = "\r\n");

}  // namespace tarven
