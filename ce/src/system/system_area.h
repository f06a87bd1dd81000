// Device-wide display and system state: orientation, display power, the input panel
// and the screen DCs handed out. Guarded by the device lock (DeviceCore::mu).
#pragma once

#include <map>
#include <string>

#include "ce/system.h"
#include "kernel/core.h"

namespace ce::sys {

// Bar and panel heights at 96 DPI; they scale with the profile's logical DPI.
inline constexpr int kBarHeight96 = 26;  // taskbar at the top, menu bar at the bottom
inline constexpr int kSipHeight96 = 80;

class SystemArea : public DeviceArea {
public:
    explicit SystemArea(Device& device) : device(device) {}
    void on_process_end(Process& p) override;

    Device& device;
    // ---- device lock held
    DWORD orientation = DMDO_0;
    bool power_on = true;
    bool sip_shown = false;
    std::map<HDC, DWORD> dcs;  // screen DCs -> owning pid (0: the host)

    ScreenInfo screen_locked() const;
    int scale(int px96) const { return px96 * device.profile().logical_dpi / 96; }
    RECT work_area_locked(bool sip) const;
};

// The device of the calling thread, or nullptr (the caller fails).
Device* device_or_null();
// That device's system area, or nullptr.
SystemArea* current_area();
// The calling process's id; 0 on a host thread.
DWORD caller_pid();
// WM_SETTINGCHANGE with `wparam` to every top-level window, without waiting for them.
void broadcast_setting_change(WPARAM wparam);
// Copies `text` with its 0 into a buffer of `bytes` bytes. False when it does not fit.
bool copy_text(std::u16string_view text, void* buffer, UINT bytes);

}  // namespace ce::sys
