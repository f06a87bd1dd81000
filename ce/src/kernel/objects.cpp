// The handle table, named objects, events, mutexes, critical sections and waits.
#include <algorithm>

#include "ce/text.h"
#include "kernel/objects.h"

namespace ce {

// Stores the object with the pid that owns the handle; the table's shared_ptr keeps the object
// alive until close_handle removes the entry or end_process erases every handle of that pid.
// Callers in this file hold c.mu.
HANDLE DeviceCore::add_handle(std::shared_ptr<KernelObject> object, DWORD owner_pid) {
    HANDLE h = new_handle_value();
    handles[h] = {std::move(object), owner_pid};
    return h;
}

// Returns a shared_ptr rather than a reference, so a caller keeps the object alive even if another
// thread closes the handle afterwards; an unknown or closed handle gives nullptr.
std::shared_ptr<KernelObject> DeviceCore::object_of(HANDLE h) {
    auto it = handles.find(h);
    return it == handles.end() ? nullptr : it->second.object;
}

// Names match case-insensitively because the key is lowercased. The table holds weak references,
// so once the last handle to a named object closes, the entry expires; this lookup then erases it
// and returns nullptr.
std::shared_ptr<KernelObject> find_named(DeviceCore& c, std::u16string_view name) {
    auto it = c.named.find(to_lower(name));
    if (it == c.named.end()) return nullptr;
    auto o = it->second.lock();
    if (!o) c.named.erase(it);
    return o;
}

// The object keeps the name as given, while the table key is lowercased; an entry already under
// that key is replaced.
void add_named(DeviceCore& c, std::u16string_view name, const std::shared_ptr<KernelObject>& o) {
    o->name = std::u16string(name);
    c.named[to_lower(name)] = o;
}

BOOL close_handle(HANDLE handle) {
    Device* d = Device::current();  // host threads inside a HostScope close files too
    // Fails with FALSE and sets no last error when the calling thread has no device.
    if (!d) return FALSE;
    DeviceCore& c = d->core();
    std::shared_ptr<KernelObject> dropped;  // destroyed after the lock is released
    std::lock_guard lk(c.mu);
    auto it = c.handles.find(handle);
    if (it == c.handles.end()) {
        set_last_error(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Moving the object into `dropped`, which is declared before the lock guard, means the object
    // is destroyed only after `lk` has unlocked.
    dropped = std::move(it->second.object);
    c.handles.erase(it);
    return TRUE;
}

namespace {

// Owner pid for a new handle: the calling emulated thread's process, or 0 on a host thread.
DWORD pid_or_host() {
    Thread* t = this_thread_or_null();
    return t ? t->process->pid : 0;
}

// Create-or-open of a named object of type T; `make` builds a new one.
template <class T, class Make>
HANDLE create_named(const char16_t* name, Make make) {
    // The lookup and the insert happen under one lock, so two creators of the same name share one
    // object. When the name exists, `make` is not called, so creation arguments such as
    // initial_owner or initial_state have no effect. A null or empty name always makes a new,
    // unnamed object.
    DeviceCore& c = this_core();
    std::lock_guard lk(c.mu);
    std::u16string_view n = name ? std::u16string_view(name) : std::u16string_view();
    if (!n.empty()) {
        if (auto existing = find_named(c, n)) {
            if (!std::dynamic_pointer_cast<T>(existing)) {
                set_last_error(ERROR_INVALID_HANDLE);
                return 0;
            }
            set_last_error(ERROR_ALREADY_EXISTS);
            return c.add_handle(existing, pid_or_host());
        }
    }
    std::shared_ptr<T> o = make();
    if (!n.empty()) add_named(c, n, o);
    set_last_error(ERROR_SUCCESS);
    return c.add_handle(o, pid_or_host());
}

}  // namespace

HANDLE create_event(BOOL manual_reset, BOOL initial_state, const char16_t* name) {
    return create_named<EventObject>(
        name, [&] { return std::make_shared<EventObject>(manual_reset != 0, initial_state != 0); });
}

namespace {
// `op` is 0 for reset, 1 for set and 2 for pulse. Both set and pulse make the state true, and
// c.changed(*e) runs while it is true; only a pulse clears it afterwards.
BOOL event_op(HANDLE h, int op) {
    DeviceCore& c = this_core();
    std::lock_guard lk(c.mu);
    auto e = c.object_as<EventObject>(h);
    if (!e) {
        set_last_error(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    e->state = op != 0;
    c.changed(*e);
    if (op == 2) e->state = false;  // pulse: release who waits now, then reset
    return TRUE;
}
}  // namespace

BOOL set_event(HANDLE event) { return event_op(event, 1); }
BOOL reset_event(HANDLE event) { return event_op(event, 0); }
BOOL pulse_event(HANDLE event) { return event_op(event, 2); }

HANDLE create_mutex(BOOL initial_owner, const char16_t* name) {
    Thread& t = this_thread();
    return create_named<MutexObject>(name, [&] {
        auto m = std::make_shared<MutexObject>();
        // Initial ownership goes through acquire, so a creating thread starts with count 1 and
        // must call release_mutex once to free the mutex.
        if (initial_owner) m->acquire(t);
        return m;
    });
}

// Access and inherit arguments are ignored. A null or empty name gives ERROR_INVALID_PARAMETER, an
// unknown name gives ERROR_FILE_NOT_FOUND, and a name held by a non-mutex gives
// ERROR_INVALID_HANDLE.
HANDLE open_mutex(DWORD, BOOL, const char16_t* name) {
    DeviceCore& c = this_core();
    std::lock_guard lk(c.mu);
    const std::shared_ptr<KernelObject> existing = name && *name ? find_named(c, name) : nullptr;
    if (!existing) {
        set_last_error(name && *name ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!std::dynamic_pointer_cast<MutexObject>(existing)) {
        set_last_error(ERROR_INVALID_HANDLE);
        return 0;
    }
    set_last_error(ERROR_SUCCESS);
    return c.add_handle(existing, pid_or_host());
}

BOOL release_mutex(HANDLE mutex) {
    DeviceCore& c = this_core();
    std::lock_guard lk(c.mu);
    auto m = c.object_as<MutexObject>(mutex);
    // A handle that is not a mutex gives ERROR_INVALID_HANDLE. A mutex that is free or held by
    // another thread gives ERROR_ACCESS_DENIED.
    if (!m || m->owner != &this_thread()) {
        set_last_error(m ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Ownership is recursive. For example, after two waits by its owner the count is 2: the first
    // release leaves it at 1 and still owned, and the second frees it and wakes waiters.
    if (--m->count == 0) {
        m->owner = nullptr;
        c.changed(*m);
    }
    return TRUE;
}

// Both tables are scanned, so a mutex reachable from both is visited twice; the second visit is
// harmless because the owner is already cleared. The next thread to acquire the mutex gets true
// from acquire, which the wait reports as WAIT_ABANDONED.
void abandon_mutexes(DeviceCore& c, Thread& t) {
    auto abandon = [&](const std::shared_ptr<KernelObject>& o) {
        auto* m = dynamic_cast<MutexObject*>(o.get());
        if (m && m->owner == &t) {
            m->owner = nullptr;
            m->count = 0;
            m->abandoned = true;
        }
    };
    for (auto& [h, e] : c.handles) abandon(e.object);
    for (auto& [n, w] : c.named)
        if (auto o = w.lock()) abandon(o);
}

DWORD wait_for_multiple_objects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD timeout_ms) {
    DeviceCore& c = this_core();
    Thread& t = this_thread();
    std::unique_lock lk(c.mu);
    std::vector<std::shared_ptr<KernelObject>> objects;
    // Every handle is checked before the count; any unknown or non-waitable handle fails the whole
    // wait. The shared_ptrs collected here keep the objects alive if their handles close during
    // the wait.
    for (DWORD i = 0; i < count; ++i) {
        auto o = c.object_of(handles[i]);
        if (!o || !o->waitable()) {
            set_last_error(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(o));
    }
    if (count == 0) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    DWORD result = WAIT_TIMEOUT;
    auto ready = [&] {
        // Wait-all acquires nothing until every object is signaled, so no object is taken
        // partially. It reports WAIT_ABANDONED without an index if any mutex was abandoned.
        if (wait_all) {
            for (auto& o : objects)
                if (!o->signaled(t)) return false;
            bool abandoned = false;
            for (auto& o : objects) abandoned |= o->acquire(t);
            result = abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
            return true;
        }
        // Wait-any takes the lowest signaled index. For example, with objects 0 and 2 signaled it
        // acquires only object 0 and returns WAIT_OBJECT_0 + 0; with only object 2, an abandoned
        // mutex, it returns WAIT_ABANDONED + 2.
        for (DWORD i = 0; i < objects.size(); ++i) {
            if (objects[i]->signaled(t)) {
                result = (objects[i]->acquire(t) ? WAIT_ABANDONED : WAIT_OBJECT_0) + i;
                return true;
            }
        }
        return false;
    };
    std::uint64_t deadline = timeout_ms == INFINITE ? kNoDeadline : c.now_locked() + timeout_ms;
    const std::vector<WaitList*> on = wait_lists_of(objects);
    // block returns false when the deadline passes before `ready` succeeds; `result` is only
    // meaningful when `ready` returned true.
    if (!c.block(lk, t, ready, deadline, on)) return WAIT_TIMEOUT;
    return result;
}

DWORD wait_for_single_object(HANDLE handle, DWORD timeout_ms) {
    return wait_for_multiple_objects(1, &handle, FALSE, timeout_ms);
}

// ---- critical sections: a re-entrant lock whose waits the device sees. The owner is
// taken with one exchange; only a thread that finds it held waits through the device,
// and the one leaving looks for such waiters only after it let go (both in one total
// order, so either the leaver sees the waiter or the waiter sees the section free).

namespace {

// A few looks before waiting through the device: sections are held briefly.
constexpr int kSectionLooks = 64;

}  // namespace

CriticalSection::CriticalSection() = default;
CriticalSection::~CriticalSection() = default;

void CriticalSection::enter() {
    Thread& t = this_thread();
    // The fast path takes a free section, or re-enters one the caller already holds, without
    // touching the device lock.
    if (take(&t)) return;
    DeviceCore& c = *t.core;
    // Spinning is skipped when the device runs on a virtual clock; the thread goes straight to
    // waiting through the device.
    if (!c.config.virtual_clock) {
        for (int i = 0; i < kSectionLooks; ++i) {
            if (!owner_.load(std::memory_order_relaxed) && take(&t)) return;
            relax_processor();
        }
    }
    // waiters_ is raised before the blocking check, so any leave that follows sees a waiter. The
    // Waiting guard lowers it again on every exit from block, including an exception.
    std::unique_lock lk(c.mu);
    ++waiters_;
    struct Waiting {
        std::atomic<int>& waiters;
        ~Waiting() { --waiters; }
    } waiting{waiters_};
    // Waits on no wait list; it is woken by the c.changed() that leave calls when waiters_ is
    // nonzero, and `take` is then retried.
    c.block(
        lk, t, [&] { return take(&t); }, kNoDeadline);
}

bool CriticalSection::try_enter() { return take(&this_thread()); }

// If the caller already owns the section, only the count rises. Otherwise the compare-exchange
// succeeds only from nullptr. count_ is touched only by the owner.
bool CriticalSection::take(void* thread) {
    void* expected = nullptr;
    if (owner_.load(std::memory_order_relaxed) != thread && !owner_.compare_exchange_strong(expected, thread))
        return false;
    ++count_;
    return true;
}

void CriticalSection::leave() {
    Thread& t = this_thread();
    // A leave by a thread that does not own the section does nothing. Each enter needs its own
    // leave before the owner is cleared.
    if (owner_.load(std::memory_order_relaxed) != &t || --count_ != 0) return;
    owner_.store(nullptr);
    if (waiters_.load() == 0) return;
    DeviceCore& c = *t.core;
    std::lock_guard lk(c.mu);
    c.changed();
}

}  // namespace ce
