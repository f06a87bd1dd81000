// The hooks the platform's package installer looks for, by export name, in a package's
// set-up DLL and calls around installing and removing the package. 0 lets the
// installer go on (or tells it the hook is done).
#pragma once

#include "ce/types.h"

namespace ce {

enum codeINSTALL_INIT { codeINSTALL_INIT_CONTINUE = 0, codeINSTALL_INIT_CANCEL = 1 };
enum codeINSTALL_EXIT { codeINSTALL_EXIT_DONE = 0, codeINSTALL_EXIT_UNINSTALL = 1 };
enum codeUNINSTALL_INIT { codeUNINSTALL_INIT_CONTINUE = 0, codeUNINSTALL_INIT_CANCEL = 1 };
enum codeUNINSTALL_EXIT { codeUNINSTALL_EXIT_DONE = 0 };

// Before the files are copied; `first_call` is FALSE when the installer asks again.
using InstallInitProc = codeINSTALL_INIT (*)(HWND parent, BOOL first_call, BOOL previously_installed,
                                             const char16_t* install_dir);
// After the files are copied, with the counts of what failed.
using InstallExitProc = codeINSTALL_EXIT (*)(HWND parent, const char16_t* install_dir, WORD failed_dirs,
                                             WORD failed_files, WORD failed_reg_keys, WORD failed_reg_values,
                                             WORD failed_shortcuts);
// Before the files are removed.
using UninstallInitProc = codeUNINSTALL_INIT (*)(HWND parent, const char16_t* install_dir);
// After the files are removed.
using UninstallExitProc = codeUNINSTALL_EXIT (*)(HWND parent);

}  // namespace ce
