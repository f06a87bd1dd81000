// Activation, focus, capture, visibility and enabling.
#include <gtest/gtest.h>

#include <cstdio>

#include "ui_fixture.h"

namespace uitest {
namespace {

// Renders a handle the way the trace log does, as lower-case hex with a 0x prefix, so the expected
// foreground events can be built.
std::string hex(HWND h) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", h);
    return buf;
}

TEST_F(UiTest, ActivationSendsActivateAndFocusMessagesNamingTheOtherWindow) {
    Recorder rec;
    HWND a = 0, b = 0;
    run([&] {
        a = make_window(&rec, WS_VISIBLE);
        // A visible top-level window made on an idle desktop takes activation and focus at once.
        EXPECT_EQ(get_focus(), a);
        // Clearing here leaves only the messages caused by the second window taking over.
        rec.clear();
        b = make_window(&rec, WS_VISIBLE);
        // The order is: the old window deactivates, the new one activates, then focus moves. Each
        // message names the other window in its wparam or lparam.
        auto seen = rec.of({WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS});
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[0].hwnd, a);
        EXPECT_EQ(seen[0].wparam, WPARAM(WA_INACTIVE));
        EXPECT_EQ(seen[0].lparam, LPARAM(b));
        EXPECT_EQ(seen[1].hwnd, b);
        EXPECT_EQ(seen[1].wparam, WPARAM(WA_ACTIVE));
        EXPECT_EQ(seen[1].lparam, LPARAM(a));
        EXPECT_EQ(seen[2].msg, WM_KILLFOCUS);
        EXPECT_EQ(seen[2].hwnd, a);
        EXPECT_EQ(seen[2].wparam, WPARAM(b));
        EXPECT_EQ(seen[3].msg, WM_SETFOCUS);
        EXPECT_EQ(seen[3].hwnd, b);
        EXPECT_EQ(seen[3].wparam, WPARAM(a));
        EXPECT_EQ(get_active_window(), b);
        // Switching the foreground back also moves focus and raises a to the top of the desktop's
        // z-order.
        EXPECT_TRUE(set_foreground_window(a));
        EXPECT_EQ(get_foreground_window(), a);
        EXPECT_EQ(get_focus(), a);
        EXPECT_EQ(get_window(get_desktop_window(), GW_CHILD), a);  // brought to the top
    });
    // Each foreground change is traced with the handle in hex and the owning program's path. The
    // first three here come from a's creation, b's creation and set_foreground_window(a).
    auto events = trace_events();
    const std::string path = " \\Tests\\test1.exe";
    std::vector<std::string> fg;
    for (const auto& e : events)
        if (e.rfind("foreground ", 0) == 0) fg.push_back(e);
    ASSERT_GE(fg.size(), 3u);
    EXPECT_EQ(fg[0], "foreground " + hex(a) + path);
    EXPECT_EQ(fg[1], "foreground " + hex(b) + path);
    EXPECT_EQ(fg[2], "foreground " + hex(a) + path);
}

TEST_F(UiTest, ActivatingAnotherProcessesWindowReachesItThroughItsQueue) {
    Recorder theirs, mine;
    theirs.handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_DESTROY) post_quit_message(0);
        return std::nullopt;
    };
    HWND there = 0;
    // spawn runs the lambda as a separate process and returns its id for open_process. The named
    // manual-reset event Made lets this side wait until the window exists.
    DWORD other = spawn([&] {
        there = make_window(&theirs, 0);  // hidden: it still may be brought to the front
        set_event(create_event(TRUE, FALSE, u"Made"));
        // pump runs the message loop until WM_DESTROY posts the quit.
        pump();
    });
    run([&] {
        wait_for_single_object(create_event(TRUE, FALSE, u"Made"), INFINITE);
        HANDLE process = open_process(0, FALSE, other);
        HWND here = make_window(&mine, WS_VISIBLE);
        mine.clear();
        // Focus is per thread: with the foreground in the other process, this thread has no focus
        // window.
        EXPECT_TRUE(set_foreground_window(there));
        EXPECT_EQ(get_foreground_window(), there);
        EXPECT_EQ(get_focus(), 0u);
        // Only the deactivation and the loss of focus reach this side, and both name the other
        // process's window.
        auto seen = mine.of({WM_ACTIVATE, WM_KILLFOCUS});
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].lparam, LPARAM(there));
        EXPECT_EQ(seen[1].wparam, WPARAM(there));
        // WM_CLOSE leads to WM_DESTROY, whose handler posts the quit that ends the other process.
        post_message(there, WM_CLOSE, 0, 0);
        wait_for_single_object(process, INFINITE);
        // It ended: the activation came back to the only candidate.
        EXPECT_EQ(get_foreground_window(), here);
    });
    // The other process received its activation through its queue as WA_ACTIVE and took the focus
    // exactly once.
    auto act = theirs.of({WM_ACTIVATE});
    ASSERT_GE(act.size(), 1u);
    EXPECT_EQ(act[0].wparam, WPARAM(WA_ACTIVE));
    EXPECT_EQ(theirs.count(WM_SETFOCUS), 1);
}

TEST_F(UiTest, AnActivationPassedOnBeforeItsWindowHeardOfItStaysPassedOn) {
    // The other program is busy when it is activated and then left: once it reads its
    // queue, the stale activation must not take the foreground back.
    Recorder theirs;
    theirs.handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_DESTROY) post_quit_message(0);
        return std::nullopt;
    };
    HWND there = 0;
    DWORD other = spawn([&] {
        there = make_window(&theirs, WS_VISIBLE);
        set_event(create_event(TRUE, FALSE, u"Made"));
        // The other process stays blocked on Go, so both activation changes are queued before it
        // reads any of them.
        wait_for_single_object(create_event(TRUE, FALSE, u"Go"), INFINITE);
        pump();
    });
    run([&] {
        wait_for_single_object(create_event(TRUE, FALSE, u"Made"), INFINITE);
        HWND here = make_window(nullptr, WS_VISIBLE);
        EXPECT_TRUE(set_foreground_window(there));
        // Activation passes back to here while the other process has still not pumped.
        EXPECT_TRUE(set_foreground_window(here));
        set_event(create_event(TRUE, FALSE, u"Go"));
        // 100 ms gives the other process time to handle the stale activation before the check.
        ce::sleep(100);
        EXPECT_EQ(get_foreground_window(), here);
        post_message(there, WM_CLOSE, 0, 0);
        HANDLE process = open_process(0, FALSE, other);
        wait_for_single_object(process, INFINITE);
    });
}

TEST_F(UiTest, TheNextActiveWindowIsTheOwnerOrTheFirstVisibleEnabledOne) {
    // Each way of leaving the active window goes through the same choice of successor.
    enum class Leave { Hide, Destroy, Minimize };
    for (Leave how : {Leave::Hide, Leave::Destroy, Leave::Minimize}) {
        run([&] {
            HWND base = make_window(nullptr, WS_VISIBLE, 0, u"base");
            HWND disabled = make_window(nullptr, WS_VISIBLE | WS_DISABLED, 0, u"disabled");
            HWND hidden = make_window(nullptr, 0, 0, u"hidden");
            // A 1x1 window with WS_EX_NOACTIVATE is visible, yet it cannot take activation.
            HWND noact = make_window(nullptr, WS_VISIBLE, 0, u"", {0, 0, 1, 1}, WS_EX_NOACTIVATE);
            HWND active = make_window(nullptr, WS_VISIBLE, 0, u"active");
            (void)disabled, (void)hidden, (void)noact;
            ASSERT_EQ(get_foreground_window(), active);
            if (how == Leave::Hide) show_window(active, SW_HIDE);
            if (how == Leave::Destroy) destroy_window(active);
            if (how == Leave::Minimize) show_window(active, SW_MINIMIZE);
            // disabled, hidden and noact are all passed over, which leaves base even though it is
            // the oldest window.
            EXPECT_EQ(get_foreground_window(), base) << int(how);
            // With nothing left that can take it, there is no foreground window.
            destroy_window(base);
            // A minimized window still counts, so once base is gone the activation returns to
            // active. A hidden or destroyed window does not count, which leaves none.
            EXPECT_EQ(get_foreground_window(), how == Leave::Minimize ? active : 0u) << int(how);
        });
    }
    // An owned popup hands activation back to its owner, ahead of a newer unowned window.
    run([] {
        HWND owner = make_window(nullptr, WS_VISIBLE);
        make_window(nullptr, WS_VISIBLE);
        HWND popup = make_window(nullptr, WS_POPUP | WS_VISIBLE, owner);
        destroy_window(popup);
        EXPECT_EQ(get_foreground_window(), owner);
    });
}

// A program brought to the front behind its modal popups comes up with the last of
// them active: one popup, or a popup that opened another.
TEST_F(UiTest, AWindowBehindModalPopupsHandsTheActivationToTheLast) {
    for (int depth : {1, 2}) {
        // Depth 1 gives the owner and one popup. Depth 2 also disables the first popup and opens a
        // second popup owned by it, as a modal chain would.
        run([&] {
            HWND owner = make_window(nullptr, WS_VISIBLE | WS_DISABLED, 0, u"owner");
            HWND last = owner;
            for (int i = 0; i < depth; ++i) {
                if (i > 0) enable_window(last, FALSE);
                last = make_window(nullptr, WS_POPUP | WS_VISIBLE, last, u"popup");
            }
            HWND other = make_window(nullptr, WS_VISIBLE, 0, u"other");
            ASSERT_EQ(get_foreground_window(), other);
            // Asking for the disabled owner succeeds, but the activation lands on the last enabled
            // popup of the chain.
            EXPECT_TRUE(set_foreground_window(owner));
            EXPECT_EQ(get_foreground_window(), last) << depth;
        });
    }
}

TEST_F(UiTest, ShowAndEnableReportThePreviousStateAndNotify) {
    Recorder rec;
    run([&] {
        HWND h = make_window(&rec, 0);
        HWND child = make_window(&rec, WS_CHILD | WS_VISIBLE | WS_TABSTOP, h);
        // show_window returns the previous visibility: the window was hidden before SW_SHOWNA and
        // visible before SW_SHOW.
        EXPECT_FALSE(show_window(h, SW_SHOWNA));
        EXPECT_TRUE(show_window(h, SW_SHOW));
        // The child has WS_VISIBLE, so it shows as soon as its parent does.
        EXPECT_TRUE(is_window_visible(child));
        set_focus(child);
        EXPECT_EQ(get_focus(), child);
        // enable_window returns TRUE only when the window was already disabled; the repeated call
        // sends no second WM_ENABLE.
        EXPECT_FALSE(enable_window(child, FALSE));
        EXPECT_TRUE(enable_window(child, FALSE));
        EXPECT_FALSE(is_window_enabled(child));
        EXPECT_EQ(get_focus(), 0u);  // a disabled window loses the focus
        EXPECT_TRUE(enable_window(child, TRUE));
        auto enables = rec.of({WM_ENABLE});
        ASSERT_EQ(enables.size(), 2u);
        EXPECT_EQ(enables[0].wparam, WPARAM(FALSE));
        EXPECT_EQ(enables[1].wparam, WPARAM(TRUE));
        EXPECT_TRUE(show_window(h, SW_HIDE));
        EXPECT_FALSE(is_window_visible(child));
        auto shows = rec.of({WM_SHOWWINDOW});
        // A second SW_SHOW on an already visible window adds no WM_SHOWWINDOW, and hiding h sends
        // none to the child.
        ASSERT_EQ(shows.size(), 3u);  // child at creation, h shown, h hidden
        EXPECT_EQ(shows[2].wparam, WPARAM(FALSE));
    });
}

TEST_F(UiTest, CaptureChangesAreAnnouncedToTheLosingWindow) {
    Recorder rec;
    run([&] {
        HWND a = make_window(&rec, WS_VISIBLE);
        HWND b = make_window(&rec, WS_VISIBLE);
        // set_capture returns the previous capture window, or 0 when there was none.
        EXPECT_EQ(set_capture(a), 0u);
        EXPECT_EQ(set_capture(b), a);
        EXPECT_EQ(get_capture(), b);
        EXPECT_TRUE(release_capture());
        EXPECT_EQ(get_capture(), 0u);
        auto seen = rec.of({WM_CAPTURECHANGED});
        // Only the losing window is told; its lparam names the new holder, or 0 after a release.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].hwnd, a);
        EXPECT_EQ(seen[0].lparam, LPARAM(b));
        EXPECT_EQ(seen[1].hwnd, b);
        EXPECT_EQ(seen[1].lparam, 0);
    });
}

}  // namespace
}  // namespace uitest
