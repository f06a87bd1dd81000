// A context menu of a control: the record's entries as a popup at a point of the
// control's form, waiting for the user's choice.
#pragma once

#include <string>

#include "skinner/control.h"
#include "skinner/menu_item.h"

namespace skinner::additions {

// Pops up `menu`'s entries (greyed when disabled, ticked when checked, a separator after
// those that ask for one) at `point` in form coordinates and returns the chosen entry's id; empty
// when nothing was chosen or the control has no form window.
std::u16string popup_menu(const Control& control, const VBCollection& menu, Point point);

}  // namespace skinner::additions
