/*
 * Tests skinner::read_plain_bmp on BMP bytes built by the sample writers. A well-formed file must
 * yield a bitmap whose pixels read back as its header describes, and each damaged or unsupported
 * header, or too-short file, must yield 0. read wraps the bytes in a MemoryStream and passes a
 * file name alongside.
 */
#include "plain_bmp.h"

#include <gtest/gtest.h>

#include "skinwriter/picture_samples.h"
#include "testing/device_fixture.h"
#include "utility/octet_stream.h"

namespace {

namespace samples = ce::gfx::samples;
using PlainBmp = kltest::DeviceTest;

ce::HBITMAP read(const samples::Bytes& bytes) {
    liba::MemoryStream stream(bytes);
    return skinner::read_plain_bmp(stream, u"t.bmp");
}

TEST_F(PlainBmp, ReadsWhatTheHeaderSaysAndRefusesTheRest) {
    run([] {
        // Top-down, 8 bits, a colour table of two entries and a gap before the pixels.
        samples::Bytes good = samples::bmp_file({.width = 3,
                                                 .height = -2,
                                                 .bpp = 8,
                                                 .clr_used = 2,
                                                 .palette = {0xFF0000, 0x0000FF},
                                                 .off_bits = 14 + 40 + 8 + 6},
                                                samples::Bytes(6, 0));
        // off_bits is 14 (file header) + 40 (info header) + 8 (two palette entries of 4 bytes) +
        // 6. The six 0xAA bytes fill that gap, so the reader must seek to off_bits rather than
        // read straight after the table.
        good.insert(good.begin() + 14 + 40 + 8, 6, 0xAA);
        // The height is negative, so the first row is y 0: indexes 0,1,0 give red, blue, red, and
        // the next row's 1,1,0 gives blue at (0,1).
        const samples::Bytes rows = samples::bmp_rows({0, 1, 0, 1, 1, 0}, 3, 8, true);
        std::copy(rows.begin(), rows.end(), good.begin() + 14 + 40 + 8 + 6);
        good.resize(14 + 40 + 8 + 6 + rows.size());
        const ce::HBITMAP bitmap = read(good);
        ASSERT_NE(bitmap, 0u);
        const ce::HDC dc = ce::create_compatible_dc(0);
        ce::select_object(dc, bitmap);
        EXPECT_EQ(ce::get_pixel(dc, 0, 0), ce::RGB(255, 0, 0));
        EXPECT_EQ(ce::get_pixel(dc, 1, 0), ce::RGB(0, 0, 255));
        EXPECT_EQ(ce::get_pixel(dc, 0, 1), ce::RGB(0, 0, 255));
        ce::delete_dc(dc);
        ce::delete_object(bitmap);

        const samples::Bytes pixels = samples::bmp_rows({1, 2, 3, 4}, 2, 24);
        const samples::BmpFields ok{.width = 2, .height = 2, .bpp = 24};
        const ce::HBITMAP plain = read(samples::bmp_file(ok, pixels));
        EXPECT_NE(plain, 0u);
        ce::delete_object(plain);
        struct Bad {
            const char* why;
            samples::BmpFields fields;
        } bad[] = {
            {"no width", {.width = 0, .height = 2, .bpp = 24}},
            {"negative width", {.width = -2, .height = 2, .bpp = 24}},
            {"no height", {.width = 2, .height = 0, .bpp = 24}},
            {"odd depth", {.width = 2, .height = 2, .bpp = 12}},
            {"run-length", {.width = 2, .height = 2, .bpp = 24, .compression = 1}},
            {"core header", {.info_size = 12, .width = 2, .height = 2, .bpp = 24}},
            {"table too long", {.width = 2, .height = 2, .bpp = 1, .clr_used = 3, .palette = {0, 0, 0}}},
            {"huge", {.width = 2, .height = -2000000000, .bpp = 24}},
            {"pixels elsewhere", {.width = 2, .height = 2, .bpp = 24, .off_bits = 4000}},
        };
        // Every refused file carries the same 2 x 2 24-bit pixels, so each differs from the
        // accepted one only in the field its label names.
        for (const Bad& b : bad) EXPECT_EQ(read(samples::bmp_file(b.fields, pixels)), 0u) << b.why;
        samples::Bytes shorter = samples::bmp_file(ok, pixels);
        // One byte fewer than the rows need is refused, and so are 20 zero bytes.
        shorter.pop_back();
        EXPECT_EQ(read(shorter), 0u);
        EXPECT_EQ(read(samples::Bytes(20, 0)), 0u);
    });
}

}  // namespace
