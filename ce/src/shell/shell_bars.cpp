// What the shell shows around the programs' windows: the taskbar's title and its OK
// button, full screen, and the Back key handed to the focus.
#include "ce/gdi.h"
#include "ce/input.h"
#include "ce/shell.h"
#include "ce/text.h"
#include "shell/shell_area.h"
#include "ui/window_area.h"

namespace ce {
namespace {

void set_ex_bits(HWND hwnd, DWORD bits, bool on) {
    // Reads the extended style and writes it back with the bits set or cleared.
    const DWORD ex = DWORD(get_window_long(hwnd, GWL_EXSTYLE));
    set_window_long(hwnd, GWL_EXSTYLE, LONG_PTR(on ? ex | bits : ex & ~bits));
}

}  // namespace

void tell_taskbar(Ctx& c, HWND about) {
    // Called with the device lock held; posts the taskbar's message only when the taskbar window
    // exists and the change concerns the foreground window, or when about is 0.
    WindowArea& a = c.area;
    if (!a.find(a.taskbar) || (about && about != a.foreground)) return;
    post_locked(c, a.taskbar, a.taskbar_message, 0, 0);
}

void set_taskbar_window(HWND taskbar, UINT message) {
    auto c = current_ctx();
    if (!c) return;
    Lock lk(c->core.mu);
    c->area.taskbar = taskbar;
    c->area.taskbar_message = message;
}

BOOL sh_done_button(HWND hwnd, DWORD state) {
    // At least one of show or hide is needed; with both set, show wins.
    if (!is_window(hwnd) || !(state & (SHDB_SHOW | SHDB_HIDE))) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    set_ex_bits(hwnd, WS_EX_CAPTIONOKBTN, state & SHDB_SHOW);
    // The taskbar hears of the change under the device lock, after the style has changed.
    if (auto c = current_ctx()) {
        Lock lk(c->core.mu);
        tell_taskbar(*c, hwnd);
    }
    return TRUE;
}

BOOL sh_set_nav_bar_text(HWND hwnd, std::u16string_view text) { return set_window_text(hwnd, text); }

BOOL sh_full_screen(HWND hwnd, DWORD flags) {
    auto c = current_ctx();
    if (!c) return FALSE;
    shell::ShellArea& shell = c->area.device.area<shell::ShellArea>();
    HWND taskbar = 0;
    bool hide_taskbar = false;
    std::vector<HWND> bars;
    {
        Lock lk(c->core.mu);
        if (!c->area.find_or_fail(hwnd)) return FALSE;
        c->core.trace_locked(c->pid(), "full-screen", hex(flags));
        FullScreenState& f = shell.full_screen;
        // Hide is applied before show, so flags with both leave the item shown.
        auto apply = [&](bool& hidden, DWORD show, DWORD hide) {
            if (flags & hide) hidden = true;
            if (flags & show) hidden = false;
        };
        apply(f.taskbar_hidden, SHFS_SHOWTASKBAR, SHFS_HIDETASKBAR);
        apply(f.sip_button_hidden, SHFS_SHOWSIPBUTTON, SHFS_HIDESIPBUTTON);
        apply(f.start_icon_hidden, SHFS_SHOWSTARTICON, SHFS_HIDESTARTICON);
        std::set<HWND>& hid = shell.sip_button_hidden_by;
        // Windows that no longer exist are dropped before the set changes; showing the button
        // clears every window's claim, and hiding adds this window's claim.
        std::erase_if(hid, [&](HWND h) { return !c->area.find(h); });
        if (flags & SHFS_SHOWSIPBUTTON)
            hid.clear();
        else if (flags & SHFS_HIDESIPBUTTON)
            hid.insert(hwnd);
        hide_taskbar = f.taskbar_hidden;
        taskbar = c->area.find(c->area.taskbar) ? c->area.taskbar : 0;
        // Menu bars are collected by class name so that they can be redrawn once the lock is
        // released.
        for (const auto& [h, w] : c->area.windows)
            if (w->cls && equal_no_case(w->cls->name, kMenuBarClass)) bars.push_back(h);
        tell_taskbar(*c, 0);
    }
    // A hidden taskbar is neither drawn nor tapped; the bars redraw their input-panel
    // button.
    if (taskbar) show_window(taskbar, hide_taskbar ? SW_HIDE : SW_SHOWNA);
    for (HWND bar : bars) invalidate_rect(bar, nullptr, FALSE);
    return TRUE;
}

FullScreenState full_screen_state(Device& device) {
    shell::ShellArea& shell = device.area<shell::ShellArea>();
    std::lock_guard lk(device.core().mu);
    // Returns a copy taken under the device lock.
    return shell.full_screen;
}

namespace shell {

bool sip_button_hidden_for(Device& device, HWND owner) {
    ShellArea& shell = device.area<ShellArea>();
    std::lock_guard lk(device.core().mu);
    // The button counts as hidden only when full screen hides it and this owner is one of the
    // windows that asked.
    return shell.full_screen.sip_button_hidden && shell.sip_button_hidden_by.contains(owner);
}

}  // namespace shell

BOOL sh_send_back_to_focus_window(UINT, WPARAM, LPARAM lparam) {
    const HWND focus = get_focus();
    if (!focus) return FALSE;
    // The 0x1000 bit of the low word of lparam chooses between posting Back as released or as
    // pressed, to whichever window has the focus.
    const bool release = LOWORD(lparam) & 0x1000;
    const DWORD bits = release ? 0xC0000001u : 1u;
    return post_message(focus, release ? WM_KEYUP : WM_KEYDOWN, VK_BACK, LPARAM(bits));
}

}  // namespace ce
