// Text conversions and character classes of the device, from fixed tables so that
// the host's locale never changes a result: UTF-16 <-> UTF-8, UTF-16 <-> the device's
// 8-bit code page (Windows-1252), case mapping and character classes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ce {

std::string to_utf8(std::u16string_view text);
// Whether text[i] and text[i + 1] are a surrogate pair: one character in two units.
inline bool is_surrogate_pair(std::u16string_view text, std::size_t i) {
    return i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 &&
           text[i + 1] <= 0xDFFF;
}
// Invalid UTF-8 sequences become U+FFFD.
std::u16string from_utf8(std::string_view text);
// Characters the code page lacks become `replacement`.
std::string to_cp1252(std::u16string_view text, char replacement = '?');
std::u16string from_cp1252(std::string_view text);

char16_t to_upper(char16_t c);
char16_t to_lower(char16_t c);
std::u16string to_upper(std::u16string_view text);
std::u16string to_lower(std::u16string_view text);
// Compares after case folding; <0, 0, >0.
int compare_no_case(std::u16string_view a, std::u16string_view b);
bool equal_no_case(std::u16string_view a, std::u16string_view b);

bool is_upper(char16_t c);
bool is_lower(char16_t c);
bool is_alpha(char16_t c);
bool is_digit(char16_t c);
bool is_xdigit(char16_t c);
bool is_space(char16_t c);
bool is_punct(char16_t c);
bool is_alnum(char16_t c);

}  // namespace ce
