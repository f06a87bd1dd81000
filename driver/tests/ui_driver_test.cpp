/*
 * Tests that ui_driver's click and tap touch only the part of a control that is on the screen, and
 * that press_ok presses only a title-bar OK the window actually shows. Each test spawns a
 * device-side thread that creates the windows and pumps messages, waits for the device to go idle,
 * then drives it from the host. It checks the "mouse-down" trace events, or the WM_COMMAND ids the
 * pump recorded.
 */
#include "driver/ui_driver.h"

#include <gtest/gtest.h>

#include "ce/dialog.h"
#include "ce/kernel.h"
#include "ce/window.h"
#include "testing/device_fixture.h"

namespace {

class UiDriverTest : public kltest::StandardDeviceTest {};

TEST_F(UiDriverTest, AClickTapsWhatShowsOfAControlAndNothingOffTheScreen) {
    // Buttons on a 240 x 320 screen, across its edges or beyond them.
    struct Case {
        int x, width;
        const char* tapped;  // nothing when no part of the button is on the screen
    };
    // The tap is the centre of the button clipped to the 240-wide screen, at y 100 + 20/2 = 110.
    // Across the right edge, 220..300 clips to 220..240, so x is 230; across the left, -40..20
    // clips to 0..20, so x is 10.
    const Case cases[] = {
        {100, 40, "mouse-down 120 110"},  // whole: its centre
        {220, 80, "mouse-down 230 110"},  // across the right edge: the part that shows
        {-40, 60, "mouse-down 10 110"},   // across the left edge
        {250, 40, nullptr},               // right of the screen
    };
    std::vector<ce::HWND> buttons;
    spawn([&] {
        const ce::HWND top = ce::create_window_ex(0, u"STATIC", u"", ce::WS_POPUP | ce::WS_VISIBLE, 0, 0, 240, 320, 0,
                                                  0, 0, nullptr);
        for (const Case& c : cases)
            buttons.push_back(ce::create_window_ex(0, u"BUTTON", u"b", ce::WS_CHILD | ce::WS_VISIBLE, c.x, 100, c.width,
                                                   20, top, 0, 0, nullptr));
        ce::MSG msg;
        while (ce::get_message(&msg, 0, 0, 0) > 0) ce::dispatch_message(&msg);
    });
    device().wait_idle();
    ASSERT_EQ(buttons.size(), std::size(cases));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        // Counting first lets each case check only the event it adds itself.
        const std::size_t before = trace_events("mouse-down").size();
        EXPECT_EQ(ui_driver::click(device(), buttons[i]), cases[i].tapped != nullptr);
        const auto downs = trace_events("mouse-down");
        if (cases[i].tapped) {
            ASSERT_EQ(downs.size(), before + 1);
            EXPECT_EQ(downs.back(), cases[i].tapped);
        } else {
            EXPECT_EQ(downs.size(), before);
        }
    }
    // A point off the screen is no tap either.
    EXPECT_FALSE(ui_driver::tap(device(), buttons[0], ce::POINT{-101, 5}));
    // Three of the four cases tapped, and the off-screen point added none.
    EXPECT_EQ(trace_events("mouse-down").size(), 3u);
}

TEST_F(UiDriverTest, OkPressesOnlyATitleBarOkThatShows) {
    ce::HWND window = 0;
    std::vector<ce::UINT> commands;
    spawn([&] {
        window = ce::create_window_ex(0, u"STATIC", u"", ce::WS_POPUP | ce::WS_VISIBLE, 0, 0, 240, 320, 0, 0, 0,
                                      nullptr);
        ce::set_foreground_window(window);
        ce::MSG msg;
        while (ce::get_message(&msg, 0, 0, 0) > 0) {
            if (msg.message == ce::WM_COMMAND) commands.push_back(ce::LOWORD(msg.wParam));
            ce::dispatch_message(&msg);
        }
    });
    device().wait_idle();
    // The window does not have WS_EX_CAPTIONOKBTN yet, so press_ok fails and no command reaches
    // the pump.
    EXPECT_FALSE(ui_driver::press_ok(device()));
    EXPECT_TRUE(commands.empty());
    {
        // The style is set inside a HostScope on the device, so the next press_ok sees the OK and
        // sends exactly one IDOK.
        ce::HostScope scope(device());
        ce::set_window_long(window, ce::GWL_EXSTYLE, ce::LONG_PTR(ce::WS_EX_CAPTIONOKBTN));
    }
    EXPECT_TRUE(ui_driver::press_ok(device()));
    EXPECT_EQ(commands, std::vector<ce::UINT>{ce::IDOK});
}

}  // namespace
