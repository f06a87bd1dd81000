// Device-wide state of the shell: the full-screen state programs set (shell_bars.cpp).
// Guarded by the device lock.
#pragma once

#include "ce/shell.h"
#include "kernel/core.h"

namespace ce::shell {

class ShellArea : public DeviceArea {
public:
    explicit ShellArea(Device&) {}

    // ---- device lock held
    FullScreenState full_screen;
};

}  // namespace ce::shell
