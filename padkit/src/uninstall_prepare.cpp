// What the tool family's uninstaller asks of the DLL before it removes the files:
// stop the companion programs and undo the registry state they rely on.
#include <initializer_list>

#include "ce/registry.h"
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

}  // namespace

ce::BOOL UninstallPrepare() {
    DeleteStartupShortcut(u"buttons.exe");
    NotifyOtherModule(MODULE_SWITCHER, NOTIFY_CLOSE);
    NotifyOtherModule(MODULE_LAUNCHER_TODAY, NOTIFY_CLOSE);
    NotifyOtherModule(MODULE_BUTTONS, NOTIFY_CLOSE);
    clear_switches(u"SOFTWARE\\KORU\\Toolnest", {u"buttons", u"launcher today", u"sysinfo today"});
    clear_switches(u"ControlPanel\\Buttons", {u"Group"});
    ce::reg_delete_key(ce::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Today\\Items\\KORU Launcher");
    ce::reg_delete_key(ce::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Today\\Items\\KORU System Info");
    // The Today screen drops the removed items when it hears this.
    return ce::post_message(ce::HWND_BROADCAST, ce::WM_SETTINGCHANGE, 0xF2, 0);
}

}  // namespace padkit
