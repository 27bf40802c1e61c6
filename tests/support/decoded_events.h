#pragma once
// The event records of an event file's bytes for search tests: each record decoded, the
// test failing (and going on) at a length that is not whole records or at a record that
// does not decode.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "search/event_record.h"

namespace tarven::testing {

inline std::vector<EventRecord> DecodeEvents(const std::string& bytes) {
  std::vector<EventRecord> out;
  EXPECT_EQ(bytes.size() % kEventRecordLength, 0u);
  for (size_t i = 0; i + kEventRecordLength <= bytes.size(); i += kEventRecordLength) {
    EventRecord r;
    std::string problem;
    EXPECT_TRUE(DecodeEventRecord(std::string_view(bytes).substr(i, kEventRecordLength), r, &problem)) << problem;
    out.push_back(r);
  }
  return out;
}

}  // namespace tarven::testing
