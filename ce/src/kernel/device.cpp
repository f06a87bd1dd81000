// Device lifecycle, areas, clock services for the host, and the trace. The device is
// assembled from its areas above them all (device/assembly.cpp).
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>

#include "ce/text.h"
#include "kernel/core.h"

namespace ce {

// Stamps boot_time when the core is built; the scheduler below treats each event's `at` as
// milliseconds after it (it sleeps until boot_time plus `at`). trace_sink starts as a copy of the
// configured sink, and set_trace_sink can replace it later.
DeviceCore::DeviceCore(Device& d, DeviceConfig c)
    : device(d), config(std::move(c)), boot_time(std::chrono::steady_clock::now()), trace_sink(config.trace_sink) {}

// Pins the calling host thread to the lowest-numbered CPU in its allowed set, but only when the
// config asks for one core on the real clock. If the affinity cannot be read, the thread stays
// unpinned. The result of setting the affinity is ignored.
void DeviceCore::place_host_thread() const {
    if (!config.one_core || config.virtual_clock) return;
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        ::pthread_setaffinity_np(::pthread_self(), sizeof one, &one);
        return;
    }
}

// The is_directory check turns a root that exists but is not a folder into not_a_directory. Boot
// then stops with a BootError naming the path, instead of going on with an unusable root.
void DeviceCore::make_root() const {
    std::error_code ec;
    std::filesystem::create_directories(config.root, ec);
    if (!ec && !std::filesystem::is_directory(config.root, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) throw BootError("device root " + config.root.string() + " cannot be made: " + ec.message());
}

// Only the real clock gets this thread; on the virtual clock no events run here. The thread holds
// mu except while it waits. Each event's fn runs with mu held, so fn cannot lock mu again.
void DeviceCore::start_scheduler() {
    if (config.virtual_clock) return;
    scheduler = std::thread([c = this] {
        c->place_host_thread();
        std::unique_lock lk(c->mu);
        while (!c->shutting_down) {
            if (c->scheduled.empty()) {
                c->scheduler_cv.wait(lk);
                continue;
            }
            // The earliest `at` wins, and seq breaks ties in scheduling order. Example: events
            // (500, seq 3) and (500, seq 1) run seq 1 first.
            auto it = std::min_element(c->scheduled.begin(), c->scheduled.end(), [](const auto& a, const auto& b) {
                return a.at != b.at ? a.at < b.at : a.seq < b.seq;
            });
            // wait_until also returns on a new schedule call or a spurious wakeup. The continue
            // re-picks the earliest event, since a newly added one may be due sooner.
            if (it->at > c->now_locked()) {
                c->scheduler_cv.wait_until(lk, c->boot_time + std::chrono::milliseconds(it->at));
                continue;
            }
            // fn is moved out and its entry erased before the call, so the iterator is never
            // touched after fn may have changed `scheduled`.
            auto fn = std::move(it->fn);
            c->scheduled.erase(it);
            fn();
            c->changed();
            c->idle_cv.notify_all();  // advance waits for what was due
        }
    });
}

Device::~Device() { shutdown(); }

const DeviceConfig& Device::config() const { return core_->config; }
PlatformProfile& Device::profile() { return core_->config.profile; }
DeviceCore& Device::core() { return *core_; }

// Reads without areas_mu: the acquire load pairs with area_slot's release store, so every counted
// slot is fully written. Areas past kIndexedAreas are never found here and give nullptr.
DeviceArea* Device::find_area(const char* key) const {
    const std::size_t n = core_->indexed_areas.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < n; ++i)
        if (core_->area_index[i].first == key) return core_->area_index[i].second;
    return nullptr;
}

// Looks under the lock, builds outside it, then looks again. If another thread added the same key
// meanwhile, that area is returned and `made` is destroyed on return.
DeviceArea& Device::area_slot(const char* key, const std::function<std::unique_ptr<DeviceArea>()>& make) {
    {
        std::lock_guard lk(core_->areas_mu);
        for (auto& [k, a] : core_->areas)
            if (k == key) return *a;
    }
    // Made outside the lock: an area's constructor may reach other areas.
    auto made = make();
    std::lock_guard lk(core_->areas_mu);
    for (auto& [k, a] : core_->areas)
        if (k == key) return *a;
    core_->areas.emplace_back(key, std::move(made));
    DeviceArea& area = *core_->areas.back().second;
    // A relaxed load is enough because every writer holds areas_mu. The release store publishes
    // the filled slot to find_area's lock-free readers.
    if (const std::size_t n = core_->indexed_areas.load(std::memory_order_relaxed); n < DeviceCore::kIndexedAreas) {
        core_->area_index[n] = {key, &area};
        core_->indexed_areas.store(n + 1, std::memory_order_release);
    }
    return area;
}

// Returns a snapshot of pointers so callers can call into areas without holding areas_mu;
// core.areas keeps owning them.
std::vector<DeviceArea*> device_areas(DeviceCore& c) {
    std::lock_guard lk(c.areas_mu);
    std::vector<DeviceArea*> out;
    for (auto& [k, a] : c.areas) out.push_back(a.get());
    return out;
}

// Marks every live process ending with exit code 0 and waits until no thread remains. It then sets
// shutting_down, wakes the scheduler and workers, joins them outside mu, and only then calls each
// area's on_shutdown.
void Device::shutdown() {
    DeviceCore& c = *core_;
    {
        std::unique_lock lk(c.mu);
        if (c.shutting_down) return;
        for (auto& [pid, p] : c.processes) {
            if (!p->ending) {
                p->ending = true;
                p->exit_code = 0;
            }
        }
        c.changed();
        // shutting_down is set only after this wait. A second call made meanwhile therefore waits
        // too, instead of returning while threads still run.
        c.idle_cv.wait(lk, [&] { return c.threads.empty(); });
        c.shutting_down = true;
        c.scheduler_cv.notify_all();
        for (auto& w : c.workers) w->cv.notify_one();
    }
    if (c.scheduler.joinable()) c.scheduler.join();
    for (auto& w : c.workers) w->host.join();
    for (auto* a : device_areas(c)) a->on_shutdown();
}

std::uint64_t Device::now_ms() {
    std::lock_guard lk(core_->mu);
    return core_->now_locked();
}

// On the virtual clock this is the configured start plus virtual time: a start of 1000000 with
// virtual_now 250 gives 1000250. On the real clock it is the host's system clock, which advance
// does not move.
std::int64_t Device::unix_time_ms() {
    DeviceCore& c = *core_;
    if (c.config.virtual_clock) {
        std::lock_guard lk(c.mu);
        return c.config.virtual_start_unix_ms + std::int64_t(c.virtual_now);
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// If the host holds the turn, it gives the turn up for this scope so emulated threads can run
// while the host waits. The destructor waits for a free turn and takes it back. lk must be locked
// at both ends.
TurnPause::TurnPause(DeviceCore& c, std::unique_lock<std::mutex>& lk)
    : c_(c), lk_(lk), held_(c.runner == &c.host_turn) {
    if (held_) c_.give_up_turn(c_.host_turn);
}

TurnPause::~TurnPause() {
    if (!held_) return;
    c_.idle_cv.wait(lk_, [&] { return c_.runner == nullptr; });
    c_.runner = &c_.host_turn;
}

// Called with mu held. It only collects each area's pending write; callers run the writes after
// releasing mu.
std::vector<std::function<void()>> DeviceCore::idle_writes() {
    std::vector<std::function<void()>> writes;
    for (DeviceArea* a : device_areas(*this))
        if (auto w = a->on_idle()) writes.push_back(std::move(w));
    return writes;
}

void Device::wait_idle() {
    std::vector<std::function<void()>> writes;
    {
        std::unique_lock lk(core_->mu);
        TurnPause pause(*core_, lk);
        core_->idle_cv.wait(lk, [&] { return core_->running == 0; });
        writes = core_->idle_writes();
    }
    for (auto& w : writes) w();
}

// Does nothing unless one_at_a_time. Otherwise it blocks until no runner holds the turn and makes
// the host the runner until release_turn.
void Device::take_turn() {
    DeviceCore& c = *core_;
    if (!c.one_at_a_time()) return;
    std::unique_lock lk(c.mu);
    c.idle_cv.wait(lk, [&] { return c.runner == nullptr; });
    c.runner = &c.host_turn;
}

void Device::release_turn() {
    std::lock_guard lk(core_->mu);
    core_->give_up_turn(core_->host_turn);
}

void Device::advance(std::uint64_t ms) {
    DeviceCore& c = *core_;
    // Clamps so that now + ms stays below kDeviceClockTop. With top 1000 and now 990, ms is at
    // most 9. A clock already at or past top-1 gives 0 without unsigned underflow.
    ms = std::min(ms, kDeviceClockTop - 1 - std::min(now_ms(), kDeviceClockTop - 1));
    if (!c.config.virtual_clock) {
        // In slices, so that what programs change meanwhile reaches the disk at the idle
        // points between.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(50)));
            std::vector<std::function<void()>> writes;
            {
                std::lock_guard lk(c.mu);
                if (c.running == 0) writes = c.idle_writes();
            }
            for (auto& w : writes) w();
        }
        {
            // What was due by now (a key's release) has happened when advance returns.
            std::unique_lock lk(c.mu);
            const std::uint64_t now = c.now_locked();
            // `now` is read after sleeping. The wait ends when the scheduler has run every event
            // due by then; the scheduler notifies idle_cv after each one.
            c.idle_cv.wait(lk, [&] {
                return std::none_of(c.scheduled.begin(), c.scheduled.end(),
                                    [&](const ScheduledEvent& e) { return e.at <= now; });
            });
        }
        wait_idle();
        return;
    }
    std::unique_lock lk(c.mu);
    TurnPause pause(c, lk);
    // Example: virtual_now 100 and ms 50 give target 150. An event at 120 moves the clock to 120.
    // If the next event is at 200, that is past 150, so the loop breaks and the clock is set to
    // 150.
    const std::uint64_t target = c.virtual_now + ms;
    for (;;) {
        c.idle_cv.wait(lk, [&] { return c.running == 0; });
        // Nothing runs until time moves on: write what changed with the lock released.
        auto writes = c.idle_writes();
        if (!writes.empty()) {
            lk.unlock();
            for (auto& w : writes) w();
            lk.lock();
            // Writing with mu released may let things change, so the loop waits for idle again and
            // rechecks instead of moving the clock.
            continue;
        }
        std::uint64_t next = c.next_due();
        if (next > target) break;
        // The max keeps an overdue event from moving the clock backwards.
        c.advance_to(std::max(next, c.virtual_now));
    }
    c.virtual_now = std::max(c.virtual_now, target);
}

// at_ms is absolute device milliseconds, not a delay. seq keeps equal times in call order. The
// notify makes the scheduler re-pick its earliest event.
void Device::schedule(std::uint64_t at_ms, std::function<void()> fn) {
    std::lock_guard lk(core_->mu);
    core_->scheduled.push_back({at_ms, core_->next_seq++, std::move(fn)});
    core_->scheduler_cv.notify_all();
}

// Line form is "<ms> <pid> <event>[ <details>]", for example "1500 7 start x". The sink is called
// with mu held.
void DeviceCore::trace_locked(DWORD pid, std::string_view event, std::string_view details) {
    std::string line = std::to_string(now_locked()) + " " + std::to_string(pid) + " ";
    line += event;
    if (!details.empty()) {
        line += ' ';
        line += details;
    }
    if (config.keep_trace) trace_lines.push_back(line);
    if (trace_sink) trace_sink(line);
}

void Device::trace(DWORD pid, std::string_view event, std::string_view details) {
    std::lock_guard lk(core_->mu);
    core_->trace_locked(pid, event, details);
}

std::vector<std::string> Device::trace_lines() {
    std::lock_guard lk(core_->mu);
    return core_->trace_lines;
}

// Traces under pid 0, then calls the configured report callback after trace has released mu.
void Device::report(std::string_view event, const std::string& message, bool failure) {
    trace(0, event, message);
    if (core_->config.report) core_->config.report(message, failure);
}

void Device::set_trace_sink(std::function<void(const std::string&)> sink) {
    std::lock_guard lk(core_->mu);
    core_->trace_sink = std::move(sink);
}

}  // namespace ce
