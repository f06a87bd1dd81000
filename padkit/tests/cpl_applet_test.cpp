// The DLL's control-panel entry, called as a control-panel host calls it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ce/gdi.h"
#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/standins.h"
#include "ce/text.h"
#include "driver/ui_driver.h"
#include "padkit/padkit.h"
#include "testing/device_fixture.h"

namespace {

using namespace ce;

APPLET_PROC load_applet() {
    const HMODULE module = load_library(u"padkit.cpl");
    return module ? reinterpret_cast<APPLET_PROC>(get_proc_address(module, "CPlApplet")) : nullptr;
}

// The colour of the icon's pixel at (x, y), drawn at 32 pixels; CLR_INVALID when it
// does not draw.
COLORREF icon_pixel(HICON icon, int x, int y) {
    const HDC screen = get_dc(0);
    const HDC dc = create_compatible_dc(screen);
    const HBITMAP bmp = create_compatible_bitmap(screen, 32, 32);
    select_object(dc, bmp);
    const COLORREF pixel = draw_icon(dc, 0, 0, icon) ? get_pixel(dc, x, y) : CLR_INVALID;
    delete_dc(dc);
    delete_object(bmp);
    release_dc(0, screen);
    return pixel;
}

class CplAppletTest : public kltest::StandardDeviceTest {
protected:
    CplAppletTest() { padkit::install(device()); }
};

TEST_F(CplAppletTest, AnswersEachMessageForAppletZeroOnly) {
    run([] {
        const APPLET_PROC proc = load_applet();
        ASSERT_NE(proc, nullptr);
        EXPECT_EQ(proc(0, CPL_EXIT, 0, 0), 0);  // nothing made yet: nothing to do
        NEWCPLINFO before{};
        EXPECT_EQ(proc(0, CPL_NEWINQUIRE, 0, LPARAM(&before)), 0);
        EXPECT_EQ(before.dwSize, 0u);  // no applet, no record

        EXPECT_EQ(proc(0, CPL_INIT, 0, 0), 1);
        struct Case {
            UINT message;
            LPARAM index;
            LONG result;
        };
        const Case cases[] = {
            {CPL_GETCOUNT, 0, 1}, {CPL_GETCOUNT, 1, 1}, {CPL_INQUIRE, 0, 0}, {CPL_SELECT, 0, 0},
            {CPL_STOP, 0, 0},     {CPL_STOP, 1, 0},     {CPL_DBLCLK, 1, 0},  {999, 0, 0},
        };
        for (const Case& c : cases) {
            // A double-click names its applet in the second parameter.
            const bool second = c.message == CPL_DBLCLK;
            EXPECT_EQ(proc(0, c.message, second ? 0 : c.index, second ? c.index : 0), c.result)
                << c.message << " " << c.index;
        }

        for (LPARAM index : {0, 1}) {
            NEWCPLINFO info;
            std::memset(&info, 0xAB, sizeof info);
            EXPECT_EQ(proc(0, CPL_NEWINQUIRE, index, LPARAM(&info)), 0);
            char16_t id[32];
            std::fill(std::begin(id), std::end(id), u'#');
            EXPECT_EQ(proc(0, CPL_IDNAME, index, LPARAM(id)), 0);
            if (index == 1) {  // untouched
                EXPECT_EQ(info.dwSize, 0xABABABABu);
                EXPECT_EQ(id[0], u'#');
                continue;
            }
            EXPECT_EQ(info.dwSize, 468u);
            EXPECT_EQ(info.dwFlags, 0u);
            EXPECT_EQ(info.dwHelpContext, 0u);
            EXPECT_EQ(info.lData, 0);
            EXPECT_NE(info.hIcon, 0u);
            EXPECT_EQ(std::u16string(info.szName), u"Buttons");
            EXPECT_EQ(std::u16string(info.szInfo), u"Settings");
            EXPECT_EQ(info.szHelpFile[0], u'\0');
            EXPECT_EQ(info.szHelpFile[127], u'\0');  // the whole record starts zeroed
            EXPECT_EQ(std::u16string(id), u"KRButtons");
        }
        EXPECT_EQ(proc(0, CPL_EXIT, 0, 0), 0);
        NEWCPLINFO after{};
        proc(0, CPL_NEWINQUIRE, 0, LPARAM(&after));
        EXPECT_EQ(after.dwSize, 0u);  // gone with the exit
    });
}

// The platform's Buttons icon is borrowed: the applet leaves it to its owner.
TEST_F(CplAppletTest, ShowsThePlatformButtonsIconAndLeavesItAlive) {
    run([] {
        const APPLET_PROC proc = load_applet();
        ASSERT_NE(proc, nullptr);
        proc(0, CPL_INIT, 0, 0);
        NEWCPLINFO info{};
        proc(0, CPL_NEWINQUIRE, 0, LPARAM(&info));
        const COLORREF platform_blue = RGB(0x10, 0x60, 0xD0);
        EXPECT_EQ(icon_pixel(info.hIcon, 11, 23), platform_blue);
        const HMODULE platform = load_library(u"\\windows\\cplmain.cpl");  // kept past the applet
        proc(0, CPL_EXIT, 0, 0);
        EXPECT_EQ(icon_pixel(info.hIcon, 11, 23), platform_blue);
        free_library(platform);
    });
}

class CplAppletAloneTest : public kltest::DeviceTest {
protected:
    CplAppletAloneTest() { padkit::install(device()); }
};

// Without the platform's applets the applet shows its own icon, and destroys it.
TEST_F(CplAppletAloneTest, ShowsItsOwnIconWithoutThePlatformApplets) {
    run([] {
        const APPLET_PROC proc = load_applet();
        ASSERT_NE(proc, nullptr);
        EXPECT_EQ(proc(0, CPL_INIT, 0, 0), 1);
        NEWCPLINFO info{};
        proc(0, CPL_NEWINQUIRE, 0, LPARAM(&info));
        EXPECT_EQ(icon_pixel(info.hIcon, 11, 23), RGB(0xE0, 0x70, 0x10));
        proc(0, CPL_EXIT, 0, 0);
        EXPECT_EQ(icon_pixel(info.hIcon, 11, 23), CLR_INVALID);
    });
}

// A double-click while the page runs raises it; once it has ended, another opens it again.
TEST_F(CplAppletTest, ADoubleClickRaisesTheRunningPageAndOpensItAgainAfterwards) {
    const DWORD panel = device().start(standins::kControlPanelPath, u"padkit.cpl, 0, 0");
    device().wait_idle();
    HWND first = 0;
    {
        HostScope scope(device());
        first = get_foreground_window();
        set_foreground_window(find_window(u"DesktopExplorerWindow", nullptr));
    }
    device().wait_idle();
    // A second start for the same applet hands it to the running host.
    EXPECT_EQ(device().wait_process(device().start(standins::kControlPanelPath, u"padkit.cpl, 0, 0")), 0u);
    device().wait_idle();
    {
        HostScope scope(device());
        EXPECT_EQ(get_foreground_window(), first);
    }
    ASSERT_TRUE(ui_driver::press_ok(device()));
    EXPECT_EQ(device().wait_process(panel), 0u);
    EXPECT_EQ(trace_events("applet ").size(), 2u);

    // The same process, its page run twice.
    const DWORD twice = spawn([] {
        const APPLET_PROC proc = load_applet();
        proc(0, CPL_INIT, 0, 0);
        proc(0, CPL_DBLCLK, 0, 0);
        proc(0, CPL_DBLCLK, 0, 0);
        proc(0, CPL_EXIT, 0, 0);
    });
    for (int run = 0; run < 2; ++run) {
        device().wait_idle();
        const auto screen = ui_driver::dump(device());
        ASSERT_FALSE(screen.empty());
        EXPECT_NE(screen[0].find("Dialog \"Settings\""), std::string::npos) << run;
        ASSERT_TRUE(ui_driver::press_ok(device()));
    }
    EXPECT_EQ(device().wait_process(twice), 0u);
}

}  // namespace
