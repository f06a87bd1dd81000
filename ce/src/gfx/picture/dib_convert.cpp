/*
 * Converts a 32-bit Image into DIB bits at 1 to 32 bpp. convert_to_depth sizes rows to 4-byte
 * multiples, zero-fills the buffer and picks the row order. convert_row then encodes each source
 * row into its target row. colour_table builds the palette that index8 (8 bpp) and the brightness
 * ramp (1, 2 and 4 bpp) index into, so both must follow its entry order.
 */
#include "gfx/picture/dib_convert.h"

#include <algorithm>
#include <cstring>

namespace ce::gfx {
namespace {

// The weights 77, 150 and 29 sum to 256, so shifting by 8 gives a 0-255 weighted average; white
// gives 255.
unsigned brightness(Pixel p) { return (red(p) * 77u + green(p) * 150u + blue(p) * 29u) >> 8; }

constexpr unsigned kCubeLevels = 6, kGreys = 40, kCube = 216;

std::vector<std::uint32_t> colour_table(int bpp) {
    std::vector<std::uint32_t> table;
    auto add = [&](unsigned r, unsigned g, unsigned b) { table.push_back(r << 16 | g << 8 | b); };
    if (bpp == 8) {
        for (unsigned r = 0; r < kCubeLevels; ++r)
            for (unsigned g = 0; g < kCubeLevels; ++g)
                for (unsigned b = 0; b < kCubeLevels; ++b) add(r * 51, g * 51, b * 51);
        for (unsigned k = 0; k < kGreys; ++k) {
            // Rounded so the ramp runs from exactly 0 to 255. For example, k = 1 gives (255 + 19)
            // / 39 = 7.
            const unsigned v = (k * 255 + (kGreys - 1) / 2) / (kGreys - 1);
            add(v, v, v);
        }
    } else if (bpp < 8) {
        const unsigned top = (1u << bpp) - 1;
        // Example: 2 bpp gives the greys 0, 85, 170 and 255.
        for (unsigned i = 0; i <= top; ++i) add(i * 255 / top, i * 255 / top, i * 255 / top);
    }
    return table;
}

// Nearly grey pixels use the finer grey ramp; the rest the nearest cube colour.
unsigned index8(Pixel p) {
    const unsigned r = red(p), g = green(p), b = blue(p);
    if (std::max({r, g, b}) - std::min({r, g, b}) < 8) {
        // Grey (128,128,128) gives (384 * 39 + 381) / 765 = 20, which is index 236.
        return kCube + ((r + g + b) * (kGreys - 1) + 3 * 127) / (3 * 255);
    }
    auto level = [](unsigned v) { return (v * (kCubeLevels - 1) + 127) / 255; };
    // Each channel rounds to a level from 0 to 5, in the red-major order colour_table builds. For
    // example, (255,0,0) gives 5 * 36 = 180.
    return level(r) * 36 + level(g) * 6 + level(b);
}

void convert_row(const Pixel* src, int width, int bpp, std::uint8_t* dst) {
    switch (bpp) {
        case 32:
            std::memcpy(dst, src, std::size_t(width) * 4);
            return;  // B, G, R, A
        case 24:
            for (int x = 0; x < width; ++x, dst += 3) {
                dst[0] = blue(src[x]), dst[1] = green(src[x]), dst[2] = red(src[x]);
            }
            return;
        case 16:
            for (int x = 0; x < width; ++x, dst += 2) {
                // Example: (255,128,0) gives 31 << 11 | 32 << 5 = 0xFC00, stored low byte first.
                const unsigned v = (red(src[x]) >> 3) << 11 | (green(src[x]) >> 2) << 5 | blue(src[x]) >> 3;
                dst[0] = std::uint8_t(v), dst[1] = std::uint8_t(v >> 8);
            }
            return;
        case 8:
            for (int x = 0; x < width; ++x) dst[x] = std::uint8_t(index8(src[x]));
            return;
        default: {  // 1, 2 or 4: greys packed from the high bits down
            const unsigned top = (1u << bpp) - 1;
            const int per_byte = 8 / bpp;
            for (int x = 0; x < width; ++x) {
                const unsigned index = (brightness(src[x]) * top + 127) / 255;
                // ORs into the row, so it relies on the zero-filled buffer. At 4 bpp, pixel 0
                // takes bits 7-4 and pixel 1 takes bits 3-0.
                dst[x / per_byte] |= std::uint8_t(index << (8 - bpp * (x % per_byte + 1)));
            }
        }
    }
}

}  // namespace

std::optional<DibBits> convert_to_depth(const Image& image, int bpp, bool top_down) {
    if (!is_dib_depth(bpp)) return std::nullopt;
    DibBits dib;
    dib.width = image.width;
    dib.height = image.height;
    dib.bpp = bpp;
    dib.top_down = top_down;
    // The same padding formula the BMP reader uses: width 3 at 24 bpp gives 12 bytes.
    dib.stride = (std::size_t(image.width) * std::size_t(bpp) + 31) / 32 * 4;
    dib.colors = colour_table(bpp);
    if (bpp == 16) dib.masks = {0xF800, 0x07E0, 0x001F};
    dib.bits.assign(dib.stride * std::size_t(image.height), 0);
    for (int y = 0; y < image.height; ++y) {
        // Bottom-up output writes source row 0 into the last stored row.
        const int row = top_down ? y : image.height - 1 - y;
        convert_row(image.pixels.data() + std::size_t(y) * std::size_t(image.width), image.width, bpp,
                    dib.bits.data() + dib.stride * std::size_t(row));
    }
    return dib;
}

}  // namespace ce::gfx
