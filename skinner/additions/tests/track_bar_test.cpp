// Sliders: where the stylus points, what a press and drag ask the program for, how the
// value moves, and what the bar paints.
#include "skinner/additions/track_bar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "control_fixture.h"

namespace {

using skinner::additions::ControlProgressBar;
using skinner::additions::ControlTrackBar;

// A form whose program makes bar "Bar" as a progress bar and "Plain" as a plain track bar.
class BarForm : public skinner::Form {
public:
    // Members build in declaration order after the form, so bar and plain find their skin entries
    // "Bar" and "Plain" in the archive bar_archive builds.
    BarForm(Form* owner, skinner::Properties& properties, std::u16string_view name, skinner::Listener* listener)
        : Form(owner, properties, name, listener), bar(*this, u"Bar"), plain(*this, u"Plain") {}
    // Keeps the values event 14 carried.
    std::intptr_t on_event(int number, skinner::Control& source, std::intptr_t argument,
                           std::intptr_t second) override {
        // requested_value turns the event's two arguments into the value asked for, which is kept
        // before the form handles the event as usual.
        if (number == skinner::additions::event::kValueRequested)
            requested.push_back(skinner::additions::requested_value(argument, second));
        return Form::on_event(number, source, argument, second);
    }
    // The values in the order the requests came; a test clears it between phases.
    std::vector<double> requested;
    ControlProgressBar bar;
    ControlTrackBar plain;
};

// Gives each picture the bar paints a distinct solid colour so the paint test can tell them apart:
// Background, Progress (the fill), Track (the thumb) and TrackDisabled (the thumb while disabled).
// TrackSize sets the thumb's length along the bar.
skinwriter::SkinWriter::Control bar_entry(std::array<int, 4> rect, int orientation, int thumb) {
    auto c = skintest::widget(u"Bar", u"", rect, {}, {{u"Orientation", orientation}, {u"TrackSize", thumb}});
    c.properties.pictures[u"Background"] = addtest::solid("grey");
    c.properties.pictures[u"Progress"] = addtest::solid("green");
    c.properties.pictures[u"Track"] = addtest::solid("black");
    c.properties.pictures[u"TrackDisabled"] = addtest::solid("red");
    return c;
}

// "Plain" sits at y 150 to 170, below "Bar", with no orientation, thumb or pictures of its own.
std::string bar_archive(std::array<int, 4> rect, int orientation, int thumb) {
    return addtest::archive({bar_entry(rect, orientation, thumb), skintest::widget(u"Plain", u"", {10, 150, 100, 20})});
}

class Bars : public skintest::WidgetTest {
protected:
    void with_bar(std::array<int, 4> rect, int orientation, int thumb,
                  const std::function<void(BarForm&, skintest::Recorder&)>& body) {
        with<BarForm>(bar_archive(rect, orientation, thumb), body);
    }
};

// The thumb's centre travels from half a thumb inside one end to half a thumb inside the other.
// For orientation 3 at x 10, width 110, thumb 10: travel 100 from x 15, so x 65 gives (65 - 15) /
// 100 = 0.5. Orientation 1 counts from the right, so x 90 gives (115 - 90) / 100 = 0.25. Thumb 0
// travels the whole 110 from x 10, and orientation 7 yields 0.
TEST_F(Bars, PointToValueInEveryOrientation) {
    struct Case {
        int orientation;
        std::array<int, 4> rect;
        int thumb;
        skinner::Point point;
        double value;
    };
    const Case cases[] = {
        {3, {10, 10, 110, 20}, 10, {15, 20}, 0.0},
        {3, {10, 10, 110, 20}, 10, {115, 20}, 1.0},
        {3, {10, 10, 110, 20}, 10, {65, 20}, 0.5},
        {3, {10, 10, 110, 20}, 10, {0, 20}, 0.0},
        {3, {10, 10, 110, 20}, 10, {230, 20}, 1.0},
        {1, {10, 10, 110, 20}, 10, {115, 20}, 0.0},
        {1, {10, 10, 110, 20}, 10, {15, 20}, 1.0},
        {1, {10, 10, 110, 20}, 10, {90, 20}, 0.25},
        {0, {10, 10, 20, 110}, 10, {20, 15}, 0.0},
        {0, {10, 10, 20, 110}, 10, {20, 40}, 0.25},
        {0, {10, 10, 20, 110}, 10, {20, 115}, 1.0},
        {2, {10, 10, 20, 110}, 10, {20, 115}, 0.0},
        {2, {10, 10, 20, 110}, 10, {20, 40}, 0.75},
        {2, {10, 10, 20, 110}, 10, {20, 15}, 1.0},
        {3, {10, 10, 110, 20}, 0, {65, 20}, 0.5},
        {7, {10, 10, 110, 20}, 10, {65, 20}, 0.0},
        // No room for the thumb: every point is the empty end.
        {3, {10, 10, 10, 20}, 10, {18, 20}, 0.0},
        {0, {10, 10, 20, 8}, 10, {20, 40}, 0.0},
    };
    // Each case builds its own form, so no value or drag carries over from the case before.
    for (const Case& c : cases)
        with_bar(c.rect, c.orientation, c.thumb, [&](BarForm& form, auto&) {
            EXPECT_DOUBLE_EQ(form.bar.point_to_value(c.point), c.value)
                << c.orientation << " at " << c.point.x << "," << c.point.y;
        });
}

TEST_F(Bars, PressAndDragAskButOnlySetValueMoves) {
    with_bar({10, 10, 110, 20}, 3, 10, [](BarForm& form, skintest::Recorder& recorder) {
        // A press at the bar's empty end starts the drag and asks for 0.0.
        form.on_button_down(0, {15, 20}, 0);
        EXPECT_TRUE(form.bar.dragging());
        form.on_mouse_move({65, 20});
        form.on_mouse_move({200, 20});  // beyond the bar: still followed, clamped
        form.on_button_up(0, {200, 20}, 0);
        form.on_mouse_move({40, 20});  // released: no longer followed
        EXPECT_EQ(form.requested, (std::vector<double>{0.0, 0.5, 1.0}));
        // Asking never moves the value; only set_value does.
        EXPECT_EQ(form.bar.value(), 0.0);
        EXPECT_EQ(recorder.take(), (std::vector<std::string>{"event 14 Bar", "event 14 Bar", "event 14 Bar"}));

        // A flagged press (a double tap) is no drag; a plain track bar asks nothing.
        form.requested.clear();
        // Flags 1 marks a double tap: no drag and no request, so the move and release that follow
        // ask nothing.
        form.on_button_down(0, {65, 20}, 1);
        form.on_mouse_move({70, 20});
        form.on_button_up(0, {70, 20}, 1);
        // (50, 160) falls inside "Plain". It drags, but it is not a progress bar, so nothing lands
        // in requested.
        form.on_button_down(0, {50, 160}, 0);
        EXPECT_TRUE(form.plain.dragging());
        form.on_mouse_move({60, 160});
        form.on_button_up(0, {60, 160}, 0);
        EXPECT_FALSE(form.plain.dragging());
        EXPECT_TRUE(form.requested.empty());
    });
}

// The value is kept within 0 to 1. set_value returns true, and raises event 15, only when the kept
// value changes; NaN changes nothing. set_value_in_range(100, 300, 150) gives (150 - 100) / 200 =
// 0.25, and an empty range 5 to 5 gives 0. That makes four changes, so four events.
TEST_F(Bars, SetValueClampsAndRaisesOnlyOnChange) {
    with_bar({10, 10, 110, 20}, 3, 10, [](BarForm& form, skintest::Recorder& recorder) {
        auto& bar = form.bar;
        EXPECT_FALSE(bar.set_value(0.0));
        EXPECT_TRUE(bar.set_value(1.7));
        EXPECT_EQ(bar.value(), 1.0);
        EXPECT_FALSE(bar.set_value(1.0));
        EXPECT_TRUE(bar.set_value(-0.5));
        EXPECT_EQ(bar.value(), 0.0);
        EXPECT_FALSE(bar.set_value(std::nan("")));
        EXPECT_TRUE(bar.set_value_in_range(100, 300, 150));
        EXPECT_EQ(bar.value(), 0.25);
        EXPECT_TRUE(bar.set_value_in_range(5, 5, 5));
        EXPECT_EQ(bar.value(), 0.0);
        EXPECT_EQ(recorder.take(), std::vector<std::string>(4, "event 15 Bar"));
    });
}

// The colour runs along the bar's middle line.
std::string runs(const addtest::Painted& p, bool vertical, int from, int to, int across) {
    std::string out;
    // CLR_INVALID matches no painted colour, so the first pixel always opens a run.
    ce::COLORREF last = ce::CLR_INVALID;
    for (int i = from; i < to; ++i) {
        const ce::COLORREF c = vertical ? p.at(across, i) : p.at(i, across);
        if (c == last) continue;
        last = c;
        char buf[32];
        // Each run is written as "start:colour", with the colour in six hex digits.
        std::snprintf(buf, sizeof buf, "%s%d:%06x", out.empty() ? "" : " ", i, unsigned(c));
        out += buf;
    }
    return out;
}

// The fill length is value times (length - thumb). For orientation 3, value 0.5: green 10 to 60,
// thumb 60 to 70, grey to 120. Orientations 1 and 2 fill from the far end, so 0.25 leaves grey 10
// to 85, then the thumb, then green. A disabled bar paints its thumb red. Pixels outside the bar
// are white.
TEST_F(Bars, PaintsFillFromTheZeroEndThenGroundAndThumb) {
    // COLORREF is 0x00BBGGRR: green 00ff00, grey 848284 (the screen's 16-bit depth), black 0, white
    // ffffff, red 0000ff.
    struct Case {
        int orientation;
        std::array<int, 4> rect;
        int thumb;
        double value;
        bool enabled;
        std::string line;
    };
    const Case cases[] = {
        {3, {10, 10, 110, 20}, 10, 0.5, true, "0:ffffff 10:00ff00 60:000000 70:848284 120:ffffff"},
        {3, {10, 10, 110, 20}, 10, 0.0, true, "0:ffffff 10:000000 20:848284 120:ffffff"},
        {3, {10, 10, 110, 20}, 10, 1.0, false, "0:ffffff 10:00ff00 110:0000ff 120:ffffff"},
        {1, {10, 10, 110, 20}, 10, 0.25, true, "0:ffffff 10:848284 85:000000 95:00ff00 120:ffffff"},
        {0, {10, 10, 20, 110}, 10, 0.5, true, "0:ffffff 10:00ff00 60:000000 70:848284 120:ffffff"},
        {2, {10, 10, 20, 110}, 10, 0.25, true, "0:ffffff 10:848284 85:000000 95:00ff00 120:ffffff"},
        // A thumb longer than the bar: no negative stretches, the thumb at the start.
        {3, {10, 10, 6, 20}, 10, 0.5, true, "0:ffffff 10:000000 20:ffffff"},
    };
    for (const Case& c : cases)
        with_bar(c.rect, c.orientation, c.thumb, [&](BarForm& form, auto&) {
            // The value is set while the bar is still enabled, and only then is the enabled flag
            // applied.
            form.bar.set_value(c.value);
            form.bar.set_enabled(c.enabled);
            const bool vertical = c.orientation == 0 || c.orientation == 2;
            // The bar's middle line: for {10, 10, 110, 20} that is y 20, and for {10, 10, 20, 110}
            // it is x 20.
            const int across = vertical ? c.rect[0] + c.rect[2] / 2 : c.rect[1] + c.rect[3] / 2;
            addtest::Painted painted(form.bar);
            // The scan from 0 to 130 covers the bar from 10 to 120 with a white margin on each
            // side.
            EXPECT_EQ(runs(painted, vertical, 0, 130, across), c.line) << c.orientation << " " << c.value;
        });
}

}  // namespace
