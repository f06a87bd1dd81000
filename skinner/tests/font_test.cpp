#include "skinner/font.h"

#include <gtest/gtest.h>

#include "testing/device_fixture.h"

namespace {

using skinner::Font;
using Fonts = kltest::DeviceTest;

ce::LOGFONT logfont(const Font& font) {
    ce::LOGFONT lf;
    ce::get_object(font.handle(), sizeof lf, &lf);
    return lf;
}

TEST_F(Fonts, TextsBecomeSharedPlatformFonts) {
    run([] {
        const Font bold(u"12 1 0 0 Tahoma", 1.5);
        ASSERT_NE(bold.handle(), 0u);
        EXPECT_EQ(logfont(bold).lfHeight, 18);
        EXPECT_EQ(logfont(bold).lfWeight, 700);
        EXPECT_EQ(std::u16string(logfont(bold).lfFaceName), u"Tahoma");
        const Font italic(u"10 0 1 1 " + std::u16string(40, u'F'), 1.0);
        EXPECT_EQ(logfont(italic).lfWeight, 400);
        EXPECT_EQ(logfont(italic).lfItalic, 1);
        EXPECT_EQ(std::u16string(logfont(italic).lfFaceName), std::u16string(31, u'F'));
        EXPECT_EQ(Font(u"bad text", 1.0).handle(), 0u);

        // One platform font per (scale, text), alive while a handle holds it.
        Font same(u"12 1 0 0 Tahoma", 1.5);
        EXPECT_EQ(same.handle(), bold.handle());
        EXPECT_NE(Font(u"12 1 0 0 Tahoma", 1.0).handle(), bold.handle());
        Font copy = same;
        const Font& alias = copy;
        copy = alias;  // itself: kept
        copy = same;
        EXPECT_EQ(copy.handle(), bold.handle());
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
        EXPECT_EQ(skinner::measure_text(font, u"").x, 0);
        EXPECT_EQ(skinner::measure_text(font, u"").y, wide.y);
        EXPECT_EQ(skinner::measure_text(Font(), u"Hello"), (skinner::Point{}));

        for (const char16_t* name : {u"ARROW", u"HAND", u"IBEAM", u"SIZENESW", u"SIZENS", u"SIZENWSE", u"SIZEWE",
                                     u"WAIT", u"SIZEALL", u"NO", u"HELP", u"APPSTARTING"})
            EXPECT_NE(skinner::cursor_from_name(name), 0u);
        EXPECT_NE(skinner::cursor_from_name(u"NO"), skinner::cursor_from_name(u"HELP"));
        EXPECT_EQ(skinner::cursor_from_name(u"NO"), ce::load_cursor(0, ce::IDC_NO));
        EXPECT_EQ(skinner::cursor_from_name(u"no"), 0u);
    });
}

}  // namespace
