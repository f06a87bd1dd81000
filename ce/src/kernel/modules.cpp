// Installed images and module loading: load_library shares a module already loaded
// in the process and counts references; DLL entries run attach/detach per process.
#include <algorithm>

#include "ce/device_path.h"
#include "ce/process_local.h"
#include "ce/text.h"
#include "kernel/modules.h"
#include "kernel/objects.h"

namespace ce {

// Installing again under the same path key replaces the earlier program. install_placeholder_file
// runs after mu is released.
void Device::install_program(std::u16string_view path, ProgramImage image) {
    auto norm = normalize_device_path(path);
    {
        std::lock_guard lk(core_->mu);
        core_->programs[device_path_key(norm)] = {norm, std::move(image)};
    }
    install_placeholder_file(*this, norm, "program\n");
}

void Device::install_dll(std::u16string_view path, DllImage image) {
    auto norm = normalize_device_path(path);
    {
        std::lock_guard lk(core_->mu);
        core_->dlls[device_path_key(norm)] = {norm, std::move(image)};
    }
    install_placeholder_file(*this, norm, "dll\n");
}

// Callers hold mu, and the returned pointer points into c.dlls. A name with no dot in its file
// part gets ".dll". A name with a slash is looked up only as given; otherwise the program's folder
// is searched, then \Windows. Example: program \Apps\x.exe and name "foo" try \Apps\foo.dll, then
// \Windows\foo.dll.
const std::pair<std::u16string, DllImage>* find_dll(DeviceCore& c, std::u16string_view program_path,
                                                    std::u16string_view name) {
    std::u16string file(name);
    if (device_path_file_name(file).find(u'.') == std::u16string::npos) file += u".dll";
    auto installed = [&c](std::u16string_view path) -> const std::pair<std::u16string, DllImage>* {
        auto it = c.dlls.find(device_path_key(path));
        return it == c.dlls.end() ? nullptr : &it->second;
    };
    if (file.find_first_of(u"\\/") != std::u16string::npos) return installed(file);
    if (auto* found = installed(device_path_folder(program_path) + u"\\" + file)) return found;
    return installed(u"\\Windows\\" + file);
}

namespace {

LoadedModule* loaded(Process& p, HMODULE h) {
    for (auto& m : p.modules)
        if (m.handle == h) return &m;
    return nullptr;
}

// Runs DLL_PROCESS_DETACH and drops the module's locals. It then releases one reference of each
// import still loaded, finding it under mu and calling free_library outside mu, since free_library
// locks mu itself.
void detach(Process& p, const LoadedModule& m) {
    run_dll_entry(m, DLL_PROCESS_DETACH);
    drop_module_locals(p, m.handle);
    DeviceCore& c = this_core();
    for (const auto& dll : m.image->imports) {
        HMODULE h = 0;
        {
            std::lock_guard lk(c.mu);
            if (auto* found = find_dll(c, p.image_path, dll))
                for (auto& x : p.modules)
                    if (x.image == &found->second) h = x.handle;
        }
        if (h) free_library(h);
    }
}

}  // namespace

// The entry runs inside a ModuleScope for the module's handle. An image without an entry counts as
// attached.
BOOL run_dll_entry(const LoadedModule& m, DWORD reason) {
    if (!m.image->entry) return TRUE;
    ModuleScope scope(m.handle);
    return m.image->entry(m.handle, reason);
}

// Finds which loaded module exports this exact function pointer. If none does, it falls back to
// the thread's own module; outside an emulated thread it returns 0.
HMODULE module_of_export(Proc proc) {
    Thread* t = this_thread_or_null();
    if (!t) return 0;
    std::lock_guard lk(t->core->mu);
    for (const LoadedModule& m : t->process->modules)
        for (const auto& [name, exported] : m.image->exports)
            if (exported == proc) return m.handle;
    return t->module;
}

HMODULE load_library(std::u16string_view name) {
    DeviceCore& c = this_core();
    const std::pair<std::u16string, DllImage>* found;
    {
        std::lock_guard lk(c.mu);
        found = find_dll(c, this_process().image_path, name);
    }
    if (!found) {
        set_last_error(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    return load_found_library(*found);
}

// The module is listed with one reference before its imports load. An import chain that leads back
// to it therefore only adds a reference instead of loading it again.
HMODULE load_found_library(const std::pair<std::u16string, DllImage>& installed) {
    DeviceCore& c = this_core();
    Process& p = this_process();
    const DllImage* image = &installed.second;
    HMODULE handle;
    {
        std::lock_guard lk(c.mu);
        // One installed entry per path, so the same image is the same DLL.
        for (auto& m : p.modules) {
            if (m.image == image) {
                ++m.refs;
                return m.handle;
            }
        }
        handle = c.new_handle_value();
        p.modules.push_back({handle, installed.first, image, 1});
    }
    for (const auto& dll : image->imports) {
        // free_library brings the new module to zero references and detaches it, which also
        // releases the imports already loaded.
        if (!load_library(dll)) {
            free_library(handle);
            set_last_error(ERROR_MOD_NOT_FOUND);
            return 0;
        }
    }
    // Attach runs outside mu with a temporary LoadedModule. If it fails, the module is removed and
    // its locals dropped without a detach call.
    if (!run_dll_entry({handle, u"", image, 1}, DLL_PROCESS_ATTACH)) {
        {
            std::lock_guard lk(c.mu);
            std::erase_if(p.modules, [&](const LoadedModule& m) { return m.handle == handle; });
        }
        drop_module_locals(p, handle);
        set_last_error(ERROR_INVALID_FUNCTION);
        return 0;
    }
    return handle;
}

// Only the last reference removes the module. The copy in `gone` outlives the erase, so detach can
// run outside mu.
BOOL free_library(HMODULE module) {
    DeviceCore& c = this_core();
    Process& p = this_process();
    LoadedModule gone;
    {
        std::lock_guard lk(c.mu);
        LoadedModule* m = loaded(p, module);
        if (!m) {
            set_last_error(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (--m->refs > 0) return TRUE;
        gone = *m;
        std::erase_if(p.modules, [&](const LoadedModule& x) { return x.handle == module; });
    }
    detach(p, gone);
    return TRUE;
}

// Pops from the back, so modules detach in reverse load order, each entry call running with mu
// released.
void unload_all_modules(Process& p) {
    DeviceCore& c = this_core();
    for (;;) {
        LoadedModule m;
        {
            std::lock_guard lk(c.mu);
            if (p.modules.empty()) return;
            m = p.modules.back();
            p.modules.pop_back();
        }
        run_dll_entry(m, DLL_PROCESS_DETACH);
    }
}

// ERROR_INVALID_HANDLE means the module is not loaded in the calling process. ERROR_PROC_NOT_FOUND
// means it is loaded but has no such export.
Proc get_proc_address(HMODULE module, std::string_view name) {
    DeviceCore& c = this_core();
    std::lock_guard lk(c.mu);
    LoadedModule* m = loaded(this_process(), module);
    if (m) {
        auto it = m->image->exports.find(std::string(name));
        if (it != m->image->exports.end()) return it->second;
    }
    set_last_error(m ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
    return nullptr;
}

// 0 or the process's own module reads the program image's resources, keyed by (type, id). Unknown
// modules give nullptr.
const std::any* find_resource(HMODULE module, int type, int id) {
    DeviceCore& c = this_core();
    std::lock_guard lk(c.mu);
    Process& p = this_process();
    const ResourceTable* table = nullptr;
    if (module == 0 || module == p.module)
        table = &p.image->resources;
    else if (LoadedModule* m = loaded(p, module))
        table = &m->image->resources;
    if (!table) return nullptr;
    auto it = table->find({type, id});
    return it == table->end() ? nullptr : &it->second;
}

std::u16string get_module_file_name(HMODULE module) {
    DeviceCore& c = this_core();
    std::lock_guard lk(c.mu);
    Process& p = this_process();
    // Besides modules, a process object's handle also yields that process's image path. An empty
    // result means no match.
    if (module == 0 || module == p.module || module == kCurrentProcessPseudoHandle) return p.image_path;
    if (LoadedModule* m = loaded(p, module)) return m->path;
    if (auto obj = c.object_as<ProcessObject>(module)) return obj->image_path;
    return {};
}

DWORD get_module_file_name(HMODULE module, char16_t* buffer, DWORD size) {
    std::u16string path = get_module_file_name(module);
    if (path.empty()) {
        set_last_error(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (size == 0) {
        set_last_error(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Copies at most size-1 characters plus a terminator. A 10-character path with size 5 copies
    // 4, returns 4 and sets ERROR_INSUFFICIENT_BUFFER.
    DWORD n = std::min<DWORD>(DWORD(path.size()), size - 1);
    std::copy_n(path.data(), n, buffer);
    buffer[n] = 0;
    if (n < path.size()) set_last_error(ERROR_INSUFFICIENT_BUFFER);
    return n;
}

// A null name returns the program's own module. Matching compares only lower-cased file names,
// with ".dll" added when there is no dot. Loaded DLLs are checked before the program's own image
// name.
HMODULE get_module_handle(const char16_t* name) {
    DeviceCore& c = this_core();
    std::lock_guard lk(c.mu);
    Process& p = this_process();
    if (!name) return p.module;
    std::u16string want = to_lower(device_path_file_name(name));
    if (want.find(u'.') == std::u16string::npos) want += u".dll";
    for (auto& m : p.modules)
        if (to_lower(device_path_file_name(m.path)) == want) return m.handle;
    if (to_lower(device_path_file_name(p.image_path)) == want) return p.module;
    return 0;
}

}  // namespace ce
