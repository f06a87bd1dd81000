// Scroll bars: a position within a range, moved by five part buttons (toward the
// minimum, the space before the track, the track, the space after it, toward the
// maximum) with auto-repeat and track dragging; every move is event 12 with the new
// position. The auto-scroll panel shows a vertical and a horizontal bar only where its
// content does not fit.
#pragma once

#include <cstdint>
#include <string_view>

#include "skinner/button.h"
#include "skinner/panel.h"

namespace skinner {

// The event a scroll bar raises when its position changes (the position as its argument).
inline constexpr int kScrolledEvent = 12;

class ControlScrollBar : public ControlPanel {
public:
    enum Part { kMinButton, kMaxButton, kSpaceBefore, kSpaceAfter, kTrack };

    // A part acts on its press and then, while held, on every timer tick from the sixth
    // on; never on release.
    class Button : public ControlButton {
    public:
        Button(ControlScrollBar& bar, std::u16string_view kind, Part part);

        void click(const ClickRecord& record) override {}
        void on_button_down(int kind, Point point, std::uint32_t flags) override;
        void on_button_up(int kind, Point point, std::uint32_t flags) override;
        void on_mouse_move(Point point, std::uint32_t flags) override;
        void on_enabled_change(bool enabled) override;
        void on_timer(std::uint32_t id) override;

        // The repeat period in seconds.
        static constexpr double kPeriod = 0.1;
        // Ticks a held part waits before it repeats.
        static constexpr int kRepeatDelay = 5;

    private:
        ControlScrollBar& bar_;
        Part part_;
        int countdown_ = 0;
    };

    ControlScrollBar(Container& container, std::u16string_view name, Creation mode = Creation::kSkin);

    bool set_rect(Point position, Point size) override;
    void load() override;

    // Limited to min … max − page; a change is event 12 and a new layout.
    void set_position(std::int32_t position);
    void set_range(std::int32_t min, std::int32_t max);
    void set_page(std::int32_t page);

    std::int32_t scroll_position() const { return position_; }
    std::int32_t min() const { return min_; }
    std::int32_t max() const { return max_; }
    std::int32_t page() const { return page_; }
    bool vertical() const { return vertical_; }
    Button& part(Part which);

private:
    // What a press of `which` does.
    void act(Part which);
    // The track follows the pointer.
    void drag_to(Point point);
    void layout_parts();
    std::int32_t track_length() const;

    std::int32_t min_button_ = 0, max_button_ = 0;
    // In construction order; destroyed track first.
    Button min_part_, max_part_, space_before_, space_after_, track_;
    std::int32_t min_ = 0, max_ = 0, page_ = 1, position_ = 0;
    bool vertical_ = false;
};

class ControlPanelAutoScroll : public ControlPanel {
public:
    ControlPanelAutoScroll(Container& container, std::u16string_view name, Creation mode = Creation::kSkin);

    void load() override;
    // Places `content`, which needs `content_size`, within the panel's rectangle less
    // the bars it needs and the borders; shows exactly the bars needed.
    void place_content(Control& content, Point content_size);

    ControlScrollBar& vertical_bar() { return vertical_; }
    ControlScrollBar& horizontal_bar() { return horizontal_; }
    // The space kept free inside the panel's top-left and bottom-right edges.
    Point border_min() const { return border_min_; }
    Point border_max() const { return border_max_; }

private:
    std::int32_t scroll_width_ = 0, scroll_height_ = 0;
    Point border_min_, border_max_, scroll_border_min_, scroll_border_max_;
    ControlScrollBar vertical_, horizontal_;
};

}  // namespace skinner
