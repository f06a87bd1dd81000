// Posted messages and timers of a thread's queue: queueing, filtering and taking
// them in order (posted messages first, then due timers), and calling window
// procedures without the device lock.
#include "ce/process_local.h"
#include "ui/window_area.h"

namespace ce {
namespace {

// Maps a message to the QS_ bit a queue reports for it; anything outside these ranges counts as a
// posted message.
DWORD kind_bits(UINT m) {
    if (m >= WM_KEYFIRST && m <= WM_KEYLAST) return QS_KEY;
    if (m == WM_MOUSEMOVE) return QS_MOUSEMOVE;
    if (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) return QS_MOUSEBUTTON;
    if (m == WM_PAINT) return QS_PAINT;
    if (m == WM_TIMER) return QS_TIMER;
    if (m == WM_HOTKEY) return QS_HOTKEY;
    return QS_POSTMESSAGE;
}

DWORD tick(const DeviceCore& c) { return DWORD(c.config.tick_start + c.now_locked()); }

// A zero minimum and maximum means no range filter.
bool in_range(UINT m, UINT min, UINT max) { return (min == 0 && max == 0) || (m >= min && m <= max); }

}  // namespace

// Calls the window's procedure with the device lock released, so the procedure may call back into
// the device; the lock is taken again on return or unwinding. Procedure and module are read first
// because the window may change or go while the lock is free.
LRESULT invoke(Ctx& c, Lock& lk, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* w = c.area.find(hwnd);
    // Unknown windows and windows without a procedure give 0.
    if (!w || !w->proc) return 0;
    WNDPROC proc = w->proc;
    ModuleScope scope(w->module);
    lk.unlock();
    struct Relock {
        Lock& lk;
        ~Relock() {
            if (!lk.owns_lock()) lk.lock();
        }
    } relock{lk};
    return proc(hwnd, message, wparam, lparam);
}

bool post_locked(Ctx& c, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* w = c.area.find_or_fail(hwnd);
    if (!w) return false;
    ThreadQueue& q = c.area.queue_of(*w);
    if (q.dead) {
        fail(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // The message carries the current tick and cursor position.
    q.posted.push_back(MSG{hwnd, message, wparam, lparam, tick(c.core), c.area.cursor});
    q.new_bits |= kind_bits(message);
    c.area.wake(q);
    return true;
}

bool take_message(Ctx& c, ThreadQueue& q, MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
    // A window matches the filter when there is none, when it is the filter window, or when it
    // descends from it.
    auto for_filter = [&](HWND h) { return filter == 0 || h == filter || c.area.is_descendant(filter, h); };
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        // WM_QUIT passes every filter.
        if (it->message != WM_QUIT && (!for_filter(it->hwnd) || !in_range(it->message, min, max))) continue;
        if (msg) *msg = *it;
        if (remove) q.posted.erase(it);
        return true;
    }
    // Timers are looked at only when WM_TIMER lies within the range.
    if (!in_range(WM_TIMER, min, max)) return false;
    const std::uint64_t now = c.core.now_locked();
    Timer* best = nullptr;
    for (Timer& t : q.timers)
        if (t.due <= now && for_filter(t.hwnd) && (!best || t.due < best->due)) best = &t;
    if (!best) return false;
    if (msg)
        *msg = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), tick(c.core), c.area.cursor};
    // Taking a timer re-arms it one period after now instead of removing it, so a late timer fires
    // once, not once per missed period.
    if (remove) best->due = now + best->elapse;
    return true;
}

bool has_message(Ctx& c, ThreadQueue& q, HWND filter, UINT min, UINT max) {
    return take_message(c, q, nullptr, filter, min, max, false);
}

// Earliest due time among matching timers, due or not, for a caller about to wait; kNoDeadline
// when there is none or WM_TIMER is outside the range.
std::uint64_t next_timer_due(Ctx& c, ThreadQueue& q, HWND filter, UINT min, UINT max) {
    std::uint64_t next = kNoDeadline;
    if (!in_range(WM_TIMER, min, max)) return next;
    for (const Timer& t : q.timers)
        if (filter == 0 || t.hwnd == filter || c.area.is_descendant(filter, t.hwnd)) next = std::min(next, t.due);
    return next;
}

// ---- timers

UINT_PTR set_timer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
    auto c = thread_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    if (hwnd) {
        Window* w = c->area.find_or_fail(hwnd);
        if (!w) return 0;
        // A window's timers live on its own thread's queue, so only that thread may set them.
        if (w->thread != c->thread) {
            fail(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    ThreadQueue& q = c->area.queue(*c->thread);
    Timer* t = nullptr;
    // With a window, or with a nonzero id on a thread timer, an existing timer with the same pair
    // is reset rather than duplicated; otherwise a thread timer gets a fresh id.
    if (hwnd || id) {
        for (Timer& x : q.timers)
            if (x.hwnd == hwnd && x.id == id) t = &x;
    }
    if (!t) {
        q.timers.push_back(Timer{hwnd, hwnd ? id : c->area.next_thread_timer++});
        t = &q.timers.back();
    }
    // A zero period would make the queue spin without letting time pass.
    t->elapse = std::max<UINT>(elapse_ms, 1);
    t->proc = proc;
    t->due = c->core.now_locked() + t->elapse;
    // Window timers report the given id, or 1 for id 0; thread timers report their own id.
    return hwnd ? (id ? id : 1) : t->id;
}

BOOL kill_timer(HWND hwnd, UINT_PTR id) {
    auto c = thread_ctx();
    if (!c) return FALSE;
    Lock lk(c->core.mu);
    auto& timers = c->area.queue(*c->thread).timers;
    // Only the calling thread's timers are searched; no match gives FALSE.
    auto n = std::erase_if(timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    return n ? TRUE : FALSE;
}

}  // namespace ce
