// Device-wide icon handles: what file and which icon each stands for (their pictures
// are the GDI area's), the shared system icons, and the system image list's indexes.
// Guarded by the device lock.
#pragma once

#include <map>
#include <string>

#include "ce/shell.h"
#include "kernel/core.h"

namespace ce::gdi {

struct IconRecord {
    std::u16string source;  // the file or module path; empty for a system icon
    int index = 0;          // icon index, or -(resource id)
    bool small = false;
    DWORD owner_pid = 0;  // dropped when this process ends
    bool shared = false;  // a system icon: never destroyed
};

class IconTable : public DeviceArea {
public:
    explicit IconTable(Device& device) : device(device) {}
    void on_process_end(Process& p) override;

    Device& device;
    // ---- device lock held
    std::map<HICON, IconRecord> icons;
    std::map<int, HICON> system_icons;            // IDI_* -> shared handle
    std::map<std::u16string, int> image_indexes;  // by program key or extension
    DWORD_PTR image_list = 0;

    HICON add_icon(IconRecord r);
    int image_index(const std::u16string& kind);
};

// The table of the calling thread's device, nullptr outside any device.
IconTable* current_icon_table();

}  // namespace ce::gdi
