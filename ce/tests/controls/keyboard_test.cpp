// The dialog manager's keys in a modal dialog: Tab and Shift+Tab over tab stops, arrows
// within a group, Space on a button, Enter and Escape.
#include "controls_fixture.h"

namespace ctltest {
namespace {

constexpr int kEdit = 40, kCheck = 41, kRed = 42, kGreen = 43, kBlue = 44, kOk = 45, kApply = 46;

DialogTemplate form() {
    DialogTemplate t;
    t.cx = 150;
    t.cy = 160;
    t.items = {
        item_of(WC_EDIT, u"", kEdit, WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL, 4),
        item_of(WC_BUTTON, u"Keep", kCheck, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 20),
        item_of(WC_BUTTON, u"Red", kRed, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 36),
        item_of(WC_BUTTON, u"Green", kGreen, BS_AUTORADIOBUTTON, 52),
        item_of(WC_BUTTON, u"Blue", kBlue, BS_AUTORADIOBUTTON | WS_DISABLED, 68),
        item_of(WC_BUTTON, u"Save", kOk, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 84),
        item_of(WC_BUTTON, u"Apply", kApply, BS_PUSHBUTTON | WS_TABSTOP, 100),
        item_of(WC_BUTTON, u"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 116),
    };
    return t;
}

TEST_F(ControlsTest, TabAndShiftTabGoRoundTheTabStops) {
    open(form());
    ASSERT_EQ(focus(), item(kEdit));  // the first tab stop
    for (int id : {kCheck, kRed, kOk, kApply, IDCANCEL, kEdit}) {
        key(VK_TAB);
        EXPECT_EQ(focus(), item(id)) << id;
    }
    for (int id : {IDCANCEL, kApply}) {
        key(VK_TAB, true);
        EXPECT_EQ(focus(), item(id)) << id;
    }
}

TEST_F(ControlsTest, NextDialogControlMovesTheFocusAsTabOrToTheItemGiven) {
    const HWND dialog = open(form());
    send(kEdit, WM_SETTEXT, 0, LPARAM(u"abc"));
    auto next = [&](WPARAM w, LPARAM l) {
        HostScope scope(device());
        send_message(dialog, WM_NEXTDLGCTL, w, l);
    };
    next(0, 0);
    EXPECT_EQ(focus(), item(kCheck));
    next(1, 0);  // back
    EXPECT_EQ(focus(), item(kEdit));
    EXPECT_EQ(send(kEdit, EM_GETSEL), LRESULT(MAKELONG(0, 3)));  // its text selected, as by Tab
    next(WPARAM(item(kApply)), TRUE);
    EXPECT_EQ(focus(), item(kApply));
    next(WPARAM(dialog), TRUE);  // not one of its items: nothing moves
    EXPECT_EQ(focus(), item(kApply));
}

TEST_F(ControlsTest, ArrowsMoveWithinTheGroupAndCheckTheRadioButtonReached) {
    open(form());
    key(VK_TAB);
    key(VK_TAB);  // Red
    notes();
    key(VK_DOWN);
    EXPECT_EQ(focus(), item(kGreen));
    EXPECT_EQ(send(kGreen, BM_GETCHECK), LRESULT(BST_CHECKED));
    key(VK_DOWN);  // Blue is disabled: round to Red
    EXPECT_EQ(focus(), item(kRed));
    EXPECT_EQ(send(kRed, BM_GETCHECK), LRESULT(BST_CHECKED));
    EXPECT_EQ(send(kGreen, BM_GETCHECK), LRESULT(BST_UNCHECKED));
    key(VK_UP);
    EXPECT_EQ(focus(), item(kGreen));
    EXPECT_EQ(notes("command"), (std::vector<std::string>{"command 43 0", "command 42 0", "command 43 0"}));
    key(VK_LEFT);  // the edit keeps its arrows; the check box is alone in its group
    key(VK_TAB, true);
    key(VK_TAB, true);
    ASSERT_EQ(focus(), item(kEdit));
    key(VK_DOWN);
    EXPECT_EQ(focus(), item(kEdit));
}

TEST_F(ControlsTest, SpaceEnterAndEscapeAnswerAsTheFocusedItemAndTheDefaultSay) {
    open(form());
    struct Case {
        int focus_id;
        BYTE vk;
        std::string note;
    };
    const Case cases[] = {
        {kCheck, VK_SPACE, "command 41 0"},
        {kEdit, VK_RETURN, "command 45 0"},   // the default push button
        {kApply, VK_RETURN, "command 46 0"},  // a focused push button is the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        for (int i = 0; i < 8 && focus() != item(c.focus_id); ++i) key(VK_TAB);
        ASSERT_EQ(focus(), item(c.focus_id));
        notes();
        key(c.vk);
        EXPECT_EQ(notes("command"), std::vector<std::string>{c.note});
    }
    EXPECT_EQ(send(kCheck, BM_GETCHECK), LRESULT(BST_CHECKED));
    key(VK_ESCAPE);
    EXPECT_EQ(notes("command"), std::vector<std::string>{"command 2 0"});
    HostScope scope(device());
    EXPECT_FALSE(is_window(notes_.dialog));  // IDCANCEL ended it
}

// A naming dialog made as its program makes it: children created in WM_INITDIALOG, a
// label, Cancel and the edit, of which Cancel and the edit are tab stops.
BOOL naming_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        create_window_ex(0, WC_STATIC, u"Enter new macros name here:", WS_CHILD | WS_VISIBLE, 20, 20, 200, 20, h, 0, 0,
                         nullptr);
        create_window_ex(0, WC_BUTTON, u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 160, 70, 60, 20, h, 1001, 0,
                         nullptr);
        const HWND edit = create_window_ex(0, WC_EDIT, u"New macros", 0x50810080, 20, 40, 200, 20, h, 1000, 0, nullptr);
        set_focus(edit);
    }
    return noting_proc(h, m, w, l) && m != WM_INITDIALOG;
}

TEST_F(ControlsTest, TheNamingDialogCyclesEditCancelEdit) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.cx = 160;
    t.cy = 200;
    spawn([&] { dialog_box_indirect_param(0, &t, 0, naming_proc, LPARAM(&notes_)); });
    device().wait_idle();
    ASSERT_EQ(focus(), item(1000));
    notes();
    key(VK_TAB);
    EXPECT_EQ(focus(), item(1001));
    key(VK_TAB);
    EXPECT_EQ(focus(), item(1000));
    EXPECT_EQ(notes("command"), (std::vector<std::string>{"command 1000 " + std::to_string(EN_KILLFOCUS),
                                                          "command 1000 " + std::to_string(EN_SETFOCUS)}));
    // Back in the edit, Tab selected the whole name.
    const auto lines = ui_driver::dump(device());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "    selection 0 10"), lines.end());
}

}  // namespace
}  // namespace ctltest

namespace ctltest {
namespace {

TEST_F(ControlsTest, AMessageBoxAnswersEnterTabAndEscapeWithItsButtons) {
    struct Case {
        UINT style;
        std::vector<BYTE> keys;
        int answer;
    };
    const Case cases[] = {
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDNO},  // the default button has the focus
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_TAB, VK_RETURN}, IDCANCEL},
        {MB_YESNO, {VK_TAB, VK_SPACE}, IDNO},
        {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
        {MB_OK, {VK_ESCAPE}, IDOK},  // its only button
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.style << " answer " << c.answer);
        const DWORD pid = spawn(
            [style = c.style] { exit_process(UINT(message_box(0, u"Sure?", u"Question", style))); });
        device().wait_idle();
        for (BYTE vk : c.keys) key(vk);
        EXPECT_EQ(device().wait_process(pid), DWORD(c.answer));
    }
}

}  // namespace
}  // namespace ctltest
