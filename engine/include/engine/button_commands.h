// The platform's per-button commands (HKLM SOFTWARE\Microsoft\Shell\Keys) and the
// Today soft keys (HKCU Software\Microsoft\Today\Keys\112 and 113): where they are, and
// how the platform's own are put back when the resident program no longer takes the
// buttons. Taking them over is the resident program's business.
#pragma once

#include <functional>
#include <string_view>

#include "engine/reg_key.h"

namespace engine {

inline constexpr char16_t kTodayLeftKey[] = u"Software\\Microsoft\\Today\\Keys\\112";
inline constexpr char16_t kTodayRightKey[] = u"Software\\Microsoft\\Today\\Keys\\113";

// Calls `step` with every button's key below Shell\Keys (opened) and its name.
void ForEachButtonKey(const std::function<void(RegKey& button, std::u16string_view name)>& step);

// Every button's command becomes its "ResetCmd" again and, on OS 5, the Today soft
// keys their platform labels and commands.
void RestoreButtonCommands();

}  // namespace engine
