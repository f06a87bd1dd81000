// Registry reads and command runs shared by the stand-in programs.
#include <vector>

#include "ce/shell.h"
#include "ce/window.h"
#include "shell/shell_command.h"
#include "standins_internal.h"

namespace ce::standins {

std::optional<std::u16string> read_text(HKEY root, std::u16string_view key, const char16_t* value) {
    HKEY k = 0;
    std::u16string sub(key);
    // If the key cannot be opened the result is nullopt and nothing needs closing.
    if (reg_open_key_ex(root, sub.c_str(), KEY_READ, &k) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, size = 0;
    std::optional<std::u16string> out;
    // The first query only learns the size in bytes; the second reads into a buffer of that size.
    if (reg_query_value_ex(k, value, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::vector<BYTE> data(size);
        if (reg_query_value_ex(k, value, &type, data.data(), &size) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ)) {
            // Size is in bytes, so an odd trailing byte is dropped; cutting at the first 0 removes
            // the stored terminator, and a value with no 0 is kept whole.
            std::u16string text(size / sizeof(char16_t), u'\0');
            std::copy_n(data.data(), text.size() * sizeof(char16_t), reinterpret_cast<BYTE*>(text.data()));
            out = text.substr(0, text.find(u'\0'));
        }
    }
    // Once opened, the key is closed on every path, including a missing or non-text value.
    reg_close_key(k);
    return out;
}

void run_command(std::u16string_view command) {
    shell::Command cmd = shell::split_command(command);
    // A command that splits into no program runs nothing.
    if (cmd.program.empty()) return;
    SHELLEXECUTEINFO info;
    info.lpFile = cmd.program.c_str();
    info.lpParameters = cmd.arguments.c_str();
    shell_execute_ex(&info);
}

bool today_has_soft_keys() {
    const PlatformProfile& p = Device::current()->profile();
    // Any Smartphone has them; a Pocket PC needs OS major version 5 or above.
    return p.platform == PlatformProfile::Platform::Smartphone || p.os_major >= 5;
}

int run_message_loop() {
    MSG msg;
    // The loop stops when get_message returns 0 for WM_QUIT or -1 for an error.
    while (get_message(&msg, 0, 0, 0) > 0) {
        translate_message(&msg);
        dispatch_message(&msg);
    }
    return 0;
}

}  // namespace ce::standins
