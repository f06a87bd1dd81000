// The configuration program as the device sees it: its image (entry, the imported
// control-panel DLL, the page templates and the header picture) and where it is
// installed. Everything it shows and does lives in its pages.
#pragma once

#include "ce/device.h"
#include "ce/module.h"

namespace keyloom {

inline constexpr char16_t kProgramFile[] = u"keyloom.exe";

ce::ProgramImage image();
// Installs the program as `folder`\keyloom.exe.
void install(ce::Device& device, std::u16string_view folder);

}  // namespace keyloom
