// The shortcut file form: "<decimal count>#<target>" in 8-bit text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ce::files {

// Files bigger than this are not shortcuts.
inline constexpr std::size_t kMaxShortcutBytes = 64 * 1024;

// The target of a shortcut file's bytes; nullopt when they are not in the form. The
// text ends at the first 0 byte; a count smaller than the text after "#" cuts it
// there (dropping a trailing line end), a larger one takes the text as it is.
std::optional<std::u16string> parse_shortcut(std::string_view bytes);

// The bytes of a shortcut to `target`; nullopt when the 8-bit text cannot hold it.
std::optional<std::string> format_shortcut(std::u16string_view target);

}  // namespace ce::files
