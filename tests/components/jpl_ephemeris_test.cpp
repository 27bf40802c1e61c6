// The reader of JPL's binary ephemeris layout, against JPL's own test points for DE405 and
// on damaged, shortened, foreign and byte-swapped copies of the real excerpt.
#include "components/jpl_ephemeris.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "support/de405_reference.h"
#include "support/temp_folder.h"

namespace tarven {
namespace {

using testing::DE405TestPoints;
using testing::SampleData;
using testing::SampleDE405;
using testing::TempProgramFolder;

constexpr size_t kRecordBytes = 8144;  // 1018 doubles
constexpr double kFirstJD = 2444208.5, kLastJD = 2473488.5;

// JPL's pass rule for one row of testpo.405.
double TestPointError(JplEphemeris& de, const testing::TestPoint& p, bool* answered) {
  double pv[6];
  *answered = de.State(p.jd, p.target, p.centre, pv, true);
  double d = std::fabs(pv[p.coordinate - 1] - p.value);
  if (p.target == 15 && p.coordinate == 3) d /= 0.23 * (p.jd - 2451545.0);
  return d;
}

TEST(JplEphemeris, ReproducesEveryTestPointOfTheExcerpt) {
  JplEphemeris& de = SampleDE405();
  const auto& points = DE405TestPoints();
  ASSERT_EQ(points.size(), 962u);  // the rows of JPL's file inside the excerpt's span
  double worst = 0;
  for (const auto& p : points) {
    bool answered = false;
    const double d = TestPointError(de, p, &answered);
    EXPECT_TRUE(answered) << p.line;
    EXPECT_LT(d, 1e-13) << p.line;
    worst = std::max(worst, d);
  }
  RecordProperty("worst_difference", std::to_string(worst));
}

TEST(JplEphemeris, ReadsTheHeaderOfTheExcerpt) {
  JplEphemeris& de = SampleDE405();
  EXPECT_EQ(de.DENumber(), 405);
  EXPECT_EQ(de.StartJD(), kFirstJD);
  EXPECT_EQ(de.EndJD(), kLastJD);
  EXPECT_EQ(de.AUInKm(), 149597870.691);
  EXPECT_EQ(de.EarthMoonMassRatio(), 81.30056);
  double value = 0;
  ASSERT_TRUE(de.Constant("CLIGHT", value));
  EXPECT_EQ(value, 299792.458);
  ASSERT_TRUE(de.Constant("GMS", value));
  EXPECT_NEAR(value, 2.959122082855911e-4, 1e-19);
  EXPECT_FALSE(de.Constant("NOSUCH", value));
}

TEST(JplEphemeris, AnswersOnlyInsideItsSpanAndForKnownCodes) {
  JplEphemeris& de = SampleDE405();
  struct Case {
    double jd;
    int target, centre;
    bool answered;
  } cases[] = {
      {kFirstJD, 5, 3, true},          {kLastJD, 5, 3, true},
      {kFirstJD - 0.01, 5, 3, false},  {kLastJD + 0.01, 5, 3, false},
      {NAN, 5, 3, false},              {INFINITY, 5, 3, false},
      {2451545.0, 0, 3, false},        {2451545.0, 16, 3, false},
      {2451545.0, 5, 0, false},        {2451545.0, 5, 14, false},
      {2451545.0, 14, 0, true},        {2451545.0, 15, 0, true},
      {2451545.0, 12, 12, true},
  };
  for (const Case& c : cases) {
    double pv[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_EQ(de.State(c.jd, c.target, c.centre, pv, true), c.answered)
        << c.jd << " " << c.target << " " << c.centre;
    if (!c.answered) {
      for (double x : pv) EXPECT_EQ(x, 0.0);
    }
  }
}

// The real excerpt as bytes, and copies made from it.
const std::string& ExcerptBytes() {
  static const std::string bytes = [] {
    std::ifstream in(SampleData("planets/JPL DE405.dat"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  return bytes;
}

void SwapBytes(std::string& s, size_t offset, size_t width, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    char* p = s.data() + offset + i * width;
    std::reverse(p, p + width);
  }
}

void PutDouble(std::string& s, size_t offset, double v) { std::memcpy(s.data() + offset, &v, 8); }
void PutInt(std::string& s, size_t offset, int32_t v) { std::memcpy(s.data() + offset, &v, 4); }

// Byte offsets in the first header record: the span, and the pointer table (offset,
// coefficients, sub-intervals of each item, Mercury first).
constexpr size_t kSpanAt = 2652, kPointersAt = 2696;

// An ephemeris of `count` data records of the excerpt from record `first` (0-based), its
// header span rewritten to match; optionally in big-endian byte order.
std::string TrimmedCopy(size_t first, size_t count, bool bigEndian) {
  const std::string& all = ExcerptBytes();
  std::string out = all.substr(0, 2 * kRecordBytes) +
                    all.substr((2 + first) * kRecordBytes, count * kRecordBytes);
  PutDouble(out, kSpanAt, kFirstJD + 32.0 * first);
  PutDouble(out, kSpanAt + 8, kFirstJD + 32.0 * (first + count));
  if (bigEndian) {
    SwapBytes(out, kSpanAt, 8, 3);       // span
    SwapBytes(out, 2676, 4, 1);       // number of constants
    SwapBytes(out, 2680, 8, 2);       // AU, Earth/Moon mass ratio
    SwapBytes(out, kPointersAt, 4, 36 + 4);  // pointers, DE number, libration pointers
    SwapBytes(out, kRecordBytes, 8, kRecordBytes / 8 * (1 + count));  // values and data
  }
  return out;
}

TEST(JplEphemeris, ReadsAShortenedCopyInEitherByteOrder) {
  const size_t first = 500, count = 40;  // 2023 Oct 20 to 2027 Jan 24
  const double start = kFirstJD + 32.0 * first, end = start + 32.0 * count;
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    TempProgramFolder folder;
    const auto path = folder.Write("planets/copy.dat", TrimmedCopy(first, count, bigEndian));
    JplEphemeris de;
    ASSERT_TRUE(de.Open(path));
    EXPECT_EQ(de.StartJD(), start);
    EXPECT_EQ(de.EndJD(), end);
    EXPECT_EQ(de.DENumber(), 405);
    int checked = 0;
    for (const auto& p : DE405TestPoints()) {
      bool answered = false;
      const double d = TestPointError(de, p, &answered);
      EXPECT_EQ(answered, p.jd >= start && p.jd <= end) << p.line;
      if (answered) {
        EXPECT_LT(d, 1e-13) << p.line;
        ++checked;
      }
    }
    EXPECT_GT(checked, 30);
  }
}

TEST(JplEphemeris, RefusesMissingShortAndForeignFiles) {
  const std::string good = TrimmedCopy(100, 10, false);
  std::string wrongDates = good;  // first data record starts a day late
  PutDouble(wrongDates, 2 * kRecordBytes, kFirstJD + 32.0 * 100 + 1);
  std::string noRecords = good.substr(0, 2 * kRecordBytes);
  std::string text(good.size(), 'x');
  for (size_t i = 80; i < text.size(); i += 81) text[i] = '\n';
  // Damaged pointer tables and spans: each would once have sent the reader far past its
  // record (an offset near 2^31 wrapped the length check round) or into a huge loop.
  auto damaged = [&](size_t at, int32_t value) {
    std::string s = good;
    PutInt(s, at, value);
    return s;
  };
  std::string hugeSpan = good;
  PutDouble(hugeSpan, kSpanAt + 8, 1e300);
  PutDouble(hugeSpan, kSpanAt + 16, 1e-300);
  struct Case {
    const char* what;
    std::string bytes;
    bool write;
  } cases[] = {
      {"missing", "", false},
      {"empty", "", true},
      {"a hundred bytes", good.substr(0, 100), true},
      {"header records only", noRecords, true},
      {"last record cut by one byte", good.substr(0, good.size() - 1), true},
      {"one record missing", good.substr(0, good.size() - kRecordBytes), true},
      {"text of the same length", text, true},
      {"zeros of the same length", std::string(good.size(), '\0'), true},
      {"records not at the announced dates", wrongDates, true},
      // Offsets whose items end past 2^31 words: a 32-bit sum wraps to a negative length.
      {"Mercury's offset near 2^31", damaged(kPointersAt, 0x7FFFFFF0), true},
      {"Jupiter's offset near 2^31", damaged(kPointersAt + 12 * 4, 2147483640), true},
      {"an offset just below 2^31", damaged(kPointersAt, 0x7FFFFF00), true},
      {"the Moon's offset past any record", damaged(kPointersAt + 12 * 9, 5000000), true},
      {"a negative offset", damaged(kPointersAt + 12 * 2, -2147483000), true},
      {"a coefficient count of 2^31 - 1", damaged(kPointersAt + 4, 0x7FFFFFFF), true},
      {"a sub-interval count of -1", damaged(kPointersAt + 8, -1), true},
      {"a span of 10^300 days", hugeSpan, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempProgramFolder folder;
    const auto path = folder.path() / "planets" / "bad.dat";
    if (c.write) folder.Write("planets/bad.dat", c.bytes);
    JplEphemeris de;
    EXPECT_FALSE(de.Open(path));
    EXPECT_FALSE(de.IsOpen());
    double pv[6];
    EXPECT_FALSE(de.State(kFirstJD + 32.0 * 100 + 5, 5, 3, pv));
  }
  // The same file unharmed opens.
  TempProgramFolder folder;
  JplEphemeris de;
  EXPECT_TRUE(de.Open(folder.Write("planets/good.dat", good)));
}

TEST(JplEphemeris, FindsEachDateInItsOwnRecord) {
  // A copy whose middle record is overwritten with zeros: dates in it are refused, the
  // records around it still answer, so each date is read from its own record alone.
  const size_t first = 200, count = 5;
  std::string bytes = TrimmedCopy(first, count, false);
  std::fill(bytes.begin() + 4 * kRecordBytes, bytes.begin() + 5 * kRecordBytes, '\0');
  TempProgramFolder folder;
  JplEphemeris de;
  ASSERT_TRUE(de.Open(folder.Write("planets/holed.dat", bytes)));
  const double start = kFirstJD + 32.0 * first;
  double pv[6];
  EXPECT_TRUE(de.State(start + 10, 4, 3, pv));
  EXPECT_TRUE(de.State(start + 32 + 10, 4, 3, pv));
  EXPECT_FALSE(de.State(start + 64 + 10, 4, 3, pv));
  EXPECT_TRUE(de.State(start + 96 + 10, 4, 3, pv));
  EXPECT_TRUE(de.State(start + 128 + 10, 4, 3, pv));
  // and the answers around the hole are the real ones.
  double real[6];
  SampleDE405().State(start + 96 + 10, 4, 3, real);
  de.State(start + 96 + 10, 4, 3, pv);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(pv[k], real[k]);
}

}  // namespace
}  // namespace tarven
