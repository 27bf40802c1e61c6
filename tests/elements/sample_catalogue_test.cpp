// The bundled Tycho-2-format catalogues checked against their source: every star is found
// again through the zone index and the Hipparcos index at the place, motion and magnitude
// of its source row (a fixture of rows copied unchanged from the source table), the counts
// match the source's documentation, no identifier of ours can pass for a real Tycho-2
// number, and well-known stars sit at their published J2000 places.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "components/star_catalogue.h"
#include "support/temp_folder.h"

using namespace tarven;
using tarven::testing::SampleData;
using tarven::testing::TestData;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct SourceRow {
  long row = 0;
  double ra = 0, dec = 0, pmra = 0, pmdec = 0, plx = 0, vmag = 0, bmag = 0;
  bool hasB = false;
  long hip = 0;
  std::string comp;
};

std::vector<SourceRow> SourceRows() {
  std::ifstream in(TestData("elements/stars_sample.csv"));
  std::string line;
  std::getline(in, line);  // row,ra_deg,dec_deg,pmra_masyr,pmdec_masyr,plx_mas,vmag,bmag,hip,comp,...
  std::vector<SourceRow> rows;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string c; std::getline(ss, c, ',');) f.push_back(c);
    f.resize(12);
    SourceRow r;
    r.row = std::stol(f[0]);
    r.ra = std::stod(f[1]);
    r.dec = std::stod(f[2]);
    r.pmra = f[3].empty() ? 0 : std::stod(f[3]);
    r.pmdec = f[4].empty() ? 0 : std::stod(f[4]);
    r.plx = f[5].empty() ? 0 : std::stod(f[5]);
    r.vmag = std::stod(f[6]);
    r.hasB = !f[7].empty();
    r.bmag = r.hasB ? std::stod(f[7]) : 0;
    r.hip = f[8].empty() ? 0 : std::stol(f[8]);
    r.comp = f[9];
    rows.push_back(r);
  }
  return rows;
}

// The whole catalogue in memory, for the checks that look at every record (the program
// itself never reads a catalogue whole).
std::vector<StarRecord> AllStars(const StarCatalogue& cat) {
  std::vector<StarRecord> all;
  EXPECT_TRUE(cat.ReadStars(1, cat.RecordCount(), all));
  return all;
}

// Every record lies in the row and the degree of right ascension whose index entries
// enclose it, and the entries cover the file from record 1 to the end without gaps.
void ExpectIndexDescribesEveryRecord(const StarCatalogue& cat, const std::vector<StarRecord>& all) {
  ASSERT_EQ(static_cast<int64_t>(all.size()), cat.RecordCount());
  ASSERT_EQ(*cat.StarIndexEntry(0, 0), 1);
  ASSERT_EQ(*cat.StarIndexEntry(179, 360), cat.RecordCount() + 1);
  int64_t prev = 1;
  for (int row = 0; row < kStarIndexRows; ++row) {
    ASSERT_EQ(*cat.StarIndexEntry(row, 0), prev) << "row " << row;
    for (int k = 0; k < 360; ++k) {
      const int64_t from = prev, to = *cat.StarIndexEntry(row, k + 1);
      ASSERT_LE(from, to) << "row " << row << " k " << k;
      for (int64_t n = from; n < to; ++n) {
        const StarRecord& s = all[static_cast<size_t>(n - 1)];
        ASSERT_EQ(StarRowOf(s), row) << "record " << n;
        ASSERT_EQ(static_cast<int>(std::floor(s.RADegrees())), k) << "record " << n;
      }
      prev = to;
    }
  }
  EXPECT_EQ(prev, cat.RecordCount() + 1);
}

double Sexagesimal(double a, double b, double c) { return a + b / 60 + c / 3600; }

}  // namespace

TEST(SampleTycho2, EveryRecordIsFoundThroughTheZoneIndex) {
  StarCatalogue cat;
  ASSERT_TRUE(cat.Open(SampleData("starcats/Tycho2.dat"), SampleData("starcats/Tycho2.inx"))) << cat.error();
  // The source holds 603,418 stars; 129,592 rows carry a HIP number.
  ASSERT_EQ(cat.RecordCount(), 603418);
  const auto all = AllStars(cat);
  ExpectIndexDescribesEveryRecord(cat, all);

  int64_t hip = 0, ours = 0;
  for (const auto& s : all) {
    if (s.Flags == 2) {
      ++hip;
      EXPECT_GE(s.StarNumber, 1);
      EXPECT_LE(s.StarNumber, 120416);
    } else {
      // Stars without a catalogue number: Tycho-2 form in region 0, which no real
      // Tycho-2 identifier has (regions run from 1 to 9537).
      ASSERT_EQ(s.Kind(), StarKind::Tycho2) << int(s.Flags);
      ASSERT_EQ(s.Tyc1(), 0) << s.StarNumber;
      ASSERT_EQ(s.Flags & 0xF0, 0) << int(s.Flags);  // no marker letters
      ++ours;
    }
  }
  EXPECT_EQ(hip, 129592);
  EXPECT_EQ(ours, 473826);
}

TEST(SampleTycho2, SourceRowsAreFoundAtTheirPlaceMotionAndMagnitude) {
  StarCatalogue cat;
  ASSERT_TRUE(cat.Open(SampleData("starcats/Tycho2.dat"), SampleData("starcats/Tycho2.inx")));
  const auto rows = SourceRows();
  ASSERT_GT(rows.size(), 2000u);
  std::vector<StarRecord> span;
  for (const auto& r : rows) {
    SCOPED_TRACE("source row " + std::to_string(r.row));
    // Through the zone index: the row of the declination, the degree of right ascension.
    const int k = static_cast<int>(std::floor(r.ra));
    ASSERT_TRUE(cat.ReadRowSpan(StarRow(r.dec), k, k + 1, span)) << cat.error();
    const StarRecord* found = nullptr;
    for (const auto& s : span) {
      const bool sameId = r.hip ? (s.Flags == 2 && s.StarNumber == r.hip)
                                : (s.Flags == 8 + r.row / 100000 && s.StarNumber == r.row % 100000);
      if (sameId && std::fabs(s.DecDegrees() - r.dec) < 1e-6 && std::fabs(s.RADegrees() - r.ra) < 1e-6) found = &s;
    }
    ASSERT_TRUE(found);
    const StarRecord& s = *found;
    EXPECT_NEAR(s.RADegrees(), r.ra, 0.6e-7);
    EXPECT_NEAR(s.DecDegrees(), r.dec, 0.6e-7);
    // The source's motion in RA includes cos(dec); the record's does not.
    const double cosDec = std::cos(r.dec * kPi / 180);
    EXPECT_NEAR(s.PMRA * cosDec * 1000, r.pmra, 1e-3 + 1e-6 * std::fabs(r.pmra));
    EXPECT_NEAR(s.PMDec * 1000.0, r.pmdec, 1e-3 + 1e-6 * std::fabs(r.pmdec));
    EXPECT_NEAR(s.Parallax / 10.0, r.plx, 0.05 + 1e-9);  // units of 0.1 mas
    // Magnitudes come in steps of 0.05 cut down: the true value lies in [v, v + 0.05).
    EXPECT_GE(s.MagV / 100.0, r.vmag - 1e-9);
    EXPECT_LT(s.MagV / 100.0, r.vmag + 0.05);
    if (r.hasB) {
      EXPECT_GE(s.MagB / 100.0, r.bmag - 1e-9);
      EXPECT_LT(s.MagB / 100.0, r.bmag + 0.05);
    }
    // Through the Hipparcos index: the star, or for a multiple entry its preferred component.
    if (r.hip) {
      std::string error;
      auto rec = HipparcosRecord(SampleData("starcats/Hipparcos Index.dat"), static_cast<int32_t>(r.hip),
                                 cat.RecordCount(), error);
      ASSERT_TRUE(rec) << error;
      ASSERT_GE(*rec, 1);
      auto byNumber = cat.ReadStar(*rec);
      EXPECT_EQ(byNumber->Flags, 2);
      EXPECT_EQ(byNumber->StarNumber, r.hip);
      if (r.comp.empty() || r.comp == "A") {
        EXPECT_EQ(*byNumber, s);
      }
    }
  }
}

TEST(SampleTycho2, HipparcosIndexPointsAtEachNumbersStar) {
  StarCatalogue cat;
  ASSERT_TRUE(cat.Open(SampleData("starcats/Tycho2.dat")));
  const auto all = AllStars(cat);
  RecordFile index;
  ASSERT_TRUE(index.Open(SampleData("starcats/Hipparcos Index.dat"), kHipparcosIndexEntryLength));
  ASSERT_TRUE(index.WholeRecords());
  const int64_t n = index.RecordCount();
  EXPECT_EQ(n, 120416);  // the highest HIP number of the source
  std::vector<unsigned char> bytes(static_cast<size_t>(n) * 4);
  ASSERT_TRUE(index.ReadSpan(1, n, bytes.data()));
  int64_t present = 0;
  for (int64_t h = 1; h <= n; ++h) {
    const int32_t r = GetInt32LE(bytes.data() + (h - 1) * 4);
    if (r < 1) continue;
    ++present;
    ASSERT_LE(r, cat.RecordCount());
    ASSERT_EQ(all[static_cast<size_t>(r - 1)].Flags, 2) << h;
    ASSERT_EQ(all[static_cast<size_t>(r - 1)].StarNumber, h);
  }
  EXPECT_EQ(present, 118215);  // distinct HIP numbers of the source
}

TEST(SampleTycho2, WellKnownStarsAtTheirPublishedPlaces) {
  // ICRS J2000 places, proper motions (mas/yr, RA with cos dec), parallaxes (mas) and V of
  // the Hipparcos new reduction (van Leeuwen 2007).
  struct {
    const char* name;
    int32_t hip;
    double ra, dec, pmra, pmdec, plx, v;
  } stars[] = {
      {"Sirius", 32349, Sexagesimal(6, 45, 8.91728) * 15, -Sexagesimal(16, 42, 58.0171), -546.01, -1223.07, 379.21,
       -1.46},
      {"Vega", 91262, Sexagesimal(18, 36, 56.33635) * 15, Sexagesimal(38, 47, 1.2802), 200.94, 286.23, 130.23, 0.03},
      {"Polaris", 11767, Sexagesimal(2, 31, 49.09456) * 15, Sexagesimal(89, 15, 50.7923), 44.48, -11.85, 7.54, 1.98},
  };
  StarCatalogue cat;
  ASSERT_TRUE(cat.Open(SampleData("starcats/Tycho2.dat")));
  for (const auto& st : stars) {
    SCOPED_TRACE(st.name);
    std::string error;
    auto rec = HipparcosRecord(SampleData("starcats/Hipparcos Index.dat"), st.hip, cat.RecordCount(), error);
    ASSERT_TRUE(rec && *rec > 0) << error;
    const StarRecord s = *cat.ReadStar(*rec);
    const double cosDec = std::cos(st.dec * kPi / 180);
    EXPECT_NEAR((s.RADegrees() - st.ra) * cosDec * 3600, 0, 0.05);  // arcseconds
    EXPECT_NEAR((s.DecDegrees() - st.dec) * 3600, 0, 0.05);
    EXPECT_NEAR(s.PMRA * cosDec * 1000, st.pmra, 0.01);
    EXPECT_NEAR(s.PMDec * 1000, st.pmdec, 0.01);
    EXPECT_NEAR(s.Parallax / 10.0, st.plx, 0.06);
    EXPECT_NEAR(s.MagV / 100.0, st.v, 0.05);
  }
}

TEST(SampleUCAC2ForPluto, HoldsTheCatalogueStarsOfItsBoxAlongPlutosPath) {
  StarCatalogue pluto, tycho;
  ASSERT_TRUE(pluto.Open(SampleData("starcats/UCAC2 for Pluto.dat"), SampleData("starcats/UCAC2 for Pluto.inx")))
      << pluto.error();
  ASSERT_TRUE(tycho.Open(SampleData("starcats/Tycho2.dat"), SampleData("starcats/Tycho2.inx")));
  const auto stars = AllStars(pluto);
  ASSERT_GT(stars.size(), 500u);
  ExpectIndexDescribesEveryRecord(pluto, stars);
  // The same stars as the main catalogue holds in the box RA 292..334, Dec -24.5..-21.5.
  std::vector<StarRecord> inBox, span;
  for (int row = StarRow(-21.5); row <= StarRow(-24.5); ++row) {
    ASSERT_TRUE(tycho.ReadRowSpan(row, 292, 334, span));
    for (const auto& s : span)
      if (s.RADegrees() >= 292 && s.RADegrees() <= 334 && s.DecDegrees() >= -24.5 && s.DecDegrees() <= -21.5)
        inBox.push_back(s);
  }
  ASSERT_EQ(inBox.size(), stars.size());
  for (size_t i = 0; i < stars.size(); ++i) EXPECT_EQ(stars[i], inBox[i]) << i;
}
