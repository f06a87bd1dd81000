#include "engine/resident_switch.h"

#include "ce/registry.h"
#include "ce/system.h"
#include "ce/window.h"
#include "engine/button_commands.h"
#include "engine/reg_key.h"
#include "utility/suite_utils.h"

namespace {

constexpr char16_t kResidentKey[] = u"SOFTWARE\\Koru\\Keyloom";
constexpr char16_t kResidentWindow[] = u"resident HWND";
constexpr char16_t kResidentProgram[] = u"buttons.exe";
constexpr char16_t kPlatformEntry[] = u"ControlPanel\\Buttons";
constexpr char16_t kSuiteEntry[] = u"ControlPanel\\KRButtons";
constexpr ce::DWORD kShown = 0;
constexpr ce::DWORD kHidden = 3;

void SetGroup(const char16_t* entry, ce::DWORD group, bool create) {
    RegKey key(RegKey(ce::HKEY_LOCAL_MACHINE), entry, create ? RegKey::kCreate : RegKey::kOpen);
    key.SetDword(u"Group", group);
}

}  // namespace

bool ResidentRunning() {
    const RegKey key(RegKey(ce::HKEY_LOCAL_MACHINE), kResidentKey, RegKey::kOpen);
    ce::DWORD window = 0;
    return key.GetDword(kResidentWindow, &window) && window != 0 && ce::is_window(window);
}

void SwitchResident(bool on, const ResidentSwitchColumn& column) {
    if (on) {
        if (column.applet_before_start) SetGroup(kSuiteEntry, kShown, column.create_keys);
        StartInstalledProgram(column.product_key, kResidentProgram);
        if (!column.applet_before_start) SetGroup(kSuiteEntry, kShown, column.create_keys);
        SetGroup(kPlatformEntry, kHidden, column.create_keys);
        return;
    }
    const bool running = ResidentRunning();
    DeleteStartupShortcut(kResidentProgram);
    if (column.close) column.close();
    if (!running) RestoreButtonCommands();
    SetGroup(kPlatformEntry, kShown, column.create_keys);
    SetGroup(kSuiteEntry, kHidden, column.create_keys);
}

void SoftReset() { ce::kernel_io_control(ce::IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr); }
