// Showing, hiding and enabling windows. Hiding the foreground window hands the
// activation to its owner or the next window in z-order that can take it.
#include "ce/shell.h"
#include "ce/text.h"
#include "ui/expose.h"
#include "ui/window_area.h"

namespace ce {
namespace {

// The focus of w's thread leaves w's subtree (w hidden or disabled).
void move_focus_out(Ctx& c, Lock& lk, Window& w, HWND to) {
    ThreadQueue& q = c.area.queue_of(w);
    const HWND f = q.focus;
    if (!f || (f != w.hwnd && !c.area.is_descendant(w.hwnd, f))) return;
    if (to && w.thread == c.thread) {
        set_focus_locked(c, lk, to);
        return;
    }
    q.focus = 0;
    deliver(c, lk, f, WM_KILLFOCUS, 0, 0);
}

// Menu bars go and come with the window that owns them, as the shell shows only the
// bar of a window that shows.
void bars_follow(Ctx& c, Lock& lk, HWND owner, bool shown) {
    std::vector<HWND> bars;
    for (HWND h : c.area.top)
        if (const Window* w = c.area.find(h); w && w->owner == owner && w->cls &&
                                              equal_no_case(w->cls->name, kMenuBarClass) &&
                                              (shown ? w->hidden_with_owner : w->visible()))
            bars.push_back(h);
    for (HWND h : bars) {
        show_locked(c, lk, h, shown ? SW_SHOWNA : SW_HIDE);
        if (Window* w = c.area.find(h)) w->hidden_with_owner = !shown;
    }
}

}  // namespace

BOOL show_locked(Ctx& c, Lock& lk, HWND hwnd, int command) {
    WindowArea& a = c.area;
    Window* w = a.find_or_fail(hwnd);
    if (!w) return FALSE;
    const bool was = w->visible();
    if (command == SW_HIDE) {
        if (w->dialog() && w->dialog()->initializing) w->dialog()->hid_itself = true;
        if (!was) return FALSE;
        deliver(c, lk, hwnd, WM_SHOWWINDOW, FALSE, 0);
        if (!(w = a.find(hwnd))) return TRUE;
        w->style &= ~WS_VISIBLE;
        if (a.capture == hwnd || a.is_descendant(hwnd, a.capture)) a.capture = 0;
        move_focus_out(c, lk, *w, w->is_child() ? w->parent : 0);
        if (a.foreground == hwnd) activate_next(c, lk, hwnd);
        if (a.find(hwnd) && !a.find(hwnd)->is_child()) bars_follow(c, lk, hwnd, false);
        return TRUE;
    }
    if (!was) {
        deliver(c, lk, hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = a.find(hwnd))) return FALSE;
        w->style |= WS_VISIBLE;
        if (!w->is_child()) {
            bars_follow(c, lk, hwnd, true);
            if (!(w = a.find(hwnd))) return FALSE;
        }
    }
    if (w->is_child()) return was;
    if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE) {
        // No minimized state: the window goes to the back and passes the activation on.
        lower(a, hwnd);
        if (a.foreground == hwnd) activate_next(c, lk, hwnd);
        return was;
    }
    if (command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && !(w->ex_style & WS_EX_NOACTIVATE))
        activate(c, lk, hwnd, WA_ACTIVE);
    return was;
}

BOOL show_window(HWND hwnd, int command) {
    auto c = current_ctx();
    if (!c) return FALSE;
    ExposeAround expose(hwnd);
    Lock lk(c->core.mu);
    return show_locked(*c, lk, hwnd, command);
}

BOOL enable_window(HWND hwnd, BOOL enable) {
    auto c = current_ctx();
    if (!c) return FALSE;
    Lock lk(c->core.mu);
    Window* w = c->area.find_or_fail(hwnd);
    if (!w) return FALSE;
    const bool was_disabled = !w->enabled();
    if (bool(enable) != was_disabled) return was_disabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        move_focus_out(*c, lk, *w, 0);
    }
    deliver(*c, lk, hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled;
}

BOOL is_window_visible(HWND hwnd) {
    auto c = current_ctx();
    if (!c) return FALSE;
    Lock lk(c->core.mu);
    const Window* w = c->area.find(hwnd);
    if (!w) return FALSE;
    for (; w; w = w->is_child() ? c->area.find(w->parent) : nullptr)
        if (!w->visible()) return FALSE;
    return TRUE;
}

BOOL is_window_enabled(HWND hwnd) {
    auto c = current_ctx();
    if (!c) return FALSE;
    Lock lk(c->core.mu);
    const Window* w = c->area.find(hwnd);
    return w && w->enabled() ? TRUE : FALSE;
}

}  // namespace ce
