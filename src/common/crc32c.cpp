#include "common/crc32c.h"

#include <array>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <nmmintrin.h>
#define TARVEN_CRC32C_INSTRUCTION 1
#endif

namespace tarven {

namespace {

constexpr uint32_t kPolynomial = 0x82F63B78;  // 0x1EDC6F41 with its bits reversed

// Eight tables: table 0 advances the register over one byte; table k over a byte followed
// by k zero bytes (so that eight bytes go in one step).
constexpr std::array<std::array<uint32_t, 256>, 8> MakeTables() {
  std::array<std::array<uint32_t, 256>, 8> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i;
    for (int b = 0; b < 8; ++b) r = (r >> 1) ^ (r & 1 ? kPolynomial : 0);
    t[0][i] = r;
  }
  for (size_t k = 1; k < 8; ++k)
    for (size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}
constexpr auto kTables = MakeTables();

uint32_t Load32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);  // the build's targets are little-endian
  return v;
}

// The register (not inverted) advanced over n bytes.
uint32_t TablesRegister(const unsigned char* p, size_t n, uint32_t r) {
  while (n >= 8) {
    const uint32_t a = r ^ Load32(p), b = Load32(p + 4);
    r = kTables[7][a & 0xFF] ^ kTables[6][(a >> 8) & 0xFF] ^ kTables[5][(a >> 16) & 0xFF] ^ kTables[4][a >> 24] ^
        kTables[3][b & 0xFF] ^ kTables[2][(b >> 8) & 0xFF] ^ kTables[1][(b >> 16) & 0xFF] ^ kTables[0][b >> 24];
    p += 8;
    n -= 8;
  }
  while (n--) r = (r >> 8) ^ kTables[0][(r ^ *p++) & 0xFF];
  return r;
}

#ifdef TARVEN_CRC32C_INSTRUCTION

// The instruction's latency is three of its steps: three runs of bytes taken side by side
// keep it busy, and their registers are joined after. The register of a run A followed by
// B is that of A moved on over as many zero bytes as B holds, plus that of B begun at 0
// (the register is linear): the move over a fixed number of zero bytes is a linear map,
// held as four tables of the register's bytes.
constexpr size_t kLongRun = 8192, kShortRun = 256;

struct Shift {
  std::array<std::array<uint32_t, 256>, 4> table{};
  explicit Shift(size_t zeros) {
    // The map of each of the 32 bits of the register, then of every byte value by linearity.
    uint32_t bit[32];
    for (int b = 0; b < 32; ++b) {
      uint32_t r = uint32_t{1} << b;
      for (size_t i = 0; i < zeros; ++i) r = (r >> 8) ^ kTables[0][r & 0xFF];
      bit[b] = r;
    }
    for (int k = 0; k < 4; ++k)
      for (uint32_t v = 0; v < 256; ++v) {
        uint32_t r = 0;
        for (int b = 0; b < 8; ++b)
          if (v & (1u << b)) r ^= bit[8 * k + b];
        table[k][v] = r;
      }
  }
  uint32_t operator()(uint32_t r) const {
    return table[0][r & 0xFF] ^ table[1][(r >> 8) & 0xFF] ^ table[2][(r >> 16) & 0xFF] ^ table[3][r >> 24];
  }
};

uint64_t Load64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

__attribute__((target("sse4.2"))) uint32_t InstructionRegister(const unsigned char* p, size_t n, uint32_t r) {
  static const Shift longShift(kLongRun), shortShift(kShortRun);
  uint64_t c0 = r;
  for (const auto& [run, shift] : {std::pair<size_t, const Shift*>{kLongRun, &longShift}, {kShortRun, &shortShift}}) {
    while (n >= 3 * run) {
      uint64_t c1 = 0, c2 = 0;
      for (const unsigned char* end = p + run; p < end; p += 8) {
        c0 = _mm_crc32_u64(c0, Load64(p));
        c1 = _mm_crc32_u64(c1, Load64(p + run));
        c2 = _mm_crc32_u64(c2, Load64(p + 2 * run));
      }
      c0 = (*shift)(static_cast<uint32_t>(c0)) ^ static_cast<uint32_t>(c1);
      c0 = (*shift)(static_cast<uint32_t>(c0)) ^ static_cast<uint32_t>(c2);
      p += 2 * run;
      n -= 3 * run;
    }
  }
  for (; n >= 8; n -= 8, p += 8) c0 = _mm_crc32_u64(c0, Load64(p));
  uint32_t c = static_cast<uint32_t>(c0);
  for (; n > 0; --n) c = _mm_crc32_u8(c, *p++);
  return c;
}

bool HasInstruction() {
  static const bool has = __builtin_cpu_supports("sse4.2");
  return has;
}

#endif

}  // namespace

uint32_t Crc32cByTables(std::string_view bytes, uint32_t before) {
  return ~TablesRegister(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), ~before);
}

uint32_t Crc32c(std::string_view bytes, uint32_t before) {
#ifdef TARVEN_CRC32C_INSTRUCTION
  if (HasInstruction())
    return ~InstructionRegister(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), ~before);
#endif
  return Crc32cByTables(bytes, before);
}

}  // namespace tarven
