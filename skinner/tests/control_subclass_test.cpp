#include "skinner/control_subclass.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testing/device_fixture.h"
#include "testing/test_window.h"

namespace {

using skinner::ControlSubclass;
using Hooks = kltest::DeviceTest;
constexpr ce::UINT kPing = ce::WM_USER + 7;

// Records what it sees in `seen` and answers `answer` when it is set.
struct Hook : ControlSubclass {
    std::string& seen;
    char name;
    int answer = 0;  // 0: leaves the message unhandled
    std::function<void()> on_ping;
    Hook(std::string& s, char n) : seen(s), name(n) {}
    ce::LRESULT window_proc(ce::UINT message, ce::WPARAM, ce::LPARAM, bool& not_handled) override {
        if (message != kPing && message != ce::WM_DESTROY) return 0;
        seen += name;
        if (message == kPing && on_ping) on_ping();
        if (message == kPing && answer) not_handled = false;
        return answer;
    }
};

TEST_F(Hooks, EveryHookSeesEveryMessageAndTheFirstHandlerAnswers) {
    run([] {
        kltest::MessageLog log;
        const ce::HWND window = kltest::make_test_window(log, {0, 0, 50, 50});
        const auto own = ce::get_window_long(window, ce::GWL_WNDPROC);
        std::string seen;
        Hook a(seen, 'a'), b(seen, 'b'), c(seen, 'c');
        a.attach(window);
        b.attach(window);
        c.attach(window);
        EXPECT_NE(ce::get_window_long(window, ce::GWL_WNDPROC), own);
        b.answer = 2;
        c.answer = 3;
        EXPECT_EQ(ce::send_message(window, kPing, 0, 0), 2);  // the earlier attached handler's
        EXPECT_EQ(seen, "cba");
        EXPECT_TRUE(log.of(kPing).empty());  // handled: the window's own procedure never saw it
        b.answer = c.answer = 0;
        ce::send_message(window, kPing, 0, 0);
        EXPECT_EQ(log.of(kPing).size(), 1u);

        // A hook that detaches another while it runs: the other is passed by.
        seen.clear();
        c.on_ping = [&] { b.detach(); };
        ce::send_message(window, kPing, 0, 0);
        EXPECT_EQ(seen, "ca");

        a.detach();
        c.detach();
        EXPECT_EQ(ce::get_window_long(window, ce::GWL_WNDPROC), own);
        a.attach(window);
        seen.clear();
        ce::destroy_window(window);  // all hooks leave with the window
        EXPECT_EQ(seen, "a");
        EXPECT_EQ(a.window(), 0u);
    });
}

}  // namespace
