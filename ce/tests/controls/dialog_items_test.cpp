// Dialogs made of controls: an unknown class fails the dialog, every control's state
// goes with its process, and the screen reads back as text.
#include <cstdio>

#include "ce/inspect.h"
#include "controls_fixture.h"

namespace ctltest {
namespace {

// The static item is valid and the second names an unregistered class, so the whole dialog fails:
// the call returns -1 instead of showing a dialog with one control.
TEST_F(ControlsTest, AnItemOfAClassNobodyRegisteredFailsTheDialog) {
    DialogTemplate t;
    t.cx = 100;
    t.cy = 40;
    t.items = {item_of(WC_STATIC, u"Fine", 1, 0, 4), item_of(u"NoSuchClass", u"", 2, 0, 20)};
    INT_PTR result = 0;
    DWORD error = 0;
    run([&] {
        result = dialog_box_indirect_param(0, &t, 0, noting_proc, LPARAM(&notes_));
        // Read straight after the failing call, inside the same run, so no later call can replace
        // the error.
        error = get_last_error();
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error, ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(ControlsTest, AProcessEndedInsideADialogTakesItsControlsAlong) {
    DialogTemplate t;
    t.cx = 140;
    t.cy = 80;
    t.items = {item_of(WC_STATIC, u"Name", 1, 0, 4), item_of(WC_EDIT, u"x", 2, WS_TABSTOP, 18),
               item_of(WC_BUTTON, u"Keep", 3, BS_AUTOCHECKBOX, 34),
               item_of(WC_BUTTON, u"OK", IDOK, BS_DEFPUSHBUTTON, 50)};
    const HWND dialog = open(t);
    const HWND edit = item(2);
    // Checked before the process ends, so the two checks below cannot pass just because the edit
    // never existed.
    ASSERT_NE(edit, 0u);
    terminate_dialog_process();
    HostScope scope(device());
    EXPECT_FALSE(is_window(dialog));
    EXPECT_FALSE(is_window(edit));
}

TEST_F(ControlsTest, TheScreenReadsBackAsOneLinePerControl) {
    DialogTemplate t;
    t.title = u"Choose";
    t.cx = 120;
    t.cy = 60;
    t.items = {item_of(WC_BUTTON, u"Keep", 3, BS_AUTOCHECKBOX | WS_TABSTOP, 4),
               item_of(WC_BUTTON, u"OK", IDOK, BS_DEFPUSHBUTTON, 20), item_of(WC_STATIC, u"Off", 5, WS_DISABLED, 36)};
    const HWND dialog = open(t);
    ui_driver::click(device(), item(3));
    const auto lines = ui_driver::dump(device());
    ASSERT_EQ(lines.size(), 4u);
    char head[64];
    // The template's 120x60 reads back as 180x90, and the handle is printed in hex, so the
    // expected first line is built at run time.
    std::snprintf(head, sizeof head, "0x%x 0 Dialog \"Choose\" 0,0 180x90", unsigned(dialog));
    EXPECT_EQ(lines[0], head);
    // Child lines start with two spaces, so searching from index 2 finds the space after the
    // handle, and the handle is dropped: "  0x2a 3 BUTTON ..." gives " 3 BUTTON ...".
    auto rest = [](const std::string& line) { return line.substr(line.find(' ', 2)); };
    // The click gave the check box the focus and checked it; the template's y of 4, 20 and 36 read
    // back as 6, 30 and 54.
    EXPECT_EQ(rest(lines[1]), " 3 BUTTON \"Keep\" 6,6 120x18 focus checked");
    EXPECT_EQ(rest(lines[2]), " 1 BUTTON \"OK\" 6,30 120x18 default");
    EXPECT_EQ(rest(lines[3]), " 5 STATIC \"Off\" 6,54 120x18 disabled");
    EXPECT_EQ(lines[1].substr(0, 2), "  ");
}

}  // namespace
}  // namespace ctltest

namespace ctltest {
namespace {

// Destroys whichever control tells it of a click or a change.
BOOL destroying_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Only a notification carries the control's handle in l, so l must be nonzero; TRUE tells the
    // dialog the message was handled.
    if (m == WM_COMMAND && (HIWORD(w) == BN_CLICKED || HIWORD(w) == EN_CHANGE) && l) {
        destroy_window(HWND(l));
        return TRUE;
    }
    return noting_proc(h, m, w, l);
}

TEST_F(ControlsTest, AControlDestroyedByItsOwnNotificationIsLeftAlone) {
    DialogTemplate t;
    t.cx = 140;
    t.cy = 80;
    t.items = {item_of(WC_EDIT, u"", 70, WS_TABSTOP, 4), item_of(WC_BUTTON, u"Gone", 71, BS_AUTOCHECKBOX, 20),
               item_of(WC_BUTTON, u"Drawn", 72, BS_OWNERDRAW, 36)};
    // The dialog needs its own procedure, so it is started directly, and the test waits for it to
    // settle before looking up its items.
    spawn([&] { dialog_box_indirect_param(0, &t, 0, destroying_proc, LPARAM(&notes_)); });
    device().wait_idle();
    const HWND edit = item(70), box = item(71), drawn = item(72);
    // The edit is the only tab stop, so it has the focus and typing raises EN_CHANGE on it; the
    // two clicks raise BN_CLICKED on the check box and on the owner-drawn button.
    ui_driver::type(device(), u"x");
    ui_driver::click(device(), box);
    ui_driver::click(device(), drawn);
    HostScope scope(device());
    EXPECT_FALSE(is_window(edit));
    EXPECT_FALSE(is_window(box));
    EXPECT_FALSE(is_window(drawn));
    EXPECT_TRUE(is_window(notes_.dialog));
}

}  // namespace
}  // namespace ctltest
