// The control-panel applet DLL as the device sees it: its image (entry and exports),
// installed at kPadkitPath, and the per-process state its entry prepares: the module
// instance, the DLL's language table (LanguageTable::instance() while the DLL's code
// runs) and the notification window.
#pragma once

#include <string>

#include "ce/device.h"
#include "padkit/module_notify.h"

namespace padkit {

// Installs the DLL on the device at kPadkitPath.
void install(ce::Device& device);
ce::DllImage image();

// The DLL entry: process attach arms the language table to load the language file at
// its first use and creates the notification window; detach destroys both. TRUE for
// every reason.
ce::BOOL DllEntry(ce::Instance instance, ce::DWORD reason);

// The control panel's entry: serves the Buttons applet as applet 0. Texts copied into
// the caller's records are cut to their fields (32 characters for CPL_IDNAME's buffer);
// CPL_INIT answers 0 when the applet could not be made.
ce::LONG CPlApplet(ce::HWND host, ce::UINT message, ce::LPARAM first, ce::LPARAM second);

// "<InstallDir of KORU Keyloom>\<Lang>.lng"; a missing value leaves its part empty.
std::u16string LanguageFilePath();

// The DLL's module instance in the calling process; 0 before the attach.
ce::HINSTANCE module_instance();

}  // namespace padkit
