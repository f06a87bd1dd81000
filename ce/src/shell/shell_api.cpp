// Special folders and shortcuts.
#include <optional>

#include "ce/device.h"
#include "ce/kernel.h"
#include "ce/shell.h"
#include "files/files_area.h"
#include "files/shortcut.h"
#include "files/special_folders.h"

namespace ce {
using files::FilesArea;

namespace {

BOOL fail(DWORD error) {
    set_last_error(error);
    return FALSE;
}

// CSIDL_PERSONAL comes from the current device's profile, other values come from the fixed table,
// and nullopt is returned when none matches.
std::optional<std::u16string> special_folder(int csidl) {
    if (csidl == CSIDL_PERSONAL) return Device::current()->profile().my_documents;
    for (const auto& f : files::kSpecialFolders)
        if (f.csidl == csidl) return std::u16string(f.path);
    return std::nullopt;
}

// The shortcut's target, or nullopt with the last error set.
std::optional<std::u16string> read_target(std::u16string_view shortcut_path) {
    FilesArea* a = FilesArea::current();
    if (!a) return std::nullopt;
    std::string bytes;
    {
        std::lock_guard lk(a->mu);
        // Only the read happens under the files lock; at most kMaxShortcutBytes are read, and
        // parsing happens after the lock is released.
        if (DWORD e = a->read_all(shortcut_path, files::kMaxShortcutBytes, bytes)) {
            set_last_error(e);
            return std::nullopt;
        }
    }
    auto text = files::parse_shortcut(bytes);
    if (!text) set_last_error(ERROR_BAD_FORMAT);
    return text;
}

}  // namespace

BOOL sh_get_special_folder_path(HWND, char16_t* path, int csidl, BOOL create) {
    FilesArea* a = FilesArea::current();
    // A missing files area fails without setting the last error.
    if (!a) return FALSE;
    const auto folder = special_folder(csidl);
    if (!path || !folder) return fail(ERROR_INVALID_PARAMETER);
    if (create) {
        std::lock_guard lk(a->mu);
        if (DWORD e = a->make_folders(*folder)) return fail(e);
    }
    // A longer folder path is cut to MAX_PATH - 1 characters before the NUL.
    path[folder->copy(path, MAX_PATH - 1)] = 0;
    return TRUE;
}

std::u16string sh_get_special_folder_path(int csidl, BOOL create) {
    char16_t path[MAX_PATH];
    // Returns an empty string on any failure.
    return sh_get_special_folder_path(0, path, csidl, create) ? std::u16string(path) : std::u16string();
}

std::int32_t sh_get_special_folder_location(HWND, int csidl, ITEMIDLIST** list) {
    constexpr std::int32_t kInvalidArg = std::int32_t(0x80070057);
    const auto folder = special_folder(csidl);
    if (!list || !folder) return kInvalidArg;
    *list = new ITEMIDLIST{std::u16string(*folder)};
    return 0;
}

BOOL sh_get_path_from_id_list(const ITEMIDLIST* list, char16_t* path) {
    if (!list || !path) return fail(ERROR_INVALID_PARAMETER);
    // Paths of MAX_PATH characters or more are refused, so the copy below never cuts the path.
    if (list->path.size() >= MAX_PATH) return fail(ERROR_INSUFFICIENT_BUFFER);
    path[list->path.copy(path, MAX_PATH - 1)] = 0;
    return TRUE;
}

void sh_free(ITEMIDLIST* list) { delete list; }

BOOL sh_create_shortcut(std::u16string_view shortcut_path, std::u16string_view target) {
    FilesArea* a = FilesArea::current();
    if (!a) return FALSE;
    auto text = files::format_shortcut(target);
    // A target that format_shortcut cannot encode fails with ERROR_NO_UNICODE_TRANSLATION before
    // anything is written.
    if (!text) return fail(ERROR_NO_UNICODE_TRANSLATION);
    std::lock_guard lk(a->mu);
    if (DWORD e = a->write_all(shortcut_path, *text, false, false)) return fail(e);
    return TRUE;
}

BOOL sh_get_shortcut_target(std::u16string_view shortcut_path, char16_t* target, int max) {
    if (!target || max <= 0) return fail(ERROR_INVALID_PARAMETER);
    // The buffer is emptied first, so it holds an empty string after every later failure.
    target[0] = 0;
    auto text = read_target(shortcut_path);
    if (!text) return FALSE;
    // The text plus its NUL must fit: with max 10, at most 9 characters are allowed.
    if (text->size() >= std::size_t(max)) return fail(ERROR_INSUFFICIENT_BUFFER);
    target[text->copy(target, text->size())] = 0;
    return TRUE;
}

std::u16string sh_get_shortcut_target(std::u16string_view shortcut_path) {
    // Returns an empty string on any failure, with the last error left as read_target set it.
    return read_target(shortcut_path).value_or(std::u16string());
}

}  // namespace ce
