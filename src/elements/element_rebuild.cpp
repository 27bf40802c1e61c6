/*
 * Builds the main element file Asteroid.dat from an ASTORB file or from a set of IAA element
 * files, and extracts the diameter file diameters.dat from ASTORB. It also reads and writes the
 * list of asteroids always read. A source object is kept when its diameter reaches the minimum or
 * its number is on that list; the diameter is the one given, else one estimated from H. Each
 * conversion first checks the source's form, then reads it line by line and refuses at the first
 * damaged field it reads. It gathers the kept records in memory and only at the end keeps the old
 * file as a backup and replaces the target. A refused or stopped conversion therefore leaves the
 * target file as it was.
 */
#include "elements/element_rebuild.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/record_file.h"
#include "common/text.h"

namespace tarven {

namespace {

// CheckAstorbFile refuses a shorter file before it reads the file's head.
constexpr size_t kMinimumAstorbLength = 1000;
// Characters of an ASTORB line the rebuild reads (6-character number form).
constexpr size_t kAstorbColumns = 182;
// The lines before the first object of an IAA file; after them the object lines come in threes (A,
// B and an unread C).
constexpr size_t kIAAHeaderLines = 10;

std::string NameOf(const fs::path& path) { return DisplayName(path); }

// The kind of compressed file `bytes` begins with, or nullptr.
const char* CompressedKind(std::string_view bytes) {
  struct Magic {
    std::string_view bytes;
    const char* kind;
  } magics[] = {{std::string_view("\x1f\x8b", 2), "gzip"},
                {"PK\x03\x04", "zip"},
                {"BZh", "bzip2"},
                {std::string_view("\xfd" "7zXZ\0", 6), "xz"},
                {"7z\xbc\xaf\x27\x1c", "7-zip"},
                {"Rar!", "RAR"}};
  // A head shorter than a signature yields a shorter substring, which never compares equal, so
  // short files match no kind.
  for (const Magic& m : magics)
    if (bytes.substr(0, m.bytes.size()) == m.bytes) return m.kind;
  return nullptr;
}

std::string CompressedMessage(const fs::path& path, const char* kind) {
  return "The file " + NameOf(path) + " is a compressed (" + kind +
         ") file. Decompress it first, then convert the decompressed file.";
}

bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Characters first..last (from 1) of a line, padded with blanks when the line is short.
std::string Cols(std::string_view line, size_t first, size_t last) {
  // A start past the end gives an empty text, which is then padded; e.g. Cols("abc", 2, 5) takes
  // "bc" and pads it to "bc  ".
  std::string out = first - 1 < line.size() ? std::string(line.substr(first - 1, last - first + 1)) : "";
  out.resize(last - first + 1, ' ');
  return out;
}

// What is wrong with a source field that fills the element record's field `field`, by the
// same range as the record's; "" when nothing is.
std::string SourceFieldFault(std::string ElementRecord::*field, std::string_view text) {
  return ElementFieldFault(ElementFieldRuleOf(field), text);
}

// The message for a record a rebuild made from a source line with a damaged field, "".
std::string RecordProblem(std::string_view where, const ElementRecord& record) {
  // Only the first damaged field the record check reports is named, not all of them.
  const std::optional<ElementFieldDamage> d = ElementRecordDamage(record);
  return d ? DamagedFieldMessage(where, d->field, d->text, d->fault) : std::string();
}

// Where a source line stands: "<file>, line 12 (426 Hippo)".
std::string SourcePlace(const fs::path& file, int64_t line, std::string_view number, std::string_view name) {
  // Number and name are trimmed and joined; e.g. "   426" and "Hippo   " give "426 Hippo", and
  // when both are blank no parenthesis is added.
  const std::string who = Trim(Trim(number) + " " + Trim(name));
  return NameOf(file) + ", line " + std::to_string(line) + (who.empty() ? "" : " (" + QuotedFieldText(who) + ")");
}

std::string QFromAE(std::string_view e, std::string_view a) {
  // q = (1 - e) · a, formatted and then cut to the record's q width; e.g. e 0.1 and a 2.0 give
  // 1.8.
  return EightDecimalForm((1 - Val(e)) * Val(a)).substr(0, ElementRecord::kPerihelionDistance);
}

// Replaces Asteroid.dat with `records` (ascending order of number), keeping the previous
// file as Asteroid.old.
RebuildResult ReplaceMainFile(std::vector<ElementRecord> records, int minimum, int64_t fromList) {
  // The outcome stays at its default unless the file is written, so every early return below
  // reports a refusal with its message.
  RebuildResult result;
  if (static_cast<int64_t>(records.size()) > kMaxElementRecords) {
    result.message = std::to_string(records.size()) + " objects reach the minimum diameter of " +
                     std::to_string(minimum) + " km, but the element file holds at most " +
                     std::to_string(kMaxElementRecords) +
                     ". Choose a larger minimum diameter.\nAsteroid.dat is unchanged.";
    return result;
  }
  // The sort is stable, so records with equal numbers keep their source order; the number is
  // compared as a value, not as text.
  std::stable_sort(records.begin(), records.end(),
                   [](const ElementRecord& a, const ElementRecord& b) { return Val(a.Number) < Val(b.Number); });
  const fs::path main = ResolvePath(kMainElementFile);
  std::error_code ec;
  fs::create_directories(main.parent_path(), ec);
  std::string error;
  // The old file is read whole and written as the backup before the main file is touched; if
  // either step fails, the function returns with Asteroid.dat untouched.
  const bool earlier = fs::exists(main, ec);
  if (earlier) {
    std::optional<std::string> previous = ReadFile(main);
    if (!previous || !WriteFileAtomically(ResolvePath(kMainElementBackup), *previous, &error)) {
      result.message = "The previous element file could not be kept as Asteroid.old, so it was not replaced.\n" +
                       error + "\nAsteroid.dat is unchanged.";
      return result;
    }
  }
  // Only reached after a successful backup (or when there was no file), so a failure here still
  // leaves either the old file or the backup.
  if (!WriteElementFile(main, records, &error)) {
    result.message = "The new element file could not be written.\n" + error + "\nAsteroid.dat is unchanged.";
    return result;
  }
  result.outcome = RebuildResult::Outcome::Written;
  result.written = static_cast<int64_t>(records.size());
  // fromList counts the objects kept only because they are on the list, not those that also reach
  // the minimum.
  result.message = std::to_string(result.written) + " objects were written to Asteroid.dat (diameter " +
                   std::to_string(minimum) + " km or more, and " + std::to_string(fromList) +
                   " from the list of asteroids always read). " +
                   (earlier ? "The previous file is kept as Asteroid.old." : "There was no earlier Asteroid.dat to keep.");
  return result;
}

// Builds the result of a conversion the progress callback stopped; `file` names the target left as
// it was.
RebuildResult Aborted(const char* file) {
  RebuildResult r;
  r.outcome = RebuildResult::Outcome::Aborted;
  r.message = std::string("The conversion was stopped. ") + file + " is unchanged.";
  return r;
}

// The outcome is left at its default; only the message is set.
RebuildResult Refused(std::string message) {
  RebuildResult r;
  r.message = std::move(message);
  return r;
}

// Reads the numbered objects of an ASTORB file, line by line, in spans of a megabyte: lines
// end in LF or CR LF, the last one may lack its line end, and a UTF-8 byte-order mark at
// the start is skipped. Stops at the first line whose number field is blank (an empty line
// at the end included). False (with the message) when a line is not an ASTORB line (it
// does not begin with an asteroid number, or it ends before the columns the rebuild reads:
// cut short), `onLine` names a damaged field of it (returns a message) or the file cannot
// be read; *aborted when the progress asked to stop.
bool ScanAstorb(const fs::path& path, const AstorbForm& form, const RebuildProgress& progress,
                const std::function<std::string(std::string_view line, int64_t number)>& onLine,
                std::string* message, bool* aborted) {
  *aborted = false;
  // Opened in binary mode, so a CR before each LF reaches `take`, which strips it.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *message = "The file " + NameOf(path) + " cannot be read.";
    return false;
  }
  // The columns the rebuild needs: 182 for the 6-character number form, 181 for the 5-character
  // form.
  const size_t needed = kAstorbColumns - (6 - form.numberWidth);
  // A line split across two 1 MiB reads is gathered in `carried` until its LF arrives.
  std::string buffer(1 << 20, '\0'), carried;
  int64_t r = 0;
  bool ok = true, done = false, first = true;
  // One line without its line end; false when the scan ends with it.
  auto take = [&](std::string_view line) {
    // Strips the CR of a CR LF ending; a lone CR elsewhere stays inside the line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++r;
    // The number field is the first numberWidth characters; a line shorter than that yields what
    // it has.
    const std::string number = Trim(line.substr(0, std::min(line.size(), form.numberWidth)));
    // A blank number field ends the scan without error: `ok` stays true, and the rest of the file
    // is not read.
    if (number.empty()) return false;
    // A tab a text editor put for blanks moves the columns after it.
    if (const size_t tab = MisplacingTabColumn(line, needed)) {
      *message = "Line " + std::to_string(r) + " of " + NameOf(path) + " " + TabFault(tab) + ".";
      // The tab check comes before the digit and length checks, so a tabbed line is named by its
      // tab rather than as cut short.
      ok = false;
      return false;
    }
    if (!IsDigits(number)) {
      *message = "Line " + std::to_string(r) + " of " + NameOf(path) +
                 " is not an ASTORB line: it does not begin with an asteroid number.";
      ok = false;
      return false;
    }
    // The length is checked only after the number, so a line that is not an ASTORB line is named
    // as such rather than as short.
    if (line.size() < needed) {
      *message = "Line " + std::to_string(r) + " of " + NameOf(path) + " is cut short: it has " +
                 std::to_string(line.size()) + " characters, fewer than the " + std::to_string(needed) +
                 " the conversion reads.";
      ok = false;
      return false;
    }
    // The caller's per-line check; any non-empty text it returns stops the scan and becomes the
    // message.
    if (std::string problem = onLine(line, r); !problem.empty()) {
      *message = std::move(problem);
      ok = false;
      return false;
    }
    // The progress callback runs every 1024 lines, with the estimated line count from the form
    // check as the total; returning false stops the scan as aborted.
    if (progress && r % 1024 == 0 && !progress(r, form.records)) {
      *aborted = true;
      ok = false;
      return false;
    }
    return true;
  };
  // Each pass reads up to one buffer; `done` is set once `take` returns false, whether for the end
  // of the list or an error.
  while (!done) {
    const size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
    std::string_view chunk(buffer.data(), got);
    // The byte-order mark is stripped from the first read only, since it can stand only at the
    // file's start.
    if (first) {
      chunk = WithoutByteOrderMark(chunk);
      first = false;
    }
    size_t start = 0;
    // Each LF ends a line: one wholly inside this chunk is passed directly, and one that began in
    // an earlier chunk is completed in `carried` first.
    for (size_t lf = chunk.find('\n'); lf != std::string_view::npos && !done; lf = chunk.find('\n', start)) {
      if (carried.empty()) {
        done = !take(chunk.substr(start, lf - start));
      } else {
        carried.append(chunk.substr(start, lf - start));
        done = !take(carried);
        carried.clear();
      }
      start = lf + 1;
    }
    if (done) break;
    // The text after the last LF waits for the next read.
    carried.append(chunk.substr(start));
    // A short read means end of file or a read error; either way the loop ends.
    if (got < buffer.size()) {
      if (std::ferror(f)) {
        *message = "The file " + NameOf(path) + " cannot be read.";
        ok = false;
      } else if (!carried.empty()) {
        // The result is not needed here: a failure of this last line already set `ok` and the
        // message inside `take`.
        take(carried);  // the last line, without its line end
      }
      break;
    }
  }
  std::fclose(f);
  // A final progress call at the total shows completion, but only after a successful scan.
  if (ok && progress) progress(form.records, form.records);
  return ok;
}

}  // namespace

// ---- The always-read list ------------------------------------------------------------------

std::vector<std::string> ReadAlwaysReadList(std::string* message) {
  std::vector<std::string> entries;
  // A missing or unreadable list file gives an empty list and no message.
  const std::optional<std::string> text = ReadTextFile(ResolvePath(kAlwaysReadFile));
  if (!text) return entries;
  std::vector<std::string> leftOut;
  const std::vector<std::string> lines = SplitLines(*text);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const std::string where = "line " + std::to_string(n + 1) + ": ";
    size_t start = 0;
    // `<=` lets the item after the last comma be read; e.g. "12,,7" yields "12", "" and "7", and
    // the empty item is skipped.
    while (start <= line.size()) {
      size_t comma = line.find(',', start);
      if (comma == std::string::npos) comma = line.size();
      const std::string item = Trim(std::string_view(line).substr(start, comma - start));
      start = comma + 1;
      if (item.empty()) continue;
      // An item that is not a whole number is damage, named, never read as its leading
      // digits or as nothing.
      const std::optional<double> v = FiniteNumberField(item);
      // A fraction such as "12.5" or a text such as "abc" is named among the items left out.
      if (!v || *v != std::floor(*v)) {
        leftOut.push_back(where + "\"" + QuotedFieldText(item) + "\" is not an asteroid number");
        continue;
      }
      // Zero and negative whole numbers are dropped without a message.
      if (*v <= 0) continue;
      // Non-positive numbers were dropped just above, so an empty result here can only mean a
      // number above the largest the list holds.
      if (auto entry = AlwaysReadEntry(item))
        entries.push_back(*entry);
      else
        leftOut.push_back(where + item + " lies above " + std::to_string(kLargestListedNumber) +
                          ", the largest number the list can hold");
    }
  }
  // Entries are sorted as text; duplicate entries are kept.
  std::sort(entries.begin(), entries.end());
  // Items left out are reported only when the caller asks for a message; the entries that were
  // read are returned either way.
  if (message && !leftOut.empty())
    *message = "The list of asteroids always read (" + NameOf(ResolvePath(kAlwaysReadFile)) +
               ") holds items it cannot take; they were left out:" + ListedLines(leftOut);
  return entries;
}

bool WriteAlwaysReadList(const std::vector<std::string>& entries, std::string* error) {
  // An empty list writes nothing and reports success, so an existing list file stays as it is.
  if (entries.empty()) return true;
  std::string text;
  for (const std::string& e : entries) text += e + "\r\n";
  const fs::path path = ResolvePath(kAlwaysReadFile);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  return WriteFileAtomically(path, text, error);
}

std::optional<std::string> AlwaysReadEntry(std::string_view typed, std::string* message) {
  // The same rules as the list reader: a number that is not finite or not whole is refused with
  // its text named.
  const std::optional<double> number = FiniteNumberField(typed);
  if (!number || *number != std::floor(*number)) {
    if (message)
      *message = "\"" + QuotedFieldText(Trim(typed)) + "\" is not an asteroid number: type its number, from 1 to " +
                 std::to_string(kLargestListedNumber) + ".";
    return std::nullopt;
  }
  const double n = *number;
  // Zero and negatives are refused without setting a message.
  if (n <= 0) return std::nullopt;
  if (n > kLargestListedNumber) {
    if (message)
      *message = "Asteroid " + FormatFixed(n, 0) + " cannot be added: the list holds asteroid numbers up to " +
                 std::to_string(kLargestListedNumber) + " only.";
    return std::nullopt;
  }
  // The number is padded with leading zeros and given as a 5-character field.
  return RightField("0000" + std::to_string(static_cast<long>(n)), 5);
}

std::set<long> AlwaysReadNumbers(const std::vector<std::string>& entries) {
  std::set<long> out;
  // Values of the entries cut to whole numbers, for look-ups by number; duplicates collapse into
  // one.
  for (const std::string& e : entries) out.insert(CutToWhole<long>(Val(e)));
  return out;
}

// ---- Shared rules --------------------------------------------------------------------------

long EstimatedDiameter(double h) {
  // The estimate is 10^(3.52 − 0.2·H) km, rounded half to even; e.g. H 10 gives 10^1.52 ≈ 33.1, so
  // 33 km, and H 15 gives about 3.3, so 3 km.
  const double km = RoundHalfEven(std::pow(10.0, 3.52 - 0.2 * h));
  // Checked before it becomes a whole number: beyond the largest minimum (or not a number,
  // from a damaged magnitude) the estimate reaches every minimum.
  if (!(km < kLargestMinimumDiameter)) return kLargestMinimumDiameter;
  return static_cast<long>(km);
}

// Clamped to 0..999 and right-aligned in 3 characters; e.g. 1500 gives "999" and 7 gives "  7".
std::string DiameterField(long km) { return RightField(std::to_string(std::clamp(km, 0L, 999L)), 3); }

std::optional<int> MinimumDiameter(std::string_view text, std::string* message) {
  constexpr const char* kRange = "You must specify a diameter >0, and <900 km";
  // A text that is no number ("nan", "25abc") is named, never read as its leading digits.
  const std::optional<double> value = FiniteNumberField(text);
  if (!value) {
    if (message) *message = BoxFieldMessage("minimum diameter", text, "is not a number") + "\n" + kRange;
    return std::nullopt;
  }
  // Rounding half to even means 0.5 becomes 0 and is refused, while 1.5 becomes 2.
  const double m = RoundHalfEven(*value);
  if (m <= 0 || m > kLargestMinimumDiameter) {
    if (message) *message = kRange;
    return std::nullopt;
  }
  return static_cast<int>(m);
}

// ---- ASTORB --------------------------------------------------------------------------------

std::optional<AstorbForm> CheckAstorbFile(const fs::path& path, std::string* message) {
  // Names the fault in the message and returns no form when the file is missing, unreadable, too
  // short, compressed or not in ASTORB's line form.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    *message = "ASTORB.DAT file not found";
    return std::nullopt;
  }
  // A file that is there is named as it is: too short, or not to be opened.
  const auto length = fs::file_size(path, ec);
  // A failed size query leaves `f` null, so the file is reported as not openable.
  std::FILE* f = ec ? nullptr : std::fopen(path.c_str(), "rb");
  if (!f) {
    *message = "The file " + NameOf(path) + " cannot be opened.";
    return std::nullopt;
  }
  if (length < kMinimumAstorbLength) {
    std::fclose(f);
    *message = "The file " + NameOf(path) + " is not an ASTORB file: it is " + std::to_string(length) +
               " bytes long, shorter than the " + std::to_string(kMinimumAstorbLength) +
               " bytes the conversion reads at the least.";
    return std::nullopt;
  }
  // Only the first 1024 bytes are examined; the first line must end within them.
  std::string head(1024, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), f));
  std::fclose(f);
  // The length of the byte-order mark, if any, taken off so that columns count from the first text
  // character.
  const size_t mark = head.size() - WithoutByteOrderMark(head).size();
  head.erase(0, mark);
  if (const char* kind = CompressedKind(head)) {
    *message = CompressedMessage(path, kind);
    return std::nullopt;
  }
  const std::string notAstorb = "The file " + NameOf(path) + " is not an ASTORB file: ";
  const size_t lf = head.find('\n');
  if (lf == std::string::npos) {
    *message = notAstorb + "its first line is not ended within 1024 bytes.";
    return std::nullopt;
  }
  AstorbForm form;
  // Every line is taken to be as long as the first, line end included; this length also gives the
  // line count below.
  form.recordLength = lf + 1;
  // A CR just before the first LF marks CR LF line ends (2 characters), otherwise LF (1).
  form.lineEnd = lf > 0 && head[lf - 1] == '\r' ? 2 : 1;
  // Characters 5-6 of the first line (a first line shorter than that is refused below).
  form.numberWidth = lf >= 6 && head.compare(4, 2, "1 ") == 0 ? 5 : 6;
  // A first line whose fifth and sixth characters are "1 " is read in the 5-character number form,
  // in which every later column lies one to the left.
  const size_t needed = kAstorbColumns - (6 - form.numberWidth);
  if (const size_t tab = MisplacingTabColumn(std::string_view(head).substr(0, lf), needed)) {
    *message = "Line 1 of " + NameOf(path) + " " + TabFault(tab) + ".";
    return std::nullopt;
  }
  // The length without the line end must cover the columns read, e.g. 182 characters in the
  // 6-character form.
  if (form.recordLength - form.lineEnd < needed) {
    *message = notAstorb + "its first line has " + std::to_string(form.recordLength - form.lineEnd) +
               " characters, fewer than the " + std::to_string(needed) + " the conversion reads.";
    return std::nullopt;
  }
  // The number field, trimmed, must be digits only; a blank one fails, since IsDigits refuses
  // empty text.
  if (!IsDigits(Trim(std::string_view(head).substr(0, form.numberWidth)))) {
    *message = notAstorb + "its first line does not begin with an asteroid number.";
    return std::nullopt;
  }
  // Control bytes other than CR and tab, and DEL, mark the first line as binary rather than text.
  for (size_t i = 0; i < lf; ++i) {
    const unsigned char c = static_cast<unsigned char>(head[i]);
    if ((c < 32 && c != '\r' && c != '\t') || c == 127) {
      *message = notAstorb + "its first line holds bytes that are not text.";
      return std::nullopt;
    }
  }
  // An estimate of the line count, used only as the progress total; it is exact only when every
  // line has the first line's length.
  form.records = static_cast<int64_t>((length - mark) / form.recordLength);
  return form;
}

ElementRecord AstorbElementRecord(std::string_view line, const AstorbForm& form, long* diameter) {
  // `col` takes columns as numbered for the 6-character form and moves them one to the left for
  // the 5-character form.
  const size_t shift = 6 - form.numberWidth;
  // Columns of the 6-character form.
  auto col = [&](size_t first, size_t last) { return Cols(line, first - shift, last - shift); };
  ElementRecord r;
  // The number comes from the source's own number width and is right-aligned to the record's
  // number width.
  r.Number = RightField(Cols(line, 1, form.numberWidth), ElementRecord::kNumber);
  r.Name = col(8, 22);
  // ASTORB elements are taken to be for the J2000 equinox.
  r.Equinox = "2000    ";
  r.MeanAnomaly = col(116, 125);
  r.EpochYear = col(107, 110);
  r.EpochMonth = col(111, 112);
  // The source holds a whole day in two characters; ".0" and blanks fill the record's day field.
  r.EpochDay = col(113, 114) + ".0    ";
  r.ArgOfPerihelion = col(127, 136);
  r.AscendingNode = col(138, 147);
  r.Inclination = col(148, 157);
  r.Eccentricity = col(159, 168);
  // Leading blanks are removed first, so the value is left-aligned before it is cut to the field
  // width.
  r.SemiMajorAxis = TrimLeft(col(170, 182)).substr(0, ElementRecord::kSemiMajorAxis);
  // q from the values of the whole eccentricity and semi-major-axis fields: the record's
  // e keeps only the first 10 of the 11 characters (a right-aligned e loses its last digit).
  r.PerihelionDistance = QFromAE(col(159, 169), col(170, 182));
  const std::string h = col(43, 48);
  // Six source characters: when the first is blank, characters 2-5 are taken, else 1-4, so the
  // record gets 4 characters.
  r.MagnitudeH = h[0] == ' ' ? h.substr(1, 4) : h.substr(0, 4);
  r.LogRCoefficient = "5   ";
  const std::string g = col(49, 53);
  // Characters 2-5 of the G field, with a minus sign copied over their first character; e.g.
  // "-0.05" gives "0.05" and then "-.05".
  r.SlopeG = g.substr(1, 4);
  if (g[0] == '-') r.SlopeG[0] = '-';
  // The field as read, or the estimate when the field holds no diameter.
  const std::string field = col(60, 62);
  const long D = AstorbDiameter(line, form);
  // The diameter field is kept as it stands when it rounds to a non-zero value; otherwise the
  // estimate fills it in the 3-character form.
  r.Diameter = RoundHalfEven(Val(field)) != 0 ? field : DiameterField(D);
  // Records built from ASTORB end in LF.
  r.LineEnd = '\n';
  // The diameter used to decide selection is handed back so the caller need not compute it again.
  if (diameter) *diameter = D;
  return r;
}

// A diameter field that rounds to 0 (blank included) means no diameter, and the size is estimated
// from H in columns 43-48.
long AstorbDiameter(std::string_view line, const AstorbForm& form) {
  const size_t shift = 6 - form.numberWidth;
  const long d = static_cast<long>(RoundHalfEven(Val(Cols(line, 60 - shift, 62 - shift))));
  return d != 0 ? d : EstimatedDiameter(Val(Cols(line, 43 - shift, 48 - shift)));
}

RebuildResult RebuildFromAstorb(const fs::path& source, int minimum, const std::set<long>& alwaysRead,
                                const RebuildProgress& progress) {
  // The form check's message is passed on with the note that Asteroid.dat is unchanged.
  std::string message;
  const std::optional<AstorbForm> form = CheckAstorbFile(source, &message);
  if (!form) return Refused(message + "\nAsteroid.dat is unchanged.");
  std::vector<ElementRecord> kept;
  int64_t fromList = 0;
  bool aborted = false;
  const bool ok = ScanAstorb(
      source, *form, progress,
      [&](std::string_view line, int64_t number) -> std::string {
        // The column shift for this form: 0 for 6-character numbers, 1 for 5-character numbers.
        const size_t shift = 6 - form->numberWidth;
        // A source field checked by the range of the record's field it fills.
        // (Every line holds the columns read: the form check measured its first line.)
        auto damaged = [&](std::string ElementRecord::*field, size_t first, size_t last) {
          // The source text of a field, by columns as numbered in the 6-character form; it is
          // checked against the range of the record field it fills.
          const std::string_view text = line.substr(first - shift - 1, last - first + 1);
          const std::string fault = SourceFieldFault(field, text);
          if (fault.empty()) return fault;
          return DamagedFieldMessage(
              SourcePlace(source, number, line.substr(0, form->numberWidth), Cols(line, 8 - shift, 22 - shift)),
              ElementFieldRuleOf(field).name, text, fault);
        };
        // Most objects are small: the selection needs only the number and the diameter (or
        // H, when no diameter is given), each checked before it decides.
        if (std::string p = damaged(&ElementRecord::Diameter, 60, 62); !p.empty()) return p;
        // Columns 60-62, the diameter; H is checked only when it decides the size, that is, when
        // no diameter is given.
        if (RoundHalfEven(Val(line.substr(59 - shift, 3))) == 0)
          if (std::string p = damaged(&ElementRecord::MagnitudeH, 43, 48); !p.empty()) return p;
        const long d = AstorbDiameter(line, *form);
        // A list entry keeps an object whatever its size.
        const bool listed = alwaysRead.count(CutToWhole<long>(Val(line.substr(0, form->numberWidth)))) > 0;
        // A dropped object's other fields are not checked, so damage in them does not stop the
        // conversion.
        if (d < minimum && !listed) return "";
        // A kept object: the whole e and a fields (q is computed from them), then the record.
        if (std::string p = damaged(&ElementRecord::Eccentricity, 159, 169); !p.empty()) return p;
        if (std::string p = damaged(&ElementRecord::SemiMajorAxis, 170, 182); !p.empty()) return p;
        // Built only after e and a passed their checks, because q is computed from their whole
        // fields.
        ElementRecord record = AstorbElementRecord(line, *form);
        if (std::string p = RecordProblem(SourcePlace(source, number, record.Number, record.Name), record); !p.empty())
          return p;
        // Counts objects kept only because of the list, for the report's "from the list" figure.
        if (d < minimum) ++fromList;
        kept.push_back(std::move(record));
        return "";
      },
      &message, &aborted);
  // A stopped scan is reported before a failed one, because stopping also clears `ok`.
  if (aborted) return Aborted("Asteroid.dat");
  if (!ok) return Refused(message + "\nAsteroid.dat is unchanged.");
  return ReplaceMainFile(std::move(kept), minimum, fromList);
}

// ---- IAA element files -----------------------------------------------------------------------

std::vector<fs::path> FindIAAFiles(const fs::path& folder) {
  // Files are looked for as elem01.txt, elem02.txt and so on; the search stops at the first one
  // missing, so a gap hides all later files.
  std::vector<fs::path> found;
  for (int n = 1; n <= 100; ++n) {
    char name[16];
    // (n + 100) % 100 is n for 1 to 99 and 0 for n = 100, so the hundredth file looked for is
    // elem00.txt.
    std::snprintf(name, sizeof name, "elem%02d.txt", (n + 100) % 100);
    const fs::path p = ResolveUnder(folder, name);
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) break;
    found.push_back(p);
  }
  return found;
}

std::string IAAFilesQuestion(const std::vector<fs::path>& files) {
  std::string names;
  for (const fs::path& f : files) names += f.filename().string() + "   ";
  return "The following " + std::to_string(files.size()) + " IAA files are present:\n\n     " + names +
         "\n\nContinue to extract the orbital elements?";
}

RebuildResult RebuildFromIAA(const std::vector<fs::path>& files, int minimum, const std::set<long>& alwaysRead,
                             const RebuildProgress& progress) {
  // A missing diameter file gives an empty list, so every diameter is then estimated from H.
  std::string diametersMessage;
  const std::vector<DiameterRecord> diameters = ReadDiametersFile(&diametersMessage);
  // Its records are merged in order of number: a damaged one would give objects wrong
  // diameters without a word.
  if (std::string damage = DiametersFileDamage(diameters); !damage.empty())
    return Refused(damage + "\nUpdate the file of diameters from ASTORB (or remove it: every diameter is then "
                            "estimated from H).\nAsteroid.dat is unchanged.");
  // An index that only moves forward, so diameters are matched to objects in one pass that needs
  // both in ascending order of number.
  size_t held = 0;  // the diameters record in hand
  std::vector<ElementRecord> kept;
  int64_t fromList = 0, objects = 0;
  // The progress total assumes about 5000 objects per file, reported in tenths; e.g. 3 files give
  // a total of 1500.
  const int64_t total = static_cast<int64_t>(files.size()) * 500;
  for (const fs::path& file : files) {
    const std::optional<std::string> text = ReadTextFile(file);
    if (!text) return Refused("The file " + NameOf(file) + " cannot be read.\nAsteroid.dat is unchanged.");
    // A read text is checked for compressed-file signatures before any line is parsed.
    if (const char* kind = CompressedKind(*text))
      return Refused(CompressedMessage(file, kind) + "\nAsteroid.dat is unchanged.");
    // Trailing blank lines are dropped, but never into the header lines.
    std::vector<std::string> lines = SplitLines(*text);
    while (lines.size() > kIAAHeaderLines && Trim(lines.back()).empty()) lines.pop_back();
    // The last object's line C, which the rebuild does not read, may have been blank and
    // taken with the blank lines at the end.
    if (lines.size() > kIAAHeaderLines && (lines.size() - kIAAHeaderLines) % 3 == 2) lines.emplace_back();
    // The prefix of each message that refuses this file's layout.
    const std::string notIAA = "The file " + NameOf(file) + " is not an IAA element file: ";
    // The lines are read by their columns, which the sixth line's "Name" places: a tab a text
    // editor put for blanks moves the columns after it.
    auto tabbed = [&](size_t i, size_t last) -> std::optional<RebuildResult> {
      // Returns a refusal when a tab lies within columns 1..last of line i, where it would move
      // the columns that are read.
      const size_t tab = MisplacingTabColumn(lines[i], last);
      if (tab == 0) return std::nullopt;
      return Refused(NameOf(file) + ", line " + std::to_string(i + 1) + " " + TabFault(tab) +
                     ".\nAsteroid.dat is unchanged.");
    };
    // The sixth line's "Name" heading fixes the column c where names start, and every column on
    // line A is counted from it.
    const size_t name = lines.size() >= 6 ? lines[5].find("Name") : std::string::npos;
    if (name != std::string::npos)
      if (auto refused = tabbed(5, name)) return *refused;
    // "Name" at index 0 or 1 would leave no column for the number, which fills columns 1 to c − 2.
    if (lines.size() < kIAAHeaderLines || name == std::string::npos || name < 2)
      return Refused(notIAA + "its sixth line has no column \"Name\" after the number.\nAsteroid.dat is unchanged.");
    // c is the 1-based column of "Name".
    const size_t c = name + 1;
    // E.g. 10 header lines and 19 lines in all leave 9 object lines, which is 3 objects; 17 lines
    // leave 7 and are refused.
    if ((lines.size() - kIAAHeaderLines) % 3 != 0)
      return Refused(notIAA + "its " + std::to_string(lines.size() - kIAAHeaderLines) +
                     " object lines do not come in threes.\nAsteroid.dat is unchanged.");
    // Line i is line A (number, name, H, G, epoch) and line i + 1 is line B (the angles, e and a);
    // line C is skipped.
    for (size_t i = kIAAHeaderLines; i < lines.size(); i += 3) {
      // Line A to its epoch day (column c + 43), line B to its end.
      for (const auto& [line, last] : {std::pair{i, c + 43}, std::pair{i + 1, std::string::npos}})
        if (auto refused = tabbed(line, last)) return *refused;
      const std::string& a = lines[i];
      const std::string& b = lines[i + 1];
      // The number is read from columns 1 to c − 2 and trimmed.
      const std::string numberText = Trim(Cols(a, 1, c - 2));
      if (!IsDigits(numberText))
        return Refused(notIAA + "line " + std::to_string(i + 1) +
                       " does not begin with an asteroid number.\nAsteroid.dat is unchanged.");
      // Leading zeros are not counted; e.g. "000123456" has 6 significant digits and passes, while
      // "1234567" has 7 and is refused.
      const size_t significant = numberText.size() - std::min(numberText.find_first_not_of('0'), numberText.size());
      if (significant > ElementRecord::kNumber)
        return Refused("The number " + numberText + " in line " + std::to_string(i + 1) + " of " + NameOf(file) +
                       " has more digits than the six of the element file's number field.\nAsteroid.dat is "
                       "unchanged.");
      ElementRecord r;
      r.Number = RightField(numberText, ElementRecord::kNumber);
      // The whole number used to look up diameters and the always-read list.
      const long n = CutToWhole<long>(Val(r.Number));
      // Four characters of H: starting at c + 19 unless that column is blank, then starting at c +
      // 20.
      r.MagnitudeH = Cols(a, c + 19, c + 19) == " " ? Cols(a, c + 20, c + 23) : Cols(a, c + 19, c + 22);
      // The place named in this object's messages: file, line and the number and name read.
      const std::string where = SourcePlace(file, static_cast<int64_t>(i + 1), numberText, Cols(a, c, c + 14));
      // H decides the estimated diameter: checked before it does.
      if (const std::string fault = SourceFieldFault(&ElementRecord::MagnitudeH, r.MagnitudeH); !fault.empty())
        return Refused(DamagedFieldMessage(where, ElementFieldRuleOf(&ElementRecord::MagnitudeH).name, r.MagnitudeH, fault) +
                       "\nAsteroid.dat is unchanged.");
      while (!diameters.empty() && n > diameters[held].AsteroidNumber && held + 1 < diameters.size()) ++held;
      // The forward walk just above stops at the first diameter record not below n, or at the
      // last; only an equal number matches. E.g. with records 1, 4 and 10, object 4 matches, and
      // object 5 moves on to 10 and gets the estimate.
      if (!diameters.empty() && n == diameters[held].AsteroidNumber)
        r.Diameter = LeftField(std::to_string(std::clamp<int>(diameters[held].DiameterKm, 0, 999)), 3);
      else
        r.Diameter = DiameterField(EstimatedDiameter(Val(r.MagnitudeH)));
      // Counted before the selection, so the progress covers dropped objects too.
      ++objects;
      if (progress && objects % 64 == 0 && !progress(std::min(objects / 10, total), total))
        return Aborted("Asteroid.dat");
      const bool listed = alwaysRead.count(n) > 0;
      // The chosen diameter's text, given or estimated, decides the selection.
      const bool large = Val(r.Diameter) >= minimum;
      if (!large && !listed) continue;
      // An object kept only because of the list is counted for the report.
      if (!large) ++fromList;
      const std::string g = Cols(a, c + 25, c + 30);
      // An 'X' anywhere in the G columns replaces G with 0.25; otherwise four characters are taken
      // and a leading minus sign is copied onto the first.
      if (g.find('X') != std::string::npos) {
        r.SlopeG = "0.25";
      } else {
        r.SlopeG = Cols(a, c + 26, c + 29);
        if (g[0] == '-') r.SlopeG[0] = '-';
      }
      r.Name = Cols(a, c, c + 14);
      r.Equinox = "2000    ";
      r.MeanAnomaly = Cols(b, 7, 16);
      // The epoch on line A: year at c + 34..c + 37, month at c + 39..c + 40 and a two-digit day
      // at c + 42..c + 43.
      r.EpochYear = Cols(a, c + 34, c + 37);
      r.EpochMonth = Cols(a, c + 39, c + 40);
      r.EpochDay = Cols(a, c + 42, c + 43) + ".0    ";
      r.ArgOfPerihelion = Cols(b, 17, 26);
      r.AscendingNode = Cols(b, 27, 36);
      r.Inclination = Cols(b, 37, 46);
      r.Eccentricity = Cols(b, 47, 56);
      // a is everything from column 68 of line B, left-trimmed and then cut to the field width.
      r.SemiMajorAxis = TrimLeft(b.size() >= 68 ? b.substr(67) : "").substr(0, ElementRecord::kSemiMajorAxis);
      r.LogRCoefficient = "5   ";
      r.LineEnd = '\n';
      // q comes from the record's e and a fields as they now stand.
      r.PerihelionDistance = QFromAE(r.Eccentricity, r.SemiMajorAxis);
      // Every field of a kept object checked, the whole semi-major-axis text too.
      const std::string wholeA = Trim(b.size() >= 68 ? b.substr(67) : "");
      if (const std::string fault = SourceFieldFault(&ElementRecord::SemiMajorAxis, wholeA); !fault.empty())
        return Refused(DamagedFieldMessage(where, ElementFieldRuleOf(&ElementRecord::SemiMajorAxis).name, wholeA, fault) +
                       "\nAsteroid.dat is unchanged.");
      // The whole record is checked last; the first damaged field refuses the entire conversion.
      if (std::string p = RecordProblem(where, r); !p.empty()) return Refused(p + "\nAsteroid.dat is unchanged.");
      kept.push_back(std::move(r));
    }
  }
  // The bar is set to full once, because during the scan it moves in tenths of objects and may not
  // reach the total.
  if (progress) progress(total, total);
  RebuildResult result = ReplaceMainFile(std::move(kept), minimum, fromList);
  // A note that diameters.dat was cut short is added after the rebuild's own message.
  if (!diametersMessage.empty()) result.message += "\n" + diametersMessage;
  return result;
}

// ---- diameters.dat -----------------------------------------------------------------------------

std::string DiametersFileDamage(const std::vector<DiameterRecord>& records) {
  // Each record must have a number of at least 1, greater than the one before it, and a diameter
  // of 1 to 999.
  const std::string file = "The file of diameters " + NameOf(ResolvePath(kDiametersFile));
  // The fault of record i, worded after `where`; "" when it is sound.
  auto fault = [&](size_t i, const std::string& where) -> std::string {
    const DiameterRecord& d = records[i];
    if (d.AsteroidNumber < 1)
      return DamagedFieldMessage(where, "number", std::to_string(d.AsteroidNumber), "is not an asteroid number");
    // Equal numbers also fail, so the numbers must strictly ascend, as the merge in RebuildFromIAA
    // needs.
    if (i > 0 && d.AsteroidNumber <= records[i - 1].AsteroidNumber)
      return DamagedFieldMessage(where, "number", std::to_string(d.AsteroidNumber),
                                 "is not above the number of the record before it (" +
                                     std::to_string(records[i - 1].AsteroidNumber) + ")");
    if (d.DiameterKm < 1 || d.DiameterKm > 999)
      return DamagedFieldMessage(where, "diameter", std::to_string(d.DiameterKm), "lies outside 1 to 999");
    return "";
  };
  std::vector<std::string> damaged;
  std::string first;
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    // The fault is worded twice: the first damaged record names the file, for use when it is the
    // only one, while the list entries name the record alone.
    if (fault(i, "").empty()) continue;
    if (damaged.empty()) first = fault(i, file + ", record " + n);
    damaged.push_back(fault(i, "Record " + n));
  }
  // No damage gives "", and a single damaged record gives the message naming the file.
  if (damaged.size() <= 1) return first;
  return file + " has " + std::to_string(damaged.size()) + " damaged records:" + ListedLines(damaged);
}

std::vector<DiameterRecord> ReadDiametersFile(std::string* message) {
  std::vector<DiameterRecord> out;
  const fs::path path = ResolvePath(kDiametersFile);
  const std::optional<std::string> bytes = ReadFile(path);
  // A missing diameter file gives an empty list and no message.
  if (!bytes) return out;
  // Only whole records are read; any trailing partial bytes are reported below.
  const size_t n = bytes->size() / kDiameterRecordLength;
  for (size_t i = 0; i < n; ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes->data()) + i * kDiameterRecordLength;
    // Each record holds two little-endian 16-bit values: the asteroid number, then the diameter in
    // km.
    out.push_back({GetInt16LE(p), GetInt16LE(p + 2)});
  }
  // The trailing part is reported only when the caller passes a message.
  if (message && bytes->size() % kDiameterRecordLength != 0)
    *message = "The file of diameters " + NameOf(path) + " is damaged: its length (" + std::to_string(bytes->size()) +
               " bytes) is not a whole number of 4-byte records; its last part was not read.";
  return out;
}

std::string DiameterListLine(const DiameterRecord& record) {
  // The number right-aligned in 5 characters and the diameter in 4, each written after a blank.
  return RightField(" " + std::to_string(record.AsteroidNumber), 5) +
         RightField(" " + std::to_string(record.DiameterKm), 4);
}

RebuildResult ExtractDiameters(const fs::path& astorb, const RebuildProgress& progress) {
  std::string message;
  const std::optional<AstorbForm> form = CheckAstorbFile(astorb, &message);
  if (!form) return Refused(message + "\ndiameters.dat is unchanged.");
  std::string bytes;
  int64_t written = 0, skipped = 0;
  bool aborted = false;
  // Columns are shifted one to the left for the 5-character number form, as in
  // AstorbElementRecord.
  const size_t shift = 6 - form->numberWidth;
  const bool ok = ScanAstorb(
      astorb, *form, progress,
      [&](std::string_view line, int64_t number) -> std::string {
        // The diameter field checked as it is read: a damaged one ("9e9", "-5", "x") is
        // named, never held as some other diameter.
        const std::string field = Cols(line, 60 - shift, 62 - shift);
        // Each line's diameter field is checked, even when the object is not written.
        if (const std::string fault = SourceFieldFault(&ElementRecord::Diameter, field); !fault.empty())
          return DamagedFieldMessage(
              SourcePlace(astorb, number, line.substr(0, form->numberWidth), Cols(line, 8 - shift, 22 - shift)),
              ElementFieldRuleOf(&ElementRecord::Diameter).name, field, fault);
        const double d = RoundHalfEven(Val(field));
        // Only a diameter that rounds above 0 is written; a blank field gives 0 and is skipped
        // without a count.
        if (!(d > 0)) return "";
        const double n = Val(line.substr(0, form->numberWidth));
        // Numbers the 16-bit field cannot take are counted as skipped rather than written.
        if (n > kLargestListedNumber) {
          ++skipped;
          return "";
        }
        unsigned char record[kDiameterRecordLength];
        // Records are appended in the source's line order.
        PutInt16LE(record, static_cast<int16_t>(n));
        PutInt16LE(record + 2, static_cast<int16_t>(d));
        bytes.append(reinterpret_cast<const char*>(record), kDiameterRecordLength);
        ++written;
        return "";
      },
      &message, &aborted);
  if (aborted) return Aborted("diameters.dat");
  if (!ok) return Refused(message + "\ndiameters.dat is unchanged.");

  const fs::path path = ResolvePath(kDiametersFile);
  std::error_code ec;
  std::string error;
  const bool earlier = fs::exists(path, ec);
  // The old file is copied to diameters.old before the new one is written; if that copy fails, the
  // function returns with diameters.dat untouched.
  if (earlier) {
    std::optional<std::string> previous = ReadFile(path);
    if (!previous || !WriteFileAtomically(ResolvePath(kDiametersBackup), *previous, &error))
      return Refused("The previous file of diameters could not be kept as diameters.old, so it was not replaced.\n" +
                     error + "\ndiameters.dat is unchanged.");
  }
  fs::create_directories(path.parent_path(), ec);
  // Written through a temporary file and a rename, so a failure leaves the old file or its backup.
  if (!WriteFileAtomically(path, bytes, &error))
    return Refused("The new file of diameters could not be written.\n" + error + "\ndiameters.dat is unchanged.");
  RebuildResult result;
  result.outcome = RebuildResult::Outcome::Written;
  result.written = written;
  result.skipped = skipped;
  result.message = std::to_string(written) + " diameters were written to diameters.dat; " +
                   (earlier ? "the previous file is kept as diameters.old."
                            : "there was no earlier diameters.dat to keep.");
  // The skipped count is reported because these objects get an estimated diameter in a later IAA
  // rebuild.
  if (skipped > 0)
    result.message += "\n" + std::to_string(skipped) + " objects numbered above " +
                      std::to_string(kLargestListedNumber) +
                      " were left out: the file cannot hold their numbers, so the conversion estimates their "
                      "diameters from their magnitudes.";
  return result;
}

}  // namespace tarven
