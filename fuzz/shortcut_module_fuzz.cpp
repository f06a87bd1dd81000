// Start-menu shortcut texts: any bytes, widened one to a character as the catalogue reads
// them, must give a module within the platform's buffer, and one taken from the text
// itself must stand in it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/shortcut_module.h"

using engine::kMaxModuleChars;
using engine::ReadShortcutModule;
using engine::ShortcutModule;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::u16string text;
    for (std::size_t i = 1; i < size && data[i] != 0; ++i) text += char16_t(data[i]);
    const ShortcutModule found = ReadShortcutModule(text, data[0] % 5);
    if (found.module.size() > kMaxModuleChars) std::abort();
    if (found.ask_platform && (!found.module.empty() || !found.key.empty())) std::abort();
    if (text.size() >= 4 && text[3] == u'"' && text.find(found.module) == std::u16string::npos) std::abort();
    return 0;
}
