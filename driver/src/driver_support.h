// What the user driver's files share.
#pragma once

#include <string_view>

namespace kltest {

// Whether `s` is a decimal number of up to nine digits (an id or an index).
bool decimal(std::u16string_view s);

}  // namespace kltest
