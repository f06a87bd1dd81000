// What the user driver's files share.
#pragma once

#include <string_view>

namespace ui_driver {

// Whether `s` is a decimal number of up to nine digits (an id or an index).
bool decimal(std::u16string_view s);

}  // namespace ui_driver
