// taskhop.exe, the task switcher: a list of the running programs' windows to switch
// to or close, with "Close active", "Close all" and the Today screen; it chooses by
// itself when left alone for three seconds.
#pragma once

#include "ce/device.h"

namespace taskhop {

inline constexpr char16_t kFolder[] = u"\\Program Files\\KORU\\taskhop";
inline constexpr char16_t kProgramPath[] = u"\\Program Files\\KORU\\taskhop\\taskhop.exe";
inline constexpr char16_t kSkinFile[] = u"taskhop.skin";

ce::ProgramImage image();

}  // namespace taskhop
