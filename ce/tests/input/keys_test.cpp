// Key state, hardware presses on the device clock and synthetic key input.
#include <atomic>
#include <chrono>

#include "ce/input.h"
#include "ce/kernel.h"
#include "testing/device_fixture.h"
#include "testing/test_window.h"

namespace {
using namespace ce;

class KeysTest : public kltest::DeviceTest {
protected:
    // Trace lines of one event, without their time and process.
    std::vector<std::string> events_starting(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& e : trace_events())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
};

// How a resident program tells a tap from a hold: poll the key and the tick count,
// without sleeping, until the key is up (tap) or more than 400 ms have passed (hold).
int measure_press(BYTE vk) {
    const DWORD t0 = get_tick_count();
    for (;;) {
        if (!(get_async_key_state(vk) & 0x8000)) return 1;
        if (get_tick_count() - t0 > 400) return 2;
    }
}

TEST_F(KeysTest, BusyPollSeesShortPressAsTapAndLongOneAsHold) {
    struct Case {
        DWORD hold_ms;
        int kind;
    } cases[] = {{100, 1}, {600, 2}, {399, 1}};
    for (const Case& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        kltest::MessageLog log;
        std::atomic<int> kind{0};
        DWORD pid = spawn([&] {
            set_foreground_window(make_test_window(log, RECT{0, 0, 100, 100}));
            kltest::run_messages([](const MSG& m) { return m.message == WM_KEYDOWN; });
            kind = measure_press(VK_APP1);
        });
        device().wait_idle();
        const auto pressed_at = device().now_ms();
        press_button(device(), VK_APP1, c.hold_ms);
        device().wait_process(pid);
        device().wait_idle();
        EXPECT_EQ(kind, c.kind) << "held " << c.hold_ms << " ms";
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        // The key went down at the press and up exactly when scripted.
        auto lines = trace();
        auto up = std::find_if(lines.rbegin(), lines.rend(),
                               [&](const std::string& l) { return l.find("button-up c1") != std::string::npos; });
        ASSERT_NE(up, lines.rend());
        EXPECT_EQ(std::stoull(*up), pressed_at + c.hold_ms);
        HostScope scope(device());
        EXPECT_EQ(get_async_key_state(VK_APP1), 0);
    }
}

TEST_F(KeysTest, UnclaimedButtonGoesToTheFocusAsKeyMessagesUntilItsRelease) {
    kltest::MessageLog log;
    spawn([&] {
        set_foreground_window(make_test_window(log, RECT{0, 0, 100, 100}));
        kltest::run_messages();
    });
    device().wait_idle();
    const auto pressed_at = device().now_ms();
    run([&] {
        // Pressed again while held: it comes up first, so every down has its up.
        press_button(device(), VK_TSOFT1, 50);
        press_button(device(), VK_TSOFT1, 200);
    });
    device().wait_idle();
    EXPECT_EQ(std::stoull(trace().back()), pressed_at + 200);
    auto downs = log.of(WM_KEYDOWN), ups = log.of(WM_KEYUP);
    ASSERT_EQ(downs.size(), 2u);
    ASSERT_EQ(ups.size(), 2u);
    EXPECT_EQ(downs[0].wparam, VK_TSOFT1);
    EXPECT_EQ(DWORD(ups[0].lparam) >> 30, 3u);  // previously down, going up
    EXPECT_EQ(events_starting("button-"),
              (std::vector<std::string>{"button-down 70", "button-up 70", "button-down 70", "button-up 70"}));
}

TEST_F(KeysTest, SyntheticKeysReachTheFocusOfTheForegroundThread) {
    kltest::MessageLog log;
    std::atomic<HWND> child{0};
    spawn([&] {
        HWND top = make_test_window(log, RECT{0, 0, 100, 100});
        HWND inner = create_window_ex(0, u"KlTestWindowA", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 0, 0,
                                      nullptr);
        set_window_long(inner, GWL_USERDATA, get_window_long(top, GWL_USERDATA));  // the same log
        set_foreground_window(top);
        set_focus(inner);
        child = inner;
        kltest::run_messages();
    });
    device().wait_idle();
    run([] {
        INPUT in[4];
        in[0].type = in[1].type = in[2].type = in[3].type = INPUT_KEYBOARD;
        in[0].ki.wVk = VK_DOWN;
        in[1].ki.wVk = VK_DOWN;
        in[1].ki.dwFlags = KEYEVENTF_KEYUP;
        in[2].ki.wVk = VK_MENU;
        in[3].ki.wVk = u'X';
        EXPECT_EQ(send_input(4, in, sizeof(INPUT)), 4u);
        keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
        EXPECT_EQ(get_key_state(VK_DOWN) & 0x8000, 0);
        EXPECT_EQ(get_key_state(VK_DOWN) & 1, 1);  // toggled by its one press
        EXPECT_EQ(get_async_key_state(u'X') & 0x8000, 0x8000);
        // A record of the wrong size is refused whole.
        EXPECT_EQ(send_input(1, in, sizeof(INPUT) - 1), 0u);
        EXPECT_EQ(get_last_error(), ERROR_INVALID_PARAMETER);
    });
    device().wait_idle();
    auto all = log.all();
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (const auto& r : all)
        if (r.message >= WM_KEYFIRST && r.message <= WM_KEYLAST && r.message != WM_CHAR && r.message != WM_SYSCHAR) {
            EXPECT_EQ(r.hwnd, child.load());
            keys.emplace_back(r.message, r.wparam);
        }
    EXPECT_EQ(keys, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, VK_DOWN},
                                                          {WM_KEYUP, VK_DOWN},
                                                          {WM_SYSKEYDOWN, VK_MENU},
                                                          {WM_SYSKEYDOWN, u'X'},
                                                          {WM_SYSKEYUP, VK_MENU}}));
    EXPECT_EQ(events_starting("key-"),
              (std::vector<std::string>{"key-down 28", "key-up 28", "key-down 12", "key-down 58", "key-up 12"}));
}

}  // namespace
