// Splitting shell command lines and finding the program they name.
#include "shell/shell_command.h"

#include <vector>

#include "ce/device_path.h"
#include "ce/files.h"

namespace ce::shell {

namespace {

// Only spaces and tabs at the two ends are dropped; blanks inside the text stay.
std::u16string_view trim(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
    return s;
}

bool installed(DeviceCore& c, std::u16string_view path) {
    std::lock_guard lk(c.mu);
    return c.programs.count(device_path_key(path)) != 0;
}

// The head counts when it resolves to an installed program (a bare "notes" may reach
// \Windows\notes.exe) or when the text as given is an existing file.
bool names_something(DeviceCore& c, std::u16string_view text) {
    return installed(c, resolve_program(c, text)) || get_file_attributes(text) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

std::u16string resolve_program(DeviceCore& c, std::u16string_view name) {
    std::lock_guard lk(c.mu);
    return resolve_program_locked(c, trim(name));
}

Command split_command(std::u16string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == u'"') {
        auto close = text.find(u'"', 1);
        // An opening quote with no closing one makes the rest of the text the program, with no
        // arguments.
        if (close == std::u16string_view::npos) return {std::u16string(trim(text.substr(1))), {}};
        return {std::u16string(trim(text.substr(1, close - 1))), std::u16string(trim(text.substr(close + 1)))};
    }
    // With no current device there is nothing to test a head against, so the whole text becomes
    // the program.
    if (DeviceCore* c = Device::current() ? &Device::current()->core() : nullptr) {
        // Only spaces split, not tabs. Blanks are tried left to right, so the shortest head that
        // names something wins.
        for (auto blank = text.find(u' '); blank != std::u16string_view::npos; blank = text.find(u' ', blank + 1)) {
            auto head = trim(text.substr(0, blank));
            if (!head.empty() && names_something(*c, head))
                return {std::u16string(head), std::u16string(trim(text.substr(blank)))};
        }
    }
    return {std::u16string(text), {}};
}

}  // namespace ce::shell
