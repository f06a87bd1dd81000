#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gfx/text_layout.h"

namespace ce::gfx {
namespace {

// Every character 5 pixels wide, lines 10 high.
constexpr int kChar = 5, kLine = 10;
// Counts UTF-16 code units, so a surrogate pair measures 10 here.
int fake_width(std::u16string_view s) { return kChar * int(s.size()); }

struct Expect {
    std::u16string text;
    int x, y;
};

// The ASSERT on the count returns only from this helper, so the caller goes on with its remaining
// checks.
void expect_lines(const TextLayout& layout, const std::vector<Expect>& want, const std::string& what) {
    ASSERT_EQ(layout.lines.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_TRUE(layout.lines[i].text == want[i].text) << what << " line " << i;
        EXPECT_EQ(layout.lines[i].x, want[i].x) << what << " line " << i;
        EXPECT_EQ(layout.lines[i].y, want[i].y) << what << " line " << i;
    }
}

// "Hello" is 25 wide, so centring in 100x40 gives x (100-25)/2 = 37 and y (40-10)/2 = 15, and
// right-bottom gives 75 and 30. Height is the last line's bottom measured from the box top: 15+10
// = 25. In 50 pixels with DT_WORDBREAK, "the quick" (45) fits but adding " brown" does not. A
// 75-pixel word stays whole on its line. Each centred wrapped line uses its own width: (50-10)/2 =
// 20 and (50-40)/2 = 5. The ellipsis case leaves 32-15 = 17 pixels, room for three characters.
TEST(TextLayout, PlacesLinesAsTheFlagsSay) {
    const Rect box{0, 0, 100, 40}, narrow{0, 0, 50, 100};
    struct Case {
        std::string what;
        std::u16string text;
        Rect rect;
        unsigned format;
        std::vector<Expect> lines;
        int height;
    } cases[] = {
        {"left top", u"Hello", box, 0, {{u"Hello", 0, 0}}, 10},
        {"centred", u"Hello", box, DT_CENTER | DT_VCENTER | DT_SINGLELINE, {{u"Hello", 37, 15}}, 25},
        {"right bottom", u"Hello", box, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, {{u"Hello", 75, 30}}, 40},
        {"vcenter needs a single line", u"Hello", box, DT_VCENTER, {{u"Hello", 0, 0}}, 10},
        {"line ends", u"a\r\nb\nc\rd", box, 0, {{u"a", 0, 0}, {u"b", 0, 10}, {u"c", 0, 20}, {u"d", 0, 30}}, 40},
        {"single line keeps line ends", u"a\nb", box, DT_SINGLELINE, {{u"a\nb", 0, 0}}, 10},
        {"word break", u"the quick brown fox", narrow, DT_WORDBREAK, {{u"the quick", 0, 0}, {u"brown fox", 0, 10}}, 20},
        {"long word keeps its line",
         u"abcdefghijklmno  xy",
         narrow,
         DT_WORDBREAK,
         {{u"abcdefghijklmno", 0, 0}, {u"xy", 0, 10}},
         20},
        {"word break centres each line",
         u"ab cdefghij",
         narrow,
         DT_WORDBREAK | DT_CENTER,
         {{u"ab", 20, 0}, {u"cdefghij", 5, 10}},
         20},
        {"no word break", u"the quick brown fox", narrow, 0, {{u"the quick brown fox", 0, 0}}, 10},
        {"prefixes", u"&File a&&b c&", box, 0, {{u"File a&b c", 0, 0}}, 10},
        {"no prefix", u"&File", box, DT_NOPREFIX, {{u"&File", 0, 0}}, 10},
        {"ellipsis", u"abcdefghijk", Rect{0, 0, 32, 10}, DT_END_ELLIPSIS, {{u"abc...", 0, 0}}, 10},
        {"fits without ellipsis", u"abcdef", Rect{0, 0, 30, 10}, DT_END_ELLIPSIS, {{u"abcdef", 0, 0}}, 10},
        {"empty text is one line", u"", box, 0, {{u"", 0, 0}}, 10},
    };
    for (const Case& c : cases) {
        TextLayout layout = layout_text(c.text, c.rect, c.format, kLine, fake_width);
        expect_lines(layout, c.lines, c.what);
        EXPECT_EQ(layout.height, c.height) << c.what;
    }
}

TEST(TextLayout, PrefixMarksUnderlineTheirCharacter) {
    // The marks drop out of the text, leaving "Open & Save". The first mark falls on 'e' at index
    // 2, x 10, and the second on 'S' at index 7, x 35, each one character wide.
    TextLayout layout = layout_text(u"Op&en && &Save", {0, 0, 200, 20}, 0, kLine, fake_width);
    ASSERT_EQ(layout.lines.size(), 1u);
    const auto& marks = layout.lines[0].underlines;
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].x, 2 * kChar);  // "e" of "Open"
    EXPECT_EQ(marks[0].width, kChar);
    EXPECT_EQ(marks[1].x, 7 * kChar);  // "S" of "Open & Save"
    // A mark on a character cut off by the ellipsis goes with it.
    TextLayout cut = layout_text(u"abcdef&gh", {0, 0, 30, 10}, DT_END_ELLIPSIS, kLine, fake_width);
    EXPECT_TRUE(cut.lines[0].underlines.empty());
}

TEST(TextLayout, CalcRectBoundsWhatWordBreakLaysOut) {
    const std::u16string text = u"Check/uncheck appropriate components to enable or disable them.\nPress Settings.";
    const Rect rect{9, 180, 232, 250};
    // DT_CALCRECT lays out the same lines but reports their extent in bounds: the box's top-left
    // corner, the widest line's width and one line height per line.
    TextLayout calc = layout_text(text, rect, DT_WORDBREAK | DT_CALCRECT, kLine, fake_width);
    TextLayout drawn = layout_text(text, rect, DT_WORDBREAK, kLine, fake_width);
    ASSERT_EQ(calc.lines.size(), drawn.lines.size());
    int widest = 0;
    for (const TextLine& line : drawn.lines) {
        EXPECT_LE(line.width, rect.width());
        widest = std::max(widest, line.width);
    }
    EXPECT_EQ(calc.bounds, (Rect{9, 180, 9 + widest, 180 + int(drawn.lines.size()) * kLine}));
    // The last drawn line ends exactly at the calculated bottom. More than two lines shows that
    // the 223-pixel width forced breaks.
    EXPECT_EQ(drawn.lines.back().y + kLine, calc.bounds.bottom);
    EXPECT_GT(drawn.lines.size(), 2u);
}

TEST(TextLayout, AnEllipsisCutsBetweenWholeCharacters) {
    // As a real font measures: a pair of surrogates is one character; a lone half reads
    // as a replacement mark, wider than the character here. The cut keeps every whole
    // character that fits.
    const auto measure = [](std::u16string_view s) {
        int width = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            // A high surrogate followed by a low one counts as one 5-pixel character; any other
            // surrogate unit costs 9.
            const bool pair = s[i] >= 0xD800 && s[i] < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00;
            width += pair || (s[i] < 0xD800 || s[i] >= 0xE000) ? kChar : 9;
            if (pair) ++i;
        }
        return width;
    };
    std::u16string text;
    // Each round appends one U+1D400, two code units. It then tries every width from 15 up to one
    // less than the whole text, so the ellipsis is always needed.
    for (int count = 1; count <= 16; ++count) {
        text += u"\U0001D400";
        for (int width = 3 * kChar; width < count * kChar; ++width) {
            // After the 15 pixels of "...", whole characters fit at 5 each: width 27 leaves 12, so
            // 2 characters, 4 code units, come before the dots.
            const std::size_t fits = std::size_t((width - 3 * kChar) / kChar);
            TextLayout layout = layout_text(text, {0, 0, width, 10}, DT_END_ELLIPSIS, kLine, measure);
            expect_lines(layout, {{text.substr(0, 2 * fits) + u"...", 0, 0}},
                         std::to_string(count) + " in " + std::to_string(width));
        }
    }
}

}  // namespace
}  // namespace ce::gfx
