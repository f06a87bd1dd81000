// What the tool family's uninstaller asks of the DLL before it removes the files:
// stop the companion programs and undo the registry state they rely on.
#include <initializer_list>

#include "ce/registry.h"
#include "engine/button_commands.h"
#include "engine/reg_key.h"
#include "engine/resident_switch.h"
#include "notification.h"
#include "utility/suite_utils.h"

namespace padkit {
namespace {

// Writes DWORD 0 to each value of an existing key; a missing key is left alone.
void clear_switches(const char16_t* key, std::initializer_list<const char16_t*> values) {
    ce::HKEY opened = 0;
    if (ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, key, ce::KEY_ALL_ACCESS, &opened) != ce::ERROR_SUCCESS) return;
    const ce::DWORD zero = 0;
    for (const char16_t* value : values)
        ce::reg_set_value_ex(opened, value, ce::REG_DWORD, reinterpret_cast<const ce::BYTE*>(&zero), sizeof zero);
    ce::reg_close_key(opened);
}

// The resident program is switched on while "buttons" reads non-zero.
bool ButtonsSwitchedOn() {
    const engine::RegKey key(engine::RegKey(ce::HKEY_LOCAL_MACHINE), u"SOFTWARE\\KORU\\Toolnest",
                             engine::RegKey::kOpen);
    ce::DWORD state = 0;
    return key.GetDword(u"buttons", &state) && state != 0;
}

}  // namespace

ce::BOOL UninstallPrepare() {
    // A running resident copy puts the platform's button commands back as it closes. One
    // that ended without its way out left them pointing at a program about to go, so
    // they are put back here; with the switch off they may be the user's own.
    const bool restore_buttons = ButtonsSwitchedOn() && !engine::ResidentRunning();
    DeleteStartupShortcut(u"buttons.exe");
    NotifyOtherModule(MODULE_SWITCHER, NOTIFY_CLOSE);
    NotifyOtherModule(MODULE_LAUNCHER_TODAY, NOTIFY_CLOSE);
    NotifyOtherModule(MODULE_BUTTONS, NOTIFY_CLOSE);
    if (restore_buttons) engine::RestoreButtonCommands();
    clear_switches(u"SOFTWARE\\KORU\\Toolnest", {u"buttons", u"launcher today", u"sysinfo today"});
    clear_switches(u"ControlPanel\\Buttons", {u"Group"});
    ce::reg_delete_key(ce::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Today\\Items\\KORU Launcher");
    ce::reg_delete_key(ce::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Today\\Items\\KORU System Info");
    // The Today screen drops the removed items when it hears this.
    return ce::post_message(ce::HWND_BROADCAST, ce::WM_SETTINGCHANGE, 0xF2, 0);
}

}  // namespace padkit
