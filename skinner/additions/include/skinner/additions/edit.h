// The skinned one-line text field: a background picture, the text with a selection
// band and a blinking caret scrolled to stay in the box, editing keys, stylus
// selection (a flagged press takes a word), a context menu and the clipboard. An
// implementation object (edit_impl.h) is kept informed of the text, selection,
// rectangle, visibility, read-only state and focus; while it does not let the control
// draw itself the control is never hit and ignores characters, keys and the timer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "skinner/additions/edit_impl.h"
#include "skinner/control.h"
#include "skinner/menu_item.h"

namespace skinner::additions {

namespace event {
inline constexpr int kTextChanged = 16;
}  // namespace event

class ControlEdit : public Control {
public:
    ControlEdit(Container& container, std::u16string_view name, Creation mode = Creation::kSkin);
    ~ControlEdit() override;

    // The native implementation in smartphone mode, else the plain one.
    static std::unique_ptr<ControlEditImpl> create_impl(ControlEdit& edit);

    using Control::get_text;
    std::u16string get_text() const { return text_; }
    // Replaces the whole text (event 16); the caret ends after it. Nothing when equal.
    void set_text(std::u16string_view text);
    // Both ends are kept within the text.
    void set_selection(std::int32_t anchor, std::int32_t caret);
    void set_readonly(bool readonly);
    bool is_readonly() const { return readonly_; }
    void set_input_mode(std::u16string_view mode);
    const std::u16string& input_mode() const { return input_mode_; }
    void delete_selection();
    void replace_selection(std::u16string_view text);
    // The selection to the clipboard as Unicode text.
    void copy();
    void cut();
    // The clipboard's first line of Unicode text replaces the selection.
    void paste();
    // The character boundary nearest to `point` (form coordinates).
    std::int32_t index_from_point(Point point) const;
    // The native window takes the focus; the plain implementation declines.
    bool take_native_focus() override;
    // The native window's text became `text`.
    void set_text_from_native(std::u16string_view text);

    // The five entries (cut, copy, paste, delete, select all) as they stand now.
    VBCollection context_menu() const;
    // Pops the context menu up at `point` and does what was chosen.
    void run_context_menu(Point point);

    virtual void fire_text_changed();
    virtual void fire_click(std::uint8_t flags, Point point);

    std::int32_t anchor() const { return anchor_; }
    std::int32_t caret() const { return caret_; }
    std::int32_t scroll() const { return scroll_; }
    bool pressed() const { return pressed_; }
    bool caret_shown() const;
    ControlEditImpl* impl() const { return impl_.get(); }

    void on_focus_gained() override;
    void on_focus_lost() override;
    void on_visibility_change(bool visible) override;
    bool wants_gestures(Point point) override { return gestures_; }
    void paint(Canvas& canvas, Point clip_position, Point clip_size) override;
    bool hit_test(Point point) override;
    void on_mouse_move(Point point, std::uint32_t flags) override;
    void on_button_down(int kind, Point point, std::uint32_t flags) override;
    void on_button_up(int kind, Point point, std::uint32_t flags) override;
    bool on_char(std::u16string_view text) override;
    bool on_key_down(int key) override;
    void on_timer(std::uint32_t id) override;
    bool set_rect(Point position, Point size) override;
    void load() override;

private:
    struct Look {
        const Picture* picture;
        const Font* font;
        Color color;
    };
    // What the control's state shows (paint and hit test).
    Look look() const;
    const Font& caret_font() const;
    void read_properties();
    bool draws_itself() const { return !impl_ || impl_->draws_itself(); }
    std::int32_t length() const { return std::int32_t(text_.size()); }
    std::int32_t lo() const { return std::min(anchor_, caret_); }
    std::int32_t hi() const { return std::max(anchor_, caret_); }
    void clamp_ends();
    // False outside the text.
    bool is_space_at(std::int32_t i) const;
    void select_word();
    // The box the text is drawn in, within the rectangle's borders.
    Point box_origin() const { return {position().x + border_min_.x, position().y + border_min_.y}; }
    Point box_size() const;
    std::int32_t width_of(const Font& font, std::int32_t count) const;

    std::unique_ptr<ControlEditImpl> impl_;
    Picture normal_, highlighted_, disabled_, readonly_picture_, selection_;
    Font normal_font_, disabled_font_, readonly_font_;
    Color normal_color_{}, disabled_color_{}, readonly_color_{}, selection_color_{};
    Point press_point_;
    std::u16string input_mode_;
    std::u16string text_;
    std::int32_t anchor_ = 0, caret_ = 0;
    std::int32_t blink_ = 0, blink_period_ = 10;
    std::int32_t caret_width_ = 0;
    Point border_min_, border_max_;
    bool pressed_ = false;
    bool readonly_ = false;
    bool gestures_ = true;
    std::int32_t scroll_ = 0;
};

}  // namespace skinner::additions
