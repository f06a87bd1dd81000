// Number texts of the settings tree: decimal and hexadecimal key names, the
// hexadecimal key code in a button's name, the index in an icon reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ce/types.h"

namespace engine {

namespace detail {

std::u16string decimal(std::uint32_t value);
std::u16string hex_lower(std::uint32_t value);
// The leading hexadecimal digits of `text` as a number; 0 when there are none.
ce::DWORD parse_hex(std::u16string_view text);
// How many of the leading hexadecimal digits of `text` follow its leading zeros.
std::size_t significant_hex_digits(std::u16string_view text);
// A decimal number with an optional sign after leading blanks; 0 when there is none.
std::int32_t parse_int(std::u16string_view text);
// The whole of `text` as a decimal number; false when it is not one.
bool parse_decimal(std::u16string_view text, ce::DWORD* value);

}  // namespace detail

}  // namespace engine
