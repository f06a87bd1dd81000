// The window area's shared helpers and its part in the device's lifecycle: a
// thread's windows die with it, and nothing waits on a queue that no longer runs.
#include "ui/window_area.h"

#include "system/system_area.h"
#include "ui/expose.h"

#include <cstdio>

#include "ce/text.h"

namespace ce {

// The device lock is held while the desktop handle is taken. On a new area this is the first
// new_hwnd call, so the desktop gets 0x1002.
WindowArea::WindowArea(Device& d) : device(d), core(d.core()) {
    std::lock_guard lk(core.mu);
    desktop = new_hwnd();
}

Window* WindowArea::find(HWND h) const {
    auto it = windows.find(h);
    return it == windows.end() ? nullptr : it->second.get();
}

// The last error is set here, but the nullptr is still returned and each caller must check it.
Window* WindowArea::find_or_fail(HWND h) const {
    Window* w = find(h);
    if (!w) fail(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

// A null start, or a parent missing from the table partway up, yields nullptr.
Window* WindowArea::top_level_of(Window* w) const {
    while (w && w->is_child()) w = find(w->parent);
    return w;
}

// Only strict descendants count: h equal to ancestor, a top-level h, or ancestor 0 all give false.
bool WindowArea::is_descendant(HWND ancestor, HWND h) const {
    const Window* w = find(h);
    while (w && w->is_child()) {
        if (w->parent == ancestor) return true;
        w = find(w->parent);
    }
    return false;
}

// Only each ancestor's rect origin is added. For example, a child at (5,5,15,15) in a top-level
// parent at (100,200,…) gives (105,205,115,215).
RECT WindowArea::screen_rect(const Window& w) const {
    RECT r = w.rect;
    for (const Window* p = w.is_child() ? find(w.parent) : nullptr; p; p = p->is_child() ? find(p->parent) : nullptr) {
        r.left += p->rect.left;
        r.right += p->rect.left;
        r.top += p->rect.top;
        r.bottom += p->rect.top;
    }
    return r;
}

RECT WindowArea::screen() const {
    // As the orientation turns it; the system area's constructor takes no lock.
    const ScreenInfo s = core.device.area<sys::SystemArea>().screen_locked();
    return RECT{0, 0, s.width, s.height};
}

// The lower-cased key makes lookups ignore case. A process's own class hides a system class of the
// same name, and a null p sees system classes only.
std::shared_ptr<WindowClass> WindowArea::find_class(Process* p, std::u16string_view name) const {
    std::u16string key = to_lower(name);
    if (p) {
        auto& own = process_state<ProcessClasses>(*p).classes;
        if (auto it = own.find(key); it != own.end()) return it->second;
    }
    auto it = system_classes.find(key);
    return it == system_classes.end() ? nullptr : it->second;
}

Thread* WindowArea::find_thread(DWORD tid) const {
    for (Thread* t : core.threads)
        if (t->tid == tid) return t;
    return nullptr;
}

// On an emulated thread the thread's own core is used. Otherwise the current device is used with a
// null thread, and nullopt is returned when there is none.
std::optional<Ctx> current_ctx() {
    if (Thread* t = this_thread_or_null()) {
        return Ctx{t->core->device.area<WindowArea>(), *t->core, t};
    }
    Device* d = Device::current();
    if (!d) return std::nullopt;
    return Ctx{d->area<WindowArea>(), d->core(), nullptr};
}

std::optional<Ctx> thread_ctx() {
    Thread* t = this_thread_or_null();
    if (!t) {
        fail(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    return Ctx{t->core->device.area<WindowArea>(), *t->core, t};
}

// Only the last error is set; callers still return their own failure value.
void fail(DWORD error) { set_last_error(error); }

std::string hex(std::uint64_t v) {
    char buf[24];
    // Twenty-four bytes hold "0x", sixteen hex digits and the terminator, so any 64-bit value
    // fits.
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
    return buf;
}

void WindowArea::on_thread_end(Thread& t) {
    Ctx c{*this, core, &t};
    Lock lk(core.mu);
    ThreadQueue& q = queue(t);
    // The queue is marked dead before any window is destroyed, so nothing new is queued to this
    // thread while its windows go.
    q.dead = true;
    // Pending sends are answered with 0, so their senders stop waiting on a queue that will never
    // run again.
    drop_sent(*this, q);
    // Its top-level windows, then its children of other threads' windows.
    std::vector<HWND> mine;
    // Every entry in top is assumed to be in the window table.
    for (HWND h : top)
        if (find(h)->thread == &t) mine.push_back(h);
    // These children would otherwise outlive the thread, because their parents stay.
    for (auto& [h, w] : windows)
        if (w->thread == &t && w->is_child()) {
            Window* p = find(w->parent);
            if (p && p->thread != &t) mine.push_back(h);
        }
    // A dying process's procedures are not called any more.
    const bool messages = !t.process->ending;
    // Rectangles are gathered before any destroy, while the windows still exist to be measured.
    std::vector<RECT> gone;
    for (HWND h : mine)
        for (const RECT& r : shown_rects_locked(*this, h)) gone.push_back(r);
    for (HWND h : mine) {
        // A window may already be gone, destroyed as owned by or a child of an earlier one in the
        // list.
        if (!find(h)) continue;
        try {
            // Window procedures run with the lock released and may throw ProcessExit or
            // ThreadExit. The lock is then taken back and the window is destroyed again silently;
            // messages=false ignores the destroying flag, so this second call goes ahead.
            destroy_locked(c, lk, h, messages);
        } catch (const ProcessExit&) {
            if (!lk.owns_lock()) lk.lock();
            destroy_locked(c, lk, h, false);
        } catch (const ThreadExit&) {
            if (!lk.owns_lock()) lk.lock();
            destroy_locked(c, lk, h, false);
        }
    }
    // Sent messages are dropped again and the posted messages and timers cleared, after destroys
    // that ran procedures with the lock released.
    drop_sent(*this, q);
    q.posted.clear();
    q.timers.clear();
    // Every waiter is woken so that waits on this queue see it dead.
    wake();
    // What the thread's windows covered is drawn again by the windows left there.
    lk.unlock();
    expose_all(device, gone);
}

// All of the process's top-level windows, whatever their thread, are destroyed silently under a
// context with no thread.
void WindowArea::on_process_end(Process& p) {
    Ctx c{*this, core, nullptr};
    Lock lk(core.mu);
    std::vector<HWND> left;
    for (HWND h : top)
        if (find(h)->pid == p.pid) left.push_back(h);
    std::vector<RECT> gone;
    for (HWND h : left)
        for (const RECT& r : shown_rects_locked(*this, h)) gone.push_back(r);
    for (HWND h : left)
        if (find(h)) destroy_locked(c, lk, h, false);
    wake();
    lk.unlock();
    expose_all(device, gone);
}

}  // namespace ce
