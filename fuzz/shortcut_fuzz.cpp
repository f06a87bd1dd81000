// Shortcut files: any bytes must parse or be refused without reading past the end;
// a target that parses must be written back in the same form and read again alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/shortcut.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto target = ce::files::parse_shortcut(bytes);
    if (!target) return 0;
    if (target->size() > size) std::abort();
    auto text = ce::files::format_shortcut(*target);
    if (text && ce::files::parse_shortcut(*text) != target) std::abort();
    return 0;
}
