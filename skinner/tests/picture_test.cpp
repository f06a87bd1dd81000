/*
 * Tests skinner::Picture inside an emulated device process. Each test writes the shared picture
 * archive to \skins\s.skin, builds pictures from description strings and checks four things: how
 * descriptions parse, how frames, tiles and alpha maps draw, where a picture counts as
 * transparent, and how loaded entries are found and shared. Drawing goes to a Surface filled with
 * a background colour and is read back pixel by pixel, so every expected colour follows from the
 * sample images in picture_files.h. The skin has to be written inside run() before any picture is
 * built from it.
 */
#include "skinner/picture.h"

#include <gtest/gtest.h>

#include "picture_files.h"
#include "picture_test_support.h"
#include "testing/device_fixture.h"

namespace {

using skinner::Picture;
using skinner::Point;
using skintest::Surface;
using Pictures = kltest::DeviceTest;

// Colours in the form Surface::at reads them back, matching the sample pictures' white, blue,
// green and red.
constexpr ce::COLORREF kWhite = ce::RGB(255, 255, 255), kBlue = ce::RGB(0, 0, 255), kGreen = ce::RGB(0, 255, 0),
                       kRed = ce::RGB(255, 0, 0);
constexpr char16_t kSkin[] = u"\\skins\\s.skin";

// A failed parse fails the test and prints the description, but the handle is still returned so
// the caller can go on checking it.
Picture picture(std::u16string_view description, double scale = 1.0) {
    Picture p;
    EXPECT_TRUE(p.set_from_description(description, kSkin, scale))
        << std::string(description.begin(), description.end());
    return p;
}

TEST_F(Pictures, DescriptionsGiveScaledFrames) {
    run([] {
        skintest::write_picture_skin();
        struct Case {
            std::u16string_view text;
            double scale;
            skinner::Frame frame;
        } cases[] = {
            {u"0 0 4 4 5 5 10 10 s img/plain", 2.0, {{0, 0}, {8, 8}, {9, 9}, {20, 20}, true}},  // one-pixel middle
            {u"0 0 4 4 6 5 10 10 tile img/plain", 1.5, {{0, 0}, {6, 6}, {9, 7}, {15, 15}, false}},
            {u"1 2 3 4 5 6 7 8\tS\t img/plain", 1.0, {{1, 2}, {3, 4}, {5, 6}, {7, 8}, true}},
            {u"0 0 0 0 0 0 0 0 x img/missing", 1.0, {{}, {}, {}, {}, false}},
        };
        // Each point is scaled and truncated: 5 x 1.5 = 7.5 gives 7. A one-pixel middle stays one
        // pixel at scale 2 (8 to 9, not 10). 's' and 'S' between tabs both stretch and 'tile' does
        // not. An unknown mode 'x' with a missing file still parses, with stretch false.
        for (const auto& c : cases) {
            const Picture p = picture(c.text, c.scale);
            EXPECT_EQ(p.frame().a, c.frame.a);
            EXPECT_EQ(p.frame().b, c.frame.b);
            EXPECT_EQ(p.frame().c, c.frame.c);
            EXPECT_EQ(p.frame().d, c.frame.d);
            EXPECT_EQ(p.frame().stretch, c.frame.stretch);
        }
        // Refused are an empty text, fewer than eight numbers, no file name, a name of only spaces
        // and a non-number. A refused handle has no entry.
        for (std::u16string_view bad : {u"", u"0 0 4 4 5 5 10", u"0 0 4 4 5 5 10 10 s", u"0 0 4 4 5 5 10 10 s   ",
                                        u"0 0 4 4 x 5 10 10 s img/plain"}) {
            Picture p;
            EXPECT_FALSE(p.set_from_description(bad, kSkin, 1.0));
            EXPECT_EQ(p.get_rep(), nullptr);
        }
        // Far-out points are kept within reach rather than overflowing when scaled.
        const Picture huge = picture(u"0 0 0 0 0 0 2147483647 -2147483648 s img/plain", 4.0);
        // Each coordinate is held within a million before scaling, so 2147483647 becomes 1000000,
        // and times 4 gives 4000000.
        EXPECT_EQ(huge.get_natural_size(), (Point{4000000, -4000000}));
        const Picture frame = picture(u"1 1 3 4 4 5 6 9 s img/plain");
        // The natural size is d - a = (6-1, 9-1). The minimum size is the two borders, (3-1)+(6-4)
        // = 4 and (4-1)+(9-5) = 7.
        EXPECT_EQ(frame.get_natural_size(), (Point{5, 8}));
        EXPECT_EQ(frame.get_min_size(), (Point{4, 7}));
    });
}

TEST_F(Pictures, MaskedFramesKeepTheBackgroundWhereTransparent) {
    run([] {
        skintest::write_picture_skin();
        Surface s(60, 40, kGreen);
        // The destination is x 10..49 and y 5..34. The right and bottom borders are 16-9 = 7 wide,
        // so the blue middle covers x 18..42 and y 13..27.
        picture(u"0 0 8 8 9 9 16 16 s img/frame").draw(s.canvas(), {10, 5}, {40, 30});
        EXPECT_EQ(s.at(9, 5), kGreen);   // outside
        EXPECT_EQ(s.at(10, 5), kGreen);  // corners are transparent
        EXPECT_EQ(s.at(11, 6), kGreen);
        EXPECT_EQ(s.at(48, 33), kGreen);
        EXPECT_EQ(s.at(12, 7), kWhite);
        EXPECT_EQ(s.at(10, 20), kWhite);  // edges stretched
        EXPECT_EQ(s.at(30, 5), kWhite);
        EXPECT_EQ(s.at(18, 13), kBlue);  // the one-pixel centre fills the middle
        EXPECT_EQ(s.at(42, 27), kBlue);
        EXPECT_EQ(s.at(43, 28), kWhite);

        // A transparent one-pixel centre draws nothing.
        Surface hole(40, 30, kGreen);
        picture(u"0 0 8 8 9 9 16 16 s img/hole").draw(hole.canvas(), {0, 0}, {40, 30});
        EXPECT_EQ(hole.at(20, 15), kGreen);
        EXPECT_EQ(hole.at(4, 15), kWhite);

        // Too small for the borders: they share the shortage; nothing of the middle.
        Surface small(20, 20, kGreen);
        picture(u"0 0 8 8 9 9 16 16 s img/frame").draw(small.canvas(), {0, 0}, {15, 15});
        // Columns 0..7 come from source 0..7, and columns 8..14 come from source 9..15. So 13 and
        // 14 land on the transparent corner columns 14 and 15, while 12 comes from source 13,
        // which is white.
        EXPECT_EQ(small.at(7, 7), kWhite);  // left part is 8 wide...
        EXPECT_EQ(small.at(8, 8), kWhite);  // ...the right 7, taken from the source's far end
        EXPECT_EQ(small.at(14, 14), kGreen);
        EXPECT_EQ(small.at(13, 13), kGreen);
        EXPECT_EQ(small.at(12, 12), kWhite);
        EXPECT_EQ(small.at(15, 15), kGreen);
    });
}

TEST_F(Pictures, TilesOutsideTheClipAreNotDrawn) {
    run([] {
        skintest::write_picture_skin();
        // A middle of one blue pixel over a white one, tiled over a control far larger
        // than the surface: only the tiles the surface shows are drawn, at once.
        Surface s(40, 30, kGreen);
        picture(u"0 0 8 8 9 10 16 16 tile img/frame").draw(s.canvas(), {0, -3}, {30000, 30000});
        EXPECT_EQ(s.at(4, 0), kWhite);  // the corner
        // The top is at -3, so the two-row middle (blue source row 8, white row 9) starts at y 5.
        // From there odd rows are blue and even rows are white, down to row 29.
        for (int y : {5, 7, 29}) EXPECT_EQ(s.at(20, y), kBlue) << y;
        for (int y : {6, 8, 28}) EXPECT_EQ(s.at(39, y), kWhite) << y;
    });
}

TEST_F(Pictures, AlphaMapsBlendByPixel) {
    run([] {
        skintest::write_picture_skin();
        Surface s(20, 20, kBlue);
        const Picture glow = picture(u"0 0 0 0 16 16 16 16 s img/glow");
        ASSERT_NE(glow.get_rep(), nullptr);
        EXPECT_TRUE(glow.get_rep()->has_alpha());
        // The glow is placed at 2. Rows and columns 2..3 get alpha 0, 4..5 get 128, and from 6 on
        // 255. At 128 the expected mix is 128 red and 126 blue.
        glow.draw(s.canvas(), {2, 2}, {16, 16});
        EXPECT_EQ(s.at(1, 1), kBlue);
        EXPECT_EQ(s.at(2, 2), kBlue);  // alpha 0
        EXPECT_EQ(s.at(3, 9), kBlue);
        EXPECT_EQ(s.at(4, 9), ce::RGB(128, 0, 126));  // alpha 128
        EXPECT_EQ(s.at(6, 9), kRed);                  // alpha 255: exactly the picture's colour
        EXPECT_EQ(s.at(17, 17), kBlue);

        // Points are in the same coordinates as the drawing. Alpha 0, a transparent mask pixel and
        // any point past the area count as transparent; a picture with neither mask nor alpha map
        // does not.
        EXPECT_TRUE(glow.is_transparent_at({2, 2}, {2, 2}, {16, 16}));
        EXPECT_FALSE(glow.is_transparent_at({4, 9}, {2, 2}, {16, 16}));
        const Picture frame = picture(u"0 0 8 8 9 9 16 16 s img/frame");
        EXPECT_TRUE(frame.is_transparent_at({0, 0}, {0, 0}, {40, 30}));
        EXPECT_TRUE(frame.is_transparent_at({39, 29}, {0, 0}, {40, 30}));
        EXPECT_FALSE(frame.is_transparent_at({2, 2}, {0, 0}, {40, 30}));
        EXPECT_TRUE(frame.is_transparent_at({40, 2}, {0, 0}, {40, 30}));  // outside
        EXPECT_FALSE(picture(u"0 0 0 0 4 4 4 4 s img/plain").is_transparent_at({0, 0}, {0, 0}, {9, 9}));
    });
}

// A mask or alpha map of another size than its picture does not belong to it: the
// picture shows whole, without it, rather than only where the two overlap.
TEST_F(Pictures, ATransparencyOfAnotherSizeIsLeftOut) {
    run([] {
        skintest::write_picture_skin();
        // Three points spanning the whole picture each show its colour, and has_alpha stays false
        // even for the odd-sized alpha map.
        for (const auto& [name, colour] : {std::pair{u"img/odd", kGreen}, std::pair{u"img/oddglow", kRed}}) {
            Surface s(20, 20, kBlue);
            const Picture p = picture(std::u16string(u"0 0 4 4 12 12 16 16 s ") + name);
            ASSERT_NE(p.get_rep(), nullptr);
            EXPECT_FALSE(p.get_rep()->has_alpha());
            p.draw(s.canvas(), {2, 2}, {16, 16});
            for (const int at : {2, 9, 17}) EXPECT_EQ(s.at(at, at), colour) << at;
            EXPECT_EQ(s.at(1, 1), kBlue);
        }
    });
}

TEST_F(Pictures, FilesAreFoundByContentInTheArchiveOrBesideTheSkin) {
    run([] {
        skintest::write_picture_skin();
        ce::create_directory(u"\\skins\\img");
        // This file sits loose beside the skin in \skins\img rather than in the archive. Meanwhile
        // img/png is a PNG read under its .bmp name.
        skintest::write_file(u"\\skins\\img\\loose.bmp",
                             skintest::bmp24(2, 2, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}));
        Surface s(4, 1, kWhite);
        picture(u"0 0 0 0 1 1 1 1 s img/png").draw(s.canvas(), {0, 0}, {1, 1});
        picture(u"0 0 0 0 1 1 1 1 s img/loose").draw(s.canvas(), {1, 0}, {1, 1});
        const Picture missing = picture(u"0 0 0 0 1 1 1 1 s img/missing");
        missing.draw(s.canvas(), {2, 0}, {1, 1});
        EXPECT_EQ(s.at(0, 0), ce::RGB(255, 255, 0));
        EXPECT_EQ(s.at(1, 0), kRed);
        EXPECT_EQ(s.at(2, 0), kWhite);
        EXPECT_EQ(missing.get_rep(), nullptr);
        EXPECT_TRUE(missing.is_transparent_at({2, 0}, {2, 0}, {1, 1}));

        // Scaled once, at load: 1.5 makes the 4 x 4 picture 6 x 6.
        const Picture big = picture(u"0 0 0 0 4 4 4 4 s img/plain", 1.5);
        ce::BITMAP b;
        // The bitmap the entry holds is already scaled, 4 x 1.5 = 6 a side.
        ce::get_object(big.get_rep()->scaled_image(), sizeof b, &b);
        EXPECT_EQ(b.bmWidth, 6);
        EXPECT_EQ(b.bmHeight, 6);
    });
}

TEST_F(Pictures, HandlesShareOneEntryPerFileSkinAndScale) {
    run([] {
        skintest::write_picture_skin();
        // The same file, skin and scale share one entry even when the frame and mode differ, and
        // scale 2 gets its own. The first handle sits in a unique_ptr so that reset destroys it
        // while the second handle lives on.
        auto first = std::make_unique<Picture>(picture(u"0 0 8 8 9 9 16 16 s img/frame"));
        const Picture second = picture(u"0 0 0 0 16 16 16 16 t img/frame");
        const skinner::PictureRep* rep = first->get_rep();
        ASSERT_NE(rep, nullptr);
        EXPECT_EQ(second.get_rep(), rep);
        EXPECT_NE(picture(u"0 0 8 8 9 9 16 16 s img/frame", 2.0).get_rep(), rep);
        first.reset();
        EXPECT_EQ(second.get_rep(), rep);  // still held by the other handle

        // Assigning a handle its own entry never frees it first.
        Picture copy = second;
        const Picture& alias = copy;
        // Assignment through an alias to the handle itself, then from another handle holding the
        // same entry. The entry must survive both and still draw, with blue at the middle.
        copy = alias;
        copy = second;
        EXPECT_EQ(copy.get_rep(), rep);
        Surface s(16, 16, kGreen);
        copy.draw(s.canvas(), {0, 0}, {16, 16});
        EXPECT_EQ(s.at(8, 8), kBlue);

        // A new description naming another file takes that file.
        copy.set_from_description(u"0 0 0 0 4 4 4 4 s img/plain", kSkin, 1.0);
        EXPECT_NE(copy.get_rep(), rep);
        EXPECT_EQ(copy.get_rep()->width(), 4);
    });
}

}  // namespace
