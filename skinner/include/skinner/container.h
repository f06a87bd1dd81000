// The controls of one skin form: made from the skin, placed by their anchors when the
// container's rectangle changes, painted in z-order, and given the keyboard focus,
// the pointer capture and the input the form window passes down. Events of the
// children go on to a delegate listener.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "skinner/control.h"
#include "skinner/properties.h"

namespace skinner {

class Container : public Listener {
public:
    // `form` owns the window children repaint through; none for a container off screen.
    Container(Form* form, Properties& properties, std::u16string_view name, Creation mode, Listener* delegate);
    ~Container() override;
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    std::intptr_t on_event(int number, Control& source, std::intptr_t argument, std::intptr_t second) override;

    virtual void set_focused_control(Control* control);
    virtual bool is_focused_control(const Control* control) const;
    // The container itself gains or loses the keyboard focus.
    virtual void set_focus(bool focus);
    virtual void set_rect(Point position, Point size);
    // Rereads the form's design size and makes, keeps or deletes the skin's controls.
    virtual void layout();
    virtual bool on_char(std::u16string_view text);
    virtual bool on_key_down(int key);
    virtual bool on_key_up(int key);
    virtual void on_timer(std::uint32_t id);

    // Called by every control's constructor and destructor.
    void register_control(Control& control);
    void unregister_control(Control& control);
    // A child's z-order changed.
    void mark_unsorted() { unsorted_ = true; }

    // Tab order among the focusable children; false when it wrapped round or found none.
    bool move_focus(bool forward);
    // Whether any visible child is hit at the point.
    bool hit_any(Point point);
    // The topmost visible child under the point decides; none: false.
    bool wants_gestures(Point point);
    Control* find(std::u16string_view name) const;
    Point get_preferred_size();
    void set_visible(bool visible);
    void set_enabled(bool enabled);
    void paint(Canvas& canvas, Point clip_position, Point clip_size);

    // Pointer input in form coordinates.
    void on_mouse_move(Point point);
    void on_button_down(int kind, Point point, std::uint32_t flags);
    void on_button_up(int kind, Point point, std::uint32_t flags);
    // The pointer left the container: the highlight goes unless a child holds the capture.
    void on_mouse_leave();
    void on_pointer_notify(Point point, std::int32_t steps);
    // Keeps a new rectangle without placing the children.
    void store_rect(Point position, Point size) {
        position_ = position;
        size_ = size;
    }
    // The skin form the container's controls come from; the next layout reads it.
    void set_name(std::u16string_view name) { name_ = name; }

    Form* form() const { return form_; }
    Properties& properties() const { return properties_; }
    const std::u16string& name() const { return name_; }
    const std::u16string& kind() const { return kind_; }
    Creation mode() const { return mode_; }
    Point design_size() const { return design_size_; }
    Point position() const { return position_; }
    Point size() const { return size_; }
    bool is_visible() const { return visible_; }
    bool is_enabled() const { return enabled_; }
    bool has_focus() const { return has_focus_; }
    Control* focused_control() const { return focused_; }
    Control* highlighted_control() const { return highlighted_; }
    Control* capture_control() const { return capture_; }
    // In z-order.
    const std::vector<Control*>& children();

protected:
    // Deletes the controls made from the skin; an owner whose window goes first calls it.
    void delete_created_controls();

private:
    void sort_children();
    Control* topmost_hit(Point point);
    // True when the highlight moved.
    bool set_highlighted(Control* control);

    Creation mode_;
    Properties& properties_;
    std::u16string name_;
    std::u16string kind_;
    Point design_size_;
    Point position_, size_;
    Point last_pointer_;
    bool visible_ = true, enabled_ = true;
    Listener* delegate_;
    Form* form_;
    std::vector<Control*> children_;
    bool unsorted_ = false;
    std::vector<std::unique_ptr<Control>> created_;
    Control* focused_ = nullptr;
    bool has_focus_ = false;
    Control* highlighted_ = nullptr;
    Control* capture_ = nullptr;
    std::array<bool, 3> button_down_{};
};

// The control the skin's type names ("Frame", "Button", "ButtonSystem", each also with
// an "Auto." prefix), made in `container` as `name`; none for a type the framework does
// not make (the program may make its own).
std::unique_ptr<Control> create_control(Container& container, std::u16string_view name, std::u16string_view type);

}  // namespace skinner
