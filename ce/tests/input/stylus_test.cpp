// Stylus input: absolute coordinates, delivery to the window under the point, capture,
// activation by a tap and double clicks.
#include <atomic>

#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/system.h"
#include "testing/device_fixture.h"
#include "testing/test_window.h"

namespace {
using namespace ce;

class StylusTest : public kltest::DeviceTest {};

// Reads back the position that the stylus moves set.
POINT cursor() {
    POINT p;
    get_cursor_pos(&p);
    return p;
}

TEST_F(StylusTest, AbsoluteCoordinatesMapBackToThePixelTheyCameFrom) {
    HostScope scope(device());
    // The loop turns each pixel p into absolute coordinates, 65535/240 = 273 per column and
    // 65535/h per row. It expects the cursor to land on exactly that pixel, with x held at 239
    // once p passes the width.
    const int w = get_system_metrics(SM_CXSCREEN), h = get_system_metrics(SM_CYSCREEN);
    ASSERT_EQ(w, 240);
    for (int p = 0; p < h; ++p) {
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, DWORD(std::min(p, w - 1) * (65535 / w)),
                    DWORD(p * (65535 / h)), 0, 0);
        ASSERT_EQ(cursor().x, std::min(p, w - 1));
        ASSERT_EQ(cursor().y, p);
    }
    // Values at or past the edge clamp to the last pixel: 240*273 = 65520 is one column past x
    // 239, and 320*204 = 65280 one row past y 319.
    struct Case {
        DWORD x, y;
        LONG px, py;
    } clamped[] = {{65535, 65535, 239, 319}, {DWORD(240 * 273), DWORD(320 * 204), 239, 319}, {0, 0, 0, 0}};
    for (const Case& c : clamped) {
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, c.x, c.y, 0, 0);
        EXPECT_EQ(cursor().x, c.px);
        EXPECT_EQ(cursor().y, c.py);
    }
    // Relative moves stay on the screen too.
    mouse_event(MOUSEEVENTF_MOVE, DWORD(-5), 7, 0, 0);
    EXPECT_EQ(cursor().x, 0);
    EXPECT_EQ(cursor().y, 7);
}

TEST_F(StylusTest, TapGoesToTheWindowUnderThePointInClientCoordinatesAndActivatesIt) {
    kltest::MessageLog back_log, front_log;
    std::atomic<HWND> back{0}, front{0};
    spawn([&] {
        back = make_test_window(back_log, RECT{0, 100, 240, 300});
        kltest::run_messages();
    });
    device().wait_idle();
    spawn([&] {
        front = make_test_window(front_log, RECT{0, 0, 240, 100});
        set_foreground_window(front);
        kltest::run_messages();
    });
    device().wait_idle();
    {
        HostScope scope(device());
        // Screen point (20,150) lies in the back window, which spans y 100..300, not in the front
        // one.
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, 20 * 273, 150 * 204, 0, 0);
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, 20 * 273, 150 * 204, 0, 0);
        EXPECT_EQ(get_foreground_window(), back.load());
    }
    device().wait_idle();
    auto downs = back_log.of(WM_LBUTTONDOWN), ups = back_log.of(WM_LBUTTONUP);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].wparam, MK_LBUTTON);
    // The message carries client coordinates: y is 150 less the window's top of 100.
    EXPECT_EQ(GET_X_LPARAM(downs[0].lparam), 20);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lparam), 50);
    auto activations = back_log.of(WM_ACTIVATE);
    ASSERT_FALSE(activations.empty());
    // The tap activates the back window, and the activation is reported as a click.
    EXPECT_EQ(LOWORD(activations.back().wparam), WA_CLICKACTIVE);
    EXPECT_TRUE(front_log.of(WM_LBUTTONDOWN).empty());
    auto events = trace_events();
    // The trace keeps screen coordinates, unlike the window messages.
    EXPECT_NE(std::find(events.begin(), events.end(), "mouse-down 20 150"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "mouse-up 20 150"), events.end());
}

TEST_F(StylusTest, CaptureTakesTheStylusAndDoubleClicksNeedTheClassStyle) {
    kltest::MessageLog log;
    std::atomic<HWND> win{0};
    spawn([&] {
        win = make_test_window(log, RECT{0, 0, 100, 100}, u"Test", CS_DBLCLKS);
        set_foreground_window(win);
        // Capture is set before the message loop starts, so the first press already goes to this
        // window.
        set_capture(win);
        kltest::run_messages();
    });
    device().wait_idle();
    run([] {
        // Down inside, up far outside: the capture still gets the up, in its coordinates.
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, 10 * 273, 10 * 204, 0, 0);
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, 200 * 273, 300 * 204, 0, 0);
        release_capture();
        // This second tap comes soon after the first, so with CS_DBLCLKS it arrives as a double
        // click; the tap after the one-second sleep does not.
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, 12 * 273, 11 * 204, 0, 0);
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, 12 * 273, 11 * 204, 0, 0);
        ce::sleep(1000);  // too late for a double click
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, 12 * 273, 11 * 204, 0, 0);
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, 12 * 273, 11 * 204, 0, 0);
    });
    device().wait_idle();
    auto ups = log.of(WM_LBUTTONUP);
    ASSERT_GE(ups.size(), 1u);
    // The window sits at the screen origin, so its client coordinates equal the screen point
    // (200,300), even though that point lies outside it.
    EXPECT_EQ(GET_X_LPARAM(ups[0].lparam), 200);
    EXPECT_EQ(GET_Y_LPARAM(ups[0].lparam), 300);
    // Of the three presses, the first and third arrive as WM_LBUTTONDOWN and the second as
    // WM_LBUTTONDBLCLK.
    EXPECT_EQ(log.of(WM_LBUTTONDOWN).size(), 2u);
    EXPECT_EQ(log.of(WM_LBUTTONDBLCLK).size(), 1u);
}

TEST_F(StylusTest, ADisabledWindowAndItsChildrenTakeNoTaps) {
    kltest::MessageLog top_log, child_log;
    std::atomic<HWND> top{0}, child{0};
    spawn([&] {
        top = make_test_window(top_log, RECT{0, 0, 240, 200});
        child = create_window_ex(0, u"KlTestWindowA", u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, top, HMENU(1), 0,
                                 nullptr);
        // Gives the child its own log, apart from the top window's.
        set_window_long(child, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&child_log));
        set_foreground_window(top);
        kltest::run_messages();
    });
    device().wait_idle();
    // Each tap is a down and an up at the same screen point, sent under HostScope.
    const auto tap = [&](POINT p) {
        HostScope scope(device());
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, DWORD(p.x * 273), DWORD(p.y * 204), 0, 0);
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, DWORD(p.x * 273), DWORD(p.y * 204), 0, 0);
    };
    // As a modal dialog over it leaves it: the window off, its child still on.
    run([&] { enable_window(top, FALSE); });
    // (20,20) falls in the child at (10,10) of size 100x50, and (150,150) only on the top window.
    for (const POINT p : {POINT{20, 20}, POINT{150, 150}}) tap(p);
    device().wait_idle();
    EXPECT_TRUE(child_log.of(WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(top_log.of(WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(top_log.of(WM_LBUTTONUP).empty());
    run([&] { enable_window(top, TRUE); });
    tap(POINT{20, 20});
    device().wait_idle();
    // Once the parent is enabled again, the same point reaches the child.
    EXPECT_EQ(child_log.of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(child_log.of(WM_LBUTTONUP).size(), 1u);
}

}  // namespace
