// The skinned push button: four looks (Normal, Pressed, Highlighted, Disabled), a text,
// a skin action, a press by stylus or Enter and a click reported as event 0. What the
// click does on the platform, and whether the framework draws the button at all, is
// its behaviour's business (button_behaviours.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "skinner/control.h"

namespace skinner {

class ControlButton;

// The skin's "Action" values.
enum Action : std::int32_t {
    NOTHING = 0,
    CAPTION = 1,
    BORDER_LEFT = 2,
    BORDER_RIGHT = 3,
    BORDER_BOTTOM = 4,
    BORDER_TOP = 5,
    CORNER_BOTTOM_LEFT = 6,
    CORNER_BOTTOM_RIGHT = 7,
    CORNER_TOP_LEFT = 8,
    CORNER_TOP_RIGHT = 9,
    BUTTON_CLOSE = 10,
    BUTTON_MINIMIZE = 11,
    BUTTON_MAXIMIZE = 12,
    BUTTON_SYSMENU = 13,
    BUTTON_OK = 14,
    BUTTON_CANCEL = 15,
};

// The argument of event 0: what clicked the button and where, in form coordinates.
struct ClickRecord {
    std::uint8_t flags = 0;
    std::int32_t x = 0, y = 0;
};

// What a button does on the platform. The plain behaviour does nothing; the button
// paints and hit-tests itself while `drawn`, and may take the focus while `focusable`.
class ControlButtonImpl {
public:
    ControlButtonImpl(ControlButton& button, bool drawn, bool focusable)
        : button_(button), drawn_(drawn), focusable_(focusable) {}
    virtual ~ControlButtonImpl() = default;
    ControlButtonImpl(const ControlButtonImpl&) = delete;
    ControlButtonImpl& operator=(const ControlButtonImpl&) = delete;

    virtual void on_text_change() {}
    virtual void on_visibility_change(bool visible) {}
    virtual void on_enabled_change(bool enabled) {}
    virtual void on_click(const ClickRecord& record) {}
    virtual void on_button_down(Point point, std::uint32_t flags) {}
    virtual void on_mouse_move(Point point, std::uint32_t flags) {}
    virtual void on_button_up(Point point, std::uint32_t flags) {}

    ControlButton& button() const { return button_; }
    bool drawn() const { return drawn_; }
    bool focusable() const { return focusable_; }

private:
    ControlButton& button_;
    bool drawn_;
    bool focusable_;
};

class ControlButton : public Control {
public:
    enum Look { kNormal, kPressed, kHighlighted, kDisabled };

    ControlButton(Container& container, std::u16string_view name, Creation mode = Creation::kSkin);
    ~ControlButton() override;

    // Event 13 naming this button clicks it as Enter would; other events go on.
    std::intptr_t on_event(int number, Control& source, std::intptr_t argument, std::intptr_t second) override;
    void on_focus_lost() override;
    void on_visibility_change(bool visible) override;
    void on_enabled_change(bool enabled) override;
    void paint(Canvas& canvas, Point clip_position, Point clip_size) override;
    bool hit_test(Point point) override;
    void on_mouse_move(Point point, std::uint32_t flags) override;
    void on_button_down(int kind, Point point, std::uint32_t flags) override;
    void on_button_up(int kind, Point point, std::uint32_t flags) override;
    bool on_key_down(int key) override;
    bool on_key_up(int key) override;
    Point get_preferred_size() override;
    void load() override;

    virtual void set_text(std::u16string_view text);
    // The behaviour's part, then event 0 with the record.
    virtual void click(const ClickRecord& record);
    // A click at the button's centre with flags 0, as Enter and event 13 give; none
    // while the button is disabled.
    void click_from_keyboard();
    const std::array<ControlLook, 4>& get_looks() const { return looks_; }

    // The behaviour for the button's action on this platform; none for BUTTON_SYSMENU.
    static std::unique_ptr<ControlButtonImpl> create_button_impl(ControlButton& button);

    Look current_look() const;
    const std::u16string& text() const { return text_; }
    std::int32_t action() const { return action_; }
    ControlButtonImpl* behaviour() const { return behaviour_.get(); }
    bool pressed_by_pointer() const { return pressed_by_pointer_; }
    bool pressed_by_key() const { return pressed_by_key_; }

private:
    bool drawn() const { return !behaviour_ || behaviour_->drawn(); }

    std::unique_ptr<ControlButtonImpl> behaviour_;
    std::int32_t action_ = NOTHING;
    std::array<ControlLook, 4> looks_;
    HAlign horizontal_ = HAlign::CENTER;
    VAlign vertical_ = VAlign::VCENTER;
    bool pressed_by_pointer_ = false;
    bool pressed_by_key_ = false;
    std::u16string text_;
    // Replaced by each load and dropped by the destructor, so a click's caller can tell
    // whether the listener reloaded or deleted the button meanwhile.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// Alignment and action values by their skin names; `fallback` for any other text.
HAlign halign_from_name(std::u16string_view name, HAlign fallback);
VAlign valign_from_name(std::u16string_view name, VAlign fallback);
std::int32_t action_from_name(std::u16string_view name, std::int32_t fallback);

}  // namespace skinner
