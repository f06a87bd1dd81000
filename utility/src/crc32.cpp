// CRC-32 sixteen bytes at a time ("slicing by 16"): table k gives the CRC of a byte
// followed by k zero bytes, so sixteen independent lookups replace sixteen dependent
// steps.
#include <array>

#include "utility/octet_stream.h"

namespace liba {
namespace {

using Tables = std::array<std::array<std::uint32_t, 256>, 16>;

constexpr Tables make_tables() {
    Tables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // Table 0 is the byte-wise table of the reflected CRC-32 polynomial.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i)
        for (int k = 1; k < 16; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

constexpr Tables kTables = make_tables();

// Assembling the word little-endian keeps the lanes independent of the host's byte order.
std::uint32_t load_le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace

std::uint32_t crc32(std::uint32_t crc, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    // The register is inverted on entry and exit, so a call may pass the previous result to
    // continue the same CRC, and 0 starts a new one.
    crc = ~crc;
    for (; size >= 16; size -= 16, p += 16) {
        // Only the first four bytes mix with the register. The byte at offset j is followed by 15
        // - j bytes in the block, hence table 15 - j.
        const std::uint32_t a = load_le32(p) ^ crc, b = load_le32(p + 4), c = load_le32(p + 8), d = load_le32(p + 12);
        crc = kTables[15][a & 0xFF] ^ kTables[14][(a >> 8) & 0xFF] ^ kTables[13][(a >> 16) & 0xFF] ^
              kTables[12][a >> 24] ^ kTables[11][b & 0xFF] ^ kTables[10][(b >> 8) & 0xFF] ^
              kTables[9][(b >> 16) & 0xFF] ^ kTables[8][b >> 24] ^ kTables[7][c & 0xFF] ^ kTables[6][(c >> 8) & 0xFF] ^
              kTables[5][(c >> 16) & 0xFF] ^ kTables[4][c >> 24] ^ kTables[3][d & 0xFF] ^ kTables[2][(d >> 8) & 0xFF] ^
              kTables[1][(d >> 16) & 0xFF] ^ kTables[0][d >> 24];
    }
    // The remaining bytes, fewer than sixteen, go through table 0 one at a time.
    for (; size > 0; --size, ++p) crc = (crc >> 8) ^ kTables[0][(crc ^ *p) & 0xFF];
    return ~crc;
}

}  // namespace liba
