/*
 * Checks convert_to_depth, which turns a 0xAARRGGBB Image into DibBits at a chosen bit depth and
 * row order. The local dib_pixel reads a pixel back from the bits, stride and colour table in DIB
 * layout. The tests then compare it with the source per depth, within a per-depth error bound for
 * the grey pixel.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx/picture/dib_convert.h"

namespace ce::gfx {
namespace {

// Reads one pixel back as 0xRRGGBB (0xAARRGGBB at 32 bpp) the way GDI would.
std::uint32_t dib_pixel(const DibBits& dib, int x, int y) {
    // Bottom-up storage keeps the last image row first, so y is flipped unless top_down is set.
    const int row = dib.top_down ? y : dib.height - 1 - y;
    const std::uint8_t* p = dib.bits.data() + dib.stride * std::size_t(row);
    switch (dib.bpp) {
        case 32:
            // Bytes are stored blue, green, red, then alpha.
            return p[4 * x] | p[4 * x + 1] << 8 | p[4 * x + 2] << 16 | std::uint32_t(p[4 * x + 3]) << 24;
        case 24:
            return p[3 * x] | p[3 * x + 1] << 8 | p[3 * x + 2] << 16;
        case 16: {
            const unsigned v = p[2 * x] | p[2 * x + 1] << 8;
            const unsigned r = v >> 11, g = v >> 5 & 63, b = v & 31;
            // Repeating each channel's top bits widens 5-6-5 back to 8 bits; for example a 5-bit
            // 31 becomes 248 | 7 = 255.
            return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
        }
        default: {
            const int bit = x * dib.bpp;
            // Indexed depths pack pixels high bit first. At 2 bpp, x = 1 starts at bit 2 and is
            // shifted right by 8 - 2 - 2 = 4. at() throws if the index lies past the table.
            const unsigned index = p[bit / 8] >> (8 - dib.bpp - bit % 8) & ((1u << dib.bpp) - 1);
            return dib.colors.at(index);
        }
    }
}

int channel_error(std::uint32_t a, std::uint32_t b) {
    // Compares red, green and blue only; alpha is ignored.
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        worst = std::max(worst, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    }
    return worst;
}

// 3 x 2: red, green, blue / white, black, half-transparent mid grey.
Image sample() {
    Image image(3, 2);
    image.pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0x80808080};
    return image;
}

TEST(DibConvert, EveryDepthKeepsWhatItCan) {
    const Image image = sample();
    // Each row is padded to a multiple of 4 bytes: 3 pixels take 9 bytes at 24 bpp, giving a
    // stride of 12, 6 bytes at 16 bpp, giving 8, and 12 bits at 4 bpp, giving 4. Depths of 4 bits
    // or fewer are not required to keep red, green and blue.
    const struct {
        int bpp;
        std::size_t stride;
        std::size_t colors;
        bool keeps_colour;
        int grey_error;  // how far mid grey may land
    } cases[] = {
        {32, 12, 0, true, 0}, {24, 12, 0, true, 0}, {16, 8, 0, true, 4},   {8, 4, 256, true, 4},
        {4, 4, 16, false, 9}, {2, 4, 4, false, 43}, {1, 4, 2, false, 128},
    };
    for (const auto& c : cases) {
        for (bool top_down : {false, true}) {
            SCOPED_TRACE(std::to_string(c.bpp) + (top_down ? " top-down" : " bottom-up"));
            const std::optional<DibBits> dib = convert_to_depth(image, c.bpp, top_down);
            ASSERT_TRUE(dib);
            EXPECT_EQ(dib->stride, c.stride);
            EXPECT_EQ(dib->bits.size(), c.stride * 2);
            EXPECT_EQ(dib->colors.size(), c.colors);
            EXPECT_EQ(dib->top_down, top_down);
            // White and black must survive exactly at every depth; at 32 bpp their FF alpha byte
            // comes back too.
            EXPECT_EQ(dib_pixel(*dib, 0, 1), c.bpp == 32 ? 0xFFFFFFFFu : 0xFFFFFFu);
            EXPECT_EQ(dib_pixel(*dib, 1, 1), c.bpp == 32 ? 0xFF000000u : 0u);
            EXPECT_LE(channel_error(dib_pixel(*dib, 2, 1), 0x808080), c.grey_error);
            if (c.keeps_colour) {
                EXPECT_EQ(dib_pixel(*dib, 0, 0) & 0xFFFFFF, 0xFF0000u);
                EXPECT_EQ(dib_pixel(*dib, 1, 0) & 0xFFFFFF, 0x00FF00u);
                EXPECT_EQ(dib_pixel(*dib, 2, 0) & 0xFFFFFF, 0x0000FFu);
            }
        }
    }
    // Byte 11 is the alpha of the third pixel in the first stored row. It holds the
    // half-transparent grey's 0x80, so the default order stores the bottom image row first.
    EXPECT_EQ(convert_to_depth(image, 32)->bits[4 * 3 * 0 + 11], 0x80) << "alpha kept at 32 bpp";
    EXPECT_EQ(convert_to_depth(image, 16)->masks, (std::array<std::uint32_t, 3>{0xF800, 0x07E0, 0x001F}));
}

TEST(DibConvert, OneBitIsBlackAndWhiteHighBitFirst) {
    Image image(3, 1);
    image.pixels = {0xFFFFFFFF, 0xFF202020, 0xFFE0E0E0};
    const std::optional<DibBits> dib = convert_to_depth(image, 1);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->colors, (std::vector<std::uint32_t>{0x000000, 0xFFFFFF}));
    // White and 0xE0E0E0 map to 1 and 0x202020 maps to 0. That gives bits 101, or 0xA0, followed
    // by three pad bytes to fill a 4-byte row.
    EXPECT_EQ(dib->bits, (std::vector<std::uint8_t>{0xA0, 0, 0, 0}));
}

TEST(DibConvert, RefusesDepthsThatAreNotDibDepths) {
    for (int bpp : {0, 3, 12, 64, -8}) EXPECT_FALSE(convert_to_depth(sample(), bpp)) << bpp;
}

}  // namespace
}  // namespace ce::gfx
