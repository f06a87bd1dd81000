// Images of programs and DLLs installed on the emulated device: entry points,
// imports, exports by name and resources by id.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ce/process_local.h"
#include "ce/types.h"

namespace ce {

// Resource types, as the platform numbers them.
inline constexpr int RT_BITMAP = 2;
inline constexpr int RT_ICON = 3;
inline constexpr int RT_MENU = 4;
inline constexpr int RT_DIALOG = 5;
inline constexpr int RT_STRING = 6;
inline constexpr int RT_RCDATA = 10;
inline constexpr int RT_GROUP_ICON = 14;

// Resource payloads are area types (a DialogTemplate, a bitmap, an icon, ...).
using ResourceTable = std::map<std::pair<int, int>, std::any>;  // (type, id) -> payload

using ProgramEntry = std::function<int(Instance, std::u16string_view command_line, int show)>;

struct ProgramImage {
    ProgramEntry entry;
    std::vector<std::u16string> imports;  // DLL names or paths, attached before the entry runs
    ResourceTable resources;
};

// An exported function, cast back to its real type by the caller.
using Proc = void (*)();

inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;

struct DllImage {
    std::function<BOOL(Instance, DWORD reason)> entry;  // may be empty
    std::vector<std::u16string> imports;
    std::map<std::string, Proc> exports;
    ResourceTable resources;
};

template <class F>
Proc export_proc(F* f) {
    return reinterpret_cast<Proc>(f);
}

// The loaded module of the calling process whose exports hold `proc`, else the module
// whose code runs now.
HMODULE module_of_export(Proc proc);

namespace detail {
template <auto F>
struct ModuleExport;
template <class R, class... A, R (*F)(A...)>
struct ModuleExport<F> {
    static R call(A... args) {
        ModuleScope scope(module_of_export(reinterpret_cast<Proc>(&call)));
        return F(args...);
    }
};
}  // namespace detail

// An export that runs as its DLL's code (see ModuleLocal), whoever calls it.
template <auto F>
Proc module_export() {
    return reinterpret_cast<Proc>(&detail::ModuleExport<F>::call);
}

}  // namespace ce
