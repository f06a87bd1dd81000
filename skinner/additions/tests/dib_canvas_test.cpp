/*
 * Checks DIB buffers, their canvas and draw_rotated by reading pixels back. The tests cover
 * filling a buffer and drawing into it through a canvas, turning a picture about a pivot inside a
 * bounding square, and refusing texture rectangles too large for the rotate routine. They also
 * cover staying within the clip and drawing nothing from a buffer that failed to allocate. Each
 * body runs on the device fixture, and most draw onto a surface preset to blue.
 */
#include "dib_canvas.h"

#include <gtest/gtest.h>

#include <numbers>

#include "picture_test_support.h"
#include "skinner/font.h"
#include "testing/device_fixture.h"

namespace {

using skinner::Color;
using skinner::DibBuffer;
using skinner::Point;
using skinner::additions::DibCanvas;
using skinner::additions::draw_rotated;
using DibDrawing = kltest::DeviceTest;

constexpr ce::COLORREF kBlue = ce::RGB(0, 0, 255);

// A buffer of the given size filled with opaque red, used as the source picture.
struct RedPicture : DibBuffer {
    explicit RedPicture(Point size) : DibBuffer(size) { fill(Color{255, 0, 0, 255}); }
};

TEST_F(DibDrawing, FillAndTheCanvasLandInThePixels) {
    run([] {
        DibBuffer b({20, 12});
        b.fill(Color{255, 0, 0, 255});
        // Pixels read back as 0xAARRGGBB: opaque red is 0xFFFF0000, and Color{1, 2, 3, 4} packs to
        // 0x04010203.
        EXPECT_EQ(b.row(0)[0], 0xFFFF0000u);
        EXPECT_EQ(b.row(11)[19], 0xFFFF0000u);
        b.fill(Color{1, 2, 3, 4});
        EXPECT_EQ(b.row(5)[5], 0x04010203u);

        b.fill(Color{255, 255, 255, 255});
        {
            // The checks come after this scope, so they see the buffer once the canvas is gone.
            DibCanvas canvas(b);
            canvas.canvas().fill_rect({2, 2}, {3, 3}, Color{0, 0, 255});
            skinner::draw_text(skinner::Font(u"12 0 0 0 Tahoma", 1.0), canvas.canvas(), Color{0, 0, 0}, u"W", {8, 0},
                               {12, 12}, skinner::HAlign::LEFT, skinner::VAlign::TOP);
        }
        // (3, 3) lies in the 3 x 3 square at (2, 2), and (1, 1) lies outside it and stays white;
        // alpha is masked off, so only colour is compared.
        EXPECT_EQ(b.row(3)[3] & 0xFFFFFFu, 0x0000FFu);
        EXPECT_EQ(b.row(1)[1] & 0xFFFFFFu, 0xFFFFFFu);
        // Glyph pixels depend on the font, so ink is counted instead of matched: more than four
        // non-white pixels right of x 8 shows that the W was drawn.
        int inked = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 8; x < 20; ++x) inked += (b.row(y)[x] & 0xFFFFFFu) != 0xFFFFFFu;
        EXPECT_GT(inked, 4);
        // The buffer outlives the canvas and keeps its bitmap.
        EXPECT_NE(b.bitmap(), 0u);
    });
}

TEST_F(DibDrawing, RotatedPicturesWorkInASquareAroundThePivot) {
    run([] {
        // A 40 x 20 picture whose pivot lies 30 pixels left of it: turned by 0 it would
        // reach 70 to the right of the pivot, but the square reaches 60 (3/2 of 40).
        const RedPicture picture({40, 20});
        skintest::Surface s(200, 100, kBlue);
        draw_rotated(s.canvas(), {0, 0}, {200, 100}, {50, 50}, picture, {0, 0}, {40, 20}, {-30, 10}, 0.0, false, true);
        // Red runs from x 80 (the pivot at 50 plus 30) to 110, where the square stops it. Row 39
        // lies above the picture's top at 40 (pivot y 50 minus 10).
        EXPECT_EQ(s.at(79, 45), kBlue);
        EXPECT_EQ(s.at(81, 45), ce::RGB(255, 0, 0));
        EXPECT_EQ(s.at(109, 45), ce::RGB(255, 0, 0));
        EXPECT_EQ(s.at(111, 45), kBlue);
        EXPECT_EQ(s.at(81, 39), kBlue);

        // A quarter turn about the picture's centre: 20 wide and 40 high.
        skintest::Surface q(100, 100, kBlue);
        draw_rotated(q.canvas(), {0, 0}, {100, 100}, {50, 50}, picture, {0, 0}, {40, 20}, {20, 10},
                     std::numbers::pi / 2, false, true);
        // Turned about its centre at the pivot, the picture spans y 30 to 70 and x 40 to 60: red
        // at (50, 32) and (58, 50), blue just past at y 28 and x 62.
        EXPECT_EQ(q.at(50, 32), ce::RGB(255, 0, 0));
        EXPECT_EQ(q.at(50, 28), kBlue);
        EXPECT_EQ(q.at(58, 50), ce::RGB(255, 0, 0));
        EXPECT_EQ(q.at(62, 50), kBlue);
    });
}

TEST_F(DibDrawing, ASourceRectangleBeyondTheTextureRangeDrawsNothing) {
    run([] {
        // The square about a billion-pixel source reaches past 32 bits; the rotate
        // routine takes texture corners up to 32767 only, so nothing is drawn.
        const RedPicture picture({40, 20});
        skintest::Surface s(100, 100, kBlue);
        // Widths from just past 32767 up to the largest int each leave the surface untouched.
        for (int width : {32768, 1000000000, 2147483647})
            draw_rotated(s.canvas(), {0, 0}, {100, 100}, {50, 50}, picture, {0, 0}, {width, 20}, {20, 10}, 0.0, true,
                         true);
        for (int x : {0, 31, 50, 99}) EXPECT_EQ(s.at(x, 45), kBlue) << x;
    });
}

TEST_F(DibDrawing, NothingOutsideTheClipChanges) {
    run([] {
        const RedPicture picture({40, 20});
        skintest::Surface s(100, 100, kBlue);
        s.canvas().fill_rect({0, 0}, {10, 10}, Color{1, 2, 3});
        const auto snapshot = [&] {
            std::vector<ce::COLORREF> all;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x) all.push_back(s.at(x, y));
            return all;
        };
        const auto before = snapshot();
        // The square (20 to 140 each way) misses the clip rectangle.
        draw_rotated(s.canvas(), {0, 0}, {15, 15}, {80, 80}, picture, {0, 0}, {40, 20}, {20, 10}, 0.5, false, true);
        EXPECT_TRUE(snapshot() == before);
        // Clipped: only the clip rectangle's part of the picture shows.
        draw_rotated(s.canvas(), {0, 0}, {50, 50}, {50, 50}, picture, {0, 0}, {40, 20}, {20, 10}, 0.0, false, true);
        // The 50 x 50 clip at the origin keeps only the part left of and above 50.
        EXPECT_EQ(s.at(45, 45), ce::RGB(255, 0, 0));
        EXPECT_EQ(s.at(55, 45), kBlue);
        EXPECT_EQ(s.at(45, 55), kBlue);
    });
}

TEST_F(DibDrawing, ABufferThatCouldNotBeMadeTakesNothing) {
    run([] {
        // 2^30 by 2^30 pixels cannot be allocated, and the buffer then reports width 0; filling it
        // and drawing into it through a canvas must still return normally.
        DibBuffer failed({1 << 30, 1 << 30});
        ASSERT_EQ(failed.width(), 0);
        failed.fill(Color{255, 0, 0, 255});
        {
            DibCanvas canvas(failed);
            canvas.canvas().fill_rect({0, 0}, {4, 4}, Color{0, 0, 255});
        }
        skintest::Surface s(60, 60, kBlue);
        // Drawing from the failed buffer, and from a real picture with a source rect 2^29 wide,
        // must change no pixel of the surface, which the sampled grid checks.
        draw_rotated(s.canvas(), {0, 0}, {60, 60}, {30, 30}, failed, {0, 0}, {10, 10}, {5, 5}, 0.0, false, false);
        draw_rotated(s.canvas(), {0, 0}, {60, 60}, {30, 30}, RedPicture({10, 10}), {0, 0}, {1 << 29, 10}, {5, 5}, 0.0,
                     false, false);
        for (int y = 0; y < 60; y += 3)
            for (int x = 0; x < 60; x += 3) EXPECT_EQ(s.at(x, y), kBlue);
    });
}

}  // namespace
