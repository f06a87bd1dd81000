// Parsing of .lng bytes. The rules are line based and deliberately forgiving: any
// line that does not hold "key, blanks, value" is skipped without a word.
#include "utility/language_table.h"

#include <bit>
#include <cstring>

// The file's UTF-16 LE characters are copied as they stand.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }
bool is_line_end(const char16_t* p) { return p[0] == kCr && p[1] == kLf; }
// What ends a line's scan for a key or its value: a NUL (also the one after the
// text) or CR LF.
bool ends_scan(const char16_t* p) { return *p == 0 || is_line_end(p); }

// A line's pair, if it has one, and where its scan stopped: no CR LF lies before that.
struct Line {
    const char16_t* key = nullptr;  // null for a line without a pair
    const char16_t* key_end = nullptr;
    const char16_t* value = nullptr;
    const char16_t* value_end = nullptr;
    const char16_t* stop = nullptr;
};

// Blanks, a key, blanks, then a value that runs to the first '/', CR LF or NUL, less
// its trailing blanks. A '/' where the key or the value would begin makes the line a
// comment.
Line scan_line(const char16_t* p) {
    Line line;
    while (is_blank(*p)) ++p;
    line.stop = p;
    if (ends_scan(p) || *p == u'/') return line;
    const char16_t* key = p;
    while (!is_blank(*p) && !ends_scan(p)) ++p;
    const char16_t* key_end = p;
    while (is_blank(*p)) ++p;
    line.stop = p;
    if (ends_scan(p) || *p == u'/') return line;
    const char16_t* value = p;
    while (*p != u'/' && !ends_scan(p)) ++p;
    line.stop = p;
    while (is_blank(p[-1])) --p;  // stops at the value's first character
    line.key = key;
    line.key_end = key_end;
    line.value = value;
    line.value_end = p;
    return line;
}

// The start of the first line after `from`. Only CR LF pairs that begin more than two
// characters before the end count, NULs or not.
const char16_t* next_line(const char16_t* from, const char16_t* end) {
    for (const char16_t* p = from; p + 2 < end; ++p)
        if (is_line_end(p)) return p + 2;
    return nullptr;
}

}  // namespace

void LanguageTable::parse(std::span<const std::uint8_t> bytes) {
    clear();
    // The byte-order mark, and a first character whose low byte is not 0.
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xFE || bytes[2] == 0) return;
    // Whole characters only: an odd trailing byte is not part of the text. A NUL after
    // the text stops every scan there.
    const std::size_t length = (bytes.size() - 2) / 2;
    text_ = std::make_unique_for_overwrite<char16_t[]>(length + 1);
    char16_t* const chars = text_.get();
    std::memcpy(chars, bytes.data() + 2, length * sizeof(char16_t));
    chars[length] = 0;
    const char16_t* const end = chars + length;

    for (const char16_t* at = chars; at && pairs_.size() < kMaxPairs;) {
        const Line line = scan_line(at);
        // The next line is found before the NUL below can hide a CR.
        at = next_line(line.stop, end);
        // A value has to begin at least three characters before the end to count.
        if (!line.key || line.value + 2 >= end) continue;
        pairs_.push_back(
            {std::size_t(line.key - chars), std::size_t(line.key_end - line.key), std::size_t(line.value - chars)});
        chars[line.value_end - chars] = 0;  // the text ends here for lookup
    }
}
