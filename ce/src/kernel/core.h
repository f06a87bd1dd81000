// Internal heart of the emulated device, shared by every area of ce: the device
// lock, emulated processes and threads, the handle table, kernel objects and the
// one blocking primitive through which every wait of the device goes (so the device
// knows when it is idle and, on the virtual clock, when time may jump).
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "ce/device.h"
#include "ce/kernel.h"
#include "ce/process_local.h"

namespace ce {

inline constexpr std::uint64_t kNoDeadline = UINT64_MAX;
inline constexpr HANDLE kCurrentProcessPseudoHandle = 0x42;

// Thrown to unwind an emulated thread whose process is ending. Suite code never
// catches it (it does not derive from std::exception).
struct ProcessExit {};
struct ThreadExit {
    DWORD code;
};

class Thread;

// Something a blocked thread may wait for (a kernel object, a message queue, a sent
// message's reply): the threads blocked on it, so that a change of it re-checks only
// them (DeviceCore::changed). Under the device lock.
struct WaitList {
    std::vector<Thread*> waiters;  // in the order of DeviceCore::threads
};

// Base of every object a HANDLE can name. Methods run with the device lock held.
class KernelObject : public WaitList {
public:
    virtual ~KernelObject() = default;
    virtual bool waitable() const { return false; }
    virtual bool signaled(const Thread&) const { return false; }
    // Takes the object after a satisfied wait; returns true when the wait should
    // report it as abandoned (a mutex whose owner ended).
    virtual bool acquire(Thread&) { return false; }
    // Whole contents, for read-only file mappings (shared while the file is unchanged).
    // nullptr when not a readable file.
    virtual std::shared_ptr<const std::vector<std::byte>> contents() { return nullptr; }
    std::u16string name;  // named objects only
};

// What a wait on these objects waits on (DeviceCore::block's `on`).
inline std::vector<WaitList*> wait_lists_of(const std::vector<std::shared_ptr<KernelObject>>& objects) {
    std::vector<WaitList*> lists;
    for (const auto& o : objects) lists.push_back(o.get());
    return lists;
}

struct LoadedModule {
    HMODULE handle = 0;
    std::u16string path;
    const DllImage* image = nullptr;  // nullptr for the program itself
    int refs = 0;
};

// A host thread that runs emulated threads one after another. Between them it is
// parked, so starting an emulated thread rarely starts a host thread, and host threads
// are joined only when the device shuts down, never on the way of a start.
struct HostWorker {
    std::condition_variable cv;
    std::function<void()> job;        // the next emulated thread; set under the device lock
    std::atomic<bool> handed{false};  // set with job, read by the parked thread while it spins
    int missed_spins = 0;             // real clock: parks in a row that spinning did not end (own use)
    std::thread host;
};

// Real clock: keeps the processor, yielding, until `flag` is set or a short while has
// passed; true when it was set. A waiter whose spins keep missing (`missed_spins`, its
// own count) sleeps at once and tries a spin again only now and then.
bool spin_until_set(const std::atomic<bool>& flag, int& missed_spins);

// Between two looks of a busy wait: lets the processor ease off for a moment.
inline void relax_processor() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

class ReadyCheck;
template <class F>
concept ReadyCondition = !std::is_same_v<std::remove_cvref_t<F>, ReadyCheck> && std::is_invocable_r_v<bool, F&>;

// The condition a blocked thread waits for, called under the device lock by whichever
// thread changes what it waits on. It refers to a callable in the waiter's own frame,
// which lives as long as the wait: no copy, no allocation.
class ReadyCheck {
public:
    ReadyCheck() = default;
    template <ReadyCondition F>
    ReadyCheck(F&& f)  // NOLINT: made from every wait's lambda
        : callable_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* callable) { return bool((*static_cast<std::remove_reference_t<F>*>(callable))()); }) {}
    bool operator()() const { return call_(callable_); }

private:
    void* callable_ = nullptr;
    bool (*call_)(void*) = nullptr;
};

class Thread {
public:
    DWORD tid = 0;
    Process* process = nullptr;
    DeviceCore* core = nullptr;
    std::shared_ptr<KernelObject> object;  // the thread's waitable object
    std::condition_variable cv;            // virtual clock: its waits and its turn

    // Wait state, under the device lock. The thread that releases a wait reads and
    // writes all of it, so it shares one cache line and nothing else does.
    alignas(64) bool blocked = false;
    std::atomic<bool> released{false};  // set with blocked = false, read by a spinning wait
    bool woken_ready = false;
    int missed_spins = 0;  // real clock: waits in a row that spinning did not end (own use)
    ReadyCheck ready;
    std::uint64_t deadline = kNoDeadline;
    std::vector<WaitList*> waits_on;  // what the wait is for; empty: any change may end it
    // Real clock: a wait that stops spinning sleeps on these rather than on the device
    // lock, so that the wake-up does not find the lock still held by the releaser.
    alignas(64) std::mutex park_mu;
    std::condition_variable park_cv;

    DWORD last_error = 0;
    HMODULE module = 0;            // the DLL whose code runs (ModuleScope); 0: the program
    int cleanup_depth = 0;         // > 0 while the ending process cleans up: waits do not throw
    HostWorker* worker = nullptr;  // the host thread running it
    // Process-local slots this thread has found, kept while its process's locals_epoch
    // is still locals_seen (own use, so a lookup of a made slot takes no lock).
    std::vector<std::pair<std::pair<const void*, HMODULE>, detail::LocalSlot*>> locals_found;
    std::uint64_t locals_seen = 0;

    // Per-thread state of areas (message queues, ...), keyed by the area's type.
    std::map<const void*, std::shared_ptr<void>> area_state;
};

class Process {
public:
    DWORD pid = 0;
    std::u16string image_path;
    std::u16string command_line;
    const ProgramImage* image = nullptr;
    HMODULE module = 0;
    DWORD primary_tid = 0;                 // the program's first thread: when it returns, the process ends
    std::vector<LoadedModule> modules;     // DLLs in load order
    std::vector<Thread*> threads;          // in creation order
    std::shared_ptr<KernelObject> object;  // the process's waitable object
    bool ending = false;
    DWORD exit_code = STILL_ACTIVE;
    DWORD start_tick = 0;  // get_tick_count at creation

    // The process-local table, guarded by a re-entrant lock whose waits go through
    // DeviceCore::block (see LocalsLock).
    Thread* locals_owner = nullptr;
    int locals_depth = 0;
    // Keyed by the local's address and its module (0 for a ProcessLocal).
    std::vector<std::pair<std::pair<const void*, HMODULE>, std::unique_ptr<detail::LocalSlot>>> locals;
    // Moves, under the table's lock, before any slot is dropped: what threads found
    // before then is forgotten.
    std::atomic<std::uint64_t> locals_epoch{0};
    std::map<const void*, std::shared_ptr<void>> area_state;
};

struct HandleEntry {
    std::shared_ptr<KernelObject> object;
    DWORD owner_pid = 0;
};

struct ScheduledEvent {
    std::uint64_t at;
    std::uint64_t seq;
    std::function<void()> fn;  // runs with the device lock held
};

class RegistryArea;

struct DeviceCore {
    Device& device;
    DeviceConfig config;
    // Clock.
    std::chrono::steady_clock::time_point boot_time;
    std::uint64_t virtual_now = 0;

    // The device lock, on cache lines of its own: it passes between processors with
    // every hand-over, and what is read beside it should not pass with it.
    alignas(64) std::mutex mu;
    std::condition_variable idle_cv;

    // Threads and processes.
    alignas(64) int running = 0;                          // emulated threads not blocked
    std::map<DWORD, std::shared_ptr<Process>> processes;  // running ones
    // Every process's exit code, by pid from kFirstPid, for the host (a running one's is
    // not read): small, as a device may start millions of processes over its life.
    std::vector<DWORD> exit_codes;
    std::vector<Thread*> threads;                      // in creation order
    WaitList waiting_on_anything;                      // blocked threads whose wait names nothing
    std::vector<std::unique_ptr<HostWorker>> workers;  // every host thread made
    std::vector<HostWorker*> parked;                   // those free for a new thread
    static constexpr DWORD kFirstPid = 100;
    DWORD next_pid = kFirstPid;
    DWORD next_tid = 1000;
    bool shutting_down = false;

    // Handles: never reused.
    std::uint32_t next_handle = 0x1000;
    std::unordered_map<HANDLE, HandleEntry> handles;
    std::map<std::u16string, std::weak_ptr<KernelObject>> named;  // by folded name

    // Modules installed by path key; processes and loaded modules point at the images,
    // which keep their place as more are installed.
    std::unordered_map<std::u16string, std::pair<std::u16string, ProgramImage>> programs;
    std::unordered_map<std::u16string, std::pair<std::u16string, DllImage>> dlls;

    std::vector<ScheduledEvent> scheduled;
    std::uint64_t next_seq = 0;
    std::thread scheduler;  // real clock only
    std::condition_variable scheduler_cv;

    // Virtual clock: one emulated thread runs at a time, the others wait for their turn
    // in the order they became runnable, so the same script gives the same trace.
    Thread* runner = nullptr;
    std::deque<Thread*> ready_to_run;
    Thread host_turn;  // stands for a host thread holding the turn (Device::take_turn)

    // Trace.
    std::vector<std::string> trace_lines;
    std::function<void(const std::string&)> trace_sink;

    RegistryArea* registry = nullptr;  // booted with the device, found without a lookup

    // Areas, in creation order.
    std::vector<std::pair<const char*, std::unique_ptr<DeviceArea>>> areas;  // keyed by type name pointer
    std::mutex areas_mu;
    // The first areas again, for lookups without the lock: an entry is written before
    // the count that publishes it, and never changes after.
    static constexpr std::size_t kIndexedAreas = 32;
    std::array<std::pair<const char*, DeviceArea*>, kIndexedAreas> area_index{};
    std::atomic<std::size_t> indexed_areas{0};

    DeviceCore(Device& d, DeviceConfig c);
    // Makes the host folder that holds the device; throws BootError when it cannot.
    void make_root() const;
    // Real clock: starts the thread that runs scheduled work when it is due.
    void start_scheduler();
    // Puts the calling host thread on the device's one processor when so configured.
    void place_host_thread() const;

    // ---- all below: device lock held unless said otherwise
    std::uint32_t new_handle_value() {
        std::uint32_t h = next_handle;
        next_handle += 4;
        return h;
    }
    HANDLE add_handle(std::shared_ptr<KernelObject> object, DWORD owner_pid);
    std::shared_ptr<KernelObject> object_of(HANDLE h);  // nullptr when unknown
    // A final T's objects are told by their exact type, which costs less than a cast.
    template <class T>
    std::shared_ptr<T> object_as(HANDLE h) {
        std::shared_ptr<KernelObject> o = object_of(h);
        if constexpr (std::is_final_v<T>) {
            const KernelObject* object = o.get();
            return object && typeid(*object) == typeid(T) ? std::static_pointer_cast<T>(std::move(o)) : nullptr;
        } else {
            return std::dynamic_pointer_cast<T>(std::move(o));
        }
    }

    std::uint64_t now_locked() const;
    void trace_locked(DWORD pid, std::string_view event, std::string_view details);

    // Blocks `t` until ready() holds (evaluated under the lock, may take the object
    // it waits for) or the device clock reaches `deadline`. True when ready, false on
    // timeout. Throws ProcessExit when t's process is ending (false at once when t is
    // already unwinding). `on` names everything
    // whose change may make ready() hold (then only changed() or changed(one of them)
    // re-checks it); empty, any change re-checks it.
    bool block(std::unique_lock<std::mutex>& lk, Thread& t, ReadyCheck ready, std::uint64_t deadline,
               std::span<WaitList* const> on = {});
    // Holds a suspended thread until it is resumed (or its process ends).
    void hold_while_suspended(std::unique_lock<std::mutex>& lk, Thread& t);
    // block without the suspension holds.
    bool wait_until_ready(std::unique_lock<std::mutex>& lk, Thread& t, ReadyCheck ready, std::uint64_t deadline,
                          std::span<WaitList* const> on = {});
    // Re-evaluates every blocked thread after a change of state, in the order of
    // `threads` (which threads a wake-up releases, and so the virtual clock's turns,
    // follow from it).
    void changed();
    // The same for a change of `what` alone: only the threads waiting on it and those
    // whose wait names nothing, in the same order. `ends_its_waits`: the change ends
    // every wait that names `what` (a message sent to a thread ends each of its waits
    // on its queue; a reply ends the sender's), so those are released unasked.
    void changed(WaitList& what, bool ends_its_waits = false);
    // Marks blocked `t` runnable and wakes it; `ready` is what its block returns.
    void release(Thread& t, bool ready);
    // Real clock, lock not held: sleeps until `t` is released or the deadline passes.
    void park(Thread& t, std::uint64_t deadline);
    // Real clock: takes the device lock for `t`, spinning a short while before sleeping
    // on it while spinning pays for `t`.
    void lock_soon(std::unique_lock<std::mutex>& lk, const Thread& t);
    // Virtual clock: moves time to `target`, stopping at each due deadline/event.
    void advance_to(std::uint64_t target);
    std::uint64_t next_due() const;  // earliest deadline or scheduled event
    // Whether t's process is ending and t's waits end at once (it is not cleaning up).
    bool ending(const Thread& t) const;
    // Throws ProcessExit when t's process is ending, unless t is already unwinding.
    void throw_if_ending(const Thread& t) const;

    void on_block_count_changed();
    // At an idle point: the areas' writes of what changed (DeviceArea::on_idle), to run
    // once the lock is released.
    std::vector<std::function<void()>> idle_writes();

    // Turn-taking on the virtual clock (no-ops on the real clock).
    bool one_at_a_time() const { return config.virtual_clock; }
    void make_runnable(Thread& t);  // t may run: queue it for its turn
    void give_up_turn(Thread& t);   // t stops running: the next queued thread runs
    void wait_for_turn(std::unique_lock<std::mutex>& lk, Thread& t);
};

// Hands a host thread's turn (Device::take_turn) back while it waits for the device,
// and takes it again afterwards. Device lock held by `lk` throughout.
class TurnPause {
public:
    TurnPause(DeviceCore& c, std::unique_lock<std::mutex>& lk);
    ~TurnPause();
    TurnPause(const TurnPause&) = delete;
    TurnPause& operator=(const TurnPause&) = delete;

private:
    DeviceCore& c_;
    std::unique_lock<std::mutex>& lk_;
    bool held_;
};

// The calling process's process-local table lock (re-entrant; its waits are seen by the
// device, so a thread holding it may block without stopping the others).
class LocalsLock {
public:
    explicit LocalsLock(Process& p);
    ~LocalsLock();
    LocalsLock(const LocalsLock&) = delete;
    LocalsLock& operator=(const LocalsLock&) = delete;

private:
    Process& p_;
};

// The calling emulated thread (throws std::logic_error on a host thread).
Thread& this_thread();
Process& this_process();
DeviceCore& this_core();
Thread* this_thread_or_null();
// Makes the calling host thread act as `t` (set by the thread launcher).
void set_this_thread(Thread* t);

// Per-thread and per-process area state, created on first use (device lock held).
template <class T>
T& thread_state(Thread& t) {
    static const char key = 0;
    auto& slot = t.area_state[&key];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
}
template <class T>
T& process_state(Process& p) {
    static const char key = 0;
    auto& slot = p.area_state[&key];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
}

// Named-object namespace: looks up `name`; returns the existing object or nullptr.
std::shared_ptr<KernelObject> find_named(DeviceCore& c, std::u16string_view name);
void add_named(DeviceCore& c, std::u16string_view name, const std::shared_ptr<KernelObject>& o);

// Writes a file of the device (folders made as needed); host I/O lives in the files area.
void install_placeholder_file(Device& device, std::u16string_view path, std::string_view contents);

// Every area made so far, in creation order.
std::vector<DeviceArea*> device_areas(DeviceCore& c);

// The installed program a name reaches: a bare name is looked for in \Windows, then
// the root, with ".exe" added when it has no extension. When nothing is installed,
// the first candidate and no program. Device lock held.
struct ProgramMatch {
    std::u16string path;
    const std::pair<std::u16string, ProgramImage>* installed = nullptr;
};
ProgramMatch match_program_locked(DeviceCore& c, std::u16string_view name);
// Its path alone.
std::u16string resolve_program_locked(DeviceCore& c, std::u16string_view name);

// Starts a process; caller_pid names who asked (0: the host). Lock not held.
DWORD start_process(DeviceCore& c, std::u16string_view path, std::u16string_view command_line, DWORD caller_pid,
                    ProcessInformation* info);

}  // namespace ce
