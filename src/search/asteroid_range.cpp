/*
 * Looks up asteroids in an element file, by number or by the start of a name, and builds the
 * ranges of records a search covers. Each function reads the file afresh and names a record by its
 * label: the number right-aligned in its field, two blanks, then the trimmed name. Ranges are
 * record positions counted from 1 and capped at kMaxElementRecords. FindAsteroidRangeAgain matches
 * labels kept from an earlier choice against the file as it is now, and falls back to the whole
 * file with a message when they are gone or out of order.
 */
#include "search/asteroid_range.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "components/element_record.h"

namespace tarven {

namespace {

// Whole numbers are written as integers; magnitudes of 9e15 or more, and NaN (which fails the
// comparison), go to FormatFixed instead, because the int64_t cast would overflow.
std::string PlainNumber(double v) {
  if (!(std::fabs(v) < 9e15)) return FormatFixed(v, 0);
  return std::to_string(static_cast<int64_t>(v));
}

std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

std::string AsteroidLabel(const ElementRecord& record) {
  return RightField(record.Number, ElementRecord::kNumber) + "  " + Trim(record.Name);
}

FindAsteroidResult FindAsteroid(std::string_view entry, const std::string& asteroidFile) {
  FindAsteroidResult result;
  const double target = RoundHalfEven(Val(entry));
  const std::string trimmed = Trim(entry);
  const std::string prefix = ToLower(trimmed);

  std::vector<ElementRecord> records;
  if (!ReadSoundElementFile(ResolvePath(asteroidFile), records, &result.message)) {
    result.unusable = true;
    return result;
  }

  // An entry whose value rounds to zero or less is taken as a name prefix, compared without regard
  // to case, and the first matching record wins. Otherwise the numbers are scanned in file order,
  // which must be ascending, and the scan stops at the first number above the target.
  const bool byName = target <= 0;
  double preceding = 0, next = 0;
  size_t stoppedAt = records.size();  // index of the record where a number scan stopped
  for (size_t i = 0; i < records.size(); ++i) {
    const ElementRecord& r = records[i];
    if (byName) {
      const std::string name = LeftField(r.Name, ElementRecord::kName);
      if (prefix.size() <= name.size() && ToLower(name.substr(0, prefix.size())) == prefix) {
        result.found = true;
      }
    } else {
      const double number = RoundHalfEven(Val(r.Number));
      // Each step moves the previous number into `preceding`, so a scan that stops at record i has
      // i - 1's number in `preceding` and i's in `next`. For numbers 5, 7, 9 and target 8, the
      // scan stops at index 2 with preceding 7 and next 9, and the entry becomes "7".
      preceding = next;
      next = number;
      if (number == target) {
        result.found = true;
      } else if (number > target) {
        stoppedAt = i;
        break;
      }
    }
    if (result.found) {
      result.record = static_cast<int32_t>(i + 1);
      result.label = AsteroidLabel(r);
      return result;
    }
  }

  // A stop at index 0 means even the first number exceeds the target, leaving no preceding record
  // to offer, so it is reported like a name that matched nothing.
  if (byName || stoppedAt == 0 || records.empty()) {
    result.message = "No asteroid commencing with " + trimmed + " in file.";
    return result;
  }
  // Here the target lies above every number, so the entry is replaced by the last record's number.
  if (stoppedAt == records.size()) {
    // The scan ran to the end: both numbers are the last record's.
    preceding = next = RoundHalfEven(Val(records.back().Number));
  }
  const ElementRecord& before = records[stoppedAt - 1];
  result.replaceEntry = true;
  result.entry = WithoutBlanks(before.Number);
  result.message = "Asteroid no." + PlainNumber(target) + " not in file.\n\nPreceding asteroid number is no. " +
                   PlainNumber(preceding) + "\nNext asteroid number is no. " + PlainNumber(next);
  return result;
}

AsteroidRange SelectAllAsteroids(const std::string& asteroidFile) {
  AsteroidRange range;
  std::vector<ElementRecord> records;
  if (!ReadSoundElementFile(ResolvePath(asteroidFile), records, &range.problem)) {
    range.firstLabel = range.lastLabel = kUnusableElementFileLabel;
    return range;
  }
  if (records.empty()) {
    range.firstLabel = range.lastLabel = "No elements in the file";
    return range;
  }
  const int64_t count = std::min<int64_t>(static_cast<int64_t>(records.size()), kMaxElementRecords);
  range.first = 1;
  range.last = static_cast<int32_t>(count);
  range.firstLabel = AsteroidLabel(records.front());
  range.lastLabel = AsteroidLabel(records[static_cast<size_t>(count - 1)]);
  return range;
}

KeptAsteroidRange FindAsteroidRangeAgain(const std::string& asteroidFile, std::string_view firstLabel,
                                         std::string_view lastLabel) {
  KeptAsteroidRange out;
  std::vector<ElementRecord> records;
  std::string error;
  // On a read failure, the problem SelectAllAsteroids reports is kept in preference to this one,
  // and this error is used only when that one is empty.
  if (!ReadElementFile(ResolvePath(asteroidFile), records, &error)) {
    out.range = SelectAllAsteroids(asteroidFile);
    if (out.range.problem.empty()) out.range.problem = error;
    return out;
  }
  const size_t count = std::min<size_t>(records.size(), static_cast<size_t>(kMaxElementRecords));
  auto find = [&](std::string_view label, size_t from) {
    for (size_t i = from; i < count; ++i)
      if (AsteroidLabel(records[i]) == label) return i;
    return count;
  };
  const size_t first = find(firstLabel, 0);
  // The last label is searched for only from the first label's record on, so it must not come
  // before it; both labels may name the same record.
  const size_t last = first < count ? find(lastLabel, first) : count;
  if (first < count && last < count) {
    out.kept = true;
    out.range.first = static_cast<int32_t>(first + 1);
    out.range.last = static_cast<int32_t>(last + 1);
    out.range.firstLabel = AsteroidLabel(records[first]);
    out.range.lastLabel = AsteroidLabel(records[last]);
    return out;
  }
  // The labels as a person reads them: number and name with one blank between.
  auto named = [](std::string_view label) {
    std::string text;
    for (char c : Trim(label))
      if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
    return text;
  };
  // Searching again from the start separates a last label that is missing from one that is present
  // but lies before the first; the final branch is that second case.
  const bool firstThere = first < count, lastThere = find(lastLabel, 0) < count;
  std::string missing;
  if (!firstThere && !lastThere)
    missing = named(firstLabel) + " or " + named(lastLabel) + ", the asteroids chosen";
  else if (!firstThere)
    missing = named(firstLabel) + ", the first asteroid chosen";
  else if (!lastThere)
    missing = named(lastLabel) + ", the last asteroid chosen";
  else
    missing = named(firstLabel) + " to " + named(lastLabel) + " in that order";
  out.range = SelectAllAsteroids(asteroidFile);
  out.message = "The element file has changed and no longer holds " + missing +
                ": the search now covers all asteroids of the file.";
  return out;
}

int32_t CountQualifyingAsteroids(const std::string& asteroidFile, int32_t minDiameter, std::string* problem) {
  std::vector<ElementRecord> records;
  std::string error;
  if (!ReadSoundElementFile(ResolvePath(asteroidFile), records, &error)) {
    if (problem) *problem = error;
    return 0;
  }
  int32_t count = 0;
  // Every record of the file is counted, with no cap at kMaxElementRecords.
  for (const ElementRecord& r : records)
    if (Val(r.Diameter) >= minDiameter) ++count;
  return count;
}

std::string DiameterLabel(int32_t minDiameter, int32_t count, bool fileUsable) {
  if (!fileUsable) return std::to_string(minDiameter) + " km   (element file not usable) ";
  return std::to_string(minDiameter) + " km   (" + std::to_string(count) + " Asteroids) ";
}

std::string ElementFileProblem(const std::string& asteroidFile) {
  std::vector<ElementRecord> records;
  std::string error;
  // An empty string means the file was read soundly.
  return ReadSoundElementFile(ResolvePath(asteroidFile), records, &error) ? std::string() : error;
}

}  // namespace tarven
