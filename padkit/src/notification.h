// The DLL's side of notification between programs: the per-process registration
// tables, the hidden window that receives notifications in each process that loaded
// the DLL, the sender, and the uninstaller's preparation. Callers outside the DLL reach
// these only through its exports (padkit/padkit_client.h).
#pragma once

#include "padkit/module_notify.h"

namespace padkit {

// ---- exports
// Registrations belong to the calling process and replace the pair's earlier one.
// A module or event outside the tables is ignored.
void SetCallbackEvent(ModuleNumber module, NotifyEvent event, ce::HANDLE event_handle);
// Window 0 clears the pair's target.
void SetCallbackMessage(ModuleNumber module, NotifyEvent event, ce::HWND window, ce::UINT message, ce::WPARAM wparam,
                        ce::LPARAM lparam);
// Kept for the companion programs that register one; never called.
void SetCallbackProc(ModuleNumber module, NotifyEvent event, ce::Proc procedure);
// Posts WM_MODULE_NOTIFY to the notification window of every process, the caller's
// own included. TRUE when every top-level window was looked at; FALSE for a module or
// event outside the tables, which is not sent.
ce::BOOL NotifyOtherModule(ModuleNumber module, NotifyEvent event);
// Stops the companion programs and removes the tool family's switches; the result of
// the closing WM_SETTINGCHANGE broadcast.
ce::BOOL UninstallPrepare();

// ---- the DLL entry's part
// Creates the calling process's notification window (hidden, disabled, top-level,
// owned by the calling thread) with a clear table.
void CreateNotificationWindow(ce::HINSTANCE instance);
// Destroys it and forgets the process's registrations.
void DestroyNotificationWindow();
// The calling process's notification window; 0 when none.
ce::HWND NotificationWindow();

}  // namespace padkit
