/*
 * Checks that a font text becomes one shared platform font scaled by a factor, that text is
 * measured and cut with an ellipsis, and that cursor names map to system cursors. Each test runs
 * its body through the device fixture's `run`. The platform's view of a font is read back through
 * `logfont`. The ellipsis test compares pixels from two surfaces: one drawn by
 * `draw_text_ellipsis` and one drawn with a cut chosen by hand.
 */
#include "skinner/font.h"

#include <gtest/gtest.h>

#include "picture_test_support.h"
#include "testing/device_fixture.h"

namespace {

using skinner::Font;
using Fonts = kltest::DeviceTest;

// Reads back the platform's own description of the font behind the handle, so the tests check what
// the text produced rather than what `Font` stores.
ce::LOGFONT logfont(const Font& font) {
    ce::LOGFONT lf;
    ce::get_object(font.handle(), sizeof lf, &lf);
    return lf;
}

TEST_F(Fonts, TextsBecomeSharedPlatformFonts) {
    run([] {
        // The first number is the height and gets the scale: 12 at 1.5 gives 18. The second field
        // set to 1 gives a weight of 700.
        const Font bold(u"12 1 0 0 Tahoma", 1.5);
        ASSERT_NE(bold.handle(), 0u);
        EXPECT_EQ(logfont(bold).lfHeight, 18);
        EXPECT_EQ(logfont(bold).lfWeight, 700);
        EXPECT_EQ(std::u16string(logfont(bold).lfFaceName), u"Tahoma");
        // A face name of 40 characters is cut to 31, because the LOGFONT face array holds 32 code
        // units including the terminator.
        const Font italic(u"10 0 1 1 " + std::u16string(40, u'F'), 1.0);
        EXPECT_EQ(logfont(italic).lfWeight, 400);
        EXPECT_EQ(logfont(italic).lfItalic, 1);
        EXPECT_EQ(std::u16string(logfont(italic).lfFaceName), std::u16string(31, u'F'));
        // Text that does not parse yields a font with no handle.
        EXPECT_EQ(Font(u"bad text", 1.0).handle(), 0u);

        // One platform font per (scale, text), alive while a handle holds it.
        Font same(u"12 1 0 0 Tahoma", 1.5);
        // Equal text at an equal scale shares one platform font. The same text at another scale
        // gets its own.
        EXPECT_EQ(same.handle(), bold.handle());
        EXPECT_NE(Font(u"12 1 0 0 Tahoma", 1.0).handle(), bold.handle());
        Font copy = same;
        const Font& alias = copy;
        // Assigning a font to itself must keep its hold on the platform font.
        copy = alias;  // itself: kept
        copy = same;
        EXPECT_EQ(copy.handle(), bold.handle());
        // Assigning an empty font drops only this copy's hold. `same` still holds `bold`'s
        // platform font.
        copy = Font();
        EXPECT_EQ(copy.handle(), 0u);
        EXPECT_EQ(same.handle(), bold.handle());
    });
}

TEST_F(Fonts, MeasuresAndCursors) {
    run([] {
        const Font font(u"12 0 0 0 Tahoma", 1.0);
        const skinner::Point wide = skinner::measure_text(font, u"Hello");
        EXPECT_GT(wide.x, 0);
        EXPECT_GT(wide.y, 0);
        // An empty string has no width but keeps the full line height.
        EXPECT_EQ(skinner::measure_text(font, u"").x, 0);
        EXPECT_EQ(skinner::measure_text(font, u"").y, wide.y);
        EXPECT_EQ(skinner::measure_text(Font(), u"Hello"), (skinner::Point{}));

        for (const char16_t* name : {u"ARROW", u"HAND", u"IBEAM", u"SIZENESW", u"SIZENS", u"SIZENWSE", u"SIZEWE",
                                     u"WAIT", u"SIZEALL", u"NO", u"HELP", u"APPSTARTING"})
            EXPECT_NE(skinner::cursor_from_name(name), 0u);
        EXPECT_NE(skinner::cursor_from_name(u"NO"), skinner::cursor_from_name(u"HELP"));
        EXPECT_EQ(skinner::cursor_from_name(u"NO"), ce::load_cursor(0, ce::IDC_NO));
        // Names are matched case by case, so lower case finds no cursor.
        EXPECT_EQ(skinner::cursor_from_name(u"no"), 0u);
    });
}

TEST_F(Fonts, AnEllipsisNeverSplitsACharacter) {
    // Characters beyond the 16-bit range take two code units; a cut between them would
    // show a replacement mark before the ellipsis. Each width shows the whole characters
    // that fit, then the ellipsis.
    run([] {
        const Font font(u"12 0 0 0 Tahoma", 1.0);
        // Six characters above the 16-bit range, each taking two code units: twelve units in all.
        const std::u16string text = u"\U0001D400\U0001D401\U0001D402\U0001D403\U0001D404\U0001D405";
        const int ellipsis = skinner::measure_text(font, u"\u2026").x;
        const skinner::Point box{skinner::measure_text(font, text).x, 20};
        const auto pixels = [&](skintest::Surface& s) {
            std::vector<ce::COLORREF> all;
            for (int y = 0; y < box.y; ++y)
                for (int x = 0; x < box.x; ++x) all.push_back(s.at(x, y));
            return all;
        };
        for (int width = ellipsis; width < box.x; ++width) {
            std::size_t fits = 0;
            // Steps two units at a time, so the cut never falls inside a character. It stops while
            // the next whole character plus the ellipsis still stays below the width, and it never
            // takes the last character.
            while (fits + 2 < text.size() && skinner::measure_text(font, text.substr(0, fits + 2)).x + ellipsis < width)
                fits += 2;
            skintest::Surface cut(box.x, box.y, ce::RGB(255, 255, 255)), whole(box.x, box.y, ce::RGB(255, 255, 255));
            skinner::draw_text_ellipsis(font, cut.canvas(), {0, 0, 0, 0}, text, {0, 0}, {width, box.y},
                                        skinner::HAlign::LEFT, skinner::VAlign::TOP);
            skinner::draw_text(font, whole.canvas(), {0, 0, 0, 0}, text.substr(0, fits) + u"\u2026", {0, 0},
                               {width, box.y}, skinner::HAlign::LEFT, skinner::VAlign::TOP);
            // The ellipsis drawing must match, pixel for pixel, whole characters followed by a
            // drawn ellipsis.
            EXPECT_EQ(pixels(cut), pixels(whole)) << width;
        }
    });
}

}  // namespace
