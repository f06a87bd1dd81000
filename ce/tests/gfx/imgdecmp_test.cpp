/*
 * Checks decompress_image_indirect, which decodes PNG or BMP bytes pulled through a callback into
 * an HBITMAP. Source hands out its bytes in pieces and records the largest request. decode fills a
 * DecompressImageInfo, runs the call and reads back the BITMAP and, for 32-bit results, the first
 * row. The tests run inside the device fixture's run, where the GDI calls are available.
 */
#include "ce/imgdecmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "skinwriter/picture_samples.h"
#include "testing/device_fixture.h"

namespace ce {
namespace {

using gfx::samples::Bytes;

// Serves the bytes through the callback, recording the largest request.
struct Source {
    Bytes bytes;
    std::size_t at = 0;
    DWORD largest = 0;
    // param carries the Source. Each call copies the smaller of max and what is left and advances
    // at. Once the bytes are used up it returns 0.
    static DWORD get(char* buffer, DWORD max, LPARAM param) {
        auto* self = reinterpret_cast<Source*>(param);
        self->largest = std::max(self->largest, max);
        const std::size_t n = std::min<std::size_t>(max, self->bytes.size() - self->at);
        std::memcpy(buffer, self->bytes.data() + self->at, n);
        self->at += n;
        return DWORD(n);
    }
};

struct Decoded {
    HRESULT result = S_OK;
    HBITMAP bitmap = 0;
    BITMAP info;
    std::vector<std::uint32_t> first_row;  // 32-bit pixels, 0x00RRGGBB
    DWORD largest_request = 0;
};

Decoded decode(const Bytes& bytes, int depth, int scale = 100, int max_width = 0, HDC dc = 0) {
    Decoded out;
    Source source{bytes};
    DecompressImageInfo info;
    // A buffer limit of 7 forces many callbacks, and the test checks that no request ever asked
    // for more.
    info.dwBufferMax = 7;
    info.phBM = &out.bitmap;
    info.iBitDepth = depth;
    info.hdc = dc;
    info.lParam = reinterpret_cast<LPARAM>(&source);
    info.iScale = scale;
    info.iMaxWidth = max_width;
    info.pfnGetData = &Source::get;
    out.result = decompress_image_indirect(&info);
    out.largest_request = source.largest;
    if (out.bitmap) {
        get_object(out.bitmap, sizeof out.info, &out.info);
        // Only 32-bit results are read, with the top byte masked off to leave 0x00RRGGBB.
        if (out.info.bmBitsPixel == 32)
            for (int x = 0; x < out.info.bmWidth; ++x)
                out.first_row.push_back(static_cast<const std::uint32_t*>(out.info.bmBits)[x] & 0xFFFFFF);
    }
    return out;
}

gfx::Image two_by_one() {
    gfx::Image image(2, 1);
    image.at(0, 0) = gfx::make_pixel(255, 0, 0);
    image.at(1, 0) = gfx::make_pixel(0, 0, 255);
    return image;
}

using ImageDecompression = kltest::DeviceTest;

TEST_F(ImageDecompression, DecodesByContentAtTheAskedDepth) {
    run([] {
        // The same two pixels encoded as PNG and as BMP must give the same bitmap, so the format
        // is found from the bytes.
        for (const Bytes& bytes : {gfx::samples::png_of(two_by_one()), gfx::samples::bmp_of(two_by_one())}) {
            const Decoded d = decode(bytes, 32);
            ASSERT_EQ(d.result, S_OK);
            EXPECT_LE(d.largest_request, 7u);
            EXPECT_EQ(d.info.bmWidth, 2);
            EXPECT_EQ(d.first_row, (std::vector<std::uint32_t>{0xFF0000, 0x0000FF}));
            delete_object(d.bitmap);
        }
        const HDC screen = get_window_dc(0);
        const Decoded screen_depth = decode(gfx::samples::png_of(two_by_one()), 0, 100, 0, screen);
        ASSERT_EQ(screen_depth.result, S_OK);
        EXPECT_EQ(screen_depth.info.bmBitsPixel, get_device_caps(screen, BITSPIXEL));
        release_dc(0, screen);
        EXPECT_EQ(decode(gfx::samples::png_of(two_by_one()), 24).info.bmBitsPixel, 24);
    });
}

TEST_F(ImageDecompression, RefusesWithoutABitmap) {
    run([] {
        const Bytes png = gfx::samples::png_of(two_by_one());
        struct Case {
            const char* what;
            Decoded d;
        };
        // Each case runs decode once. Scale 50 is refused, a maximum width of 1 is less than the
        // picture's 2, and depth 3 is refused. Every case must give E_FAIL and no bitmap.
        const Case cases[] = {
            {"bytes of no picture", decode(Bytes(64, 0x42), 32)},
            {"truncated picture", decode(Bytes(png.begin(), png.begin() + 20), 32)},
            {"scale other than 100", decode(png, 32, 50)},
            {"wider than allowed", decode(png, 32, 100, 1)},
            {"depth no bitmap has", decode(png, 3)},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(c.d.result, E_FAIL) << c.what;
            EXPECT_EQ(c.d.bitmap, 0u) << c.what;
        }
    });
}

}  // namespace
}  // namespace ce
