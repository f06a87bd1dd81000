/*
 * Draws the clock face. ControlWatch reads its face and hand pictures from the skin in load,
 * keeping a DIB copy of each usable hand. On each paint, prompted by its own one-second timer, it
 * turns the hands by hand_angles. They are drawn onto a buffer over the control's area, about
 * center_back_.
 */
#include "watch.h"

#include "skinner/rotate_blit.h"
#include "utility/date_time.h"

namespace skinner {
namespace {

constexpr double kSixtieth = 0.10471975511965977;  // pi / 30
constexpr double kTwelfth = 0.5235987755982988;    // pi / 6

}  // namespace

HandAngles hand_angles(const ce::SYSTEMTIME& time) {
    HandAngles angles;
    angles.second = time.wSecond * kSixtieth;
    angles.minute = time.wMinute * kSixtieth;
    // Each hour is pi/6, and the minute angle adds a twelfth of itself; at 15:30 that gives 3*pi/6
    // + pi/12 = 3.5*pi/6.
    angles.hour = (time.wHour % 12) * kTwelfth + angles.minute * 0.08333333333333333;
    return angles;
}

Point hand_pivot(const Frame& frame) {
    // The casts truncate: a (10,20), b (11,30) and c (14,33) give 12 - 10 = 2 and 31 - 20 = 11.
    return {std::int32_t((frame.b.x + frame.c.x) * 0.5) - frame.a.x,
            std::int32_t((frame.b.y + frame.c.y) * 0.5) - frame.a.y};
}

ControlWatch::ControlWatch(Container& container, std::u16string_view name, Creation mode)
    : Control(container, name, mode) {
    set_timer(1.0);
}

ControlWatch::~ControlWatch() { kill_timer(); }

void ControlWatch::load() {
    Control::load();
    // An absent or unreadable analog text keeps the previous value, which starts as true.
    if (const auto truth = truth_from_name(get_text(u"analog"))) analog_ = *truth;
    face_ = get_picture(u"Background");
    hour_.picture = get_picture(u"HourArrow");
    minute_.picture = get_picture(u"MinuteArrow");
    second_.picture = get_picture(u"SecondArrow");
    center_back_ = get_point(u"center_back", {});
    center_hour_ = get_point(u"center_hour", {});
    center_minute_ = get_point(u"center_minute", {});
    center_second_ = get_point(u"center_second", {});
    for (Hand* hand : {&hour_, &minute_, &second_}) {
        const Point natural = hand->picture.get_natural_size();
        // Reset first, so a hand whose picture is gone or has no size after a reload has no
        // buffer, and draw_hand skips it.
        hand->buffer.reset();
        if (hand->picture.get_rep() && natural.x > 0 && natural.y > 0)
            hand->buffer = std::make_unique<DibBuffer>(hand->picture, natural, true);
    }
}

void ControlWatch::on_timer(std::uint32_t) { invalidate(); }

void ControlWatch::paint(Canvas& canvas, Point clip_position, Point clip_size) {
    canvas.set_clip(position(), size());
    if (const Point face = face_.get_natural_size(); face.x > 0 && face.y > 0) face_.draw(canvas, position(), size());
    if (analog_) {
        const HandAngles angles = hand_angles(liba::DateTime::now_local().calendar());
        // The hands are drawn into a buffer taken from the canvas's area and blitted back in one
        // step.
        DibBuffer composition(canvas, position(), size());
        // Hour, minute, second in that order, so the second hand lies on top.
        draw_hand(composition, hour_, angles.hour);
        draw_hand(composition, minute_, angles.minute);
        draw_hand(composition, second_, angles.second);
        composition.blit(canvas, position());
    }
    canvas.reset_clip();
    Control::paint(canvas, clip_position, clip_size);
}

void ControlWatch::draw_hand(DibBuffer& target, const Hand& hand, double angle) const {
    if (!hand.buffer) return;
    rotate_blit(target.view(), hand.buffer->view(), center_back_, {0, 0}, hand.picture.get_natural_size(),
                hand_pivot(hand.picture.frame()), angle, true, true);
}

}  // namespace skinner
