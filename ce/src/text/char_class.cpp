// Case mapping, case-blind comparison and character classes over the fixed tables;
// ASCII is answered without a table lookup since almost all device text is ASCII.
#include <algorithm>

#include "ce/text.h"
#include "text/char_tables.h"

namespace ce {
namespace {

using text_tables::CaseRun;
using text_tables::ClassRun;

char16_t map_case(char16_t c, const CaseRun* runs, std::size_t count) {
    const CaseRun* end = runs + count;
    // The last run starting at or before c is the only one that can hold it.
    const CaseRun* it = std::upper_bound(runs, end, c, [](char16_t v, const CaseRun& r) { return v < r.first; });
    if (it == runs) return c;
    const CaseRun& r = *(it - 1);
    if (c > r.last || (c - r.first) % r.stride != 0) return c;
    return static_cast<char16_t>(r.mapped_first + (c - r.first));
}

std::uint8_t class_bits(char16_t c) {
    const ClassRun* begin = text_tables::kClassRuns;
    const ClassRun* end = begin + text_tables::kClassRunCount;
    const ClassRun* it = std::upper_bound(begin, end, c, [](char16_t v, const ClassRun& r) { return v < r.start; });
    return (it - 1)->bits;  // the first run starts at 0
}

}  // namespace

char16_t to_upper(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    return map_case(c, text_tables::kUpperRuns, text_tables::kUpperRunCount);
}

char16_t to_lower(char16_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    return map_case(c, text_tables::kLowerRuns, text_tables::kLowerRunCount);
}

std::u16string to_upper(std::u16string_view text) {
    std::u16string out(text.size(), u'\0');
    std::transform(text.begin(), text.end(), out.begin(), [](char16_t c) { return to_upper(c); });
    return out;
}

std::u16string to_lower(std::u16string_view text) {
    std::u16string out(text.size(), u'\0');
    std::transform(text.begin(), text.end(), out.begin(), [](char16_t c) { return to_lower(c); });
    return out;
}

// Folds to lower case, so '_' sorts before letters as the platform's case-blind
// string compare has it, and keys agree with device_path_key.
int compare_no_case(std::u16string_view a, std::u16string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char16_t x = to_lower(a[i]);
        char16_t y = to_lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool equal_no_case(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && compare_no_case(a, b) == 0;
}

bool is_upper(char16_t c) { return class_bits(c) & text_tables::kUpper; }
bool is_lower(char16_t c) { return class_bits(c) & text_tables::kLower; }
bool is_alpha(char16_t c) { return class_bits(c) & text_tables::kAlpha; }
// Decimal digits are ASCII only: callers take a digit's value as c - '0'.
bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool is_xdigit(char16_t c) { return is_digit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool is_space(char16_t c) { return class_bits(c) & text_tables::kSpace; }
bool is_punct(char16_t c) { return class_bits(c) & text_tables::kPunct; }
bool is_alnum(char16_t c) { return is_alpha(c) || is_digit(c); }

}  // namespace ce
