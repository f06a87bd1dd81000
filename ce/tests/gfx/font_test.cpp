/*
 * Checks font choice, metrics, measuring and text drawing from gfx/text.h against the DejaVu
 * TrueType files in a system folder. FontCache::substitute maps a face name and style to a file
 * name. A FontCache over a folder hands out one shared font per key, which can measure strings and
 * draw them onto a Surface through a DrawContext. draw_text lays text out in a rectangle under DT_
 * flags and returns a TextLayout with its lines and bounds. Canvas::ink bounds the pixels that are
 * not paper, so tests can check where glyphs landed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/text.h"

namespace ce::gfx {
namespace {

// Most tests read fonts straight from here, so they need these files on the host.
const std::filesystem::path kFonts = "/usr/share/fonts/truetype/dejavu";
constexpr Pixel kPaper = 0xFFFFFF;

struct Canvas {
    Canvas(int w, int h) : image(w, h, kPaper), surface(Surface::over(image)) {}
    Image image;
    Surface surface;
    // The smallest rectangle holding every pixel that is not paper.
    Rect ink() const {
        // The start is inverted, with right 0 and bottom 0 left of and above any pixel. If no
        // pixel is found it stays empty and becomes Rect{}. Right and bottom are exclusive.
        Rect r{image.width, image.height, 0, 0};
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.at(x, y) != kPaper) {
                    r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
                }
        return r.empty() ? Rect{} : r;
    }
};

// With no opaque background only glyph pixels change, and the dark text colour differs from paper.
DrawContext transparent_text() {
    DrawContext ctx;
    ctx.opaque_background = false;
    ctx.text_color = 0x000080;
    return ctx;
}

TEST(Fonts, SubstitutionTable) {
    struct Case {
        std::u16string face;
        bool bold, italic;
        std::string file;
    } cases[] = {
        {u"Tahoma", false, false, "DejaVuSansCondensed.ttf"},
        {u"tahoma", true, false, "DejaVuSansCondensed-Bold.ttf"},
        {u"", false, false, "DejaVuSansCondensed.ttf"},
        {u"System", true, false, "DejaVuSansCondensed-Bold.ttf"},
        {u"MS Sans Serif", false, false, "DejaVuSansCondensed.ttf"},
        {u"Arial", false, true, "DejaVuSansCondensed-Oblique.ttf"},
        {u"Arial", true, true, "DejaVuSansCondensed-BoldOblique.ttf"},
        {u"Courier New", false, false, "DejaVuSansMono.ttf"},
        {u"Times New Roman", true, false, "DejaVuSerif-Bold.ttf"},
        {u"No Such Face", false, false, "DejaVuSansCondensed.ttf"},
    };
    // substitute is static, so no cache is needed. The table shows case-insensitive matching, and
    // empty and unknown faces fall back to the condensed sans.
    for (const Case& c : cases) EXPECT_EQ(FontCache::substitute(c.face, c.bold, c.italic), c.file);
}

TEST(Fonts, MetricsFollowTheRequestedHeight) {
    FontCache cache(kFonts);
    // A positive height asks for a cell height: ascent plus descent is 13, and internal leading is
    // inside it.
    auto cell = cache.get({u"Tahoma", 13});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->metrics().height, 13);
    EXPECT_EQ(cell->metrics().ascent + cell->metrics().descent, 13);
    EXPECT_GT(cell->metrics().internal_leading, 0);
    // A negative height asks for a character height: height minus internal leading is 13.
    auto character = cache.get({u"Tahoma", -13});
    EXPECT_EQ(character->metrics().height - character->metrics().internal_leading, 13);
    // A height of 0 gives the default cell height of 13.
    auto standard = cache.get({u"", 0});
    EXPECT_EQ(standard->metrics().height, 13);
    EXPECT_GT(cell->metrics().ave_char_width, 3);
    EXPECT_TRUE(cache.get({u"Courier New", 13})->metrics().fixed_pitch);
    // One font per key, shared.
    EXPECT_EQ(cache.get({u"Tahoma", 13}), cell);
    EXPECT_NE(cache.get({u"Tahoma", 13, 400, false, true}), cell);
    // A cache over a folder that does not exist returns nullptr instead of a font.
    EXPECT_EQ(FontCache("/nonexistent/fonts").get({u"Tahoma", 13}), nullptr);
}

TEST(Fonts, ExtentGrowsWithTextHeightAndWeight) {
    FontCache cache(kFonts);
    auto regular = cache.get({u"Tahoma", 13});
    auto big = cache.get({u"Tahoma", 26});
    auto bold = cache.get({u"Tahoma", 13, 700});
    EXPECT_EQ(regular->measure(u"").cx, 0);
    EXPECT_LT(regular->measure(u"Keyloom").cx, regular->measure(u"Keyloom v 4.0").cx);
    // Widths add up, so joining "ab" and "cd" changes no advance.
    EXPECT_EQ(regular->measure(u"ab").cx + regular->measure(u"cd").cx, regular->measure(u"abcd").cx);
    // At double the height, a word measures more than 1.5 times as wide.
    EXPECT_GT(big->measure(u"Keyloom").cx, regular->measure(u"Keyloom").cx * 3 / 2);
    EXPECT_EQ(big->measure(u"x").cy, 26);
    EXPECT_GT(bold->measure(u"Keyloom").cx, regular->measure(u"Keyloom").cx);
    // CR and LF measure as zero width.
    EXPECT_EQ(regular->measure(u"\r\n").cx, 0);
    EXPECT_GT(regular->measure(u"\U0001F600\xD800").cx, 0);  // a pair and a lone surrogate both draw something
}

// The dialogs' 13-pixel texts fit the widths they were laid out in.
TEST(Fonts, DialogTextsFitTheirBoxes) {
    FontCache cache(kFonts);
    struct Case {
        std::u16string text;
        int weight, box;
    } cases[] = {
        {u"Press Settings button for additional options.", 400, 223},
        {u"Add all from Programs", 400, 111},
        {u"Additional information in view of", 400, 165},
        {u"To create assignments for buttons, select", 400, 226},
        {u"Start > Settings > Buttons", 700, 151},
        {u", or click", 400, 43},
        {u"SystemInfo Today Plug-in", 400, 125},
    };
    // Each text is measured at 13 pixels with its weight and must not be wider than its box.
    for (const Case& c : cases) {
        auto font = cache.get({u"Tahoma", 13, c.weight});
        ASSERT_TRUE(font);
        EXPECT_LE(font->measure(c.text).cx, c.box) << std::string(c.text.begin(), c.text.end());
    }
}

// Where the only face is the regular cut of the plain sans, every face and style is
// made from it.
TEST(Fonts, MissingStylesAreSynthesized) {
    // mkdtemp replaces the XXXXXX in place through pattern.data(). The folder then holds only a
    // link to the regular sans.
    std::string pattern = (std::filesystem::temp_directory_path() / "ce-gfx-fonts-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    std::filesystem::path folder = pattern;
    std::filesystem::create_symlink(kFonts / "DejaVuSans.ttf", folder / "DejaVuSans.ttf");
    {
        FontCache cache(folder);
        auto regular = cache.get({u"Courier New", 20});
        auto bold = cache.get({u"Courier New", 20, 700});
        auto italic = cache.get({u"Tahoma", 20, 400, true});
        ASSERT_TRUE(regular && bold && italic);
        EXPECT_EQ(regular->file().filename(), "DejaVuSans.ttf");
        EXPECT_GT(bold->measure(u"Keyloom").cx, regular->measure(u"Keyloom").cx);
        // A slanted "l": its ink's top leans right of its bottom.
        Canvas upright(40, 40), slanted(40, 40);
        regular->draw(upright.surface, 10, 5, u"l", transparent_text());
        italic->draw(slanted.surface, 10, 5, u"l", transparent_text());
        // Slanting widens the ink of "l" by more than one pixel.
        EXPECT_GT(slanted.ink().width(), upright.ink().width() + 1);
    }
    // The cache's scope has closed before the folder is removed.
    std::filesystem::remove_all(folder);
}

TEST(Text, CentredTextInksTheMiddle) {
    FontCache cache(kFonts);
    auto font = cache.get({u"Tahoma", 13, 700});
    Canvas c(120, 60);
    const Rect box{10, 10, 110, 50};
    // The box centre is (60,30), and the ink of bold "About" must lie around it.
    draw_text(c.surface, u"About", box, DT_CENTER | DT_VCENTER | DT_SINGLELINE, *font, transparent_text());
    Rect ink = c.ink();
    ASSERT_FALSE(ink.empty());
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 60, 2);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30, 3);
    // The intersection equals the ink only when all of the ink lies inside the box.
    EXPECT_EQ(intersect(ink, box), ink);
}

TEST(Text, CalcRectMatchesWordBreakDrawing) {
    FontCache cache(kFonts);
    auto font = cache.get({u"Tahoma", 13});
    const std::u16string text =
        u"Check/uncheck appropriate components to enable/disable them. Press Settings for more.";
    const Rect rect{5, 5, 120, 300};
    Canvas c(200, 320);
    // The layout is computed first and must leave the canvas blank. The same canvas then takes the
    // real drawing.
    TextLayout calc = draw_text(c.surface, text, rect, DT_WORDBREAK | DT_CALCRECT, *font, transparent_text());
    EXPECT_TRUE(c.ink().empty()) << "DT_CALCRECT draws nothing";
    TextLayout drawn = draw_text(c.surface, text, rect, DT_WORDBREAK, *font, transparent_text());
    Rect ink = c.ink();
    EXPECT_GT(drawn.lines.size(), 3u);
    // Lines are one font height apart from the top. For example, 5 lines of 13 pixels give 5 + 65
    // = 70.
    EXPECT_EQ(calc.bounds.bottom, rect.top + int(drawn.lines.size()) * font->metrics().height);
    EXPECT_LE(calc.bounds.right, rect.right);
    // The ink lies in the computed rectangle and reaches into its last line.
    EXPECT_EQ(intersect(ink, calc.bounds), ink);
    EXPECT_GT(ink.bottom, calc.bounds.bottom - font->metrics().height);
    // The widest line must reach to within one widest character of the computed right edge.
    EXPECT_GT(ink.right, calc.bounds.right - font->metrics().max_char_width);
}

TEST(Text, ClipBackgroundUnderlineAndOtherFormats) {
    FontCache cache(kFonts);
    auto font = cache.get({u"Tahoma", 16});
    // A clip region with a hole: no ink in the hole.
    Region clip = Region({0, 0, 100, 30}).subtract(Region({0, 0, 30, 30}));
    DrawContext ctx = transparent_text();
    ctx.clip = &clip;
    Canvas clipped(100, 30);
    font->draw(clipped.surface, 2, 2, u"WWWWWWWWWW", ctx);
    EXPECT_GE(clipped.ink().left, 30);

    // Opaque background fills the cell; transparent leaves it.
    Canvas opaque(100, 30);
    DrawContext solid = transparent_text();
    solid.opaque_background = true;
    solid.bk_color = 0x00FF00;
    // draw returns the advance width w. The green cell spans (2,2) to (2+w-1, 2+height-1), and x
    // 2+w is still paper.
    int w = font->draw(opaque.surface, 2, 2, u"i i", solid);
    EXPECT_EQ(opaque.image.at(2, 2), 0x00FF00u);
    EXPECT_EQ(opaque.image.at(2 + w - 1, 2 + font->metrics().height - 1), 0x00FF00u);
    EXPECT_EQ(opaque.image.at(2 + w, 2), kPaper);

    // "&" underlines its character: a full row of ink below the baseline.
    Canvas marked(100, 30);
    // Flags 0 let "&" act as a prefix that underlines the "_". DT_NOPREFIX draws the same "_" with
    // no underline, so the pixels must differ.
    draw_text(marked.surface, u"&_", {0, 0, 100, 30}, 0, *font, transparent_text());
    Canvas plain(100, 30);
    draw_text(plain.surface, u"_", {0, 0, 100, 30}, DT_NOPREFIX, *font, transparent_text());
    EXPECT_NE(marked.image.pixels, plain.image.pixels);

    // 16-bit and monochrome surfaces take text as well.
    std::vector<std::uint16_t> bits(40 * 20, 0xFFFF);
    Surface s565(bits.data(), 40, 20, Format::rgb565);
    font->draw(s565, 0, 0, u"Hi", transparent_text());
    // The buffer starts with every bit 1. Ink is counted as bits that became 0, and on the 565
    // surface as pixels that no longer read as paper.
    std::vector<std::uint8_t> mono(row_bytes(Format::mono1, 40) * 20, 0xFF);
    Surface s1(mono.data(), 40, 20, Format::mono1);
    font->draw(s1, 0, 0, u"Hi", transparent_text());
    int dark565 = 0, dark1 = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            dark565 += s565.get(x, y) != kPaper;
            dark1 += s1.get(x, y) == 0;
        }
    EXPECT_GT(dark565, 10);
    EXPECT_GT(dark1, 10);
}

}  // namespace
}  // namespace ce::gfx
