// A stand-in for the program that creates the applet DLL's tool-set page: no such
// creator is part of the suite. \Windows\toolset-host.exe imports the DLL, runs as the
// DLL's code, builds the page with seven small pictures and an icon of its own and the
// Buttons applet as the button mapping's settings, runs it, stops it and ends with 0.
// With the command line "again" the same page object runs a second time before it stops.
#pragma once

#include <string_view>

#include "ce/device.h"

namespace host {

inline constexpr std::u16string_view kToolsetHostPath = u"\\Windows\\toolset-host.exe";

void install_toolset_host(ce::Device& device);

}  // namespace host
