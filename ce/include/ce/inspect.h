// Reading what the screen shows as text, for the user driver of tests and the device
// host: a window, the visible windows it owns and their controls, one line each.
// Call from a host thread inside a ce::HostScope, or from an emulated thread.
#pragma once

#include <string>
#include <vector>

#include "ce/window.h"

namespace ce {

class Device;

// `top` (0: the foreground window) and its visible owned windows, children indented
// two blanks per level. A line reads
//   0x<hwnd> <id> <class> "<text>" <x>,<y> <w>x<h>[ hidden][ disabled][ focus]...
// with the words its class adds ("checked", "pushed", "default", "dropped"), and the
// class's own lines below it ("selection 0 3", entries, rows). Positions are the
// parent's client coordinates, the screen's for top-level windows. Empty when there
// is no such window.
std::vector<std::string> dump_windows(Device& device, HWND top = 0);

// The window the keyboard reaches now: the focus of the foreground window's thread,
// else the foreground window; 0 when there is none.
HWND keyboard_target(Device& device);

}  // namespace ce
