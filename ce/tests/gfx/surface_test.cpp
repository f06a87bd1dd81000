/*
 * Checks how Surface lays pixels out in memory. Each format keeps what it can of a colour and
 * reads back the same quantized value. Rows are padded to four bytes, bottom-up surfaces put the
 * top row last, and packed indexes put the leftmost pixel in the high bits. A Surface over outside
 * memory reads and writes that memory directly. A guard word past the last row catches writes
 * beyond the rows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/shapes.h"
#include "gfx/surface.h"

namespace ce::gfx {
namespace {

// Sixteen greys 0x000000, 0x111111 ... 0xFFFFFF, one step of 0x11 per channel, used as the palette
// for the index formats.
const std::vector<Pixel> kGreys16 = [] {
    std::vector<Pixel> p;
    for (Pixel i = 0; i < 16; ++i) p.push_back(i * 0x111111);
    return p;
}();

TEST(Surface, EveryFormatStoresWhatItCanAndReadsItBack) {
    const Pixel colours[] = {0x000000, 0xFFFFFF, 0x123456, 0xFF8000, 0x80808080};
    struct Case {
        Format format;
        std::vector<Pixel> palette;
    } cases[] = {{Format::mono1, {}},        {Format::mono1, {0x0000FF, 0xFFFF00}},
                 {Format::index4, kGreys16}, {Format::index8, kGreys16},
                 {Format::rgb555, {}},       {Format::rgb565, {}},
                 {Format::rgb24, {}},        {Format::argb32, {}}};
    for (const Case& c : cases) {
        for (bool top_down : {true, false}) {
            const int w = 7, h = 3;
            // Enough 32-bit words for all rows, rounded up, plus one more word that is compared
            // against its first value after drawing.
            std::vector<std::uint32_t> memory((row_bytes(c.format, w) * h + 3) / 4 + 1, 0xDEADBEEF);
            const std::uint32_t guard = memory.back();
            Surface s(memory.data(), w, h, c.format, top_down, c.palette);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) s.set(x, y, colours[(x + y) % 5]);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // The expected value goes through quantize, since formats with fewer bits per
                    // pixel cannot hold every colour exactly.
                    Pixel want = s.quantize(colours[(x + y) % 5]);
                    ASSERT_EQ(s.get(x, y), want) << int(c.format) << " " << x << "," << y;
                }
            EXPECT_EQ(memory.back(), guard) << "wrote past the rows";
            // Black and white survive every format with a black-and-white table.
            if (!is_indexed(c.format)) {
                EXPECT_EQ(s.quantize(0xFFFFFF), 0xFFFFFFu);
                EXPECT_EQ(s.quantize(0), 0u);
            }
        }
    }
}

TEST(Surface, MemoryLayoutFollowsTheBitmapRules) {
    // Rows round up to a multiple of four bytes: 33 one-bit pixels need 5 bytes, 9 four-bit pixels
    // 5, three 24-bit pixels 9 and three 16-bit pixels 6, giving 8, 8, 12 and 8.
    EXPECT_EQ(row_bytes(Format::mono1, 33), 8u);
    EXPECT_EQ(row_bytes(Format::index4, 9), 8u);
    EXPECT_EQ(row_bytes(Format::rgb24, 3), 12u);
    EXPECT_EQ(row_bytes(Format::rgb565, 3), 8u);

    // Bottom-up: the top row is the last one in memory.
    std::uint8_t bytes[2 * 8] = {};
    // A 3x2 rgb565 surface has 8-byte rows, so with top_down false row 0 starts at byte 8; pure
    // red packs into the top five bits as 0xF800.
    Surface s565(bytes, 3, 2, Format::rgb565, false);
    s565.set(0, 0, 0xFF0000);
    std::uint16_t red;
    std::memcpy(&red, bytes + 8, 2);
    EXPECT_EQ(red, 0xF800);

    // Packed indexes: leftmost pixel in the high bits.
    std::uint8_t mono[4] = {};
    Surface m(mono, 9, 1, Format::mono1);
    // Pixel 8 is the first pixel of the second byte, so each byte gets its high bit.
    m.set_index(0, 0, 1);
    m.set_index(8, 0, 1);
    EXPECT_EQ(mono[0], 0x80);
    EXPECT_EQ(mono[1], 0x80);
    std::uint8_t nibbles[4] = {};
    Surface n(nibbles, 2, 1, Format::index4, true, kGreys16);
    // 0x111111 is grey index 1 and 0xFFFFFF index 15, so the byte holds 1 in the high nibble and
    // 15 in the low one.
    n.set(0, 0, 0x111111);
    n.set(1, 0, 0xFFFFFF);
    EXPECT_EQ(nibbles[0], 0x1F);
}

// A program writing a DIB section's bits and the drawing code see the same memory.
TEST(Surface, ExternalMemorySharedWithDrawing) {
    std::vector<std::uint32_t> bits(20 * 10, 0);
    Surface s(bits.data(), 20, 10, Format::argb32);
    // With 20 argb32 pixels per row, pixel (x,y) is bits[y*20+x]; the rect {2,3,5,4} covers only x
    // 2..4 on row 3, so x 5 stays 0.
    fill_rect(s, {2, 3, 5, 4}, Brush::solid(0x00FF00), DrawContext{});
    EXPECT_EQ(bits[3 * 20 + 2], 0x00FF00u);
    EXPECT_EQ(bits[3 * 20 + 5], 0u);
    // A write straight into the memory is seen by get with no copy in between.
    bits[9 * 20 + 19] = 0xAABBCCDD;
    EXPECT_EQ(s.get(19, 9), 0xAABBCCDDu);
    EXPECT_EQ(s.get(20, 9), 0u);  // outside reads as 0
}

}  // namespace
}  // namespace ce::gfx
