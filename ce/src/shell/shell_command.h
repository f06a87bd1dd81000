// Command lines as the shell stores them (button commands, Today soft keys, shortcut
// targets): a program path, quoted or not, followed by its arguments.
#pragma once

#include <string>
#include <string_view>

#include "kernel/core.h"

namespace ce::shell {

struct Command {
    std::u16string program;
    std::u16string arguments;
};

// A quoted program ends at its closing quote. An unquoted one ends at the first blank
// whose text before it names an installed program or an existing file; when none does,
// the whole text is the program. Blanks around both parts are dropped.
Command split_command(std::u16string_view text);

// The installed program a name reaches: a bare name is looked for in \Windows, then in
// the root; ".exe" is added to a name without an extension. The path as given
// (normalised) when nothing matches, so that the start fails with it.
std::u16string resolve_program(DeviceCore& c, std::u16string_view name);

}  // namespace ce::shell
