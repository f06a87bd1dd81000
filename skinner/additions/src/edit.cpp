/*
 * A single-line edit control: it holds the text and a selection from anchor_ to caret_, and every
 * change of the text goes through replace_selection, which reports it as kTextChanged. In
 * smartphone mode, create_impl pairs the control with a native implementation that receives its
 * place, text, mode and visibility. Otherwise the control paints the text itself. Stylus, key and
 * context menu handlers move the two ends, and the clipboard is used as Unicode text. A 0.05 s
 * timer advances the caret blink, and paint scrolls the text so that the caret stays inside the
 * box.
 */
#include "skinner/additions/edit.h"

#include <algorithm>
#include <cstring>

#include "ce/system.h"
#include "ce/text.h"
#include "popup.h"
#include "skinner/additions/clipboard.h"
#include "skinner/button.h"
#include "skinner/container.h"
#include "skinner/form.h"
#include "skinner/keys.h"
#include "utility/log.h"

namespace skinner::additions {

namespace {

// In clipboard_format's table, index 3 is CF_UNICODETEXT.
constexpr int kUnicodeText = 3;  // the clipboard's standard index
// Letter keys counted from key::kA: C, V and X.
constexpr int kKeyC = key::kA + 2, kKeyV = key::kA + 21, kKeyX = key::kA + 23;

}  // namespace

ControlEdit::ControlEdit(Container& container, std::u16string_view name, Creation mode)
    : Control(container, name, mode) {
    // Read before read_properties, which hands the text to the new impl.
    text_ = Control::get_text(u"Text");
    // Drives the caret blink in on_timer.
    set_timer(0.05);
    read_properties();
    // Passes the place through ControlEdit::set_rect to both the impl and the base control.
    set_rect(position(), size());
}

// The blink timer is the edit's own; the form keeps no timer for a control that is gone.
ControlEdit::~ControlEdit() { kill_timer(); }

std::unique_ptr<ControlEditImpl> ControlEdit::create_impl(ControlEdit& edit) {
    if (smartphone_mode()) return std::make_unique<ControlEditNativeImpl>(edit);
    return std::make_unique<ControlEditImpl>();
}

void ControlEdit::load() {
    Control::load();
    // Any nonzero value turns gestures on.
    gestures_ = get_int(u"Gestures", gestures_) != 0;
    read_properties();
}

void ControlEdit::read_properties() {
    // The old impl goes first; a new one is made at the end with the reread settings.
    impl_.reset();
    border_min_ = get_point(u"BorderMin", {});
    // Each look falls back to an earlier one: the maximum border to the minimum, Highlighted and
    // Disabled to Normal, Readonly to Disabled.
    border_max_ = get_point(u"BorderMax", border_min_);
    input_mode_ = Control::get_text(u"InputMode", input_mode_);
    caret_width_ = 1;
    normal_ = get_picture(u"Normal");
    highlighted_ = get_picture(u"Highlighted", normal_);
    disabled_ = get_picture(u"Disabled", normal_);
    readonly_picture_ = get_picture(u"Readonly", disabled_);
    selection_ = get_picture(u"Selection");
    // Fonts are looked up by kind, name, container name and property.
    Properties& skin = get_container().properties();
    auto font = [&](std::u16string_view property, const Font& fallback) {
        return skin.get_font({kind(), name(), get_container().name(), property}, fallback);
    };
    normal_font_ = font(u"Normal", Font(skin.scale()));
    disabled_font_ = font(u"Disabled", normal_font_);
    readonly_font_ = font(u"Readonly", disabled_font_);
    normal_color_ = get_color(u"Normal", {});
    disabled_color_ = get_color(u"Disabled", normal_color_);
    readonly_color_ = get_color(u"Readonly", disabled_color_);
    selection_color_ = get_color(u"Selection", normal_color_);
    readonly_ = get_int(u"Readonly", readonly_) != 0;
    // A new impl gets place, input mode, readonly state, text and visibility, so it starts out
    // matching the control.
    impl_ = create_impl(*this);
    if (!impl_) return;
    impl_->set_rect(position(), size());
    impl_->set_input_mode(input_mode_);
    impl_->set_readonly(readonly_);
    impl_->set_text(text_);
    impl_->set_visible(is_visible());
}

// ---- text and selection

void ControlEdit::set_text(std::u16string_view text) {
    // Equal text: no edit, no event, and the selection is kept.
    if (text == text_) return;
    // Selects the whole old text and replaces it, so a single change is reported.
    anchor_ = 0;
    caret_ = length();
    replace_selection(text);
    // Only this path pushes the text to the impl; set_text_from_native leaves the impl as it is.
    if (impl_) impl_->set_text(text_);
}

void ControlEdit::set_text_from_native(std::u16string_view text) {
    if (text == text_) return;
    text_ = text;
    clamp_ends();
    fire_text_changed();
}

// Needed after the text shrinks: both ends stay within [0, length()].
void ControlEdit::clamp_ends() {
    anchor_ = std::clamp(anchor_, 0, length());
    caret_ = std::clamp(caret_, 0, length());
}

void ControlEdit::set_selection(std::int32_t anchor, std::int32_t caret) {
    anchor_ = anchor;
    caret_ = caret;
    clamp_ends();
    if (impl_) impl_->set_selection(anchor_, caret_);
    invalidate();
}

void ControlEdit::set_readonly(bool readonly) {
    if (readonly != readonly_) {
        readonly_ = readonly;
        invalidate();
    }
    // The impl is told even when the value is unchanged.
    if (impl_) impl_->set_readonly(readonly);
}

void ControlEdit::set_input_mode(std::u16string_view mode) {
    if (mode == input_mode_) return;
    input_mode_ = mode;
    if (impl_) impl_->set_input_mode(mode);
}

void ControlEdit::delete_selection() { replace_selection({}); }

void ControlEdit::replace_selection(std::u16string_view text) {
    clamp_ends();
    const std::int32_t from = lo();
    // Worked out before the ends move, since hi() reads them; for example "abcd" with selection 1
    // to 3 and "X" gives "aXd" with both ends at 2. An empty selection and empty text edit nothing
    // and report nothing, though both ends still collapse to lo().
    const bool changed = hi() > from || !text.empty();
    text_.replace(std::size_t(from), std::size_t(hi() - from), text);
    anchor_ = caret_ = from + std::int32_t(text.size());
    if (!changed) return;
    fire_text_changed();
    invalidate();
}

void ControlEdit::copy() {
    const std::u16string_view selected = std::u16string_view(text_).substr(std::size_t(lo()), std::size_t(hi() - lo()));
    // The text plus a terminating zero character: "ab" takes 6 bytes.
    const std::size_t bytes = 2 * selected.size() + 2;
    ClipboardWriter writer(kUnicodeText, bytes, true);
    // No block means the clipboard did not open or allocation failed; otherwise the writer's
    // destructor hands the block to the clipboard.
    if (!writer.data()) return;
    std::memset(writer.data(), 0, bytes);
    std::memcpy(writer.data(), selected.data(), 2 * selected.size());
}

void ControlEdit::cut() {
    copy();
    delete_selection();
}

void ControlEdit::paste() {
    std::u16string text;
    {
        // The reader's scope ends, closing the clipboard, before replace_selection reports the
        // change.
        ClipboardReader reader(kUnicodeText);
        const std::size_t bytes = reader.size();
        // Needs the terminator and whole characters; 6 bytes give 2 characters once the terminator
        // is dropped.
        if (!reader.has_data() || bytes < 2 || bytes % 2 != 0) return;
        text.resize(bytes / 2 - 1);
        std::memcpy(text.data(), reader.data(), 2 * text.size());
    }
    // Only the first line: the text ends at the first control character.
    const auto end = std::find_if(text.begin(), text.end(), [](char16_t c) { return c < 32; });
    // Tabs and line breaks end the pasted text as well.
    text.erase(end, text.end());
    replace_selection(text);
}

std::int32_t ControlEdit::width_of(const Font& font, std::int32_t count) const {
    // Width of the first `count` characters; 0 when `count` is zero or negative.
    return count <= 0 ? 0 : measure_text(font, std::u16string_view(text_).substr(0, std::size_t(count))).x;
}

// Control size minus both borders, never negative.
Point ControlEdit::box_size() const {
    return {std::max(0, size().x - border_min_.x - border_max_.x),
            std::max(0, size().y - border_min_.y - border_max_.y)};
}

// The character whose horizontal midpoint lies past the point: with 10-pixel characters, a = 14
// passes the first midpoint (5) but not the second (15), so it gives 1.
std::int32_t ControlEdit::index_from_point(Point point) const {
    const std::int32_t a = point.x - box_origin().x - scroll_;
    if (a < 0) return 0;
    const Font& font = *look().font;
    std::int32_t previous = 0;
    for (std::int32_t i = 0; i < length(); ++i) {
        const std::int32_t end = width_of(font, i + 1);
        if (a < (end + previous) / 2) return i;
        previous = end;
    }
    // Past the last midpoint: the end of the text.
    return length();
}

bool ControlEdit::take_native_focus() { return impl_ && impl_->take_focus(); }

// ---- events

void ControlEdit::fire_text_changed() { on_event(event::kTextChanged, *this, 0, 0); }

void ControlEdit::fire_click(std::uint8_t flags, Point point) {
    ClickRecord record{flags, point.x, point.y};
    // The record lives on this stack frame and is valid only while on_event runs.
    on_event(0, *this, reinterpret_cast<std::intptr_t>(&record), 0);
}

// ---- context menu

VBCollection ControlEdit::context_menu() const {
    // Entries are enabled from the selection and the readonly state.
    const bool selected = anchor_ != caret_;
    VBCollection menu;
    auto add = [&](std::u16string id, std::u16string_view fallback, bool enabled, bool separator = false) {
        VBCollection entry;
        entry.text = translate(id, fallback);
        entry.id = std::move(id);
        entry.owner = const_cast<ControlEdit*>(this);
        entry.enabled = enabled;
        entry.separator_after = separator;
        menu.children.push_back(std::move(entry));
    };
    add(u"menuCut", u"Cut", selected && !readonly_);
    add(u"menuCopy", u"Copy", selected);
    add(u"menuPaste", u"Paste", !readonly_);
    add(u"menuDelete", u"Delete", selected && !readonly_, true);
    // Disabled when the text is empty or already wholly selected.
    add(u"menuSelectAll", u"Select All", !text_.empty() && std::abs(caret_ - anchor_) != length());
    return menu;
}

void ControlEdit::run_context_menu(Point point) {
    const std::u16string chosen = popup_menu(*this, context_menu(), point);
    // An id that matches none of the entries does nothing.
    if (chosen == u"menuCut")
        cut();
    else if (chosen == u"menuCopy")
        copy();
    else if (chosen == u"menuPaste")
        paste();
    else if (chosen == u"menuDelete")
        delete_selection();
    else if (chosen == u"menuSelectAll")
        set_selection(0, length());
}

// ---- stylus

bool ControlEdit::is_space_at(std::int32_t i) const {
    return i >= 0 && i < length() && ce::is_space(text_[std::size_t(i)]);
}

// The word at the press and the white space after it.
void ControlEdit::select_word() {
    while (caret_ < length() && !is_space_at(caret_)) ++caret_;
    while (caret_ < length() && is_space_at(caret_)) ++caret_;
    while (anchor_ > 0 && is_space_at(anchor_)) --anchor_;
    while (anchor_ > 0 && !is_space_at(anchor_)) --anchor_;
    // An anchor that stopped on the space before the word moves onto the word's first character:
    // in "ab cd", a press on "d" selects 3 to 5.
    if (is_space_at(anchor_)) ++anchor_;
}

void ControlEdit::on_button_down(int kind, Point point, std::uint32_t flags) {
    // Only kind 0 starts a selection.
    if (kind != 0) return;
    pressed_ = true;
    anchor_ = caret_ = index_from_point(point);
    // A nonzero low byte of the flags widens the press to a word.
    if ((flags & 0xff) != 0) select_word();
    // Kept so that a release at the same point leaves a word selection in place.
    press_point_ = point;
    invalidate();
}

void ControlEdit::on_mouse_move(Point point, std::uint32_t) {
    if (!pressed_) return;
    caret_ = index_from_point(point);
    invalidate();
}

void ControlEdit::on_button_up(int kind, Point point, std::uint32_t flags) {
    // Releasing kind 2 opens the context menu at the point.
    if (kind == 2) {
        run_context_menu(point);
        return;
    }
    if (kind != 0 || !pressed_) return;
    pressed_ = false;
    if (point != press_point_) caret_ = index_from_point(point);
    fire_click(std::uint8_t(flags), point);
    invalidate();
    // Restarts the blink so that the caret shows at once.
    blink_ = 0;
}

// ---- keyboard

bool ControlEdit::on_char(std::u16string_view text) {
    // Characters are not handled unless draws_itself() is true.
    if (!draws_itself()) return false;
    os::Log::instance() << u"on_text" << text << u"\n";
    if (readonly_) return false;
    // Swallowed while the stylus is down.
    if (pressed_) return true;
    // An empty text is no character: nothing to insert.
    if (text.empty()) return true;
    replace_selection(text);
    blink_ = 0;
    return true;
}

bool ControlEdit::on_key_down(int key) {
    if (!draws_itself() || pressed_) return false;
    const bool ctrl = is_key_held(key::kControl), shift = is_key_held(key::kShift);
    auto space = [&](std::int32_t i) { return is_space_at(i); };
    // Ctrl+C or Ctrl+Insert copies, even in a readonly edit.
    if ((ctrl && key == kKeyC) || (ctrl && key == key::kInsert)) {
        copy();
    } else if (key == key::kInsert && !ctrl && !shift) {
        // Plain Insert is left to others.
        return false;
    } else if ((shift && key == key::kInsert) || (ctrl && key == kKeyV)) {
        if (!readonly_) paste();
    } else if ((ctrl && key == kKeyX) || (shift && key == key::kDelete)) {
        if (!readonly_) cut();
    } else if (key == key::kDelete) {
        if (!readonly_) {
            // With no selection, one character after the caret is selected, then deleted.
            if (anchor_ == caret_ && caret_ < length()) ++caret_;
            delete_selection();
        }
    } else if (key == key::kBackspace) {
        // With a selection only the selection goes.
        if (!readonly_) {
            if (anchor_ == caret_ && caret_ > 0) --caret_;
            delete_selection();
        }
    } else if (key == key::kLeft) {
        // With Ctrl, steps back over spaces and then over the word to its first character: from 5
        // in "ab cd", i goes 4, 2, then 3.
        std::int32_t i = std::max(0, caret_ - 1);
        if (ctrl) {
            while (i > 0 && space(i)) --i;
            while (i > 0 && !space(i)) --i;
            if (space(i)) ++i;
        }
        caret_ = i;
        // Without Shift the selection collapses onto the caret.
        if (!shift) anchor_ = i;
        blink_ = 0;
    } else if (key == key::kRight) {
        // With Ctrl, moves past the rest of the word and the spaces after it.
        std::int32_t i = std::min(length(), caret_ + 1);
        if (ctrl) {
            while (i < length() && !space(i)) ++i;
            while (i < length() && space(i)) ++i;
        }
        caret_ = i;
        if (!shift) anchor_ = i;
        blink_ = 0;
    } else if (key == key::kHome || key == key::kEnd) {
        caret_ = key == key::kHome ? 0 : length();
        if (!shift) anchor_ = caret_;
        blink_ = 0;
    } else if (key == key::kApplications) {
        const Point origin = box_origin();
        // Opens the menu at the caret, halfway down the box.
        run_context_menu({origin.x + scroll_ + width_of(*look().font, caret_), origin.y + box_size().y / 2});
    } else {
        return false;
    }
    invalidate();
    return true;
}

void ControlEdit::on_timer(std::uint32_t) {
    if (!draws_itself() || !get_container().is_focused_control(this)) return;
    // The caret shows in the first half of each period; a repaint is asked for only when that
    // changes.
    const bool was_shown = blink_ < blink_period_ / 2;
    blink_ = (blink_ + 1) % blink_period_;
    if (was_shown != (blink_ < blink_period_ / 2)) invalidate();
}

// ---- focus, visibility, place

void ControlEdit::on_focus_gained() {
    const Form* form = get_form();
    // The input panel is raised only for an enabled, writable edit outside smartphone mode.
    if (is_enabled() && !readonly_ && !smartphone_mode() && form) ce::sh_sip_preference(form->window(), ce::SIP_UP);
    invalidate();
    if (impl_) impl_->on_focus_gained();
}

void ControlEdit::on_focus_lost() {
    // Losing focus collapses the selection to the start.
    anchor_ = caret_ = 0;
    if (blink_ != 0) {
        blink_ = 0;
        invalidate();
    }
    const Form* form = get_form();
    if (!smartphone_mode() && form) ce::sh_sip_preference(form->window(), ce::SIP_DOWN);
    invalidate();
    if (impl_) impl_->on_focus_lost();
}

void ControlEdit::on_visibility_change(bool visible) {
    if (impl_) impl_->set_visible(visible);
}

bool ControlEdit::set_rect(Point position, Point size) {
    // The impl moves before the base control takes the new place.
    if (impl_) impl_->set_rect(position, size);
    return Control::set_rect(position, size);
}

// ---- painting

ControlEdit::Look ControlEdit::look() const {
    // The readonly look wins over enabled and disabled; an enabled edit uses its highlighted
    // picture while highlighted.
    if (readonly_) return {&readonly_picture_, &readonly_font_, readonly_color_};
    if (is_enabled()) return {is_highlighted() ? &highlighted_ : &normal_, &normal_font_, normal_color_};
    return {&disabled_, &disabled_font_, disabled_color_};
}

bool ControlEdit::caret_shown() const {
    // No caret while the stylus is down.
    return !pressed_ && blink_ < blink_period_ / 2 && get_container().is_focused_control(this);
}

bool ControlEdit::hit_test(Point point) {
    // Transparent parts of the picture take no hits.
    return draws_itself() && !look().picture->is_transparent_at(point, position(), size());
}

void ControlEdit::paint(Canvas& canvas, Point clip_position, Point clip_size) {
    if (draws_itself()) {
        const Look state = look();
        state.picture->draw(canvas, position(), size());
        const Font& font = *state.font;
        const Point o = box_origin();
        const std::int32_t w = box_size().x, h = box_size().y, cw = caret_width_;
        const std::int32_t whole = width_of(font, length()), before = width_of(font, caret_);
        // Scroll so that a text that fits starts at the left edge, a longer one leaves
        // no gap at the right, and the caret stays in the box.
        std::int32_t s = scroll_;
        // With w 100, cw 1 and whole 50, s becomes 49 and then 0. With whole 300 and the caret at
        // the end, t = 300 exceeds 99, so s becomes -201.
        if (s + whole < w - cw) s = w - cw - whole;
        if (s > 0) s = 0;
        const std::int32_t t = s + before;
        if (t < 0) s -= t;
        if (t > w - cw) s += w - cw - t;
        scroll_ = s;

        const std::int32_t p = width_of(font, lo()), q = width_of(font, hi());
        const bool shown = caret_shown();
        // The caret's width joins the selection band on the side the caret is on.
        const std::int32_t r = shown && caret_ < anchor_ ? cw : 0, sw = shown && caret_ >= anchor_ ? cw : 0;
        std::int32_t left = s + p + r, width = q - p + sw - r;
        if (left < 0) {
            width += left;
            left = 0;
        }
        // The band is cut at the right edge of the box.
        if (left + width >= w) width = w - left;
        if (width > 0) selection_.draw(canvas, {o.x + left, o.y}, {width, h});

        const std::u16string_view text = text_;
        const auto part = [&](std::int32_t from, std::int32_t to) {
            return text.substr(std::size_t(from), std::size_t(to - from));
        };
        // The text is drawn in two halves: the left one right-aligned to end at the caret x `at`,
        // the right one left-aligned from it, with the selected part in the selection colour.
        const std::int32_t band = q - p, at = s + before;
        if (anchor_ < caret_) {
            draw_text(font, canvas, selection_color_, part(lo(), hi()), o, {at, h}, HAlign::RIGHT, VAlign::VCENTER);
            if (band < at)
                draw_text(font, canvas, state.color, part(0, lo()), o, {at - band, h}, HAlign::RIGHT, VAlign::VCENTER);
        } else {
            draw_text(font, canvas, state.color, part(0, caret_), o, {at, h}, HAlign::RIGHT, VAlign::VCENTER);
        }
        if (caret_ < anchor_) {
            draw_text(font, canvas, selection_color_, part(lo(), hi()), {o.x + at, o.y}, {w - at, h}, HAlign::LEFT,
                      VAlign::VCENTER);
            if (band < w - at)
                draw_text(font, canvas, state.color, part(hi(), length()), {o.x + at + band, o.y}, {w - at - band, h},
                          HAlign::LEFT, VAlign::VCENTER);
        } else {
            draw_text(font, canvas, state.color, part(caret_, length()), {o.x + at, o.y}, {w - at, h}, HAlign::LEFT,
                      VAlign::VCENTER);
        }
    }
    // The base control paints in both cases.
    Control::paint(canvas, clip_position, clip_size);
}

}  // namespace skinner::additions
