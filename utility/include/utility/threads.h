// Owning wrappers over the device's synchronisation and thread objects, and the
// stopwatch in seconds. The log guards its file with a CriticalSection; Thread runs
// work on a new emulated thread with COM initialised there. Waiting for window
// messages is the window layer's business.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "ce/kernel.h"
#include "ce/types.h"

namespace os {

// A re-entrant lock of the calling process (the device's own critical section, so a
// thread waiting for it is seen as blocked).
class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    void enter();
    void leave();

private:
    std::unique_ptr<ce::CriticalSection> section_;
};

// Holds a CriticalSection for a scope.
class Lock {
public:
    explicit Lock(CriticalSection& section) : section_(section) { section_.enter(); }
    ~Lock() { section_.leave(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CriticalSection& section_;
};

// An unnamed manual-reset event, created not signalled.
class Event {
public:
    Event();
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    void set();
    void reset();
    void wait();  // without limit
    // Closes the handle; later calls (close included) do nothing.
    void close();

private:
    ce::HANDLE handle_ = 0;
};

// Work on an emulated thread of the calling process, with the component runtime
// initialised there. A subclass puts the work in run() and polls stop_requested(). The handle is closed only by join()
// and the destructor, so is_running() and join() never meet a stale handle.
class Thread {
public:
    Thread() = default;
    // Requests a stop and joins (a subclass whose run() uses its own members joins in
    // its own destructor).
    virtual ~Thread() noexcept(false);
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // False while a thread is held (started and not joined); otherwise clears the stop
    // request and starts one.
    bool start();
    // Waits for the thread's end and lets it go; nothing when none is held. While the
    // process unwinds at its end it does not wait: the process's end stops the thread.
    void join();
    void request_stop() { stop_.store(true); }
    bool stop_requested() const { return stop_.load(); }
    // True from start until run() has returned.
    bool is_running() const { return handle_ != 0 && !finished_.load(); }
    // Level -2 (lowest) to 2 (highest); others are clamped.
    void set_priority(int level);
    // The thread stops at its next wait until resumed.
    void suspend();
    void resume();
    ce::HANDLE handle() const { return handle_; }

protected:
    virtual void run() = 0;

private:
    ce::HANDLE handle_ = 0;
    ce::DWORD id_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
};

// Seconds since a start on the device's tick count (32-bit ticks, so the count may
// wrap between start and reading).
class Timer {
public:
    Timer() { restart(); }
    void restart() { start_ = ce::get_tick_count(); }
    double elapsed() const;
    // The elapsed seconds, then starts again.
    double lap();

private:
    ce::DWORD start_ = 0;
};
using Stopwatch = Timer;

// Seconds since the calling process was created.
double seconds_since_start();

void sleep(ce::DWORD ms);
std::int32_t atomic_increment(std::int32_t& counter);  // the new value
std::int32_t atomic_decrement(std::int32_t& counter);

}  // namespace os
