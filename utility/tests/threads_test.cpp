/*
 * Tests os::Thread and the small threading helpers inside device processes. A Thread subclass
 * supplies run. start launches it, request_stop raises a flag that run polls through
 * stop_requested, and join must come before the same object can start again. Each check that fails
 * ends the process with its own exit code, so the value run returns names the failing step.
 */
#include "utility/threads.h"

#include <gtest/gtest.h>

#include <atomic>

#include "ce/com.h"
#include "ce/dialog.h"
#include "testing/device_fixture.h"
#include "utility/log.h"

namespace {

// Counts until asked to stop, a step every 10 ms.
class Counter : public os::Thread {
public:
    // Stopping and joining here means the thread has finished before steps and the object are
    // destroyed.
    ~Counter() override {
        request_stop();
        join();
    }
    std::atomic<int> steps{0};

protected:
    // The flag is polled between steps, so a stop takes effect within about one 10 ms sleep.
    void run() override {
        while (!stop_requested()) {
            ++steps;
            os::sleep(10);
        }
    }
};

using Threads = kltest::DeviceTest;

// start refuses while a thread exists, whether it is running or has finished without being joined,
// and works again after join. steps then keeps counting from where it was.
TEST_F(Threads, StartStopJoinAndStartAgain) {
    EXPECT_EQ(run([] {
                  Counter counter;
                  if (!counter.start()) ce::exit_process(1);
                  if (counter.start()) ce::exit_process(2);  // one thread at a time
                  os::sleep(50);
                  if (!counter.is_running() || counter.steps == 0) ce::exit_process(3);
                  counter.request_stop();
                  os::sleep(50);
                  if (counter.is_running()) ce::exit_process(4);  // finished, not yet joined
                  if (counter.start()) ce::exit_process(5);
                  counter.join();
                  const int before = counter.steps;
                  if (!counter.start()) ce::exit_process(6);
                  os::sleep(50);
                  if (counter.steps <= before) ce::exit_process(7);
              }),
              0u);
}

// The worker sees the component runtime initialised once on its own thread (count 1), while the
// starting thread's count stays 0.
TEST_F(Threads, RunsWithTheComponentRuntimeInitialised) {
    class Probe : public os::Thread {
    public:
        int count = -1;

    protected:
        void run() override { count = ce::co_initialize_count(); }
    };
    EXPECT_EQ(run([] {
                  Probe probe;
                  probe.start();
                  probe.join();
                  if (probe.count != 1 || ce::co_initialize_count() != 0) ce::exit_process(1);
              }),
              0u);
}

// The scripted OK answers the message box that fatal_error shows. The process then ends with exit
// code 1 even though a worker is still counting.
TEST_F(Threads, AFatalErrorEndsTheProcessWithItsThreadRunning) {
    ce::script_message_box_answer(device(), std::nullopt, ce::IDOK);
    EXPECT_EQ(run([] {
                  Counter counter;
                  counter.start();
                  os::sleep(30);
                  os::fatal_error(u"here", u"broken");
              }),
              1u);
}

// The platform priority is 3 − level, clamped to 1..5: level 1 gives 2 and −1 gives 4, while 7 and
// 2 both give 1 and −2 and −9 both give 5. A failure exits with 100 + level.
TEST_F(Threads, PrioritiesAreClampedToThePlatformRange) {
    EXPECT_EQ(run([] {
                  Counter counter;
                  counter.start();
                  const std::pair<int, int> cases[] = {{7, 1}, {2, 1}, {1, 2}, {0, 3}, {-1, 4}, {-2, 5}, {-9, 5}};
                  for (auto [level, platform] : cases) {
                      counter.set_priority(level);
                      if (ce::get_thread_priority(counter.handle()) != platform) ce::exit_process(100 + level);
                  }
                  counter.request_stop();
              }),
              0u);
}

// suspend holds the worker at its next wait, here its sleep, so no step is added over 500 ms;
// after resume it counts again.
TEST_F(Threads, SuspendHoldsTheWorkerAtItsNextWait) {
    EXPECT_EQ(run([] {
                  Counter counter;
                  counter.start();
                  os::sleep(55);
                  counter.suspend();
                  int held = counter.steps;
                  os::sleep(500);
                  if (counter.steps != held) ce::exit_process(1);
                  counter.resume();
                  os::sleep(55);
                  if (counter.steps <= held) ce::exit_process(2);
                  counter.request_stop();
              }),
              0u);
}

// The waiter blocks on the event until it is set, then returns the incremented count as its exit
// code. atomic_increment gives the new value 1 and atomic_decrement gives 0, and a second close of
// the event must not end the process.
TEST_F(Threads, EventsAndCounters) {
    EXPECT_EQ(run([] {
                  os::Event event;
                  std::int32_t count = 0;
                  ce::HANDLE waiter = ce::create_thread([&]() -> ce::DWORD {
                      event.wait();
                      return ce::DWORD(os::atomic_increment(count));
                  });
                  os::sleep(100);
                  if (count != 0) ce::exit_process(1);
                  event.set();
                  ce::wait_for_single_object(waiter, ce::INFINITE);
                  ce::close_handle(waiter);
                  if (count != 1 || os::atomic_decrement(count) != 0) ce::exit_process(2);
                  event.close();
                  event.close();
              }),
              0u);
}

TEST_F(Threads, TimersCountAcrossTheTickWrap) {
    // 0xFFFFFC18 is 2³² − 1000, so the 32-bit tick count wraps 1000 ms after boot.
    config_.tick_start = 0xFFFFFC18;  // wraps 1 s after boot
    reboot();
    std::vector<double> seen;
    // elapsed and lap give seconds since the timer started; lap also restarts it. The later
    // elapsed therefore measures 1.5 s from the lap, while seconds_since_start counts the whole
    // 3.5 s across the wrap.
    run([&] {
        os::Timer timer;
        os::sleep(2000);
        seen.push_back(timer.elapsed());
        seen.push_back(timer.lap());
        os::sleep(1500);
        seen.push_back(timer.elapsed());
        seen.push_back(os::seconds_since_start());
    });
    EXPECT_EQ(seen, (std::vector<double>{2.0, 2.0, 1.5, 3.5}));
}

}  // namespace
