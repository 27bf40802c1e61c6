// The observer list's sorts and renumbering.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/swap_values.h"
#include "common/text.h"
#include "observations/observation_line.h"
#include "observations/observer_list.h"

namespace tarven {
namespace {

// Builds a record line of fixed width: the record number in the first three columns (Numbers reads
// them back), the observer, the site from column 41 on, and blanks up to 149 characters.
std::string Line(int number, const std::string& observer, const std::string& site = "") {
  std::string l = RecordNumber(number) + observer;
  // Pads or cuts the number and observer to 41 characters, so the site always starts in the same
  // column whatever the observer's length.
  l.resize(41, ' ');
  l += site;
  l.resize(149, ' ');
  return l;
}

// Reads each line's record number back from its first three columns, so tests can check an order
// without comparing whole lines.
std::vector<int> Numbers(const std::vector<std::string>& lines) {
  std::vector<int> out;
  for (const auto& l : lines) out.push_back(static_cast<int>(Val(l.substr(0, 3))));
  return out;
}

// The cases cover an empty list, a single line, a duplicated number (3, 3) and a list already in
// order.
TEST(ObserverList, SortByNumber) {
  struct {
    std::vector<int> before, after;
  } cases[] = {
      {{2, 1}, {1, 2}},
      {{}, {}},
      {{7}, {7}},
      {{5, 3, 9, 1, 7, 3, 12, 0}, {0, 1, 3, 3, 5, 7, 9, 12}},
      {{1, 2, 3}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    for (int n : c.before) lines.push_back(Line(n, "obs " + std::to_string(n)));
    SortByNumber(lines);
    EXPECT_EQ(Numbers(lines), c.after);
  }
}

TEST(ObserverList, SortByNameComparesCharacterCodes) {
  std::vector<std::string> lines = {Line(1, "adams"), Line(2, "Zed"), Line(3, "Brown", "+143"),
                                    Line(4, "Brown", "+120")};
  // The expected order 4, 3, 2, 1 follows from character codes: "Brown" sorts before "Zed", and
  // both sort before "adams". The two "Brown" lines are then decided by their sites, and "+120"
  // comes before "+143".
  SortByName(lines);
  // Capitals before small letters; the same observer ordered by the site columns.
  EXPECT_EQ(Numbers(lines), (std::vector<int>{4, 3, 2, 1}));
  // Renumbering then numbers the lines in the new order and changes nothing else.
  const std::vector<std::string> before = lines;
  // Only the first three columns should change; the loop below compares everything from column 3
  // on with the copy taken before.
  RenumberLines(lines);
  EXPECT_EQ(Numbers(lines), (std::vector<int>{1, 2, 3, 4}));
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(3), before[i].substr(3));
}

TEST(ObserverList, SortByDistanceKeepsEachDistanceWithItsLine) {
  for (bool northSouth : {true, false}) {
    std::vector<std::string> lines = {Line(1, "a"), Line(2, "b"), Line(3, "c")};
    std::vector<float> distance = {5, -3, 0};
    SortByDistance(lines, distance, northSouth);
    if (northSouth) {
      EXPECT_EQ(Numbers(lines), (std::vector<int>{2, 3, 1}));
      EXPECT_EQ(distance, (std::vector<float>{-3, 0, 5}));
    } else {
      EXPECT_EQ(Numbers(lines), (std::vector<int>{1, 3, 2}));
      EXPECT_EQ(distance, (std::vector<float>{5, 0, -3}));
    }
  }
  // Fewer distances than lines: the missing ones count as 0; nothing fails.
  std::vector<std::string> lines = {Line(1, "a"), Line(2, "b"), Line(3, "c")};
  std::vector<float> distance = {4};
  SortByDistance(lines, distance, true);
  EXPECT_EQ(distance.size(), 3u);
  EXPECT_EQ(Numbers(lines).back(), 1);
}

TEST(ObserverList, SortsOrderLongListsCompletely) {
  // Lists longer than the reduction's 901 lines too: the containers grow.
  std::mt19937 random(12345);
  for (size_t n : {2u, 3u, 17u, 64u, 1200u}) {
    std::vector<std::string> lines;
    std::vector<float> distance;
    std::uniform_int_distribution<int> number(0, 999);
    for (size_t i = 0; i < n; ++i) {
      lines.push_back(Line(number(random), std::to_string(number(random))));
      distance.push_back(static_cast<float>(number(random)) - 500.0f);
    }
    auto byNumber = lines;
    SortByNumber(byNumber);
    const auto numbers = Numbers(byNumber);
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end())) << n;
    // Checks that sorting lost or duplicated no line.
    EXPECT_TRUE(std::is_permutation(byNumber.begin(), byNumber.end(), lines.begin()));

    auto byName = lines;
    SortByName(byName);
    // std::string's < compares character codes, which is the order SortByName is expected to keep
    // on the text after the number.
    EXPECT_TRUE(std::is_sorted(byName.begin(), byName.end(),
                               [](const std::string& a, const std::string& b) { return a.substr(3) < b.substr(3); }));

    auto byDistance = lines;
    auto d = distance;
    SortByDistance(byDistance, d, false);
    // Called with false, the distances are in descending order, so reading them backwards must
    // give ascending order.
    EXPECT_TRUE(std::is_sorted(d.rbegin(), d.rend())) << n;
    // Every line still carries its own distance.
    for (size_t i = 0; i < n; ++i) {
      const size_t original = std::find(lines.begin(), lines.end(), byDistance[i]) - lines.begin();
      // Random numbers can make two lines identical, and find then returns only the first of them;
      // the distance check is skipped for such lines.
      EXPECT_TRUE(std::count(lines.begin(), lines.end(), byDistance[i]) > 1 || distance[original] == d[i]);
    }
  }
}

TEST(ObserverList, RenumberKeepsTheLastThreeDigits) {
  std::vector<std::string> lines(1001, Line(5, "a"));
  RenumberLines(lines);
  EXPECT_EQ(lines[0].substr(0, 3), "  1");
  EXPECT_EQ(lines[41].substr(0, 3), " 42");
  // Record 1000 is written as "000" and record 1001 as "001": only the last three digits are kept.
  EXPECT_EQ(lines[999].substr(0, 3), "000");
  EXPECT_EQ(lines[1000].substr(0, 3), "001");
}

TEST(SwapValues, ExchangesTwoValues) {
  float a = 1.5f, b = -2;
  SwapValues(a, b);
  EXPECT_EQ(a, -2);
  EXPECT_EQ(b, 1.5f);
  std::string s = "first", t = "second";
  SwapValues(s, t);
  EXPECT_EQ(s, "second");
  EXPECT_EQ(t, "first");
}

}  // namespace
}  // namespace tarven
