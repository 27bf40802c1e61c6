#pragma once
// CRC-32C: the cyclic redundancy check with the Castagnoli polynomial 0x1EDC6F41
// (reflected, register and result inverted, as iSCSI and ext4 use it; the nine bytes
// "123456789" give 0xE3069283).
//
// What it catches in a run of bytes up to 256 MB (2^31 bits): every change of one, two or
// three bits, of any odd number of bits, and of any span of 32 bits or fewer; any other
// change but one in 2^32. (A changed bit k adds x^k times x^32 modulo the polynomial to
// the check, never 0, as the polynomial is no power of x; the polynomial holds the factor
// x + 1, which makes the changes of an odd number of bits odd too.)
//
// Speed: the processor's own CRC-32C instruction where it has one (x86-64 with SSE4.2),
// some 10 GB/s on three interleaved runs; elsewhere eight tables, some 1-2 GB/s.
#include <cstdint>
#include <string_view>

namespace tarven {

// The check of `bytes`; `before` is the check of the bytes that come before them, so that
// Crc32c(b, Crc32c(a)) == Crc32c(a + b) (0 for none).
uint32_t Crc32c(std::string_view bytes, uint32_t before = 0);

// The same by the tables alone, whatever the processor (for the tests that hold the two
// ways to one another).
uint32_t Crc32cByTables(std::string_view bytes, uint32_t before = 0);

}  // namespace tarven
