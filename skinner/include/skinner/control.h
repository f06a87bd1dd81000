// The base of every visible element of a skinned form. A control lives in one
// container, takes its name, kind, flags and design rectangle from the skin, gets
// pointer, key and timer input from the container, paints itself on the form's
// canvas and raises listener events that travel up through the container. Placing
// it and routing input to it are the container's business.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ce/types.h"
#include "skinner/canvas.h"
#include "skinner/font.h"
#include "skinner/listener.h"
#include "skinner/picture.h"

namespace skinner {

class Container;
class Form;

// How a control finds its properties.
enum class Creation {
    kSkin = 0,   // a control of its container's skin form: its own values, then its kind's
    kKind = 1,   // an anonymous control of the given kind
    kNamed = 2,  // a named control without kind
};

// Anchors of one axis.
enum Anchor : std::int32_t { MIN_SIDE = 0, BOTH_SIDE = 1, MAX_SIDE = 2, RATIO = 3 };

class Control : public Listener {
public:
    // `name` is the kind's name in Creation::kKind. Registers with the container.
    Control(Container& container, std::u16string_view name, Creation mode = Creation::kSkin);
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Passes events on to the container; a control's own focus event stops here.
    std::intptr_t on_event(int number, Control& source, std::intptr_t argument, std::intptr_t second) override;

    virtual void set_z_order(std::int32_t z_order);
    virtual void set_want_focus(bool want_focus);
    virtual void on_focus_gained() { invalidate(); }
    virtual void on_focus_lost() { invalidate(); }
    // Asked when the form window is activated: true when a native window of the control
    // took the keyboard focus itself.
    virtual bool take_native_focus() { return false; }
    virtual void on_visibility_change(bool visible) {}
    // Whether a press at `point` may become a tap-and-hold.
    virtual bool wants_gestures(Point point) { return gestures_; }
    virtual void on_enabled_change(bool enabled) {}
    // The base draws the focus picture while this control holds the focus.
    virtual void paint(Canvas& canvas, Point clip_position, Point clip_size);
    virtual ce::HCURSOR get_cursor() { return cursor_; }
    virtual bool hit_test(Point point);
    virtual void on_mouse_move(Point point, std::uint32_t flags) {}
    // The pointer left for `next` (none when it left every control).
    virtual void on_mouse_leave(Control* next) {}
    // Pointer buttons: kind 0 the stylus, 1 and 2 the others; flags carry the
    // double-click mark.
    virtual void on_button_down(int kind, Point point, std::uint32_t flags) {}
    virtual void on_button_up(int kind, Point point, std::uint32_t flags) {}
    // A pointer notification carrying a signed step count, routed like a press.
    virtual void on_pointer_notify(Point point, std::int32_t steps) {}
    // Keys are the framework's key codes (keys.h). True when taken.
    virtual bool on_char(std::u16string_view text) { return false; }
    virtual bool on_key_down(int key) { return false; }
    virtual bool on_key_up(int key) { return false; }
    virtual void on_timer(std::uint32_t id) {}
    // Every child sees every form timer; it keeps its own.
    virtual void dispatch_timer(std::uint32_t id);
    // False when the rectangle is the current one.
    virtual bool set_rect(Point position, Point size);
    virtual Point get_preferred_size() { return design_size_; }
    // Rereads the skin's properties; the container places the control afterwards.
    virtual void load();
    virtual std::u16string get_tooltip_text() { return tooltip_; }

    bool is_visible() const;
    // The control's own flag, whatever its container's.
    bool is_shown() const { return visible_; }
    bool is_enabled() const;
    bool is_highlighted() const;
    bool has_focus() const;
    void set_visible(bool visible);
    void set_enabled(bool enabled);
    // The container's flag changed.
    void notify_visibility(bool container_visible);
    void notify_enabled(bool container_enabled);
    // Asks the form to repaint the control's rectangle while it is visible.
    void invalidate();
    // Takes the focus among the container's controls and tells the container.
    void focus();
    void set_timer(double seconds);
    void kill_timer();

    Container& get_container() const { return container_; }
    Form* get_form() const;
    std::u16string translate(std::u16string_view key, std::u16string_view fallback) const;

    // This control's properties; the default when the skin has none.
    std::int32_t get_int(std::u16string_view property, std::int32_t fallback) const;
    Point get_point(std::u16string_view property, Point fallback) const;
    std::u16string get_text(std::u16string_view property, std::u16string_view fallback = {}) const;
    Color get_color(std::u16string_view property, Color fallback = {}) const;
    Font get_font(std::u16string_view property) const;
    // A picture the skin names but that does not load is reported to the form and
    // read as empty.
    Picture get_picture(std::u16string_view property, const Picture& fallback = {}) const;
    // The look named `property`, over `fallback` (none: empty); a picture that does not
    // load is reported to the form as above.
    void load_look(ControlLook& look, std::u16string_view property, const ControlLook* fallback) const;

    Creation mode() const { return mode_; }
    // Unique in the process, growing with each control made.
    std::int32_t id() const { return id_; }
    const std::u16string& name() const { return name_; }
    const std::u16string& kind() const { return kind_; }
    std::int32_t z_order() const { return z_order_; }
    std::int32_t tab_order() const { return tab_order_; }
    bool want_focus() const { return want_focus_; }
    Anchor anchor_x() const { return anchor_x_; }
    Anchor anchor_y() const { return anchor_y_; }
    Point position() const { return position_; }
    Point size() const { return size_; }
    Point design_position() const { return design_position_; }
    Point design_size() const { return design_size_; }
    std::uint32_t timer_id() const { return timer_id_; }

private:
    void repaint_rect();

    Creation mode_;
    std::int32_t id_;
    Container& container_;
    std::u16string name_;
    std::u16string kind_;
    ce::HCURSOR cursor_ = 0;
    std::int32_t z_order_ = 0;
    bool visible_ = true, enabled_ = true, want_focus_ = true;
    Anchor anchor_x_ = MIN_SIDE, anchor_y_ = MIN_SIDE;
    Point position_, size_;
    Point design_position_, design_size_;
    std::u16string tooltip_;
    Picture focus_picture_;
    std::uint32_t timer_id_ = 0;
    std::int32_t tab_order_ = 0;
    bool gestures_ = false;
};

// The anchor a skin value names; MIN_SIDE for any other text.
Anchor anchor_from_name(std::u16string_view name);
// The truth a skin value names ("true", "True", "TRUE", "1" and their false forms);
// none for any other text.
std::optional<bool> truth_from_name(std::u16string_view name);

}  // namespace skinner
