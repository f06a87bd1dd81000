// Dialogs: modal loops, nesting, end_dialog, the procedure's return convention,
// items, and templates held as module resources.
#include <gtest/gtest.h>

#include "ui/ui_fixture.h"

namespace uitest {
namespace {

// A visible, captioned popup of 100 by 80 dialog units with no items and no font; tests add items
// to their own copies.
DialogTemplate plain_dialog() {
    DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    t.cx = 100;
    t.cy = 80;
    t.title = u"Dialog";
    return t;
}

TEST_F(UiTest, NestedModalDialogsGiveTheActivationBackToTheOuterOne) {
    DialogScript outer, inner;
    HWND outer_hwnd = 0, inner_hwnd = 0;
    bool outer_enabled_during_inner = true, main_enabled_during_outer = true;
    INT_PTR inner_result = 0, outer_result = 0;
    run([&] {
        HWND main = make_window(nullptr, WS_VISIBLE);
        // Posting WM_USER from WM_INITDIALOG makes the inner dialog start inside the outer one's
        // running modal loop rather than during its creation.
        outer.on = [&](HWND h, UINT m, WPARAM, LPARAM) -> BOOL {
            if (m == WM_INITDIALOG) {
                outer_hwnd = h;
                post_message(h, WM_USER, 0, 0);  // opens the inner one from the running loop
            } else if (m == WM_USER) {
                main_enabled_during_outer = is_window_enabled(main);
                // Owned by the outer dialog, so the outer one stays disabled until run_dialog
                // returns the inner result.
                inner_result = run_dialog(plain_dialog(), h, inner);
                // Ends with 5 + 1 = 6, so the outer result shows that the inner result came back
                // first.
                end_dialog(h, inner_result + 1);
            }
            return FALSE;
        };
        inner.on = [&](HWND h, UINT m, WPARAM, LPARAM) -> BOOL {
            if (m == WM_INITDIALOG) post_message(h, WM_USER, 0, 0);
            if (m == WM_USER) {
                inner_hwnd = h;
                outer_enabled_during_inner = is_window_enabled(outer_hwnd);
                // The inner dialog is the one in front while it runs.
                EXPECT_EQ(get_foreground_window(), h);
                end_dialog(h, 5);
                EXPECT_TRUE(is_window(h));  // ends after this handler returns
            }
            return FALSE;
        };
        // Blocks until the outer dialog ends; main is disabled meanwhile and must be enabled and
        // in front again afterwards.
        outer_result = run_dialog(plain_dialog(), main, outer);
        EXPECT_TRUE(is_window_enabled(main));
        EXPECT_EQ(get_foreground_window(), main);
        EXPECT_FALSE(is_window(outer_hwnd));
    });
    EXPECT_EQ(inner_result, 5);
    EXPECT_EQ(outer_result, 6);
    EXPECT_FALSE(outer_enabled_during_inner);
    EXPECT_FALSE(main_enabled_during_outer);
    // The outer dialog: active, inactive while the inner ran, then active again from it.
    auto act = outer.rec.of({WM_ACTIVATE});
    ASSERT_GE(act.size(), 3u);
    EXPECT_EQ(LOWORD(act[0].wparam), WA_ACTIVE);
    // For WA_INACTIVE the lparam is the window being activated, and for WA_ACTIVE it is the one
    // being deactivated; here both are the inner dialog.
    EXPECT_EQ(LOWORD(act[1].wparam), WA_INACTIVE);
    EXPECT_EQ(act[1].lparam, LPARAM(inner_hwnd));
    EXPECT_EQ(LOWORD(act[2].wparam), WA_ACTIVE);
    EXPECT_EQ(act[2].lparam, LPARAM(inner_hwnd));
}

TEST_F(UiTest, EndDialogInsideInitDialogEndsItUnshown) {
    DialogScript script;
    INT_PTR result = 0;
    HWND dialog = 0;
    run([&] {
        HWND owner = make_window(nullptr, WS_VISIBLE);
        script.on = [&](HWND h, UINT m, WPARAM, LPARAM) -> BOOL {
            if (m == WM_INITDIALOG) {
                dialog = h;
                // Ending during WM_INITDIALOG keeps the window and its items alive until the
                // procedure returns, so the item text can still be read below.
                end_dialog(h, 33);
                EXPECT_EQ(get_dlg_item_text(h, 7), u"still readable");
            }
            return TRUE;
        };
        DialogTemplate t = plain_dialog();
        t.items.push_back(DialogItem{u"STATIC", u"still readable", 7});
        result = run_dialog(t, owner, script);
        EXPECT_TRUE(is_window_enabled(owner));
        EXPECT_EQ(get_foreground_window(), owner);
    });
    EXPECT_EQ(result, 33);
    // The dialog was never shown: no WM_SHOWWINDOW reached it and no trace line names its handle.
    EXPECT_EQ(script.rec.count(WM_SHOWWINDOW), 0);
    for (const auto& e : trace_events()) EXPECT_EQ(e.find(std::to_string(dialog)), std::string::npos);
}

TEST_F(UiTest, TheModalLoopServesTheThreadsOtherWindows) {
    Recorder hidden_rec;
    DialogScript script;
    int timers = 0, posted = 0;
    HWND dialog = 0;
    // Runs on the hidden window; at the third timer tick it stops the timer and ends the dialog,
    // which only works if the dialog's modal loop also dispatches to this other window.
    hidden_rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER + 3) ++posted;
        if (m == WM_TIMER && ++timers == 3) {
            kill_timer(h, 1);
            end_dialog(dialog, 1);
        }
        return std::nullopt;
    };
    DWORD elapsed = 0;
    run([&] {
        HWND hidden = make_window(&hidden_rec, 0);
        // With a 100 ms period the third tick falls at 300 ms on the device clock, which the exact
        // elapsed check depends on.
        set_timer(hidden, 1, 100, nullptr);
        script.on = [&](HWND h, UINT m, WPARAM, LPARAM) -> BOOL {
            if (m == WM_INITDIALOG) {
                dialog = h;
                post_message(hidden, WM_USER + 3, 0, 0);
            }
            return FALSE;
        };
        DWORD start = get_tick_count();
        // No owner, so nothing is disabled; the result 1 comes from the timer handler's
        // end_dialog.
        EXPECT_EQ(run_dialog(plain_dialog(), 0, script), 1);
        elapsed = get_tick_count() - start;
    });
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(timers, 3);
    EXPECT_EQ(elapsed, 300u);
}

TEST_F(UiTest, DialogProcedureResultsFollowTheReturnConvention) {
    DialogScript script;
    LPARAM init = 0;
    run([&] {
        script.on = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> BOOL {
            switch (m) {
                case WM_INITDIALOG:
                    init = l;
                    // wParam is the first item with WS_TABSTOP; item 10 has none, so it is item
                    // 11, and returning TRUE lets the focus go there, as checked below.
                    EXPECT_EQ(HWND(w), get_dlg_item(h, 11));  // the first tab stop
                    post_message(h, WM_USER, 0, 0);
                    return TRUE;
                case WM_USER + 1:
                    // With TRUE returned, send_message yields the value stored under DWL_MSGRESULT
                    // instead of the BOOL.
                    set_window_long(h, DWL_MSGRESULT, 77);
                    return TRUE;
                case WM_USER + 2:
                    return FALSE;  // not handled: default result 0
                case WM_CTLCOLORDLG:
                    // For this message the procedure's own return value reaches the sender
                    // unchanged.
                    return 1234;  // returned as it is
                case WM_USER:
                    EXPECT_EQ(send_message(h, WM_USER + 1, 0, 0), 77);
                    EXPECT_EQ(send_message(h, WM_USER + 2, 0, 0), 0);
                    EXPECT_EQ(send_message(h, WM_CTLCOLORDLG, 0, 0), 1234);
                    EXPECT_EQ(get_focus(), get_dlg_item(h, 11));
                    end_dialog(h, 0);
                    return TRUE;
                default:
                    return FALSE;
            }
        };
        DialogTemplate t = plain_dialog();
        t.items.push_back(DialogItem{u"STATIC", u"Label", 10, WS_CHILD | WS_VISIBLE});
        t.items.push_back(DialogItem{u"EDIT", u"", 11, WS_CHILD | WS_VISIBLE | WS_TABSTOP});
        EXPECT_EQ(run_dialog(t, 0, script), 0);
    });
    // run_dialog passed the script's address as the creation parameter.
    EXPECT_EQ(init, reinterpret_cast<LPARAM>(&script));
    EXPECT_EQ(script.rec.count(WM_CREATE), 0);  // the procedure starts with WM_INITDIALOG
}

TEST_F(UiTest, ItemsAreChildWindowsPlacedInDialogUnits) {
    DialogScript script;
    run([&] {
        script.on = [&](HWND h, UINT m, WPARAM, LPARAM) -> BOOL {
            if (m != WM_INITDIALOG) return FALSE;
            HWND item = get_dlg_item(h, 20);
            EXPECT_EQ(get_class_name(item), u"SomeControl");
            EXPECT_EQ(get_parent(item), h);
            RECT r, d;
            get_window_rect(item, &r);
            get_window_rect(h, &d);
            // Placed at 10,20 with a size of 40 by 14 units; at 1.5 pixels per unit that is 15,
            // 30, 60 and 21, and the dialog's 100 units give 150.
            EXPECT_EQ(r.left - d.left, 15);
            EXPECT_EQ(r.top - d.top, 30);
            EXPECT_EQ(r.right - r.left, 60);
            EXPECT_EQ(r.bottom - r.top, 21);
            EXPECT_EQ(d.right - d.left, 150);
            // An id with no item gives a zero handle.
            EXPECT_EQ(get_dlg_item(h, 99), 0u);
            EXPECT_EQ(get_window_text(h), u"Dialog");
            EXPECT_EQ(get_class_name(h), u"Dialog");
            end_dialog(h, 0);
            return TRUE;
        };
        DialogTemplate t = plain_dialog();
        t.items.push_back(DialogItem{u"SomeControl", u"", 20, WS_CHILD, 0, 10, 20, 40, 14});
        run_dialog(t, 0, script);
    });
}

TEST_F(UiTest, ItemNumbersParseWholeTextsInRange) {
    struct Case {
        const char16_t* text;
        BOOL is_signed;
        BOOL ok;
        UINT value;
    };
    DialogScript script;
    run([&] {
        script.on = [&](HWND h, UINT m, WPARAM, LPARAM) -> BOOL {
            if (m != WM_INITDIALOG) return FALSE;
            // Surrounding spaces are allowed, a minus sign needs is_signed, a trailing letter or
            // an empty text fails; 4294967295 fits unsigned but 4294967296 overflows, and signed
            // accepts -2147483648 but not 2147483648.
            for (const Case& c :
                 {Case{u"42", FALSE, TRUE, 42}, Case{u"  -7 ", TRUE, TRUE, UINT(-7)}, Case{u"-7", FALSE, FALSE, 0},
                  Case{u"12a", FALSE, FALSE, 0}, Case{u"", TRUE, FALSE, 0},
                  Case{u"4294967295", FALSE, TRUE, 4294967295u}, Case{u"4294967296", FALSE, FALSE, 0},
                  Case{u"2147483648", TRUE, FALSE, 0}, Case{u"-2147483648", TRUE, TRUE, 0x80000000u}}) {
                set_dlg_item_text(h, 1, c.text);
                // Starts at 2, which is neither TRUE nor FALSE, so each check proves the call
                // wrote ok.
                BOOL ok = 2;
                // The failure label shows only the first character of the case's text.
                EXPECT_EQ(get_dlg_item_int(h, 1, &ok, c.is_signed), c.value) << std::string(c.text, c.text + 1);
                EXPECT_EQ(ok, c.ok);
            }
            set_dlg_item_int(h, 1, UINT(-15), TRUE);
            EXPECT_EQ(get_dlg_item_text(h, 1), u"-15");
            set_dlg_item_int(h, 1, UINT(-15), FALSE);
            // Printed unsigned, the same bits give 2^32 − 15 = 4294967281.
            EXPECT_EQ(get_dlg_item_text(h, 1), u"4294967281");
            end_dialog(h, 0);
            return TRUE;
        };
        DialogTemplate t = plain_dialog();
        t.items.push_back(DialogItem{u"EDIT", u"", 1});
        run_dialog(t, 0, script);
    });
}

TEST_F(UiTest, ModelessDialogsRunInTheCallersLoop) {
    DialogScript script;
    run([&] {
        script.on = [&](HWND h, UINT m, WPARAM w, LPARAM) -> BOOL {
            if (m == WM_COMMAND && LOWORD(w) == IDOK) {
                destroy_window(h);
                post_quit_message(0);
                return TRUE;
            }
            return FALSE;
        };
        const DialogTemplate t = plain_dialog();
        // Returns at once with the window; from here on, the caller's own loop has to serve it.
        HWND h = create_dialog_indirect_param(0, &t, 0, scripted_proc, reinterpret_cast<LPARAM>(&script));
        ASSERT_NE(h, 0u);
        EXPECT_TRUE(is_window_visible(h));
        EXPECT_EQ(get_foreground_window(), h);
        // is_dialog_message turns the Return key into one WM_COMMAND with IDOK for the procedure.
        post_message(h, WM_KEYDOWN, 0x0D /* return */, 0);
        MSG msg;
        // The loop ends when the procedure's post_quit_message makes get_message return 0.
        while (get_message(&msg, 0, 0, 0) > 0)
            if (!is_dialog_message(h, &msg)) dispatch_message(&msg);
        EXPECT_FALSE(is_window(h));
    });
    EXPECT_EQ(script.rec.count(WM_COMMAND), 1);
}

// Ends with 2 if the dialog was visible when the 50 ms timer fired, or 3 if it was still hidden.
BOOL hide_on_activate(HWND h, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        set_timer(h, 1, 50, nullptr);
        return TRUE;
    }
    if (m == WM_ACTIVATE && LOWORD(w) == WA_ACTIVE) {
        // Hides the dialog each time it becomes active, so any later showing would come from
        // outside the procedure.
        show_window(h, SW_HIDE);
        return TRUE;
    }
    if (m == WM_TIMER) end_dialog(h, is_window_visible(h) ? 2 : 3);
    return FALSE;
}

TEST_F(UiTest, ResourceDialogThatHidesItselfStaysHiddenAndHandsTheFrontBack) {
    DialogTemplate t;
    t.style = WS_POPUP | DS_MODALFRAME | DS_SETFONT;
    t.cx = t.cy = -100;
    t.font_name = u"System";
    t.font_size = 8;
    ProgramImage image;
    // Stored in the program image as dialog resource 102; id 103 has no resource.
    image.resources[{RT_DIALOG, 102}] = t;
    INT_PTR result = 0, missing = 0;
    HWND front = 0, front_after = 0;
    image.entry = [&](Instance instance, std::u16string_view, int) {
        front = make_window(nullptr, WS_VISIBLE);
        // A missing resource makes dialog_box_param return -1 without running the procedure's
        // dialog.
        missing = dialog_box_param(instance, 103, 0, hide_on_activate, 0);
        result = dialog_box_param(instance, 102, 0, hide_on_activate, 0);
        front_after = get_foreground_window();
        return 0;
    };
    device().install_program(u"\\Windows\\resident.exe", std::move(image));
    // entry runs in the started process; waiting for that process to end makes the captured values
    // final.
    device().wait_process(device().start(u"\\Windows\\resident.exe"));
    EXPECT_EQ(missing, -1);
    EXPECT_EQ(result, 3);
    // Once the hidden dialog ends, the window that was in front before it is in front again.
    EXPECT_EQ(front_after, front);
}

}  // namespace
}  // namespace uitest
