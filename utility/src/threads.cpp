/*
 * Thin wrappers over the platform's thread primitives: a critical section, a manual-reset event, a
 * thread object that calls run with COM initialized, tick-based timing, and atomic counters.
 * Thread's start, join and destructor work together. start refuses while a handle is held, join
 * waits and then releases the handle so start can succeed again, and the destructor requests a
 * stop before joining.
 */
#include "utility/threads.h"

#include <algorithm>
#include <exception>

#include "ce/com.h"

namespace os {

CriticalSection::CriticalSection() : section_(std::make_unique<ce::CriticalSection>()) {}
CriticalSection::~CriticalSection() = default;
void CriticalSection::enter() { section_->enter(); }
void CriticalSection::leave() { section_->leave(); }

// The event is manual-reset and starts unset, so once set it stays set for every waiter until
// reset.
Event::Event() : handle_(ce::create_event(ce::TRUE, ce::FALSE, nullptr)) {}
Event::~Event() { close(); }
void Event::set() { ce::set_event(handle_); }
void Event::reset() { ce::reset_event(handle_); }
void Event::wait() { ce::wait_for_single_object(handle_, ce::INFINITE); }

void Event::close() {
    if (handle_) ce::close_handle(handle_);
    handle_ = 0;
}

Thread::~Thread() noexcept(false) {
    request_stop();
    join();
}

bool Thread::start() {
    if (handle_) return false;
    stop_.store(false);
    finished_.store(false);
    handle_ = ce::create_thread(
        [this]() -> ce::DWORD {
            ce::co_initialize_ex(nullptr, ce::COINIT_MULTITHREADED);
            run();
            // finished_ is set after run returns and before COM is released.
            finished_.store(true);
            ce::co_uninitialize();
            return 0;
        },
        &id_);
    return handle_ != 0;
}

void Thread::join() {
    if (!handle_) return;
    // While the process unwinds at its end a wait would unwind again; its end stops
    // the thread anyway.
    if (std::uncaught_exceptions() == 0) ce::wait_for_single_object(handle_, ce::INFINITE);
    ce::close_handle(handle_);
    handle_ = 0;
}

void Thread::set_priority(int level) {
    // -2..2 are the platform's lowest (5) to highest (1).
    ce::set_thread_priority(handle_, ce::THREAD_PRIORITY_NORMAL - std::clamp(level, -2, 2));
}

void Thread::suspend() { ce::suspend_thread(handle_); }
void Thread::resume() { ce::resume_thread(handle_); }

// Tick differences use DWORD arithmetic, so a wrap of the counter still gives the right span. With
// start at 4294967000 and now at 296, the span is 592 ms, or 0.592 s.
double Timer::elapsed() const { return ce::DWORD(ce::get_tick_count() - start_) * 0.001; }

double Timer::lap() {
    ce::DWORD now = ce::get_tick_count();
    double seconds = ce::DWORD(now - start_) * 0.001;
    start_ = now;
    return seconds;
}

double seconds_since_start() { return ce::DWORD(ce::get_tick_count() - ce::process_start_tick()) * 0.001; }

void sleep(ce::DWORD ms) { ce::sleep(ms); }

// Returns the value after the change: a counter at 3 becomes 4, and 4 is returned.
std::int32_t atomic_increment(std::int32_t& counter) { return std::atomic_ref(counter).fetch_add(1) + 1; }
std::int32_t atomic_decrement(std::int32_t& counter) { return std::atomic_ref(counter).fetch_sub(1) - 1; }

}  // namespace os
