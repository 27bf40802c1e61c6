#include "observations/historical_summary.h"

#include <cstdint>

#include "common/files.h"
#include "common/shell_sort.h"
#include "common/swap_values.h"
#include "common/text.h"
#include "observations/report_text.h"
#include "observations/historical_file.h"

namespace tarven {

namespace {

std::string Field(std::string_view line, size_t first, size_t width) { return PaddedColumns(line, first, width); }

// The month number in columns 26-27 is read with Val and cut to a whole number before
// MonthAbbreviation names it.
std::string MonthName(std::string_view header1) { return MonthAbbreviation(CutToWhole<int>(Val(Field(header1, 26, 2)))); }

// A blank, then the plus-minus sign; Uncertainty uses its width to pad missing values with blanks.
const std::string kPm = std::string(" ") + kPlusMinus;

// A summary line's date (year, month name, day) from `text`, as yyyymmdd; 0 when it holds
// none. A year or day that is no whole number in range (a damaged header line, which the
// summary reports when it is built) counts as 0.
int64_t DateKey(std::string_view text) {
  // Splits on blanks, and a run of blanks gives no empty words: "2004 Mar  5" gives {"2004",
  // "Mar", "5"}.
  const std::vector<std::string> words = [&] {
    std::vector<std::string> w;
    std::string cur;
    for (char c : text) {
      if (c == ' ') {
        if (!cur.empty()) w.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    if (!cur.empty()) w.push_back(cur);
    return w;
  }();
  if (words.empty()) return 0;
  int month = 0;
  // The month matches its abbreviation without regard to case; a word that names no month leaves
  // it 0.
  if (words.size() > 1)
    for (int m = 1; m <= 12; ++m)
      if (EqualsNoCase(words[1], MonthAbbreviation(m))) month = m;
  const int64_t day = words.size() > 2 ? WholeNumberIn(words[2], 0, 99).value_or(0) : 0;
  const int64_t year = WholeNumberIn(words[0], -9999, 9999).value_or(0);
  // For {"2004", "Mar", "5"}: 2004 * 10000 + 3 * 100 + 5 = 20040305, so later dates give larger
  // keys.
  return year * 10000 + month * 100 + day;
}

// " ±" and the uncertainty text where one is known; blanks as wide where none is (a value
// not fitted, a circle's minor axis and orientation), so the columns stay in place.
std::string Uncertainty(const std::string& text) {
  // Width is kept either way: a blank four-character field gives 2 + 4 = 6 blanks, while "0.5 "
  // gives " ±0.5 ".
  return IsBlankText(text) ? std::string(kPm.size() + text.size(), ' ') : kPm + text;
}

// Columns count from 1; a column past the line's end, or 0 (at - 1 wraps around), reads as a
// blank.
char Column(std::string_view line, size_t at) { return at - 1 < line.size() ? line[at - 1] : ' '; }

}  // namespace

std::string SummaryHeading(SummaryKind kind) {
  switch (kind) {
    case SummaryKind::Diameters:
      return "     # Name             major (km)     minor (km)     PA major    Q  Date";
    case SummaryKind::DoubleStars:
      return "Star number     Sep (masec)    P.A.          Date        Asteroid";
    case SummaryKind::Positions:
      return "     #  Year  M   Day         Day          \"      masec     P.A.    h  m   s        o  '   \"      N";
  }
  return {};
}

std::optional<std::string> SummaryLine(SummaryKind kind, std::string_view h1, std::string_view h2,
                                       std::string_view h3) {
  switch (kind) {
    case SummaryKind::Diameters:
      // Only a quality (Header2 column 64) that reads above 1 gives a diameter line.
      if (!(Val(Field(h2, 64, 1)) > 1)) return std::nullopt;
      // With each field as wide as asked, the widths 20+3+6+6+3+6+6+1+6+6+3 put the quality in
      // column 67, which SortSummary and SelectSummary read, and the year from column 70 on.
      return Field(h1, 2, 20) + "   " + Field(h2, 32, 6) + Uncertainty(Field(h2, 68, 4)) + "   " + Field(h2, 38, 6) +
             Uncertainty(Field(h2, 74, 4)) + " " + Field(h2, 44, 6) + Uncertainty(Field(h2, 80, 4)) + "   " +
             Field(h2, 64, 1) + "  " + Field(h1, 22, 4) + " " + MonthName(h1) + " " + Field(h1, 28, 2);
    case SummaryKind::DoubleStars:
      if (Val(Field(h2, 50, 6)) == 0) return std::nullopt;
      // The line starts with Header1 columns 30-43; SortSummary key 0 orders double stars by the
      // first 6 of these.
      return Field(h1, 30, 14) + Field(h2, 56, 6) + Uncertainty(Field(h2, 86, 4)) + "   " + Field(h2, 50, 6) +
             Uncertainty(Field(h2, 92, 4)) + "  " + Field(h1, 22, 4) + " " + MonthName(h1) + " " + Field(h1, 28, 2) + " " +
             Field(h1, 2, 20);
    case SummaryKind::Positions:
      if (Val(Field(h3, 141, 9)) == 0) return std::nullopt;
      return Field(h1, 2, 6) + "  " + Field(h3, 62, 18) + Uncertainty(Field(h3, 127, 9)) + "   " + Field(h3, 86, 8) +
             Uncertainty(Field(h3, 115, 5)) + "  " + Field(h3, 99, 8) + "  " + Field(h1, 44, 2) + " " + Field(h1, 46, 2) + " " +
             Field(h1, 48, 7) + "  " + Field(h1, 55, 3) + " " + Field(h1, 58, 2) + " " + Field(h1, 60, 6) +
             RightField(Trim(Field(h3, 141, 4)), 4);
  }
  return std::nullopt;
}

namespace {

// The summary of the events at `records`; with `items` (the list's texts, in the order of
// `records`), an event whose record no longer holds it is left out and named in *changed.
// An event whose header lines are damaged is left out and named in *damaged.
std::vector<std::string> Summary(SummaryKind kind, const std::filesystem::path& observations,
                                 const std::vector<int>& records, const std::vector<HistoricalListItem>* items,
                                 std::vector<std::string>* problems, std::vector<std::string>* changed,
                                 std::vector<std::string>* damaged) {
  std::vector<std::string> lines{SummaryHeading(kind)};
  const std::string name = observations.filename().string();
  // The file is read once, its lines whatever their line ends and lengths.
  if (const std::optional<HistoricalLines> file = ReadHistoricalLines(observations, nullptr)) {
    const size_t n = records.size();
    for (size_t k = 0; k < n; ++k) {
      // For positions, `at` runs from the last record to the first; the same `at` indexes `items`,
      // so each record stays paired with its item.
      const size_t at = kind == SummaryKind::Positions ? n - 1 - k : k;
      const int r = records[at];
      if (items) {
        // The listing is checked first, so an event that moved is reported as changed and not
        // judged by another event's header lines.
        ListedEventCheck check = CheckListedEvent(*file, r, (*items)[at].text, name);
        if (!check.Held()) {
          // When the matching list pointer is null, the message is dropped, but the event is still
          // left out.
          std::vector<std::string>* list = check.state == ListedEventState::Damaged ? damaged : changed;
          if (list) list->push_back(std::move(check.why));
          continue;
        }
      }
      // The fields are read by their columns: header lines whose columns a tab moved, or
      // that are missing, would give another event's values.
      if (std::string damage = HistoricalHeadersDamage(*file, r, name); !damage.empty()) {
        if (damaged) damaged->push_back(std::move(damage));
        continue;
      }
      const HistoricalHeaders h = ReadHistoricalHeaders(*file, r);
      const std::string& h1 = h.header1;
      auto line = SummaryLine(kind, h1, h.header2, h.header3);
      // An event the kind's filter rejects gives neither a line nor problem messages.
      if (!line) continue;
      lines.push_back(std::move(*line));
      if (!problems) continue;
      const std::string where = DisplayName(observations) + ", line " + std::to_string(r) + ": ";
      // The line is kept even when the year or day is unreadable; the message only reports it.
      if (!WholeNumberIn(Field(h1, 22, 4), -9999, 9999))
        problems->push_back(where + "the year \"" + Trim(Field(h1, 22, 4)) + "\" (columns 22-25) is not a year.");
      if (!WholeNumberIn(Field(h1, 28, 2), 0, 99))
        problems->push_back(where + "the day \"" + Trim(Field(h1, 28, 2)) + "\" (columns 28-29) is not a day.");
    }
  }
  // Positions are not sorted, so they keep the reversed list order.
  if (kind == SummaryKind::Diameters) SortSummary(lines, 1);
  if (kind == SummaryKind::DoubleStars) SortSummary(lines, 0);
  return lines;
}

}  // namespace

std::vector<std::string> BuildSummary(SummaryKind kind, const std::filesystem::path& observations,
                                      const std::vector<int>& records, std::vector<std::string>* problems,
                                      std::vector<std::string>* damaged) {
  return Summary(kind, observations, records, nullptr, problems, nullptr, damaged);
}

std::vector<std::string> BuildSummary(SummaryKind kind, const std::filesystem::path& observations,
                                      const std::vector<HistoricalListItem>& items, std::vector<std::string>* problems,
                                      std::vector<std::string>* changed, std::vector<std::string>* damaged) {
  std::vector<int> records;
  records.reserve(items.size());
  for (const HistoricalListItem& item : items) records.push_back(item.record);
  return Summary(kind, observations, records, &items, problems, changed, damaged);
}

void SortSummary(std::vector<std::string>& lines, int index) {
  // Columns 1-6 are compared as text, so the blanks that lead a right-aligned number count in the
  // order.
  auto number = [&](size_t i) { return Field(lines[i], 1, 6); };
  auto outOfOrder = [&](size_t a, size_t b) {
    switch (index) {
      case 1: {
        // Comparing the two quality characters by unsigned code puts the higher quality first;
        // equal qualities fall back to the number.
        const char qa = Column(lines[a], 67), qb = Column(lines[b], 67);
        if (qa != qb) return static_cast<unsigned char>(qa) < static_cast<unsigned char>(qb);
        return number(a) > number(b);
      }
      case 2: {
        // The date is taken from column 69 on; a line of 68 characters or fewer gives key 0 and
        // sorts as the earliest.
        auto date = [&](size_t i) { return DateKey(lines[i].size() > 68 ? std::string_view(lines[i]).substr(68) : ""); };
        return date(a) < date(b);
      }
      default:
        return number(a) > number(b);
    }
  };
  ShellSortRange(1, static_cast<long>(lines.size()) - 1, outOfOrder,
            [&](size_t a, size_t b) { SwapValues(lines[a], lines[b]); });
}

std::vector<bool> SelectSummary(const std::vector<std::string>& lines, int index) {
  // Index 0 selects every line, the heading included; any other index tests each line's column 67,
  // so index 3 picks the lines of quality 3.
  std::vector<bool> selected(lines.size(), index == 0);
  if (index != 0)
    for (size_t i = 0; i < lines.size(); ++i) selected[i] = Val(Field(lines[i], 67, 1)) == index;
  return selected;
}

std::string SummaryCopyText(const std::vector<std::string>& lines, const std::vector<bool>& selected) {
  if (lines.empty()) return {};
  bool any = false;
  // Only lines after the heading count, and a line beyond the end of `selected` counts as not
  // selected.
  for (size_t i = 1; i < lines.size(); ++i) any = any || (i < selected.size() && selected[i]);
  // The heading is always copied first, whatever is selected.
  std::string out = lines[0] + "\r\n";
  for (size_t i = 1; i < lines.size(); ++i)
    if (!any || (i < selected.size() && selected[i])) out += lines[i] + "\r\n";
  return out;
}

}  // namespace tarven
