// Activation, focus and capture. One foreground window on the device; each thread
// has its own active and focus window. Messages to the calling thread's windows are
// direct calls; those for other threads are queued to them as sent messages that
// nobody waits for, so activation never blocks on another program.
#include "ce/text.h"
#include "ui/expose.h"
#include "ui/window_area.h"

namespace ce {
namespace {

std::string image_of(DeviceCore& core, DWORD pid) {
    auto it = core.processes.find(pid);
    return it == core.processes.end() ? std::string() : to_utf8(it->second->image_path);
}

}  // namespace

bool can_activate(WindowArea& a, const Window& w) {
    return !w.is_child() && w.visible() && w.enabled() && !w.destroying && !(w.ex_style & WS_EX_NOACTIVATE) &&
           !a.queue_of(w).dead;
}

void activate(Ctx& c, Lock& lk, HWND hwnd, WORD how) {
    WindowArea& a = c.area;
    Window* n = a.find(hwnd);
    if (hwnd && !n) return;
    const HWND old = a.foreground;
    if (n) raise(a, hwnd);
    if (old == hwnd) return;
    a.foreground = hwnd;
    std::string details = hex(hwnd);
    if (n) details += " " + image_of(c.core, n->pid);
    c.core.trace_locked(n ? n->pid : 0, "foreground", details);
    tell_taskbar(c, 0);

    Window* o = a.find(old);
    HWND killed = 0;
    if (o) {
        ThreadQueue& oq = a.queue_of(*o);
        if (oq.active == old) oq.active = 0;
        if ((!n || n->thread != o->thread) && oq.focus) {
            killed = oq.focus;
            a.previous_focus = killed;
            oq.focus = 0;
        }
    }
    if (n) a.queue_of(*n).active = hwnd;
    if (o) deliver(c, lk, old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), LPARAM(hwnd));
    if (killed) deliver(c, lk, killed, WM_KILLFOCUS, hwnd, 0);
    if (n && a.foreground == hwnd) deliver(c, lk, hwnd, WM_ACTIVATE, MAKEWPARAM(how, 0), LPARAM(old));
}

void activate_next(Ctx& c, Lock& lk, HWND leaving) {
    WindowArea& a = c.area;
    HWND next = 0;
    if (Window* l = a.find(leaving); l && l->owner)
        if (Window* o = a.find(l->owner); o && can_activate(a, *o)) next = o->hwnd;
    if (!next)
        for (HWND h : a.top)
            if (h != leaving && can_activate(a, *a.find(h))) {
                next = h;
                break;
            }
    activate(c, lk, next, WA_ACTIVE);
}

HWND set_focus_locked(Ctx& c, Lock& lk, HWND hwnd) {
    WindowArea& a = c.area;
    ThreadQueue& q = a.queue(*c.thread);
    if (hwnd) {
        Window* w = a.find_or_fail(hwnd);
        if (!w) return 0;
        if (w->thread != c.thread) {
            fail(ERROR_ACCESS_DENIED);
            return 0;
        }
        // Focus inside an inactive visible window activates it first.
        Window* top = a.top_level_of(w);
        if (top->hwnd != a.foreground && can_activate(a, *top)) activate(c, lk, top->hwnd, WA_ACTIVE);
        if (!a.find(hwnd)) return 0;
    }
    const HWND old = q.focus;
    if (old == hwnd) return old;
    q.focus = hwnd;
    // A dialog keeps the item that has its focus, for when it is active again: a modal
    // box takes the focus before its owner is deactivated, too late to note it then.
    if (Window* top = a.top_level_of(a.find(hwnd)); top && top->hwnd != hwnd && top->dialog())
        top->dialog()->saved_focus = hwnd;
    if (old) deliver(c, lk, old, WM_KILLFOCUS, hwnd, 0);
    if (hwnd && q.focus == hwnd) deliver(c, lk, hwnd, WM_SETFOCUS, old ? old : a.previous_focus, 0);
    return old;
}

BOOL set_foreground_window(HWND hwnd) {
    auto c = current_ctx();
    if (!c) return FALSE;
    Lock lk(c->core.mu);
    WindowArea& a = c->area;
    Window* w = a.top_level_of(a.find(hwnd));
    if (!w || w->destroying) {
        fail(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A window disabled by a modal popup hands the activation to that popup; a popup
    // disabled in turn (a dialog that opened a dialog) hands it on down to the last.
    for (std::size_t depth = 0; !w->enabled() && depth < a.top.size(); ++depth) {
        Window* next = nullptr;
        for (HWND h : a.top) {
            Window* p = a.find(h);
            if (p->owner != w->hwnd || !p->visible()) continue;
            if (p->enabled()) {
                next = p;
                break;
            }
            if (!next) next = p;
        }
        if (!next) break;
        w = next;
    }
    // An owned window comes up with its owners under it, all drawn again there: an
    // owner behind a modal popup hears of no activation to repaint by itself.
    Window* root = w;
    while (Window* o = a.find(root->owner)) root = o;
    const HWND target = w->hwnd, program = root->hwnd;
    if (program != target) raise(a, program);
    activate(*c, lk, target, WA_ACTIVE);
    if (program == target) return TRUE;
    const std::vector<RECT> shown = shown_rects_locked(a, program);
    if (lk.owns_lock()) lk.unlock();
    expose_all(a.device, shown);
    return TRUE;
}

HWND get_foreground_window() {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    return c->area.foreground;
}

HWND set_active_window(HWND hwnd) {
    auto c = thread_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    WindowArea& a = c->area;
    Window* w = a.top_level_of(a.find(hwnd));
    if (!w || w->thread != c->thread) {
        fail(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const HWND old = a.queue(*c->thread).active;
    activate(*c, lk, w->hwnd, WA_ACTIVE);
    return old;
}

HWND get_active_window() {
    auto c = thread_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    return c->area.queue(*c->thread).active;
}

HWND set_focus(HWND hwnd) {
    auto c = thread_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    return set_focus_locked(*c, lk, hwnd);
}

HWND get_focus() {
    auto c = thread_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    return c->area.queue(*c->thread).focus;
}

HWND set_capture(HWND hwnd) {
    auto c = thread_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    WindowArea& a = c->area;
    Window* w = a.find(hwnd);
    if (!w || w->thread != c->thread) {
        fail(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const HWND old = a.capture;
    a.capture = hwnd;
    if (old && old != hwnd) deliver(*c, lk, old, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
    return old;
}

HWND get_capture() {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    Window* w = c->area.find(c->area.capture);
    if (!w || (c->thread && w->thread != c->thread)) return 0;
    return w->hwnd;
}

BOOL release_capture() {
    auto c = thread_ctx();
    if (!c) return FALSE;
    Lock lk(c->core.mu);
    WindowArea& a = c->area;
    Window* w = a.find(a.capture);
    if (!w || w->thread != c->thread) return TRUE;
    const HWND old = a.capture;
    a.capture = 0;
    deliver(*c, lk, old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

}  // namespace ce
