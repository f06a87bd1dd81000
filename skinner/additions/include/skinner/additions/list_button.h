// A page set with one button ("btnList" of its own skin form, above the pages) whose
// press pops up the pages' titles; the chosen page shows. Pages cover the whole control.
#pragma once

#include "skinner/additions/pages.h"
#include "skinner/menu_item.h"

namespace skinner::additions {

class ControlListButton : public ControlKindPanel {
public:
    ControlListButton(Container& container, std::u16string_view name, Creation mode = Creation::kSkin);

    // The button's click pops the menu up; other events go on as the panel's.
    std::intptr_t on_event(int number, Control& source, std::intptr_t argument, std::intptr_t second) override;
    bool set_rect(Point position, Point size) override;

    // The pages as menu entries: ids "0", "1", … in page order, the shown one checked.
    VBCollection page_menu() const;
    // Shows the page a menu id names; nothing for an id outside the pages.
    void choose(std::u16string_view id);
    ControlButton& list_button() { return button_; }

private:
    ControlButton button_;
};

}  // namespace skinner::additions
