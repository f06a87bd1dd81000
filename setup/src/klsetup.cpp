#include "setup/klsetup.h"

#include "ce/dialog.h"
#include "ce/registry.h"
#include "ce/window.h"
#include "engine/reg_key.h"
#include "engine/resident_switch.h"

using engine::RegKey;
using engine::ResidentSwitchColumn;
using engine::RunningResidentWindow;
using engine::SoftReset;
using engine::SwitchResident;

namespace klsetup {
namespace {

constexpr char16_t kToolnestKey[] = u"SOFTWARE\\KORU\\Toolnest";
constexpr char16_t kStateValue[] = u"buttons";
constexpr ce::UINT kCloseTimeoutMs = 5000;

// Set by Uninstall_Init when it switched the resident program off; the DLL's own.
constexpr ce::ModuleLocal<bool> reset_due;

// The recorded window is closed only while it is the resident program's: a value left
// behind may name another program's window by now, and a hung copy must not hold up
// the removal.
void CloseResident() {
    const ce::HWND window = RunningResidentWindow();
    if (!window) return;
    ce::DWORD result = 0;
    ce::send_message_timeout(window, ce::WM_CLOSE, 0, 0, ce::SMTO_ABORTIFHUNG, kCloseTimeoutMs, &result);
}

ResidentSwitchColumn Column() { return {u"", false, &CloseResident, false}; }

}  // namespace

ce::codeINSTALL_INIT Install_Init(ce::HWND, ce::BOOL, ce::BOOL, const char16_t*) {
    return ce::codeINSTALL_INIT_CONTINUE;
}

ce::codeINSTALL_EXIT Install_Exit(ce::HWND, const char16_t*, ce::WORD, ce::WORD, ce::WORD, ce::WORD, ce::WORD) {
    return ce::codeINSTALL_EXIT_DONE;
}

ce::codeUNINSTALL_INIT Uninstall_Init(ce::HWND, const char16_t*) {
    RegKey key(RegKey(ce::HKEY_LOCAL_MACHINE), kToolnestKey, RegKey::kOpen);
    ce::DWORD state = 0;
    if (!key.GetDword(kStateValue, &state) || state == 0) {
        // A copy running with the switch off (started by hand, or by a page that was
        // then cancelled) must not outlive its files with every button pointing at it;
        // it puts the buttons back itself as it closes.
        CloseResident();
        return ce::codeUNINSTALL_INIT_CONTINUE;
    }
    key.SetDword(kStateValue, 0);
    SwitchResident(false, Column());
    *reset_due = true;
    return ce::codeUNINSTALL_INIT_CONTINUE;
}

ce::codeUNINSTALL_EXIT Uninstall_Exit(ce::HWND) {
    if (!*reset_due) return ce::codeUNINSTALL_EXIT_DONE;
    *reset_due = false;
    if (ce::message_box(0, u"Soft reset is required. Reset now?", u"Keyloom",
                        ce::MB_YESNO | ce::MB_SETFOREGROUND | ce::MB_TOPMOST) == ce::IDYES)
        SoftReset();
    return ce::codeUNINSTALL_EXIT_DONE;
}

ce::DllImage image() {
    ce::DllImage dll;
    dll.entry = [](ce::Instance, ce::DWORD) { return ce::TRUE; };
    dll.exports["Install_Exit"] = ce::module_export<static_cast<ce::InstallExitProc>(&Install_Exit)>();
    dll.exports["Install_Init"] = ce::module_export<static_cast<ce::InstallInitProc>(&Install_Init)>();
    dll.exports["Uninstall_Exit"] = ce::module_export<static_cast<ce::UninstallExitProc>(&Uninstall_Exit)>();
    dll.exports["Uninstall_Init"] = ce::module_export<static_cast<ce::UninstallInitProc>(&Uninstall_Init)>();
    return dll;
}

void install(ce::Device& device) { device.install_dll(kDllPath, image()); }

}  // namespace klsetup
