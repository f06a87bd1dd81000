// Device-wide state of the shell: the full-screen state programs set (shell_bars.cpp).
// Guarded by the device lock.
#pragma once

#include <set>

#include "ce/shell.h"
#include "kernel/core.h"

namespace ce::shell {

class ShellArea : public DeviceArea {
public:
    explicit ShellArea(Device&) {}

    // ---- device lock held
    FullScreenState full_screen;
    // The windows that hid the input-panel button since it was last shown: only their
    // own bars go without it.
    std::set<HWND> sip_button_hidden_by;
};

// Whether the bar of `owner` shows no input-panel button. Lock not held.
bool sip_button_hidden_for(Device& device, HWND owner);

}  // namespace ce::shell
