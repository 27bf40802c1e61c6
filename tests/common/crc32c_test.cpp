// The CRC-32C that guards the moons' tables: the published check values, the processor's
// instruction and the tables giving one result for every length and alignment, and every
// changed bit caught.
#include "common/crc32c.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tarven {
namespace {

TEST(Crc32c, GivesThePublishedCheckValues) {
  // The check value of the nine digits, and the iSCSI test vectors (RFC 3720, B.4).
  std::string ascending, descending;
  for (int i = 0; i < 32; ++i) {
    ascending += static_cast<char>(i);
    descending += static_cast<char>(31 - i);
  }
  const struct {
    std::string bytes;
    uint32_t crc;
  } kVectors[] = {{"123456789", 0xE3069283},
                  {std::string(32, '\0'), 0x8A9136AA},
                  {std::string(32, '\xFF'), 0x62A8AB43},
                  {ascending, 0x46DD794E},
                  {descending, 0x113FDB5C},
                  {"", 0}};
  for (const auto& v : kVectors) {
    EXPECT_EQ(Crc32c(v.bytes), v.crc) << v.bytes.size();
    EXPECT_EQ(Crc32cByTables(v.bytes), v.crc) << v.bytes.size();
  }
}

// The instruction takes three runs of 8,192 or 256 bytes side by side and joins them: every
// length around those runs, at every alignment, and a run continued from an earlier one.
TEST(Crc32c, TheInstructionAndTheTablesAgreeAtEveryLengthAndAlignment) {
  std::mt19937 random(3112);
  std::string bytes(4 * 3 * 8192 + 100, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  std::vector<size_t> lengths;
  for (size_t n = 0; n < 80; ++n) lengths.push_back(n);
  for (size_t run : {256, 8192})
    for (size_t k : {1, 2, 3, 4, 6, 7})
      for (int d = -9; d <= 9; ++d) lengths.push_back(static_cast<size_t>(static_cast<int>(k * run) + d));
  lengths.push_back(bytes.size() - 8);
  for (size_t n : lengths)
    for (size_t at = 0; at < 8; ++at) {
      const std::string_view part = std::string_view(bytes).substr(at, n);
      const uint32_t crc = Crc32cByTables(part);
      ASSERT_EQ(Crc32c(part), crc) << n << " bytes from " << at;
      const size_t cut = n / 3;
      ASSERT_EQ(Crc32c(part.substr(cut), Crc32c(part.substr(0, cut))), crc) << n << " cut at " << cut;
      ASSERT_EQ(Crc32cByTables(part.substr(cut), Crc32cByTables(part.substr(0, cut))), crc);
    }
}

// Every bit of a run long enough for the instruction's three runs flipped on its own, and
// every pair of bits of its first 64 bytes: each changes the check.
TEST(Crc32c, EveryChangedBitChangesTheCheck) {
  std::mt19937 random(51);
  std::string bytes(3 * 8192 + 3 * 256 + 13, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  const uint32_t sound = Crc32c(bytes);
  for (size_t bit = 0; bit < 8 * bytes.size(); ++bit) {
    bytes[bit / 8] ^= static_cast<char>(1 << (bit % 8));
    ASSERT_NE(Crc32c(bytes), sound) << "bit " << bit;
    bytes[bit / 8] ^= static_cast<char>(1 << (bit % 8));
  }
  const std::string_view first = std::string_view(bytes).substr(0, 64);
  const uint32_t firstSound = Crc32c(first);
  for (size_t a = 0; a < 512; ++a)
    for (size_t b = a + 1; b < 512; ++b) {
      bytes[a / 8] ^= static_cast<char>(1 << (a % 8));
      bytes[b / 8] ^= static_cast<char>(1 << (b % 8));
      ASSERT_NE(Crc32c(first), firstSound) << "bits " << a << " and " << b;
      bytes[a / 8] ^= static_cast<char>(1 << (a % 8));
      bytes[b / 8] ^= static_cast<char>(1 << (b % 8));
    }
}

}  // namespace
}  // namespace tarven
