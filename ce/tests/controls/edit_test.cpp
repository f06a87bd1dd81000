// EDIT, one line: typing, the editing keys, the selection by keys, stylus and message,
// and what each change tells the dialog.
#include "controls_fixture.h"

namespace ctltest {
namespace {

constexpr int kEdit = 50, kNarrow = 51, kDigits = 52, kFixed = 53;

// Four one-line edits: a wide one that scrolls, a narrow one that cannot scroll, one that takes
// only digits, and a read-only one with text.
DialogTemplate edits() {
    DialogTemplate t;
    t.cx = 150;
    t.cy = 100;
    t.items = {
        item_of(WC_EDIT, u"", kEdit, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 4, 120),
        item_of(WC_EDIT, u"", kNarrow, WS_TABSTOP | WS_BORDER, 20, 20),
        item_of(WC_EDIT, u"", kDigits, WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, 36),
        item_of(WC_EDIT, u"fixed", kFixed, WS_TABSTOP | ES_READONLY, 52),
    };
    return t;
}

TEST_F(ControlsTest, TypingAndTheEditingKeysChangeTheTextAroundTheCaret) {
    open(edits());
    ASSERT_EQ(focus(), item(kEdit));
    const std::string change = "command 50 " + std::to_string(EN_CHANGE);
    // Empties the record so that only the notes caused by typing are compared: one EN_CHANGE per
    // character.
    notes();
    ui_driver::type(device(), u"abcd");
    EXPECT_EQ(text(kEdit), "abcd");
    EXPECT_EQ(notes("command"), std::vector<std::string>(4, change));
    struct Step {
        BYTE vk;
        bool shift;
        const char16_t* typed;
        const char* text;
        DWORD from, to;
    };
    // Traced from the caret at 4 after "abcd": Shift+Left twice selects 2..4, X replaces "cd",
    // Home goes to 0, Delete removes "a", Shift+End selects 0..2, Right collapses the selection at
    // 2, and Backspace removes "X".
    const Step steps[] = {
        {VK_LEFT, true, nullptr, "abcd", 3, 4},  {VK_LEFT, true, nullptr, "abcd", 2, 4},
        {0, false, u"X", "abX", 3, 3},           {VK_HOME, false, nullptr, "abX", 0, 0},
        {VK_DELETE, false, nullptr, "bX", 0, 0}, {VK_END, true, nullptr, "bX", 0, 2},
        {VK_RIGHT, false, nullptr, "bX", 2, 2},  // Right ends the selection at its end
        {VK_BACK, false, nullptr, "b", 1, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        if (s.typed)
            ui_driver::type(device(), s.typed);
        else
            key(s.vk, s.shift);
        EXPECT_EQ(text(kEdit), s.text);
        DWORD from = 0, to = 0;
        // EM_GETSEL writes the start and end through the two pointers, the lower one first,
        // whichever way the selection was made.
        send(kEdit, EM_GETSEL, WPARAM(&from), LPARAM(&to));
        EXPECT_EQ(from, s.from);
        EXPECT_EQ(to, s.to);
    }
}

TEST_F(ControlsTest, MessagesSelectAndReplaceAndReadOnlyRefusesTyping) {
    open(edits());
    HostScope scope(device());
    set_window_text(item(kEdit), u"hello world");
    // An end of -1 selects to the end, so "hello world" gives 6..11, packed with the start in the
    // low word and the end in the high word.
    send(kEdit, EM_SETSEL, 6, -1);
    EXPECT_EQ(send(kEdit, EM_GETSEL), LRESULT(MAKELONG(6, 11)));
    send(kEdit, EM_REPLACESEL, 0, LPARAM(u"there"));
    EXPECT_EQ(text(kEdit), "hello there");
    send(kEdit, EM_SETSEL, 0, 0);
    send(kEdit, EM_SETSEL, WPARAM(-1), 0);  // takes the selection away, keeps the caret
    // The caret stays at 0, so both start and end pack to 0.
    EXPECT_EQ(send(kEdit, EM_GETSEL), 0);
    EXPECT_EQ(send(kEdit, EM_SETSEL, 40, 50), 0);  // past the end: clamped
    EXPECT_EQ(send(kEdit, EM_GETSEL), LRESULT(MAKELONG(11, 11)));
    // EM_SETREADONLY sets the ES_READONLY style bit, and after that WM_CHAR leaves the text
    // unchanged, as it does for the edit made read-only by its template.
    send(kEdit, EM_SETREADONLY, TRUE);
    EXPECT_TRUE(get_window_long(item(kEdit), GWL_STYLE) & ES_READONLY);
    send(kEdit, WM_CHAR, u'x');
    EXPECT_EQ(text(kEdit), "hello there");
    send(kFixed, WM_CHAR, u'x');
    EXPECT_EQ(text(kFixed), "fixed");
}

TEST_F(ControlsTest, WhatDoesNotFitOrIsNotADigitIsNotTaken) {
    open(edits());
    ui_driver::click(device(), item(kNarrow));
    // Sixteen wide characters overflow the narrow box, which has no ES_AUTOHSCROLL, so only some
    // of them are taken.
    ui_driver::type(device(), u"wwwwwwwwwwwwwwww");
    const std::string narrow = text(kNarrow);
    EXPECT_GT(narrow.size(), 0u);
    EXPECT_LT(narrow.size(), 16u);  // a 30-pixel box without ES_AUTOHSCROLL is full
    ui_driver::click(device(), item(kDigits));
    // ES_NUMBER drops the letter: "4a2" becomes "42".
    ui_driver::type(device(), u"4a2");
    EXPECT_EQ(text(kDigits), "42");
    ui_driver::click(device(), item(kEdit));
    ui_driver::type(device(), u"a long line that runs well past the right edge of the box");
    EXPECT_EQ(text(kEdit), "a long line that runs well past the right edge of the box");
}

TEST_F(ControlsTest, LeavingTheEditTellsItsLossBeforeTheNextControlTellsItsGain) {
    DialogTemplate t = edits();
    t.items.push_back(item_of(WC_BUTTON, u"Next", 54, BS_PUSHBUTTON | BS_NOTIFY, 68));
    open(t);
    notes();
    ui_driver::click(device(), item(54));
    // Focus starts in the edit, so the click yields the edit's EN_KILLFOCUS, then the button's
    // BN_SETFOCUS, then BN_CLICKED, whose code is 0.
    EXPECT_EQ(notes("command"),
              (std::vector<std::string>{"command 50 " + std::to_string(EN_KILLFOCUS),
                                        "command 54 " + std::to_string(BN_SETFOCUS), "command 54 0"}));
}

TEST_F(ControlsTest, DraggingTheStylusSelects) {
    open(edits());
    {
        HostScope scope(device());
        set_window_text(item(kEdit), u"drag me");
    }
    RECT r;
    {
        HostScope scope(device());
        get_window_rect(item(kEdit), &r);
    }
    // Absolute mouse positions run 0..65535 across the 240x320 screen; integer division gives 273
    // per pixel across, so x 100 becomes 27300, and 204 per pixel down.
    auto at = [](LONG v, LONG n) { return DWORD(v) * (65535 / DWORD(n)); };
    const LONG y = (r.top + r.bottom) / 2;
    auto stylus = [&](DWORD flags, LONG x) {
        {
            HostScope scope(device());
            mouse_event(MOUSEEVENTF_ABSOLUTE | flags, at(x, 240), at(y, 320), 0, 0);
        }
        device().wait_idle();
    };
    // Down just inside the left edge, then moved and lifted near the right edge: every character
    // of "drag me" ends up selected, 0..7.
    stylus(MOUSEEVENTF_LEFTDOWN, r.left + 1);
    stylus(MOUSEEVENTF_MOVE, r.right - 2);
    stylus(MOUSEEVENTF_LEFTUP, r.right - 2);
    EXPECT_EQ(send(kEdit, EM_GETSEL), LRESULT(MAKELONG(0, 7)));
    const auto lines = ui_driver::dump(device());
    // The dump shows the edit's selection on its own indented line under the edit.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "    selection 0 7"), lines.end());
}

}  // namespace
}  // namespace ctltest
