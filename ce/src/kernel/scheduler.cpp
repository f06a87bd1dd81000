// The one blocking primitive of the device and the clock that drives it. Every wait
// (objects, messages, sleeps) comes here, so the device always knows how many
// emulated threads can run; with none, it is idle, and a virtual clock may jump to
// the next thing that is due.
#include <algorithm>
#include <exception>

#include "kernel/objects.h"

namespace ce {

std::uint64_t DeviceCore::now_locked() const {
    if (config.virtual_clock) return virtual_now;
    return std::uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - boot_time).count());
}

bool DeviceCore::ending(const Thread& t) const { return t.process->ending && t.cleanup_depth == 0; }

void DeviceCore::throw_if_ending(const Thread& t) const {
    // A thread already unwinding (destructors of its stack calling in) is not thrown at
    // again: a second exception in flight would end the whole host.
    if (ending(t) && std::uncaught_exceptions() == 0) throw ProcessExit{};
}

void DeviceCore::on_block_count_changed() {
    if (running != 0) return;
    if (config.virtual_clock && config.auto_advance) {
        // Nothing can run: time jumps to what is due next, until something runs.
        while (running == 0) {
            std::uint64_t next = next_due();
            if (next == kNoDeadline) break;
            advance_to(std::max(next, virtual_now));
        }
    }
    if (running == 0) idle_cv.notify_all();
}

namespace {

// How long a wait on the real clock keeps its processor before it sleeps. Most waits
// of a round trip end within microseconds; sleeping and being woken costs more: tens of
// microseconds when the wake-up lands on an idle core, twice that on a virtual machine
// whose idle processors halt, so a wait that ends within a few such wake-ups is cheaper
// awake.
constexpr auto kSpin = std::chrono::microseconds(200);
// A thread whose spins keep missing (an overloaded host, a long wait) sleeps at once and
// tries a spin again only now and then: on a busy processor every yield can give a
// whole time slice away, while a thread woken from sleep is let in ahead of the work
// that holds the processor.
constexpr int kMissesBeforeSleeping = 3;
constexpr int kRetryEvery = 32;
// Looks at the device lock without a system call before a woken wait yields for it.
constexpr int kLockLooks = 32;

bool spinning_pays(int missed_spins) { return missed_spins < kMissesBeforeSleeping; }

enum class Spun { in_time, late, missed };

// Keeps the processor, yielding so a thread that must run first gets it, until `done()`
// or kSpin has passed. `late`: done, but only past the spin's time (other work held the
// processor between the looks, so spinning did not pay).
template <class Done>
Spun spin(Done done) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return Spun::missed;
        std::this_thread::yield();
    }
    return std::chrono::steady_clock::now() >= until ? Spun::late : Spun::in_time;
}

}  // namespace

bool spin_until_set(const std::atomic<bool>& flag, int& missed_spins) {
    if (!spinning_pays(missed_spins) && missed_spins % kRetryEvery != 0) {
        ++missed_spins;
        return false;
    }
    const Spun spun = spin([&flag] { return flag.load(std::memory_order_acquire); });
    missed_spins = spun == Spun::in_time ? 0 : missed_spins + 1;
    return spun != Spun::missed;
}

void DeviceCore::release(Thread& t, bool ready) {
    t.blocked = false;
    t.released.store(true, std::memory_order_release);
    t.woken_ready = ready;
    ++running;
    if (config.virtual_clock) {
        t.cv.notify_one();
    } else {
        { std::lock_guard parked(t.park_mu); }  // a thread about to park sees `released`
        t.park_cv.notify_one();
    }
    make_runnable(t);
}

bool DeviceCore::block(std::unique_lock<std::mutex>& lk, Thread& t, ReadyCheck ready, std::uint64_t deadline,
                       std::span<WaitList* const> on) {
    hold_while_suspended(lk, t);
    bool satisfied = wait_until_ready(lk, t, ready, deadline, on);
    hold_while_suspended(lk, t);
    return satisfied;
}

void DeviceCore::hold_while_suspended(std::unique_lock<std::mutex>& lk, Thread& t) {
    const auto& self = static_cast<const ThreadObject&>(*t.object);
    if (self.suspend_count != 0 && t.cleanup_depth == 0)
        wait_until_ready(
            lk, t, [&self] { return self.suspend_count == 0; }, kNoDeadline);
}

namespace {

// Lists `t` among the waiters of what it waits for (of anything when its wait names
// nothing), keeping each list in creation order: tids grow with it.
void add_waiter(WaitList& list, Thread& t) {
    auto at = std::lower_bound(list.waiters.begin(), list.waiters.end(), &t,
                               [](const Thread* a, const Thread* b) { return a->tid < b->tid; });
    if (at == list.waiters.end() || *at != &t) list.waiters.insert(at, &t);
}

}  // namespace

void DeviceCore::park(Thread& t, std::uint64_t deadline) {
    std::unique_lock parked(t.park_mu);
    auto released = [&t] { return t.released.load(std::memory_order_acquire); };
    if (deadline == kNoDeadline)
        t.park_cv.wait(parked, released);
    else
        t.park_cv.wait_until(parked, boot_time + std::chrono::milliseconds(deadline), released);
}

void DeviceCore::lock_soon(std::unique_lock<std::mutex>& lk, const Thread& t) {
    // The thread that released this one may hold the lock a while yet (its wake-up call
    // can take tens of microseconds on a virtual machine): sleeping on the lock now
    // would cost a second wake-up, unless spinning does not pay on this host.
    if (!spinning_pays(t.missed_spins)) {
        lk.lock();
        return;
    }
    // Most often the holder is the thread that released this one, finishing its own wait
    // on another processor within a few hundred cycles, less than one yield costs: look
    // again without a system call first (not when every thread shares one processor,
    // where the holder cannot run meanwhile).
    if (!config.one_core)
        for (int i = 0; i < kLockLooks; ++i) {
            if (lk.try_lock()) return;
            relax_processor();
        }
    if (spin([&lk] { return lk.try_lock(); }) == Spun::missed) lk.lock();
}

bool DeviceCore::wait_until_ready(std::unique_lock<std::mutex>& lk, Thread& t, ReadyCheck ready, std::uint64_t deadline,
                                  std::span<WaitList* const> on) {
    throw_if_ending(t);
    if (ready()) return true;
    if (ending(t)) return false;  // unwinding: what is not there at once never comes
    if (deadline != kNoDeadline && deadline <= now_locked()) return false;
    t.blocked = true;
    t.released.store(false, std::memory_order_relaxed);
    t.woken_ready = false;
    t.ready = ready;
    t.deadline = deadline;
    t.waits_on.assign(on.begin(), on.end());
    if (on.empty()) t.waits_on.push_back(&waiting_on_anything);
    for (WaitList* list : t.waits_on) add_waiter(*list, t);
    --running;
    give_up_turn(t);
    on_block_count_changed();
    if (config.virtual_clock) {
        while (t.blocked) t.cv.wait(lk);
    } else {
        lk.unlock();
        if (!spin_until_set(t.released, t.missed_spins)) park(t, deadline);
        lock_soon(lk, t);
        while (t.blocked) {
            if (deadline != kNoDeadline && now_locked() >= deadline) {
                t.blocked = false;
                ++running;
                break;
            }
            lk.unlock();
            park(t, deadline);
            lock_soon(lk, t);
        }
    }
    for (WaitList* list : t.waits_on) std::erase(list->waiters, &t);
    t.waits_on.clear();
    t.ready = {};
    t.deadline = kNoDeadline;
    wait_for_turn(lk, t);
    throw_if_ending(t);
    return t.woken_ready;
}

void DeviceCore::make_runnable(Thread& t) {
    if (!one_at_a_time()) return;
    ready_to_run.push_back(&t);
    if (!runner) {
        runner = ready_to_run.front();
        ready_to_run.pop_front();
        runner->cv.notify_one();
    }
}

void DeviceCore::give_up_turn(Thread& t) {
    if (runner != &t) return;
    runner = nullptr;
    if (!ready_to_run.empty()) {
        runner = ready_to_run.front();
        ready_to_run.pop_front();
        runner->cv.notify_one();
    } else {
        idle_cv.notify_all();  // a host thread may be waiting to take the turn
    }
}

void DeviceCore::wait_for_turn(std::unique_lock<std::mutex>& lk, Thread& t) {
    if (one_at_a_time()) t.cv.wait(lk, [&] { return runner == &t; });
}

namespace {

void recheck(DeviceCore& c, Thread& t) {
    if (!t.blocked) return;
    bool kill = c.ending(t);
    if (kill || t.ready()) c.release(t, !kill);
}

}  // namespace

void DeviceCore::changed() {
    for (Thread* t : threads) recheck(*this, *t);
}

void DeviceCore::changed(WaitList& what, bool ends_its_waits) {
    // Both lists are in creation order; merged, they keep it. Releasing a thread leaves
    // it listed until it runs (it unlists itself), so the lists hold still meanwhile.
    const auto& a = what.waiters;
    const auto& b = waiting_on_anything.waiters;
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        const bool from_a = j == b.size() || (i < a.size() && a[i]->tid < b[j]->tid);
        Thread& t = *(from_a ? a[i++] : b[j++]);
        // Its condition is known to hold: asking it would only read the waiter's frame,
        // which its own processor last wrote.
        if (from_a && ends_its_waits) {
            if (t.blocked) release(t, !ending(t));
        } else {
            recheck(*this, t);
        }
    }
}

std::uint64_t DeviceCore::next_due() const {
    std::uint64_t next = kNoDeadline;
    for (const Thread* t : threads)
        if (t->blocked) next = std::min(next, t->deadline);
    for (const auto& e : scheduled) next = std::min(next, e.at);
    return next;
}

void DeviceCore::advance_to(std::uint64_t target) {
    for (;;) {
        std::uint64_t next = next_due();
        if (next > target) break;
        virtual_now = std::max(virtual_now, next);
        // Scheduled events first, in time then submission order.
        std::sort(scheduled.begin(), scheduled.end(),
                  [](const auto& a, const auto& b) { return a.at != b.at ? a.at < b.at : a.seq < b.seq; });
        while (!scheduled.empty() && scheduled.front().at <= virtual_now) {
            auto fn = std::move(scheduled.front().fn);
            scheduled.erase(scheduled.begin());
            fn();
        }
        for (Thread* t : threads) {
            if (t->blocked && t->deadline <= virtual_now) release(*t, false);
        }
        changed();
    }
    virtual_now = std::max(virtual_now, target);
}

DWORD get_tick_count() {
    Device* d = Device::current();
    if (!d) return 0;
    DeviceCore& c = d->core();
    std::lock_guard lk(c.mu);
    return DWORD(c.config.tick_start + c.now_locked());
}

void sleep(DWORD ms) {
    DeviceCore& c = this_core();
    Thread& t = this_thread();
    std::unique_lock lk(c.mu);
    std::uint64_t deadline = ms == INFINITE ? kNoDeadline : c.now_locked() + ms;
    if (ms == 0) {
        c.throw_if_ending(t);
        c.hold_while_suspended(lk, t);
        return;
    }
    c.block(
        lk, t, [] { return false; }, deadline);
}

}  // namespace ce
