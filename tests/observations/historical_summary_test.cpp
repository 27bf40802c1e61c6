// Summaries of the historical file: the lines copied column by column from header lines
// as the report codec writes them, the filters of the three lists, their sorts (with the
// order of equal lines), the quality selection and the text copied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/files.h"
#include "observations/historical_file.h"
#include "observations/historical_summary.h"
#include "observations/report_header.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

const std::string PM = " \xB1";  // the list's plus-minus sign, Latin-1

EventFields Event(const std::string& number, const std::string& name, int y, int m, int d) {
  EventFields e;
  e.AsteroidNo = number;
  e.Asteroid = name;
  e.Year = std::to_string(y);
  e.Month = std::to_string(m);
  e.Day = std::to_string(d);
  e.Hr = "12.34";
  e.Catalogue = 0;
  e.Hipparcos = "12345";
  e.RAH = "2";
  e.RAM = "34";
  e.RAS = "56.789";
  e.DD = "-12";
  e.DM = "34";
  e.DS = "56.78";
  e.DRA = "-1.234";
  e.DDec = "3.456";
  e.Parallax = "8.794";
  e.Dia = "30";
  return e;
}

struct Headers {
  std::string h1, h2, h3;
};

// The header lines of a fitted report, as the codec writes them.
Headers Fitted(const EventFields& e, int quality, int chords, const std::string& sep = "") {
  FitControls fit;
  fit.X = "1.5";
  fit.Y = "-2";
  fit.Major = "31.2";
  fit.Minor = "15.6";
  fit.PA = "17.3";
  fit.StarSep = sep;
  fit.StarPA = sep.empty() ? "" : "123.4";
  fit.Quality = quality;
  FitSigmaTexts sigma;
  const char* values[7] = {"0.4", "0.6", "1.5", "0.8", "2.1", "3.3", "4.4"};
  for (int k = 0; k < 7; ++k) sigma[k] = std::string(kSigmaMarker) + values[k];
  FitResults r;
  r.PlotGeocentricT = 12.3;
  r.GeocentricX = 1000;
  r.GeocentricY = -2000;
  r.NumberOfChords = chords;
  r.FitSigma = sigma;
  return {EncodeHeader(e, false, "", CivilDate{2024, 1, 1}), EncodeHeader2(e, fit, sigma), EncodeHeader3(e, quality, r)};
}

TEST(HistoricalSummary, LinesAreCopiedFromTheHeaderColumns) {
  const Headers h = Fitted(Event("433", "Eros", 2023, 7, 5), 3, 4, "5.5");
  EXPECT_EQ(*SummaryLine(SummaryKind::Diameters, h.h1, h.h2, h.h3),
            "   433 Eros            " "  31.2" + PM + " 1.5" "   " "  15.6" + PM + " 0.8" " " "  17.3" + PM +
                " 2.1" "   3  2023 Jul  5");
  EXPECT_EQ(*SummaryLine(SummaryKind::DoubleStars, h.h1, h.h2, h.h3),
            " HIP12345        5.5" + PM + " 3.3" "   " " 123.4" + PM + " 4.4" "  2023 Jul  5    433 Eros         ");
  const std::string pos = *SummaryLine(SummaryKind::Positions, h.h1, h.h2, h.h3);
  EXPECT_EQ(pos.substr(0, 8), "   433  ");
  EXPECT_EQ(pos.substr(8, 18), h.h3.substr(61, 18));  // year, month, day with its fraction
  EXPECT_EQ(pos.substr(26, 2), PM);
  EXPECT_EQ(pos.substr(67), " 2 34  56.789  -12 34  56.78   4");
  EXPECT_EQ(pos.size(), 99u);
  EXPECT_EQ(SummaryHeading(SummaryKind::Diameters).find('Q'), 66u);  // column 67
}

TEST(HistoricalSummary, OnlyKnownUncertaintiesGetAPlusMinus) {
  // A circular fit: the minor axis is the major again and the position angle 0, neither
  // with an uncertainty; no second-star uncertainties; no chords' time uncertainty.
  Headers h = Fitted(Event("15", "Eunomia", 2025, 3, 19), 2, 3, "5.5");
  for (size_t column : {72, 78, 84, 90, 127}) {
    std::string& line = column == 127 ? h.h3 : h.h2;
    line.replace(column - 1, column == 127 ? 9 : 6, column == 127 ? 9 : 6, ' ');
  }
  const std::string diameters = *SummaryLine(SummaryKind::Diameters, h.h1, h.h2, h.h3);
  EXPECT_EQ(diameters, "    15 Eunomia         " "  31.2" + PM + " 1.5" "   " "  15.6" "      " " " "  17.3" "      "
                       "   2  2025 Mar 19");
  const std::string doubles = *SummaryLine(SummaryKind::DoubleStars, h.h1, h.h2, h.h3);
  EXPECT_EQ(doubles, " HIP12345        5.5" "      " "   " " 123.4" "      " "  2025 Mar 19     15 Eunomia      ");
  const std::string positions = *SummaryLine(SummaryKind::Positions, h.h1, h.h2, h.h3);
  EXPECT_EQ(positions.substr(26, 11), std::string(11, ' '));
  EXPECT_EQ(positions.substr(48, 2), PM);  // the separation's uncertainty is known
  EXPECT_EQ(positions.size(), 99u);
}

TEST(HistoricalSummary, FiltersOfTheThreeLists) {
  struct Case {
    int quality, chords;
    std::string sep;
    bool diameter, doubleStar, position;
  } cases[] = {
      {0, 0, "", false, false, false},
      {1, 1, "", false, false, true},  // "Time only": no diameter, but a position
      {2, 3, "", true, false, true},
      {4, 0, "", true, false, false},
      {3, 5, "8", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    const Headers h = Fitted(Event("41", "Daphne", 2022, 9, 2), c.quality, c.chords, c.sep);
    EXPECT_EQ(SummaryLine(SummaryKind::Diameters, h.h1, h.h2, h.h3).has_value(), c.diameter);
    EXPECT_EQ(SummaryLine(SummaryKind::DoubleStars, h.h1, h.h2, h.h3).has_value(), c.doubleStar);
    EXPECT_EQ(SummaryLine(SummaryKind::Positions, h.h1, h.h2, h.h3).has_value(), c.position);
  }
}

TEST(HistoricalSummary, BuiltFromTheFileInListOrder) {
  testing::TempProgramFolder folder;
  struct Ev {
    std::string number, name;
    int y, m, d, q, chords;
  } events[] = {{"41", "Daphne", 2022, 9, 2, 2, 3}, {"433", "Eros", 2023, 7, 5, 4, 6}, {"7", "Iris", 2021, 1, 3, 1, 1}};
  std::string text;
  std::vector<int> records;
  for (const Ev& e : events) {
    const Headers h = Fitted(Event(e.number, e.name, e.y, e.m, e.d), e.q, e.chords);
    records.push_back(static_cast<int>(text.size() / 151) + 1);
    text += HistoricalBlockText(h.h1, h.h2, h.h3, {});
  }
  const auto path = folder.Write("asteroid/Observations.dat", text);
  // Diameters: qualities 4 then 2; "Time only" left out.
  const auto diameters = BuildSummary(SummaryKind::Diameters, path, records);
  ASSERT_EQ(diameters.size(), 3u);
  EXPECT_EQ(diameters[0], SummaryHeading(SummaryKind::Diameters));
  EXPECT_EQ(diameters[1].substr(0, 10), "   433 Ero");
  EXPECT_EQ(diameters[2].substr(0, 10), "    41 Dap");
  // Positions: from the last item of the list to the first.
  const auto positions = BuildSummary(SummaryKind::Positions, path, records);
  ASSERT_EQ(positions.size(), 4u);
  EXPECT_EQ(positions[1].substr(0, 6), "     7");
  EXPECT_EQ(positions[3].substr(0, 6), "    41");
  // No file: the heading alone.
  EXPECT_EQ(BuildSummary(SummaryKind::DoubleStars, folder.path() / "none", records).size(), 1u);

  // Taken by the list's items: an item whose record no longer holds the event it names
  // (the file changed since the list was read: Daphne's block written again before
  // Eros's, which moves Eros and Iris on) is left out and named.
  std::string index;
  for (const std::string& l : BuildHistoricalIndex(text)) index += l + "\r\n";
  const std::vector<HistoricalListItem> items = OrderHistoricalIndex(index, kSortByDate).items;
  ASSERT_EQ(items.size(), 3u);
  std::vector<std::string> problems, changed;
  EXPECT_EQ(BuildSummary(SummaryKind::Positions, path, items, &problems, &changed).size(), 4u);
  EXPECT_TRUE(changed.empty());
  const std::string daphne = text.substr(0, static_cast<size_t>(records[1] - 1) * 151);
  folder.Write("asteroid/Observations.dat", daphne + text);
  const auto left = BuildSummary(SummaryKind::Positions, path, items, &problems, &changed);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[1].substr(0, 6), "    41");
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0].rfind("Line " + std::to_string(records[2]) + " of Observations.dat no longer starts the event "
                             "that the list names, \"2021  1  3      7 Iris",
                             0),
            0u)
      << changed[0];
  EXPECT_EQ(changed[1].rfind("Line " + std::to_string(records[1]) + " of Observations.dat no longer starts the event "
                             "that the list names, \"2023  7  5    433 Eros",
                             0),
            0u)
      << changed[1];
  EXPECT_TRUE(problems.empty());
}

TEST(HistoricalSummary, SortsKeepTheHeadingFirst) {
  auto line = [](const std::string& number, char q, const std::string& date) {
    std::string l = number + std::string(60, ' ') + q + "  " + date;
    return l;
  };
  const std::string heading = SummaryHeading(SummaryKind::Diameters);
  // Four events of one asteroid of quality 3 and one of quality 2: the ordering procedure
  // leaves the fourth and fifth lines exchanged.
  std::vector<std::string> lines{heading,
                                 line("     5", '3', "2020 Jan  1 a"),
                                 line("     5", '3', "2020 Jan  1 b"),
                                 line("     5", '2', "2020 Jan  1 c"),
                                 line("     5", '3', "2020 Jan  1 d"),
                                 line("     5", '3', "2020 Jan  1 e")};
  std::vector<std::string> sorted = lines;
  SortSummary(sorted, 1);
  EXPECT_EQ(sorted, (std::vector<std::string>{heading, lines[1], lines[2], lines[5], lines[4], lines[3]}));

  std::vector<std::string> byNumber{heading, line("   433", '3', "2023 Jul  5"), line("     7", '4', "2021 Jan  3"),
                                    line("    41", '2', "2022 Sep  2")};
  std::vector<std::string> byDate = byNumber, byQuality = byNumber;
  SortSummary(byNumber, 0);
  EXPECT_EQ(byNumber[1].substr(0, 6), "     7");
  EXPECT_EQ(byNumber[3].substr(0, 6), "   433");
  SortSummary(byQuality, 1);
  EXPECT_EQ(byQuality[1][66], '4');
  EXPECT_EQ(byQuality[3][66], '2');
  // By date, latest first: the month names are read as months, not as text.
  byDate.push_back(line("     8", '3', "2021 Dec 24"));
  SortSummary(byDate, 2);
  EXPECT_EQ(byDate[0], heading);
  EXPECT_EQ(byDate[1].substr(69), "2023 Jul  5");
  EXPECT_EQ(byDate[2].substr(69), "2022 Sep  2");
  EXPECT_EQ(byDate[3].substr(69), "2021 Dec 24");
  EXPECT_EQ(byDate[4].substr(69), "2021 Jan  3");
}

TEST(HistoricalSummary, DatesThatAreNoNumbersAreNamed) {
  testing::TempProgramFolder folder;
  // Header lines whose year or day is no whole number in range: each is listed, named with
  // its record and field, and sorts by date with that part of its date as 0 (an event
  // without a year last).
  struct Case {
    const char* what;
    size_t column;  // of Header1
    std::string field, message;
  } cases[] = {
      {"a year of 9e99", 22, "9e99", "line 1: the year \"9e99\" (columns 22-25) is not a year."},
      {"a year of -9e9", 22, "-9e9", "line 1: the year \"-9e9\" (columns 22-25) is not a year."},
      {"a day of 9e", 28, "9e", ""},  // "9e" reads as 9: a day
      {"a day of -5", 28, "-5", "line 1: the day \"-5\" (columns 28-29) is not a day."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headers bad = Fitted(Event("433", "Eros", 2023, 7, 5), 3, 4);
    bad.h1.replace(c.column - 1, c.field.size(), c.field);
    const Headers good = Fitted(Event("41", "Daphne", 1990, 9, 2), 3, 4);
    const std::string text = HistoricalBlockText(bad.h1, bad.h2, bad.h3, {}) + HistoricalBlockText(good.h1, good.h2, good.h3, {});
    const auto path = folder.Write("asteroid/Observations.dat", text);
    std::vector<std::string> problems;
    std::vector<std::string> lines = BuildSummary(SummaryKind::Diameters, path, {1, 5}, &problems);
    ASSERT_EQ(lines.size(), 3u);
    if (c.message.empty()) {
      EXPECT_TRUE(problems.empty());
      continue;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], DisplayName(path) + ", " + c.message);
    SortSummary(lines, 2);
    EXPECT_EQ(lines[1].substr(0, 10), c.column == 22 ? "    41 Dap" : "   433 Ero");
  }
}

TEST(HistoricalSummary, SelectionByQualityAndCopy) {
  auto line = [](const std::string& number, char q) { return number + std::string(60, ' ') + q + "  2020 Jan  1"; };
  const std::vector<std::string> lines{SummaryHeading(SummaryKind::Diameters), line("     1", '3'), line("     2", '2'),
                                       line("     3", '3'), line("     4", '4')};
  EXPECT_EQ(SelectSummary(lines, 0), std::vector<bool>(5, true));
  EXPECT_EQ(SelectSummary(lines, 3), (std::vector<bool>{false, true, false, true, false}));
  EXPECT_EQ(SelectSummary(lines, 4), (std::vector<bool>{false, false, false, false, true}));
  // Nothing selected: the heading and every line; the good ones: the heading and those.
  EXPECT_EQ(SummaryCopyText(lines, std::vector<bool>(5, false)),
            lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n" + lines[3] + "\r\n" + lines[4] + "\r\n");
  EXPECT_EQ(SummaryCopyText(lines, SelectSummary(lines, 3)), lines[0] + "\r\n" + lines[1] + "\r\n" + lines[3] + "\r\n");
}

}  // namespace
}  // namespace tarven
