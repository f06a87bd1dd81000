// What the shell shows around a program on a booted device: the taskbar's title with
// its OK or close button, full screen, and tap and hold.
#include <atomic>

#include "ce/input.h"
#include "ce/shell.h"
#include "ce/standins.h"
#include "ce/system.h"
#include "driver/ui_driver.h"
#include "testing/device_fixture.h"
#include "testing/lines.h"
#include "testing/test_window.h"

namespace {
using namespace ce;

// What a window that asks for tap and hold at every touch saw.
using Seen = kltest::Lines;

// Window procedure that reads the Seen log from the window's user data and, on each stylus down,
// asks sh_recognize_gesture to judge the touch and logs the value it returns. Button-ups and
// command ids are logged too. Until open() stores the pointer, seen is null and messages only go
// to def_window_proc.
LRESULT gesture_window(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    auto* seen = reinterpret_cast<Seen*>(get_window_long(hwnd, GWL_USERDATA));
    if (seen && m == WM_LBUTTONDOWN) {
        SHRGINFO info;
        info.hwndClient = hwnd;
        info.ptDown = POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        // With SHRG_RETURNCMD the result comes back as the return value; the cases below expect
        // 1000 for a hold and 0 for anything else.
        info.dwFlags = SHRG_RETURNCMD;
        seen->add("gesture " + std::to_string(sh_recognize_gesture(&info)));
    }
    if (seen && m == WM_LBUTTONUP) seen->add("up");
    if (seen && m == WM_COMMAND) seen->add("command " + std::to_string(LOWORD(w)));
    return def_window_proc(hwnd, m, w, l);
}

class ShellBarsTest : public kltest::StandardDeviceTest {
protected:
    // Time moves only as the stylus is held, so a wait for a hold is not cut short.
    ShellBarsTest() {
        config_.auto_advance = false;
        reboot();
    }
    // A program window at `rect` that notes touches and commands, in front.
    HWND open(RECT rect, DWORD ex_style = 0) {
        // The window is made in a device program whose thread then stays in run_messages.
        // wait_idle lets it get that far, so window_ is set before it is read and returned.
        spawn([this, rect, ex_style] {
            WNDCLASS wc;
            wc.lpfnWndProc = gesture_window;
            wc.lpszClassName = u"Gestures";
            wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
            register_class(&wc);
            const HWND h = create_window_ex(ex_style, u"Gestures", u"Sketch", WS_POPUP | WS_VISIBLE, rect.left,
                                            rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0, 0, nullptr);
            // The user data links gesture_window to this fixture's seen_; messages handled before
            // this line are not logged.
            set_window_long(h, GWL_USERDATA, LONG_PTR(&seen_));
            set_foreground_window(h);
            invalidate_rect(h, nullptr, TRUE);
            window_ = h;
            kltest::run_messages();
        });
        device().wait_idle();
        return window_;
    }
    // True if any trace event equals the given text exactly.
    bool traced(const std::string& event) {
        const auto e = trace_events();
        return std::find(e.begin(), e.end(), event) != e.end();
    }
    HWND foreground() {
        HostScope scope(device());
        return get_foreground_window();
    }

    Seen seen_;
    std::atomic<HWND> window_{0};
};

// Each case is acted out on the same window in turn and its log is taken afterwards, so each
// expectation covers that case alone. After a hold no "up" is logged. A 4 by 3 pixel wobble held
// 700 ms still counts as a hold, while a 10 pixel drag over 300 ms does not.
TEST_F(ShellBarsTest, TapAndHoldTellsATapAHoldAndADragApart) {
    open(RECT{0, 26, 240, 294});
    struct Case {
        const char* name;
        std::function<void(Device&)> act;
        std::vector<std::string> seen;
    };
    const std::vector<Case> cases = {
        {"tap", [](Device& d) { ui_driver::hold(d, 100, 100, 100); }, {"gesture 0", "up"}},
        {"hold", [](Device& d) { ui_driver::hold(d, 100, 100, 800); }, {"gesture 1000"}},
        {"drag", [](Device& d) { ui_driver::drag(d, 100, 100, 110, 100, 300); }, {"gesture 0", "up"}},
        {"wobble", [](Device& d) { ui_driver::drag(d, 100, 100, 104, 103, 700); }, {"gesture 1000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act(device());
        EXPECT_EQ(seen_.take(), c.seen);
    }
}

TEST_F(ShellBarsTest, AFullScreenWindowTakesTheTaskbarsTapsUntilTheTaskbarComesBack) {
    // The window covers the whole 240 by 320 screen, including the taskbar strip, so taps there
    // can reach it.
    const HWND capture = open(RECT{0, 0, 240, 320});
    run([capture] {
        EXPECT_TRUE(sh_full_screen(capture, SHFS_HIDESTARTICON));
        EXPECT_TRUE(sh_full_screen(capture, SHFS_HIDETASKBAR));
        EXPECT_TRUE(sh_full_screen(capture, SHFS_HIDESIPBUTTON));
        // A null window is refused.
        EXPECT_FALSE(sh_full_screen(0, SHFS_SHOWTASKBAR));
    });
    // Each accepted call traces its flag in hex.
    for (const char* line : {"full-screen 0x20", "full-screen 0x2", "full-screen 0x8"})
        EXPECT_TRUE(traced(line)) << line;
    EXPECT_TRUE(full_screen_state(device()).sip_button_hidden);
    // With the taskbar hidden, a tap at (5, 5) reaches the window and no Start menu opens. Once
    // the taskbar is shown again, the same tap goes to the taskbar and the window logs nothing.
    ui_driver::hold(device(), 5, 5, 0);
    EXPECT_EQ(seen_.take(), (std::vector<std::string>{"gesture 0", "up"}));
    EXPECT_FALSE(traced("start-menu"));

    run([capture] { sh_full_screen(capture, SHFS_SHOWSTARTICON | SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON); });
    ui_driver::hold(device(), 5, 5, 0);
    EXPECT_TRUE(seen_.take().empty());
    EXPECT_TRUE(traced("start-menu"));
}

TEST_F(ShellBarsTest, TheTaskbarsRightEndIsTheOkButtonOrElseCloseWhichSendsTheWindowBack) {
    const HWND w = open(RECT{0, 26, 240, 294});
    run([w] {
        EXPECT_TRUE(sh_done_button(w, SHDB_SHOW));
        EXPECT_TRUE(sh_set_nav_bar_text(w, u"Drawing"));
    });
    {
        HostScope scope(device());
        EXPECT_EQ(get_window_text(w), u"Drawing");
    }
    shot("taskbar-title-ok.png");
    // While the done button is shown, this spot delivers command 1 to the window, and the window
    // stays in front.
    ui_driver::hold(device(), 228, 12, 0);  // where the OK button is
    EXPECT_EQ(seen_.take(), (std::vector<std::string>{"command 1"}));
    EXPECT_EQ(foreground(), w);

    // After SHDB_HIDE the same spot is the close button. The window gets no command, goes behind
    // the Today window and stays visible.
    run([w] { EXPECT_TRUE(sh_done_button(w, SHDB_HIDE)); });
    shot("taskbar-title-close.png");
    ui_driver::hold(device(), 228, 12, 0);  // now the close button
    EXPECT_TRUE(seen_.take().empty());
    EXPECT_NE(foreground(), w);
    HostScope scope(device());
    EXPECT_EQ(get_class_name(get_foreground_window()), standins::kTodayClass);
    EXPECT_TRUE(is_window_visible(w));  // at the back, not closed
}

}  // namespace
