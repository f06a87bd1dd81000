// Module loading inside an emulated process.
#pragma once

#include "kernel/core.h"

namespace ce {

// The installed DLL that `name` reaches from a program at `program_path` (a name
// without a folder: the program's folder, then \Windows; ".dll" added when the name
// has no extension). Device lock held. nullptr when none.
const std::pair<std::u16string, DllImage>* find_dll(DeviceCore& c, std::u16string_view program_path,
                                                    std::u16string_view name);
// load_library of a DLL find_dll found already (a program's imports, found when it
// started): shares the process's module of it or loads and attaches it.
HMODULE load_found_library(const std::pair<std::u16string, DllImage>& installed);
// Detaches every DLL of the ending process, in reverse load order (lock not held).
void unload_all_modules(Process& p);
// Destroys the process's ModuleLocal values of `module` (a freed DLL).
void drop_module_locals(Process& p, HMODULE module);
// Destroys all of the ending process's ProcessLocal and ModuleLocal values, newest first.
void drop_process_locals(Process& p);
// Runs a DLL's entry for `reason` as the DLL's code.
BOOL run_dll_entry(const LoadedModule& m, DWORD reason);

}  // namespace ce
