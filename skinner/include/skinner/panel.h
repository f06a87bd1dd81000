// A control holding a whole skin form of its own ("FormTemplate") over a background
// picture: its controls move, hide, enable and take the focus with it. Input, keys and
// timers go on to the inner controls; their events come out as the panel's.
#pragma once

#include "skinner/container.h"

namespace skinner {

class ControlPanel : public Control {
public:
    ControlPanel(Container& container, std::u16string_view name, Creation mode = Creation::kSkin);

    // A focus taken inside makes the panel the focused control of its own container.
    std::intptr_t on_event(int number, Control& source, std::intptr_t argument, std::intptr_t second) override;
    void on_focus_gained() override;
    void on_focus_lost() override;
    void on_visibility_change(bool visible) override;
    void on_enabled_change(bool enabled) override;
    bool wants_gestures(Point point) override { return inner_.wants_gestures(point); }
    void paint(Canvas& canvas, Point clip_position, Point clip_size) override;
    bool hit_test(Point point) override;
    void on_mouse_move(Point point, std::uint32_t flags) override { inner_.on_mouse_move(point); }
    void on_mouse_leave(Control* next) override { inner_.on_mouse_leave(); }
    void on_button_down(int kind, Point point, std::uint32_t flags) override;
    void on_button_up(int kind, Point point, std::uint32_t flags) override;
    void on_pointer_notify(Point point, std::int32_t steps) override { inner_.on_pointer_notify(point, steps); }
    bool on_char(std::u16string_view text) override { return inner_.on_char(text); }
    bool on_key_down(int key) override { return inner_.on_key_down(key); }
    bool on_key_up(int key) override { return inner_.on_key_up(key); }
    void dispatch_timer(std::uint32_t id) override;
    bool set_rect(Point position, Point size) override;
    Point get_preferred_size() override;
    void load() override;

    Container& get_panel_container() { return inner_; }
    // The panel's rectangle, and the inner container's kept without placing its controls;
    // false when the rectangle is the current one.
    bool resize_container(Point position, Point size);

private:
    Container inner_;
    Picture background_;
    bool gaining_focus_ = false;
};

}  // namespace skinner
