// The device's fixed special folders, made at boot when missing. My Documents is the
// profile's (PlatformProfile::my_documents), so it may lie on a storage card.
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
    {CSIDL_WINDOWS, u"\\Windows"},
    {CSIDL_STARTMENU, u"\\Windows\\Start Menu"},
    {CSIDL_PROGRAMS, u"\\Windows\\Start Menu\\Programs"},
    {CSIDL_STARTUP, u"\\Windows\\StartUp"},
    {CSIDL_PROGRAM_FILES, u"\\Program Files"},
};

}  // namespace ce::files
