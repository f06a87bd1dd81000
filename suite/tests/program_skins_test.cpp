// The suite's skinned programs on every screen the device can have: each finds a form
// for the work area of either orientation, and after a turn is still drawn right.
#include <gtest/gtest.h>

#include <string>

#include "ce/system.h"
#include "suite/install.h"
#include "taskhop/taskhop.h"
#include "testing/device_fixture.h"
#include "testing/screens.h"
#include "timeglance/timeglance.h"

namespace {

using kltest::kScreens;
using kltest::Screen;

class ProgramSkins : public kltest::StandardDeviceTest {
protected:
    // Boots a fresh device with the screen's size and orientation, installs the suite and starts
    // the calendar and notes, so other programs' windows are up before the one under test.
    void boot(const Screen& screen) {
        config_.auto_advance = false;
        kltest::use_screen(config_, screen);
        // The screen settings are applied before the reboot so that the booted device uses them.
        reboot();
        suite::install(device());
        turn(screen.orientation);
        for (const char16_t* path : {u"\\Windows\\calendar.exe", u"\\Windows\\notes.exe"}) device().start(path);
        device().advance(10);
    }
    void turn(ce::DWORD orientation) {
        ce::set_display_orientation(device(), orientation);
        device().advance(50);
    }
    ::testing::AssertionResult shows_within_work_area(const char16_t* program_class) {
        // Passes when the window of `program_class` lies inside the work area ce::work_area gives
        // for the device.
        return kltest::shown_within(device(), program_class, ce::work_area(device(), false));
    }
};

// Each screen gets its own boot, so one screen's turn never carries into the next.
TEST_F(ProgramSkins, TheClockShowsOnEveryScreenAndATurnClosesIt) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        boot(screen);
        const ce::DWORD pid = device().start(timeglance::kProgramPath);
        device().advance(600);
        ASSERT_TRUE(device().is_running(pid));
        EXPECT_TRUE(shows_within_work_area(u"SkinnerClass_timeglance"));
        shot((std::string("clock-") + screen.name + ".png").c_str());
        // What lay under the clock when it started is gone once the screen turns.
        turn(screen.orientation == ce::DMDO_0 ? ce::DMDO_90 : ce::DMDO_0);
        device().advance(100);
        // The turn goes from 0 to 90 degrees and from any other orientation back to 0; the clock
        // must then have exited by itself with code 0.
        ASSERT_FALSE(device().is_running(pid));
        EXPECT_EQ(device().wait_process(pid), 0u);
    }
}

TEST_F(ProgramSkins, TheSwitcherShowsOnEveryScreenAndFollowsATurn) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        boot(screen);
        const ce::DWORD pid = device().start(taskhop::kProgramPath);
        device().advance(100);
        ASSERT_TRUE(device().is_running(pid));
        EXPECT_TRUE(shows_within_work_area(u"SkinnerClass_taskhop"));
        shot((std::string("switcher-") + screen.name + ".png").c_str());
        turn(screen.orientation == ce::DMDO_0 ? ce::DMDO_90 : ce::DMDO_0);
        // Unlike the clock, the switcher stays running after the turn and must fit the work area
        // of the new orientation.
        EXPECT_TRUE(shows_within_work_area(u"SkinnerClass_taskhop"));
        shot((std::string("switcher-turned-") + screen.name + ".png").c_str());
    }
}

}  // namespace
