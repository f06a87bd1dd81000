// The readers of words, lines and numbers, for wide and 8-bit ranges.
#include <cmath>
#include <cstdint>

#include "utility/conversions.h"

namespace liba {
namespace {

// Decimal digits from `p` accumulated modulo 2^bits of `Unsigned`; `p` ends past them.
template <class Unsigned, class Char>
bool digits(const Char*& p, const Char* last, Unsigned& value) {
    const Char* start = p;
    // Overflow wraps through the Unsigned cast; for example, with 32 bits, "4294967297" gives 1.
    // The result tells whether any digit was read.
    for (; p != last && is_digit(*p); ++p) value = Unsigned(value * 10u + Unsigned(digit_value(*p)));
    return p != start;
}

// The integer readers' shared rule; `Unsigned` wraps like two's complement.
template <class Unsigned, class Signed, class Char>
const Char* parse_integer(const Char* first, const Char* last, Signed& value) {
    const Char* p = skip_space(first, last);
    bool negative = false;
    // At most one sign is accepted. A sign with no digit after it fails the whole number and
    // returns nullptr.
    if (p != last && (*p == '+' || *p == '-')) negative = *p++ == '-';
    Unsigned v = 0;
    if (!digits(p, last, v)) return nullptr;
    // Negating in the unsigned type and casting back gives two's complement. So "-5" becomes
    // 0xFFFFFFFB and then -5, and "-2147483648" reaches the int32 minimum without overflow.
    value = Signed(negative ? Unsigned(0u - v) : v);
    // The one character after the digits is skipped as a separator, so for "3,4" the result points
    // at '4'. read_point relies on this to start the second number.
    return p == last ? p : p + 1;
}

}  // namespace

template <class Char>
const Char* skip_space(const Char* first, const Char* last) {
    while (first != last && is_space(*first)) ++first;
    return first;
}

template <class Char>
const Char* read_word(const Char* first, const Char* last, std::basic_string<Char>& word) {
    word.clear();
    const Char* p = first;
    while (p != last && !is_space(*p)) ++p;
    // No leading space is skipped: a range that starts with a space, or is empty, gives nullptr
    // and an empty word. Otherwise the result points at the space that ended the word, or at last.
    if (p == first) return nullptr;
    word.assign(first, p);
    return p;
}

const char16_t* read_word(const char16_t* first, const char16_t* last, std::string& word) {
    std::u16string wide;
    // The word is converted even when none was read, so it comes back empty in that case; the same
    // holds for the overload below.
    const char16_t* p = read_word(first, last, wide);
    word = narrow(wide);
    return p;
}

const char* read_word(const char* first, const char* last, std::u16string& word) {
    std::string bytes;
    const char* p = read_word(first, last, bytes);
    word = widen(bytes);
    return p;
}

template <class Char>
const Char* read_line(const Char* first, const Char* last, std::basic_string<Char>& line) {
    line.clear();
    // Only an empty range gives nullptr; an empty line between two endings is still a line.
    if (first == last) return nullptr;
    const Char* p = first;
    while (p != last && *p != '\r' && *p != '\n') ++p;
    line.assign(first, p);
    if (p != last) {
        const Char end = *p++;
        // "\r\n" and "\n\r" count as one ending, but "\n\n" is two, so an empty line follows. For
        // example, "a\r\nb" gives "a" and points at 'b'.
        if (p != last && (*p == '\r' || *p == '\n') && *p != end) ++p;
    }
    return p;
}

template <class Char>
const Char* parse_int(const Char* first, const Char* last, std::int32_t& value) {
    return parse_integer<std::uint32_t>(first, last, value);
}

template <class Char>
const Char* parse_int64(const Char* first, const Char* last, std::int64_t& value) {
    return parse_integer<std::uint64_t>(first, last, value);
}

template <class Char>
const Char* parse_double(const Char* first, const Char* last, double& value) {
    const Char* p = skip_space(first, last);
    bool negative = false;
    if (p != last && (*p == '+' || *p == '-')) negative = *p++ == '-';
    double mantissa = 0;
    long scale = 0;  // the power of ten the digits are off by
    bool any = false;
    for (; p != last && is_digit(*p); ++p, any = true) mantissa = mantissa * 10 + digit_value(*p);
    // Each digit after the point lowers scale by one; for example, "12.5" gives mantissa 125 and
    // scale -1. A lone '.' with no digit on either side fails.
    if (p != last && *p == '.')
        for (++p; p != last && is_digit(*p); ++p, any = true, --scale) mantissa = mantissa * 10 + digit_value(*p);
    if (!any) return nullptr;
    // An exponent with no digits, as in "2e" or "2e+", is not consumed: the result points at the
    // 'e' and the value is 2.
    if (p != last && (*p == 'e' || *p == 'E')) {
        const Char* e = p + 1;
        bool minus = false;
        if (e != last && (*e == '+' || *e == '-')) minus = *e++ == '-';
        std::uint32_t exponent = 0;
        const Char* start = e;
        // Past any double's range the value is 0 or infinity whatever the rest says.
        for (; e != last && is_digit(*e); ++e)
            exponent = std::min<std::uint32_t>(exponent * 10 + digit_value(*e), 100000);
        if (e != start) {
            scale += minus ? -long(exponent) : long(exponent);
            p = e;
        }
    }
    // Dividing by an exact power of ten keeps "1.1" exactly the double nearest 1.1.
    const double v = scale < 0 ? mantissa / std::pow(10.0, double(-scale)) : mantissa * std::pow(10.0, double(scale));
    // Unlike the integer readers, the result points just past the number, with no separator
    // skipped.
    value = negative ? -v : v;
    return p;
}

template <class Char>
bool read_point(const Char* first, const Char* last, Point& p) {
    // q is filled first, so p is left unchanged when either number is missing.
    Point q;
    const Char* rest = parse_int(first, last, q.x);
    if (!rest || !parse_int(rest, last, q.y)) return false;
    p = q;
    return true;
}

// The readers are defined here and instantiated for char and char16_t only.
#define LIBA_READERS(Char)                                                              \
    template const Char* skip_space(const Char*, const Char*);                          \
    template const Char* read_word(const Char*, const Char*, std::basic_string<Char>&); \
    template const Char* read_line(const Char*, const Char*, std::basic_string<Char>&); \
    template const Char* parse_int(const Char*, const Char*, std::int32_t&);            \
    template const Char* parse_int64(const Char*, const Char*, std::int64_t&);          \
    template const Char* parse_double(const Char*, const Char*, double&);               \
    template bool read_point(const Char*, const Char*, Point&);
LIBA_READERS(char)
LIBA_READERS(char16_t)
#undef LIBA_READERS

}  // namespace liba
