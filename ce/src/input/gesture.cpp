// Tap and hold: asked at a stylus touch, it follows the stylus on the device clock and
// tells a tap (or a drag) from a hold.
#include <cmath>
#include <cstdlib>

#include "ce/gdi.h"
#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/system.h"
#include "input/input_area.h"

namespace ce {
namespace {

constexpr DWORD kHoldMs = 500;
constexpr int kSlop = 5;

// The ring of dots a hold draws around the touch (client coordinates).
void draw_ring(HWND hwnd, POINT at) {
    const HDC dc = get_window_dc(hwnd);
    if (!dc) return;
    const HBRUSH brush = create_solid_brush(RGB(0xE0, 0x30, 0x30));
    for (int i = 0; i < 8; ++i) {
        const double angle = i * 3.14159265358979 / 4;
        const int x = at.x + int(std::lround(12 * std::cos(angle)));
        const int y = at.y + int(std::lround(12 * std::sin(angle)));
        const RECT dot{x - 1, y - 1, x + 2, y + 2};
        fill_rect(dc, &dot, brush);
    }
    delete_object(brush);
    release_dc(hwnd, dc);
}

// Whether the stylus left the touch (lifted, or moved beyond the slop) by what is
// queued now; moves within the slop are taken out of the queue.
bool touch_left(POINT down) {
    MSG msg;
    while (peek_message(&msg, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE)) {
        if (msg.message != WM_MOUSEMOVE) return true;
        POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        client_to_screen(msg.hwnd, &p);
        if (std::abs(p.x - down.x) > kSlop || std::abs(p.y - down.y) > kSlop) return true;
        peek_message(&msg, 0, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
    }
    return false;
}

}  // namespace

DWORD sh_recognize_gesture(SHRGINFO* info) {
    input::InputArea* a = input::current_area();
    if (!a || !info || info->cbSize != sizeof(SHRGINFO) || !is_window(info->hwndClient)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    POINT down = info->ptDown;
    client_to_screen(info->hwndClient, &down);
    const DWORD start = get_tick_count();
    for (;;) {
        if (touch_left(down)) return 0;  // the window gets the rest of the touch
        const DWORD held = get_tick_count() - start;
        if (held >= kHoldMs) break;
        msg_wait_for_multiple_objects(0, nullptr, FALSE, kHoldMs - held, QS_MOUSE);
    }
    // A hold: the rest of the touch goes nowhere.
    {
        std::lock_guard lk(a->device.core().mu);
        a->touch_taken = a->left_down;
    }
    MSG msg;
    while (peek_message(&msg, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    draw_ring(info->hwndClient, info->ptDown);
    if (!(info->dwFlags & SHRG_RETURNCMD))
        post_message(info->hwndClient, WM_CONTEXTMENU, info->hwndClient, MAKELPARAM(WORD(down.x), WORD(down.y)));
    return GN_CONTEXTMENU;
}

}  // namespace ce
