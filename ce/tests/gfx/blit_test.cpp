/*
 * Checks the software blitter's bit_blt, pat_blt, stretch_blt and fill_rect by drawing into small
 * in-memory surfaces and reading pixels back. Canvas pairs an Image with a Surface over its
 * pixels, and Mono builds a 1-bit Surface over bytes it owns. Each test sets up a DrawContext with
 * a brush, text, background and source colours and an optional clip, runs one operation and
 * compares pixels with values computed by hand. Raster operations are checked bitwise against C++
 * expressions over pattern (P), source (S) and destination (D).
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "gfx/blit.h"
#include "gfx/shapes.h"

namespace ce::gfx {
namespace {

// A picture in memory with a surface over it.
struct Canvas {
    // image is declared before surface, so it is built first and Surface::over sees a finished
    // image. Reordering the members would break this.
    Canvas(int w, int h, Pixel fill = 0) : image(w, h, fill), surface(Surface::over(image)) {}
    Image image;
    Surface surface;
    Pixel at(int x, int y) const { return image.at(x, y); }
};

// A 1-bit bitmap from rows of '0'/'1', with or without a colour table.
struct Mono {
    // Every row is taken to be as wide as row 0. The surface points into bytes, so bytes gets its
    // full size before the surface is made, and set_index then stores 1 for each '1'.
    Mono(std::vector<const char*> rows, std::vector<Pixel> palette = {}) {
        int w = int(std::strlen(rows[0])), h = int(rows.size());
        bytes.assign(row_bytes(Format::mono1, w) * h, 0);
        surface = Surface(bytes.data(), w, h, Format::mono1, true, std::move(palette));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) surface.set_index(x, y, rows[y][x] == '1');
    }
    std::vector<std::uint8_t> bytes;
    Surface surface;
};

// A 1x1 tiled image makes a brush that gives every pixel the same colour P.
Brush pattern_of(Pixel p) { return Brush::tiled(std::make_shared<Image>(1, 1, p)); }

TEST(BitBlt, NamedOperationsOnWholePixels) {
    // The three operands have mixed bits in every byte, so each operation gives a distinct result.
    // Results are compared on the whole 32-bit pixel, top byte included.
    const Pixel P = 0x12F0A5C3, S = 0xFF00FF0F, D = 0x80C03C66;
    struct Case {
        Rop rop;
        Pixel want;
    } cases[] = {
        {SRCCOPY, S},
        {SRCPAINT, S | D},
        {SRCAND, S & D},
        {SRCINVERT, S ^ D},
        {SRCERASE, S & ~D},
        {NOTSRCCOPY, ~S},
        {NOTSRCERASE, ~(S | D)},
        {MERGECOPY, P & S},
        {MERGEPAINT, ~S | D},
        {PATCOPY, P},
        {PATPAINT, P | ~S | D},
        {PATINVERT, P ^ D},
        {DSTINVERT, ~D},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFFFF},
        {0x00B8074A, (P & ~S) | (D & S)},  // pattern where the source is 0, else the destination
    };
    Canvas src(2, 2, S);
    for (const Case& c : cases) {
        // A fresh destination for each case keeps one result from feeding the next.
        Canvas dst(3, 3, D);
        DrawContext ctx;
        ctx.brush = pattern_of(P);
        // Right and bottom are exclusive, so {1,1,3,3} covers (1,1)..(2,2), read from source
        // (0,0)..(1,1).
        EXPECT_TRUE(bit_blt(dst.surface, {1, 1, 3, 3}, &src.surface, {0, 0}, c.rop, ctx));
        EXPECT_EQ(dst.at(1, 1), c.want) << std::hex << c.rop;
        EXPECT_EQ(dst.at(2, 2), c.want) << std::hex << c.rop;
        EXPECT_EQ(dst.at(0, 0), D) << "outside the rectangle";
    }
}

TEST(BitBlt, EveryTernaryCodeFollowsItsTruthTable) {
    // With these operands bit i of every byte meets pattern, source and destination
    // bits (i>>2&1, i>>1&1, i&1), so the result spells out the code itself.
    Canvas src(1, 1, 0xCCCCCCCC);
    DrawContext ctx;
    ctx.brush = pattern_of(0xF0F0F0F0);
    for (std::uint32_t code = 0; code < 256; ++code) {
        Canvas dst(1, 1, 0xAAAAAAAA);
        // The ternary code goes in bits 16..23 of the raster operation, with the low word zero.
        // The result must be the code repeated in each of the four bytes.
        bit_blt(dst.surface, {0, 0, 1, 1}, &src.surface, {0, 0}, code << 16, ctx);
        ASSERT_EQ(dst.at(0, 0), code * 0x01010101u) << code;
    }
}

TEST(BitBlt, MissingSourceIsRefusedAndNullBrushPaintsNothing) {
    Canvas dst(2, 2, 7);
    DrawContext ctx;
    // A raster operation that reads a source fails when no source is given.
    EXPECT_FALSE(bit_blt(dst.surface, {0, 0, 2, 2}, nullptr, {0, 0}, SRCCOPY, ctx));
    ctx.brush = Brush::none();
    // PATCOPY with the null brush still succeeds but leaves 7. DSTINVERT needs no brush and turns
    // (0,0) into ~7.
    EXPECT_TRUE(pat_blt(dst.surface, {0, 0, 2, 2}, PATCOPY, ctx));
    EXPECT_TRUE(pat_blt(dst.surface, {0, 0, 1, 1}, DSTINVERT, ctx));
    EXPECT_EQ(dst.at(1, 1), 7u);
    EXPECT_EQ(dst.at(0, 0), ~7u);
}

// The transparent-picture idiom: AND the mask (white = see-through), then OR the
// picture (black where see-through).
TEST(BitBlt, MaskAndThenPaintKeepsBackgroundWhereMaskIsWhite) {
    const Pixel background = 0x336699, ink = 0xFF2000;
    for (bool with_table : {false, true}) {
        // Columns 0 and 3 are 1 bits. Without a table, 1 bits take the white background colour;
        // with the table, index 1 is white as well. Both ways those columns are see-through.
        Mono mask({"1001", "1001"}, with_table ? std::vector<Pixel>{0x000000, 0xFFFFFF} : std::vector<Pixel>{});
        Canvas picture(4, 2, ink);
        // The picture is black in the see-through columns, so ORing it leaves the background
        // there.
        for (int y = 0; y < 2; ++y) picture.image.at(0, y) = picture.image.at(3, y) = 0;
        Canvas screen(6, 4, background);
        DrawContext ctx;  // text black, background white
        bit_blt(screen.surface, {1, 1, 5, 3}, &mask.surface, {0, 0}, SRCAND, ctx);
        bit_blt(screen.surface, {1, 1, 5, 3}, &picture.surface, {0, 0}, SRCPAINT, ctx);
        // Screen x 1 and 4 map to mask columns 0 and 3 and keep the background. x 2 and 3 were
        // ANDed with black to 0 and then ORed with ink.
        EXPECT_EQ(screen.at(1, 1), background);
        EXPECT_EQ(screen.at(4, 2), background);
        EXPECT_EQ(screen.at(2, 1), ink);
        EXPECT_EQ(screen.at(3, 2), ink);
        EXPECT_EQ(screen.at(0, 0), background);
    }
}

TEST(BitBlt, MonochromeAndColourConversions) {
    DrawContext ctx;
    ctx.text_color = 0xFF0000;
    ctx.bk_color = 0x0000FF;

    // Without a colour table 0 bits take the text colour and 1 bits the background.
    Mono plain({"01"});
    Canvas dst(2, 1);
    bit_blt(dst.surface, {0, 0, 2, 1}, &plain.surface, {0, 0}, SRCCOPY, ctx);
    EXPECT_EQ(dst.at(0, 0), 0xFF0000u);
    EXPECT_EQ(dst.at(1, 0), 0x0000FFu);

    // A table wins over the context's colours.
    Mono table({"01"}, {0x00FF00, 0xFFFF00});
    bit_blt(dst.surface, {0, 0, 2, 1}, &table.surface, {0, 0}, SRCCOPY, ctx);
    EXPECT_EQ(dst.at(0, 0), 0x00FF00u);
    EXPECT_EQ(dst.at(1, 0), 0xFFFF00u);

    // Colour onto monochrome: the source context's background colour becomes 1.
    std::vector<std::uint16_t> pixels = {0xFFFF, 0x001F, 0xFFFF, 0};  // 565: white, blue, white
    Surface src16(pixels.data(), 3, 1, Format::rgb565);
    Mono out({"010"});
    // Pixels equal to the source background colour, blue here, become 1 and white pixels become 0.
    // This overwrites out's "010".
    ctx.source_bk_color = 0x0000FF;
    bit_blt(out.surface, {0, 0, 3, 1}, &src16, {0, 0}, SRCCOPY, ctx);
    EXPECT_EQ(out.surface.index_at(0, 0), 0u);
    EXPECT_EQ(out.surface.index_at(1, 0), 1u);
    // Monochrome onto monochrome works on the bits, whatever the colours.
    Mono bits({"110"});
    // After the copy, out holds 0,1,0. XOR with 1,1,0 gives 1,0,0.
    bit_blt(out.surface, {0, 0, 3, 1}, &bits.surface, {0, 0}, SRCINVERT, ctx);
    EXPECT_EQ(out.surface.index_at(0, 0), 1u);
    EXPECT_EQ(out.surface.index_at(1, 0), 0u);
    EXPECT_EQ(out.surface.index_at(2, 0), 0u);
}

TEST(BitBlt, ConvertsIntoEveryFormat) {
    Canvas src(3, 1);
    src.image.pixels = {0xFFFFFF, 0x000000, 0x4080C0};
    for (Format f : {Format::rgb555, Format::rgb565, Format::rgb24, Format::argb32}) {
        // Four 32-bit words hold three pixels in the widest format. The fill makes any unwritten
        // pixel show.
        std::vector<std::uint32_t> memory(4, 0x5A5A5A5A);
        Surface dst(memory.data(), 3, 1, f);
        bit_blt(dst, {0, 0, 3, 1}, &src.surface, {0, 0}, SRCCOPY, DrawContext{});
        // get expands the stored pixel, and quantize rounds a colour to the format's precision.
        // Equality shows that each pixel was converted with that rounding.
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.get(x, 0), dst.quantize(src.at(x, 0))) << int(f);
        // Read back through a 32-bit copy: the same values again.
        Canvas back(3, 1);
        bit_blt(back.surface, {0, 0, 3, 1}, &dst, {0, 0}, SRCCOPY, DrawContext{});
        // Values that have already been quantized survive a copy back to 32 bits unchanged.
        EXPECT_EQ(back.image.pixels, (std::vector<Pixel>{dst.get(0, 0), dst.get(1, 0), dst.get(2, 0)}));
    }
}

TEST(BitBlt, SourceOutsideItsSurfaceAndClipRegionLeaveDestinationAlone) {
    Canvas src(2, 2, 0x111111);
    Canvas dst(4, 4, 0x999999);
    // Destination (x,y) reads source (x-1,y-1). Only destination (1..2,1..2) maps inside the 2x2
    // source, and the rest keeps 0x999999.
    bit_blt(dst.surface, {0, 0, 4, 4}, &src.surface, {-1, -1}, SRCCOPY, DrawContext{});
    EXPECT_EQ(dst.at(0, 0), 0x999999u);
    EXPECT_EQ(dst.at(1, 1), 0x111111u);
    EXPECT_EQ(dst.at(2, 2), 0x111111u);
    EXPECT_EQ(dst.at(3, 3), 0x999999u);

    Canvas big(4, 4, 0x222222);
    // The clip is a ring: the 4x4 square without its centre 2x2. The blit and the fill land only
    // on the ring, so the centre keeps 0x111111 from the first blit.
    Region clip = Region({0, 0, 4, 4}).subtract(Region({1, 1, 3, 3}));
    DrawContext ctx;
    ctx.clip = &clip;
    bit_blt(dst.surface, {0, 0, 4, 4}, &big.surface, {0, 0}, SRCCOPY, ctx);
    fill_rect(dst.surface, {0, 0, 4, 4}, Brush::solid(0x333333), ctx);
    EXPECT_EQ(dst.at(0, 0), 0x333333u);
    EXPECT_EQ(dst.at(1, 1), 0x111111u);
    EXPECT_EQ(dst.at(2, 2), 0x111111u);
}

TEST(BitBlt, OverlappingCopyOnOneSurfaceScrollsCleanly) {
    Canvas c(4, 4);
    // Each pixel holds its index y*4+x, for example 10 at (2,2).
    for (int i = 0; i < 16; ++i) c.image.pixels[i] = Pixel(i);
    // This copies down and right by one within the same surface. A top-down copy would have
    // overwritten (2,2) with 5 before reading it, so (3,3) would get 5 instead of 10.
    bit_blt(c.surface, {1, 1, 4, 4}, &c.surface, {0, 0}, SRCCOPY, DrawContext{});
    EXPECT_EQ(c.at(1, 1), 0u);
    EXPECT_EQ(c.at(3, 3), 10u);  // the old (2, 2), not a smeared copy
    // Copying back up and left: (0,0) gets (1,1), now 0, and (2,2) gets (3,3), now 10.
    bit_blt(c.surface, {0, 0, 3, 3}, &c.surface, {1, 1}, SRCCOPY, DrawContext{});
    EXPECT_EQ(c.at(0, 0), 0u);
    EXPECT_EQ(c.at(2, 2), 10u);
}

TEST(StretchBlt, ScalesMirrorsAndSamplesCentres) {
    Canvas src(2, 2);
    src.image.pixels = {1, 2, 3, 4};
    Canvas big(4, 4);
    stretch_blt(big.surface, 0, 0, 4, 4, &src.surface, 0, 0, 2, 2, SRCCOPY, DrawContext{});
    EXPECT_EQ(big.image.pixels, (std::vector<Pixel>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));

    Canvas mirrored(4, 4);
    // A start of 4 with width -4 mirrors across the row, so destination columns run from 3 down to
    // 0.
    stretch_blt(mirrored.surface, 4, 0, -4, 4, &src.surface, 0, 0, 2, 2, SRCCOPY, DrawContext{});
    EXPECT_EQ(mirrored.image.pixels, (std::vector<Pixel>{2, 2, 1, 1, 2, 2, 1, 1, 4, 4, 3, 3, 4, 4, 3, 3}));

    Canvas small(2, 2);
    // Each destination pixel samples the source at its centre: x 0 maps to (0+0.5)*2 = 1, which is
    // source column 1 of 1,1,2,2 and holds 1. x 1 maps to 3 and holds 2.
    stretch_blt(small.surface, 0, 0, 2, 2, &big.surface, 0, 0, 4, 4, SRCCOPY, DrawContext{});
    EXPECT_EQ(small.image.pixels, src.image.pixels);

    // Ten to fifteen: every source column shows, none is lost.
    Canvas ten(10, 1), fifteen(15, 1);
    for (int i = 0; i < 10; ++i) ten.image.pixels[i] = Pixel(i);
    stretch_blt(fifteen.surface, 0, 0, 15, 1, &ten.surface, 0, 0, 10, 1, SRCCOPY, DrawContext{});
    // Centre sampling gives x 0 -> 0.33 -> 0, x 1 -> 1.0 -> 1, x 2 -> 1.67 -> 1, x 3 -> 2.33 -> 2,
    // and so on.
    EXPECT_EQ(fifteen.image.pixels, (std::vector<Pixel>{0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8, 9, 9}));
}

TEST(StretchBlt, HugeOrDegenerateBoxesAreSafe) {
    Canvas src(2, 2, 5), dst(3, 3, 9);
    // The box starts at -2000000000 and is 2100000000 wide, so it ends at 100000000 and covers all
    // of the 3x3 destination. (2,2) gets the source colour 5.
    EXPECT_TRUE(stretch_blt(dst.surface, -2000000000, 0, 2100000000, 3, &src.surface, 0, 0, 2, 2, SRCCOPY, {}));
    EXPECT_EQ(dst.at(2, 2), 5u);
    // A source width of zero still returns true. Nothing is checked about the pixels.
    EXPECT_TRUE(stretch_blt(dst.surface, 0, 0, 3, 3, &src.surface, 0, 0, 0, 2, SRCCOPY, {}));
    // A destination spanning all of int with the source origin at INT_MAX still returns true.
    EXPECT_TRUE(bit_blt(dst.surface, {-2147483647 - 1, 0, 2147483647, 3}, &src.surface, {2147483647, 0}, SRCCOPY, {}));
    EXPECT_FALSE(stretch_blt(dst.surface, 0, 0, 3, 3, nullptr, 0, 0, 2, 2, SRCCOPY, {}));
}

}  // namespace
}  // namespace ce::gfx
