// Icon handles of modules and files, and file information for the shell's lists.
#include <algorithm>
#include <optional>
#include <vector>

#include "ce/device_path.h"
#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/text.h"
#include "ui/shell_area.h"
#include "ui/system_area.h"

namespace ce {
using shell::IconRecord;
using shell::ShellArea;

namespace {

// RT_GROUP_ICON ids of the installed module at `path`, in id order (lock held).
// nullopt when the path is no installed module.
std::optional<std::vector<int>> module_icon_ids(DeviceCore& c, std::u16string_view path) {
    const ResourceTable* table = nullptr;
    auto key = device_path_key(path);
    if (auto p = c.programs.find(key); p != c.programs.end()) table = &p->second.second.resources;
    // When a program and a DLL share the key, the DLL's table is used.
    if (auto d = c.dlls.find(key); d != c.dlls.end()) table = &d->second.second.resources;
    if (!table) return std::nullopt;
    std::vector<int> ids;
    for (const auto& [type_id, payload] : *table)
        if (type_id.first == RT_GROUP_ICON) ids.push_back(type_id.second);
    return ids;
}

std::u16string extension_of(std::u16string_view name) {
    auto dot = name.rfind(u'.');
    // Lower-cased text after the last dot: "Note.TXT" gives "txt", and a name without a dot gives
    // an empty string.
    return dot == std::u16string_view::npos ? std::u16string() : to_lower(name.substr(dot + 1));
}

template <std::size_t N>
void copy_into(char16_t (&out)[N], std::u16string_view text) {
    // Truncates to N - 1 characters and always terminates the buffer.
    std::size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.data(), n, out);
    out[n] = 0;
}

}  // namespace

HICON load_icon(HINSTANCE instance, int id) {
    ShellArea* a = shell::current_area();
    if (!a) return 0;
    DeviceCore& c = a->device.core();
    if (!instance) {
        // Without an instance only the stock icons IDI_APPLICATION through IDI_ASTERISK can be
        // loaded.
        if (id < IDI_APPLICATION || id > IDI_ASTERISK) {
            set_last_error(ERROR_RESOURCE_NAME_NOT_FOUND);
            return 0;
        }
        std::lock_guard lk(c.mu);
        HICON& h = a->system_icons[id];
        // Each stock icon is made once and shared, so repeated loads return the same handle and
        // destroy_icon keeps it.
        if (!h) h = a->add_icon(IconRecord{{}, -id, false, 0, true});
        return h;
    }
    // A module icon needs a calling device thread and an RT_GROUP_ICON resource with that id in
    // the module.
    if (!this_thread_or_null() || !find_resource(instance, RT_GROUP_ICON, id)) {
        set_last_error(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    std::u16string source = get_module_file_name(instance);
    std::lock_guard lk(c.mu);
    // Index -id marks a resource id; the handle belongs to the caller's process.
    return a->add_icon(IconRecord{source, -id, false, sys::caller_pid(), false});
}

BOOL destroy_icon(HICON icon) {
    ShellArea* a = shell::current_area();
    if (!a) return FALSE;
    std::lock_guard lk(a->device.core().mu);
    auto it = a->icons.find(icon);
    if (it == a->icons.end()) {
        set_last_error(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Shared stock icons are kept, yet the call still succeeds.
    if (!it->second.shared) a->icons.erase(it);
    return TRUE;
}

UINT extract_icon_ex(std::u16string_view file, int index, HICON* large, HICON* small, UINT count) {
    ShellArea* a = shell::current_area();
    // A bare module name is looked for where the loader finds modules: \Windows.
    const bool bare = !file.empty() && file.find_first_of(u"\\/") == std::u16string_view::npos;
    // A bare "app.exe" becomes "\Windows\app.exe"; a path with a slash is only normalised.
    const std::u16string path = normalize_device_path(bare ? u"\\Windows\\" + std::u16string(file) : std::u16string(file));
    if (!a || get_file_attributes(path) == INVALID_FILE_ATTRIBUTES) return 0;
    const DWORD pid = sys::caller_pid();
    std::lock_guard lk(a->device.core().mu);
    auto ids = module_icon_ids(a->device.core(), path);
    // A file that exists but is no installed module, or has no group icons, counts as holding one
    // icon.
    const int available = std::max<int>(1, ids ? int(ids->size()) : 0);
    // Index -1 with neither array asks only for the count.
    if (index == -1 && !large && !small) return UINT(available);
    int first = index, n = 0;
    if (index < 0) {
        // A negative index is a resource id that must be among the module's group icons, and at
        // most one icon is made; with an array given, -1 thus asks for resource id 1.
        if (!ids || std::find(ids->begin(), ids->end(), -index) == ids->end()) return 0;
        n = std::min<int>(1, int(count));
    } else if (index < available) {
        // Up to count icons from index on: with 3 icons, index 1 and count 5 give 2, indexes 1 and
        // 2; an index past the end gives 0.
        n = std::min<int>(available - index, int(count));
    }
    for (int i = 0; i < n; ++i) {
        int which = index < 0 ? first : first + i;
        // Every call makes new handles, owned by the caller's process.
        if (large) large[i] = a->add_icon(IconRecord{path, which, false, pid, false});
        if (small) small[i] = a->add_icon(IconRecord{path, which, true, pid, false});
    }
    return UINT(n);
}

DWORD_PTR sh_get_file_info(std::u16string_view path, DWORD attributes, SHFILEINFO* info,
                           UINT info_size, UINT flags) {
    ShellArea* a = shell::current_area();
    if (!a) return 0;
    if (!info || info_size < sizeof(SHFILEINFO)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD attrs = attributes;
    // With SHGFI_USEFILEATTRIBUTES the given attributes are used and the file need not exist.
    if (!(flags & SHGFI_USEFILEATTRIBUTES)) {
        attrs = get_file_attributes(path);
        if (attrs == INVALID_FILE_ATTRIBUTES) return 0;
    }
    const std::u16string full = normalize_device_path(path);
    const std::u16string name = device_path_file_name(full);
    const std::u16string ext = extension_of(name);
    const bool folder = attrs & FILE_ATTRIBUTE_DIRECTORY;

    // Image list key: all folders share one, other files one per extension, and each program and
    // shortcut below gets its own by path.
    std::u16string kind = folder ? u"<folder>" : u"." + ext;
    std::u16string type = folder        ? u"File Folder"
                          : ext.empty() ? u"File"
                                        : to_upper(ext) + u" File";
    if (!folder && ext == u"exe") {
        kind = device_path_key(full);  // each program has its own icon
        type = u"Application";
    } else if (!folder && ext == u"lnk") {
        kind = device_path_key(full);  // a shortcut shows its target's icon
        type = u"Shortcut";
    }

    DeviceCore& c = a->device.core();
    std::lock_guard lk(c.mu);
    DWORD_PTR result = 1;
    if (flags & SHGFI_SYSICONINDEX) {
        // The image list handle is made on first use and kept for the device.
        if (!a->image_list) a->image_list = c.new_handle_value();
        info->iIcon = a->image_index(kind);
        result = a->image_list;
    }
    if (flags & SHGFI_ICON)
        info->hIcon = a->add_icon(
            IconRecord{full, 0, (flags & SHGFI_SMALLICON) != 0, sys::caller_pid(), false});
    if (flags & SHGFI_DISPLAYNAME)
        copy_into(info->szDisplayName, ext == u"lnk"
                                           ? std::u16string_view(name).substr(0, name.size() - 4)
                                           : std::u16string_view(name));
    if (flags & SHGFI_TYPENAME) copy_into(info->szTypeName, type);
    if (flags & SHGFI_ATTRIBUTES) info->dwAttributes = attrs;
    // The image list handle when SHGFI_SYSICONINDEX was asked for, otherwise 1.
    return result;
}

}  // namespace ce
