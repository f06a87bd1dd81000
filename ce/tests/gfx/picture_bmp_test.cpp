/*
 * Builds small BMP files with the sample helpers and checks what read_bmp makes of them.
 * Table-driven tests cover every bit depth and header layout, run-length data, files broken in one
 * field at a time, files with slips the reader tolerates, and caller size limits. Expected pixels
 * are 0xAARRGGBB values listed top row first, the same order in which the values are fed in, so
 * bottom-up files must come back flipped. Every refused file must also come back with no pixels at
 * all.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "gfx/picture/bmp_reader.h"
#include "skinwriter/picture_samples.h"

namespace ce::gfx {
namespace {

using samples::bmp_file;
using samples::bmp_rows;
using samples::BmpFields;
using samples::Bytes;
using samples::put_u16;
using samples::put_u32;
using ::testing::HasSubstr;

// Sets the top alpha byte so a 0xRRGGBB colour becomes fully opaque; for example 0x00FF00 becomes
// 0xFF00FF00.
Pixel rgb(std::uint32_t c) { return 0xFF000000 | c; }

// Looks up each index in the palette to give the pixel the reader should produce. An index at or
// past the palette's end becomes opaque black, which matches the reader's handling of indexes
// beyond a short colour table in the tolerance test below.
std::vector<Pixel> through(const std::vector<std::uint32_t>& palette, const std::vector<std::uint32_t>& indexes) {
    std::vector<Pixel> out;
    for (std::uint32_t i : indexes) out.push_back(i < palette.size() ? rgb(palette[i]) : rgb(0));
    return out;
}

// One decoding case. The loop derives the height and negates it when top_down is set, since BMP
// marks top-down row order with a negative height.
struct DepthCase {
    const char* name;
    BmpFields fields;                   // width, bpp, compression, masks, palette; height from `values`
    std::vector<std::uint32_t> values;  // top row first
    std::vector<Pixel> expected;
    bool top_down = false;
};

TEST(BmpReader, DecodesEveryDepthAndLayout) {
    const std::vector<std::uint32_t> two = {0xFF0000, 0x0000FF};
    const std::vector<std::uint32_t> four = {0x000000, 0x404040, 0x00FF00, 0xFFFFFF};
    std::vector<std::uint32_t> sixteen;
    // Sixteen distinct colours, so each 4-bit index maps to a different pixel.
    for (std::uint32_t i = 0; i < 16; ++i) sixteen.push_back(i * 0x110F01);
    const std::vector<std::uint32_t> three = {0x102030, 0x405060, 0x708090};
    // Eighteen values make two rows of 9, so each 1-bit row spills one pixel into a second byte.
    // The other lists give two rows of 5 or 3, so those rows end part-way through a byte or need
    // padding.
    const std::vector<std::uint32_t> bits1 = {0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 1, 1, 0, 0};
    const std::vector<std::uint32_t> bits2 = {0, 1, 2, 3, 3, 2, 1, 0, 1, 2};
    const std::vector<std::uint32_t> bits4 = {15, 0, 7, 8, 1, 2, 3, 4, 5, 14};
    const std::vector<std::uint32_t> bits8 = {2, 1, 0, 0, 1, 2};
    // The 16-bit expectations match widening each channel by repeating its top bits. In 5-5-5,
    // 0x4210 holds 16 in every channel, and 16<<3 | 16>>2 = 0x84. In 5-6-5, 0x8410 has a 6-bit
    // green of 32, which becomes 0x82, giving 0x848284. In 4-4-4-4 each nibble is doubled, so
    // 0x80F0 gives alpha 0x88 and green 0xFF. Without masks the top byte of a 32-bit pixel is
    // dropped and alpha is forced opaque. With a 124-byte header and an alpha mask, alpha is kept
    // even when it is 0. In 10-10-10, 0x00080200 carries 512 of 1023 in green and blue, which land
    // on 0x80.
    const DepthCase cases[] = {
        {"1 bpp, 9 wide", {.width = 9, .bpp = 1, .palette = two}, bits1, through(two, bits1)},
        {"2 bpp", {.width = 5, .bpp = 2, .palette = four}, bits2, through(four, bits2)},
        {"4 bpp, odd width", {.width = 5, .bpp = 4, .palette = sixteen}, bits4, through(sixteen, bits4)},
        {"8 bpp, short table", {.width = 3, .bpp = 8, .clr_used = 3, .palette = three}, bits8, through(three, bits8)},
        {"8 bpp, top-down",
         {.width = 3, .bpp = 8, .clr_used = 3, .palette = three},
         bits8,
         through(three, bits8),
         true},
        {"8 bpp, core header", {.info_size = 12, .width = 3, .bpp = 8, .palette = three}, bits8, through(three, bits8)},
        {"16 bpp, 5-5-5",
         {.width = 3, .bpp = 16},
         {0x7C00, 0x03E0, 0x001F, 0x4210, 0x0000, 0x7FFF},
         {rgb(0xFF0000), rgb(0x00FF00), rgb(0x0000FF), rgb(0x848484), rgb(0), rgb(0xFFFFFF)}},
        {"16 bpp, 5-6-5 masks",
         {.width = 3, .bpp = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}},
         {0xF800, 0x07E0, 0x001F, 0x8410, 0x0000, 0xFFFF},
         {rgb(0xFF0000), rgb(0x00FF00), rgb(0x0000FF), rgb(0x848284), rgb(0), rgb(0xFFFFFF)}},
        {"16 bpp, 4-4-4-4 with alpha",
         {.width = 2, .bpp = 16, .compression = 6, .masks = {0x0F00, 0x00F0, 0x000F, 0xF000}},
         {0xFF00, 0x80F0},
         {0xFFFF0000, 0x8800FF00}},
        {"24 bpp",
         {.width = 3, .bpp = 24},
         {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x000001},
         {rgb(0x112233), rgb(0x445566), rgb(0x778899), rgb(0xAABBCC), rgb(0xDDEEFF), rgb(1)}},
        {"32 bpp, reserved byte is not alpha",
         {.width = 2, .bpp = 32},
         {0x7F112233, 0x00445566},
         {rgb(0x112233), rgb(0x445566)}},
        {"32 bpp, large header with alpha mask",
         {.info_size = 124, .width = 2, .bpp = 32, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
         {0x80112233, 0x00445566},
         {0x80112233, 0x00445566}},
        {"32 bpp, 10-10-10 masks",
         {.width = 2, .bpp = 32, .compression = 3, .masks = {0x3FF00000, 0x000FFC00, 0x000003FF}},
         {0x3FF00000, 0x00080200},
         {rgb(0xFF0000), rgb(0x008080)}},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        BmpFields f = c.fields;
        // Each values list is a whole number of rows, so this integer division is exact.
        const int height = int(c.values.size()) / f.width;
        f.height = c.top_down ? -height : height;
        const PictureResult r = read_bmp(bmp_file(f, bmp_rows(c.values, f.width, f.bpp, c.top_down)));
        // ASSERT rather than EXPECT, because a failed read leaves no pixels to compare.
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.format, PictureFormat::bmp);
        EXPECT_EQ(r.image.width, f.width);
        EXPECT_EQ(r.image.height, height);
        EXPECT_EQ(r.image.pixels, c.expected);
    }
}

// A 4 x 3 RLE8 picture: runs, a run past the row's end, a stored run with its pad
// byte, a move, and pixels the data never sets (colour 0).
Bytes rle8_file() {
    // Entry 0 is 0x000005, not black, so pixels the data never sets can be told apart from index 0
    // being missing.
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < 10; ++i) palette.push_back(0x101010 * i + 0x000005);
    // A zero first byte is an escape code: 0 ends the row, 1 ends the picture, 2 is followed by a
    // right and an up move, and 3 or more gives that many stored indexes padded to an even byte
    // count. Any other first byte is a repeat count for the index that follows it, so 5, 2 after
    // three pixels fills only the one remaining slot.
    const Bytes data = {3, 1, 5, 2, 0, 0,              // bottom row: 1 1 1 2, then 2s dropped
                        0, 3, 5, 6, 7, 0, 1, 8, 0, 0,  // 5 6 7 8
                        0, 2, 2, 0, 2, 9, 0, 1};       // skip 2, 9 9, end
    return bmp_file({.width = 4, .height = 3, .bpp = 8, .compression = 1, .palette = palette}, data);
}

TEST(BmpReader, DecodesRunLengthData) {
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < 10; ++i) palette.push_back(0x101010 * i + 0x000005);
    const PictureResult r8 = read_bmp(rle8_file());
    ASSERT_TRUE(r8.ok()) << r8.error;
    // Top row first: the two pixels skipped by the move come out as palette entry 0, and the
    // bottom row 1 1 1 2 comes last.
    EXPECT_EQ(r8.image.pixels, through(palette, {0, 0, 9, 9, 5, 6, 7, 8, 1, 1, 1, 2}));

    const std::vector<std::uint32_t> sixteen = {0,        0x111111, 0x222222, 0x333333,
                                                0x444444, 0x555555, 0x666666, 0x777777};
    // In RLE4 a run alternates the two nibbles of its byte, so 5, 0x12 gives 1 2 1 2 1. The stored
    // run of three nibbles fills exactly two bytes, so no pad byte follows it.
    const Bytes data4 = {5, 0x12, 0,    0,                     // bottom row: 1 2 1 2 1
                         0, 3,    0x34, 0x50, 2, 0x77, 0, 1};  // 3 4 5 7 7
    const PictureResult r4 = read_bmp(
        bmp_file({.width = 5, .height = 2, .bpp = 4, .compression = 2, .palette = sixteen}, data4));
    ASSERT_TRUE(r4.ok()) << r4.error;
    EXPECT_EQ(r4.image.pixels, through(sixteen, {3, 4, 5, 7, 7, 1, 2, 1, 2, 1}));

    Bytes cut = rle8_file();
    // Dropping the last two bytes removes the 0, 1 end-of-picture code. The pixels are otherwise
    // complete, but the reader must still report the file as truncated.
    cut.resize(cut.size() - 2);
    EXPECT_THAT(read_bmp(cut).error, HasSubstr("truncated"));
}

// A valid 4 x 4, 8-bit file with a 4-colour table; the cases below break one thing.
Bytes base_file(BmpFields f = {}) {
    // These fields are forced whatever the caller passes, so a caller can vary only other fields
    // such as off_bits. The layout the edits below rely on is a 14-byte file header, a 40-byte
    // information header and a 16-byte table. Pixels therefore start at byte 70, and 16 bytes of
    // index 1 (green) end the file at byte 86.
    f.width = 4, f.height = 4, f.bpp = 8, f.clr_used = 4;
    f.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    return bmp_file(f, bmp_rows(std::vector<std::uint32_t>(16, 1), 4, 8));
}

struct Hostile {
    const char* name;
    Bytes file;
    const char* error;
};

template <typename Edit>
Bytes edited(Bytes b, Edit edit) {
    edit(b);
    return b;
}

TEST(BmpReader, RefusesHostileFilesWithAReason) {
    const Bytes base = base_file();
    const std::size_t size = base.size();
    // The edits write standard BMP header fields at fixed offsets: 10 the pixel offset, 14 the
    // information header size, 18 width, 22 height, 28 bit count, 30 compression and 46 colours
    // used. An INT_MIN height cannot be negated for a top-down flip. A width and height of
    // 0x7FFFFFFF exceed the size limit. Compression 4 is embedded JPEG. In the "into the headers"
    // case the extra byte keeps the bytes after the table from matching the picture exactly,
    // unlike the accepted offset of 14 in the next test. Cutting 5 bytes removes the last 4-byte
    // row and one more byte.
    const Hostile cases[] = {
        {"file header cut", Bytes(base.begin(), base.begin() + 10), "truncated file header"},
        {"no signature", edited(base, [](Bytes& b) { b[0] = 'X'; }), "not a BMP"},
        {"unknown header size", edited(base, [](Bytes& b) { put_u32(b, 14, 20); }), "header size"},
        {"information header cut", Bytes(base.begin(), base.begin() + 30), "truncated information"},
        {"zero width", edited(base, [](Bytes& b) { put_u32(b, 18, 0); }), "empty"},
        {"negative width", edited(base, [](Bytes& b) { put_u32(b, 18, std::uint32_t(-4)); }), "empty"},
        {"zero height", edited(base, [](Bytes& b) { put_u32(b, 22, 0); }), "empty"},
        {"smallest height", edited(base, [](Bytes& b) { put_u32(b, 22, std::uint32_t(INT_MIN)); }), "height"},
        {"huge size", edited(base, [](Bytes& b) { put_u32(b, 18, 0x7FFFFFFF), put_u32(b, 22, 0x7FFFFFFF); }),
         "size limit"},
        {"3 bits", edited(base, [](Bytes& b) { put_u16(b, 28, 3); }), "bit count"},
        {"0 bits", edited(base, [](Bytes& b) { put_u16(b, 28, 0); }), "bit count"},
        {"64 bits", edited(base, [](Bytes& b) { put_u16(b, 28, 64); }), "bit count"},
        {"embedded JPEG", edited(base, [](Bytes& b) { put_u32(b, 30, 4); }), "compression"},
        {"RLE8 at 24 bits", edited(base, [](Bytes& b) { put_u16(b, 28, 24), put_u32(b, 30, 1); }), "bit count"},
        {"RLE top-down", edited(base, [](Bytes& b) { put_u32(b, 30, 1), put_u32(b, 22, std::uint32_t(-4)); }),
         "bottom-up"},
        {"masks at 8 bits", edited(base, [](Bytes& b) { put_u32(b, 30, 3); }), "16 or 32"},
        {"masks cut", bmp_file({.width = 1, .bpp = 16, .compression = 3}, {}), "truncated colour masks"},
        {"mask with a hole", bmp_file({.width = 1, .bpp = 16, .compression = 3, .masks = {0xF00F, 0x0F0, 0}}, Bytes(4)),
         "one run"},
        {"mask wider than the pixel",
         bmp_file({.width = 1, .bpp = 16, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}}, Bytes(4)), "wider"},
        {"huge colour table, no offset", edited(base, [](Bytes& b) { put_u32(b, 46, 0x40000000), put_u32(b, 10, 0); }),
         "past the end"},
        {"offset past the end", edited(base, [](Bytes& b) { put_u32(b, 10, 0xFFFFFF00); }), "past the end"},
        {"offset into the headers", edited(base, [](Bytes& b) { put_u32(b, 10, 20), b.push_back(0); }),
         "into the headers"},
        {"pixels cut", Bytes(base.begin(), base.begin() + std::ptrdiff_t(size - 5)), "truncated"},
        {"pixels missing", Bytes(base.begin(), base.end() - 16), "truncated"},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureResult r = read_bmp(c.file);
        EXPECT_FALSE(r.ok());
        EXPECT_THAT(r.error, HasSubstr(c.error));
        // A refusal must leave the image empty, never partly decoded.
        EXPECT_EQ(r.image.pixels.size(), 0u);
    }
}

TEST(BmpReader, ReadsWhatWritersGetSlightlyWrong) {
    const Pixel green = rgb(0x00FF00), black = rgb(0);
    const Bytes base = base_file();
    // The top row is stored last, so its first pixel shows where the pixels were taken
    // from and that the file was read to its end.
    struct Case {
        const char* name;
        Bytes file;
        Pixel top_left;
    } cases[] = {
        {"offset 0 means after the table", edited(base, [](Bytes& b) { put_u32(b, 10, 0); }), green},
        {"offset into the headers, exact picture after the table", edited(base, [](Bytes& b) { put_u32(b, 10, 14); }),
         green},
        {"offset inside the colour table: the table ends there, index 1 is past it",
         edited(base, [](Bytes& b) { put_u32(b, 10, 54 + 4); }), black},
        {"index past the colour table", edited(base, [](Bytes& b) { put_u32(b, 46, 1); }), black},
        {"gap before the pixels",
         [] {
             // Pixels start 8 bytes past the table. The 0xEE bytes inserted there are indexes
             // beyond the 4-entry table, so reading them instead of honouring off_bits would give
             // black rather than green.
             Bytes b = base_file({.off_bits = 54 + 16 + 8});
             b.insert(b.begin() + 54 + 16, 8, 0xEE);
             return b;
         }(),
         green},
        {"last row without its padding",
         [] {
             // Three pixels at 8 bpp make a 4-byte row with one pad byte. Popping it leaves the
             // last stored row, which is the top one, without its pad.
             Bytes b = bmp_file({.width = 3, .height = 2, .bpp = 8, .palette = {0, 0x00FF00}},
                                bmp_rows({1, 1, 1, 1, 1, 1}, 3, 8));
             b.pop_back();
             return b;
         }(),
         green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureResult r = read_bmp(c.file);
        ASSERT_TRUE(r.ok()) << r.error;
        // at(0, 0) is the top-left pixel, which comes from the last bytes of a bottom-up file.
        EXPECT_EQ(r.image.at(0, 0), c.top_left);
    }
}

TEST(BmpReader, EnforcesTheCallersLimits) {
    const Bytes file = base_file();  // 4 x 4
    struct Case {
        PictureLimits limits;
        bool ok;
    } cases[] = {
        {{4, 4, 16}, true},
        {{3, 4, 16}, false},
        {{4, 3, 16}, false},
        {{4, 4, 15}, false},
    };
    // With no limits at all, a header claiming the largest picture is refused for its
    // missing bytes before any pixel memory is taken.
    Bytes huge = edited(file,
                        [](Bytes& b) { put_u32(b, 18, 0x7FFFFFFF), put_u32(b, 22, 0x7FFFFFFF), put_u16(b, 28, 32); });
    EXPECT_THAT(read_bmp(huge, {INT_MAX, INT_MAX, UINT64_MAX}).error, HasSubstr("truncated"));
    put_u32(huge, 10, 20);  // the "offset into the headers" size check
    EXPECT_THAT(read_bmp(huge, {INT_MAX, INT_MAX, UINT64_MAX}).error, HasSubstr("into the headers"));

    // The picture is 4 by 4, 16 pixels, so each refused case sets exactly one of width, height or
    // pixel count one below the picture.
    for (const Case& c : cases) {
        const PictureResult r = read_bmp(file, c.limits);
        EXPECT_EQ(r.ok(), c.ok) << c.limits.max_width << "x" << c.limits.max_height << " " << r.error;
        if (!c.ok) {
            EXPECT_THAT(r.error, HasSubstr("size limit"));
        }
    }
}

}  // namespace
}  // namespace ce::gfx
