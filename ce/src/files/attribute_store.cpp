/*
 * Reads and writes the text form of the attribute store. Parsing splits the text into lines and
 * accepts the header line wherever it appears. Each other line gives two hex fields, and the rest
 * of the line is a device path that is folded into a map key. Lines that cannot be used are
 * skipped, and only the first of them is described in `problem`. Formatting writes the header,
 * then one hex line per entry, and leaves out all-zero entries, which parsing would reject anyway.
 */
#include "files/attribute_store.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "ce/device_path.h"
#include "ce/text.h"

namespace ce::files {
namespace {

constexpr std::string_view kHeader = "ce-attributes 1";
// Bits outside this mask are dropped when a line is parsed, so a stored value of 0x10 on its own
// becomes 0.
constexpr DWORD kKeptBits = 0x1 | 0x2 | 0x4 | 0x20 | 0x100;

// Parses a hex field ending at a blank; advances `text` past the blank.
template <class T>
bool take_hex(std::string_view& text, T& value) {
    // A blank at the start means an empty field and is refused. from_chars must use every
    // character before the blank, so "1g " fails because parsing stops at the g.
    std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos || blank == 0) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + blank, value, 16);
    if (ec != std::errc() || end != text.data() + blank) return false;
    text.remove_prefix(blank + 1);
    return true;
}

}  // namespace

MetaMap parse_attribute_store(std::string_view text, std::string* problem) {
    MetaMap out;
    std::size_t number = 0;
    auto damaged = [&](const char* what) {
        if (problem && problem->empty()) *problem = "line " + std::to_string(number) + ": " + what;
    };
    if (problem) problem->clear();
    while (!text.empty()) {
        std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        ++number;
        if (line == kHeader) continue;
        // Only the first line is checked against the header. A store whose first line is anything
        // else is reported as damaged, but its readable entries are still kept.
        if (number == 1) damaged("not an attribute store");
        if (line.empty()) continue;
        FileMeta meta;
        if (!take_hex(line, meta.attributes) || !take_hex(line, meta.created) || line.empty()) {
            damaged("unreadable entry");
            continue;
        }
        meta.attributes &= kKeptBits;
        std::u16string path = from_utf8(line);
        // No device name holds control characters: such a line is damage.
        if ((meta.attributes == 0 && meta.created == 0) ||
            std::any_of(path.begin(), path.end(), [](char16_t c) { return c < 0x20; })) {
            damaged("unreadable entry");
            continue;
        }
        // When the same folded path appears on a later line, that line replaces the earlier one,
        // so the last line wins.
        out[device_path_key(path)] = meta;
    }
    if (number == 0 && problem) *problem = "empty file";
    return out;
}

std::string format_attribute_store(const MetaMap& entries) {
    std::ostringstream out;
    out << kHeader << '\n' << std::hex;
    for (const auto& [key, meta] : entries) {
        if (meta.attributes == 0 && meta.created == 0) continue;
        out << meta.attributes << ' ' << meta.created << ' ' << to_utf8(key) << '\n';
    }
    return out.str();
}

}  // namespace ce::files
