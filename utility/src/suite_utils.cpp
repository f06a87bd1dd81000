// Installed programs and the resident program's start-up shortcut.
#include "utility/suite_utils.h"

#include <algorithm>
#include <vector>

#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/shell.h"
#include "ce/window.h"

// Returns nullopt when the key does not open or the query fails, which includes a value longer
// than limit_bytes. Otherwise it returns the text up to the first NUL within the bytes read, so
// with limit 8 the stored abc plus NUL gives abc.
std::optional<std::u16string> ReadRegistryText(ce::HKEY root, std::u16string_view key, std::u16string_view value,
                                               ce::DWORD limit_bytes) {
    ce::HKEY opened = 0;
    if (ce::reg_open_key_ex(root, std::u16string(key).c_str(), ce::KEY_READ, &opened) != ce::ERROR_SUCCESS)
        return std::nullopt;
    std::vector<char16_t> buffer(limit_bytes / 2 + 1, 0);
    ce::DWORD size = limit_bytes;
    const ce::LONG read = ce::reg_query_value_ex(opened, std::u16string(value).c_str(), nullptr,
                                                 reinterpret_cast<ce::BYTE*>(buffer.data()), &size);
    // The key is closed before the result is checked, so the failure path releases it too.
    ce::reg_close_key(opened);
    if (read != ce::ERROR_SUCCESS) return std::nullopt;
    // The buffer holds one more unit than the limit, so an unterminated value still ends.
    const auto units = buffer.begin() + size / 2;
    return std::u16string(buffer.begin(), std::find(buffer.begin(), units, u'\0'));
}

std::u16string GetInstalledProgramPath(std::u16string_view product_key, std::u16string_view file_name) {
    const auto folder = ReadRegistryText(ce::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Apps\\" + std::u16string(product_key),
                                         u"InstallDir", kPathValueLimitBytes);
    // A missing InstallDir gives an empty path. Otherwise one backslash is added between folder
    // and file name, whatever the folder ends with.
    if (!folder) return {};
    return *folder + u"\\" + std::u16string(file_name);
}

bool ShellOpen(std::u16string_view path) {
    const std::u16string file(path);
    ce::SHELLEXECUTEINFO info;
    info.fMask = ce::SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = u"open";
    info.lpFile = file.c_str();
    info.nShow = ce::SW_HIDE;
    if (!ce::shell_execute_ex(&info)) return false;
    // Nobody waits for the program; keeping its handle open would only leak it.
    if (info.hProcess) ce::close_handle(info.hProcess);
    return true;
}

bool StartInstalledProgram(std::u16string_view product_key, std::u16string_view file_name) {
    const std::u16string path = GetInstalledProgramPath(product_key, file_name);
    // An empty path returns false without calling the shell.
    return !path.empty() && ShellOpen(path);
}

std::u16string GetStartupShortcutPath(std::u16string_view name) {
    // The shortcut lives in the startup special folder and is named name plus .lnk.
    // DeleteStartupShortcut removes this same path.
    return ce::sh_get_special_folder_path(ce::CSIDL_STARTUP) + u"\\" + std::u16string(name) + u".lnk";
}

bool DeleteStartupShortcut(std::u16string_view name) {
    return ce::delete_file(GetStartupShortcutPath(name)) != ce::FALSE;
}
