// Stylus input, send_input and the cursor.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "ce/kernel.h"
#include "ce/system.h"
#include "input/input_area.h"

namespace ce {
using input::InputArea;

namespace {

// Absolute 0..65535 to a pixel: p * (65535 / n) maps back to p; beyond the screen clamps.
// In 64 bits, so that no value wraps onto the screen.
LONG to_pixel(std::int64_t v, int n) {
    // A screen with no size has no pixel to map to, so the result is 0 and the division below
    // never runs.
    if (n <= 0) return 0;
    // Example: with a width of 240 the step is 65535 / 240 = 273, and x = 120 arrives as 120 * 273
    // = 32760, which divides back to 120. The max keeps the step at least 1 for screens wider than
    // 65535.
    const std::int64_t step = std::max(1, 65535 / n);
    // The full value 65535 on a 240-wide screen gives 240, so it clamps to the last pixel, 239.
    return LONG(std::clamp<std::int64_t>(v / step, 0, n - 1));
}

LONG moved(LONG from, std::int64_t by, int n) {
    // The upper bound is raised to 0 when n is 0, because std::clamp needs its low bound not above
    // its high bound.
    return LONG(std::clamp<std::int64_t>(from + by, 0, std::max(0, n - 1)));
}

std::string point_text(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

LPARAM client_point(WindowArea& w, HWND hwnd, POINT p) {
    // The hwnd must name a known window, since find's result is dereferenced.
    RECT r = w.screen_rect(*w.find(hwnd));
    return MAKELPARAM(WORD(p.x - r.left), WORD(p.y - r.top));
}

// The window a stylus message at `p` goes to: the capture, else the one under the point
// when it and every window it stands in are enabled. A modal dialog or message box
// disables its owner, and the owner's controls with it: a tap on them goes nowhere.
HWND stylus_target(WindowArea& w, HWND under) {
    // The capturing window gets every message while it still exists; a capture handle whose window
    // is gone is passed over.
    if (w.capture && w.find(w.capture)) return w.capture;
    Window* t = w.find(under);
    // The walk climbs through parents only while the window is a child, so it stops at the
    // top-level window.
    for (Window* in = t; in; in = in->is_child() ? w.find(in->parent) : nullptr)
        if (!in->enabled()) return 0;
    return t ? under : 0;
}

void button_down(InputArea& a, Ctx& c, Lock& lk, HWND under, POINT p, int slop) {
    WindowArea& w = a.windows;
    HWND target = stylus_target(w, under);
    if (!target) return;
    Window* top = w.top_level_of(w.find(target));
    if (top && top->hwnd != w.foreground && can_activate(w, *top)) {
        activate(c, lk, top->hwnd, WA_CLICKACTIVE);
        // Activation can run code that destroys the tapped window, so it is looked up again.
        if (!w.find(target)) return;
    }
    Window* t = w.find(target);
    const std::uint64_t now = c.core.now_locked();
    // A double-click needs a class with CS_DBLCLKS, the same target, and a tap within
    // kDoubleClickMs and within slop pixels on each axis. With slop 4, a tap at (10,10) followed
    // by one at (13,12) qualifies.
    bool dbl = (t->cls && (t->cls->wc.style & CS_DBLCLKS)) && a.last_click == target &&
               now - a.last_click_ms <= input::kDoubleClickMs && std::abs(p.x - a.last_click_at.x) <= slop &&
               std::abs(p.y - a.last_click_at.y) <= slop;
    // After a double-click the last target is cleared, so a third tap starts a new pair.
    a.last_click = dbl ? 0 : target;
    a.last_click_ms = now;
    a.last_click_at = p;
    post_locked(c, target, dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, client_point(w, target, p));
}

// The cursor is moved under the lock, the lock is dropped for hit-testing, and then it is retaken
// to post. Flags are handled as move, then down, then up, so one call with all three posts them in
// that order.
void stylus(InputArea& a, DWORD flags, std::int64_t dx, std::int64_t dy) {
    Ctx c = input::context(a);
    WindowArea& w = a.windows;
    const ScreenInfo s = screen_info(a.device);
    const int slop = get_system_metrics(SM_CXDOUBLECLK);
    POINT p;
    {
        std::lock_guard lk(c.core.mu);
        p = w.cursor;
        // An absolute position applies even without MOUSEEVENTF_MOVE, and it takes precedence over
        // a relative move.
        if (flags & MOUSEEVENTF_ABSOLUTE) {
            p = POINT{to_pixel(dx, s.width), to_pixel(dy, s.height)};
        } else if (flags & MOUSEEVENTF_MOVE) {
            p = POINT{moved(p.x, dx, s.width), moved(p.y, dy, s.height)};
        }
        w.cursor = p;
    }
    // Hit-testing takes the lock itself.
    const HWND under = window_from_point(p);
    Lock lk(c.core.mu);
    if (flags & MOUSEEVENTF_MOVE) {
        c.core.trace_locked(c.pid(), "mouse-move", point_text(p));
        // While touch_taken is set, neither moves nor the release are posted. A press clears the
        // flag.
        if (HWND t = stylus_target(w, under); t && !a.touch_taken)
            post_locked(c, t, WM_MOUSEMOVE, a.left_down ? MK_LBUTTON : 0, client_point(w, t, p));
    }
    if (flags & MOUSEEVENTF_LEFTDOWN) {
        a.set_key(VK_LBUTTON, true);
        a.left_down = true;
        a.touch_taken = false;
        c.core.trace_locked(c.pid(), "mouse-down", point_text(p));
        button_down(a, c, lk, under, p, slop);
    }
    if (flags & MOUSEEVENTF_LEFTUP) {
        a.set_key(VK_LBUTTON, false);
        a.left_down = false;
        c.core.trace_locked(c.pid(), "mouse-up", point_text(p));
        // The flag is read and cleared in one step, so the next press starts fresh.
        const bool taken = std::exchange(a.touch_taken, false);
        if (HWND t = stylus_target(w, under); t && !taken) post_locked(c, t, WM_LBUTTONUP, 0, client_point(w, t, p));
    }
}

}  // namespace

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD, ULONG_PTR) {
    // Relative moves are signed, absolute positions are not.
    const bool absolute = flags & MOUSEEVENTF_ABSOLUTE;
    // For relative input the DWORD is reinterpreted as LONG, so 0xFFFFFFFF moves by -1.
    if (InputArea* a = input::current_area())
        stylus(*a, flags, absolute ? std::int64_t(dx) : std::int64_t(LONG(dx)),
               absolute ? std::int64_t(dy) : std::int64_t(LONG(dy)));
}

UINT send_input(UINT count, const INPUT* inputs, int size) {
    // A count of 0 with valid arguments plays nothing and returns 0.
    if (!inputs || size != int(sizeof(INPUT))) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    InputArea* a = input::current_area();
    if (!a) return 0;
    UINT played = 0;
    // Playback stops at the first unsupported input type. The return value tells how many inputs
    // ran before it.
    for (; played < count; ++played) {
        const INPUT& in = inputs[played];
        if (in.type == INPUT_KEYBOARD) {
            keybd_event(BYTE(in.ki.wVk), BYTE(in.ki.wScan), in.ki.dwFlags, in.ki.dwExtraInfo);
        } else if (in.type == INPUT_MOUSE) {
            stylus(*a, in.mi.dwFlags, in.mi.dx, in.mi.dy);
        } else {
            set_last_error(ERROR_NOT_SUPPORTED);
            break;
        }
    }
    return played;
}

BOOL get_cursor_pos(POINT* point) {
    InputArea* a = input::current_area();
    if (!a || !point) return FALSE;
    std::lock_guard lk(a->device.core().mu);
    *point = a->windows.cursor;
    return TRUE;
}

BOOL set_cursor_pos(int x, int y) {
    InputArea* a = input::current_area();
    if (!a) return FALSE;
    ScreenInfo s = screen_info(a->device);
    std::lock_guard lk(a->device.core().mu);
    a->windows.cursor = POINT{std::clamp(x, 0, s.width - 1), std::clamp(y, 0, s.height - 1)};
    return TRUE;
}

HCURSOR load_cursor(HINSTANCE instance, int id) {
    InputArea* a = input::current_area();
    if (!a) return 0;
    // The standard cursors: arrow to cross, and the sizing to help ones (no cursor
    // stands between size-all and no).
    const bool standard = (id >= IDC_ARROW && id <= IDC_CROSS) ||
                          (id >= IDC_SIZENWSE && id <= IDC_HELP && id != IDC_SIZEALL + 1);
    // Only the system cursors exist; any instance handle finds nothing.
    if (instance || !standard) {
        set_last_error(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    DeviceCore& c = a->device.core();
    std::lock_guard lk(c.mu);
    // operator[] makes a zero entry on first use, so each id gets one handle that is reused
    // afterwards.
    HCURSOR& h = a->system_cursors[id];
    if (!h) h = c.new_handle_value();
    return h;
}

HCURSOR set_cursor(HCURSOR cursor) {
    InputArea* a = input::current_area();
    if (!a) return 0;
    std::lock_guard lk(a->device.core().mu);
    // The previous cursor is returned.
    return std::exchange(a->cursor, cursor);
}

HCURSOR get_cursor() {
    InputArea* a = input::current_area();
    if (!a) return 0;
    std::lock_guard lk(a->device.core().mu);
    return a->cursor;
}

}  // namespace ce
