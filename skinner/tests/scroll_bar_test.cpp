// Scroll bars: clamping, part layout, part presses with auto-repeat, dragging, and the
// auto-scroll panel's choice of bars.
#include "skinner/scroll_bar.h"

#include <gtest/gtest.h>

#include "widget_fixture.h"

namespace {

using skinner::ControlPanelAutoScroll;
using skinner::ControlScrollBar;
using skinner::Form;
using skinner::Point;
using skintest::Recorder;
using skintest::widget;
using skinwriter::SkinWriter;
using Bar = ControlScrollBar;

// Form "F" with bar "S" (10, 20) 100 x 16 (or 16 x 100 when vertical), buttons of 16,
// range 0 to 10, page 4. With `track` its parts are of kind "Track", a 16-pixel picture.
std::string bar_archive(bool vertical = false, bool track = false) {
    // The bar sits at (10, 20); its length axis follows `vertical`.
    auto bar = widget(u"S", u"Mine", {10, 20, vertical ? 16 : 100, vertical ? 100 : 16});
    // Equal minimum and maximum button sizes pin both buttons at 16, leaving 68 of the 100 pixels
    // as free length.
    bar.properties.ints = {{u"Vertical", vertical},
                           {u"MinButtonSize", 16},
                           {u"MaxButtonSize", 16},
                           {u"Min", 0},
                           {u"Max", 10},
                           {u"Page", 4}};
    std::vector<SkinWriter::Element> kinds;
    if (track) {
        bar.properties.strings[u"KindTrack"] = u"Track";
        SkinWriter::Element kind{u"Track", u"", {}};
        kind.properties.pictures[u"Normal"] = u"0 0 0 0 16 16 16 16 s img/frame";
        kinds.push_back(kind);
    }
    return skintest::widget_archive({bar}, {}, {}, kinds);
}

class ScrollBars : public skintest::WidgetTest {
protected:
    // The Bar is built and laid out before the body runs, and the events of that set-up are
    // dropped, so the body sees only the events it causes.
    void with_bar(const std::string& archive, const std::function<void(Form&, Bar&, Recorder&)>& body) {
        with(archive, [&](Form& form, Recorder& events) {
            Bar bar(form, u"S");
            form.layout();
            events.take();
            body(form, bar, events);
        });
    }
    // Each part's (x, y, w, h) in part order.
    static std::vector<std::array<int, 4>> parts(Bar& bar) {
        std::vector<std::array<int, 4>> rects;
        for (Bar::Part p : {Bar::kMinButton, Bar::kSpaceBefore, Bar::kTrack, Bar::kSpaceAfter, Bar::kMaxButton}) {
            const auto& part = bar.part(p);
            rects.push_back({part.position().x, part.position().y, part.size().x, part.size().y});
        }
        return rects;
    }
};

TEST_F(ScrollBars, PositionsStayWithinTheRangeLessThePage) {
    struct Case {
        int min, max, page, wanted, position, page_after;
    };
    // A position stays within [min, max − page] after the page has been clamped to [0, max − min]:
    // with range 0..10 and page 20, the page becomes 10 and 5 clamps to 0.
    const Case cases[] = {
        {0, 10, 4, 9, 6, 4},    {0, 10, 4, -3, 0, 4},
        {0, 10, 4, 5, 5, 4},    {0, 10, 20, 5, 0, 10},  // a page beyond the range becomes the range
        {5, 2, 1, 3, 5, 0},                             // a maximum below the minimum becomes the minimum
        {0, 10, -2, 12, 10, 0},                         // a negative page becomes 0
    };
    for (const Case& c : cases) {
        with_bar(bar_archive(), [&](Form&, Bar& bar, Recorder& events) {
            // Setting 3 first means each case's set_position starts from a known position that
            // differs from most expected results.
            bar.set_position(3);
            bar.set_range(c.min, c.max);
            bar.set_page(c.page);
            events.take();
            bar.set_position(c.wanted);
            EXPECT_EQ(bar.scroll_position(), c.position) << c.min << " " << c.max << " " << c.page << " " << c.wanted;
            EXPECT_EQ(bar.page(), c.page_after);
        });
    }
    // Asking for 9 gives 6, the range less the page, and reports it; asking for 6 again changes
    // nothing and reports nothing.
    with_bar(bar_archive(), [](Form&, Bar& bar, Recorder& events) {
        bar.set_position(9);
        bar.set_position(6);
        EXPECT_EQ(events.take(), (std::vector<std::string>{"event 12 S 6"}));
    });
}

TEST_F(ScrollBars, PartsAreLaidOutFromThePositionAlongEitherAxis) {
    // Free length 68: the track starts 30 % in and leaves (1 − 0.3 − 0.4) × 68 after it.
    with_bar(bar_archive(), [](Form&, Bar& bar, Recorder&) {
        bar.set_position(3);
        // Position 3 of 10 puts the track 0.3 × 68 = 20.4 → 20 after x 26; the space after is 0.3
        // × 68 → 20, and the track takes the remaining 28.
        EXPECT_EQ(parts(bar), (std::vector<std::array<int, 4>>{{10, 20, 16, 16},
                                                               {26, 20, 20, 16},
                                                               {46, 20, 28, 16},
                                                               {74, 20, 20, 16},
                                                               {94, 20, 16, 16}}));
        // An empty range: the track fills the free length.
        bar.set_range(0, 0);
        // With min equal to max there is nothing to scroll through, so there is no space before or
        // after the track.
        EXPECT_EQ(parts(bar)[2], (std::array<int, 4>{26, 20, 68, 16}));
        // No length: every part empty at the origin.
        bar.set_rect({10, 20}, {0, 16});
        EXPECT_EQ(parts(bar)[2], (std::array<int, 4>{0, 0, 0, 0}));
    });
    with_bar(bar_archive(true), [](Form&, Bar& bar, Recorder&) {
        bar.set_position(3);
        // Same lengths as the horizontal case, measured down y from 20.
        EXPECT_EQ(parts(bar), (std::vector<std::array<int, 4>>{{10, 20, 16, 16},
                                                               {10, 36, 16, 20},
                                                               {10, 56, 16, 28},
                                                               {10, 84, 16, 20},
                                                               {10, 104, 16, 16}}));
    });
    // A 16-pixel track look leaves 52 to share: the track is 16 + 0.4 × 52 long.
    with_bar(bar_archive(false, true), [](Form&, Bar& bar, Recorder&) {
        bar.set_position(5);
        // Position 5 starts the track 26 + 0.5 × 52 = 52; 5.2 → 5 is left after it, so the track
        // is 68 − 26 − 5 = 37.
        EXPECT_EQ(parts(bar)[2], (std::array<int, 4>{52, 20, 37, 16}));
    });
}

TEST_F(ScrollBars, PartsActOnPressAndRepeatFromTheSixthTickNeverOnRelease) {
    with_bar(bar_archive(), [](Form& form, Bar& bar, Recorder& events) {
        // x 100 falls on the maximum button (94..110): one step on press.
        form.on_button_down(0, {100, 25}, 0);
        EXPECT_EQ(events.take(), (std::vector<std::string>{"event 12 S 1"}));
        const std::uint32_t timer = bar.part(Bar::kMaxButton).timer_id();
        ASSERT_NE(timer, 0u);
        // Ticks 1 to 5 do nothing; from the sixth, each tick steps once.
        for (int tick = 1; tick <= 5; ++tick) form.on_timer(timer);
        EXPECT_EQ(bar.scroll_position(), 1);
        form.on_timer(timer);
        form.on_timer(timer);
        EXPECT_EQ(events.take(), (std::vector<std::string>{"event 12 S 2", "event 12 S 3"}));
        form.on_button_up(0, {100, 25}, 0);
        EXPECT_EQ(bar.part(Bar::kMaxButton).timer_id(), 0u);
        EXPECT_TRUE(events.take().empty());
        // The spaces move by a page, the minimum button by one.
        form.on_button_down(0, {80, 25}, 0);
        form.on_button_up(0, {80, 25}, 0);
        EXPECT_EQ(bar.scroll_position(), 6);
        form.on_button_down(0, {30, 25}, 0);
        form.on_button_up(0, {30, 25}, 0);
        form.on_button_down(0, {12, 25}, 0);
        form.on_button_up(0, {12, 25}, 0);
        EXPECT_EQ(events.take(), (std::vector<std::string>{"event 12 S 6", "event 12 S 2", "event 12 S 1"}));
    });
}

TEST_F(ScrollBars, AHeldPartStopsOnCaptureLossAndOnDisable) {
    with_bar(bar_archive(), [](Form& form, Bar& bar, Recorder& events) {
        // The LPARAM packs y in the high word and x in the low one, (100, 25), and the press goes
        // through the window procedure.
        ce::send_message(form.window(), ce::WM_LBUTTONDOWN, 0, ce::LPARAM(25 << 16 | 100));
        const std::uint32_t timer = bar.part(Bar::kMaxButton).timer_id();
        ASSERT_NE(timer, 0u);
        // After capture loss the timer is gone, so ticks on the old id leave the position at 1.
        ce::send_message(form.window(), ce::WM_CAPTURECHANGED, 0, 0);
        EXPECT_EQ(bar.part(Bar::kMaxButton).timer_id(), 0u);
        for (int tick = 0; tick < 8; ++tick) form.on_timer(timer);
        EXPECT_EQ(bar.scroll_position(), 1);
    });
    // Disabling either the whole bar or just the held part has to stop the repeat.
    for (bool whole_bar : {false, true}) {
        with_bar(bar_archive(), [&](Form& form, Bar& bar, Recorder& events) {
            form.on_button_down(0, {100, 25}, 0);
            const std::uint32_t timer = bar.part(Bar::kMaxButton).timer_id();
            if (whole_bar)
                bar.set_enabled(false);
            else
                bar.part(Bar::kMaxButton).set_enabled(false);
            EXPECT_EQ(bar.part(Bar::kMaxButton).timer_id(), 0u);
            for (int tick = 0; tick < 8; ++tick) form.on_timer(timer);
            EXPECT_EQ(bar.scroll_position(), 1) << whole_bar;
        });
    }
}

TEST_F(ScrollBars, TheTrackFollowsThePointerWithinTheRange) {
    with_bar(bar_archive(false, true), [](Form& form, Bar& bar, Recorder& events) {
        // Free length 52 from x = 26: the ratio is (x − 26) / 52 of the range 10.
        form.on_button_down(0, {60, 25}, 0);
        EXPECT_TRUE(events.take().empty());
        // The results truncate: x 62 gives 36 / 52 × 10 = 6.9 → 6, x 41 gives 2.88 → 2; x 500
        // clamps to 6, and x 0 to 0.
        const std::pair<int, int> moves[] = {{52, 5}, {62, 6}, {500, 6}, {0, 0}, {41, 2}};
        for (const auto& [x, position] : moves) {
            form.on_mouse_move({x, 25});
            EXPECT_EQ(bar.scroll_position(), position) << x;
        }
        form.on_button_up(0, {41, 25}, 0);
        // Once released, pointer moves no longer drag the track.
        form.on_mouse_move({62, 25});
        EXPECT_EQ(bar.scroll_position(), 2);
    });
}

TEST_F(ScrollBars, TheAutoScrollPanelShowsOnlyTheBarsItsContentNeeds) {
    struct Case {
        Point content;
        bool vertical, horizontal;
        Point content_size;
    };
    // A 100 x 100 panel at (20, 30) with bars 10 thick and borders of 1 round the content.
    const Case cases[] = {
        {{50, 50}, false, false, {98, 98}},
        {{50, 150}, true, false, {88, 98}},
        {{150, 50}, false, true, {98, 88}},
        // A horizontal bar that makes the content too tall brings the vertical one.
        {{95, 95}, false, false, {98, 98}},
        {{105, 95}, true, true, {88, 88}},
        {{95, 105}, true, true, {88, 88}},
    };
    auto panel = widget(u"P", u"Mine", {20, 30, 100, 100});
    panel.properties.ints[u"ScrollWidth"] = 10;
    panel.properties.points[u"BorderMin"] = {1, 1};
    for (const Case& c : cases) {
        with(skintest::widget_archive({panel}), [&](Form& form, Recorder&) {
            ControlPanelAutoScroll scroller(form, u"P");
            // The content lives in the panel's container, which place_content sizes to fit the
            // bars it shows.
            skinner::Control content(scroller.get_panel_container(), u"C", skinner::Creation::kNamed);
            form.layout();
            scroller.place_content(content, c.content);
            EXPECT_EQ(scroller.vertical_bar().is_visible(), c.vertical) << c.content.x << "," << c.content.y;
            EXPECT_EQ(scroller.horizontal_bar().is_visible(), c.horizontal) << c.content.x << "," << c.content.y;
            EXPECT_EQ(content.position(), (Point{21, 31}));
            EXPECT_EQ(content.size(), c.content_size);
            if (c.vertical) {
                // The vertical bar hugs the right edge (20 + 100 − 10) and loses 10 of its length
                // when the horizontal one shows too.
                EXPECT_EQ(scroller.vertical_bar().position(), (Point{110, 30}));
                EXPECT_EQ(scroller.vertical_bar().size(), (Point{10, c.horizontal ? 90 : 100}));
            }
            if (c.horizontal) {
                EXPECT_EQ(scroller.horizontal_bar().position(), (Point{20, 120}));
                EXPECT_EQ(scroller.horizontal_bar().size(), (Point{c.vertical ? 90 : 100, 10}));
            }
        });
    }
}

}  // namespace
