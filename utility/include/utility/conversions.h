// The library's text toolkit: wide (UTF-16) and 8-bit (the device's code page) text,
// character classes from the device's tables (never the host's locale), readers that
// take a word, a line or a number from a range and say where they stopped, writers
// that append texts and numbers, and a point of two numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace liba {

class StreamReader;
class StreamWriter;

std::u16string widen(std::string_view text);
// Characters the code page lacks become '?'.
std::string narrow(std::u16string_view text);
std::u16string to_lower(std::u16string_view text);
std::u16string to_upper(std::u16string_view text);

bool is_space(char16_t c);
bool is_space(char c);
bool is_digit(char16_t c);
bool is_digit(char c);
template <class Char>
int digit_value(Char c) {
    return int(c) - '0';
}

// Readers over [first, last), for wide and 8-bit text alike. Each returns where it
// stopped, or null when nothing was read.

// The first character that is not white space, or `last`.
template <class Char>
const Char* skip_space(const Char* first, const Char* last);
// The characters up to the first white space; null on a range that is empty or
// starts with white space.
template <class Char>
const Char* read_word(const Char* first, const Char* last, std::basic_string<Char>& word);
const char16_t* read_word(const char16_t* first, const char16_t* last, std::string& word);
const char* read_word(const char* first, const char* last, std::u16string& word);
// The characters up to the first CR or LF; returns the position after the line end
// (CR LF and LF CR are one line end). Null on an empty range.
template <class Char>
const Char* read_line(const Char* first, const Char* last, std::basic_string<Char>& line);
// White space, an optional sign, decimal digits (accumulated modulo 2^32 or 2^64).
// The character after the digits is consumed: the result lies past it, or at `last`
// when the digits reach it. Null when no digit follows the sign.
template <class Char>
const Char* parse_int(const Char* first, const Char* last, std::int32_t& value);
template <class Char>
const Char* parse_int64(const Char* first, const Char* last, std::int64_t& value);
// White space, sign, digits, '.' and fraction digits, 'e' or 'E' with a signed
// exponent. Stops right after the last character of the number (an 'e' without
// exponent digits is not read); null when there are no digits.
template <class Char>
const Char* parse_double(const Char* first, const Char* last, double& value);

// Writers: append to a wide or an 8-bit string and return it. Numbers are written as
// "%d", "%ld" and "%f" write them in the C locale; 8-bit text is widened through
// the code page, wide text narrowed.
std::u16string& append(std::u16string& out, std::u16string_view text);
std::u16string& append(std::u16string& out, const char16_t* text);  // null: nothing
std::u16string& append(std::u16string& out, const char* text);      // null: nothing
std::u16string& append(std::u16string& out, std::int32_t value);
std::u16string& append(std::u16string& out, long value);
std::u16string& append(std::u16string& out, double value);
std::string& append(std::string& out, std::string_view text);
std::string& append(std::string& out, const char* text);  // null: nothing
std::string& append(std::string& out, const char16_t* text);
std::string& append(std::string& out, std::int32_t value);
std::string& append(std::string& out, long value);
std::string& append(std::string& out, double value);
// The 8-bit texts of the numbers (also what the wide writers widen).
std::string number_text(std::int64_t value);
std::string number_text(double value);

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Point&) const = default;
};
Point min_point(Point a, Point b);
Point max_point(Point a, Point b);
// "x y".
std::string to_text(Point p);
std::u16string to_wide_text(Point p);
// Two numbers as parse_int reads them; false (and `p` unchanged) when either is missing.
template <class Char>
bool read_point(const Char* first, const Char* last, Point& p);
// Stored form: x then y, each as 4 little-endian bytes of its two's complement. A
// read that fails leaves `p` unchanged.
void write_point(StreamWriter& out, Point p);
bool read_point(StreamReader& in, Point& p);

}  // namespace liba
