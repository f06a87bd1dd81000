// Windows: classes, creation and destruction, properties, geometry, lookups.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace uitest {
namespace {

// Each register_class here fails, and its error code is copied into an outer variable so the
// checks run after run returns.
TEST_F(UiTest, ClassNamesArePerProcessAndCompareWithoutCase) {
    DWORD again = 0, folded = 0, unknown = 0, busy = 0;
    run([&] {
        register_recorder();
        WNDCLASS wc;
        wc.lpfnWndProc = recording_proc;
        wc.lpszClassName = kClass;
        // The recording class is already registered by register_recorder above, so a second
        // registration under the same name fails.
        EXPECT_EQ(register_class(&wc), 0);
        again = get_last_error();
        // A name that differs from kClass only in letter case is treated as the same class.
        wc.lpszClassName = u"uitestWINDOW";
        EXPECT_EQ(register_class(&wc), 0);
        folded = get_last_error();
        EXPECT_EQ(create_window_ex(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, 0, 0, 0, nullptr), 0u);
        unknown = get_last_error();
        // An existing window of the class makes unregister_class fail; once it is destroyed, the
        // same call succeeds.
        HWND h = make_window(nullptr, 0);
        EXPECT_FALSE(unregister_class(kClass, 0));
        busy = get_last_error();
        destroy_window(h);
        EXPECT_TRUE(unregister_class(kClass, 0));
    });
    EXPECT_EQ(again, ERROR_CLASS_ALREADY_EXISTS);
    EXPECT_EQ(folded, ERROR_CLASS_ALREADY_EXISTS);
    EXPECT_EQ(unknown, 1407u);
    EXPECT_EQ(busy, 1412u);
    // Another process has its own class table.
    run([] {
        WNDCLASS wc;
        wc.lpfnWndProc = recording_proc;
        wc.lpszClassName = kClass;
        // The second run registers kClass from scratch and succeeds, so the first process's
        // registration and its unregistering do not reach here.
        EXPECT_NE(register_class(&wc), 0);
    });
}

// The rect {5, 6, 45, 36} becomes x 5, y 6, width 40 and height 30 in make_window, which gives the
// WM_SIZE and WM_MOVE parameters checked below.
TEST_F(UiTest, CreateCarriesTheParameterThenSizeMoveAndShow) {
    Recorder rec;
    void* param = nullptr;
    rec.handler = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_CREATE) param = reinterpret_cast<CREATESTRUCT*>(l)->lpCreateParams;
        return std::nullopt;
    };
    run([&] {
        HWND h = make_window(&rec, WS_VISIBLE, 0, u"Main", {5, 6, 45, 36});
        // ASSERT stops this lambda on failure, so the indexed reads of seen below never run on too
        // short a list.
        ASSERT_NE(h, 0u);
        auto seen = rec.seen();
        ASSERT_GE(seen.size(), 5u);
        // recording_proc stores the Recorder in GWL_USERDATA at WM_CREATE, so messages that come
        // before it are never recorded.
        EXPECT_EQ(seen[0].msg, WM_CREATE);
        EXPECT_EQ(param, &rec);
        EXPECT_EQ(seen[1].msg, WM_SIZE);
        EXPECT_EQ(seen[1].lparam, MAKELPARAM(40, 30));
        EXPECT_EQ(seen[2].msg, WM_MOVE);
        EXPECT_EQ(seen[2].lparam, MAKELPARAM(5, 6));
        EXPECT_EQ(seen[3].msg, WM_SHOWWINDOW);
        EXPECT_EQ(seen[4].msg, WM_ACTIVATE);
        EXPECT_EQ(rec.count(0x0081 /* WM_NCCREATE */), 0);
        EXPECT_EQ(get_foreground_window(), h);
    });
}

// Returning -1 from WM_CREATE must undo the creation, both the handle and any activation it
// started.
TEST_F(UiTest, CreateFailsWhenWmCreateReturnsMinusOne) {
    Recorder rec;
    rec.handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CREATE) return -1;
        return std::nullopt;
    };
    run([&] {
        EXPECT_EQ(make_window(&rec), 0u);
        // The handle is taken from the recorded WM_CREATE because make_window returned 0.
        HWND created = rec.seen().front().hwnd;
        EXPECT_FALSE(is_window(created));
        EXPECT_EQ(get_foreground_window(), 0u);
    });
}

// Tree: a owns popup p and has children c1 and c2; g is a hidden child of c1.
TEST_F(UiTest, DestroyTakesOwnedWindowsFirstThenTheWindowThenItsChildren) {
    Recorder rec;
    run([&] {
        HWND a = make_window(&rec, WS_VISIBLE);
        HWND c1 = make_window(&rec, WS_CHILD | WS_VISIBLE, a);
        HWND g = make_window(&rec, WS_CHILD, c1);
        HWND c2 = make_window(&rec, WS_CHILD, a);
        HWND p = make_window(&rec, WS_POPUP | WS_VISIBLE, a);
        bool child_alive_in_parent_destroy = false;
        // The handler is set after creation so it only watches the destruction and reads whether
        // c1 still exists while a gets WM_DESTROY.
        rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_DESTROY && h == a) child_alive_in_parent_destroy = is_window(c1);
            return std::nullopt;
        };
        rec.clear();
        EXPECT_TRUE(destroy_window(a));
        std::vector<HWND> order;
        for (const Seen& s : rec.of({WM_DESTROY})) order.push_back(s.hwnd);
        // Owned p goes first, then a itself, then its children depth-first in creation order: c1,
        // c1's child g, then c2.
        EXPECT_EQ(order, (std::vector<HWND>{p, a, c1, g, c2}));
        EXPECT_TRUE(child_alive_in_parent_destroy);
        for (HWND h : {a, c1, g, c2, p}) EXPECT_FALSE(is_window(h));
        // A stale handle fails cleanly and is never reused.
        EXPECT_EQ(get_window_text_length(a), 0);
        EXPECT_EQ(get_last_error(), ERROR_INVALID_WINDOW_HANDLE);
        EXPECT_FALSE(post_message(a, WM_USER, 0, 0));
        // The new window's handle must differ from all five dead ones, so old handles cannot reach
        // the new window.
        HWND again = make_window(&rec);
        for (HWND h : {a, c1, g, c2, p}) EXPECT_NE(again, h);
    });
}

TEST_F(UiTest, WindowLongsReadAndWriteEachSlot) {
    run([] {
        WNDCLASS wc;
        wc.lpfnWndProc = def_window_proc;
        wc.lpszClassName = u"Plain";
        // Eight extra bytes give the valid extra indexes 0 and 4 used in the cases below.
        wc.cbWndExtra = 8;
        register_class(&wc);
        HWND h = create_window_ex(0, u"Plain", u"", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
        HWND child = create_window_ex(0, u"Plain", u"", WS_CHILD, 0, 0, 1, 1, h, HMENU(42), 0, nullptr);
        struct Case {
            HWND hwnd;
            int index;
            LONG_PTR value;
        };
        // Each case writes one slot and reads it back; the user-data value and the value at index
        // 4 need more than 32 bits, so the round trip checks the full LONG_PTR width.
        for (const Case& c :
             {Case{h, GWL_STYLE, LONG_PTR(WS_POPUP | WS_BORDER)}, Case{h, GWL_EXSTYLE, LONG_PTR(WS_EX_TOOLWINDOW)},
              Case{h, GWL_USERDATA, LONG_PTR(0x123456789)}, Case{child, GWL_ID, 77}, Case{h, 0, -5},
              Case{h, 4, 0x7FFFFFFFFFF}}) {
            set_window_long(c.hwnd, c.index, c.value);
            EXPECT_EQ(get_window_long(c.hwnd, c.index), c.value) << c.index;
        }
        // Slot 0 still holds -5 after slot 4 was written with a large value.
        EXPECT_EQ(get_window_long(h, 0), -5);  // slots do not overlap
        // The error is cleared first so ERROR_INVALID_INDEX can only come from the out-of-range
        // read.
        set_last_error(0);
        EXPECT_EQ(get_window_long(h, 8), 0);  // beyond the class's 8 extra bytes
        EXPECT_EQ(get_last_error(), ERROR_INVALID_INDEX);
        EXPECT_EQ(get_dlg_ctrl_id(child), 77);
    });
}

// WM_USER is answered here without reaching the old procedure; every other message is passed to
// the procedure saved in extra slot 0.
LRESULT subclass_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER) return 99;
    auto old = reinterpret_cast<WNDPROC>(get_window_long(h, 0));  // kept in extra slot 0
    return call_window_proc(old, h, m, w, l);
}

TEST_F(UiTest, SubclassingReplacesTheProcedureAndChainsToTheOldOne) {
    Recorder rec;
    rec.handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER || m == WM_USER + 1) return 7;
        return std::nullopt;
    };
    DWORD foreign_error = 0;
    run([&] {
        HWND h = make_window(&rec, 0);
        // set_window_long returns the previous procedure, which must be stored before any message
        // reaches subclass_proc.
        LONG_PTR old = set_window_long(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_proc));
        EXPECT_EQ(old, reinterpret_cast<LONG_PTR>(recording_proc));
        set_window_long(h, 0, old);
        EXPECT_EQ(send_message(h, WM_USER, 0, 0), 99);
        EXPECT_EQ(send_message(h, WM_USER + 1, 0, 0), 7);
        // The Recorder never saw WM_USER, which shows subclass_proc answered it alone; WM_USER+1
        // reached the recorder's handler, which returned 7.
        EXPECT_EQ(rec.count(WM_USER), 0);
        // Another process cannot swap the procedure.
        HANDLE done = create_event(TRUE, FALSE, u"SubclassDone");
        HANDLE go = create_event(TRUE, FALSE, u"SubclassGo");
        // The spawned process opens both events by name instead of using the captured handles; it
        // signals go after its failed attempt and waits on done so it stays alive until the parent
        // has checked the procedure.
        spawn([&, h] {
            EXPECT_EQ(set_window_long(h, GWL_WNDPROC, 0), 0);
            foreign_error = get_last_error();
            set_event(create_event(TRUE, FALSE, u"SubclassGo"));
            wait_for_single_object(create_event(TRUE, FALSE, u"SubclassDone"), INFINITE);
        });
        wait_for_single_object(go, INFINITE);
        EXPECT_EQ(get_window_long(h, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(subclass_proc));
        set_event(done);
    });
    EXPECT_EQ(foreign_error, ERROR_ACCESS_DENIED);
}

// Text calls go through the window's procedure, shown by WM_SETTEXT and WM_GETTEXT showing up in
// the Recorder.
TEST_F(UiTest, TextGoesThroughWmSetTextAndWmGetText) {
    Recorder rec;
    std::u16string from_other;
    run([&] {
        HWND h = make_window(&rec, 0, 0, u"First");
        EXPECT_TRUE(set_window_text(h, u"Second title"));
        EXPECT_EQ(rec.count(WM_SETTEXT), 1);
        EXPECT_EQ(get_window_text(h), u"Second title");
        EXPECT_EQ(rec.count(WM_GETTEXT), 1);
        char16_t small[7];
        // A buffer of 7 holds 6 characters and the terminator, so "Second title" is cut to
        // "Second" and 6 is returned.
        EXPECT_EQ(get_window_text(h, small, 7), 6);
        EXPECT_EQ(std::u16string(small), u"Second");
        HANDLE read = create_event(TRUE, FALSE, u"TextRead");
        spawn([&, h] {
            from_other = get_window_text(h);
            set_event(create_event(TRUE, FALSE, u"TextRead"));
        });
        wait_for_single_object(read, INFINITE);
        // Another process reads the stored text without a message.
        EXPECT_EQ(rec.count(WM_GETTEXT), 2);
    });
    EXPECT_EQ(from_other, u"Second title");
}

// Screen origins: top at (10, 20), child at (15, 25), inner at (25, 35); hidden would sit at (70,
// 80) but is never shown.
TEST_F(UiTest, PointsMapThroughParentsAndHitTheDeepestVisibleWindow) {
    Recorder rec;
    run([&] {
        HWND top = make_window(&rec, WS_VISIBLE, 0, u"", {10, 20, 110, 120});
        HWND child = make_window(&rec, WS_CHILD | WS_VISIBLE, top, u"", {5, 5, 55, 55});
        HWND inner = make_window(&rec, WS_CHILD | WS_VISIBLE, child, u"", {10, 10, 20, 20});
        HWND hidden = make_window(&rec, WS_CHILD, top, u"", {60, 60, 90, 90});
        POINT p{1, 2};
        // Inner's client point (1, 2) plus its screen origin (25, 35) gives (26, 37); minus
        // child's origin (15, 25) gives (11, 12).
        EXPECT_TRUE(client_to_screen(inner, &p));
        EXPECT_EQ(p.x, 26);
        EXPECT_EQ(p.y, 37);
        EXPECT_TRUE(screen_to_client(child, &p));
        EXPECT_EQ(p.x, 11);
        EXPECT_EQ(p.y, 12);
        RECT r;
        get_window_rect(inner, &r);
        EXPECT_EQ(r.left, 25);
        EXPECT_EQ(r.bottom, 45);
        struct Hit {
            POINT at;
            HWND expected;
        };
        // (26, 37) falls in inner; (16, 26) is in child but above and left of inner; (75, 85) lies
        // in hidden's area, which is skipped for top; (5, 5) lies outside every window.
        for (const Hit& h : {Hit{{26, 37}, inner}, Hit{{16, 26}, child}, Hit{{75, 85}, top}, Hit{{5, 5}, 0}})
            EXPECT_EQ(window_from_point(h.at), h.expected) << h.at.x << "," << h.at.y;
        // These points are in top's client coordinates: (6, 6) is inside child's 5..55 span, (70,
        // 70) only inside hidden, and (200, 5) beyond top's width of 100.
        EXPECT_EQ(child_window_from_point(top, POINT{6, 6}), child);
        EXPECT_EQ(child_window_from_point(top, POINT{70, 70}), top);  // hidden child skipped
        EXPECT_EQ(child_window_from_point(top, POINT{200, 5}), 0u);
        (void)hidden;
        // A disabled window (behind a modal box) is hit as itself, not its controls.
        enable_window(top, FALSE);
        EXPECT_EQ(window_from_point(POINT{26, 37}), top);
        enable_window(top, TRUE);
        rec.clear();
        // Child was 50 by 50 at (5, 5); only the width changes, so one WM_SIZE carries (60, 50)
        // and no WM_MOVE is sent.
        move_window(child, 5, 5, 60, 50, TRUE);  // size only
        EXPECT_EQ(rec.of({WM_SIZE, WM_MOVE}).size(), 1u);
        EXPECT_EQ(rec.of({WM_SIZE}).at(0).lparam, MAKELPARAM(60, 50));
        move_window(child, 5, 5, 60, 50, TRUE);  // no change, no message
        EXPECT_EQ(rec.of({WM_SIZE, WM_MOVE}).size(), 1u);
    });
}

TEST_F(UiTest, LookupsSeeHiddenWindowsInZOrder) {
    run([] {
        HWND a = make_window(nullptr, 0, 0, u"Alpha");
        HWND b = make_window(nullptr, WS_VISIBLE, 0, u"Beta");
        HWND owned_popup = make_window(nullptr, WS_POPUP, b, u"Popup");
        HWND owned_plain = make_window(nullptr, 0, b, u"Plain");
        HWND child = make_window(nullptr, WS_CHILD, a);
        // The title "alpha" matches "Alpha", so title lookups ignore letter case too.
        EXPECT_EQ(find_window(kClass, u"alpha"), a);
        EXPECT_EQ(find_window(nullptr, u"Beta"), b);
        // All four top-level windows match the class; the last made is first in z-order, and child
        // is not a top-level window.
        EXPECT_EQ(find_window(kClass, nullptr), owned_plain);  // the newest is on top
        EXPECT_EQ(find_window(u"Other", nullptr), 0u);
        std::vector<HWND> order;
        enum_windows(
            [](HWND h, LPARAM l) {
                reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&order));
        EXPECT_EQ(order, (std::vector<HWND>{owned_plain, owned_popup, b, a}));
        EXPECT_EQ(get_window(owned_plain, GW_HWNDNEXT), owned_popup);
        EXPECT_EQ(get_window(a, GW_HWNDPREV), b);
        EXPECT_EQ(get_window(a, GW_CHILD), child);
        EXPECT_EQ(get_window(owned_plain, GW_OWNER), b);
        // get_parent reports the owner of the popup but 0 for owned_plain, which has neither
        // WS_POPUP nor WS_CHILD, though GW_OWNER still gives b.
        EXPECT_EQ(get_parent(owned_popup), b);
        EXPECT_EQ(get_parent(owned_plain), 0u);
        EXPECT_EQ(get_parent(child), a);
        DWORD pid = 0;
        EXPECT_EQ(get_window_thread_process_id(a, &pid), get_current_thread_id());
        EXPECT_EQ(pid, get_current_process_id());
        // Stopping the walk makes enum_windows return FALSE.
        EXPECT_FALSE(enum_windows([](HWND, LPARAM) { return FALSE; }, 0));
    });
}

TEST_F(UiTest, TopmostWindowsStayAboveTheOthers) {
    run([] {
        HWND a = make_window(nullptr, 0);
        HWND t = make_window(nullptr, 0, 0, u"", {0, 0, 1, 1}, WS_EX_TOPMOST);
        HWND b = make_window(nullptr, 0);
        // b is newest yet sits below t, because the topmost window stays above windows made after
        // it.
        EXPECT_EQ(get_window(b, GW_HWNDPREV), t);
        set_window_pos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // Made topmost again, a becomes the desktop's first child, above t.
        EXPECT_EQ(get_window(get_desktop_window(), GW_CHILD), a);
        // The bottom of the z-order takes the topmost state away.
        set_window_pos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        EXPECT_EQ(get_window(a, GW_HWNDPREV), b);
        EXPECT_EQ(get_window(a, GW_HWNDNEXT), 0u);
        EXPECT_EQ(get_window_long(a, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    });
}

// When the thread ends, its window is destroyed and its procedure gets WM_DESTROY once.
TEST_F(UiTest, AThreadsWindowsDieWithIt) {
    Recorder rec;
    HWND thread_window = 0, process_window = 0;
    run([&] {
        HANDLE t = create_thread([&] {
            thread_window = make_window(&rec, WS_VISIBLE);
            return DWORD(0);
        });
        wait_for_single_object(t, INFINITE);
        EXPECT_FALSE(is_window(thread_window));
        EXPECT_EQ(rec.count(WM_DESTROY), 1);
    });
    // A process that ends: its windows go without their procedures being called.
    DWORD pid = spawn([&] {
        process_window = make_window(&rec, WS_VISIBLE);
        HANDLE never = create_event(TRUE, FALSE, nullptr);
        set_event(create_event(TRUE, FALSE, u"Made"));
        wait_for_single_object(never, INFINITE);
    });
    run([&] {
        wait_for_single_object(create_event(TRUE, FALSE, u"Made"), INFINITE);
        HANDLE p = open_process(0, FALSE, pid);
        terminate_process(p, 3);
        wait_for_single_object(p, INFINITE);
        EXPECT_FALSE(is_window(process_window));
    });
    // Still one WM_DESTROY, the thread's, so terminating the process destroyed its window without
    // calling the procedure.
    EXPECT_EQ(rec.count(WM_DESTROY), 1);
}

}  // namespace
}  // namespace uitest
