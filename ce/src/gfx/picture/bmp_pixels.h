// Turning a BMP's pixel bytes into Image pixels, once bmp_reader has checked the
// headers: the layout below is trusted (sizes within limits, masks valid), the pixel
// bytes are not (they are read with bounds checks).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "gfx/image.h"

namespace ce::gfx {

inline constexpr std::uint32_t kBmpRgb = 0, kBmpRle8 = 1, kBmpRle4 = 2, kBmpBitfields = 3, kBmpAlphaBitfields = 6;

struct BmpLayout {
    int width = 0;
    int height = 0;
    bool top_down = false;
    int bpp = 0;
    std::uint32_t compression = kBmpRgb;
    std::array<Pixel, 256> colors{};       // colour table, opaque black past its end
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha for 16 and 32 bpp
};

// Bytes of one stored row, padded to 4 bytes.
inline std::uint64_t bmp_row_bytes(std::uint64_t width, int bpp) { return (width * std::uint64_t(bpp) + 31) / 32 * 4; }

// `data` holds the pixels from their first byte; `out` is sized width x height.
// Uncompressed data must have been checked to be long enough; RLE data is checked as
// it is read, and its reader returns why it stopped early, or "".
void unpack_bmp_rows(std::span<const std::uint8_t> data, const BmpLayout& layout, Image& out);
std::string unpack_bmp_rle(std::span<const std::uint8_t> data, const BmpLayout& layout, Image& out);

}  // namespace ce::gfx
