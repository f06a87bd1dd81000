/*
 * Hosts a whole inner container, named by the "FormTemplate" text, inside one control, and draws a
 * background picture behind it. Focus, visibility, enabling, painting, mouse buttons, timers and
 * geometry are passed through to inner_. Focus flows both ways: the panel gives the focus to
 * inner_, and a focus event from a control inside makes the panel take the focus, guarded by
 * gaining_focus_ against re-entry. load fills the template name, lays out the inner container and
 * picks the background, letting the skin's entry for the template override the panel's own.
 */
#include "skinner/panel.h"

#include <algorithm>

namespace skinner {

// inner_ is created as a skin container with the panel as its owner; load sets its name again from
// the same property.
ControlPanel::ControlPanel(Container& container, std::u16string_view name, Creation mode)
    : Control(container, name, mode),
      inner_(container.form(), container.properties(), get_text(u"FormTemplate"), Creation::kSkin, this) {}

std::intptr_t ControlPanel::on_event(int number, Control& source, std::intptr_t argument, std::intptr_t second) {
    if (number == event::kFocus) {
        // A control inside took the focus: the panel takes it here, which tells this
        // container once. While the panel itself is gaining the focus, the inner
        // container's choice of a control is part of that same change.
        if (!gaining_focus_) focus();
        return 0;
    }
    return Control::on_event(number, source, argument, second);
}

void ControlPanel::on_focus_gained() {
    // The panel redraws when it gains or loses the focus.
    invalidate();
    gaining_focus_ = true;
    inner_.set_focus(true);
    gaining_focus_ = false;
}

void ControlPanel::on_focus_lost() {
    inner_.set_focus(false);
    invalidate();
}

void ControlPanel::on_visibility_change(bool visible) { inner_.set_visible(visible); }
void ControlPanel::on_enabled_change(bool enabled) { inner_.set_enabled(enabled); }

void ControlPanel::paint(Canvas& canvas, Point clip_position, Point clip_size) {
    background_.draw(canvas, position(), size());
    inner_.paint(canvas, clip_position, clip_size);
    // The background goes first, the inner controls over it, then the panel's own painting on top.
    Control::paint(canvas, clip_position, clip_size);
}

bool ControlPanel::hit_test(Point point) {
    // A hit on any inner control counts before the panel's own rectangle is checked.
    if (inner_.hit_any(point)) return true;
    if (!Control::hit_test(point)) return false;
    // Without a loaded background, the whole rectangle is hit; otherwise only its opaque pixels.
    return !background_.get_rep() || !background_.is_transparent_at(point, position(), size());
}

void ControlPanel::on_button_down(int kind, Point point, std::uint32_t flags) {
    inner_.on_button_down(kind, point, flags);
}

void ControlPanel::on_button_up(int kind, Point point, std::uint32_t flags) { inner_.on_button_up(kind, point, flags); }

void ControlPanel::dispatch_timer(std::uint32_t id) {
    Control::dispatch_timer(id);
    inner_.on_timer(id);
}

bool ControlPanel::set_rect(Point position, Point size) {
    const bool moved = Control::set_rect(position, size);
    // The inner container takes the panel's rectangle through set_rect.
    inner_.set_rect(position, size);
    return moved;
}

bool ControlPanel::resize_container(Point position, Point size) {
    const bool moved = Control::set_rect(position, size);
    // Unlike set_rect, the rectangle reaches inner_ through store_rect.
    inner_.store_rect(position, size);
    return moved;
}

Point ControlPanel::get_preferred_size() {
    const Point inner = inner_.get_preferred_size();
    // Each side is the larger of the two: a design size of 100x50 and an inner preference of 80x70
    // give 100x70.
    return {std::max(design_size().x, inner.x), std::max(design_size().y, inner.y)};
}

void ControlPanel::load() {
    Control::load();
    // No template, no form: an empty name looks nothing up.
    inner_.set_name(get_text(u"FormTemplate"));
    inner_.layout();
    // The panel's own Background is the fallback for the skin's entry below.
    background_ = get_picture(u"Background");
    if (const std::u16string& form = inner_.name(); !form.empty()) {
        Properties& skin = inner_.properties();
        // The template's skin is looked up under its kind with the template name twice; without an
        // entry there, the panel's picture stays.
        background_ = skin.get_picture({inner_.kind(), form, form, u"Background"}, background_);
    }
}

}  // namespace skinner
