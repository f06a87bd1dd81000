// What a Start-menu shortcut's text says it starts: a built-in program by its key
// ("NN#:KEY?module,..."), a quoted program file ("NN#\"module\""), or, in any other
// form, whatever the platform's resolution of the shortcut gives.
#pragma once

#include <string>
#include <string_view>

#include "ce/types.h"

namespace engine {

// Module texts are built in the platform's 100-character buffer: a longer one is refused.
inline constexpr std::size_t kMaxModuleChars = 99;

struct ShortcutModule {
    std::u16string key;
    std::u16string module;
    bool ask_platform = false;  // the text is of neither form
};

// `text` is the shortcut's bytes widened one to a character, up to its first 0.
// Trailing CR and LF are cut first. A key whose module is empty takes the built-in
// program's; `version_class` 2 and 3 keep the inbox in tmail.exe. A module over
// kMaxModuleChars characters comes back empty.
ShortcutModule ReadShortcutModule(std::u16string_view text, ce::DWORD version_class);

// The characters after a leading quote up to the next (or the end); other texts as
// they are.
std::u16string StripQuotes(std::u16string_view text);

}  // namespace engine
