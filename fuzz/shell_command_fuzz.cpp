// Shell command lines as other programs store them (button commands, Today soft keys,
// shortcut targets), split into the program and its arguments on a device with the
// platform's programs installed: any UTF-16 text splits without fault into two parts
// without surrounding blanks, a quoted program holds no quote, and an unquoted one with
// its arguments is the whole text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/shell_command.h"
#include "testing/device_fixture.h"

namespace {

bool trimmed(std::u16string_view s) {
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    return s.empty() || (!blank(s.front()) && !blank(s.back()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kltest::HostDevice host;
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    const ce::shell::Command command = ce::shell::split_command(text);
    if (!trimmed(command.program) || !trimmed(command.arguments)) std::abort();
    const std::u16string_view whole = text;
    const std::size_t first = whole.find_first_not_of(u" \t");
    if (first == std::u16string_view::npos) {
        if (!command.program.empty() || !command.arguments.empty()) std::abort();
        return 0;
    }
    const std::u16string_view body = whole.substr(first, whole.find_last_not_of(u" \t") + 1 - first);
    if (body.front() == u'"' ? command.program.find(u'"') != std::u16string::npos
                             : !body.starts_with(command.program) || !body.ends_with(command.arguments))
        std::abort();
    return 0;
}
