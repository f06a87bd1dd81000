/*
 * Shows a record's child entries as a native popup menu at a point in the control's form's client
 * coordinates and maps the returned command back to the chosen entry's id. The menu exists only
 * for the call: it is created, tracked with TPM_RETURNCMD so the choice comes back as the return
 * value, then destroyed.
 */
#include "popup.h"

#include "ce/menu.h"
#include "skinner/form.h"

namespace skinner::additions {

std::u16string popup_menu(const Control& control, const VBCollection& menu, Point point) {
    const Form* form = control.get_form();
    if (!form || !form->window() || menu.children.empty()) return {};
    const ce::HMENU popup = ce::create_popup_menu();
    // Commands are the entries' positions from 1, so 0 stays "nothing chosen".
    for (std::size_t i = 0; i < menu.children.size(); ++i) {
        const VBCollection& entry = menu.children[i];
        const ce::UINT flags = ce::MF_STRING | (entry.enabled ? 0 : ce::MF_GRAYED) |
                               (entry.checked ? ce::MF_CHECKED : 0);
        ce::append_menu(popup, flags, i + 1, entry.text.c_str());
        if (entry.separator_after) ce::append_menu(popup, ce::MF_SEPARATOR, 0, nullptr);
    }
    ce::POINT at{point.x, point.y};
    ce::client_to_screen(form->window(), &at);
    const auto chosen = std::size_t(
        ce::track_popup_menu_ex(popup, ce::TPM_RETURNCMD, at.x, at.y, form->window(), nullptr));
    ce::destroy_menu(popup);
    // A dismissed menu returns 0 and gives the empty id, as does any command outside 1..size;
    // command 3 maps to children[2].
    return chosen >= 1 && chosen <= menu.children.size() ? menu.children[chosen - 1].id : std::u16string();
}

}  // namespace skinner::additions
