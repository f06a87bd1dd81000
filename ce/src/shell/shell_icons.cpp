// Icon handles of modules and files (with the pixels of the modules' icon resources,
// or a placeholder by file type), module images by id, and file information for the
// shell's lists.
#include <algorithm>
#include <any>
#include <cstdint>
#include <optional>
#include <vector>

#include "ce/device_path.h"
#include "ce/gdi.h"
#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/text.h"
#include "gdi/icons.h"
#include "system/system_area.h"

namespace ce {
using gdi::IconRecord;
using gdi::IconTable;

namespace {

// The RT_GROUP_ICON resources of the installed module at `path` by id, in id order
// (lock held). nullopt when the path is no installed module.
std::optional<std::vector<std::pair<int, const std::any*>>> module_icons(DeviceCore& c, std::u16string_view path) {
    const ResourceTable* table = nullptr;
    auto key = device_path_key(path);
    if (auto p = c.programs.find(key); p != c.programs.end()) table = &p->second.second.resources;
    if (auto d = c.dlls.find(key); d != c.dlls.end()) table = &d->second.second.resources;
    if (!table) return std::nullopt;
    std::vector<std::pair<int, const std::any*>> icons;
    for (const auto& [type_id, payload] : *table)
        if (type_id.first == RT_GROUP_ICON) icons.emplace_back(type_id.second, &payload);
    return icons;
}

int icon_size(bool small) {
    const int size = get_system_metrics(small ? SM_CXSMICON : SM_CXICON);
    return size > 0 ? size : small ? 16 : 32;
}

// A new handle for the icon `rec` stands for: the pixels of `payload` at cx x cy when
// it is an IconResource (0 with ERROR_BAD_FORMAT when none of its sizes decodes),
// otherwise the placeholder of its file kind. Device lock not held.
HICON module_icon(IconTable& a, const IconRecord& rec, const std::any* payload, int cx, int cy) {
    if (const auto* res = payload ? std::any_cast<IconResource>(payload) : nullptr) {
        gdi::GdiArea* g = gdi::current_area();
        std::optional<gdi::IconImage> img = g ? gdi::resource_icon(*res, cx, cy) : std::nullopt;
        if (!img) {
            set_last_error(ERROR_BAD_FORMAT);
            return 0;
        }
        return gdi::add_icon(*g, rec, std::move(*img));
    }
    std::lock_guard lk(a.device.core().mu);
    return a.add_icon(rec);
}

// The bitmap stretched to cx x cy (either 0: as it is); `bitmap` is used up.
HBITMAP stretched(HBITMAP bitmap, int cx, int cy) {
    BITMAP bm;
    if (cx <= 0 || cy <= 0 || !get_object(bitmap, sizeof bm, &bm) || (bm.bmWidth == cx && bm.bmHeight == cy))
        return bitmap;
    HBITMAP out = create_bitmap(cx, cy, 1, 32, nullptr);
    HDC from = create_compatible_dc(0), to = create_compatible_dc(0);
    const HGDIOBJ old_from = select_object(from, bitmap), old_to = select_object(to, out);
    const bool ok = out && old_from && old_to &&
                    stretch_blt(to, 0, 0, cx, cy, from, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    select_object(from, old_from);
    select_object(to, old_to);
    delete_dc(from);
    delete_dc(to);
    delete_object(ok ? bitmap : out);
    return ok ? out : bitmap;
}

std::u16string extension_of(std::u16string_view name) {
    auto dot = name.rfind(u'.');
    return dot == std::u16string_view::npos ? std::u16string() : to_lower(name.substr(dot + 1));
}

template <std::size_t N>
void copy_into(char16_t (&out)[N], std::u16string_view text) {
    std::size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.data(), n, out);
    out[n] = 0;
}

}  // namespace

HICON load_icon(HINSTANCE instance, int id) {
    IconTable* a = gdi::current_icon_table();
    if (!a) return 0;
    DeviceCore& c = a->device.core();
    if (!instance) {
        if (id < IDI_APPLICATION || id > IDI_ASTERISK) {
            set_last_error(ERROR_RESOURCE_NAME_NOT_FOUND);
            return 0;
        }
        std::lock_guard lk(c.mu);
        HICON& h = a->system_icons[id];
        if (!h) h = a->add_icon(IconRecord{{}, -id, false, 0, true});
        return h;
    }
    return load_image(instance, id, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE);
}

HANDLE load_image(HINSTANCE instance, int id, UINT type, int cx, int cy, UINT flags) {
    if (type == IMAGE_BITMAP) {
        HBITMAP b = load_bitmap(instance, id);
        return b ? stretched(b, cx, cy) : 0;
    }
    if (type != IMAGE_ICON) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!instance) return load_icon(0, id);
    IconTable* a = gdi::current_icon_table();
    const std::any* res = a && this_thread_or_null() ? find_resource(instance, RT_GROUP_ICON, id) : nullptr;
    if (!res) {
        set_last_error(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    if (flags & LR_DEFAULTSIZE) {
        if (cx <= 0) cx = icon_size(false);
        if (cy <= 0) cy = icon_size(false);  // icons are square
    }
    const bool small = cx > 0 && cx <= icon_size(true);
    return module_icon(*a, IconRecord{get_module_file_name(instance), -id, small, sys::caller_pid(), false}, res, cx,
                       cy);
}

BOOL destroy_icon(HICON icon) {
    IconTable* a = gdi::current_icon_table();
    if (!a) return FALSE;
    std::lock_guard lk(a->device.core().mu);
    auto it = a->icons.find(icon);
    if (it == a->icons.end()) {
        set_last_error(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!it->second.shared) a->icons.erase(it);
    return TRUE;
}

DWORD live_icon_count(Device& device, DWORD pid) {
    IconTable& a = device.area<IconTable>();
    std::lock_guard lk(device.core().mu);
    return DWORD(std::count_if(a.icons.begin(), a.icons.end(), [pid](const auto& icon) {
        return icon.second.owner_pid == pid && !icon.second.shared;
    }));
}

UINT extract_icon_ex(std::u16string_view file, int index, HICON* large, HICON* small, UINT count) {
    IconTable* a = gdi::current_icon_table();
    // A bare module name is looked for where the loader finds modules: \Windows.
    const bool bare = !file.empty() && file.find_first_of(u"\\/") == std::u16string_view::npos;
    const std::u16string path = normalize_device_path(bare ? u"\\Windows\\" + std::u16string(file)
                                                           : std::u16string(file));
    if (!a || get_file_attributes(path) == INVALID_FILE_ATTRIBUTES) return 0;
    // The icons asked for: (index or -id, resource payload), copied so that the
    // pictures are decoded without the device lock.
    std::vector<std::pair<int, std::any>> wanted;
    {
        std::lock_guard lk(a->device.core().mu);
        auto icons = module_icons(a->device.core(), path);
        const int have = icons ? int(icons->size()) : 0;
        const int available = std::max(1, have);
        if (index == -1 && !large && !small) return UINT(available);
        if (index < 0) {
            const std::any* payload = nullptr;
            for (std::size_t i = 0; i < std::size_t(have); ++i)
                if ((*icons)[i].first == -std::int64_t(index)) payload = (*icons)[i].second;
            if (!payload) return 0;
            if (count > 0) wanted.emplace_back(index, *payload);
        } else {
            for (int i = index; i < available && UINT(i - index) < count; ++i)
                wanted.emplace_back(i, i < have ? *(*icons)[std::size_t(i)].second : std::any());
        }
    }
    const DWORD pid = sys::caller_pid();
    UINT made = 0;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const auto& [which, payload] = wanted[i];
        const HICON l = large ? module_icon(*a, IconRecord{path, which, false, pid, false}, &payload, icon_size(false),
                                            icon_size(false))
                              : 0;
        // A resource that does not decode at one size decodes at none.
        const HICON s = small && (l || !large) ? module_icon(*a, IconRecord{path, which, true, pid, false}, &payload,
                                                             icon_size(true), icon_size(true))
                                               : 0;
        if (large) large[i] = l;
        if (small) small[i] = s;
        if (l || s) ++made;
    }
    return made;
}

DWORD_PTR sh_get_file_info(std::u16string_view path, DWORD attributes, SHFILEINFO* info, UINT info_size, UINT flags) {
    IconTable* a = gdi::current_icon_table();
    if (!a) return 0;
    if (!info || info_size < sizeof(SHFILEINFO)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD attrs = attributes;
    if (!(flags & SHGFI_USEFILEATTRIBUTES)) {
        attrs = get_file_attributes(path);
        if (attrs == INVALID_FILE_ATTRIBUTES) return 0;
    }
    const std::u16string full = normalize_device_path(path);
    const std::u16string name = device_path_file_name(full);
    const std::u16string ext = extension_of(name);
    const bool folder = attrs & FILE_ATTRIBUTE_DIRECTORY;

    std::u16string kind = folder ? u"<folder>" : u"." + ext;
    std::u16string type = folder ? u"File Folder" : ext.empty() ? u"File" : to_upper(ext) + u" File";
    if (!folder && ext == u"exe") {
        kind = device_path_key(full);  // each program has its own icon
        type = u"Application";
    } else if (!folder && ext == u"lnk") {
        kind = device_path_key(full);  // a shortcut shows its target's icon
        type = u"Shortcut";
    }

    DeviceCore& c = a->device.core();
    if (flags & SHGFI_ICON) {
        // A module shows its first icon resource; other files the placeholder of their kind.
        std::any first;
        {
            std::lock_guard lk(c.mu);
            if (auto icons = module_icons(c, full); icons && !icons->empty()) first = *icons->front().second;
        }
        const bool small = flags & SHGFI_SMALLICON;
        info->hIcon = module_icon(*a, IconRecord{full, 0, small, sys::caller_pid(), false}, &first, icon_size(small),
                                  icon_size(small));
    }
    std::lock_guard lk(c.mu);
    DWORD_PTR result = 1;
    if (flags & SHGFI_SYSICONINDEX) {
        if (!a->image_list) a->image_list = c.new_handle_value();
        info->iIcon = a->image_index(kind);
        result = a->image_list;
    }
    if (flags & SHGFI_DISPLAYNAME)
        copy_into(info->szDisplayName,
                  ext == u"lnk" ? std::u16string_view(name).substr(0, name.size() - 4) : std::u16string_view(name));
    if (flags & SHGFI_TYPENAME) copy_into(info->szTypeName, type);
    if (flags & SHGFI_ATTRIBUTES) info->dwAttributes = attrs;
    return result;
}

}  // namespace ce
