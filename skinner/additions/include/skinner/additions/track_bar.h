// Skinned sliders. A track bar holds a value from 0 to 1 and follows the stylus; the
// bar never moves by itself: a press or drag asks the program for the value under the
// stylus (event 14, the double in two 32-bit words, low word first), and the program's
// `set_value` moves it (event 15). The progress bar turns stylus points into values
// along its orientation and paints a fill, a ground and a thumb.
#pragma once

#include <cstdint>

#include "skinner/control.h"

namespace skinner::additions {

namespace event {
inline constexpr int kValueRequested = 14;
inline constexpr int kValueChanged = 15;
}  // namespace event

// The double event 14 carries in its two pointer-sized arguments.
double requested_value(std::intptr_t low, std::intptr_t high);

class ControlTrackBar : public Control {
public:
    using Control::Control;

    void load() override;
    void on_mouse_move(Point point, std::uint32_t flags) override;
    void on_button_down(int kind, Point point, std::uint32_t flags) override;
    void on_button_up(int kind, Point point, std::uint32_t flags) override;

    // Clamped to [0, 1]; false, and nothing raised, when it is the stored value.
    bool set_value(double fraction);
    // `value` as a fraction of [min, max]; 0 when the range is empty.
    bool set_value_in_range(double min, double max, double value);
    double value() const { return value_; }
    bool dragging() const { return dragging_; }

    virtual void fire_value_requested(double value);
    virtual void fire_value_changed();

protected:
    // The stylus is down or dragged at `point`. A plain track bar knows no geometry and
    // asks for nothing.
    virtual void on_pointed(Point point) {}

    Picture background_, track_, track_disabled_;

private:
    double value_ = 0.0;
    bool dragging_ = false;
};

class ControlProgressBar : public ControlTrackBar {
public:
    // Where the value grows from.
    enum Orientation : std::int32_t { FROM_TOP = 0, FROM_RIGHT = 1, FROM_BOTTOM = 2, FROM_LEFT = 3 };

    using ControlTrackBar::ControlTrackBar;

    void load() override;
    void paint(Canvas& canvas, Point clip_position, Point clip_size) override;
    // The value under `point`, clamped to [0, 1]; 0 when the bar has no room for its
    // thumb or the orientation is unknown.
    virtual double point_to_value(Point point) const;

    std::int32_t orientation() const { return orientation_; }
    std::int32_t track_size() const { return track_size_; }

protected:
    void on_pointed(Point point) override { fire_value_requested(point_to_value(point)); }

private:
    // The stretch of `kind` (an orientation) covering the fraction `f` of the bar
    // outside the thumb.
    void part_rect(std::int32_t kind, double f, Point& position, Point& size) const;

    Picture progress_;
    std::int32_t orientation_ = FROM_LEFT;
    std::int32_t track_size_ = 0;
};

}  // namespace skinner::additions
