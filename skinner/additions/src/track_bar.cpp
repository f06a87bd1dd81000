/*
 * A track bar keeps its value as a fraction in [0, 1] and raises value-changed and repaints only
 * on a real change. Value requests pass a double through the integer event arguments as two 32-bit
 * halves, which requested_value joins back. A primary press without a flags byte starts a drag,
 * and each move during it goes to on_pointed. The progress bar turns points into fractions along
 * its orientation and draws progress, background and a thumb of track_size_.
 */
#include "skinner/additions/track_bar.h"

#include <algorithm>
#include <bit>

namespace skinner::additions {

// Each argument is cut to 32 bits before shifting, so high bits of low cannot reach the upper
// half; this undoes fire_value_requested's split.
double requested_value(std::intptr_t low, std::intptr_t high) {
    const std::uint64_t bits = std::uint64_t(std::uint32_t(low)) | std::uint64_t(std::uint32_t(high)) << 32;
    return std::bit_cast<double>(bits);
}

void ControlTrackBar::load() {
    Control::load();
    background_ = get_picture(u"Background");
    track_ = get_picture(u"Track");
    track_disabled_ = get_picture(u"TrackDisabled");
}

// min 10, max 30, value 25 gives 0.75; an empty range gives 0, and values outside the range are
// clamped by set_value.
bool ControlTrackBar::set_value_in_range(double min, double max, double value) {
    return set_value(max == min ? 0.0 : (value - min) / (max - min));
}

bool ControlTrackBar::set_value(double fraction) {
    // NaN is no position on the bar: it reads as the empty end.
    fraction = fraction >= 0.0 ? std::min(fraction, 1.0) : 0.0;
    // An unchanged value returns false with no event and no repaint.
    if (fraction == value_) return false;
    value_ = fraction;
    fire_value_changed();
    invalidate();
    return true;
}

void ControlTrackBar::fire_value_requested(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    on_event(event::kValueRequested, *this, std::intptr_t(std::uint32_t(bits)),
             std::intptr_t(std::uint32_t(bits >> 32)));
}

void ControlTrackBar::fire_value_changed() { on_event(event::kValueChanged, *this, 0, 0); }

void ControlTrackBar::on_button_down(int kind, Point point, std::uint32_t flags) {
    // A press with a flags byte (a double tap) is not a drag.
    if (kind != 0 || (flags & 0xff) != 0) return;
    dragging_ = true;
    on_pointed(point);
}

void ControlTrackBar::on_mouse_move(Point point, std::uint32_t) {
    if (dragging_) on_pointed(point);
}

// Only the primary button ends a drag.
void ControlTrackBar::on_button_up(int kind, Point, std::uint32_t) {
    if (kind == 0) dragging_ = false;
}

void ControlProgressBar::load() {
    ControlTrackBar::load();
    orientation_ = get_int(u"Orientation", FROM_LEFT);
    progress_ = get_picture(u"Progress");
    track_size_ = get_int(u"TrackSize", 0);
}

// along runs from the zero end to the thumb's centre, and room is the travel left after the thumb.
// For FROM_LEFT with x 0, width 100 and track 20, a point at 60 gives (60 - 10) / 80 = 0.625. An
// unknown orientation gives 0.
double ControlProgressBar::point_to_value(Point point) const {
    const double x = position().x, y = position().y, w = size().x, h = size().y;
    const double t = track_size_, half = track_size_ / 2;
    double along, room;
    switch (orientation_) {
        case FROM_TOP:
            along = point.y - half - y, room = h - t;
            break;
        case FROM_RIGHT:
            along = x + w - half - point.x, room = w - t;
            break;
        case FROM_BOTTOM:
            along = y + h - half - point.y, room = h - t;
            break;
        case FROM_LEFT:
            along = point.x - half - x, room = w - t;
            break;
        default:
            return 0.0;
    }
    // A bar no longer than its thumb has no positions but the empty end.
    if (room <= 0.0) return 0.0;
    return std::clamp(along / room, 0.0, 1.0);
}

// The filled part for fraction f within the travel (size minus thumb). FROM_LEFT with width 100,
// track 20 and f 0.5 gives 40 wide from the left edge; the reversed kinds shift the start by room
// * (1 - f). Kinds not named are treated as from the left.
void ControlProgressBar::part_rect(std::int32_t kind, double f, Point& position, Point& size) const {
    const Point at = this->position(), whole = this->size();
    const std::int32_t room_x = std::max(0, whole.x - track_size_), room_y = std::max(0, whole.y - track_size_);
    position = at;
    size = whole;
    switch (kind) {
        case FROM_TOP:
            size.y = std::int32_t(room_y * f);
            break;
        case FROM_RIGHT:
            position.x += std::int32_t(room_x * (1 - f));
            size.x = std::int32_t(room_x * f);
            break;
        case FROM_BOTTOM:
            position.y += std::int32_t(room_y * (1 - f));
            size.y = std::int32_t(room_y * f);
            break;
        default:
            size.x = std::int32_t(room_x * f);
            break;
    }
}

void ControlProgressBar::paint(Canvas& canvas, Point clip_position, Point clip_size) {
    const double v = value();
    Point at, extent;
    // The progress picture covers the stretch from the zero end to the thumb, the
    // ground the rest.
    switch (orientation_) {
        case FROM_TOP:
        case FROM_LEFT:
            background_.draw(canvas, position(), size());
            part_rect(orientation_, v, at, extent);
            progress_.draw(canvas, at, extent);
            break;
        case FROM_BOTTOM:
        case FROM_RIGHT:
            progress_.draw(canvas, position(), size());
            // For the reversed orientations the roles swap: progress covers everything, then the
            // background covers the top or left 1 - v share, so FROM_BOTTOM at 0.25 has background
            // over the upper three quarters of the travel.
            part_rect(orientation_ == FROM_BOTTOM ? FROM_TOP : FROM_LEFT, 1 - v, at, extent);
            background_.draw(canvas, at, extent);
            break;
        default:
            break;
    }
    const bool vertical = orientation_ == FROM_TOP || orientation_ == FROM_BOTTOM;
    const bool reversed = orientation_ == FROM_BOTTOM || orientation_ == FROM_RIGHT;
    // The thumb's offset from the top or left: v forwards, 1 - v reversed, so FROM_RIGHT at value
    // 1 puts the thumb at the left edge.
    const double f = reversed ? 1 - v : v;
    at = position();
    if (vertical) {
        at.y += std::int32_t(std::max(0, size().y - track_size_) * f);
        extent = {size().x, track_size_};
    } else {
        at.x += std::int32_t(std::max(0, size().x - track_size_) * f);
        extent = {track_size_, size().y};
    }
    (is_enabled() ? track_ : track_disabled_).draw(canvas, at, extent);
    Control::paint(canvas, clip_position, clip_size);
}

}  // namespace skinner::additions
