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

// Where a line's key and value begin, if the line has both.
struct LineStarts {
    std::size_t key = 0;
    std::size_t key_end = 0;
    std::size_t value = 0;
};

// One left-to-right scan from `line`. The scan never looks at the last two
// characters of the text, so a value has to begin at least three characters
// before the end to count.
bool find_starts(std::u16string_view text, std::size_t line, LineStarts& out) {
    bool in_key = false;
    bool key_ended = false;
    for (std::size_t i = line; i + 2 < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == 0 || (c == kCr && text[i + 1] == kLf)) return false;
        if (!in_key) {
            if (is_blank(c)) continue;
            if (c == u'/') return false;  // a comment line
            in_key = true;
            out.key = i;
        } else if (!key_ended) {
            if (is_blank(c)) {
                key_ended = true;
                out.key_end = i;
            }
        } else if (!is_blank(c)) {
            if (c == u'/') return false;  // key followed only by a comment
            out.value = i;
            return true;
        }
    }
    return false;
}

// The value runs to the first '/', CR LF or NUL (a NUL would end the text for every
// caller anyway), less its trailing blanks.
std::u16string_view value_at(std::u16string_view text, std::size_t start) {
    std::size_t end = start;
    while (end < text.size()) {
        const char16_t c = text[end];
        if (c == u'/' || c == 0) break;
        if (c == kCr && end + 1 < text.size() && text[end + 1] == kLf) break;
        ++end;
    }
    while (end > start && is_blank(text[end - 1])) --end;
    return text.substr(start, end - start);
}

// The start of the line after `line`, or npos. Only CR LF pairs that begin more
// than two characters before the end count.
std::size_t next_line(std::u16string_view text, std::size_t line) {
    for (std::size_t i = line; i + 2 < text.size(); ++i)
        if (text[i] == kCr && text[i + 1] == kLf) return i + 2;
    return std::u16string_view::npos;
}

}  // namespace

void LanguageTable::parse(std::span<const std::uint8_t> bytes) {
    clear();
    // The byte-order mark, and a first character whose low byte is not 0.
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xFE || bytes[2] == 0) return;
    // Whole characters only: an odd trailing byte is not part of the text. One slot
    // more holds the NUL of a text that runs to the end.
    const std::size_t length = (bytes.size() - 2) / 2;
    text_ = std::make_unique_for_overwrite<char16_t[]>(length + 1);
    char16_t* chars = text_.get();
    std::memcpy(chars, bytes.data() + 2, length * sizeof(char16_t));
    chars[length] = 0;
    const std::u16string_view text(chars, length);

    std::size_t line = 0;
    while (line != std::u16string_view::npos && pairs_.size() < kMaxPairs) {
        LineStarts at;
        if (!find_starts(text, line, at)) {
            line = next_line(text, line);
            continue;
        }
        const std::size_t end = at.value + value_at(text, at.value).size();
        // No CR LF lies before the value's end, so the next line is found from there,
        // before the NUL below can hide the CR.
        line = next_line(text, end);
        if (end > at.value) {
            pairs_.push_back({at.key, at.key_end - at.key, at.value});
            chars[end] = 0;
        }
    }
}
