// AppIdentity: what the engine knows of an application (or of a built-in action
// offered for assignment, by its kind): the record behind every settings entry and
// every launch action.
#pragma once

#include <cstdint>
#include <string>

#include "ce/types.h"

namespace engine {

// The fallback entry and the desktop.
inline constexpr char16_t kDefaultAppName[] = u"<Default>";
inline constexpr char16_t kTodayAppName[] = u"<Today>";

struct AppIdentity {
    std::int32_t id = 0;  // catalogue number, in memory only
    std::u16string name;
    ce::DWORD kind = 0;  // action kind; 1 is a program given by its shortcut
    std::u16string link;
    std::u16string module;
    std::u16string key;  // well-known program id
};

}  // namespace engine
