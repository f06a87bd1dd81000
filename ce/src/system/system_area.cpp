// Display and system state shared by the system calls, and the device-side views of it.
#include "system/system_area.h"

#include <algorithm>

#include "ce/kernel.h"

namespace ce::sys {

// Screen DCs of the ending process are forgotten, so ext_escape rejects them from then on.
void SystemArea::on_process_end(Process& p) {
    std::lock_guard lk(device.core().mu);
    std::erase_if(dcs, [&](const auto& e) { return e.second == p.pid; });
}

ScreenInfo SystemArea::screen_locked() const {
    const PlatformProfile& prof = device.profile();
    ScreenInfo s;
    // A quarter turn swaps width and height: a 240x320 profile at DMDO_90 reports 320x240.
    bool turned = orientation == DMDO_90 || orientation == DMDO_270;
    s.width = turned ? prof.screen_height : prof.screen_width;
    s.height = turned ? prof.screen_width : prof.screen_height;
    s.orientation = orientation;
    s.power_on = power_on;
    s.sip_shown = sip_shown;
    return s;
}

RECT SystemArea::work_area_locked(bool sip) const {
    ScreenInfo s = screen_locked();
    // The space between the top and bottom bars. At 96 DPI on 240x320 this is {0,26,240,294}, and
    // with `sip` set and the panel shown the bottom becomes 214.
    RECT r{0, scale(kBarHeight96), s.width, s.height - scale(kBarHeight96)};
    if (sip && sip_shown) r.bottom -= scale(kSipHeight96);
    return r;
}

Device* device_or_null() { return Device::current(); }

SystemArea* current_area() {
    Device* d = device_or_null();
    return d ? &d->area<SystemArea>() : nullptr;
}

DWORD caller_pid() {
    Thread* t = this_thread_or_null();
    return t ? t->process->pid : 0;
}

void broadcast_setting_change(WPARAM wparam) { send_notify_message(HWND_BROADCAST, WM_SETTINGCHANGE, wparam, 0); }

bool copy_text(std::u16string_view text, void* buffer, UINT bytes) {
    // The text fits only when it and its 0 fit into bytes/2 characters. A 10-byte buffer holds 4
    // characters; an odd byte count rounds down.
    if (!buffer || text.size() + 1 > bytes / sizeof(char16_t)) return false;
    auto* out = static_cast<char16_t*>(buffer);
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
    return true;
}

}  // namespace ce::sys

namespace ce {

ScreenInfo screen_info(Device& device) {
    auto& a = device.area<sys::SystemArea>();
    std::lock_guard lk(device.core().mu);
    return a.screen_locked();
}

RECT work_area(Device& device, bool sip) {
    auto& a = device.area<sys::SystemArea>();
    std::lock_guard lk(device.core().mu);
    return a.work_area_locked(sip);
}

std::u16string process_image_path(Device& device, DWORD pid) {
    DeviceCore& c = device.core();
    std::lock_guard lk(c.mu);
    auto it = c.processes.find(pid);
    return it == c.processes.end() ? std::u16string() : it->second->image_path;
}

void end_all_processes(Device& device) {
    DeviceCore& c = device.core();
    std::unique_lock lk(c.mu);
    TurnPause pause(c, lk);
    while (!c.processes.empty()) {
        // The highest pid is ended first, and the loop repeats until no process is left.
        auto& [pid, p] = *c.processes.rbegin();
        // The pid is copied because `pid` and `p` refer into the map entry, which is erased while
        // this thread waits.
        const DWORD ending = pid;
        // A process already ending keeps the exit code it was given.
        if (!p->ending) {
            p->ending = true;
            p->exit_code = 0;
        }
        c.changed();
        // changed() wakes the process side. The wait releases the lock until this process is gone
        // from the table.
        c.idle_cv.wait(lk, [&] { return c.processes.count(ending) == 0; });
    }
}

}  // namespace ce
