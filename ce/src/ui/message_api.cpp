// The message functions programs call: post, send, get, peek, dispatch, waits.
// Every wait handles the messages other threads send to the waiting thread.
#include "ce/text.h"
#include "ui/window_area.h"

namespace ce {
namespace {

// INFINITE means no deadline; any other value is added to the current time. With now at 5000 and
// 250 ms, the deadline is 5250.
std::uint64_t deadline_after(DeviceCore& c, DWORD ms) { return ms == INFINITE ? kNoDeadline : c.now_locked() + ms; }

void trace_broadcast(Ctx& c, UINT message, WPARAM wparam, LPARAM lparam) {
    c.core.trace_locked(c.pid(), "broadcast", hex(message) + " " + hex(wparam) + " " + hex(std::uint64_t(lparam)));
}

// A timer counts as due once its due time is at or before now. This lets waits report timers
// without taking any timer message.
bool timer_due(Ctx& c, ThreadQueue& q) {
    const std::uint64_t now = c.core.now_locked();
    for (const Timer& t : q.timers)
        if (t.due <= now) return true;
    return false;
}

}  // namespace

BOOL post_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto c = current_ctx();
    if (!c) return FALSE;
    if (message == WM_COPYDATA) {
        fail(ERROR_MESSAGE_SYNC_ONLY);  // its data cannot outlive the call
        return FALSE;
    }
    Lock lk(c->core.mu);
    if (hwnd == HWND_BROADCAST) {
        trace_broadcast(*c, message, wparam, lparam);
        // A copy of the top-level list is walked, so changes to a.top during the loop cannot upset
        // the iteration.
        for (HWND h : std::vector<HWND>(c->area.top)) post_locked(*c, h, message, wparam, lparam);
        return TRUE;
    }
    return post_locked(*c, hwnd, message, wparam, lparam) ? TRUE : FALSE;
}

LRESULT send_message_timeout(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT, UINT timeout_ms,
                             DWORD* result) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    // The deadline is worked out once, so a broadcast shares one overall time limit rather than
    // giving each window its own.
    const std::uint64_t deadline = deadline_after(c->core, timeout_ms);
    LRESULT r = 0;
    if (hwnd == HWND_BROADCAST) {
        trace_broadcast(*c, message, wparam, lparam);
        // The copy matters here because send_locked can run window procedures that create or
        // destroy windows. Each handle is checked again before it is sent to.
        for (HWND h : std::vector<HWND>(c->area.top))
            if (c->area.find(h)) send_locked(*c, lk, h, message, wparam, lparam, deadline, nullptr);
        // A broadcast reports success and a result of 0 whatever the individual sends did.
        if (result) *result = 0;
        return TRUE;
    }
    // On failure, *result is left untouched.
    if (!send_locked(*c, lk, hwnd, message, wparam, lparam, deadline, &r)) return 0;
    if (result) *result = DWORD(r);
    return TRUE;
}

LRESULT send_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    if (hwnd == HWND_BROADCAST) {
        trace_broadcast(*c, message, wparam, lparam);
        for (HWND h : std::vector<HWND>(c->area.top))
            if (c->area.find(h)) send_locked(*c, lk, h, message, wparam, lparam, kNoDeadline, nullptr);
        return 0;
    }
    LRESULT r = 0;
    // The send's success flag is not checked; a failed send returns 0 because r stays at its start
    // value.
    send_locked(*c, lk, hwnd, message, wparam, lparam, kNoDeadline, &r);
    return r;
}

BOOL send_notify_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto c = current_ctx();
    if (!c) return FALSE;
    Lock lk(c->core.mu);
    if (hwnd == HWND_BROADCAST) {
        trace_broadcast(*c, message, wparam, lparam);
        for (HWND h : std::vector<HWND>(c->area.top)) deliver(*c, lk, h, message, wparam, lparam);
        return TRUE;
    }
    // A single target must exist. Its result is never waited for or returned.
    if (!c->area.find(hwnd)) {
        fail(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    deliver(*c, lk, hwnd, message, wparam, lparam);
    return TRUE;
}

BOOL post_thread_message(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
    auto c = current_ctx();
    if (!c) return FALSE;
    Lock lk(c->core.mu);
    // The thread must exist and its queue must not be dead. The message carries no window, the
    // device tick as its time, and the current cursor position.
    Thread* t = c->area.find_thread(thread_id);
    if (!t || c->area.queue(*t).dead) {
        fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ThreadQueue& q = c->area.queue(*t);
    q.posted.push_back(
        MSG{0, message, wparam, lparam, DWORD(c->core.config.tick_start + c->core.now_locked()), c->area.cursor});
    // Setting the new-message bit before waking lets a waiter's check see the arrival.
    q.new_bits |= QS_POSTMESSAGE;
    c->area.wake(q);
    return TRUE;
}

void post_quit_message(int exit_code) {
    auto c = thread_ctx();
    if (!c) return;
    Lock lk(c->core.mu);
    ThreadQueue& q = c->area.queue(*c->thread);
    // Posted to the caller's own queue with zero time and point. No wake is needed because the
    // reader is this thread, which is not blocked.
    q.posted.push_back(MSG{0, WM_QUIT, WPARAM(exit_code), 0, 0, POINT{}});
    q.new_bits |= QS_POSTMESSAGE;
}

// Returns -1 when there is no context, msg is null, or the filter window is gone. It returns FALSE
// for WM_QUIT and TRUE for anything else.
BOOL get_message(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max) {
    auto c = thread_ctx();
    if (!c || !msg) return -1;
    Lock lk(c->core.mu);
    ThreadQueue& q = c->area.queue(*c->thread);
    WaitList* const on[] = {&q};
    for (;;) {
        // Checked on every pass because handling a sent message can destroy the filter window.
        if (hwnd && !c->area.find(hwnd)) {
            fail(ERROR_INVALID_WINDOW_HANDLE);
            return -1;
        }
        // Every pending sent message is handled before any posted message is taken.
        if (handle_one_sent(*c, lk)) continue;
        if (take_message(*c, q, msg, hwnd, filter_min, filter_max, true)) break;
        // Sleeps until a message is sent, a matching message arrives, the filter window
        // disappears, or the next matching timer falls due. The loop then tries again.
        c->core.block(
            lk, *c->thread,
            [&] {
                return !q.sent.empty() || has_message(*c, q, hwnd, filter_min, filter_max) ||
                       (hwnd && !c->area.find(hwnd));
            },
            next_timer_due(*c, q, hwnd, filter_min, filter_max), on);
    }
    // Clearing the new bits means a later wait_message wakes only for input that arrives after
    // this call.
    q.new_bits = 0;
    q.last = *msg;
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL peek_message(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
    auto c = thread_ctx();
    if (!c || !msg) return FALSE;
    Lock lk(c->core.mu);
    c->core.throw_if_ending(*c->thread);
    if (hwnd && !c->area.find(hwnd)) {
        fail(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    ThreadQueue& q = c->area.queue(*c->thread);
    // Every pending sent message is handled before looking at posted ones.
    while (handle_one_sent(*c, lk)) {
    }
    // Without PM_REMOVE the message is copied out but stays queued, and it is not recorded as the
    // last message.
    bool got = take_message(*c, q, msg, hwnd, filter_min, filter_max, (remove & PM_REMOVE) != 0);
    // New bits are cleared even when nothing matched.
    q.new_bits = 0;
    if (got && (remove & PM_REMOVE)) q.last = *msg;
    return got ? TRUE : FALSE;
}

BOOL wait_message() {
    auto c = thread_ctx();
    if (!c) return FALSE;
    Lock lk(c->core.mu);
    ThreadQueue& q = c->area.queue(*c->thread);
    // Input is any new bit other than QS_SENDMESSAGE, or a due timer. Sent messages are handled
    // directly instead.
    auto input = [&] { return (q.new_bits & ~QS_SENDMESSAGE) != 0 || timer_due(*c, q); };
    WaitList* const on[] = {&q};
    for (;;) {
        // Returns after a single sent message, or as soon as input exists, without taking any
        // posted message.
        if (handle_one_sent(*c, lk)) return TRUE;
        if (input()) return TRUE;
        c->core.block(
            lk, *c->thread, [&] { return !q.sent.empty() || input(); }, next_timer_due(*c, q, 0, 0, 0), on);
    }
}

DWORD msg_wait_for_multiple_objects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD timeout_ms,
                                    DWORD wake_mask) {
    auto c = thread_ctx();
    if (!c) return WAIT_FAILED;
    Lock lk(c->core.mu);
    Thread& t = *c->thread;
    std::vector<std::shared_ptr<KernelObject>> objects;
    // Each handle must name a waitable object, otherwise the call fails before waiting.
    for (DWORD i = 0; i < count; ++i) {
        auto o = c->core.object_of(handles[i]);
        if (!o || !o->waitable()) {
            fail(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(o));
    }
    ThreadQueue& q = c->area.queue(t);
    // The wait lists of every object and of the queue are waited on, so a signal or a new message
    // wakes the thread.
    std::vector<WaitList*> on = wait_lists_of(objects);
    on.push_back(&q);
    const std::uint64_t deadline = deadline_after(c->core, timeout_ms);
    DWORD result = WAIT_TIMEOUT;
    bool got = false;
    // Runs under the lock; takes the objects it reports, as kernel waits do.
    auto check = [&] {
        // A pending sent message ends the block with got still false, so the loop handles it and
        // waits again.
        if (!q.sent.empty()) return true;
        // With wait_all, every object must be signaled at once; all are then acquired, and any
        // abandoned one makes the result WAIT_ABANDONED. With no objects the else branch runs and
        // checks nothing.
        if (!objects.empty() && wait_all) {
            bool all = std::all_of(objects.begin(), objects.end(), [&](auto& o) { return o->signaled(t); });
            if (all) {
                bool abandoned = false;
                for (auto& o : objects) abandoned |= o->acquire(t);
                result = abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
                return got = true;
            }
        } else {
            // Lowest index wins: with objects 0 and 2 signaled, only object 0 is acquired and
            // WAIT_OBJECT_0 is returned.
            for (DWORD i = 0; i < objects.size(); ++i)
                if (objects[i]->signaled(t)) {
                    result = (objects[i]->acquire(t) ? WAIT_ABANDONED : WAIT_OBJECT_0) + i;
                    return got = true;
                }
        }
        // Queue input gives WAIT_OBJECT_0 + count; with 2 handles that is WAIT_OBJECT_0 + 2.
        if ((q.new_bits & wake_mask & ~QS_SENDMESSAGE) || ((wake_mask & QS_TIMER) && timer_due(*c, q))) {
            result = WAIT_OBJECT_0 + count;
            return got = true;
        }
        return false;
    };
    for (;;) {
        if (handle_one_sent(*c, lk)) continue;
        std::uint64_t until = deadline;
        // The next timer shortens the sleep only when QS_TIMER is in the mask.
        if (wake_mask & QS_TIMER) until = std::min(until, next_timer_due(*c, q, 0, 0, 0));
        bool woke = c->core.block(lk, t, check, until, on);
        if (got) return result;
        // Times out only when nothing woke the thread and the deadline has passed. Otherwise the
        // loop checks again.
        if (!woke && deadline != kNoDeadline && c->core.now_locked() >= deadline) return WAIT_TIMEOUT;
    }
}

DWORD get_queue_status(UINT flags) {
    auto c = thread_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    ThreadQueue& q = c->area.queue(*c->thread);
    // These bits describe what is in the queue now. WM_MOUSEMOVE is tested before the mouse range,
    // so it gives QS_MOUSEMOVE rather than QS_MOUSEBUTTON.
    DWORD now_bits = q.sent.empty() ? 0 : QS_SENDMESSAGE;
    for (const MSG& m : q.posted) {
        if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST)
            now_bits |= QS_KEY;
        else if (m.message == WM_MOUSEMOVE)
            now_bits |= QS_MOUSEMOVE;
        else if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)
            now_bits |= QS_MOUSEBUTTON;
        else
            now_bits |= QS_POSTMESSAGE;
    }
    if (timer_due(*c, q)) now_bits |= QS_TIMER;
    // The high word holds the requested new bits, which are then cleared. The low word holds the
    // requested current bits.
    DWORD fresh = q.new_bits & flags;
    q.new_bits &= ~flags;
    return MAKELONG(WORD(now_bits & flags), WORD(fresh));
}

BOOL in_send_message() {
    auto c = thread_ctx();
    if (!c) return FALSE;
    Lock lk(c->core.mu);
    // The handling count is above 0 only while this thread is running a sent message.
    return c->area.queue(*c->thread).handling > 0 ? TRUE : FALSE;
}

DWORD get_message_pos() {
    auto c = thread_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    const MSG& m = c->area.queue(*c->thread).last;
    // The position comes from the last message taken by get_message or by peek_message with
    // PM_REMOVE, packed as 16-bit words.
    return MAKELONG(WORD(m.pt.x), WORD(m.pt.y));
}

LONG get_message_time() {
    auto c = thread_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    return LONG(c->area.queue(*c->thread).last.time);
}

LRESULT dispatch_message(const MSG* msg) {
    auto c = thread_ctx();
    if (!c || !msg) return 0;
    Lock lk(c->core.mu);
    // A timer callback is called only when this thread's timer matches the window, id and
    // procedure. The lock is released first so the callback can call these functions, and
    // msg->time is passed as its last argument. A mismatch is dropped and returns 0.
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a callback this thread's timer really has is called.
        for (const Timer& t : c->area.queue(*c->thread).timers) {
            if (t.hwnd == msg->hwnd && t.id == msg->wParam && reinterpret_cast<LPARAM>(t.proc) == msg->lParam) {
                TIMERPROC proc = t.proc;
                lk.unlock();
                proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
                return 0;
            }
        }
        return 0;
    }
    // Thread messages have no window and are not dispatched.
    if (!msg->hwnd) return 0;
    Window* w = c->area.find(msg->hwnd);
    if (!w) {
        fail(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (w->thread != c->thread) {
        fail(ERROR_ACCESS_DENIED);
        return 0;
    }
    // Only windows of the calling thread reach their procedure.
    return invoke(*c, lk, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT register_window_message(std::u16string_view name) {
    auto c = current_ctx();
    if (!c) return 0;
    if (name.empty()) {
        fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Lock lk(c->core.mu);
    // Names compare without case, so "Ping" and "PING" get the same id.
    auto key = to_lower(name);
    auto it = c->area.registered_messages.find(key);
    if (it != c->area.registered_messages.end()) return it->second;
    // Ids come from one counter and run out once it passes 0xFFFF.
    if (c->area.next_registered_message > 0xFFFF) {
        fail(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    UINT id = c->area.next_registered_message++;
    c->area.registered_messages.emplace(std::move(key), id);
    return id;
}

}  // namespace ce
