/*
 * Holds the state every control shares and ties it to its container and to the skin. A control
 * registers with its container on construction and unregisters on destruction. It reads each
 * property from the container's skin through a path of its kind, its name, the container's name
 * and the property. load() is called after layout and applies those properties through the
 * setters, so that repainting, focus moves and re-sorting follow. Visibility and enabled state are
 * each the control's own flag combined with the container's, and repaints go to the form that owns
 * the container.
 */
#include "skinner/control.h"

#include <array>
#include <utility>

#include "ce/process_local.h"
#include "skinner/container.h"
#include "skinner/form.h"

namespace skinner {
namespace {

// Each constructed control takes the current value as its id and advances it, process-wide.
constexpr ce::ProcessLocal<std::int32_t> kNextControlId;

}  // namespace

// Matching is exact and case-sensitive, so empty or unknown text gives MIN_SIDE.
Anchor anchor_from_name(std::u16string_view name) {
    static constexpr std::array<std::pair<std::u16string_view, Anchor>, 4> kNames = {{
        {u"MIN_SIDE", MIN_SIDE},
        {u"BOTH_SIDE", BOTH_SIDE},
        {u"MAX_SIDE", MAX_SIDE},
        {u"RATIO", RATIO},
    }};
    for (const auto& [text, anchor] : kNames)
        if (text == name) return anchor;
    return MIN_SIDE;
}

// Only the listed spellings count. Anything else, such as "yes" or an empty string, gives no
// value.
std::optional<bool> truth_from_name(std::u16string_view name) {
    static constexpr std::array<std::pair<std::u16string_view, bool>, 8> kNames = {{
        {u"true", true},
        {u"false", false},
        {u"True", true},
        {u"False", false},
        {u"TRUE", true},
        {u"FALSE", false},
        {u"1", true},
        {u"0", false},
    }};
    for (const auto& [text, truth] : kNames)
        if (text == name) return truth;
    return std::nullopt;
}

Control::Control(Container& container, std::u16string_view name, Creation mode)
    : mode_(mode), id_(kNextControlId.get()++), container_(container) {
    // Names are set before registering because register_control compares them. In kKind mode the
    // name stays empty, so nothing is replaced.
    switch (mode) {
        case Creation::kSkin:
            name_ = name;
            kind_ = container.properties().get_control_kind(container.name(), name);
            break;
        case Creation::kKind:
            kind_ = name;
            break;
        case Creation::kNamed:
            name_ = name;
            break;
    }
    container_.register_control(*this);
}

Control::~Control() { container_.unregister_control(*this); }

std::intptr_t Control::on_event(int number, Control& source, std::intptr_t argument, std::intptr_t second) {
    // kFocus stops here. focus() sends it to the container directly.
    if (number == event::kFocus || !is_passed_on(number)) return 0;
    return container_.on_event(number, source, argument, second);
}

void Control::set_z_order(std::int32_t z_order) {
    z_order_ = z_order;
    // The container re-sorts on the next children() call.
    container_.mark_unsorted();
}

void Control::set_want_focus(bool want_focus) {
    want_focus_ = want_focus;
    // A focused control that stops wanting focus hands it on to the next candidate.
    if (!want_focus && container_.focused_control() == this) container_.move_focus(true);
}

void Control::paint(Canvas& canvas, Point clip_position, Point clip_size) {
    // The base control draws only the focus picture, and only while the container has focus and
    // this control holds it.
    if (container_.is_focused_control(this)) focus_picture_.draw(canvas, position_, size_);
}

// The right and bottom edges are exclusive: at position (10,10) with size (5,5), x = 14 hits and x
// = 15 does not.
bool Control::hit_test(Point point) {
    return point.x >= position_.x && point.y >= position_.y && point.x < position_.x + size_.x &&
           point.y < position_.y + size_.y;
}

void Control::dispatch_timer(std::uint32_t id) {
    // An id of 0 means there is no timer, so it never matches.
    if (id != 0 && id == timer_id_) on_timer(id);
}

// Returns whether anything changed. An unchanged rectangle causes no repaint.
bool Control::set_rect(Point position, Point size) {
    if (position == position_ && size == size_) return false;
    // The place it leaves needs painting as much as the one it takes.
    invalidate();
    position_ = position;
    size_ = size;
    invalidate();
    return true;
}

void Control::load() {
    // The kind is read first because every get_* call below builds its path from kind_.
    if (mode_ == Creation::kSkin) kind_ = container_.properties().get_control_kind(container_.name(), name_);
    tooltip_ = get_text(u"TooltipText");
    // The cursor changes only when the name resolves to one.
    if (const ce::HCURSOR cursor = cursor_from_name(get_text(u"Cursor"))) cursor_ = cursor;
    anchor_x_ = anchor_from_name(get_text(u"AnchorX"));
    anchor_y_ = anchor_from_name(get_text(u"AnchorY"));
    focus_picture_ = get_picture(u"Focus");
    tab_order_ = get_int(u"TabOrder", 0);
    design_position_ = get_point(u"Position", {});
    design_size_ = get_point(u"Size", {});
    // The current values serve as fallbacks, so a property missing from the skin keeps the state
    // as it is. Going through the setters keeps their side effects.
    set_visible(get_int(u"Visible", visible_) != 0);
    set_enabled(get_int(u"Enabled", enabled_) != 0);
    gestures_ = get_int(u"Gestures", gestures_) != 0;
    set_z_order(get_int(u"ZOrder", z_order_));
    set_want_focus(get_int(u"WantFocus", want_focus_) != 0);
}

// A control counts as visible or enabled only when its container is too.
bool Control::is_visible() const { return visible_ && container_.is_visible(); }
bool Control::is_enabled() const { return enabled_ && container_.is_enabled(); }
bool Control::is_highlighted() const { return container_.highlighted_control() == this; }
bool Control::has_focus() const { return container_.is_focused_control(this); }

void Control::set_visible(bool visible) {
    const bool before = is_visible();
    visible_ = visible;
    // repaint_rect is used rather than invalidate, which would skip a control that has just been
    // hidden and leave its old picture behind.
    if (before != is_visible()) {
        on_visibility_change(is_visible());
        repaint_rect();
    }
    // A hidden control gives up the focus even if it was already hidden through its container.
    if (!visible_ && container_.focused_control() == this) container_.move_focus(true);
}

void Control::set_enabled(bool enabled) {
    const bool before = is_enabled();
    enabled_ = enabled;
    if (before != is_enabled()) {
        on_enabled_change(is_enabled());
        invalidate();
    }
    if (!enabled_ && container_.focused_control() == this) container_.move_focus(true);
}

void Control::notify_visibility(bool container_visible) {
    // A control hidden on its own stays hidden whatever the container does, so only visible ones
    // are told.
    if (visible_) on_visibility_change(container_visible);
}

void Control::notify_enabled(bool container_enabled) {
    if (!enabled_) return;
    on_enabled_change(container_enabled);
    invalidate();
}

void Control::invalidate() {
    if (is_visible()) repaint_rect();
}

void Control::repaint_rect() {
    if (Form* form = get_form()) form->invalidate_rect(position_, size_);
}

void Control::focus() {
    container_.set_focused_control(this);
    // The event goes to the container directly, because Control::on_event drops kFocus.
    container_.on_event(event::kFocus, *this, 0, 0);
}

void Control::set_timer(double seconds) {
    // A control has at most one timer, so the previous one is killed first. Without a form the id
    // stays 0.
    kill_timer();
    if (Form* form = get_form()) timer_id_ = form->set_timer(seconds);
}

void Control::kill_timer() {
    if (Form* form = get_form()) form->kill_timer(timer_id_);
    timer_id_ = 0;
}

Form* Control::get_form() const { return container_.form(); }

std::u16string Control::translate(std::u16string_view key, std::u16string_view fallback) const {
    return container_.properties().impl().translate(key, fallback);
}

std::int32_t Control::get_int(std::u16string_view property, std::int32_t fallback) const {
    return container_.properties().get_int({kind_, name_, container_.name(), property}, fallback);
}

Point Control::get_point(std::u16string_view property, Point fallback) const {
    return container_.properties().get_scaled_point({kind_, name_, container_.name(), property}, fallback);
}

std::u16string Control::get_text(std::u16string_view property, std::u16string_view fallback) const {
    return container_.properties().get_text({kind_, name_, container_.name(), property}, fallback);
}

Color Control::get_color(std::u16string_view property, Color fallback) const {
    return container_.properties().get_color({kind_, name_, container_.name(), property}, fallback);
}

Font Control::get_font(std::u16string_view property) const {
    Properties& skin = container_.properties();
    // The fallback is a default font at the skin's scale.
    return skin.get_font({kind_, name_, container_.name(), property}, Font(skin.scale()));
}

Picture Control::get_picture(std::u16string_view property, const Picture& fallback) const {
    Properties& skin = container_.properties();
    const PropertyPath path{kind_, name_, container_.name(), property};
    // With no description the fallback is returned. A described picture that fails to load is
    // reported to the form and gives an empty picture, not the fallback.
    const auto description = skin.impl().get_picture_text(path);
    if (!description) return fallback;
    Picture picture = skin.get_picture(path);
    if (picture.get_rep()) return picture;
    if (Form* form = get_form()) form->on_picture_failed_to_load(picture.name());
    return {};
}

void Control::load_look(ControlLook& look, std::u16string_view property, const ControlLook* fallback) const {
    Properties& skin = container_.properties();
    const PropertyPath path{kind_, name_, container_.name(), property};
    // A look that fails to load is reported to the form under its picture's name.
    if (look.load(skin, path, property, fallback)) return;
    if (Form* form = get_form()) form->on_picture_failed_to_load(look.picture.name());
}

}  // namespace skinner
