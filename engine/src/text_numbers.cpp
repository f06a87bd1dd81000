/*
 * Converts between numbers and the UTF-16 number texts of the settings tree. Decimal and lowercase
 * hex are written with std::to_chars and then widened. Hex prefixes are parsed with a 32-bit wrap,
 * signed decimals saturate at the int32 limits, and whole unsigned decimals are refused rather
 * than wrapped.
 */
#include "text_numbers.h"

#include <charconv>
#include <limits>

namespace engine {

namespace detail {
namespace {

std::u16string widen(const char* begin, const char* end) { return std::u16string(begin, end); }

int hex_digit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

}  // namespace

std::u16string decimal(std::uint32_t value) {
    char buffer[16];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return widen(buffer, end);
}

std::u16string hex_lower(std::uint32_t value) {
    char buffer[16];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
    return widen(buffer, end);
}

ce::DWORD parse_hex(std::u16string_view text) {
    std::uint64_t value = 0;
    for (char16_t c : text) {
        const int digit = hex_digit(c);
        if (digit < 0) break;
        // The mask keeps only the last eight digits, so "123456789" reads as 0x23456789.
        value = (value << 4 | std::uint64_t(digit)) & 0xFFFFFFFFu;
    }
    return ce::DWORD(value);
}

std::size_t significant_hex_digits(std::u16string_view text) {
    std::size_t at = 0, zeros = 0;
    for (; at < text.size() && hex_digit(text[at]) >= 0; ++at)
        if (zeros == at && text[at] == u'0') ++zeros;
    return at - zeros;
}

std::int32_t parse_int(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Stopping just past the int32 maximum keeps the int64 from overflowing. The sign is
        // applied afterwards, so "-2147483648" lands on the minimum exactly and any longer run
        // saturates.
        if (value > std::numeric_limits<std::int32_t>::max()) break;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(value);
}

bool parse_decimal(std::u16string_view text, ce::DWORD* value) {
    // Eleven digits can never fit a DWORD, but ten may, so the 64-bit sum is checked afterwards;
    // "4294967296" is refused.
    if (text.empty() || text.size() > 10) return false;
    std::uint64_t number = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return false;
        number = number * 10 + (c - u'0');
    }
    if (number > 0xFFFFFFFFu) return false;
    *value = ce::DWORD(number);
    return true;
}

}  // namespace detail

}  // namespace engine
