// The user driver (see ui_driver.h).
#include "driver/ui_driver.h"

#include "driver_support.h"

#include <algorithm>
#include <functional>

#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/input.h"
#include "ce/inspect.h"
#include "ce/system.h"
#include "ce/text.h"

namespace ui_driver {
namespace {

// The first window under `top`, depth first in z-order, that `match` accepts.
ce::HWND first_under(ce::HWND top, const std::function<bool(ce::HWND)>& match) {
    // Depth first: each child is tested before its own subtree is searched, and its subtree before
    // its next sibling.
    for (ce::HWND h = ce::get_window(top, ce::GW_CHILD); h; h = ce::get_window(h, ce::GW_HWNDNEXT)) {
        if (match(h)) return h;
        if (ce::HWND inner = first_under(h, match)) return inner;
    }
    return 0;
}

ce::HWND top_or_foreground(ce::HWND top) { return top ? top : ce::get_foreground_window(); }

// What shows of a window on the screen, in screen pixels: its rectangle cut by each
// parent's client area and by the screen. Empty when nothing of it shows.
ce::RECT shown_part(ce::Device& device, ce::HWND window) {
    // Starts from the window's full screen rectangle and intersects it with each parent's client
    // area, then the screen; when they do not overlap, the result has left >= right or top >=
    // bottom, which click treats as nothing shown.
    ce::RECT shown{};
    ce::get_window_rect(window, &shown);
    auto cut = [&](const ce::RECT& by) {
        shown = {std::max(shown.left, by.left), std::max(shown.top, by.top), std::min(shown.right, by.right),
                 std::min(shown.bottom, by.bottom)};
    };
    // The loop tests the current window's style, then steps to its parent and cuts by the parent's
    // client area, so the first top-level parent is cut too before the walk stops.
    for (ce::HWND h = window; ce::get_window_long(h, ce::GWL_STYLE) & ce::WS_CHILD;) {
        h = ce::get_parent(h);
        ce::RECT client{};
        ce::get_client_rect(h, &client);
        ce::POINT origin{0, 0};
        ce::client_to_screen(h, &origin);
        cut({origin.x + client.left, origin.y + client.top, origin.x + client.right, origin.y + client.bottom});
    }
    const ce::ScreenInfo screen = ce::screen_info(device);
    cut({0, 0, screen.width, screen.height});
    return shown;
}

}  // namespace

// Nine digits at most keeps every accepted value within int, so stoi cannot overflow.
bool decimal(std::u16string_view s) {
    if (s.empty() || s.size() > 9) return false;
    for (char16_t ch : s)
        if (ch < u'0' || ch > u'9') return false;
    return true;
}

ce::HWND find_control(ce::Device& device, ce::HWND top, int id) {
    ce::HostScope scope(device);
    return first_under(top_or_foreground(top), [&](ce::HWND h) { return ce::get_dlg_ctrl_id(h) == id; });
}

ce::HWND find_control(ce::Device& device, ce::HWND top, std::u16string_view what) {
    if (decimal(what)) return find_control(device, top, std::stoi(ce::to_utf8(what)));
    ce::HostScope scope(device);
    top = top_or_foreground(top);
    // Class names are matched across the whole tree before any text is tried, and text matching is
    // exact, case included.
    if (ce::HWND h = first_under(top, [&](ce::HWND h) { return ce::equal_no_case(ce::get_class_name(h), what); }))
        return h;
    return first_under(top, [&](ce::HWND h) { return ce::get_window_text(h) == what; });
}

bool tap(ce::Device& device, ce::HWND window, ce::POINT at) {
    {
        ce::HostScope scope(device);
        // For a nonzero window `at` is converted from client to screen coordinates; for window 0
        // it is already screen coordinates.
        if (window && (!ce::is_window_visible(window) || !ce::client_to_screen(window, &at))) return false;
        const ce::ScreenInfo s = ce::screen_info(device);
        if (at.x < 0 || at.y < 0 || at.x >= s.width || at.y >= s.height) return false;
        // Screen pixels are scaled to the 0 to 65535 absolute range by whole steps: at width 240
        // the step is 273, so x = 120 becomes 32760.
        const ce::DWORD x = ce::DWORD(at.x) * (65535 / ce::DWORD(s.width));
        const ce::DWORD y = ce::DWORD(at.y) * (65535 / ce::DWORD(s.height));
        ce::mouse_event(ce::MOUSEEVENTF_ABSOLUTE | ce::MOUSEEVENTF_LEFTDOWN, x, y, 0, 0);
        // The device goes idle between stylus down and up, so the control sees the press before
        // the release.
        device.wait_idle();
        ce::mouse_event(ce::MOUSEEVENTF_ABSOLUTE | ce::MOUSEEVENTF_LEFTUP, x, y, 0, 0);
    }
    device.wait_idle();
    return true;
}

bool click(ce::Device& device, ce::HWND control) {
    ce::RECT shown;
    {
        ce::HostScope scope(device);
        if (!ce::is_window_visible(control)) return false;
        shown = shown_part(device, control);
    }
    // A user taps what shows of it; a control the screen cuts off wholly cannot be tapped.
    if (shown.left >= shown.right || shown.top >= shown.bottom) return false;
    return tap(device, 0, ce::POINT{(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2});
}

void type(ce::Device& device, std::u16string_view text) {
    for (char16_t ch : text) {
        {
            ce::HostScope scope(device);
            // Characters go one at a time as WM_CHAR with a repeat count of 1, each followed by
            // idle; a character with no keyboard target is dropped.
            if (ce::HWND target = ce::keyboard_target(device)) ce::post_message(target, ce::WM_CHAR, ch, 1);
        }
        device.wait_idle();
    }
}

bool set_check(ce::Device& device, ce::HWND control, bool on) {
    auto checked = [&] {
        ce::HostScope scope(device);
        return ce::send_message(control, ce::BM_GETCHECK, 0, 0) == ce::LRESULT(ce::BST_CHECKED);
    };
    // A three-state box may need two taps.
    for (int tap = 0; tap < 3 && checked() != on; ++tap)
        if (!click(device, control)) return false;
    return checked() == on;
}

bool press_ok(ce::Device& device) {
    {
        ce::HostScope scope(device);
        const ce::HWND fg = ce::get_foreground_window();
        // Only a window whose title bar shows the OK button has one to press.
        if (!fg || !(ce::get_window_long(fg, ce::GWL_EXSTYLE) & ce::WS_EX_CAPTIONOKBTN)) return false;
        // The OK is sent as a posted WM_COMMAND with IDOK to the foreground window, not as a tap
        // on the title bar.
        ce::post_message(fg, ce::WM_COMMAND, ce::MAKEWPARAM(ce::WORD(ce::IDOK), 0), 0);
    }
    device.wait_idle();
    return true;
}

void type_key(ce::Device& device, ce::BYTE vk) {
    // The key goes down and then up, with the device let go idle after each event.
    for (const ce::DWORD flags : {ce::DWORD(0), ce::DWORD(ce::KEYEVENTF_KEYUP)}) {
        {
            ce::HostScope scope(device);
            ce::keybd_event(vk, 0, flags, 0);
        }
        device.wait_idle();
    }
}

std::vector<std::string> dump(ce::Device& device, ce::HWND top) {
    ce::HostScope scope(device);
    return ce::dump_windows(device, top);
}

}  // namespace ui_driver
