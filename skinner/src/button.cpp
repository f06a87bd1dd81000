/*
 * Implements the skinned button: four looks, plus the text, alignment and action read from the
 * skin, and its input handling. load reads these, then swaps in a behaviour that
 * create_button_impl makes from the action; clicks, pointer moves and state changes are passed to
 * it. Pointer and Enter key presses are tracked apart, so a press from one doesn't click when the
 * other releases. A shared life_ token, replaced on each load and reset in the destructor, lets
 * the click paths see through a weak pointer that a listener destroyed or reloaded the button.
 */
#include "skinner/button.h"

#include <array>
#include <utility>

#include "skinner/container.h"
#include "skinner/form.h"
#include "skinner/keys.h"

namespace skinner {
namespace {

// A linear search where the first equal name wins; an unknown name, an empty one included, gives
// fallback.
template <class T, std::size_t N>
T by_name(const std::array<std::pair<std::u16string_view, T>, N>& names, std::u16string_view name, T fallback) {
    for (const auto& [text, value] : names)
        if (text == name) return value;
    return fallback;
}

// Paired by index with looks_, so this order must match the Look values used to index it.
constexpr std::array<std::u16string_view, 4> kLookNames = {u"Normal", u"Pressed", u"Highlighted", u"Disabled"};

}  // namespace

HAlign halign_from_name(std::u16string_view name, HAlign fallback) {
    static constexpr std::array<std::pair<std::u16string_view, HAlign>, 3> kNames = {
        {{u"LEFT", HAlign::LEFT}, {u"CENTER", HAlign::CENTER}, {u"RIGHT", HAlign::RIGHT}}};
    return by_name(kNames, name, fallback);
}

VAlign valign_from_name(std::u16string_view name, VAlign fallback) {
    static constexpr std::array<std::pair<std::u16string_view, VAlign>, 3> kNames = {
        {{u"TOP", VAlign::TOP}, {u"VCENTER", VAlign::VCENTER}, {u"BOTTOM", VAlign::BOTTOM}}};
    return by_name(kNames, name, fallback);
}

std::int32_t action_from_name(std::u16string_view name, std::int32_t fallback) {
    static constexpr std::array<std::pair<std::u16string_view, std::int32_t>, 16> kNames = {{
        {u"NOTHING", NOTHING},
        {u"CAPTION", CAPTION},
        {u"BORDER_LEFT", BORDER_LEFT},
        {u"BORDER_RIGHT", BORDER_RIGHT},
        {u"BORDER_BOTTOM", BORDER_BOTTOM},
        {u"BORDER_TOP", BORDER_TOP},
        {u"CORNER_BOTTOM_LEFT", CORNER_BOTTOM_LEFT},
        {u"CORNER_BOTTOM_RIGHT", CORNER_BOTTOM_RIGHT},
        {u"CORNER_TOP_LEFT", CORNER_TOP_LEFT},
        {u"CORNER_TOP_RIGHT", CORNER_TOP_RIGHT},
        {u"BUTTON_CLOSE", BUTTON_CLOSE},
        {u"BUTTON_MINIMIZE", BUTTON_MINIMIZE},
        {u"BUTTON_MAXIMIZE", BUTTON_MAXIMIZE},
        {u"BUTTON_SYSMENU", BUTTON_SYSMENU},
        {u"BUTTON_OK", BUTTON_OK},
        {u"BUTTON_CANCEL", BUTTON_CANCEL},
    }};
    return by_name(kNames, name, fallback);
}

ControlButton::ControlButton(Container& container, std::u16string_view name, Creation mode)
    : Control(container, name, mode), behaviour_(std::make_unique<ControlButtonImpl>(*this, true, true)) {}

ControlButton::~ControlButton() {
    life_.reset();
    // A behaviour may still ask the button for its text or visibility on its way out.
    behaviour_.reset();
}

// Event 13 carrying a pointer to this button's name clicks it as if from the keyboard and is
// consumed. Any other event, or a null or different name, goes on to Control.
std::intptr_t ControlButton::on_event(int number, Control& source, std::intptr_t argument, std::intptr_t second) {
    if (number == 13) {
        const auto* id = reinterpret_cast<const std::u16string*>(argument);
        if (id && *id == name()) {
            click_from_keyboard();
            return 0;
        }
    }
    return Control::on_event(number, source, argument, second);
}

// Disabled comes before pressed, and pressed before highlighted, so a disabled button held down
// still shows Disabled.
ControlButton::Look ControlButton::current_look() const {
    if (!is_enabled()) return kDisabled;
    if (pressed_by_pointer_ || pressed_by_key_) return kPressed;
    if (is_highlighted()) return kHighlighted;
    return kNormal;
}

void ControlButton::paint(Canvas& canvas, Point clip_position, Point clip_size) {
    if (!drawn()) return;
    const ControlLook& look = looks_[current_look()];
    look.picture.draw(canvas, position(), size());
    draw_text(look.font, canvas, look.color, text_, position(), size(), horizontal_, vertical_);
    Control::paint(canvas, clip_position, clip_size);
}

// Beyond the rectangle test, a button with a picture refuses points where its current look is
// transparent; a button without one takes its whole rectangle.
bool ControlButton::hit_test(Point point) {
    if (!drawn() || !Control::hit_test(point)) return false;
    const Picture& picture = looks_[current_look()].picture;
    return !picture.get_rep() || !picture.is_transparent_at(point, position(), size());
}

// Measured in the current look's font, so the preferred size can change along with the look.
Point ControlButton::get_preferred_size() { return measure_text(looks_[current_look()].font, text_); }

// Every look but Normal is loaded with Normal as its base. Text and action keep their old values
// when the skin lacks them, while a missing alignment becomes CENTER and VCENTER. The button takes
// focus only if the skin wants it and the new behaviour is focusable or absent.
void ControlButton::load() {
    Control::load();
    for (std::size_t i = 0; i < looks_.size(); ++i)
        load_look(looks_[i], kLookNames[i], i == kNormal ? nullptr : &looks_[kNormal]);
    text_ = get_text(u"Text", text_);
    horizontal_ = halign_from_name(get_text(u"HAlignment"), HAlign::CENTER);
    vertical_ = valign_from_name(get_text(u"VAlignment"), VAlign::VCENTER);
    action_ = action_from_name(get_text(u"Action"), action_);
    // A fresh token expires any weak pointer taken before the reload.
    life_ = std::make_shared<int>(0);
    // The old behaviour is destroyed before the new one is made, so, for instance, an old menu
    // entry is removed before a new one adds itself.
    behaviour_.reset();
    behaviour_ = create_button_impl(*this);
    set_want_focus(want_focus() && (!behaviour_ || behaviour_->focusable()));
}

void ControlButton::set_text(std::u16string_view text) {
    if (text == text_) return;
    text_ = text;
    if (behaviour_) behaviour_->on_text_change();
    invalidate();
}

void ControlButton::click(const ClickRecord& record) {
    // The weak pointer is taken before the behaviour runs. Event 0 then carries a pointer to the
    // record, which is valid only during that call.
    const std::weak_ptr<int> alive = life_;
    if (behaviour_) behaviour_->on_click(record);
    // The behaviour's part may have closed and destroyed the form.
    if (alive.expired()) return;
    on_event(0, *this, reinterpret_cast<std::intptr_t>(&record), 0);
}

void ControlButton::click_from_keyboard() {
    // A disabled button never clicks, whatever names it: a command, the title-bar OK.
    if (!is_enabled()) return;
    ClickRecord record;
    // The click lands at the centre: a button at x 10 and 101 wide clicks at x 60, as 50.5 is
    // truncated.
    record.x = position().x + std::int32_t(size().x / 2.0);
    record.y = position().y + std::int32_t(size().y / 2.0);
    click(record);
}

void ControlButton::on_mouse_move(Point point, std::uint32_t flags) {
    if (behaviour_) behaviour_->on_mouse_move(point, flags);
}

// Only kind 0 presses the button; other kinds are ignored.
void ControlButton::on_button_down(int kind, Point point, std::uint32_t flags) {
    if (kind != 0) return;
    pressed_by_pointer_ = true;
    if (behaviour_) behaviour_->on_button_down(point, flags);
    invalidate();
}

void ControlButton::on_button_up(int kind, Point point, std::uint32_t flags) {
    if (kind != 0) return;
    // A click needs an earlier press, no Enter key still held, the release on a hit-tested point
    // and an enabled button. If the click destroyed the button, nothing more is touched.
    const bool was_pressed = pressed_by_pointer_ || pressed_by_key_;
    pressed_by_pointer_ = false;
    if (was_pressed && !pressed_by_key_ && hit_test(point) && is_enabled()) {
        const std::weak_ptr<int> alive = life_;
        click({std::uint8_t(flags), point.x, point.y});
        // A listener that deleted or reloaded the button owns what follows.
        if (alive.expired()) return;
    }
    if (behaviour_) behaviour_->on_button_up(point, flags);
    invalidate();
}

bool ControlButton::on_key_down(int key) {
    if (key != key::kEnter) return false;
    pressed_by_key_ = true;
    invalidate();
    return true;
}

// Enter is consumed even when a pointer press is still held; in that case no click follows.
bool ControlButton::on_key_up(int key) {
    if (key != key::kEnter) return false;
    const bool was_pressed = pressed_by_key_;
    pressed_by_key_ = false;
    if (was_pressed && !pressed_by_pointer_) {
        const std::weak_ptr<int> alive = life_;
        click_from_keyboard();
        if (alive.expired()) return true;
    }
    invalidate();
    return true;
}

// Losing focus drops a key press without clicking, while a pointer press stays.
void ControlButton::on_focus_lost() {
    pressed_by_key_ = false;
    invalidate();
}

void ControlButton::on_visibility_change(bool visible) {
    if (behaviour_) behaviour_->on_visibility_change(visible);
}

void ControlButton::on_enabled_change(bool enabled) {
    if (behaviour_) behaviour_->on_enabled_change(enabled);
}

}  // namespace skinner
