// starboard: the program the Today screen's right soft key runs. It starts the
// resident program from its own folder with the right soft key's code, so the soft
// key reaches the resident copy like any hardware button.
#pragma once

#include <string>
#include <string_view>

#include "ce/device.h"
#include "ce/module.h"

namespace starboard {

inline constexpr char16_t kProgramFile[] = u"starboard.exe";
// The right soft key's code as the resident program reads it (hexadecimal).
inline constexpr char16_t kRightSoftKeyCode[] = u"71";

// Starts buttons.exe beside this program; returns 0 without waiting.
int WinMain(ce::HINSTANCE instance, ce::HINSTANCE previous, std::u16string_view command_line, int show);

// "buttons.exe" in the folder of `module_path`; the bare name when the path has no folder.
std::u16string ButtonsPathBeside(std::u16string_view module_path);

ce::ProgramImage image();
// Installs the program as `folder`\starboard.exe.
void install(ce::Device& device, std::u16string_view folder);

}  // namespace starboard
