// The sample skin's form "Widgets": buttons of four looks, the soft keys' buttons, a
// wrapping label and a list.
#pragma once

#include <cstdint>
#include <vector>

#include "testing/skin_writer.h"

namespace skinsample {

kltest::SkinWriter::Form widgets_form();

// The buttons' looks: 13 x 13 pictures img/btn_<stem> of one colour with a dark edge,
// their masks letting the 3 x 3 corners through.
struct WidgetLook {
    const char* stem;
    std::uint32_t colour;
};
std::vector<WidgetLook> widget_looks();

}  // namespace skinsample
