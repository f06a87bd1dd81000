// The applet's dialog base on the device: start-up, the shared procedure's answers,
// nested dialogs and relayout when the screen turns.
#include "padkit/dialog_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "ce/shell.h"
#include "ce/system.h"
#include "ce/text.h"
#include "ce/window.h"
#include "driver/ui_driver.h"
#include "padkit_fixture.h"
#include "testing/device_fixture.h"
#include "testing/lines.h"

namespace {

using namespace ce;

constexpr WORD kOpenNested = 100;

// What the dialogs did, as text: "<title> paint", "<title> portrait", "<title> landscape".
kltest::Lines log_;

class TestDialog final : public padkit::DialogBase {
public:
    explicit TestDialog(std::u16string_view title) : DialogBase(0, title, &Proc), name_(to_utf8(title)) {}
    void Paint(HDC dc) override {
        DialogBase::Paint(dc);
        log_.add(name_ + " paint");
    }
    void LayoutPortrait(HWND dialog) override {
        DialogBase::LayoutPortrait(dialog);
        log_.add(name_ + " portrait");
    }
    void LayoutLandscape(HWND dialog) override {
        DialogBase::LayoutLandscape(dialog);
        log_.add(name_ + " landscape");
    }
    HWND nested = 0;

private:
    // A subclass that opens a nested dialog on a command of its own.
    static BOOL Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
        if (const BOOL done = Shared(dialog, message, wparam, lparam)) return done;
        if (message == WM_COMMAND && LOWORD(wparam) == kOpenNested) {
            TestDialog inner(u"Inner");
            inner.DoModal(dialog, &static_cast<TestDialog*>(Of(dialog))->nested);
            return TRUE;
        }
        return FALSE;
    }
    std::string name_;
};

class DialogBaseTest : public kltest::DeviceTest {
protected:
    // Opens the "Outer" dialog in a process of its own and waits until it shows.
    void open() {
        log_.take();
        pid_ = spawn([this] {
            TestDialog outer(u"Outer");
            outer_object_ = &outer;
            outer.DoModal(0, &outer_);
            outer_after_ = outer_;
        });
        device().wait_idle();
    }
    HWND bar_of(HWND dialog) {
        HostScope scope(device());
        return padkit::DialogBase::Of(dialog)->menu_bar();
    }
    bool visible(HWND window) {
        HostScope scope(device());
        return is_window_visible(window);
    }
    void rotate(DWORD orientation) {
        run([orientation] { padkit_test::turn_screen(orientation); });
        device().wait_idle();
    }

    DWORD pid_ = 0;
    HWND outer_ = 0;  // written by the dialog, read once the device is idle
    std::atomic<HWND> outer_after_{HWND(-1)};
    TestDialog* outer_object_ = nullptr;
};

TEST_F(DialogBaseTest, StartsFullScreenWithAnEmptyBarAndEndsOnTitleBarOk) {
    open();
    const HWND dialog = outer_;
    ASSERT_NE(dialog, HWND(0));
    {
        HostScope scope(device());
        EXPECT_EQ(get_foreground_window(), dialog);
        char16_t text[32] = {};
        get_window_text(dialog, text, 32);
        EXPECT_EQ(std::u16string(text), u"Settings");
        EXPECT_EQ(DWORD(get_window_long(dialog, GWL_EXSTYLE)) & WS_EX_CAPTIONOKBTN, WS_EX_CAPTIONOKBTN);
        const HWND bar = padkit::DialogBase::Of(dialog)->menu_bar();
        EXPECT_TRUE(is_window_visible(bar));
        EXPECT_EQ(send_message(bar, TB_BUTTONCOUNT, 0, 0), 0);
        // The shared part claims IDOK only.
        EXPECT_EQ(padkit::DialogBase::Shared(dialog, WM_COMMAND, 2, 0), 0);
    }
    // The title and its rule: blue text in the title band, a black line at y 25.
    POINT origin{0, 0};
    {
        HostScope scope(device());
        client_to_screen(dialog, &origin);
    }
    const ScreenCapture screen = shot("dialog_base_portrait.png");
    int blue = 0;
    for (int y = 5; y < 20; ++y)
        for (int x = 5; x < 200; ++x) blue += screen.at(origin.x + x, origin.y + y) == 0x0000FFu;
    EXPECT_GT(blue, 20);
    for (int x : {0, 120, 239}) EXPECT_EQ(screen.at(origin.x + x, origin.y + 25), 0u) << x;
    EXPECT_EQ(log_.take(), (std::vector<std::string>{"Outer portrait", "Outer paint"}));

    ASSERT_TRUE(ui_driver::press_ok(device()));
    EXPECT_EQ(device().wait_process(pid_), 0u);
    EXPECT_EQ(outer_after_.load(), HWND(0));  // the handle variable is cleared at the end
}

TEST_F(DialogBaseTest, ANestedDialogTakesTheBarAndGivesItBack) {
    open();
    const HWND outer = outer_, outer_bar = bar_of(outer);
    {
        HostScope scope(device());
        post_message(outer, WM_COMMAND, kOpenNested, 0);
    }
    device().wait_idle();
    const HWND inner = outer_object_->nested;
    ASSERT_NE(inner, HWND(0));
    const HWND inner_bar = bar_of(inner);
    EXPECT_NE(inner_bar, outer_bar);
    EXPECT_TRUE(visible(inner_bar));
    EXPECT_FALSE(visible(outer_bar));
    shot("dialog_base_nested.png");
    log_.take();

    ASSERT_TRUE(ui_driver::press_ok(device()));  // ends the inner dialog only
    device().wait_idle();
    EXPECT_EQ(outer_object_->nested, HWND(0));
    EXPECT_TRUE(visible(outer_bar));
    {
        HostScope scope(device());
        EXPECT_EQ(get_foreground_window(), outer);
        send_message(outer, WM_USER + 1, 0, 0);  // repaints like WM_PAINT
    }
    // The parent lays out and paints as itself again, never as the dialog that closed.
    const std::vector<std::string> after = log_.take();
    EXPECT_NE(std::find(after.begin(), after.end(), "Outer paint"), after.end());
    for (const std::string& line : after) EXPECT_EQ(line.rfind("Outer ", 0), 0u) << line;
    ASSERT_TRUE(ui_driver::press_ok(device()));
    EXPECT_EQ(device().wait_process(pid_), 0u);
}

TEST_F(DialogBaseTest, TurningTheScreenRelaysOutForTheNewOrientation) {
    open();
    {
        HostScope scope(device());
        set_window_long(outer_, GWL_STYLE, get_window_long(outer_, GWL_STYLE) | WS_VSCROLL);
    }
    log_.take();
    rotate(DMDO_90);
    EXPECT_EQ(log_.take().front(), "Outer landscape");
    POINT origin{0, 0};
    {
        HostScope scope(device());
        RECT r;
        get_window_rect(outer_, &r);
        EXPECT_EQ(r.right - r.left, 320);  // the dialog follows the turned screen
        client_to_screen(outer_, &origin);
    }
    const ScreenCapture screen = shot("dialog_base_landscape.png");
    EXPECT_EQ(screen.at(origin.x + 319, origin.y + 25), 0u);  // the rule runs 320 wide
    rotate(DMDO_0);
    EXPECT_EQ(log_.take().front(), "Outer portrait");
    HostScope scope(device());
    EXPECT_EQ(DWORD(get_window_long(outer_, GWL_STYLE)) & WS_VSCROLL, 0u);  // scroll bars dropped
}

TEST_F(DialogBaseTest, ASquareScreenCountsAsLandscape) {
    config_.profile.screen_width = config_.profile.screen_height = 240;
    reboot();
    open();
    EXPECT_EQ(log_.take().front(), "Outer landscape");
}

}  // namespace
