// Which application the user is in when a button is pressed: the desktop, a part of
// the personal-information program known by its window title, a mail window, or any
// other program known by its program file. The settings lookup itself is the
// database's.
#pragma once

#include <string>
#include <string_view>

#include "engine/button_settings_db.h"

namespace keyloomd {

inline constexpr char16_t kDesktopClass[] = u"DesktopExplorerWindow";
inline constexpr char16_t kDesktopTitle[] = u"Desktop";

// How a foreground program other than the desktop is looked up.
struct ForegroundApp {
    enum class By { Name, Module, Nothing };
    By by = By::Nothing;
    std::u16string text;  // the settings name or the program file
};

// From the program file and the window title of the window in front.
ForegroundApp NameForegroundApp(std::u16string_view module, std::u16string_view title);

// Whether the desktop (the Today screen) is the window in front.
bool DesktopInFront();

// The settings of the application in front, in the current orientation, or the
// "<Default>" settings when it has none. Empty when there is neither.
engine::SettingsHandle SettingsInFront(const engine::ButtonSettingsDb& db);

}  // namespace keyloomd
