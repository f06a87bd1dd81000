/*
 * Holds a set of controls, routes input to them and lays them out against the container's design
 * size. Controls register themselves into children_ when constructed and unregister when
 * destroyed, while created_ owns only the controls this container built from its skin entries.
 * layout() reads the design size, creates or keeps one control per skin entry and then has every
 * child load its properties. set_rect() then places each child by its anchors. Keyboard input goes
 * to the focused child, and mouse input goes to the captured child or the topmost visible one
 * under the pointer. Focus, highlight and capture are plain pointers, which are cleared whenever
 * their control unregisters.
 */
#include "skinner/container.h"

#include <algorithm>

#include "skinner/button.h"
#include "skinner/form.h"
#include "skinner/frame.h"
#include "skinner/keys.h"
#include "skinner/platform.h"

namespace skinner {
namespace {

// One axis of a child placed by its anchor: (position, length).
std::pair<std::int32_t, std::int32_t> place(Anchor anchor, std::int32_t d, std::int32_t dl, std::int32_t start,
                                            std::int32_t length, std::int32_t design) {
    // A ratio of a container without a design size on this axis has no meaning: such a
    // child stays where the skin puts it.
    if (anchor == RATIO && design == 0) anchor = MIN_SIDE;
    // d and dl are the child's design offset and length, and design is the container's design
    // length. Anchor values not handled below, MIN_SIDE included, keep both d and dl unchanged.
    switch (anchor) {
        // The child keeps both margins and takes all of the container's growth: with design 100,
        // length 150, d 10 and dl 30, this gives {start+10, 80}.
        case BOTH_SIDE:
            return {start + d, dl + (length - design)};
        // The child keeps its length and its distance from the far edge: the same numbers give
        // {start+60, 30}.
        case MAX_SIDE:
            return {start + d + (length - design), dl};
        // The two edges scale separately, in 64 bits so the product cannot overflow: from =
        // 10*150/100 = 15 and to = 40*150/100 = 60, giving {start+15, 45}.
        case RATIO: {
            const std::int64_t from = std::int64_t(d) * length / design;
            const std::int64_t to = (std::int64_t(d) + dl) * length / design;
            return {start + std::int32_t(from), std::int32_t(to - from)};
        }
        default:
            return {start + d, dl};
    }
}

}  // namespace

// kKind mode leaves name_ empty, so such a container looks up no skin entries and lays out no
// children of its own.
Container::Container(Form* form, Properties& properties, std::u16string_view name, Creation mode, Listener* delegate)
    : mode_(mode), properties_(properties), delegate_(delegate), form_(form) {
    if (mode != Creation::kKind) name_ = name;
    if (mode == Creation::kSkin && !name_.empty()) kind_ = properties.get_control_kind(name_, name_);
}

Container::~Container() { delete_created_controls(); }

void Container::delete_created_controls() {
    // Each destructor unregisters from the children, so the list is taken first.
    std::vector<std::unique_ptr<Control>> doomed = std::move(created_);
    // A moved-from vector is only valid, not necessarily empty, so it is cleared before the
    // controls are destroyed.
    created_.clear();
    // Each destructor runs here and removes its pointer from children_, together with any focus,
    // highlight or capture it held.
    doomed.clear();
}

// Events that are not passed on, and all events when there is no delegate, answer 0.
std::intptr_t Container::on_event(int number, Control& source, std::intptr_t argument, std::intptr_t second) {
    if (!is_passed_on(number) || !delegate_) return 0;
    return delegate_->on_event(number, source, argument, second);
}

// Runs from the Control constructor, after the name is set. An owned control with the same name is
// destroyed at the end of the inner block, and its destructor unregisters it before the newcomer
// is added. Controls with empty names never replace anything.
void Container::register_control(Control& control) {
    if (!control.name().empty()) {
        const auto same = std::find_if(created_.begin(), created_.end(),
                                       [&](const auto& c) { return c->name() == control.name(); });
        if (same != created_.end()) {
            std::unique_ptr<Control> replaced = std::move(*same);
            created_.erase(same);
        }
    }
    children_.push_back(&control);
    // The new control goes to the end of the list, so the next children() call sorts it into
    // place.
    unsorted_ = true;
}

// Clears every pointer that would otherwise dangle. Losing the captured control also forgets which
// buttons were held, so the next press starts a fresh capture.
void Container::unregister_control(Control& control) {
    if (focused_ == &control) focused_ = nullptr;
    if (highlighted_ == &control) highlighted_ = nullptr;
    if (capture_ == &control) {
        capture_ = nullptr;
        button_down_ = {};
    }
    control.kill_timer();
    std::erase(children_, &control);
}

// The sort is lazy: it happens only after a registration or a z-order change has marked the list
// unsorted.
const std::vector<Control*>& Container::children() {
    sort_children();
    return children_;
}

void Container::sort_children() {
    if (!unsorted_) return;
    // A stable sort keeps registration order among equal z orders. Later entries are painted later
    // and are hit-tested first.
    std::stable_sort(children_.begin(), children_.end(),
                     [](const Control* a, const Control* b) { return a->z_order() < b->z_order(); });
    unsorted_ = false;
}

// The control's own notifications fire only while the container has focus. Otherwise only the
// pointer changes.
void Container::set_focused_control(Control* control) {
    if (control == focused_) return;
    if (has_focus_ && focused_) focused_->on_focus_lost();
    focused_ = control;
    if (has_focus_ && control) control->on_focus_gained();
}

bool Container::is_focused_control(const Control* control) const { return has_focus_ && focused_ == control; }

void Container::set_focus(bool focus) {
    if (focus == has_focus_) return;
    if (!focus) {
        has_focus_ = false;
        if (focused_) focused_->on_focus_lost();
        return;
    }
    // move_focus calls focus() on its choice while has_focus_ is still false, so that choice gets
    // no notice there. It gets exactly one on_focus_gained below.
    if (!focused_) move_focus(true);
    // With no focusable child, the container does not take the focus at all.
    if (!focused_) return;
    has_focus_ = true;
    focused_->on_focus_gained();
}

// Candidates are the visible, enabled children that want focus, in tab order, with ties kept in z
// order. The result is false when there are no candidates or when the move wraps around. With A,
// B, C and C focused, forward focuses A and returns false. With nothing focused, forward picks A
// and backward picks C, both returning true.
bool Container::move_focus(bool forward) {
    std::vector<Control*> candidates;
    for (Control* c : children())
        if (c->want_focus() && c->is_visible() && c->is_enabled()) candidates.push_back(c);
    if (candidates.empty()) return false;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Control* a, const Control* b) { return a->tab_order() < b->tab_order(); });
    const auto at = std::find(candidates.begin(), candidates.end(), focused_);
    const bool found = at != candidates.end();
    Control* next;
    bool result = true;
    if (forward) {
        if (!found || at + 1 == candidates.end()) {
            result = !found;
            next = candidates.front();
        } else {
            next = *(at + 1);
        }
    } else {
        if (found && at == candidates.begin()) {
            result = false;
            next = candidates.back();
        } else {
            next = found ? *(at - 1) : candidates.back();
        }
    }
    // focus() also sends the kFocus event to the container.
    next->focus();
    return result;
}

bool Container::on_char(std::u16string_view text) {
    if (focused_ && focused_->is_enabled() && focused_->is_visible()) return focused_->on_char(text);
    return false;
}

bool Container::on_key_down(int key) {
    if (focused_ && focused_->is_enabled() && focused_->is_visible() && focused_->on_key_down(key)) return true;
    // Tab is taken only without Ctrl or Alt. Shift reverses the direction, and a wrap reports the
    // key as unhandled.
    if (key == key::kTab && !is_key_held(key::kControl) && !is_key_held(key::kAlt))
        return move_focus(!is_key_held(key::kShift));
    if (key == key::kDown) return move_focus(true);
    if (key == key::kUp) return move_focus(false);
    return false;
}

bool Container::on_key_up(int key) {
    if (focused_ && focused_->is_enabled() && focused_->is_visible()) return focused_->on_key_up(key);
    return false;
}

void Container::on_timer(std::uint32_t id) {
    // The copy keeps the loop valid if a timer handler adds or removes controls. Each control
    // ignores ids that are not its own.
    const std::vector<Control*> all = children_;
    for (Control* c : all) c->dispatch_timer(id);
}

void Container::set_rect(Point position, Point size) {
    sort_children();
    position_ = position;
    size_ = size;
    const std::vector<Control*> all = children_;
    // The walk goes over a copy taken after sorting, from the highest z order down.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Control& c = **it;
        const auto [x, w] = place(c.anchor_x(), c.design_position().x, c.design_size().x, position.x, size.x,
                                  design_size_.x);
        const auto [y, h] = place(c.anchor_y(), c.design_position().y, c.design_size().y, position.y, size.y,
                                  design_size_.y);
        c.set_rect({x, y}, {w, h});
    }
}

void Container::layout() {
    if (!name_.empty()) {
        // The kind is read again because the skin may have changed since construction.
        if (mode_ == Creation::kSkin) kind_ = properties_.get_control_kind(name_, name_);
        const PropertyPath size{kind_, name_, name_, u"Size"};
        design_size_ = properties_.get_scaled_point(size, {});
        // Smartphones prefer SizeNoButtons, and fall back to the Size just read.
        if (is_smartphone())
            design_size_ = properties_.get_scaled_point({kind_, name_, name_, u"SizeNoButtons"}, design_size_);
    }
    // Owned controls are set aside. Those still named by an entry move back into created_, and the
    // rest are destroyed at the clear below.
    std::vector<std::unique_ptr<Control>> aside = std::move(created_);
    created_.clear();
    const std::int32_t count = name_.empty() ? 0 : properties_.get_control_count(name_);
    for (std::int32_t i = 0; i < count; ++i) {
        const auto entry = properties_.get_control_entry(name_, i);
        if (entry.name.empty()) continue;
        // A name found among children_ but not among the set-aside controls belongs to someone
        // else and is left alone. A repeated entry name finds the control already made for it, so
        // it yields only one control.
        Control* existing = find(entry.name);
        if (!existing) {
            // Types that create_control does not know give nullptr and are skipped.
            if (auto made = create_control(*this, entry.name, entry.type)) created_.push_back(std::move(made));
            continue;
        }
        const auto kept = std::find_if(aside.begin(), aside.end(), [&](const auto& c) { return c.get() == existing; });
        if (kept == aside.end()) continue;
        created_.push_back(std::move(*kept));
        aside.erase(kept);
    }
    aside.clear();
    const std::vector<Control*> all = children_;
    // Loading happens only after the set of children is settled, over a copy in case loading
    // changes it.
    for (Control* c : all) c->load();
}

// The result does not depend on order, so no sort is needed.
bool Container::hit_any(Point point) {
    return std::any_of(children_.begin(), children_.end(),
                       [&](Control* c) { return c->is_visible() && c->hit_test(point); });
}

void Container::on_mouse_leave() {
    // While a control holds the capture, its highlight stays until the buttons are released.
    if (!capture_) set_highlighted(nullptr);
}

void Container::on_pointer_notify(Point point, std::int32_t steps) {
    last_pointer_ = point;
    Control* target = capture_ ? capture_ : topmost_hit(point);
    if (target && target->is_enabled()) target->on_pointer_notify(point, steps);
}

// The walk goes from the highest z order down, so the control painted on top wins.
Control* Container::topmost_hit(Point point) {
    const auto& all = children();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->is_visible() && (*it)->hit_test(point)) return *it;
    return nullptr;
}

bool Container::wants_gestures(Point point) {
    Control* hit = topmost_hit(point);
    return hit && hit->wants_gestures(point);
}

Control* Container::find(std::u16string_view name) const {
    if (name.empty()) return nullptr;
    const auto it = std::find_if(children_.begin(), children_.end(), [&](Control* c) { return c->name() == name; });
    return it == children_.end() ? nullptr : *it;
}

// Only BOTH_SIDE children can make the container grow, by their preferred length beyond their
// design length. With a design width of 200 and a child designed at 50 that prefers 80, the width
// becomes 230. The result is never below the design size.
Point Container::get_preferred_size() {
    Point size = design_size_;
    for (Control* c : children_) {
        if (c->anchor_x() == BOTH_SIDE)
            size.x = std::max(size.x, design_size_.x - c->design_size().x + c->get_preferred_size().x);
        if (c->anchor_y() == BOTH_SIDE)
            size.y = std::max(size.y, design_size_.y - c->design_size().y + c->get_preferred_size().y);
    }
    return size;
}

void Container::set_visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // Children keep their own flags. Each one's effective state combines its own flag with the
    // container's.
    const std::vector<Control*> all = children_;
    for (Control* c : all) c->notify_visibility(visible);
}

void Container::set_enabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) {
        highlighted_ = nullptr;
        // Capture is dropped before the calls, and the held control gets a release of all three
        // buttons at the last pointer position, so it is not left pressed.
        if (Control* held = capture_) {
            button_down_ = {};
            capture_ = nullptr;
            for (int kind : {0, 1, 2}) held->on_button_up(kind, last_pointer_, 0);
        }
    }
    const std::vector<Control*> all = children_;
    for (Control* c : all) c->notify_enabled(enabled);
}

void Container::paint(Canvas& canvas, Point clip_position, Point clip_size) {
    const Point clip_end{clip_position.x + clip_size.x, clip_position.y + clip_size.y};
    for (Control* c : children()) {
        const Point p = c->position(), s = c->size();
        // Clip edges are exclusive. A child is skipped when it is hidden or lies entirely outside
        // the clip, and the rest are painted in z order.
        if (!c->is_visible() || p.x >= clip_end.x || p.y >= clip_end.y || p.x + s.x <= clip_position.x ||
            p.y + s.y <= clip_position.y)
            continue;
        c->paint(canvas, clip_position, clip_size);
    }
}

// Returns whether the highlight changed. The old control is told which one replaces it and is
// repainted, while repainting the new one is left to callers. With no control, the cursor is set
// from 0.
bool Container::set_highlighted(Control* control) {
    if (control == highlighted_) return false;
    Control* old = highlighted_;
    highlighted_ = control;
    if (old) {
        old->on_mouse_leave(control);
        old->invalidate();
    }
    apply_cursor(control ? control->get_cursor() : 0);
    return true;
}

void Container::on_mouse_move(Point point) {
    last_pointer_ = point;
    if (capture_) {
        // A captured control gets every move, wherever the pointer is.
        capture_->on_mouse_move(point, 0);
        return;
    }
    Control* hit = topmost_hit(point);
    if (!hit || !hit->is_enabled()) {
        set_highlighted(nullptr);
        return;
    }
    const bool changed = set_highlighted(hit);
    hit->on_mouse_move(point, 0);
    if (changed) hit->invalidate();
}

void Container::on_button_down(int kind, Point point, std::uint32_t flags) {
    // kind indexes the three entries of button_down_, and anything else is ignored.
    if (kind < 0 || kind > 2) return;
    last_pointer_ = point;
    // A new capture starts only when no button is held. Further presses go to the control that is
    // already captured.
    if (!capture_) {
        if (Control* hit = topmost_hit(point)) {
            if (hit->is_enabled()) {
                if (set_highlighted(hit)) hit->invalidate();
                capture_ = hit;
                // A press on the control that has the focus changes nothing to tell.
                if (hit->want_focus() && !is_focused_control(hit)) hit->focus();
            } else {
                // A press on a disabled control drops the highlight and starts no capture. A press
                // on empty space leaves the highlight as it was.
                set_highlighted(nullptr);
            }
        }
    }
    if (!capture_) return;
    button_down_[kind] = true;
    capture_->on_button_down(kind, point, flags);
}

void Container::on_button_up(int kind, Point point, std::uint32_t flags) {
    if (kind < 0 || kind > 2) return;
    last_pointer_ = point;
    // The control is kept before the capture is released so that it still receives this release.
    Control* held = capture_;
    if (!held) return;
    button_down_[kind] = false;
    // Capture ends only once all three buttons are up.
    if (button_down_ == std::array<bool, 3>{}) capture_ = nullptr;
    held->on_button_up(kind, point, flags);
}

std::unique_ptr<Control> create_control(Container& container, std::u16string_view name, std::u16string_view type) {
    // "Auto.Button" is treated as "Button". Unknown types give nullptr.
    if (type.starts_with(u"Auto.")) type.remove_prefix(5);
    if (type == u"Frame") return std::make_unique<ControlFrame>(container, name);
    if (type == u"Button" || type == u"ButtonSystem") return std::make_unique<ControlButton>(container, name);
    return nullptr;
}

}  // namespace skinner
