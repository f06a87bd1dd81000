/*
 * Checks CriticalSection under both the virtual and the real device clock. The owner can enter
 * again and must leave as often as it entered before another thread gets in. A leave from a thread
 * that is not the owner changes nothing. Threads waiting on a held section enter one at a time,
 * and none of their work is lost.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ce/kernel.h"
#include "testing/device_fixture.h"

namespace {

using namespace ce;

class CriticalSections : public kltest::DeviceTest, public ::testing::WithParamInterface<bool> {
protected:
    CriticalSections() {
        // The parameter picks the clock, and reboot restarts the device so the setting applies
        // before run.
        config_.virtual_clock = GetParam();
        reboot();
    }
};

TEST_P(CriticalSections, NestOnTheOwnerAndKeepOthersOutUntilTheLastLeave) {
    run([] {
        CriticalSection section;
        section.enter();
        EXPECT_TRUE(section.try_enter());  // re-entered
        HANDLE done = create_event(TRUE, FALSE, nullptr);
        bool outside = true;
        HANDLE other = create_thread([&]() -> DWORD {
            outside = section.try_enter();
            section.leave();  // not the owner's: changes nothing
            set_event(done);
            return 0;
        });
        wait_for_single_object(done, INFINITE);
        EXPECT_FALSE(outside);
        // This is one leave for two entries, so the section stays held, as the next thread finds.
        section.leave();
        reset_event(done);
        bool after_one_leave = true;
        HANDLE again = create_thread([&]() -> DWORD {
            after_one_leave = section.try_enter();
            set_event(done);
            return 0;
        });
        wait_for_single_object(done, INFINITE);
        EXPECT_FALSE(after_one_leave);  // still held once
        section.leave();
        bool after_last_leave = false;
        HANDLE last = create_thread([&]() -> DWORD {
            after_last_leave = section.try_enter();
            section.leave();
            return 0;
        });
        for (HANDLE h : {other, again, last}) wait_for_single_object(h, INFINITE);
        EXPECT_TRUE(after_last_leave);
    });
}

// Threads that find the section held wait for it (the device sees them blocked, so
// a waiting process does not keep the device busy) and each gets it in turn.
TEST_P(CriticalSections, WaitersGetItOneAtATime) {
    run([] {
        CriticalSection section;
        int inside = 0, most_inside = 0, total = 0;
        constexpr int kThreads = 4, kRounds = 2000;
        // The section is held before any thread starts, so every thread blocks on its first enter
        // until the sleep below ends.
        section.enter();
        std::vector<HANDLE> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.push_back(create_thread([&]() -> DWORD {
                for (int r = 0; r < kRounds; ++r) {
                    section.enter();
                    // inside counts threads between enter and leave, and the largest value seen
                    // must stay 1.
                    most_inside = std::max(most_inside, ++inside);
                    ++total;
                    if (r % 100 == 0) ce::sleep(1);  // holds it across a wait now and then
                    --inside;
                    section.leave();
                }
                return 0;
            }));
        ce::sleep(5);  // they all find it held
        section.leave();
        for (HANDLE h : threads) wait_for_single_object(h, INFINITE);
        // Every one of the 4x2000 increments of total ran inside the section, so none was lost.
        EXPECT_EQ(total, kThreads * kRounds);
        EXPECT_EQ(most_inside, 1);
    });
}

// Runs every case twice, named Virtual and Real after the clock.
INSTANTIATE_TEST_SUITE_P(Clocks, CriticalSections, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Virtual" : "Real"; });

}  // namespace
