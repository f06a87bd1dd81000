// The macro recorder as the device sees it: its program image and where the installer
// puts it. Started without a command line it records (staying resident between
// rounds); started with a macro's name, in quotes or bare, it plays that macro.
#pragma once

#include <string_view>

#include "ce/device.h"
#include "ce/module.h"
#include "ce/types.h"

namespace replaykit {

inline constexpr char16_t kInstallFolder[] = u"\\Program Files\\KORU\\Replaykit";
inline constexpr char16_t kProgramPath[] = u"\\Program Files\\KORU\\Replaykit\\replaykit.exe";

// Returns 0.
int WinMain(ce::HINSTANCE instance, ce::HINSTANCE previous, std::u16string_view command_line, int show);

ce::ProgramImage image();
// Installs the program at kProgramPath.
void install(ce::Device& device);

}  // namespace replaykit
