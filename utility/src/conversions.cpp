// Wide and 8-bit text, character classes and the writers.
#include "utility/conversions.h"

#include <algorithm>
#include <charconv>

#include "ce/text.h"
#include "utility/octet_stream.h"

namespace liba {

// 8-bit text is code page 1252 in both directions; the case mappings are the device's.
std::u16string widen(std::string_view text) { return ce::from_cp1252(text); }
std::string narrow(std::u16string_view text) { return ce::to_cp1252(text); }
std::u16string to_lower(std::u16string_view text) { return ce::to_lower(text); }
std::u16string to_upper(std::u16string_view text) { return ce::to_upper(text); }

bool is_space(char16_t c) { return ce::is_space(c); }
bool is_digit(char16_t c) { return ce::is_digit(c); }
// The 8-bit classes are those of the byte's character in the code page, which is
// Latin-1 outside 0x80-0x9F (and those are neither spaces nor digits).
bool is_space(char c) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes below 0x80 and from 0xA0 up equal their code point, so the wide test applies to them
    // directly.
    return (b < 0x80 || b > 0x9F) && ce::is_space(char16_t(b));
}
// Only ASCII digits count here, whereas the wide is_digit asks the device.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string number_text(std::int64_t value) { return std::to_string(value); }

// This uses fixed notation with six decimals; for example, 1.5 gives "1.500000" and -2 gives
// "-2.000000". A failed conversion gives an empty string.
std::string number_text(double value) {
    char buf[400];  // the widest double in fixed notation is 309 digits and 6 decimals
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::u16string& append(std::u16string& out, std::u16string_view text) { return out += text; }
// A null pointer appends nothing, here and in the other pointer overloads. Numbers go through
// number_text and, for wide output, widen.
std::u16string& append(std::u16string& out, const char16_t* text) { return text ? out += text : out; }
std::u16string& append(std::u16string& out, const char* text) { return text ? out += widen(text) : out; }
std::u16string& append(std::u16string& out, std::int32_t value) {
    return out += widen(number_text(std::int64_t(value)));
}
std::u16string& append(std::u16string& out, long value) { return out += widen(number_text(std::int64_t(value))); }
std::u16string& append(std::u16string& out, double value) { return out += widen(number_text(value)); }
std::string& append(std::string& out, std::string_view text) { return out += text; }
std::string& append(std::string& out, const char* text) { return text ? out += text : out; }
std::string& append(std::string& out, const char16_t* text) { return text ? out += narrow(text) : out; }
std::string& append(std::string& out, std::int32_t value) { return out += number_text(std::int64_t(value)); }
std::string& append(std::string& out, long value) { return out += number_text(std::int64_t(value)); }
std::string& append(std::string& out, double value) { return out += number_text(value); }

Point min_point(Point a, Point b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
Point max_point(Point a, Point b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
// The coordinates are space-separated; for example, (3, -4) gives "3 -4".
std::string to_text(Point p) { return number_text(std::int64_t(p.x)) + ' ' + number_text(std::int64_t(p.y)); }
std::u16string to_wide_text(Point p) { return widen(to_text(p)); }

void write_point(StreamWriter& out, Point p) {
    // Each coordinate is written as its 32-bit two's complement pattern in four bytes; read_point
    // casts it back to a signed value.
    Stream::write_integer(out, std::uint32_t(p.x), 4);
    Stream::write_integer(out, std::uint32_t(p.y), 4);
}

bool read_point(StreamReader& in, Point& p) {
    const auto x = std::int32_t(Stream::read_integer(in, 4));
    const auto y = std::int32_t(Stream::read_integer(in, 4));
    // Both reads happen before the check, and p is changed only when the stream is still good
    // after them.
    if (!in.good()) return false;
    p = {x, y};
    return true;
}

}  // namespace liba
