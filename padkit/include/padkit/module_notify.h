// The vocabulary of notification between programs, shared by the DLL and its
// callers: who is addressed (module), what happened (event), the message that carries
// it, the class of the windows that receive it, and the types of the exports.
#pragma once

#include <string_view>

#include "ce/module.h"
#include "ce/window.h"

namespace padkit {

using ModuleNumber = ce::DWORD;
inline constexpr ModuleNumber MODULE_BUTTONS = 0;  // the resident program
inline constexpr ModuleNumber MODULE_LAUNCHER_TODAY = 1;
inline constexpr ModuleNumber MODULE_SWITCHER = 2;       // the tool family's task switcher
inline constexpr ModuleNumber MODULE_TASK_LAUNCHER = 3;  // notified after the launcher
inline constexpr ModuleNumber MODULE_SYSINFO_TODAY = 4;
inline constexpr ModuleNumber MODULE_MINIMIZE = 5;
inline constexpr ce::DWORD kModuleCount = 6;

using NotifyEvent = ce::DWORD;
inline constexpr NotifyEvent NOTIFY_RELOAD = 0;  // settings changed: reload them
inline constexpr NotifyEvent NOTIFY_CLOSE = 2;   // end the program
inline constexpr ce::DWORD kEventCount = 3;      // event 1 is numbered but never sent

// Posted to every notification window: wParam the module, lParam the event.
inline constexpr ce::UINT WM_MODULE_NOTIFY = ce::WM_USER + 1;
// The same text in every process is what makes the windows findable.
inline constexpr std::u16string_view kNotificationClass = u"94FF3D10-DCFC-4b92-9470-94F4C4DF6836";

// Where the DLL lives on the device.
inline constexpr std::u16string_view kPadkitPath = u"\\Windows\\padkit.cpl";

// The exports, by name and type.
using SetCallbackEventProc = void (*)(ModuleNumber, NotifyEvent, ce::HANDLE event);
using SetCallbackMessageProc = void (*)(ModuleNumber, NotifyEvent, ce::HWND window, ce::UINT message, ce::WPARAM wparam,
                                        ce::LPARAM lparam);
using SetCallbackProcProc = void (*)(ModuleNumber, NotifyEvent, ce::Proc procedure);
using NotifyOtherModuleProc = ce::BOOL (*)(ModuleNumber, NotifyEvent);
using UninstallPrepareProc = ce::BOOL (*)();

}  // namespace padkit
