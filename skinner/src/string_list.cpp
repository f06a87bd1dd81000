/*
 * A string list control that reads an Indent property after the generic list's own properties. It
 * draws each row's text that many units to the right, on top of the item's picture.
 */
#include "skinner/string_list.h"

namespace skinner {

void ControlListString::load() {
    ControlListGeneric::load();
    indent_ = get_int(u"Indent", 0);
}

void ControlListString::paint_item(std::int32_t, std::int32_t row, Canvas& canvas, Point position, Point size,
                                   bool selected, bool highlighted) {
    // The look depends on whether the item is selected or highlighted. The text box starts indent_
    // in and is narrowed by the same amount, so the text keeps the item's right edge.
    const ControlLook& look = get_item_look(selected, highlighted);
    look.picture.draw(canvas, position, size);
    draw_text(look.font, canvas, look.color, rows()[std::size_t(row)], {position.x + indent_, position.y},
              {size.x - indent_, size.y}, HAlign::LEFT, VAlign::VCENTER);
}

}  // namespace skinner
