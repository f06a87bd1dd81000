/*
 * Adds a list button to a paged panel. Event 0 from the button pops up a menu with one entry per
 * page. Each entry's id is the page index in decimal and it is checked when the page is shown. The
 * chosen id is parsed back into an index and that page is shown. set_rect gives every page the
 * panel's own rectangle.
 */
#include "skinner/additions/list_button.h"

#include "popup.h"

namespace skinner::additions {

ControlListButton::ControlListButton(Container& container, std::u16string_view name, Creation mode)
    : ControlKindPanel(container, name, mode), button_(get_panel_container(), u"btnList") {
    button_.set_z_order(1000000);
}

std::intptr_t ControlListButton::on_event(int number, Control& source, std::intptr_t argument, std::intptr_t second) {
    if (number != 0 || &source != &button_) return ControlKindPanel::on_event(number, source, argument, second);
    choose(popup_menu(*this, page_menu(), button_.position()));
    return 0;
}

VBCollection ControlListButton::page_menu() const {
    VBCollection menu;
    menu.id = u"menuPopup";
    menu.text = u"&Create New...";
    for (std::size_t i = 0; i < pages().size(); ++i) {
        VBCollection entry;
        const std::string digits = std::to_string(i);
        entry.id.assign(digits.begin(), digits.end());
        entry.text = pages()[i]->get_text();
        entry.checked = pages()[i]->is_shown();
        entry.owner = const_cast<ControlListButton*>(this);
        menu.children.push_back(std::move(entry));
    }
    return menu;
}

void ControlListButton::choose(std::u16string_view id) {
    // Ids that are empty, longer than nine characters or contain a non-digit (such as "menuPopup")
    // are ignored, so the index cannot overflow. For example, "12" shows page 12 only when at
    // least 13 pages exist.
    if (id.empty() || id.size() > 9) return;
    std::size_t index = 0;
    for (char16_t c : id) {
        if (c < u'0' || c > u'9') return;
        index = index * 10 + std::size_t(c - u'0');
    }
    if (index < pages().size()) show_page(*pages()[index]);
}

bool ControlListButton::set_rect(Point position, Point size) {
    const bool moved = ControlKindPanel::set_rect(position, size);
    for (ControlTextPanel* page : pages()) page->set_rect(position, size);
    return moved;
}

}  // namespace skinner::additions
