/*
 * ControlPicture paints an aligned picture over its button face. ControlKindPanel keeps non-owning
 * pointers to its pages and tries to keep exactly one shown. A ControlTextPanel registers with its
 * owner on construction and unregisters on destruction. Showing a page, either through show_page
 * or by making it visible directly, hides its siblings and tells the owner through pages_changed.
 * The left and right arrow keys on a page step to the neighbouring page.
 */
#include "skinner/additions/pages.h"

#include <algorithm>

#include "skinner/keys.h"

namespace skinner::additions {

// Alignments default to centre when unnamed, and the current picture_ is the fallback when no
// "Picture" is set.
void ControlPicture::load() {
    ControlButton::load();
    horizontal_ = halign_from_name(get_text(u"PictureHAlignment"), HAlign::CENTER);
    vertical_ = valign_from_name(get_text(u"PictureVAlignment"), VAlign::VCENTER);
    picture_ = get_picture(u"Picture", picture_);
}

void ControlPicture::set_picture(const Picture& picture) {
    picture_ = picture;
    invalidate();
}

// Worked example: a 100-wide control with a centred 120-wide picture adds (100 - 120) / 2 = -10 to
// x, so the picture overhangs by 10 on each side.
void ControlPicture::paint(Canvas& canvas, Point clip_position, Point clip_size) {
    ControlButton::paint(canvas, clip_position, clip_size);
    const Point natural = picture_.get_natural_size();
    Point at = position();
    // A picture larger than the control overhangs it, evenly when centred.
    if (horizontal_ == HAlign::CENTER) at.x += (size().x - natural.x) / 2;
    if (horizontal_ == HAlign::RIGHT) at.x += size().x - natural.x;
    if (vertical_ == VAlign::VCENTER) at.y += (size().y - natural.y) / 2;
    if (vertical_ == VAlign::BOTTOM) at.y += size().y - natural.y;
    picture_.draw(canvas, at, natural);
}

// The first page added is shown and focused, and every later one starts hidden.
void ControlKindPanel::add_page(ControlTextPanel& page) {
    pages_.push_back(&page);
    if (pages_.size() == 1) {
        page.set_visible(true);
        page.focus();
    } else {
        page.set_visible(false);
    }
    pages_changed();
}

// If the removed page was the shown one, the last remaining page becomes visible. Nothing is shown
// once the list is empty.
void ControlKindPanel::remove_page(ControlTextPanel& page) {
    std::erase(pages_, &page);
    if (!pages_.empty() && !shown_page()) pages_.back()->set_visible(true);
    invalidate();
}

// Returns the index of the first page whose is_shown is true, or -1 when none is.
std::int32_t ControlKindPanel::shown_index() const {
    const auto it = std::find_if(pages_.begin(), pages_.end(), [](const ControlTextPanel* p) { return p->is_shown(); });
    return it == pages_.end() ? -1 : std::int32_t(it - pages_.begin());
}

ControlTextPanel* ControlKindPanel::shown_page() const {
    const std::int32_t i = shown_index();
    return i < 0 ? nullptr : pages_[std::size_t(i)];
}

void ControlKindPanel::hide_all_but(const ControlTextPanel& page) {
    for (ControlTextPanel* other : pages_)
        if (other != &page) other->set_visible(false);
}

// Siblings are hidden before the early return, so an already shown page still ends up alone.
void ControlKindPanel::show_page(ControlTextPanel& page) {
    hide_all_but(page);
    if (page.is_shown()) return;
    page.set_visible(true);
    // A hidden set hears nothing from the page; tell it here.
    if (!page.is_visible()) pages_changed();
}

// The index must be valid; next_page and previous_page check it first.
void ControlKindPanel::step_to(std::int32_t index) {
    ControlTextPanel& page = *pages_[std::size_t(index)];
    show_page(page);
    page.focus();
}

void ControlKindPanel::next_page() {
    const std::int32_t i = shown_index();
    if (i >= 0 && i + 1 < std::int32_t(pages_.size())) step_to(i + 1);
}

void ControlKindPanel::previous_page() {
    const std::int32_t i = shown_index();
    if (i > 0) step_to(i - 1);
}

// text_ is read from the "Text" property. The owner's add_page runs during construction, so a page
// is listed as soon as it exists.
ControlTextPanel::ControlTextPanel(ControlKindPanel& owner, std::u16string_view name, Creation mode)
    : ControlPanel(owner.get_panel_container(), name, mode), owner_(owner), text_(Control::get_text(u"Text")) {
    owner_.add_page(*this);
}

ControlTextPanel::~ControlTextPanel() { owner_.remove_page(*this); }

void ControlTextPanel::set_text(std::u16string_view text) {
    if (text == text_) return;
    text_ = text;
    owner_.invalidate();
}

// Becoming hidden does nothing beyond the base class. Becoming visible hides the other pages and
// notifies the owner.
void ControlTextPanel::on_visibility_change(bool visible) {
    ControlPanel::on_visibility_change(visible);
    if (!visible) return;
    owner_.hide_all_but(*this);
    owner_.pages_changed();
    invalidate();
}

// The base class gets the key first. An arrow key at the first or last page changes nothing but
// still counts as handled.
bool ControlTextPanel::on_key_down(int key) {
    if (ControlPanel::on_key_down(key)) return true;
    if (key == key::kLeft) {
        owner_.previous_page();
        return true;
    }
    if (key == key::kRight) {
        owner_.next_page();
        return true;
    }
    return false;
}

}  // namespace skinner::additions
