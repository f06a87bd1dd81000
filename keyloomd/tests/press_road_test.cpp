// The road of a press: the shell runs the button's command, a second buttons.exe
// hands the code to the resident copy, which measures the press and runs the action.
#include "resident_fixture.h"

#include "ce/system.h"
#include "engine/resident_switch.h"

using engine::kKindRotateScreen;

namespace residenttest {
namespace {

using PressRoadTest = ResidentTest;

constexpr char kSecondCopy[] = "\\Program Files\\KORU\\Keyloom\\buttons.exe C1";

TEST_F(PressRoadTest, TapRunsTheButtonsFormerProgramThroughTheResidentCopy) {
    const DWORD resident = start_buttons();
    press(ce::VK_APP1, 100);

    EXPECT_EQ(actions(), std::vector<std::u16string>{u"calendar"});
    const std::vector<DWORD> second = started(kSecondCopy);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_FALSE(device().is_running(second[0]));
    EXPECT_TRUE(device().is_running(resident));
    // The default action starts the program the button started before, while the
    // second copy still waits for the resident one.
    const auto lines = trace();
    const auto at = [&](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.ends_with(text); });
    };
    const auto action = at(" start \\Windows\\calendar.exe");
    const auto second_exit = at(" " + std::to_string(second[0]) + " exit 0");
    ASSERT_NE(action, lines.end());
    ASSERT_NE(second_exit, lines.end());
    EXPECT_LT(action, second_exit);
}

TEST_F(PressRoadTest, PressKindIsMeasuredUnlessTheButtonHasOne) {
    start_buttons();
    {
        ce::HostScope scope(device());
        put_assignment(u"Settings", u"<Default>", u"", 0xC1, 2, 1, u"held");
    }
    const struct {
        DWORD event_type;
        DWORD hold_ms;
        const char16_t* action;
    } cases[] = {
        {0, 100, u"calendar"},
        {0, 600, u"held"},
        // A fixed kind is taken as it is, however long the button is down.
        {2, 100, u"held"},
        {1, 600, u"calendar"},
    };
    for (const auto& c : cases) {
        {
            ce::HostScope scope(device());
            set_dword(std::u16string(kTree) + u"\\Information\\193", u"event type", c.event_type);
        }
        notify(0);
        press(ce::VK_APP1, c.hold_ms);
        ASSERT_FALSE(actions().empty());
        EXPECT_EQ(actions().back(), c.action) << c.event_type << " " << c.hold_ms;
    }
    EXPECT_EQ(actions().size(), std::size(cases));
}

TEST_F(PressRoadTest, HoldRotatesTheScreenWhileATapRunsTheTapAction) {
    start_buttons();
    {
        ce::HostScope scope(device());
        put_assignment(u"Settings", u"<Default>", u"", 0xC1, 2, kKindRotateScreen);
    }
    notify(0);
    press(ce::VK_APP1, 600);
    EXPECT_EQ(ce::screen_info(device()).orientation, ce::DMDO_90);
    EXPECT_EQ(ce::screen_info(device()).width, 320);
    ASSERT_FALSE(actions().empty());
    EXPECT_NE(actions().back(), u"calendar");
    {
        ce::HostScope scope(device());  // landscape holds its own settings: the same there
        put_assignment(u"LandscapeSettings", u"<Default>", u"", 0xC1, 2, kKindRotateScreen);
    }
    notify(0);
    press(ce::VK_APP1, 100);
    EXPECT_EQ(actions().back(), u"calendar");
    EXPECT_EQ(ce::screen_info(device()).orientation, ce::DMDO_90);
    press(ce::VK_APP1, 600);
    EXPECT_EQ(ce::screen_info(device()).orientation, ce::DMDO_0);
}

TEST_F(PressRoadTest, PressWithoutAResidentCopyStartsOne) {
    const DWORD first = start_buttons();
    // The copy ends without WM_CLOSE: the commands stay redirected to buttons.exe.
    run([first] {
        const ce::HANDLE process = ce::open_process(0, ce::FALSE, first);
        ce::terminate_process(process, 1);
        ce::close_handle(process);
    });
    device().wait_idle();
    ASSERT_FALSE(device().is_running(first));
    const ce::HWND stale = resident_window();

    press(ce::VK_APP1, 100);
    const std::vector<DWORD> second = started(kSecondCopy);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(device().is_running(second[0]));
    EXPECT_EQ(actions(), std::vector<std::u16string>{u"calendar"});
    ce::HostScope scope(device());
    EXPECT_NE(resident_window(), stale);
    EXPECT_TRUE(ce::is_window(resident_window()));
}

// A copy waiting for the resident window keeps no share in the single-copy mutex: when
// the copy that held it ends meanwhile, the next start becomes the resident copy, and
// the waiting press reaches it.
TEST_F(PressRoadTest, AWaitingCopyLeavesTheWayFreeForTheNextResidentCopy) {
    run([] {
        // A resident copy on its way out: it holds the mutex, its window is not recorded.
        const ce::HANDLE leaving = ce::create_mutex(ce::TRUE, engine::kResidentMutexName);
        ce::ProcessInformation info;
        ASSERT_TRUE(ce::create_process(keyloomd::kProgramPath, u"C1", &info));
        ce::sleep(500);
        ce::close_handle(leaving);
        ASSERT_TRUE(ce::create_process(keyloomd::kProgramPath, u"", &info));
    });
    device().wait_idle();
    const std::vector<DWORD> next = started("\\Program Files\\KORU\\Keyloom\\buttons.exe");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_TRUE(device().is_running(next[0]));
    EXPECT_EQ(actions(), std::vector<std::u16string>{u"calendar"});
}

// Any program may look at the single-copy mutex (the hand-over and the switches check
// whether a resident copy runs). A resident start that meets such a look just as the last
// resident copy ended still leaves a resident copy running.
TEST_F(PressRoadTest, AStartMeetingALookAtTheMutexStillBecomesTheResidentCopy) {
    run([] {
        const ce::HANDLE leaving = ce::create_mutex(ce::TRUE, engine::kResidentMutexName);
        const ce::HANDLE look = ce::open_mutex(ce::SYNCHRONIZE, ce::FALSE, engine::kResidentMutexName);
        ce::close_handle(leaving);
        ce::ProcessInformation info;
        ASSERT_TRUE(ce::create_process(keyloomd::kProgramPath, u"C1", &info));
        ce::sleep(10);
        ce::close_handle(look);
    });
    device().wait_idle();
    const std::vector<DWORD> copies = started(kSecondCopy);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(device().is_running(copies[0]));
    EXPECT_EQ(actions(), std::vector<std::u16string>{u"calendar"});
    run([] { EXPECT_NE(engine::RunningResidentWindow(), 0u); });
}

}  // namespace
}  // namespace residenttest
