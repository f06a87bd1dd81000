// The device's special folders, made at boot when missing.
#pragma once

#include <string_view>

#include "ce/shell.h"

namespace ce::files {

struct SpecialFolder {
    int csidl;
    std::u16string_view path;
};

// Parents come before their children.
inline constexpr SpecialFolder kSpecialFolders[] = {
    {CSIDL_PERSONAL, u"\\My Documents"},
    {CSIDL_WINDOWS, u"\\Windows"},
    {CSIDL_STARTMENU, u"\\Windows\\Start Menu"},
    {CSIDL_PROGRAMS, u"\\Windows\\Start Menu\\Programs"},
    {CSIDL_STARTUP, u"\\Windows\\StartUp"},
    {CSIDL_PROGRAM_FILES, u"\\Program Files"},
};

}  // namespace ce::files
