// The sample skin's form "Widgets": buttons of four looks, the soft keys' buttons, a
// wrapping label and a list of rows 20 high (img/row white, img/row_selected blue)
// with a vertical bar.
#pragma once

#include <cstdint>
#include <vector>

#include "skinwriter/skin_writer.h"

namespace skinsample {

// The "Widgets" forms, one for a Pocket PC's work area and one for a Smartphone's.
std::vector<skinwriter::SkinWriter::Form> widgets_forms();
// The list's kinds: its vertical bar "VScroll" and the bar's parts, whose opaque pictures
// are img/scroll_button, img/scroll_space and img/scroll_track (16 x 16).
std::vector<skinwriter::SkinWriter::Element> widgets_kinds();

// The buttons' looks: 13 x 13 pictures img/btn_<stem> of one colour with a dark edge,
// their masks letting the 3 x 3 corners through.
struct WidgetLook {
    const char* stem;
    std::uint32_t colour;
};
std::vector<WidgetLook> widget_looks();

}  // namespace skinsample
