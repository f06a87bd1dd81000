#include "taskhop/taskhop.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/system.h"
#include "ce/window.h"
#include "driver/ui_driver.h"
#include "suite/install.h"
#include "task_list.h"
#include "testing/device_fixture.h"
#include "testing/program_log.h"
#include "testing/registry_values.h"
#include "testing/screens.h"

namespace {

using kltest::near;

class Switcher : public kltest::StandardDeviceTest {
protected:
    Switcher() {
        config_.auto_advance = false;
        reboot();
        suite::install(device());
        ce::HostScope scope(device());
        kltest::set_dword(u"Software\\KORU", u"Log", 1, ce::HKEY_CURRENT_USER);
    }

    // Calendar, Notes and Contacts, started in that order.
    void start_three() {
        for (const char16_t* path : {u"\\Windows\\calendar.exe", u"\\Windows\\notes.exe", u"\\Windows\\addrbook.exe"})
            pids_.push_back(device().start(path));
        device().wait_idle();
    }

    // Four more after those three: eleven rows, more than the list shows at once.
    void start_seven() {
        start_three();
        for (const char16_t* path : {u"\\Windows\\tmail.exe", u"\\Windows\\poutlook.exe", u"\\Windows\\contrast.exe",
                                     u"\\Windows\\backlight.exe"})
            pids_.push_back(device().start(path));
        device().wait_idle();
    }

    ce::DWORD start_switcher() {
        const ce::DWORD pid = device().start(taskhop::kProgramPath);
        device().advance(10);
        return pid;
    }

    void key(ce::BYTE vk) { ui_driver::type_key(device(), vk); }

    // A tap at a point of the form's client area.
    void tap(int x, int y) {
        ui_driver::tap(device(), form(), {x, y});
        device().wait_idle();
    }

    ce::HWND foreground() {
        ce::HostScope scope(device());
        return ce::get_foreground_window();
    }
    ce::HWND window(const char16_t* title) {
        ce::HostScope scope(device());
        return ce::find_window(nullptr, title);
    }
    ce::HWND form() {
        ce::HostScope scope(device());
        return ce::find_window(u"SkinnerClass_taskhop", nullptr);
    }
    // The list, brought to the front again, shows afresh.
    void bring_back() {
        {
            ce::HostScope scope(device());
            ce::set_foreground_window(form());
        }
        device().advance(10);
    }
    ce::RECT form_rect() {
        ce::HostScope scope(device());
        ce::RECT r{};
        ce::get_window_rect(form(), &r);
        return r;
    }
    bool form_visible() {
        ce::HostScope scope(device());
        return ce::is_window_visible(form());
    }

    std::vector<std::string> log() { return kltest::program_log(device(), taskhop::kProgramPath); }
    bool logged(const std::string& line) {
        const auto lines = log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::vector<ce::DWORD> pids_;
};

TEST_F(Switcher, ListsTheTasksBetweenCloseActiveAndCloseAll) {
    start_three();
    start_switcher();
    ce::RECT r{};
    {
        ce::HostScope scope(device());
        ce::get_window_rect(form(), &r);
    }
    EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}), (std::array{20, 64, 220, 256}));
    EXPECT_TRUE(logged("max = '9'"));
    EXPECT_TRUE(logged("cnt = '7'"));
    int paths = 0;
    for (const auto& line : log())
        for (const char* path : {"\\Windows\\calendar.exe", "\\Windows\\notes.exe", "\\Windows\\addrbook.exe"})
            paths += line.find(std::string("path ='") + path + "'") != std::string::npos;
    EXPECT_GE(paths, 3);
    const ce::ScreenCapture screen = shot("taskhop.png");
    // Row 1 (Contacts) selected: blue; the others white.
    EXPECT_TRUE(near(screen.at(100, 64 + 32 + 2), 0x0000FF));
    EXPECT_TRUE(near(screen.at(100, 64 + 64 + 2), 0xFFFFFF));
}

TEST_F(Switcher, ThePicturesOfCloseActiveAndCloseAllStandClearOfTheirTexts) {
    start_three();
    start_switcher();
    const ce::ScreenCapture screen = shot("taskhop-rows.png");
    // On a white row, from the form's left (20): the picture's columns, a blank gap, the
    // text's columns.
    for (int top : {64, 64 + 4 * 32}) {
        auto inked = [&](int x) {
            for (int y = top; y < top + 32; ++y)
                if (!near(screen.at(x, y), 0xFFFFFF)) return true;
            return false;
        };
        int x = 20;
        while (x < 220 && !inked(x)) ++x;
        while (x < 220 && inked(x)) ++x;
        const int gap = x;
        while (x < 220 && !inked(x)) ++x;
        EXPECT_GE(x - gap, 4) << top;
        EXPECT_LT(x, 220) << top;
    }
}

TEST_F(Switcher, TaskIconsAndTodaySitInTheMiddleOfTheirSquare) {
    start_three();
    start_switcher();
    const ce::ScreenCapture screen = shot("taskhop-icons.png");
    // Rows 32 high from the form's top (64); the icon square is 32 wide, 4 in from the
    // form's left (20). On the white rows (Close active, Notes, Calendar, Today, Close
    // all) the ink of each picture is as far from the square's top as from its bottom,
    // and from its left as from its right.
    for (int row : {0, 2, 3, 4, 5}) {
        const int top = 64 + row * 32, left = 24;
        int x0 = 99, x1 = -1, y0 = 99, y1 = -1;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (!near(screen.at(left + x, top + y), 0xFFFFFF)) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        ASSERT_GE(x1, 0) << row;
        EXPECT_LE(std::abs(y0 - (31 - y1)), 2) << row;
        EXPECT_LE(std::abs(x0 - (31 - x1)), 2) << row;
    }
}

TEST_F(Switcher, EnterBringsTheSelectedTaskAndHidesTheList) {
    start_three();
    const ce::DWORD pid = start_switcher();
    key(0x28);
    key(0x0d);
    EXPECT_FALSE(form_visible());
    EXPECT_EQ(foreground(), window(u"Notes"));
    // A second start ends at once; the first shows a fresh list, Notes first.
    const ce::DWORD second = device().start(taskhop::kProgramPath);
    device().advance(10);
    EXPECT_FALSE(device().is_running(second));
    EXPECT_EQ(device().wait_process(second), 0u);
    EXPECT_TRUE(device().is_running(pid));
    EXPECT_TRUE(form_visible());
    // Left alone, the list brings its selection (Notes, now first) forward by itself,
    // three seconds after the last key.
    key(0x28);
    const std::uint64_t pressed = device().now_ms();
    std::uint64_t came = 0;
    while (device().now_ms() < pressed + 4000 && came == 0) {
        device().advance(50);
        if (foreground() == window(u"Contacts")) came = device().now_ms();
    }
    EXPECT_GE(came, pressed + 3000);
    EXPECT_LE(came, pressed + 3300);
    EXPECT_FALSE(form_visible());
}

TEST_F(Switcher, TheAutomaticChoiceFiresAcrossTheTickWrap) {
    config_.tick_start = 0xFFFFFFFF - 1000;  // the tick count wraps a second after boot
    reboot();
    suite::install(device());
    start_three();
    start_switcher();
    device().advance(4000);
    EXPECT_FALSE(form_visible());
    EXPECT_EQ(foreground(), window(u"Contacts"));
}

TEST_F(Switcher, CloseActiveCloseIconsCloseAllAndLeft) {
    start_three();
    const ce::DWORD pid = start_switcher();
    // Up to "Close active": Contacts closes, Notes comes.
    key(0x26);
    key(0x0d);
    device().advance(10);
    EXPECT_FALSE(device().is_running(pids_[2]));
    EXPECT_EQ(foreground(), window(u"Notes"));
    // Shown again: a tap on Calendar's close icon (row 2) closes Calendar.
    bring_back();
    ASSERT_TRUE(form_visible());
    tap(200 - 4 - 6, 2 * 32 + 16);
    device().advance(10);
    EXPECT_FALSE(device().is_running(pids_[0]));
    // "Close all" leaves Today and shows it.
    bring_back();
    key(0x26);
    key(0x26);
    key(0x0d);
    device().advance(10);
    EXPECT_FALSE(device().is_running(pids_[1]));
    EXPECT_EQ(foreground(), window(u"Desktop"));
    // Left ends the switcher.
    bring_back();
    key(0x25);
    device().advance(10);
    EXPECT_FALSE(device().is_running(pid));
    EXPECT_EQ(device().wait_process(pid), 0u);
}

TEST_F(Switcher, EscapePutsTheListAwayAndChoosesNothing) {
    start_three();
    const ce::DWORD pid = start_switcher();
    // Escape (a Smartphone's Back key): the list hides and Contacts, in front before it,
    // is in front again; nothing is chosen later, and the switcher stays for the next start.
    key(0x1b);
    EXPECT_FALSE(form_visible());
    EXPECT_EQ(foreground(), window(u"Contacts"));
    device().advance(4000);
    EXPECT_EQ(foreground(), window(u"Contacts"));
    for (ce::DWORD task : pids_) EXPECT_TRUE(device().is_running(task));
    EXPECT_TRUE(device().is_running(pid));
}

TEST_F(Switcher, UpAndDownWrapBetweenCloseActiveAndCloseAll) {
    start_three();
    start_switcher();
    // Rows 32 pixels high from the form's top (64): the selected one is blue.
    auto selected = [&](int row) { return near(shot("taskhop-keys.png").at(190, 64 + row * 32 + 16), 0x0000FF); };
    EXPECT_TRUE(selected(1));
    key(0x26);
    EXPECT_TRUE(selected(0));
    key(0x26);
    EXPECT_TRUE(selected(5));
    key(0x28);
    EXPECT_TRUE(selected(0));
}

TEST_F(Switcher, ATapInTheCloseColumnClosesOnlyARowWithACloseIcon) {
    start_three();
    start_switcher();
    // Today (row 4) draws no close icon: the tap there runs the row and shows Today.
    tap(200 - 4 - 6, 4 * 32 + 16);
    device().advance(10);
    EXPECT_EQ(foreground(), window(u"Desktop"));
    for (ce::DWORD pid : pids_) EXPECT_TRUE(device().is_running(pid));
    // Beside the close icon, a closable row is brought forward, not closed. Today, now
    // in front, is listed first.
    bring_back();
    tap(100, 4 * 32 + 16);
    device().advance(10);
    EXPECT_EQ(foreground(), window(u"Calendar"));
    EXPECT_TRUE(device().is_running(pids_[0]));
}

TEST_F(Switcher, AFreshListShowsItsFirstRowsWhereverTheLastWasScrolled) {
    start_seven();
    start_switcher();
    // Eleven rows, seven in view: Up twice selects "Close all" at the bottom; Right on it
    // closes nothing and hides the list.
    key(0x26);
    key(0x26);
    key(0x27);
    ASSERT_FALSE(form_visible());
    bring_back();
    ASSERT_TRUE(form_visible());
    const ce::RECT r = form_rect();
    // "Close active" on top, the selected first task (blue) below it.
    const ce::ScreenCapture screen = shot("taskhop-fresh.png");
    EXPECT_TRUE(near(screen.at(r.left + 100, r.top + 2), 0xFFFFFF));
    EXPECT_TRUE(near(screen.at(r.left + 100, r.top + 32 + 2), 0x0000FF));
}

TEST_F(Switcher, TheStylusReachesTheRowsBelowTheView) {
    start_seven();
    start_switcher();
    // Seven of the eleven rows show; a tap on the bar below its track pages down, so the
    // last row in view is "Close all", which a tap runs.
    const ce::RECT r = form_rect();
    const int height = r.bottom - r.top;
    ASSERT_EQ(height, 7 * 32);
    tap(r.right - r.left - 4, height - 20);
    tap(100, height - 16);
    device().advance(10);
    for (ce::DWORD pid : pids_) EXPECT_FALSE(device().is_running(pid));
    EXPECT_EQ(foreground(), window(u"Desktop"));
}

TEST_F(Switcher, ScrollingByStylusPutsTheAutomaticChoiceOff) {
    start_seven();
    start_switcher();
    // Two and a half seconds after the list showed, a tap on the bar pages down; the
    // choice waits three seconds from that tap.
    device().advance(2500);
    const ce::RECT r = form_rect();
    tap(r.right - r.left - 4, r.bottom - r.top - 20);
    device().advance(2000);
    EXPECT_TRUE(form_visible());
    device().advance(1500);
    EXPECT_FALSE(form_visible());
}

TEST_F(Switcher, ATurnKeepsTheSelectedRowInView) {
    start_seven();
    start_switcher();
    // Up three times selects Today, the last task, at the foot of the seven rows in view;
    // turned, the list shows five, the selection still among them.
    key(0x26);
    key(0x26);
    key(0x26);
    ce::set_display_orientation(device(), ce::DMDO_90);
    device().advance(50);
    const ce::RECT r = form_rect();
    ASSERT_EQ(r.bottom - r.top, 5 * 32);
    const ce::ScreenCapture screen = shot("taskhop-turned.png");
    int selected = 0;
    for (int row = 0; row < 5; ++row) selected += near(screen.at(r.left + 100, r.top + row * 32 + 2), 0x0000FF);
    EXPECT_EQ(selected, 1);
}

TEST_F(Switcher, TheListFitsAboveTheInputPanel) {
    start_seven();
    {
        ce::HostScope scope(device());
        ce::sip_show_im(ce::SIPF_ON);
    }
    device().wait_idle();
    start_switcher();
    // The work area above the panel holds five rows, not the seven the screen allows.
    EXPECT_TRUE(kltest::shown_within(device(), u"SkinnerClass_taskhop", ce::work_area(device(), true)));
    EXPECT_EQ(form_rect().bottom - form_rect().top, 5 * 32);
    // The panel gone, the list takes its seven rows again.
    {
        ce::HostScope scope(device());
        ce::sip_show_im(ce::SIPF_OFF);
    }
    device().wait_idle();
    EXPECT_EQ(form_rect().bottom - form_rect().top, 7 * 32);
}

TEST(RowCounts, TheLargestSkinCountBelowTheScreensRowsLessOne) {
    struct Case {
        std::vector<std::int32_t> counts;
        std::int32_t max;
        std::vector<std::int32_t> fitting;
    };
    for (const Case& c :
         {Case{{3, 5, 8}, 8, {3, 5}}, Case{{3, 5, 7}, 10, {3, 5, 7}}, Case{{}, 8, {}}, Case{{7, 9}, 8, {}}})
        EXPECT_EQ(taskhop::fitting_row_counts(c.counts, c.max), c.fitting);
}

}  // namespace
