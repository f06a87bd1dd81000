// How the suite's programs and the device host reach the DLL's notification exports:
// through the device's module loader only, as any program on the device would.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ce/device.h"
#include "padkit/module_notify.h"

namespace padkit {

// Loads the DLL into the calling process for the object's lifetime (so the process
// has a notification window, owned by the constructing thread) and calls its exports.
// Must live on an emulated thread. When the DLL cannot be loaded every call does
// nothing and NotifyOtherModule returns FALSE.
class Client {
public:
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool loaded() const { return module_ != 0; }

    void SetCallbackEvent(ModuleNumber module, NotifyEvent event, ce::HANDLE event_handle) const;
    void SetCallbackMessage(ModuleNumber module, NotifyEvent event, ce::HWND window, ce::UINT message,
                            ce::WPARAM wparam, ce::LPARAM lparam) const;
    void SetCallbackProc(ModuleNumber module, NotifyEvent event, ce::Proc procedure) const;
    ce::BOOL NotifyOtherModule(ModuleNumber module, NotifyEvent event) const;

private:
    ce::HMODULE module_ = 0;
    SetCallbackEventProc set_event_ = nullptr;
    SetCallbackMessageProc set_message_ = nullptr;
    SetCallbackProcProc set_proc_ = nullptr;
    NotifyOtherModuleProc notify_ = nullptr;
};

// From the host side: starts a short-lived helper program on the device that loads the
// DLL, calls NotifyOtherModule(module, event) and ends; waits for it. The helper is
// installed on first use. True when the helper ran and the notification was sent.
bool notify_from_helper_process(ce::Device& device, int module, int event);

// From the host side: a short-lived helper program loads the DLL and reads the tool
// family's settings through its exports, as the companion programs do. `what` is
// "launcher", "switcher", "sysinfo" or "minimize" (one "<value name> <value>" line a
// field, in the record's order) or "items" ("count N", then "<i> <type> <file>|<name>"
// or "<i> empty" for each i below N). Nothing when `what` names none of them.
std::optional<std::vector<std::string>> read_toolnest_from_helper_process(ce::Device& device, std::string_view what);

}  // namespace padkit
