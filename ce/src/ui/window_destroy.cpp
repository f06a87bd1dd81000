// Destroying windows: the window leaves the screen (activation passes on), the
// windows it owns go first, then WM_DESTROY reaches it and, after it, its children;
// only then are the handles invalid. Queued messages and timers go with them.
#include "ui/expose.h"
#include "ui/window_area.h"

namespace ce {
namespace {

void send_destroy(Ctx& c, Lock& lk, HWND hwnd) {
    Window* w = c.area.find(hwnd);
    if (!w) return;
    const std::vector<HWND> children = w->children;
    if (w->thread == c.thread) invoke(c, lk, hwnd, WM_DESTROY, 0, 0);
    for (HWND ch : children) send_destroy(c, lk, ch);
}

void silence(WindowArea& a, HWND hwnd) {
    Window* w = a.find(hwnd);
    if (!w) return;
    w->proc = nullptr;
    for (HWND ch : w->children) silence(a, ch);
}

void remove_tree(Ctx& c, HWND hwnd) {
    WindowArea& a = c.area;
    Window* w = a.find(hwnd);
    if (!w) return;
    for (HWND ch : std::vector<HWND>(w->children)) remove_tree(c, ch);
    if (w->is_child()) {
        if (Window* p = a.find(w->parent)) std::erase(p->children, hwnd);
    } else {
        std::erase(a.top, hwnd);
    }
    if (a.foreground == hwnd) {
        a.foreground = 0;
        c.core.trace_locked(0, "foreground", hex(0));
    }
    if (a.capture == hwnd) a.capture = 0;
    if (a.previous_focus == hwnd) a.previous_focus = 0;
    // The owning thread may be gone already when its process cleans up.
    if (a.find_thread(w->tid) == w->thread) {
        ThreadQueue& q = a.queue_of(*w);
        if (q.active == hwnd) q.active = 0;
        if (q.focus == hwnd) q.focus = 0;
        std::erase_if(q.timers, [&](const Timer& t) { return t.hwnd == hwnd; });
        std::erase_if(q.posted, [&](const MSG& m) { return m.hwnd == hwnd; });
        for (auto& s : q.sent)
            if (s->hwnd == hwnd) s->done = true;
        std::erase_if(q.sent, [&](const auto& s) { return s->hwnd == hwnd; });
    }
    if (a.window_gone) a.window_gone(hwnd);
    a.windows.erase(hwnd);
}

}  // namespace

void destroy_locked(Ctx& c, Lock& lk, HWND hwnd, bool messages) {
    WindowArea& a = c.area;
    Window* w = a.find(hwnd);
    if (!w || (w->destroying && messages)) return;
    w->destroying = true;
    if (!messages) silence(a, hwnd);
    w->style &= ~WS_VISIBLE;
    if (a.foreground == hwnd) activate_next(c, lk, hwnd);
    std::vector<HWND> owned;
    for (HWND h : a.top)
        if (a.find(h)->owner == hwnd) owned.push_back(h);
    for (HWND h : owned) destroy_locked(c, lk, h, messages);
    if (messages) send_destroy(c, lk, hwnd);
    remove_tree(c, hwnd);
    a.wake();
}

BOOL destroy_window(HWND hwnd) {
    auto c = thread_ctx();
    if (!c) return FALSE;
    ExposeAround expose(hwnd);
    Lock lk(c->core.mu);
    Window* w = c->area.find_or_fail(hwnd);
    if (!w) return FALSE;
    if (w->thread != c->thread) {
        fail(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    destroy_locked(*c, lk, hwnd, true);
    return TRUE;
}

}  // namespace ce
