#include "components/element_record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "common/text.h"

namespace tarven {

namespace {

static_assert([] {
  size_t sum = 0;
  for (size_t w : kElementFieldWidths) sum += w;
  return sum + 1 == kElementRecordLength;
}());

// True when the first record of a file that begins with `head` ends in CR LF: a line end
// byte turned into two by a checkout or a text editor (no record holds a CR LF pair).
bool FirstRecordEndsInCrLf(std::string_view head) {
  return head.size() > kElementRecordLength && head.substr(kElementRecordLength - 1, 2) == "\r\n";
}

// The message for a file whose length is neither whole records nor whole records less the
// last line end; `head` holds the file's first bytes.
std::string DamagedMessage(const fs::path& path, uint64_t length, std::string_view head) {
  std::string text = "The element file " + DisplayName(path) + " is damaged: its length (" + std::to_string(length) +
                     " bytes) is not a whole number of " + std::to_string(kElementRecordLength) + "-byte records.";
  if (FirstRecordEndsInCrLf(head)) {
    text += "\nIts records end in CR LF: their one-byte line ends (CR or LF) were changed into two, as a "
            "version-control checkout or a text editor changes line ends. Restore the file as it was written "
            "(or rebuild it) and keep such tools from changing its line ends.";
    return text;
  }
  if (head.substr(0, 3) == "\xEF\xBB\xBF") {
    text += "\nIt begins with a byte-order mark (the 3 bytes EF BB BF a text editor may put before a text), which no "
            "element file holds. Restore the file as it was written (or rebuild it).";
    return text;
  }
  // The first line whose record is not 128 characters before its line end: blanks at the
  // end of the lines removed, as a text editor may remove them, or a line cut or lengthened;
  // or one that holds a tab put for blanks, which shortens it too (a tab in a line of its
  // 128 columns moved nothing: a byte of a name the editor wrote).
  if (const auto bytes = ReadFile(path)) {
    size_t from = 0;
    for (int64_t line = 1; from < bytes->size(); ++line) {
      const size_t end = bytes->find_first_of("\r\n", from);
      if (end == std::string::npos) break;
      if (const size_t tab =
              TabMovingColumns(std::string_view(*bytes).substr(from, end - from), kElementRecordLength - 1)) {
        text += "\nIts line " + std::to_string(line) + " " + TabFault(tab) +
                ". Restore the file as it was written (or rebuild it).";
        break;
      }
      if (end - from != kElementRecordLength - 1) {
        text += "\nIts line " + std::to_string(line) + " holds " + std::to_string(end - from) +
                " characters before its line end, where a record holds " +
                std::to_string(kElementRecordLength - 1) +
                (end - from < kElementRecordLength - 1
                     ? ": blanks at the end of its lines were removed, as a text editor may remove them, or the "
                       "line was cut."
                     : ".") +
                " Restore the file as it was written (or rebuild it).";
        break;
      }
      from = end + ((*bytes)[end] == '\r' && end + 1 < bytes->size() && (*bytes)[end + 1] == '\n' ? 2 : 1);
    }
  }
  return text;
}

}  // namespace

ElementRecord ElementRecord::FromBytes(std::string_view bytes) {
  ElementRecord r;
  std::string padded(bytes.substr(0, kElementRecordLength));
  if (padded.size() < kElementRecordLength) padded.resize(kElementRecordLength, ' ');
  const size_t pos = SplitElementFields(r, padded);
  r.LineEnd = padded[pos];
  return r;
}

std::string ElementRecord::ToBytes() const {
  std::string out;
  out.reserve(kElementRecordLength);
  out += JoinElementFields(*this);
  out += LineEnd;
  return out;
}

ElementValues ElementRecord::Values() const {
  ElementValues v;
  v.Number = Val(Number);
  v.MeanAnomaly = Val(MeanAnomaly);
  v.EpochYear = Val(EpochYear);
  v.EpochMonth = Val(EpochMonth);
  v.EpochDay = Val(EpochDay);
  v.ArgOfPerihelion = Val(ArgOfPerihelion);
  v.AscendingNode = Val(AscendingNode);
  v.Inclination = Val(Inclination);
  v.Eccentricity = Val(Eccentricity);
  v.SemiMajorAxis = Val(SemiMajorAxis);
  v.PerihelionDistance = Val(PerihelionDistance);
  v.MagnitudeH = Val(MagnitudeH);
  v.LogRCoefficient = Val(LogRCoefficient);
  v.SlopeG = Val(SlopeG);
  v.Diameter = Val(Diameter);
  return v;
}

std::string ElementEpochProblem(std::string_view year, std::string_view month) {
  if (!WholeNumberIn(year, -9999, 9999)) return "the epoch year \"" + Trim(year) + "\" is not a year";
  if (!WholeNumberIn(month, -99, 99)) return "the epoch month \"" + Trim(month) + "\" is not a month";
  return "";
}

// Lengths (a, q) up to a million AU, a field of 10 characters holding any orbit of the
// Sun; angles in degrees; the day of the month with its fraction; H of the brightest to
// the faintest object; diameter of the 3-character field.
const std::array<ElementFieldRule, 14> kElementFieldRules = {{
    {"mean anomaly", &ElementRecord::MeanAnomaly, 0, 360, true, false, false},
    {"epoch year", &ElementRecord::EpochYear, -999, 9999, false, true, false},
    {"epoch month", &ElementRecord::EpochMonth, 1, 12, false, true, false},
    {"epoch day", &ElementRecord::EpochDay, 0, 32, false, false, false},
    {"argument of perihelion", &ElementRecord::ArgOfPerihelion, 0, 360, true, false, false},
    {"ascending node", &ElementRecord::AscendingNode, 0, 360, true, false, false},
    {"inclination", &ElementRecord::Inclination, 0, 180, true, false, false},
    {"eccentricity", &ElementRecord::Eccentricity, 0, 10, false, false, false},
    {"semi-major axis", &ElementRecord::SemiMajorAxis, 0, 1e6, true, false, true},
    {"perihelion distance", &ElementRecord::PerihelionDistance, 0, 1e6, true, false, true},
    {"magnitude H", &ElementRecord::MagnitudeH, -10, 40, true, false, false},
    {"log R coefficient", &ElementRecord::LogRCoefficient, 0, 50, true, false, false},
    {"slope G", &ElementRecord::SlopeG, -1, 2, true, false, false},
    {"diameter", &ElementRecord::Diameter, 0, 999, true, true, false},
}};

std::string ElementFieldFault(const ElementFieldRule& rule, std::string_view text) {
  // The common form first, read without a copy (a rebuild checks fields of every line of a
  // file of a million lines): blanks, an optional minus, digits with an optional decimal
  // part, blanks. Anything else, and every value it refuses, takes the full check below.
  const size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
  if (b == std::string_view::npos) {
    if (rule.blankAllowed) return "";
  } else if (text.substr(b, e - b + 1).find_first_not_of("-.0123456789") == std::string_view::npos) {
    const std::string_view t = text.substr(b, e - b + 1);
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::fixed);
    if (ec == std::errc() && end == t.data() + t.size() && v >= rule.lo && v <= rule.hi &&
        (!rule.whole || v == std::floor(v)) && (!rule.aboveLow || v > rule.lo))
      return "";
  }
  const std::optional<double> v = NumberFieldIn(text, rule.lo, rule.hi, rule.blankAllowed);
  if (!v) return NumberFieldFault(text, rule.lo, rule.hi, rule.blankAllowed);
  if (rule.whole && *v != std::floor(*v)) return "is not a whole number";
  if (rule.aboveLow && !Trim(text).empty() && !(*v > rule.lo)) return "is not above 0";
  return "";
}

const ElementFieldRule& ElementFieldRuleOf(std::string ElementRecord::*field) {
  for (const ElementFieldRule& rule : kElementFieldRules)
    if (rule.field == field) return rule;
  return kElementFieldRules.front();  // every numeric field has a rule
}

std::optional<ElementFieldDamage> ElementRecordDamage(const ElementRecord& record) {
  for (const ElementFieldRule& rule : kElementFieldRules) {
    const std::string& text = record.*rule.field;
    if (std::string fault = ElementFieldFault(rule, text); !fault.empty())
      return ElementFieldDamage{rule.name, text, std::move(fault), rule.field};
  }
  if (Trim(record.SemiMajorAxis).empty() && Trim(record.PerihelionDistance).empty())
    return ElementFieldDamage{"semi-major axis", record.SemiMajorAxis,
                              "is blank, as is the perihelion distance: one of them must give the orbit's size",
                              &ElementRecord::SemiMajorAxis};
  // A blank a or q stands for the value completed from the other: that value, as the
  // editor shows and saves it, must lie within its field's range too.
  std::string a = record.SemiMajorAxis, q = record.PerihelionDistance;
  if ((Trim(a).empty() || Trim(q).empty()) && CompleteSemiMajorAxisOrPerihelion(record.Eccentricity, a, q)) {
    const bool aCompleted = a != record.SemiMajorAxis;
    const ElementFieldRule& rule =
        ElementFieldRuleOf(aCompleted ? &ElementRecord::SemiMajorAxis : &ElementRecord::PerihelionDistance);
    const std::string& text = aCompleted ? a : q;
    if (std::string fault = ElementFieldFault(rule, text); !fault.empty())
      return ElementFieldDamage{std::string(rule.name) + " completed from the other orbit size", text, std::move(fault),
                                rule.field};
  }
  return std::nullopt;
}

namespace {

// "record 12 (426 Hippo)".
std::string RecordAndObject(int64_t n, const ElementRecord& record) {
  const std::string who = Trim(Trim(record.Number) + " " + Trim(record.Name));
  return "record " + std::to_string(n) + (who.empty() ? std::string() : " (" + QuotedFieldText(who) + ")");
}

std::string DamageMessage(std::string_view where, const ElementFieldDamage& damage) {
  return DamagedFieldMessage(where, damage.field, damage.text, damage.fault);
}

}  // namespace

std::string ElementRecordPlace(const fs::path& file, int64_t n, const ElementRecord& record) {
  return "The element file " + DisplayName(file) + ", " + RecordAndObject(n, record);
}

std::string ElementRecordProblem(const fs::path& file, int64_t n, const ElementRecord& record) {
  const std::optional<ElementFieldDamage> damage = ElementRecordDamage(record);
  if (!damage) return "";
  return DamageMessage(ElementRecordPlace(file, n, record), *damage);
}

std::string ElementRecordsProblem(const fs::path& file, const std::vector<ElementRecord>& records) {
  std::string first;
  std::vector<std::string> damaged;
  for (size_t i = 0; i < records.size(); ++i) {
    const std::optional<ElementFieldDamage> damage = ElementRecordDamage(records[i]);
    if (!damage) continue;
    const int64_t n = static_cast<int64_t>(i + 1);
    if (damaged.empty()) first = DamageMessage(ElementRecordPlace(file, n, records[i]), *damage);
    std::string place = RecordAndObject(n, records[i]);
    place[0] = 'R';
    damaged.push_back(DamageMessage(place, *damage));
  }
  if (damaged.size() <= 1) return first;
  return "The element file " + DisplayName(file) + " has " + std::to_string(damaged.size()) +
         " damaged records:" + ListedLines(damaged);
}

std::string EightDecimalForm(double value) { return FormatFixed(value, 8); }

bool CompleteSemiMajorAxisOrPerihelion(std::string_view eccentricity, std::string& semiMajorAxis,
                                       std::string& perihelionDistance) {
  const double e = Val(eccentricity);
  const double a = Val(semiMajorAxis);
  const double q = Val(perihelionDistance);
  if (e < 0.98 && q > 0 && Trim(semiMajorAxis).empty()) {
    semiMajorAxis = EightDecimalForm(q / (1 - e)).substr(0, ElementRecord::kSemiMajorAxis);
    return true;
  }
  if (a > 0 && Trim(perihelionDistance).empty()) {
    perihelionDistance = EightDecimalForm((1 - e) * a).substr(0, ElementRecord::kPerihelionDistance);
    return true;
  }
  return false;
}

bool CompleteSemiMajorAxisOrPerihelion(ElementRecord& record) {
  return CompleteSemiMajorAxisOrPerihelion(record.Eccentricity, record.SemiMajorAxis,
                                           record.PerihelionDistance);
}

// ---- Element files -------------------------------------------------------------------

bool ElementFile::Open(const fs::path& path, bool forWriting) {
  Close();
  path_ = path;
  error_.clear();
  lastLineEndMissing_ = false;
  std::error_code ec;
  if (!forWriting && !fs::exists(path, ec)) return true;  // a missing file holds no records
  if (!file_.Open(path, kElementRecordLength,
                  forWriting ? RecordFile::Mode::ReadWrite : RecordFile::Mode::Read)) {
    error_ = "The element file " + DisplayName(path) + " cannot be opened.";
    return false;
  }
  if (file_.WholeRecords()) return true;
  // The first two records' bytes tell a file whose last record lacks its line end (as a
  // text editor saves a file) from one whose records end in two bytes.
  std::string head(2 * kElementRecordLength, '\0');
  if (!file_.ReadSpan(1, 2, head.data())) {
    error_ = CannotRead();
    file_.Close();
    return false;
  }
  head.resize(std::min<uint64_t>(head.size(), file_.FileLength()));
  if (file_.FileLength() % kElementRecordLength == kElementRecordLength - 1 && !FirstRecordEndsInCrLf(head)) {
    lastLineEndMissing_ = true;
    return true;
  }
  error_ = DamagedMessage(path, file_.FileLength(), head);
  file_.Close();
  return false;
}

int64_t ElementFile::Count() const {
  return file_.IsOpen() ? file_.RecordCount() + (lastLineEndMissing_ ? 1 : 0) : 0;
}

std::optional<char> ElementFile::MissingLineEnd() const {
  // The line end of the record before, as the file's writer wrote it; LF for a file of one record.
  const int64_t n = Count();
  if (n < 2) return '\n';
  std::string before(kElementRecordLength, '\0');
  if (!file_.Read(n - 1, before.data())) return std::nullopt;
  return before.back();
}

std::string ElementFile::CannotRead() const {
  return "The element file " + DisplayName(path_) + " cannot be read.";
}

std::optional<ElementRecord> ElementFile::Read(int64_t n) const {
  if (n < 1 || n > Count()) {
    error_ = "Record " + std::to_string(n) + " is not in the element file " + DisplayName(path_) + ".";
    return std::nullopt;
  }
  // A failed read gives no record: its zeros are not the file's.
  std::string bytes(kElementRecordLength, '\0');
  if (!file_.Read(n, bytes.data())) {
    error_ = CannotRead();
    return std::nullopt;
  }
  ElementRecord r = ElementRecord::FromBytes(bytes);
  if (lastLineEndMissing_ && n == Count()) {
    const std::optional<char> lineEnd = MissingLineEnd();
    if (!lineEnd) {
      error_ = CannotRead();
      return std::nullopt;
    }
    r.LineEnd = *lineEnd;
  }
  return r;
}

bool ElementFile::Write(int64_t n, const ElementRecord& record) {
  if (!file_.IsOpen() || n < 1 || n > Count() + 1) {
    error_ = "Record " + std::to_string(n) + " cannot be written to the element file " + DisplayName(path_) + ".";
    return false;
  }
  // A record appended after a last record without its line end: that record is written
  // whole first, so that the new one starts where a record starts.
  if (lastLineEndMissing_ && n == Count() + 1) {
    const std::optional<ElementRecord> last = Read(Count());
    if (!last || !Write(Count(), *last)) return false;
  }
  const bool last = n >= Count();
  std::string bytes = record.ToBytes();
  if (!file_.Write(n, bytes.data())) {
    error_ = "The element file " + DisplayName(path_) + " cannot be written.";
    return false;
  }
  if (last) lastLineEndMissing_ = false;  // the last record is whole now
  return true;
}

std::string CheckElementFile(const fs::path& path) {
  ElementFile f;
  return f.Open(path) ? std::string() : f.error();
}

bool ReadElementFile(const fs::path& path, std::vector<ElementRecord>& out, std::string* error) {
  out.clear();
  ElementFile f;
  if (!f.Open(path)) {
    if (error) *error = f.error();
    return false;
  }
  const int64_t n = f.Count();
  if (n == 0) return true;
  RecordFile raw;
  if (!raw.Open(path, kElementRecordLength)) {
    if (error) *error = "The element file " + DisplayName(path) + " cannot be opened.";
    return false;
  }
  std::string bytes(static_cast<size_t>(n) * kElementRecordLength, '\0');
  if (!raw.ReadSpan(1, n, bytes.data())) {
    if (error) *error = "The element file " + DisplayName(path) + " cannot be read.";
    return false;
  }
  // The last record's line end: that of the record before it, read with it (LF for one record).
  if (f.LastLineEndMissing()) bytes.back() = n >= 2 ? bytes[static_cast<size_t>(n - 1) * kElementRecordLength - 1] : '\n';
  out.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i)
    out.push_back(ElementRecord::FromBytes(
        std::string_view(bytes).substr(static_cast<size_t>(i) * kElementRecordLength, kElementRecordLength)));
  return true;
}

bool ReadSoundElementFile(const fs::path& path, std::vector<ElementRecord>& out, std::string* error) {
  if (!ReadElementFile(path, out, error)) return false;
  if (std::string problem = ElementRecordsProblem(path, out); !problem.empty()) {
    out.clear();
    if (error) *error = std::move(problem);
    return false;
  }
  return true;
}

bool WriteElementFile(const fs::path& path, const std::vector<ElementRecord>& records, std::string* error) {
  std::string bytes;
  bytes.reserve(records.size() * kElementRecordLength);
  for (const auto& r : records) bytes += r.ToBytes();
  return WriteFileAtomically(path, bytes, error);
}

}  // namespace tarven
