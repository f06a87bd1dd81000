// Device-wide state of the shell functions: icon handles (what file and which icon each
// stands for, for drawing to come) and the system image list's indexes. Guarded by
// the device lock.
#pragma once

#include <map>
#include <string>

#include "ce/shell.h"
#include "kernel/core.h"

namespace ce::shell {

struct IconRecord {
    std::u16string source;  // the file or module path; empty for a system icon
    int index = 0;          // icon index, or -(resource id)
    bool small = false;
    DWORD owner_pid = 0;  // dropped when this process ends
    bool shared = false;  // a system icon: never destroyed
};

class ShellArea : public DeviceArea {
public:
    explicit ShellArea(Device& device) : device(device) {}
    void on_process_end(Process& p) override;

    Device& device;
    // ---- device lock held
    std::map<HICON, IconRecord> icons;
    std::map<int, HICON> system_icons;            // IDI_* -> shared handle
    std::map<std::u16string, int> image_indexes;  // by program key or extension
    DWORD_PTR image_list = 0;
    FullScreenState full_screen;

    HICON add_icon(IconRecord r);
    int image_index(const std::u16string& kind);
};

// The area of the calling thread's device, nullptr outside any device.
ShellArea* current_area();

}  // namespace ce::shell
