// What the codecs and the scheduler report through the program's log and fatal-error
// report, on a device.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>

#include "active.h"
#include "ce/dialog.h"
#include "ce/kernel.h"
#include "testing/device_fixture.h"
#include "utility/codecs.h"
#include "utility/octet_stream.h"
#include "utility/os_file.h"
#include "utility/registry_path.h"

namespace {

// An active object with nothing to run or cancel, used only to misuse the scheduler.
struct Idle : liba::CActive {
    void RunL() override {}
    void DoCancel() override {}
};

class Misuse : public kltest::DeviceTest {
protected:
    // Runs `body` as \Apps\t.exe with a scheduler set for its process, and an object
    // made before the scheduler; the exit code.
    ce::DWORD run_program(std::function<void(std::optional<Idle>& early)> body) {
        install(u"\\Apps\\t.exe", [body](std::u16string_view) {
            // Declared before the scheduler, so it is destroyed after it; an object made active
            // here is still alive when the scheduler ends.
            std::optional<Idle> early;
            liba::CActiveScheduler scheduler(ce::get_module_handle(nullptr));
            liba::set_process_scheduler(&scheduler);
            body(early);
            // Clears the process scheduler before the scheduler goes out of scope.
            liba::set_process_scheduler(nullptr);
            return 0;
        });
        const ce::DWORD pid = device().start(u"\\Apps\\t.exe");
        return device().wait_process(pid);
    }
    // True when the device trace holds exactly this event.
    bool traced(const std::string& event) {
        const auto events = trace_events();
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

TEST_F(Misuse, EndsTheProgramThroughTheFatalReport) {
    // Each case pairs the expected box with a misuse that should end the program with exit code 1.
    const struct {
        const char* box;  // caption, then text
        std::function<void(std::optional<Idle>&)> misuse;
    } cases[] = {
        {"\"to_base_n\" \"Alphabet size is too small\"", [](auto&) { liba::to_base_n(liba::Bytes{1}, "a"); }},
        {"\"to_base_n\" \"Alphabet size is too small\"",
         [](auto&) {
             liba::Bytes out;
             // An empty alphabet is reported under the to_base_n caption, just like the one-letter
             // alphabet in the case before.
             liba::from_base_n("", "", out);
         }},
        {"\"CActiveScheduler::set_active\" \"Object is already active\"",
         [](auto&) {
             Idle twice;
             twice.set_active();
             // The second set_active finds the object already active.
             twice.set_active();
         }},
        {"\"CActiveScheduler::notify()\" \"Active object is not active\"",
         [](auto&) {
             Idle idle;
             // complete is called on an object that was never made active.
             idle.complete();
         }},
        {"\"CActiveScheduler::process_actives()\" \"Active object is not in active list\"",
         [](auto&) {
             Idle stray;
             // stray was never added to the scheduler's list.
             liba::process_scheduler()->process_actives(stray);
         }},
        {"\"CActive::~CActive()\" \"Active object is already active\"",
         [](auto&) {
             Idle busy;
             // busy is destroyed while still active, at the end of the lambda.
             busy.set_active();
         }},
        {"\"\" \"Some active objects still live while scheduler is terminating\"",
         [](std::optional<Idle>& early) {
             // The body returns normally here; the report comes only when the scheduler ends with
             // early still active.
             early.emplace();
             early->set_active();
         }},
    };
    for (const auto& c : cases) {
        // One scripted OK per case, so each box closes and the program can exit.
        ce::script_message_box_answer(device(), std::nullopt, ce::IDOK);
        std::atomic<bool> returned{false};
        EXPECT_EQ(run_program([&](std::optional<Idle>& early) {
                      c.misuse(early);
                      returned = true;
                  }),
                  1u)
            << c.box;
        // The program ends before the next statement; only the scheduler's own end
        // comes after the body.
        EXPECT_EQ(returned, std::string(c.box).find("still live") != std::string::npos) << c.box;
        EXPECT_TRUE(traced(std::string("message-box ") + c.box + " 0x0 -> OK")) << c.box;
    }
}

TEST_F(Misuse, Base64DecodingLogsWhenTheLogIsOn) {
    {
        ce::HostScope scope(device());
        // Turns the log on, so base64_decode's trace lines reach \Apps\t.exe.txt.
        os::write_registry_dword(u"HKEY_CURRENT_USER\\Software\\KORU", u"Log", 1);
    }
    EXPECT_EQ(run_program([](auto&) {
                  liba::Bytes out;
                  // A successful decode is not fatal, so the exit code is 0; the log records the
                  // input length 4 and the output size 2.
                  liba::base64_decode("Zm8=", out);
              }),
              0u);
    ce::HostScope scope(device());
    os::File file(u"\\Apps\\t.exe.txt", os::File::kRead);
    EXPECT_EQ(liba::read_file_as_wide(file, 1000), u"BASE64 1\nBASE64 6 string_szie = 4\nBASE64 1 size = '2'\n");
}

}  // namespace
