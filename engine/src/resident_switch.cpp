/*
 * Finds a running resident program and switches it on or off, flipping the Group values of two
 * control panel entries so that one is shown and the other hidden. A resident copy counts as
 * running only when its window handle is stored in the registry, that window exists, the named
 * mutex exists and the window's process image is the resident program.
 */
#include "engine/resident_switch.h"

#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/system.h"
#include "ce/text.h"
#include "ce/window.h"
#include "engine/button_commands.h"
#include "engine/reg_key.h"
#include "utility/suite_utils.h"

namespace engine {

namespace {

constexpr char16_t kResidentKey[] = u"SOFTWARE\\Koru\\Keyloom";
constexpr char16_t kResidentWindow[] = u"resident HWND";
constexpr char16_t kResidentProgram[] = u"buttons.exe";
constexpr char16_t kPlatformEntry[] = u"ControlPanel\\Buttons";
constexpr char16_t kSuiteEntry[] = u"ControlPanel\\KRButtons";
constexpr ce::DWORD kShown = 0;
constexpr ce::DWORD kHidden = 3;

void SetGroup(const char16_t* entry, ce::DWORD group, bool create) {
    // With create false the entry is only opened, and SetDword fails quietly when it is missing.
    RegKey key(RegKey(ce::HKEY_LOCAL_MACHINE), entry, create ? RegKey::kCreate : RegKey::kOpen);
    key.SetDword(u"Group", group);
}

}  // namespace

namespace {

// Opened, never made: a mutex made here, even for a moment, would tell a resident copy
// starting meanwhile that one already runs.
bool ResidentMutexExists() {
    const ce::HANDLE mutex = ce::open_mutex(ce::SYNCHRONIZE, ce::FALSE, kResidentMutexName);
    if (!mutex) return false;
    ce::close_handle(mutex);
    return true;
}

bool RunsResidentProgram(ce::HWND window) {
    ce::DWORD pid = 0;
    ce::get_window_thread_process_id(window, &pid);
    const ce::HANDLE process = pid ? ce::open_process(0, ce::FALSE, pid) : 0;
    if (!process) return false;
    const std::u16string image = ce::get_module_file_name(process);
    ce::close_handle(process);
    const std::size_t slash = image.rfind(u'\\');
    // Only the file name after the last backslash is compared, ignoring case.
    return ce::equal_no_case(slash == std::u16string::npos ? image : image.substr(slash + 1), kResidentProgram);
}

}  // namespace

ce::HWND RunningResidentWindow() {
    const RegKey key(RegKey(ce::HKEY_LOCAL_MACHINE), kResidentKey, RegKey::kOpen);
    ce::DWORD window = 0;
    // The handle is stored as a DWORD value; a 0 or stale handle means none runs.
    if (!key.GetDword(kResidentWindow, &window) || !window || !ce::is_window(window)) return 0;
    return ResidentMutexExists() && RunsResidentProgram(window) ? window : 0;
}

bool ResidentRunning() { return RunningResidentWindow() != 0; }

void SwitchResident(bool on, const ResidentSwitchColumn& column) {
    // applet_before_start chooses whether the suite entry is shown before or after the program
    // starts.
    if (on) {
        if (column.applet_before_start) SetGroup(kSuiteEntry, kShown, column.create_keys);
        StartInstalledProgram(column.product_key, kResidentProgram);
        if (!column.applet_before_start) SetGroup(kSuiteEntry, kShown, column.create_keys);
        SetGroup(kPlatformEntry, kHidden, column.create_keys);
        return;
    }
    // Read before the shortcut is deleted and the close callback runs; button commands are
    // restored only when no resident copy was running.
    const bool running = ResidentRunning();
    DeleteStartupShortcut(kResidentProgram);
    if (column.close) column.close();
    if (!running) RestoreButtonCommands();
    SetGroup(kPlatformEntry, kShown, column.create_keys);
    SetGroup(kSuiteEntry, kHidden, column.create_keys);
}

void SoftReset() { ce::kernel_io_control(ce::IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr); }

}  // namespace engine
