/*
 * ControlScrollBar is a panel of five button parts laid out along one axis: two end buttons, the
 * spaces before and after the track, and the track itself. Their layout follows min, max, page and
 * position. Pressing a part acts once, then repeats on a timer after a delay while the pointer
 * holds it. Dragging the track maps the pointer to a position. set_position clamps the value and
 * reports it through kScrolledEvent, and range and page changes clamp again and lay the parts out
 * again. ControlPanelAutoScroll places one content control and decides which of its two bars to
 * show.
 */
#include "skinner/scroll_bar.h"

#include <algorithm>

namespace skinner {
namespace {

// The bar's geometry along its axis and across it.
struct Axis {
    bool vertical;
    std::int32_t along(Point p) const { return vertical ? p.y : p.x; }
    std::int32_t across(Point p) const { return vertical ? p.x : p.y; }
    Point point(std::int32_t along, std::int32_t across) const {
        return vertical ? Point{across, along} : Point{along, across};
    }
};

}  // namespace

ControlScrollBar::Button::Button(ControlScrollBar& bar, std::u16string_view kind, Part part)
    : ControlButton(bar.get_panel_container(), kind, Creation::kKind), bar_(bar), part_(part) {
    // Parts never take the focus, nor a soft key's place.
    set_want_focus(false);
}

void ControlScrollBar::Button::on_button_down(int kind, Point point, std::uint32_t flags) {
    if (kind == 0) {
        // Only for kind 0 does the part act at once and start the repeat timer.
        countdown_ = kRepeatDelay;
        set_timer(kPeriod);
        bar_.act(part_);
    }
    ControlButton::on_button_down(kind, point, flags);
}

void ControlScrollBar::Button::on_button_up(int kind, Point point, std::uint32_t flags) {
    // Releasing stops the repeat.
    if (kind == 0) kill_timer();
    ControlButton::on_button_up(kind, point, flags);
}

void ControlScrollBar::Button::on_mouse_move(Point point, std::uint32_t flags) {
    // Only the track follows the pointer, and only while the pointer holds it.
    if (part_ == kTrack && pressed_by_pointer()) bar_.drag_to(point);
    ControlButton::on_mouse_move(point, flags);
}

void ControlScrollBar::Button::on_enabled_change(bool enabled) {
    if (!enabled) kill_timer();
}

void ControlScrollBar::Button::on_timer(std::uint32_t) {
    // The timer stops itself once the part is no longer held by the pointer.
    if (!pressed_by_pointer()) {
        kill_timer();
        return;
    }
    // The part first repeats on tick kRepeatDelay + 1, then on every tick after, e.g. on the 4th
    // tick if kRepeatDelay were 3.
    if (--countdown_ < 0 && is_enabled()) bar_.act(part_);
}

// The parts' kinds come from the bar's own properties, and both spaces share KindSpace.
ControlScrollBar::ControlScrollBar(Container& container, std::u16string_view name, Creation mode)
    : ControlPanel(container, name, mode),
      min_part_(*this, get_text(u"KindMin"), kMinButton),
      max_part_(*this, get_text(u"KindMax"), kMaxButton),
      space_before_(*this, get_text(u"KindSpace"), kSpaceBefore),
      space_after_(*this, get_text(u"KindSpace"), kSpaceAfter),
      track_(*this, get_text(u"KindTrack"), kTrack) {}

ControlScrollBar::Button& ControlScrollBar::part(Part which) {
    switch (which) {
        case kMinButton:
            return min_part_;
        case kMaxButton:
            return max_part_;
        case kSpaceBefore:
            return space_before_;
        case kSpaceAfter:
            return space_after_;
        default:
            // kTrack, and any other value, gives the track.
            return track_;
    }
}

void ControlScrollBar::load() {
    ControlPanel::load();
    vertical_ = get_int(u"Vertical", 0) != 0;
    min_button_ = get_int(u"MinButtonSize", 0);
    max_button_ = get_int(u"MaxButtonSize", 0);
    min_ = get_int(u"Min", 0);
    max_ = get_int(u"Max", 0);
    page_ = get_int(u"Page", 1);
    // Clamps the kept position against the new range. set_position lays out only when the value
    // changes, so the layout below runs regardless.
    set_position(position_);
    layout_parts();
}

void ControlScrollBar::set_position(std::int32_t position) {
    if (max_ < min_) max_ = min_;
    page_ = std::clamp(page_, 0, max_ - min_);
    // max is raised to min and the page is cut to the range, e.g. with range 0 to 100 and page 10,
    // a position of 95 becomes 90. An unchanged value sends no event.
    const std::int32_t limited = std::min(std::max(min_, position), max_ - page_);
    if (limited == position_) return;
    position_ = limited;
    on_event(kScrolledEvent, *this, position_, 0);
    layout_parts();
    invalidate();
}

void ControlScrollBar::set_range(std::int32_t min, std::int32_t max) {
    if (min == min_ && max == max_) return;
    min_ = min;
    max_ = max;
    set_position(position_);
    // The track's length follows the range even where the position stays.
    layout_parts();
    invalidate();
}

void ControlScrollBar::set_page(std::int32_t page) {
    if (page == page_) return;
    page_ = page;
    set_position(position_);
    layout_parts();
    invalidate();
}

void ControlScrollBar::act(Part which) {
    // End buttons move by one and spaces by a page. The track does nothing on a press.
    switch (which) {
        case kMinButton:
            set_position(position_ - 1);
            break;
        case kMaxButton:
            set_position(position_ + 1);
            break;
        case kSpaceBefore:
            set_position(position_ - page_);
            break;
        case kSpaceAfter:
            set_position(position_ + page_);
            break;
        case kTrack:
            break;
    }
}

std::int32_t ControlScrollBar::track_length() const {
    const Axis axis{vertical_};
    // The track's fixed part is its normal picture's natural size along the axis.
    return axis.along(track_.get_looks()[ControlButton::kNormal].picture.get_natural_size());
}

void ControlScrollBar::drag_to(Point point) {
    const Axis axis{vertical_};
    // e.g. with length 100, end buttons of 10, and a 20-long track, the free travel is 60. A
    // pointer 40 past the bar's start gives (40 − 10) / 60 = 0.5, which is 50 on a 0 to 100 range
    // before set_position clamps it.
    const std::int32_t free = axis.along(size()) - min_button_ - max_button_ - track_length();
    double ratio = 0;
    if (free != 0) ratio = double(axis.along(point) - min_button_ - axis.along(position())) / free;
    ratio = std::clamp(ratio, 0.0, 1.0);
    set_position(min_ + std::int32_t(double(max_ - min_) * ratio));
}

bool ControlScrollBar::set_rect(Point position, Point size) {
    const bool changed = resize_container(position, size);
    layout_parts();
    return changed;
}

void ControlScrollBar::layout_parts() {
    const Axis axis{vertical_};
    const Point origin = position();
    const std::int32_t start = axis.along(origin), side = axis.across(origin);
    const std::int32_t length = axis.along(size()), thickness = axis.across(size());
    auto place = [&](Button& part, std::int32_t from, std::int32_t extent) {
        part.set_rect(axis.point(from, side), axis.point(extent, thickness));
    };
    // With no length, every part collapses to zero.
    if (length <= 0) {
        for (Part p : {kMinButton, kMaxButton, kSpaceBefore, kSpaceAfter, kTrack}) part(p).set_rect({0, 0}, {0, 0});
        return;
    }
    const double range = max_ - min_;
    // An empty range shows the track as a full page at the start.
    const double page_share = range != 0 ? page_ / range : 1.0;
    const double position_share = range != 0 ? (position_ - min_) / range : 0.0;
    const std::int32_t max_start = start + length - max_button_;
    place(min_part_, start, min_button_);
    place(max_part_, max_start, max_button_);
    const std::int32_t free = std::max(0, length - max_button_ - min_button_ - track_length());
    // e.g. with length 100, ends of 10, track 20, range 0 to 100, page 10 and position 45: free is
    // 60, the track runs from start + 37 to start + 63, and the space after it is 27 long. The
    // page share adds 6 to the track's natural 20.
    const std::int32_t track_start = std::int32_t(free * position_share + start + min_button_);
    const std::int32_t after = std::int32_t((1.0 - position_share - page_share) * free);
    const std::int32_t track_end = max_start - after;
    place(space_before_, start + min_button_, track_start - (start + min_button_));
    place(track_, track_start, track_end - track_start);
    place(space_after_, track_end, after);
}

ControlPanelAutoScroll::ControlPanelAutoScroll(Container& container, std::u16string_view name, Creation mode)
    : ControlPanel(container, name, mode),
      vertical_(get_panel_container(), get_text(u"KindScroll"), Creation::kKind),
      horizontal_(get_panel_container(), get_text(u"KindHScroll"), Creation::kKind) {
    // Both bars are kind-only controls in the panel's container and never take the focus.
    vertical_.set_want_focus(false);
    horizontal_.set_want_focus(false);
}

void ControlPanelAutoScroll::load() {
    ControlPanel::load();
    scroll_width_ = get_int(u"ScrollWidth", 0);
    // Height defaults to the width, and each far border defaults to its near one.
    scroll_height_ = get_int(u"ScrollHeight", scroll_width_);
    border_min_ = get_point(u"BorderMin", {});
    border_max_ = get_point(u"BorderMax", border_min_);
    scroll_border_min_ = get_point(u"ScrollBorderMin", {});
    scroll_border_max_ = get_point(u"ScrollBorderMax", scroll_border_min_);
}

void ControlPanelAutoScroll::place_content(Control& content, Point content_size) {
    const Point at = position();
    Point client = size();
    const std::int32_t bar_width = scroll_border_max_.x + scroll_border_min_.x + scroll_width_;
    // The vertical bar is needed when the content is taller. The horizontal bar is judged on the
    // width left after that, and may then call for the vertical bar too. e.g. on 200×100 with
    // 12-wide bars and no borders, 190×150 content leaves 188 wide, so both bars show and the
    // client is 188×88.
    bool vertical = client.y < content_size.y;
    if (vertical) client.x -= bar_width;
    const bool horizontal = client.x < content_size.x;
    if (horizontal) client.y -= scroll_border_max_.y + scroll_border_min_.y + scroll_height_;
    if (client.y < content_size.y && !vertical) {
        vertical = true;
        client.x -= bar_width;
    }
    content.set_rect({at.x + border_min_.x, at.y + border_min_.y},
                     {client.x - border_min_.x - border_max_.x, client.y - border_min_.y - border_max_.y});
    vertical_.set_visible(vertical);
    horizontal_.set_visible(horizontal);
    // The vertical bar sits right of the client area and the horizontal bar below it.
    vertical_.set_rect({at.x + client.x + scroll_border_min_.x, at.y + scroll_border_min_.y},
                       {scroll_width_, client.y - scroll_border_max_.y - scroll_border_min_.y});
    horizontal_.set_rect({at.x + scroll_border_min_.x, at.y + client.y + scroll_border_min_.y},
                         {client.x - scroll_border_min_.x - scroll_border_max_.x, scroll_height_});
}

}  // namespace skinner
