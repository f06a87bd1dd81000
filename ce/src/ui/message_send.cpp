// Sent messages: a direct call on the window's own thread, otherwise queued to the
// owning thread while the sender waits and, meanwhile, handles what is sent to it
// (so two threads sending to each other never deadlock). Data behind WM_COPYDATA,
// WM_SETTEXT and WM_GETTEXT is copied, so the receiver never reads the sender's memory.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "ui/window_area.h"

namespace ce {
namespace {

std::shared_ptr<SentMessage> make_sent(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto s = std::make_shared<SentMessage>();
    s->hwnd = hwnd;
    s->message = message;
    s->wparam = wparam;
    s->lparam = lparam;
    return s;
}

// Fills s's copies from the caller's arguments. False for a malformed WM_COPYDATA.
bool marshal(SentMessage& s, bool cross_thread) {
    if (s.message == WM_COPYDATA) {
        const auto* in = reinterpret_cast<const COPYDATASTRUCT*>(s.lparam);
        if (!in || (in->cbData && !in->lpData)) return false;
        const auto* bytes = static_cast<const std::byte*>(in->lpData);
        s.data.assign(bytes, bytes + in->cbData);
        s.copy = COPYDATASTRUCT{in->dwData, in->cbData, in->cbData ? s.data.data() : nullptr};
        s.lparam = reinterpret_cast<LPARAM>(&s.copy);
        return true;
    }
    if (!cross_thread || !s.lparam) return true;
    if (s.message == WM_SETTEXT) {
        s.text = reinterpret_cast<const char16_t*>(s.lparam);
        s.lparam = reinterpret_cast<LPARAM>(s.text.c_str());
    } else if (s.message == WM_GETTEXT && s.wparam) {
        s.text.assign(s.wparam, u'\0');
        s.lparam = reinterpret_cast<LPARAM>(s.text.data());
    }
    return true;
}

void unmarshal(const SentMessage& s, WPARAM wparam, LPARAM lparam) {
    if (s.message == WM_GETTEXT && wparam && lparam) {
        std::size_t n = std::min<std::size_t>(s.text.size(), wparam);
        std::memcpy(reinterpret_cast<char16_t*>(lparam), s.text.data(), n * sizeof(char16_t));
        reinterpret_cast<char16_t*>(lparam)[wparam - 1] = u'\0';
    }
}

// Waits for s's reply, handling messages sent to the calling thread meanwhile.
bool wait_reply(Ctx& c, Lock& lk, const std::shared_ptr<SentMessage>& s, std::uint64_t deadline) {
    if (!c.thread) {
        // A host thread: nothing can be sent to it, it only waits (real time), and the
        // receiver must be able to run meanwhile.
        TurnPause pause(c.core, lk);
        auto done = [&] { return s->done; };
        if (deadline == kNoDeadline) {
            c.area.host_cv.wait(lk, done);
        } else {
            std::uint64_t now = c.core.now_locked();
            auto ms = std::chrono::milliseconds(deadline > now ? deadline - now : 0);
            if (!c.area.host_cv.wait_for(lk, ms, done)) s->abandoned = true;
        }
        return s->done;
    }
    // If the sender unwinds (its process ends) the receiver drops the message.
    struct Abandon {
        const std::shared_ptr<SentMessage>& s;
        ~Abandon() {
            if (!s->done) s->abandoned = true;
        }
    } abandon{s};
    ThreadQueue& mine = c.area.queue(*c.thread);
    WaitList* const on[] = {&mine, s.get()};
    for (;;) {
        if (s->done) return true;
        if (handle_one_sent(c, lk)) continue;
        bool woke = c.core.block(
            lk, *c.thread, [&] { return s->done || !mine.sent.empty(); }, deadline, on);
        if (!woke && !s->done && mine.sent.empty()) return false;
    }
}

// Puts `s` on the receiving thread's queue and wakes its waits on the queue. The
// queue's bit is written only when it is not set yet, so that a busy receiver's line
// is not taken from its processor for nothing.
void queue_sent(Ctx& c, ThreadQueue& q, std::shared_ptr<SentMessage> s) {
    q.sent.push_back(std::move(s));
    if (!(q.new_bits & QS_SENDMESSAGE)) q.new_bits |= QS_SENDMESSAGE;
    c.area.wake_waiters(q);
}

}  // namespace

bool handle_one_sent(Ctx& c, Lock& lk) {
    ThreadQueue& q = c.area.queue(*c.thread);
    while (!q.sent.empty() && q.sent.front()->abandoned) q.sent.pop_front();
    if (q.sent.empty()) return false;
    std::shared_ptr<SentMessage> s = q.sent.front();
    q.sent.pop_front();
    s->started = true;
    ++q.handling;
    struct Reply {
        Ctx& c;
        Lock& lk;
        ThreadQueue& q;
        SentMessage& s;
        ~Reply() {
            if (!lk.owns_lock()) lk.lock();
            --q.handling;
            s.done = true;
            c.area.wake_waiters(s);
        }
    } reply{c, lk, q, *s};
    s->result = invoke(c, lk, s->hwnd, s->message, s->wparam, s->lparam);
    return true;
}

void drop_sent(WindowArea& a, ThreadQueue& q) {
    for (auto& s : q.sent) {
        s->result = 0;
        s->done = true;
    }
    q.sent.clear();
    a.wake();
}

bool send_locked(Ctx& c, Lock& lk, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, std::uint64_t deadline,
                 LRESULT* result) {
    Window* w = c.area.find_or_fail(hwnd);
    if (!w) return false;
    const bool cross = w->thread != c.thread;
    if (!cross && message != WM_COPYDATA) {
        LRESULT r = invoke(c, lk, hwnd, message, wparam, lparam);
        if (result) *result = r;
        return true;
    }
    auto s = make_sent(hwnd, message, wparam, lparam);
    if (!marshal(*s, cross)) {
        fail(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!cross) {
        LRESULT r = invoke(c, lk, hwnd, message, wparam, s->lparam);
        if (result) *result = r;
        return true;
    }
    ThreadQueue& q = c.area.queue_of(*w);
    if (q.dead) {
        fail(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    queue_sent(c, q, s);
    if (!wait_reply(c, lk, s, deadline)) {
        s->abandoned = true;
        fail(ERROR_TIMEOUT);
        return false;
    }
    unmarshal(*s, wparam, lparam);
    if (result) *result = s->result;
    return true;
}

void deliver(Ctx& c, Lock& lk, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* w = c.area.find(hwnd);
    if (!w) return;
    if (w->thread == c.thread) {
        invoke(c, lk, hwnd, message, wparam, lparam);
        return;
    }
    ThreadQueue& q = c.area.queue_of(*w);
    if (q.dead) return;
    auto s = make_sent(hwnd, message, wparam, lparam);
    s->notify = true;
    if (!marshal(*s, true)) return;
    queue_sent(c, q, std::move(s));
}

}  // namespace ce
