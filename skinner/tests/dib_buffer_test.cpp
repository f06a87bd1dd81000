/*
 * Checks that a DibBuffer holds a 32-bit pixel per position, with alpha in the top byte, then red,
 * green and blue. The buffer is filled either by composing a skin Picture or by copying a region
 * of a canvas, and it can be blitted or blended back. With the padding flag, the width and height
 * grow past the asked size, and everything outside the picture is left as zero. A buffer that
 * cannot be made is empty, and every operation on it does nothing.
 */
#include "skinner/dib_buffer.h"

#include <gtest/gtest.h>

#include "picture_files.h"
#include "picture_test_support.h"
#include "skinner/picture.h"
#include "testing/device_fixture.h"

namespace {

using skinner::DibBuffer;
using skinner::Picture;
using skinner::Point;
using DibBuffers = kltest::DeviceTest;

// Descriptions are resolved against a skin path at scale 1.0, so their image paths point into the
// skin that write_picture_skin lays down.
Picture picture(std::u16string_view description) {
    Picture p;
    p.set_from_description(description, u"\\skins\\s.skin", 1.0);
    return p;
}

TEST_F(DibBuffers, PicturesComposeWithTheirTransparencyAsAlpha) {
    run([] {
        skintest::write_picture_skin();
        // A 1-bit mask: opaque where white, transparent (and black) in the corners, the
        // one-pixel centre included.
        const DibBuffer frame(picture(u"0 0 8 8 9 9 16 16 s img/frame"), {30, 50}, true);
        // The padding flag enlarges the asked 30 × 50 to 32 × 64.
        ASSERT_EQ(frame.width(), 32);
        ASSERT_EQ(frame.height(), 64);
        EXPECT_EQ(frame.row(0)[0], 0u);
        EXPECT_EQ(frame.row(49)[29], 0u);
        EXPECT_EQ(frame.row(5)[5], 0xFFFFFFFFu);
        // The top byte FF is alpha, followed by red, green and blue: this pixel is opaque blue.
        EXPECT_EQ(frame.row(25)[15], 0xFF0000FFu);
        std::uint32_t padding = 0;
        // Columns 30–31 of the first 50 rows and all of rows 50–63 lie outside the picture, so
        // ORing them must stay 0.
        for (int y = 0; y < 64; ++y)
            for (int x = y < 50 ? 30 : 0; x < 32; ++x) padding |= frame.row(y)[x];
        EXPECT_EQ(padding, 0u);

        // Without the flag, the width stays at the asked 20.
        const DibBuffer hole(picture(u"0 0 8 8 9 9 16 16 s img/hole"), {20, 20}, false);
        EXPECT_EQ(hole.width(), 20);
        EXPECT_EQ(hole.row(10)[10] >> 24, 0u);

        // An alpha map is the alpha as it stands; no transparency is opaque throughout.
        const DibBuffer glow(picture(u"0 0 0 0 16 16 16 16 s img/glow"), {16, 16}, false);
        // The glow's own alpha passes through: 0 at a corner, 0x80 partway in and 0xFF at the
        // centre, each over red.
        EXPECT_EQ(glow.row(0)[0] >> 24, 0u);
        EXPECT_EQ(glow.row(2)[7], 0x80FF0000u);
        EXPECT_EQ(glow.row(8)[8], 0xFFFF0000u);
        const DibBuffer plain(picture(u"0 0 0 0 4 4 4 4 t img/plain"), {7, 3}, false);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x) EXPECT_EQ(plain.row(y)[x], 0xFF00FF00u) << x << "," << y;
        // At the natural size (d - a): 3 x 3, padded to 4 x 4 with the flag.
        const DibBuffer natural(picture(u"1 1 1 1 4 4 4 4 t img/plain"), true);
        ASSERT_EQ(natural.width(), 4);
        ASSERT_EQ(natural.height(), 4);
        EXPECT_EQ(natural.row(2)[2], 0xFF00FF00u);
        EXPECT_EQ(natural.row(2)[3] | natural.row(3)[0], 0u);
        // The same picture without the flag keeps its natural width of 3.
        EXPECT_EQ(DibBuffer(picture(u"1 1 1 1 4 4 4 4 t img/plain"), false).width(), 3);

        // A picture that did not load leaves nothing but transparency.
        const DibBuffer missing(picture(u"0 0 0 0 4 4 4 4 s img/missing"), {3, 3}, true);
        EXPECT_EQ(missing.width(), 4);
        EXPECT_EQ(missing.row(3)[3] | missing.row(0)[0], 0u);
    });
}

TEST_F(DibBuffers, CanvasCopiesAreOpaqueAndGoBack) {
    run([] {
        skintest::Surface s(8, 8, ce::RGB(1, 2, 3));
        s.canvas().fill_rect({4, 4}, {4, 4}, skinner::Color{200, 100, 50});
        // The copy starts at 3,3 of the surface, so its pixel 1,1 is surface pixel 4,4, inside the
        // filled square. Its pixel 0,0 still has the background colour.
        DibBuffer copy(s.canvas(), {3, 3}, {3, 2});
        ASSERT_EQ(copy.width(), 3);
        // RGB(1,2,3) read back opaque gives 0xFF010203, and 200,100,50 gives 0xFFC86432.
        EXPECT_EQ(copy.row(0)[0], 0xFF010203u);
        EXPECT_EQ(copy.row(1)[1], 0xFFC86432u);
        copy.row(0)[0] = 0xFFFFFFFFu;
        copy.blit(s.canvas(), {0, 0});
        // The edited pixel goes back as white. Column 3 lies past the copy's width of 3 and keeps
        // the background.
        EXPECT_EQ(s.at(0, 0), ce::RGB(255, 255, 255));
        EXPECT_EQ(s.at(1, 1), ce::RGB(200, 100, 50));
        EXPECT_EQ(s.at(3, 0), ce::RGB(1, 2, 3));
    });
}

TEST_F(DibBuffers, ABufferThatCannotBeMadeIsEmptyAndDoesNothing) {
    run([] {
        skintest::write_picture_skin();
        skintest::Surface s(4, 4, ce::RGB(9, 9, 9));
        const Picture plain = picture(u"0 0 0 0 4 4 4 4 s img/plain");
        // A zero width, a negative height and a size whose pixel count overflows each leave both
        // kinds of buffer empty, with no bitmap.
        for (Point size : {Point{0, 4}, Point{4, -1}, Point{1 << 30, 1 << 30}}) {
            DibBuffer copy(s.canvas(), {0, 0}, size);
            DibBuffer composed(plain, size, false);
            for (const DibBuffer* b : {&copy, &composed}) {
                EXPECT_EQ(b->width(), 0);
                EXPECT_EQ(b->height(), 0);
                EXPECT_EQ(b->bitmap(), 0u);
            }
            // Composing into, blending from and blitting an empty buffer must leave the surface
            // unchanged at 9,9,9.
            composed.compose_transparent(plain, {4, 4});
            copy.blend(composed);
            copy.blit(s.canvas(), {0, 0});
            EXPECT_EQ(s.at(0, 0), ce::RGB(9, 9, 9));
        }
    });
}

}  // namespace
