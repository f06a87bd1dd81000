/*
 * Checks thread control on the emulated device. suspend_thread and resume_thread return the count
 * before the change, so suspensions nest and the worker stays held until the count is back at
 * zero. set_thread_priority accepts 7 and refuses 8 and -1, leaving the recorded value unchanged.
 * process_start_tick reports the tick at which each process started.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "ce/kernel.h"
#include "testing/device_fixture.h"

namespace {

using namespace ce;
using ThreadControl = kltest::DeviceTest;

TEST_F(ThreadControl, SuspendCountsNestAndHoldTheThreadAtItsNextWait) {
    std::atomic<int> steps{0};
    run([&] {
        HANDLE worker = create_thread([&]() -> DWORD {
            // The worker counts a step and then sleeps, so a suspension takes hold at its next
            // wait.
            for (;;) {
                ++steps;
                ce::sleep(10);
            }
        });
        ce::sleep(25);
        EXPECT_EQ(suspend_thread(worker), 0u);
        // Each call returns the count before it: 0, then 1.
        EXPECT_EQ(suspend_thread(worker), 1u);
        const int held = steps;
        ce::sleep(100);
        EXPECT_EQ(steps, held);
        EXPECT_EQ(resume_thread(worker), 2u);
        ce::sleep(100);
        EXPECT_EQ(steps, held);  // still suspended once
        EXPECT_EQ(resume_thread(worker), 1u);
        EXPECT_EQ(resume_thread(worker), 0u);
        ce::sleep(100);
        EXPECT_GT(steps, held);
        // The worker is left suspended here; the process's end still ends it.
        EXPECT_EQ(suspend_thread(worker), 0u);  // the process's end still ends it
    });
    run([] {
        // An unknown handle gives the all-ones DWORD and ERROR_INVALID_HANDLE.
        EXPECT_EQ(suspend_thread(0x1234), 0xFFFFFFFFu);
        EXPECT_EQ(get_last_error(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(resume_thread(0x1234), 0xFFFFFFFFu);
    });
}

TEST_F(ThreadControl, PrioritiesAreRecorded) {
    run([] {
        HANDLE worker = create_thread([]() -> DWORD { return 0; });
        EXPECT_EQ(get_thread_priority(worker), THREAD_PRIORITY_NORMAL);
        EXPECT_TRUE(set_thread_priority(worker, 7));
        EXPECT_EQ(get_thread_priority(worker), 7);
        EXPECT_FALSE(set_thread_priority(worker, 8));
        EXPECT_FALSE(set_thread_priority(worker, -1));
        EXPECT_EQ(get_thread_priority(worker), 7);
        EXPECT_EQ(get_thread_priority(0x1234), THREAD_PRIORITY_ERROR_RETURN);
    });
}

TEST_F(ThreadControl, ProcessesKnowTheTickOfTheirStart) {
    config_.tick_start = 5000;
    reboot();
    DWORD first = 0, second = 0;
    run([&] {
        first = process_start_tick();
        ce::sleep(300);
    });
    run([&] { second = process_start_tick(); });
    EXPECT_EQ(first, 5000u);
    // 5000 comes from tick_start, plus the 300 ms the first process slept.
    EXPECT_EQ(second, 5300u);
}

}  // namespace
