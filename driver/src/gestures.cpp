// The user driver's soft keys, popup menus and stylus gestures (see ui_driver.h).
#include <algorithm>

#include "ce/input.h"
#include "ce/menu.h"
#include "ce/system.h"
#include "driver/ui_driver.h"

namespace ui_driver {
namespace {

// The stylus at screen pixel (x, y) with `flags` (down, up, move).
void stylus_at(ce::Device& device, ce::DWORD flags, int x, int y) {
    ce::HostScope scope(device);
    const ce::ScreenInfo s = ce::screen_info(device);
    const ce::DWORD ax = ce::DWORD(x) * (65535 / ce::DWORD(s.width));
    const ce::DWORD ay = ce::DWORD(y) * (65535 / ce::DWORD(s.height));
    ce::mouse_event(ce::MOUSEEVENTF_ABSOLUTE | flags, ax, ay, 0, 0);
}

// Lets the device run until `ms` device milliseconds have passed since `since` (what
// ran meanwhile may have moved the clock already).
void run_until(ce::Device& device, std::uint64_t since, ce::DWORD ms) {
    device.wait_idle();
    const std::uint64_t now = device.now_ms();
    if (now < since + ms) device.advance(since + ms - now);
    device.wait_idle();
}

}  // namespace

void press_soft_key(ce::Device& device, bool right, ce::DWORD hold_ms) {
    const std::uint64_t since = device.now_ms();
    ce::press_button(device, right ? ce::VK_TSOFT2 : ce::VK_TSOFT1, hold_ms);
    run_until(device, since, hold_ms);
}

bool pick_menu(ce::Device& device, std::u16string_view path) {
    device.wait_idle();
    if (!ce::menu_is_open(device)) {
        ce::script_menu_pick(device, std::u16string(path));
        return true;
    }
    const bool picked = ce::pick_open_menu(device, path);
    device.wait_idle();
    return picked;
}

void hold(ce::Device& device, int x, int y, ce::DWORD ms) {
    const std::uint64_t since = device.now_ms();
    stylus_at(device, ce::MOUSEEVENTF_LEFTDOWN, x, y);
    run_until(device, since, ms);
    stylus_at(device, ce::MOUSEEVENTF_LEFTUP, x, y);
    device.wait_idle();
}

void drag(ce::Device& device, int x1, int y1, int x2, int y2, ce::DWORD ms) {
    const std::uint64_t since = device.now_ms();
    stylus_at(device, ce::MOUSEEVENTF_LEFTDOWN, x1, y1);
    const int steps = int(std::max<ce::DWORD>(1, ms / 20));
    for (int i = 1; i <= steps; ++i) {
        run_until(device, since, ms * ce::DWORD(i) / ce::DWORD(steps));
        stylus_at(device, ce::MOUSEEVENTF_MOVE, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    }
    device.wait_idle();
    stylus_at(device, ce::MOUSEEVENTF_LEFTUP, x2, y2);
    device.wait_idle();
}

}  // namespace ui_driver
