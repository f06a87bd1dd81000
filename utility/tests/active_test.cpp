#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "active.h"
#include "ce/kernel.h"
#include "ce/window.h"
#include "testing/device_fixture.h"

namespace {

// Records its completions and cancels in a shared log.
struct Recorder : liba::CActive {
    Recorder(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void RunL() override { log.push_back(name + (is_active() ? " run (still active)" : " run")); }
    void DoCancel() override { log.push_back(name + " cancel"); }
    std::string name;
    std::vector<std::string>& log;
};

class Scheduler : public kltest::DeviceTest {
protected:
    // Runs `body` in a program with a scheduler set for its process.
    void with_scheduler(std::function<void(liba::CActiveScheduler&)> body) {
        run([&] {
            liba::CActiveScheduler scheduler(ce::get_module_handle(nullptr));
            liba::set_process_scheduler(&scheduler);
            body(scheduler);
            liba::set_process_scheduler(nullptr);
        });
    }
    // Delivers what is queued for the calling thread.
    static void pump() {
        ce::MSG msg;
        while (ce::peek_message(&msg, 0, 0, 0, ce::PM_REMOVE)) ce::dispatch_message(&msg);
    }
};

TEST_F(Scheduler, CompletionFromAWorkerRunsOnTheUiThread) {
    with_scheduler([](liba::CActiveScheduler& scheduler) {
        std::vector<std::string> log;
        Recorder job("job", log);
        job.set_active();
        const ce::DWORD ui = ce::get_current_thread_id();
        ce::DWORD ran_on = 0;
        struct Checked : Recorder {
            using Recorder::Recorder;
            ce::DWORD* ran_on;
            void RunL() override {
                *ran_on = ce::get_current_thread_id();
                Recorder::RunL();
            }
        } checked("checked", log);
        checked.ran_on = &ran_on;
        checked.set_active();
        ce::HANDLE worker = ce::create_thread([&]() -> ce::DWORD {
            checked.complete();
            return 0;
        });
        ce::wait_for_single_object(worker, ce::INFINITE);
        ce::close_handle(worker);
        EXPECT_EQ(log, std::vector<std::string>{});  // nothing runs before the loop delivers it
        ce::MSG msg;
        ASSERT_TRUE(ce::get_message(&msg, 0, 0, 0));
        EXPECT_EQ(msg.hwnd, scheduler.window());
        EXPECT_EQ(msg.message, liba::CActiveScheduler::kCompletion);
        ce::dispatch_message(&msg);
        EXPECT_EQ(log, std::vector<std::string>{"checked run"});
        EXPECT_EQ(ran_on, ui);
        EXPECT_FALSE(checked.is_active());
        job.cancel();  // leaves nothing active for the scheduler's end
    });
}

TEST_F(Scheduler, CancelDropsItsCompletionAndRunsThoseTakenOnTheWay) {
    with_scheduler([](liba::CActiveScheduler&) {
        std::vector<std::string> log;
        Recorder a("a", log), b("b", log), c("c", log);
        a.set_active(), b.set_active(), c.set_active();
        a.complete(), b.complete(), c.complete();
        c.cancel();  // a and b were queued before c: they run inside the cancel
        EXPECT_EQ(log, (std::vector<std::string>{"c cancel", "a run", "b run"}));
        pump();
        EXPECT_EQ(log.size(), 3u);  // c's completion is gone

        log.clear();
        a.set_active(), b.set_active();
        a.complete(), b.complete();
        a.cancel();  // a's completion comes first: b stays queued
        EXPECT_EQ(log, (std::vector<std::string>{"a cancel"}));
        pump();
        EXPECT_EQ(log, (std::vector<std::string>{"a cancel", "b run"}));

        log.clear();
        a.cancel();  // not active: nothing
        a.set_active();
        a.cancel();  // active, no completion queued yet: still cleared
        EXPECT_FALSE(a.is_active());
        a.set_active();  // so it can start again without a misuse
        a.complete();
        pump();
        EXPECT_EQ(log, (std::vector<std::string>{"a cancel", "a run"}));
    });
}

}  // namespace
