/*
 * Loads key/value tables from .lng files named after the module and looks keys up with a fallback.
 * The constructor parses the plain file first and the language's file second. Because
 * insert_or_assign overwrites, a key in both files keeps the language file's value.
 */
#include "skinner/string_translator.h"

#include <limits>

#include "utility/conversions.h"
#include "utility/os_file.h"
#include "utility/path_text.h"

namespace liba {
namespace {

bool is_line_end(char16_t c) { return c == u'\r' || c == u'\n'; }

}  // namespace

StringTranslator::StringTranslator(std::u16string_view language) : language_(language) {
    const std::u16string stem = os::strip_extension(os::get_module_file_name());
    parse(stem + u".lng");
    parse(stem + language_ + u".lng");
}

// Returns false only when the file cannot be opened; its contents are read as wide text with no
// practical length limit.
bool StringTranslator::parse(std::u16string_view path) {
    os::File file(path, os::File::kRead);
    if (!file.good()) return false;
    parse_text(read_file_as_wide(file, std::numeric_limits<std::uint32_t>::max()));
    return true;
}

void StringTranslator::parse_text(std::u16string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        while (i < n && is_space(text[i])) ++i;
        const std::size_t token = i;
        while (i < n && !is_space(text[i])) ++i;
        // Only whitespace is left.
        if (token == i) break;
        std::u16string_view key = text.substr(token, i - token);
        // A token starting with // makes the rest of its line a comment.
        if (key.size() >= 2 && key.starts_with(u"//")) {
            while (i < n && !is_line_end(text[i])) ++i;
            continue;
        }
        // "a= b" gives key "a" and value " b", keeping the space after the '='. "a b" gives value
        // "b". "a=b" has no space, so its key is all of "a=b" and its value is whatever follows on
        // the line.
        if (key.ends_with(u'=')) {
            key.remove_suffix(1);
        } else {
            while (i < n && is_space(text[i])) ++i;
        }
        const std::size_t value = i;
        while (i < n && !is_line_end(text[i])) ++i;
        // A lone "=" makes an empty key and stores nothing. A repeated key keeps its last value.
        if (!key.empty()) entries_.insert_or_assign(std::u16string(key), std::u16string(text.substr(value, i - value)));
    }
}

std::u16string StringTranslator::translate(std::u16string_view key, std::u16string_view fallback) const {
    const auto found = entries_.find(key);
    // A missing key returns a copy of `fallback`.
    return std::u16string(found == entries_.end() ? fallback : std::u16string_view(found->second));
}

}  // namespace liba
