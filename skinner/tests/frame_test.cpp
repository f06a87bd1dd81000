// Text labels: where lines break, how big the label wants to be, and where its text
// lands for each alignment.
#include "skinner/frame.h"

#include <gtest/gtest.h>

#include "skinner/container.h"
#include "skinwriter/skin_writer.h"
#include "test_files.h"
#include "testing/device_fixture.h"
#include "utility/codecs.h"

namespace {

using skinner::ControlFrame;
using skinner::Point;
using skinwriter::SkinWriter;
using Frames = kltest::DeviceTest;

constexpr char16_t kFont[] = u"10 0 0 0 Tahoma";

// Runs `body` with label "L" of form "F", made by the skin's type "Auto.Frame".
void with_label(std::array<int, 4> rect, SkinWriter::Properties properties,
                const std::function<void(ControlFrame&)>& body) {
    SkinWriter s;
    s.design_sizes = {{240, 320}};
    SkinWriter::Form form{{u"F", u"", {}}, {}};
    form.properties.points[u"Size"] = {240, 188};
    properties.points[u"Position"] = {rect[0], rect[1]};
    properties.points[u"Size"] = {rect[2], rect[3]};
    properties.fonts[u"Normal"] = kFont;
    form.controls.push_back({{u"L", u"", properties}, u"Auto.Frame"});
    s.forms.push_back(form);
    skintest::write_file(u"\\s.skin", s.bytes());
    skinner::Properties skin;
    skin.load(u"\\s.skin", {240, 320});
    skinner::Container container(nullptr, skin, u"F", skinner::Creation::kSkin, nullptr);
    container.layout();
    container.set_rect({0, 0}, container.design_size());
    body(dynamic_cast<ControlFrame&>(*container.find(u"L")));
}

int width_of(std::u16string_view text) { return skinner::measure_text(skinner::Font(kFont, 1.0), text).x; }

TEST_F(Frames, WrapBreaksAtSpacesAndMarks) {
    struct Case {
        const char16_t* text;
        bool wrap;
        const char16_t* fits;  // the widest text the label holds
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {u"aaa bbb ccc", true, u"aaa bbb", {u"aaa bbb", u"ccc"}},
        {u"aaaa bbbb cccc", true, u"aaaa", {u"aaaa", u"bbbb", u"cccc"}},
        {u"Extraordinarily long", true, u"Extra", {u"Extraordinarily", u"long"}},  // no earlier space
        {u"Extraordinarily", true, u"Extra", {u"Extraordinarily"}},
        {u"one\ntwo", true, u"one two three", {u"one", u"two"}},
        {u"one\\ntwo", true, u"one two three", {u"one", u"two"}},  // the mark, without a stray "n"
        {u"one\\", true, u"one two three", {u"one\\"}},
        {u"a\n", true, u"one", {u"a", u""}},
        {u"", true, u"one", {u""}},
        {u"one\ntwo", false, u"o", {u"one\ntwo"}},
        {u"one two", false, u"o", {u"one two"}},
    };
    run([&] {
        for (const Case& c : cases) {
            SkinWriter::Properties p;
            p.strings[u"Text"] = c.text;
            p.ints[u"Wrap"] = c.wrap;
            p.points[u"BorderMin"] = {3, 0};
            p.points[u"BorderMax"] = {5, 0};
            with_label({0, 0, width_of(c.fits) + 8, 40}, p, [&](ControlFrame& label) {
                EXPECT_EQ(label.lines(), c.lines) << liba::utf8_encode(c.text);
                // Growing the label afterwards cuts nothing again.
                label.set_rect({0, 0}, {200, 40});
                EXPECT_EQ(label.lines(), c.lines) << liba::utf8_encode(c.text);
            });
        }
    });
}

TEST_F(Frames, PreferredSizeIsTheBordersAndWithAutoSizeTheText) {
    run([] {
        SkinWriter::Properties p;
        p.strings[u"Text"] = u"Two lines\\nExtraordinarily";
        p.ints[u"Wrap"] = 1;
        p.points[u"BorderMin"] = {2, 3};
        p.points[u"BorderMax"] = {4, 5};
        with_label({0, 0, 80, 40}, p, [](ControlFrame& label) {
            EXPECT_EQ(label.get_preferred_size(), (Point{6, 8}));
        });
        p.ints[u"AutoSize"] = 1;
        with_label({0, 0, 80, 40}, p, [](ControlFrame& label) {
            const int line = skinner::measure_text(skinner::Font(kFont, 1.0), u"").y;
            EXPECT_EQ(label.get_preferred_size(), (Point{width_of(u"Extraordinarily") + 6, 2 * line + 8}));
            label.set_text(u"Hi");
            EXPECT_EQ(label.get_preferred_size(), (Point{width_of(u"Hi") + 6, line + 8}));
        });
    });
}

struct Box {
    int left = 1000, top = 1000, right = -1, bottom = -1;  // right and bottom exclusive
};

// Where the label paints anything but the white it was given.
Box ink(ControlFrame& label) {
    const ce::HDC screen = ce::get_window_dc(0);
    const ce::HDC dc = ce::create_compatible_dc(screen);
    const ce::HBITMAP bitmap = ce::create_compatible_bitmap(screen, 200, 140);
    const ce::HGDIOBJ old = ce::select_object(dc, bitmap);
    const ce::RECT all{0, 0, 200, 140};
    ce::fill_rect(dc, &all, static_cast<ce::HBRUSH>(ce::get_stock_object(ce::WHITE_BRUSH)));
    skinner::Canvas canvas(std::make_unique<skinner::CanvasImpl>(dc, Point{0, 0}, Point{200, 140}));
    label.paint(canvas, {0, 0}, {200, 140});
    ce::select_clip_rgn(dc, 0);
    Box box;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 200; ++x)
            if (ce::get_pixel(dc, x, y) != ce::RGB(255, 255, 255)) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
    ce::select_object(dc, old);
    ce::delete_object(bitmap);
    ce::delete_dc(dc);
    ce::release_dc(0, screen);
    return box;
}

TEST_F(Frames, AlignmentPlacesTheLines) {
    // Label (20, 10) 120 x 100, borders (4, 6) and (8, 0): each line's box starts at
    // x 24 and is 108 wide; the lines stack from y 16 (TOP), from 6 below the middle of
    // the label's height less them (VCENTER), or end at its bottom (BOTTOM).
    struct Case {
        const char16_t* horizontal;
        const char16_t* vertical;
    };
    const Case cases[] = {{u"LEFT", u"TOP"}, {u"CENTER", u"VCENTER"}, {u"RIGHT", u"BOTTOM"}, {u"", u"?"}};
    run([&] {
        const int line = skinner::measure_text(skinner::Font(kFont, 1.0), u"").y;
        const int text = width_of(u"Hi");
        for (const Case& c : cases) {
            SkinWriter::Properties p;
            p.strings = {{u"Text", u"Hi\nHi"}, {u"HAlignment", c.horizontal}, {u"VAlignment", c.vertical}};
            p.ints[u"Wrap"] = 1;
            p.points[u"BorderMin"] = {4, 6};
            p.points[u"BorderMax"] = {8, 0};
            with_label({20, 10, 120, 100}, p, [&](ControlFrame& label) {
                const std::u16string h = c.horizontal, v = c.vertical;
                const int left = h == u"LEFT" ? 24 : h == u"RIGHT" ? 132 - text : 24 + (108 - text) / 2;
                const int top = v == u"TOP" ? 16 : v == u"BOTTOM" ? 110 - 2 * line : 16 + (100 - 2 * line) / 2;
                const Box box = ink(label);
                const std::string where = liba::utf8_encode(h + u" " + v);
                EXPECT_GE(box.left, left) << where;
                EXPECT_LE(box.right, left + text) << where;
                EXPECT_LE(box.left, left + 2) << where;
                EXPECT_GE(box.top, top) << where;
                EXPECT_LE(box.bottom, top + 2 * line) << where;
                EXPECT_GT(box.bottom, top + line) << where;  // two lines
            });
        }
    });
}

TEST_F(Frames, BottomBorderCutsNoDescender) {
    // The bottom border keeps the text block off the label's bottom edge; it does not
    // shorten each line, whose descenders ("g", "y") would otherwise be cut.
    run([] {
        const auto ink_bottom = [](int border) {
            SkinWriter::Properties p;
            p.strings[u"Text"] = u"gy\ngy";
            p.ints[u"Wrap"] = 1;
            p.points[u"BorderMax"] = {0, border};
            Box box;
            with_label({0, 0, 120, 100}, p, [&](ControlFrame& label) { box = ink(label); });
            return box.bottom;
        };
        const int uncut = ink_bottom(0);
        for (const int border : {2, 4, 6}) EXPECT_EQ(ink_bottom(border), uncut) << border;
    });
}

TEST_F(Frames, TextStaysWithinBothSideBorders) {
    // Label (20, 10) 120 wide with borders of 10 on both sides: its text, short and
    // right-aligned or too long and ended by an ellipsis, keeps to x 30 .. 130.
    const char16_t* texts[] = {u"Hi", u"Extraordinarily long words"};
    run([&] {
        for (const char16_t* text : texts)
            for (const char16_t* horizontal : {u"LEFT", u"CENTER", u"RIGHT"}) {
                SkinWriter::Properties p;
                p.strings = {{u"Text", text}, {u"HAlignment", horizontal}};
                p.ints[u"Ellipsis"] = 1;
                p.points[u"BorderMin"] = {10, 0};
                with_label({20, 10, 120, 30}, p, [&](ControlFrame& label) {
                    const Box box = ink(label);
                    const std::string where = liba::utf8_encode(std::u16string(text) + u" " + horizontal);
                    EXPECT_GE(box.left, 30) << where;
                    EXPECT_LE(box.right, 130) << where;
                    if (std::u16string_view(horizontal) == u"RIGHT") {
                        EXPECT_GE(box.right, 128) << where;
                    }
                });
            }
    });
}

}  // namespace
