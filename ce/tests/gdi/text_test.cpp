// Fonts and text through DCs.
#include <climits>

#include "gdi_fixture.h"

namespace gditest {
namespace {

// Negative heights ask for a character height, as LOGFONT does. The face name is copied character
// by character into lfFaceName. Only height, weight and face are set here.
HFONT make_font(int height, int weight = FW_NORMAL, const char16_t* face = u"Tahoma") {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::u16string_view f(face);
    std::copy(f.begin(), f.end(), lf.lfFaceName);
    return create_font_indirect(&lf);
}

// The view's size is passed as the count, so the text needs no terminator. A failed call records a
// test failure but still returns sz.
SIZE extent(HDC dc, std::u16string_view s) {
    SIZE sz;
    EXPECT_TRUE(get_text_extent_point32(dc, s.data(), int(s.size()), &sz));
    return sz;
}

// Bounds of the pixels that are not white.
RECT ink(const Canvas& c, int w, int h) {
    RECT r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (c.at(x, y) != 0xFFFFFF) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r;
}

TEST_F(GdiTest, TextExtentsGrowWithTextHeightAndWeight) {
    run([] {
        // Only measuring is done here, so a 4x4 canvas is enough.
        Canvas c(4, 4);
        HFONT small = make_font(-12), big = make_font(-24), bold = make_font(-12, FW_BOLD);
        ASSERT_TRUE(small && big && bold);
        select_object(c.dc, small);
        const SIZE a = extent(c.dc, u"Calendar"), ab = extent(c.dc, u"Calendar and Contacts");
        EXPECT_GT(ab.cx, a.cx);
        // Adding words makes the extent wider but not taller, because cy is the line height and
        // not the height of the letters.
        EXPECT_EQ(ab.cy, a.cy);
        TEXTMETRIC tm;
        ASSERT_TRUE(get_text_metrics(c.dc, &tm));
        EXPECT_EQ(tm.tmHeight, a.cy);
        select_object(c.dc, big);
        const SIZE b = extent(c.dc, u"Calendar");
        EXPECT_GT(b.cx, a.cx);
        EXPECT_GT(b.cy, a.cy);
        select_object(c.dc, bold);
        EXPECT_GT(extent(c.dc, u"Calendar").cx, a.cx);
        LOGFONT back;
        // get_object returns the number of bytes it copied. Reading the LOGFONT back shows that
        // the bold weight was kept.
        EXPECT_EQ(get_object(bold, sizeof back, &back), int(sizeof back));
        EXPECT_EQ(back.lfWeight, FW_BOLD);
        // The stock system font measures too.
        select_object(c.dc, get_stock_object(SYSTEM_FONT));
        EXPECT_GT(extent(c.dc, u"x").cx, 0);
        // The stock font is selected before this, so none of the three fonts is still selected
        // when it is deleted.
        for (HFONT f : {small, big, bold}) EXPECT_TRUE(delete_object(f));
    });
}

TEST_F(GdiTest, DrawTextCentresCalculatesAndIsClipped) {
    run([] {
        Canvas c(100, 60);
        HFONT f = make_font(-12);
        select_object(c.dc, f);
        // In transparent mode only glyph pixels leave the white, so ink() bounds the letters
        // alone.
        set_bk_mode(c.dc, TRANSPARENT);
        RECT box{0, 0, 100, 60};
        EXPECT_GT(draw_text(c.dc, u"Hello", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
        RECT i = ink(c, 100, 60);
        ASSERT_LT(i.left, i.right);
        // The ink centre must lie within 3 pixels of the box centre (50, 30). The vertical
        // tolerance is wider because the ink of "Hello" need not sit evenly in its line cell.
        EXPECT_NEAR((i.left + i.right) / 2.0, 50, 3);
        EXPECT_NEAR((i.top + i.bottom) / 2.0, 30, 4);

        // DT_CALCRECT gives the box that DT_WORDBREAK fills.
        Canvas w(60, 200);
        select_object(w.dc, f);
        const char16_t* text = u"one two three four five six";
        // The zero height is fine: DT_CALCRECT wraps at the width of 60 and writes back the
        // bottom.
        RECT calc{0, 0, 60, 0};
        const int h = draw_text(w.dc, text, -1, &calc, DT_WORDBREAK | DT_CALCRECT);
        EXPECT_EQ(ink(w, 60, 200).right, INT_MIN);  // nothing drawn
        // The top is 0, so the returned text height equals the computed bottom.
        EXPECT_EQ(calc.bottom, h);
        EXPECT_LE(calc.right, 60);
        RECT draw{0, 0, 60, 200};
        // With the same width and a taller box, wrapping gives the same height, so the two layouts
        // agree.
        EXPECT_EQ(draw_text(w.dc, text, -1, &draw, DT_WORDBREAK), h);
        const RECT wi = ink(w, 60, 200);
        EXPECT_LE(wi.right, calc.right + 1);
        EXPECT_LE(wi.bottom, calc.bottom);
        EXPECT_GT(wi.bottom, calc.bottom - extent(w.dc, u"x").cy);  // the last line has ink

        // A clip stops text like everything else.
        Canvas clipped(100, 30);
        select_object(clipped.dc, f);
        // This takes x 0..50 out of the clip, so any ink must start at x 50 or beyond. The 22
        // characters are passed with an explicit count and no clip options.
        exclude_clip_rect(clipped.dc, 0, 0, 50, 30);
        ext_text_out(clipped.dc, 0, 0, 0, nullptr, u"MMMMMMMMMMMMMMMMMMMMMM", 22, nullptr);
        EXPECT_GE(ink(clipped, 100, 30).left, 50);
    });
}

}  // namespace
}  // namespace gditest
