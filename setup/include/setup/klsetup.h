// The suite's set-up DLL (\Windows\klsetup.dll), which the platform's installer calls
// around installing and removing the suite. Only removal does work: a resident program
// that is on is switched off before its files go, and a soft reset is offered after.
#pragma once

#include "ce/device.h"
#include "ce/installer.h"
#include "ce/module.h"

namespace klsetup {

inline constexpr char16_t kDllPath[] = u"\\Windows\\klsetup.dll";

// Nothing to do; 0.
ce::codeINSTALL_INIT Install_Init(ce::HWND parent, ce::BOOL first_call, ce::BOOL previously_installed,
                                  const char16_t* install_dir);
ce::codeINSTALL_EXIT Install_Exit(ce::HWND parent, const char16_t* install_dir, ce::WORD failed_dirs,
                                  ce::WORD failed_files, ce::WORD failed_reg_keys, ce::WORD failed_reg_values,
                                  ce::WORD failed_shortcuts);
// With "buttons" on: switches the resident program off (keys opened, never created)
// and remembers that a reset is due. With it off, only closes a resident copy that
// runs all the same. 0 whatever happened.
ce::codeUNINSTALL_INIT Uninstall_Init(ce::HWND parent, const char16_t* install_dir);
// When a reset is due, asks for it. 0.
ce::codeUNINSTALL_EXIT Uninstall_Exit(ce::HWND parent);

// Exports by name: Install_Exit, Install_Init, Uninstall_Exit, Uninstall_Init.
ce::DllImage image();
void install(ce::Device& device);

}  // namespace klsetup
