/*
 * Reads and writes shortcut text of the form "<count>#<target>", where the target is CP-1252 text
 * and the count bounds how many of its bytes are taken.
 */
#include "files/shortcut.h"

#include "ce/text.h"

namespace ce::files {

std::optional<std::u16string> parse_shortcut(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    std::size_t hash = bytes.find('#');
    if (hash == 0 || hash == std::string_view::npos) return std::nullopt;
    std::size_t count = 0;
    for (char c : bytes.substr(0, hash)) {
        if (c < '0' || c > '9') return std::nullopt;
        // Once the count passes kMaxShortcutBytes it stops growing, so long digit runs cannot
        // overflow.
        count = count > kMaxShortcutBytes ? count : count * 10 + std::size_t(c - '0');
    }
    return from_cp1252(bytes.substr(hash + 1, count));
}

std::optional<std::string> format_shortcut(std::u16string_view target) {
    std::string text = to_cp1252(target);
    // A target that does not survive the CP-1252 round trip unchanged gets no shortcut.
    if (from_cp1252(text) != target) return std::nullopt;
    return std::to_string(target.size()) + "#" + text;
}

}  // namespace ce::files
