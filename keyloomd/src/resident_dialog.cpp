#include "resident_dialog.h"

#include "ce/registry.h"
#include "ce/system.h"
#include "engine/reg_key.h"
#include "key_hook_manager.h"
#include "keyloomd/keyloomd.h"
#include "padkit/padkit_client.h"

using engine::RegKey;

namespace keyloomd {
namespace {

// Created when missing: a copy that started before any settings existed, or whose
// settings key was removed while it ran, must still be reachable, or every redirected
// button would be dead until a restart.
void StoreResidentWindow(ce::HWND window) {
    RegKey key(RegKey(ce::HKEY_LOCAL_MACHINE), kSettingsKey, RegKey::kCreate);
    key.SetDword(kResidentValue, window);
}

void ClearResidentWindow() {
    RegKey key(RegKey(ce::HKEY_LOCAL_MACHINE), kSettingsKey, RegKey::kOpen);
    key.SetDword(kResidentValue, 0);
}

void RegisterNotifications(ce::HWND window) {
    // The program imports the DLL, so the registrations outlive this client.
    const padkit::Client client;
    client.SetCallbackMessage(padkit::MODULE_BUTTONS, padkit::NOTIFY_RELOAD, window, padkit::WM_MODULE_NOTIFY, 0, 0);
    client.SetCallbackMessage(padkit::MODULE_BUTTONS, padkit::NOTIFY_CLOSE, window, ce::WM_CLOSE, 0, 0);
}

}  // namespace

ce::DialogTemplate ResidentDialog::Template() {
    ce::DialogTemplate t;
    t.style = ce::WS_POPUP | ce::DS_MODALFRAME | ce::DS_SETFONT;
    t.cx = t.cy = -100;
    t.font_name = u"System";
    t.font_size = 8;
    return t;
}

ce::BOOL ResidentDialog::Proc(ce::HWND window, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    KeyHookManager& manager = KeyHookManager::Get();
    switch (message) {
        case ce::WM_INITDIALOG:
            // Hidden before the modal loop would show it, so it never takes the
            // foreground from the application the user is in.
            ce::show_window(window, ce::SW_HIDE);
            StoreResidentWindow(window);
            manager.Reload();
            manager.Install(window);
            RegisterNotifications(window);
            manager.Dispatch(ce::DWORD(lparam), 0, 0);
            return ce::TRUE;
        case ce::WM_ACTIVATE:
            if (ce::LOWORD(wparam) != ce::WA_ACTIVE) return ce::FALSE;
            ce::show_window(window, ce::SW_HIDE);
            return ce::TRUE;
        case ce::WM_HOTKEY:
            manager.Dispatch(ce::DWORD(wparam), ce::LOWORD(std::uintptr_t(lparam)), ce::HIWORD(std::uintptr_t(lparam)));
            return ce::TRUE;
        case padkit::WM_MODULE_NOTIFY:
            manager.Remove(window);
            manager.Reload();
            StoreResidentWindow(window);
            manager.Install(window);
            return ce::TRUE;
        case ce::WM_SETTINGCHANGE:
            if (wparam == ce::SETTINGCHANGE_ORIENTATION) manager.UpdateTodayLabels();
            return ce::FALSE;
        case ce::WM_CLOSE:
            ClearResidentWindow();
            manager.Remove(window);
            ce::end_dialog(window, 0);
            return ce::FALSE;
        default:
            return ce::FALSE;
    }
}

}  // namespace keyloomd
