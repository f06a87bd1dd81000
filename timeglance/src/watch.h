// The clock's analog face: a face picture and three hand pictures turned to the
// local time about the face's centre, repainted every second.
#pragma once

#include <memory>

#include "ce/time.h"
#include "skinner/control.h"
#include "skinner/dib_buffer.h"

namespace skinner {

// Radians, clockwise from 12 o'clock. Seconds do not move the minute hand.
struct HandAngles {
    double hour = 0, minute = 0, second = 0;
};
HandAngles hand_angles(const ce::SYSTEMTIME& time);

// The point a hand turns about: the middle of its picture's inner rectangle, in the
// picture's own pixels.
Point hand_pivot(const Frame& frame);

class ControlWatch : public Control {
public:
    ControlWatch(Container& container, std::u16string_view name, Creation mode = Creation::kSkin);
    ~ControlWatch() override;

    void load() override;
    void paint(Canvas& canvas, Point clip_position, Point clip_size) override;
    void on_timer(std::uint32_t id) override;

    bool analog() const { return analog_; }

private:
    struct Hand {
        Picture picture;
        std::unique_ptr<DibBuffer> buffer;
    };
    void draw_hand(DibBuffer& target, const Hand& hand, double angle) const;

    bool analog_ = true;
    Picture face_;
    Hand hour_, minute_, second_;
    // The hands turn about center_back; the hands' own centres are kept as the skin
    // gives them.
    Point center_back_, center_hour_, center_minute_, center_second_;
};

}  // namespace skinner
